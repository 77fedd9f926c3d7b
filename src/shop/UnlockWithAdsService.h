#pragma once

#include "shop/IRewardedVideoSource.h"
#include "shop/TamroUnlockService.h"

#include <memory>

namespace Shop::Impl {

/// Unlocks video-priced goods after a watched rewarded video, asked of `IRewardedVideoSource::Current()`.
class UnlockWithAdsService final : public TamroUnlockService {
public:
    /// The placement the video is asked for.
    static constexpr const char* PLACEMENT = "shop_unlock_for_ads";

    using TamroUnlockService::TamroUnlockService;

    /// False for other prices. Otherwise asks for a video; its outcome adds the good when true and is
    /// passed to `callback`. Returns true only when a true outcome arrived before the request returned.
    /// Without a video source the outcome is false at once (logged).
    bool Unlock(const std::shared_ptr<IGood>& good, UnlockCallback callback) override;

private:
    // Outcomes that arrive after the service is gone are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}
