#pragma once

#include "app/AutoplayLedger.h"
#include "app/AutoplayOffers.h"
#include "app/AutoplayRecord.h"
#include "bot/BotSkill.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <functional>
#include <optional>
#include <string>

class BotPlayer;
struct BotAction;

namespace app {

class GameScene;

/// The bot playing the game scene for a number of levels: it kicks whenever the level allows it and
/// answers the popups and a level's end the way a player would, pressing the buttons by name where they
/// are shown ("NextLevelButton", "ContinueButton", "RestartButton"; a scene without screens goes on by
/// itself). By default it takes no offer (consent accepted, offers declined, the key chests picked);
/// told to take them, it takes every one (`AutoplayOffers`). After a loss it continues the level a set
/// number of times (a continue whose video is refused is tried once), then restarts it. Nothing is
/// pressed while a rewarded video holds the game. Records every level attempt for the summary and the
/// difficulty report, and keeps the ledger of the economy from the moment it starts. Main thread only.
class Autoplay {
public:
    /// Buttons pressed by name.
    static constexpr const char* NEXT_LEVEL_BUTTON = "NextLevelButton";
    static constexpr const char* CONTINUE_BUTTON = "ContinueButton";
    static constexpr const char* RESTART_BUTTON = "RestartButton";
    /// Seconds of game time with no level event after which the run is taken as stuck.
    static constexpr float STALL_SECONDS = 300.0f;

    /// Plays `levels` (at least 1) level attempts of `scene` at `skill`; `continuesPerLevel` losses of
    /// one attempt are continued, the next one restarts it. `scene` must outlive this.
    Autoplay(GameScene& scene, int levels, BotSkill skill, int continuesPerLevel = 1);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Says when a full-screen ad shows and may be closed without losing its reward; the bot then taps
    /// the ad's close button. Without one the bot never closes an ad (a headless ad closes itself).
    void SetAdClosable(std::function<bool()> value) { adClosable = std::move(value); }
    /// Whether the bot takes the game's offers; set before the first `Update`.
    void SetOffers(OfferPolicy value) { offerPolicy = value; }
    OfferPolicy Offers() const { return offerPolicy; }
    /// Puts the bot into the scene once its level cycle exists; call once a frame. True once started.
    bool Update();
    /// True when the levels are played, or the run cannot go on (`Failure` says why).
    bool IsDone() const;
    /// Why the run stopped early; empty while it goes on or when it played every level.
    const std::string& Failure() const { return failure; }

    /// "autoplay: 3/30 levels, 2 won, 1 lost, 0:12 elapsed, 1:48 remaining", from the real seconds
    /// since the run began.
    std::string ProgressLine(double elapsedSeconds) const;
    /// The summary of the run: levels won, lost, continues, restarts, coins, keys, kicks per stage.
    std::string Summary() const;
    /// True (once) when a level attempt ended since the last call: time for a progress line.
    bool TakeLevelEnded();

    const AutoplayRecord& Record() const { return record; }
    /// What the game gave and took since the bot started.
    const AutoplayLedger& Ledger() const { return ledger; }
    /// Full-screen ads the bot closed with their close button.
    int AdsClosed() const { return adsClosed; }
    /// The offer-taking answers (their shop visits).
    const AutoplayOffers& OfferTaker() const { return offers; }
    int LevelsWanted() const { return levelsWanted; }

private:
    void Subscribe();
    void BeginLevel(int levelNumber, bool isBonus);
    void EndAttempt();
    AutoplayStage* CurrentStage();
    bool ChooseContinue();
    std::optional<BotAction> IdleStep();
    void CheckExactAim();
    void ReadWallets();

    GameScene& scene;
    int levelsWanted = 1;
    BotSkill skill = BotSkill::Exact;
    int continuesPerLevel = 1;
    AutoplayRecord record;
    engine::Ref<BotPlayer> bot;
    bool levelEnded = false;
    bool lostNow = false;
    bool continueTried = false;
    float sinceLevelEvent = 0.0f;
    std::string failure;
    std::function<bool()> adClosable;
    OfferPolicy offerPolicy = OfferPolicy::Decline;
    AutoplayOffers offers;
    AutoplayLedger ledger;
    // The skip video was watched: the level being replaced was skipped, not restarted.
    bool skipNow = false;
    int adsClosed = 0;
    engine::Connections connections;
};

}
