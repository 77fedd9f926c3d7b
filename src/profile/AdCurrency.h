#pragma once

#include "profile/BaseCurrency.h"

namespace Profile {

/// One watched rewarded video: held at 0 in every wallet, it only marks goods unlocked by video.
class AdCurrency final : public BaseCurrency<AdCurrency> {
public:
    static constexpr const char* KIND_NAME = "AdCurrency";
};

}
