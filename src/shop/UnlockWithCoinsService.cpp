/*
 * Handles goods priced in coins: the wallet is charged first, and the good is added only if that
 * succeeded.
 */
#include "shop/UnlockWithCoinsService.h"

#include "profile/CoinCurrency.h"

namespace Shop::Impl {

bool UnlockWithCoinsService::Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) {
    const auto price = good ? good->Value() : nullptr;
    if (!price || typeid(*price) != typeid(Profile::CoinCurrency)) {
        return false;
    }
    const bool taken = UserProfileModel().UpdateWallet<Profile::CoinCurrency>(-price->Amount());
    if (taken) {
        UnlockInternal(good);
    }
    if (callback) {
        callback(taken);
    }
    // True even when the coins were refused, so `UnlockManager` stops here and does not answer a
    // second time.
    return true;
}

}
