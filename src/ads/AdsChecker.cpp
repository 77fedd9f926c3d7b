/*
 * Paces interstitials from events and a running clock. The clock grows in Update and starts again
 * when an ad shows or an interstitial is asked for, levels are counted as they are created, and a
 * completed level leads to a delayed TryShow that weighs both against the configuration.
 */
#include "ads/AdsChecker.h"

#include "ads/AdvertisingManager.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "services/RemoteConfig.h"
#include "services/RemoteConfigManager.h"

namespace Managers {

AdsChecker::AdsChecker() {
    // Rewarded videos raise this event too, so watching one restarts the clock and ends the start
    // phase, while the level count is kept.
    connections += AdvertisingManager::OnAdsShow.Subscribe([this] {
        isStartTime = false;
        currentTime = 0.0f;
    });
    connections += LevelManager::OnLevelCreated.Subscribe(
        [this](const std::vector<engine::Ref<Stage>>&, int, bool) { ++gameNumber; });
    // Never cancelled but with the checker: the delayed try belongs to it.
    connections += Level::OnLevelComplete.Subscribe([this](bool, int) {
        engine::Tweens::DelayedCall(timeToShowEnd, [this] { TryShow(); }).SetId(*this);
    });
}

// Without a manager the static defaults are returned, so the reference is valid either way.
const Integration::RemoteConfig::RemoteConfig& AdsChecker::Config() {
    static const Integration::RemoteConfig::RemoteConfig defaults;
    const RemoteConfigManager* remote = RemoteConfigManager::Instance();
    return remote ? remote->CurrentConfig() : defaults;
}

int AdsChecker::LastCompletedLevel() const {
    if (levelNumberSource) {
        return levelNumberSource();
    }
    const LevelManager* levels = LevelManager::Instance();
    return levels ? levels->LastCompletedLevel() : 0;
}

void AdsChecker::Start() {
    if (LastCompletedLevel() >= Config().MinLevelForBanner()) {
        if (AdvertisingManager* ads = AdvertisingManager::Instance()) {
            ads->ShowBanner();
        }
    }
}

void AdsChecker::Update() {
    currentTime += engine::Time::DeltaTime();
}

void AdsChecker::OnDestroy() {
    connections.Clear();
}

void AdsChecker::TryShow() {
    const Integration::RemoteConfig::RemoteConfig& config = Config();
    AdvertisingManager* ads = AdvertisingManager::Instance();
    // The limits are compared with the level about to be played: with a minimum of 5, four
    // completed levels are enough.
    const int next = LastCompletedLevel() + 1;
    if (next >= config.MinLevelsForInterstitial()) {
        // The first interstitial waits for time alone. gameNumber is not reset here, so levels
        // counted so far also count towards the second.
        if (isStartTime) {
            if (currentTime >= config.MinTimeInterstitialForStart()) {
                if (ads) {
                    ads->ShowInterstitial();
                }
                currentTime = 0.0f;
                isStartTime = false;
            }
        } else if (currentTime >= config.MinTimeBetweenAds() && gameNumber >= config.MinGameBetweenAds()) {
            if (ads) {
                ads->ShowInterstitial();
            }
            currentTime = 0.0f;
            gameNumber = 0;
        }
    }
    if (next >= config.MinLevelForBanner() && ads) {
        ads->ShowBanner();
    }
}

}
