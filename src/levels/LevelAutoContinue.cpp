/*
 * Moves the game on without a player's choice: after a delay, a completed level is paid out and
 * followed by the next, and a lost one is restarted through the level manager. Both steps use this
 * object as tween id, so destroying it cancels them, including a payout still waiting.
 */
#include "levels/LevelAutoContinue.h"

#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"

void LevelAutoContinue::Awake() {
    connections += Level::OnLevelComplete.Subscribe(
        [this](bool /*isBonusLevel*/, int coinsCount) { Level_OnLevelComplete(coinsCount); });
    connections += Level::OnLevelLosed.Subscribe([this] { Level_OnLevelLosed(); });
}

void LevelAutoContinue::OnDestroy() {
    connections.Clear();
    engine::Tweens::Kill(*this);
}

void LevelAutoContinue::Level_OnLevelComplete(int coinsCount) {
    engine::Tweens::DelayedCall(delay, [coinsCount] {
        Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
        Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
        // Zero coins skip the wallet. A failed credit is logged, and the next level still starts.
        if (coinsCount > 0 &&
            (!model || !model->UpdateWallet<Profile::CoinCurrency>(static_cast<float>(coinsCount)))) {
            engine::Log::Error("LevelAutoContinue: the {} coins of the level could not be credited",
                               coinsCount);
        }
        if (LevelManager* manager = LevelManager::Instance()) {
            manager->EndScreen_OnNextLevel();
        }
    }).SetId(*this);
}

// Nothing is paid here, because Level credits a lost level's coins itself.
void LevelAutoContinue::Level_OnLevelLosed() {
    engine::Tweens::DelayedCall(delay, [] {
        if (LevelManager* manager = LevelManager::Instance()) {
            manager->RestartScreen_OnRestartNew();
        }
    }).SetId(*this);
}
