/*
 * Claims goods priced in keys and adds them at once, without touching the key wallet or reporting
 * to the requester.
 */
#include "shop/UnlockWithKeysService.h"

#include "profile/KeyCurrency.h"

namespace Shop::Impl {

bool UnlockWithKeysService::Unlock(const std::shared_ptr<IGood>& good, UnlockCallback /*callback*/) {
    const auto price = good ? good->Value() : nullptr;
    if (!price || typeid(*price) != typeid(Profile::KeyCurrency)) {
        return false;
    }
    UnlockInternal(good);
    return true;
}

}
