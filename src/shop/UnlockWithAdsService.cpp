/*
 * Handles goods priced in ads by asking the current video source for a video and unlocking the
 * good in the continuation, which may run during the request or long after it.
 */
#include "shop/UnlockWithAdsService.h"

#include "engine/core/Log.h"
#include "platform/KeyValueTransaction.h"
#include "profile/AdCurrency.h"

namespace Shop::Impl {

bool UnlockWithAdsService::Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) {
    const auto price = good ? good->Value() : nullptr;
    // Compares the exact dynamic type, so a class derived from `AdCurrency` would not match.
    if (!price || typeid(*price) != typeid(Profile::AdCurrency)) {
        return false;
    }
    // Shared with the continuation, which can outlive this call. It is still false at the return
    // if the video has not finished.
    auto outcome = std::make_shared<bool>(false);
    std::weak_ptr<bool> weakAlive = alive;
    auto continuation = [this, weakAlive, good, callback, outcome](bool success) {
        // Must come first: `this` may be gone by then.
        if (weakAlive.expired()) {
            return;
        }
        // The skin and what the requester does with it on success (wearing it) are saved together.
        platform::KeyValueTransaction unlock;
        if (success) {
            UnlockInternal(good);
        }
        if (callback) {
            callback(success);
        }
        *outcome = success;
    };
    IRewardedVideoSource* source = IRewardedVideoSource::Current();
    if (!source) {
        engine::Log::Error("No rewarded video source: the video unlock of \"{}\" is refused",
                           good->InventoryId());
        continuation(false);
    } else {
        source->ShowRewardedVideo(PLACEMENT, RewardedRequester::Good(good->InventoryId()), continuation);
    }
    return *outcome;
}

}
