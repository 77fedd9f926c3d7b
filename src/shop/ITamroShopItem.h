#pragma once

#include "shop/IGood.h"
#include "shop/IShopItem.h"

namespace Shop::Impl {

/// A shop entry that is both displayable and unlockable.
class ITamroShopItem : public IShopItem, public IGood {};

}
