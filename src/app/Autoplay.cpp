/*
 * Drives a bot through the game scene and keeps score of what happens. The first Update that finds
 * a level manager and a kick input subscribes to the game's events, begins the ledger and creates
 * the bot; later calls run the ledger and a stall clock. The bot gets its button presses from
 * IdleStep, while the event handlers write kicks, wins and losses into the last entry of
 * record.levels. An attempt is closed when the next level is created, and that is also where a
 * finished run stops the bot.
 */
#include "app/Autoplay.h"

#include "ads/AdvertisingManager.h"
#include "app/GameScene.h"
#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/BezieControll.h"
#include "bot/BotPlayer.h"
#include "bot/SwipeSolver.h"
#include "common/BallState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "levels/Generator.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/AdOverlayPresenter.h"
#include "platform/PlatformServices.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "ui/BuyHumanPopup.h"
#include "ui/GDPRPopup.h"
#include "ui/GameKeyPopup.h"
#include "ui/PrizePopup.h"
#include "ui/RateUsPopup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {
namespace {

// Rounds to whole seconds first, so 59.6 gives "1:00" and not "0:60"; negative times count as
// zero. From an hour on the hours are added: 3725 s is 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60
// = 5, written "1:02:05".
std::string Clock(double seconds) {
    const long total = std::lround(std::max(seconds, 0.0));
    return total >= 3600 ? fmt::format("{}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60)
                         : fmt::format("{}:{:02}", total / 60, total % 60);
}

}

Autoplay::Autoplay(GameScene& game, int levels, BotSkill botSkill, int continues)
    : scene(game), levelsWanted(std::max(levels, 1)), skill(botSkill),
      continuesPerLevel(std::max(continues, 0)), ledger(game) {
    record.skill = std::string(BotSkillName(skill));
}

Autoplay::~Autoplay() {
    // The bot's callbacks capture this object, so the bot must not outlive it. An empty ref means
    // there is no bot to destroy.
    if (BotPlayer* player = bot.Get()) {
        engine::GameObject::Destroy(player->GetGameObject());
    }
}

bool Autoplay::Update() {
    if (!bot.Get()) {
        // False here means "not started yet", and the caller tries again next frame. Once a
        // failure is recorded no new bot is made.
        if (!failure.empty() || !scene.GetLevelManager() || !scene.KickInput()) {
            return false;
        }
        Subscribe();
        if (const platform::IKeyValueStore* store = platform::PlatformServices::Current().store) {
            ledger.Begin(*store);
        }
        BotPlayer& player = engine::GameObject::Create("Bot").AddComponent<BotPlayer>();
        player.SetSkill(skill);
        // A player after the chests goes for the keys too.
        player.SetSeekKeys(offerPolicy == OfferPolicy::Take);
        Level* level = scene.GetLevel();
        // The bot is given lookups instead of pointers, because levels, stages and balls are
        // replaced during the run; each call finds the current one or answers null.
        player.SetGame({[this] { return scene.KickInput(); },
                        [this]() -> Stage* {
                            const Level* session = scene.GetLevel();
                            const LevelManager* manager = scene.GetLevelManager();
                            if (!session || !manager) {
                                return nullptr;
                            }
                            const auto& stages = session->CurrentStages();
                            // A negative stage number turns into a huge unsigned index, so the
                            // single bound check below covers both ends.
                            const auto index = static_cast<std::size_t>(manager->CurrentStageNumber());
                            return index < stages.size() ? stages[index].Get() : nullptr;
                        },
                        [this] { return scene.GetLevel() ? scene.GetLevel()->CurrentBall() : nullptr; },
                        [this] {
                            const Level* session = scene.GetLevel();
                            const Ball* ball = session ? session->CurrentBall() : nullptr;
                            const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
                            // Not under a rewarded video (the touches are kept on for its close
                            // button) and not in the shop, which lies over the kick surface.
                            return ball && session->IsShotAvailable() && !session->IsStageCompleted() &&
                                   ball->BallPhysics() &&
                                   ball->BallPhysics()->CurrentBallState() == BallState::PrepareShot &&
                                   events && events->Enabled() && engine::Time::TimeScale() > 0.0f &&
                                   !offers.InShop();
                        }});
        player.SetIdleStep([this] { return IdleStep(); });
        connections += player.OnSwipePlanned.Subscribe([this](const SwipePlan& plan) {
            AutoplayStage* stage = CurrentStage();
            // An Exact bot's first plan for a stage already is the exact solution, so its
            // prediction is kept and CheckExactAim then finds the stage done. For other skills
            // CheckExactAim solves the stage separately.
            if (stage && !stage->exactChecked && skill == BotSkill::Exact) {
                stage->exactChecked = true;
                stage->exactScores = plan.prediction.scores;
            }
            CheckExactAim();
        });
        bot = &player;
        // The first level was built before the bot came: it is taken as it stands.
        if (const LevelManager* manager = scene.GetLevelManager(); manager && level && level->CurrentBall()) {
            BeginLevel(manager->LastCompletedLevel() + 1, manager->IsCurrentLevelBonus());
        }
        return true;
    }
    // Runs before the test for the end, so the ledger still sees popups that open after the last
    // wanted level.
    ledger.Update();
    if (IsDone()) {
        return true;
    }
    // Game time since the last event that a handler took as progress. It is no longer advanced
    // once the run is done, so a finished run cannot turn into a stalled one.
    sinceLevelEvent += engine::Time::DeltaTime();
    if (sinceLevelEvent > STALL_SECONDS) {
        failure = fmt::format("nothing happened in {} s of play", STALL_SECONDS);
    } else if (bot->IsStopped()) {
        failure = "the bot stopped";
    }
    if (!failure.empty()) {
        engine::Log::Error("Autoplay: {} after {} of {} levels; the run ends", failure, record.LevelsDone(),
                           levelsWanted);
    }
    return true;
}

// Counts closed attempts, not won ones, so a restarted or skipped level uses up one of the wanted
// levels. The last wanted attempt counts only when the level after it is created, since that is
// what closes it.
bool Autoplay::IsDone() const {
    return !failure.empty() || (bot.Get() && bot->IsStopped()) ||
           static_cast<int>(std::count_if(record.levels.begin(), record.levels.end(),
                                          [](const AutoplayLevel& l) { return l.closed; })) >= levelsWanted;
}

void Autoplay::Subscribe() {
    connections +=
        LevelManager::OnLevelCreated.Subscribe([this](const std::vector<engine::Ref<Stage>>&, int levelNumber,
                                                      bool isBonus) { BeginLevel(levelNumber, isBonus); });
    connections += Ball::OnShot.Subscribe([this] {
        sinceLevelEvent = 0.0f;
        ++record.kicks;
        if (AutoplayStage* stage = CurrentStage()) {
            ++stage->kicks;
        }
    });
    connections += Level::OnStageCompleted.Subscribe([this](int index, const std::string&) {
        sinceLevelEvent = 0.0f;
        if (record.levels.empty()) {
            return;
        }
        auto& stages = record.levels.back().stages;
        // A stage is counted as passed once, however often its completion is raised, and an index
        // outside the recorded stages is ignored.
        if (index >= 0 && static_cast<std::size_t>(index) < stages.size() && !stages[index].passed) {
            stages[index].passed = true;
            ++record.stagesPassed;
        }
    });
    connections += Level::OnLevelLosed.Subscribe([this] {
        sinceLevelEvent = 0.0f;
        // Opens the state "lost and not yet answered", which IdleStep uses to choose its buttons.
        // It ends with a stage reset (a continue) or a new level. Clearing continueTried allows
        // one new try for this loss.
        lostNow = true;
        continueTried = false;
        ++record.losses;
        if (AutoplayStage* stage = CurrentStage()) {
            ++stage->losses;
        }
    });
    connections += Generator::OnStageReset.Subscribe([this](Stage&) {
        sinceLevelEvent = 0.0f;
        // A reset with no loss before it is not a continue and must not use up the attempt's
        // allowance.
        if (!lostNow) {
            return;
        }
        lostNow = false;
        ++record.continues;
        if (!record.levels.empty()) {
            ++record.levels.back().continues;
        }
    });
    connections += Managers::AdvertisingManager::OnRewardedReported.Subscribe(
        [this](const std::string& placement, bool earned) {
            sinceLevelEvent = 0.0f;
            // The video is reported before the replacement level is created, so the fact is held
            // until EndAttempt reads it. Later reports of other placements leave it set.
            skipNow = skipNow || (earned && placement == Integration::AnalyticsKeys::Message::PLACEMENT_SKIP);
        });
    connections += Level::OnLevelComplete.Subscribe([this](bool, int) {
        sinceLevelEvent = 0.0f;
        if (!record.levels.empty() && !record.levels.back().won) {
            record.levels.back().won = true;
            ++record.wins;
        }
    });
}

void Autoplay::BeginLevel(int levelNumber, bool isBonus) {
    sinceLevelEvent = 0.0f;
    // Must come before IsDone, because closing the old attempt is what raises the count. With 3
    // levels wanted, the fourth creation closes the third attempt, IsDone turns true and no fourth
    // attempt is recorded.
    EndAttempt();
    lostNow = false;
    if (IsDone()) {
        if (BotPlayer* player = bot.Get()) {
            // Both steps are replaced, so the bot is told to stop whichever of them it asks next.
            player->SetNextStep([](BotOutcome) { return BotAction::Stop(); });
            player->SetIdleStep([] { return std::optional<BotAction>(BotAction::Stop()); });
        }
        return;
    }
    AutoplayLevel attempt;
    attempt.levelNumber = levelNumber;
    attempt.bonus = isBonus;
    if (const Level* session = scene.GetLevel()) {
        for (const engine::Ref<Stage>& ref : session->CurrentStages()) {
            // An empty ref still gets an entry with default values; leaving it out would shift the
            // later entries away from the stage numbers used as indices.
            AutoplayStage stage;
            if (const Stage* s = ref.Get()) {
                stage.name = s->GetGameObject().Name();
                stage.type = s->Type();
                stage.complexity = s->GetStageComplexityType();
            }
            attempt.stages.push_back(std::move(stage));
        }
    }
    record.levels.push_back(std::move(attempt));
}

// Settles the newest attempt as won, skipped or restarted. The closed flag makes a repeated call
// harmless: without it the totals would grow twice.
void Autoplay::EndAttempt() {
    if (record.levels.empty()) {
        return;
    }
    AutoplayLevel& last = record.levels.back();
    if (last.closed) {
        return;
    }
    last.closed = true;
    offers.LevelClosed();
    // A level built again while its attempt was not won is the restart after a loss, or the skip.
    if (skipNow && !last.won) {
        last.skipped = true;
        ++record.skips;
    } else if (!last.won) {
        last.restarted = true;
        ++record.restarts;
    }
    // Cleared for a won attempt too, so an old skip video cannot mark the next attempt as skipped.
    skipNow = false;
    ReadWallets();
    levelEnded = true;
}

// Reads the balances as they stand when an attempt closes and stores them both as the run's totals
// and in the newest attempt. A missing manager, profile or wallet reads as 0.
void Autoplay::ReadWallets() {
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    const Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
    const auto coins = model ? model->GetWallet<Profile::CoinCurrency>() : nullptr;
    const auto keys = model ? model->GetWallet<Profile::KeyCurrency>() : nullptr;
    record.coins = coins ? static_cast<int>(coins->Amount()) : 0;
    record.keys = keys ? static_cast<int>(keys->Amount()) : 0;
    if (!record.levels.empty()) {
        record.levels.back().coinsAfter = record.coins;
        record.levels.back().keysAfter = record.keys;
    }
}

// Finds the record of the stage being played, or null before the first attempt and for a stage
// number out of range. The pointer leads into record.levels, so it is used at once and not kept.
AutoplayStage* Autoplay::CurrentStage() {
    const LevelManager* manager = scene.GetLevelManager();
    if (record.levels.empty() || !manager) {
        return nullptr;
    }
    auto& stages = record.levels.back().stages;
    const auto index = static_cast<std::size_t>(manager->CurrentStageNumber());
    return index < stages.size() ? &stages[index] : nullptr;
}

// The count rises when the stage is reset, not when the button is pressed. With one continue per
// level, the first loss gives 0 < 1 and continues; after the reset a second loss gives 1 < 1,
// which is false, and the bot restarts.
bool Autoplay::ChooseContinue() {
    return !record.levels.empty() && record.levels.back().continues < continuesPerLevel;
}

// Chooses at most one press per call, in order of precedence: an ad's close button, nothing while
// time stands still, an offer when offers are taken, then the first button of the wanted list that
// is shown and takes taps.
std::optional<BotAction> Autoplay::IdleStep() {
    // Comes before the time scale test, because an ad that holds the game at zero would otherwise
    // never be closed.
    if (adClosable && adClosable()) {
        engine::GameObject* close = BotPlayer::FindShown(platform::AdOverlayPresenter::CLOSE_BUTTON);
        if (close && BotPlayer::CanTap(*close)) {
            ++adsClosed;
            return BotAction::Press(platform::AdOverlayPresenter::CLOSE_BUTTON);
        }
    }
    // Nothing of the game can be pressed while a rewarded video holds it, though a screen shows
    // beneath a headless one.
    if (engine::Time::TimeScale() == 0.0f) {
        return std::nullopt;
    }
    if (offerPolicy == OfferPolicy::Take) {
        // Asked before the plain answers below, whose "later" and "next" buttons would dismiss the
        // very popup the offer is on.
        if (std::optional<BotAction> take = offers.Step(engine::Time::UnscaledDeltaTime())) {
            return take;
        }
    }
    // A popup is answered as a player who takes no offer: consent given, the rating later,
    // the chests picked with the keys held, then each popup's way on.
    // The consent's OK takes taps only once the accept box is ticked, and a second tap would untick it.
    std::vector<std::string> wanted{Ui::GDPRPopup::OK_BUTTON, Ui::GDPRPopup::ACCEPT_BUTTON,
                                    Ui::RateUsPopup::LATER_BUTTON, Ui::PrizePopup::NEXT_BUTTON,
                                    Ui::BuyHumanPopup::NEXT_BUTTON};
    // The chests stand before the popup's next button, so it is pressed only when no chest takes a
    // tap any more.
    for (int i = 0; i < Ui::GameKeyPopup::CHEST_COUNT; ++i) {
        wanted.push_back(Ui::GameKeyPopup::ChestName(i));
    }
    wanted.push_back(Ui::GameKeyPopup::NEXT_BUTTON);
    // After a loss the wanted answer first; a screen without it (a level lost early offers no
    // continue) is answered with what it offers. One try of the continue per loss: when its video is
    // refused the screen stays, and the player takes the restart.
    if (!lostNow) {
        wanted.push_back(NEXT_LEVEL_BUTTON);
    } else if (ChooseContinue() && !continueTried) {
        wanted.push_back(CONTINUE_BUTTON);
        wanted.push_back(RESTART_BUTTON);
    } else {
        wanted.push_back(RESTART_BUTTON);
    }
    for (const std::string& name : wanted) {
        engine::GameObject* shown = BotPlayer::FindShown(name);
        // A pressed button stops taking taps or goes away; one that still takes them missed the tap.
        if (shown && BotPlayer::CanTap(*shown)) {
            // Set as the press is chosen, not when the continue succeeds. If the loss is still
            // open at the next call, the list holds the restart alone.
            continueTried = continueTried || name == CONTINUE_BUTTON;
            return BotAction::Press(name);
        }
    }
    return std::nullopt;
}

// Records, once per stage, whether the exact solution would score from the ball's present state.
// This gives weaker bots a yardstick: a stage that even the exact aim fails is told apart from one
// the bot merely missed.
void Autoplay::CheckExactAim() {
    AutoplayStage* stage = CurrentStage();
    Level* session = scene.GetLevel();
    const LevelManager* manager = scene.GetLevelManager();
    BezieControll* input = scene.KickInput();
    if (!stage || stage->exactChecked || !session || !manager || !input || !session->CurrentBall() ||
        !session->CurrentBall()->BallPhysics()) {
        return;
    }
    const auto& stages = session->CurrentStages();
    const auto index = static_cast<std::size_t>(manager->CurrentStageNumber());
    if (index >= stages.size() || !stages[index].Get()) {
        return;
    }
    // Marked only after the checks above have passed, so a plan made while something is missing
    // leaves the stage open for the next one.
    stage->exactChecked = true;
    const SwipeSolver solver(*input, engine::Camera::Main());
    stage->exactScores =
        solver.Solve(*stages[index], *session->CurrentBall()->BallPhysics()).prediction.scores;
}

bool Autoplay::TakeLevelEnded() {
    const bool ended = levelEnded;
    levelEnded = false;
    return ended;
}

std::string Autoplay::ProgressLine(double elapsedSeconds) const {
    const int done = record.LevelsDone();
    // Mean time per finished level times the levels left: 90 s for 3 of 10 levels is 30 s each, 7
    // are left, so 210 s or "3:30". With none finished there is no mean, and "?" is printed. The
    // max keeps extra levels from giving a negative time.
    const double remaining = done > 0 ? elapsedSeconds / done * std::max(levelsWanted - done, 0) : 0.0;
    return fmt::format("autoplay: {}/{} levels, {} won, {} lost, {} elapsed, {} remaining", done,
                       levelsWanted, record.wins, record.losses, Clock(elapsedSeconds),
                       done > 0 ? Clock(remaining) : std::string("?"));
}

std::string Autoplay::Summary() const {
    return fmt::format(
        "autoplay ({}, offers {}): {} levels played, {} won, {} lost, {} continues, {} restarts, {} skips, "
        "{} shop visits, coins {}, keys {}, {:.2f} kicks per stage{}",
        record.skill, OfferPolicyName(offerPolicy), record.LevelsDone(), record.wins, record.losses,
        record.continues, record.restarts, record.skips, offers.ShopVisits(), record.coins, record.keys,
        record.KicksPerStage(), failure.empty() ? std::string() : "; stopped early: " + failure);
}

}
