#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Ui {

/// Settings of one coin payout through the screen manager's coin flight.
struct CoinAnimationInfo {
    /// Number of flying coins (at least 1; fewer is raised to 1).
    int animationsCoinsCount = 5;
    /// Where the coins start (their world position is read when each coin is made); without one they
    /// start at the screen's centre.
    engine::Transform* coinTransform = nullptr;
    /// Duration and easing of each coin's flight.
    AnimationInfo moveAnimationInfo;
    /// Seconds between two coins.
    float delayBetweenCoins = 0.1f;
    /// Seconds between the last coin's landing and the completion callback.
    float delayAfterAnimation = 0.3f;
};

}
