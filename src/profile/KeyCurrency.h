#pragma once

#include "profile/BaseCurrency.h"

namespace Profile {

/// Keys: collected in stages, consumed by the chest.
class KeyCurrency final : public BaseCurrency<KeyCurrency> {
public:
    static constexpr const char* KIND_NAME = "KeyCurrency";
};

}
