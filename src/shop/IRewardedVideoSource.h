#pragma once

#include "shop/RewardedRequester.h"

#include <functional>
#include <string>

namespace Shop {

/// Where the shop asks for a rewarded video: the advertising manager registers itself as `Current`
/// while it exists. Main thread only.
class IRewardedVideoSource {
public:
    virtual ~IRewardedVideoSource() = default;

    /// Shows a rewarded video for `placement`; `who` identifies the requester. `callback` gets true when
    /// the reward was earned: at once with false when refused (no connection, no video), otherwise once
    /// the video closes.
    virtual void ShowRewardedVideo(const std::string& placement, const RewardedRequester& who,
                                   std::function<void(bool)> callback) = 0;

    /// The registered source, or nullptr.
    static IRewardedVideoSource* Current() { return current; }
    /// Registers `source` (nullptr to clear).
    static void SetCurrent(IRewardedVideoSource* source) { current = source; }

private:
    static inline IRewardedVideoSource* current = nullptr;
};

}
