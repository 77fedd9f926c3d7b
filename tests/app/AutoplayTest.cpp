/*
 * Plays whole games with a bot and checks that separate accounts of a run agree: counts taken from
 * the game's events, the bot's record and ledger, and the values left in the key-value store. Two
 * fixtures prepare the engine, a store and the global PlatformServices; a test then seeds the
 * random generator, builds the scene and drives Autoplay::Update through Engine::RunUntil. One
 * fixture grants videos at once over a memory store, the other goes through a test ad network and
 * an SQLite file that is reopened for the comparison. The remaining tests need no engine and check
 * command-line parsing and the HTML report on hand-made data.
 */
#include "app/Autoplay.h"

#include "app/CommandLine.h"
#include "app/DifficultyReport.h"
#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/Stage.h"
#include "platform/AdOverlayPresenter.h"
#include "platform/FakeAppInfo.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/ServicePump.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/TestAdNetwork.h"
#include "profile/CoinManager.h"
#include "profile/GameKeyManager.h"
#include "profile/PlayerPrefsStorage.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsKeys.h"
#include "shop/IRewardedVideoSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// A rewarded video that is always there and always watched to the end, as a player does for a
// continue.
class WatchedVideos : public Shop::IRewardedVideoSource {
public:
    // Registers itself as the current video source for as long as it lives.
    WatchedVideos() { SetCurrent(this); }
    ~WatchedVideos() override { SetCurrent(nullptr); }
    // Not copyable: a copy's destructor would call SetCurrent(nullptr) while the registered object
    // is still in use.
    WatchedVideos(const WatchedVideos&) = delete;
    WatchedVideos& operator=(const WatchedVideos&) = delete;
    void ShowRewardedVideo(const std::string&, const Shop::RewardedRequester&,
                           std::function<void(bool)> callback) override {
        // The callback runs before this call returns, so a requester gets its reward inside its
        // own request and must already be ready for it.
        ++shown;
        callback(true);
    }
    int shown = 0;
};

/// The game scene, headless, from a new in-memory store, played by the autoplay.
class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() {
        // Only the presence of AUTOPLAY_LOG counts; even an empty value turns the console on.
        engine::Log::SetConsole(std::getenv("AUTOPLAY_LOG") != nullptr);
        engine::Screen::SetSize(720, 1280);
        // Copied before the store pointer goes in, so that putting the copy back removes the
        // pointer to a member that dies with the fixture.
        previous = platform::PlatformServices::Current();
        platform::PlatformServices::Current().store = &store;
        engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
    }
    ~AutoplayTest() override {
        // The scene was built over the store by reference, so it goes while the store and engine
        // still exist. Doing it here, not in member destruction, also keeps its teardown under the
        // test's console setting.
        scene.reset();
        engine::Log::SetConsole(true);
    }
    // gtest runs this before the destructor, so the global services are already restored when the
    // scene is destroyed.
    void TearDown() override { platform::PlatformServices::Current() = previous; }

    WatchedVideos videos;
    engine::Engine engine;
    platform::MemoryKeyValueStore store;
    platform::PlatformServices previous;
    std::unique_ptr<app::GameScene> scene;
};

}

TEST_F(AutoplayTest, ThirtyLevelsFromANewStoreLeaveTheLevelNumberWalletsAndCountersTheyImply) {
    // A seed whose run loses on a later stage too, where the dead screen offers the continue.
    engine::Random::InitState(3);
    // Built after the seed is set, so random draws made while building also come from it.
    scene = std::make_unique<app::GameScene>(store);
    scene->Build();

    // What the game's own events say happened, counted beside the autoplay's record.
    int coinsPaid = 0;
    int keysTaken = 0;
    int regularWins = 0;
    // Reset by every completed level, bonus ones included, and compared at the end with the stored
    // attempts count.
    int lossesSinceWin = 0;
    int bonusAtThemeChange = 0;
    bool lastRegularWasField = false;
    // Declared after the counters its handlers capture by reference, so it goes out of scope
    // before they do.
    engine::Connections watch;
    watch += Level::OnLevelComplete.Subscribe([&](bool isBonus, int coins) {
        coinsPaid += coins;
        // A bonus level adds its coins but not a win, because this count is later compared with
        // the last completed level number.
        regularWins += isBonus ? 0 : 1;
        lossesSinceWin = 0;
    });
    watch += Level::OnLevelLosed.Subscribe([&] {
        const Level* level = scene->GetLevel();
        // Adds just the part not credited yet: with 12 coins rewarded and 5 credited, 7. Adding
        // the full 12 would count the 5 twice.
        coinsPaid += level->RewardedCoinsCount() - level->CreditedCoinsCount();
        ++lossesSinceWin;
    });
    watch += Stage::OnGameKeyCollected.Subscribe([&] { ++keysTaken; });
    watch += LevelManager::OnLevelCreated.Subscribe(
        [&](const std::vector<engine::Ref<Stage>>& stages, int, bool isBonus) {
            // An empty list or a null first stage counts as Field; otherwise the first stage gives
            // the theme of the whole level.
            const StageType theme =
                stages.empty() || !stages.front().Get() ? StageType::Field : stages.front()->Type();
            // Looks back only: a Field bonus level counts when the latest regular level was Field
            // too.
            if (isBonus && theme == StageType::Field && lastRegularWasField) {
                ++bonusAtThemeChange;
            }
            // Bonus levels leave the flag alone, so it keeps describing the last regular level
            // across them.
            if (!isBonus) {
                lastRegularWasField = theme == StageType::Field;
            }
        });

    app::Autoplay autoplay(*scene, 30, BotSkill::Poor);
    // The bot is stepped from inside the condition, so it acts each time RunUntil evaluates it.
    // The limit is 30 * 120 = 3600 seconds, 120 per level; a run that gets stuck fails here
    // instead of hanging.
    ASSERT_TRUE(engine.RunUntil(
        [&] {
            autoplay.Update();
            return autoplay.IsDone();
        },
        30 * 120.0f));
    const app::AutoplayRecord& r = autoplay.Record();
    // Being done is not taken as success: a failure text stops the test before any numbers are
    // compared.
    ASSERT_TRUE(autoplay.Failure().empty()) << autoplay.Failure();
    EXPECT_EQ(r.LevelsDone(), 30) << autoplay.Summary();
    EXPECT_GT(r.wins, 0);
    EXPECT_GE(r.continues, 1) << "a loss answered with a watched continue; " << autoplay.Summary();
    EXPECT_GE(r.restarts, 1) << "a loss answered with a restart";
    EXPECT_EQ(r.losses, r.continues + r.restarts) << "every loss was answered once";
    EXPECT_GE(bonusAtThemeChange, 1) << "the change from Field to Forest came with a Field bonus level";

    // The default of -1 tells a key that was never written from a stored 0, since the count of
    // wins starts at 0 and only grows.
    EXPECT_EQ(store.GetInt(LevelManager::LAST_COMPLETED_LEVEL, -1), regularWins);
    EXPECT_EQ(store.GetInt(Managers::CoinManager::PLAYER_COINS_COUNT, -1), coinsPaid);
    EXPECT_EQ(r.coins, coinsPaid);
    // Equality with the keys collected holds only while the run spends none; opening chests would
    // lower the stored count.
    EXPECT_EQ(store.GetInt(Managers::GameKeyManager::CURRENT_KEYS_COUNT, -1), keysTaken);
    EXPECT_GT(keysTaken, 0) << "keys lie on stages from level 3 on";
    EXPECT_EQ(store.GetInt(Managers::StatisticsManager::LEVEL_ATTEMPTS_COUNT, -1), lossesSinceWin)
        << "attempts count the losses since the last completed level";
    // An unwritten key reads as 1 here, which fails the check, so the run itself must have raised
    // the number.
    EXPECT_GE(store.GetInt(Managers::StatisticsManager::BONUS_LEVEL_NUMBER, 1), 2)
        << "a bonus level was finished";
    const std::vector<std::string> differences = autoplay.Ledger().Compare(store);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);

    const std::string html = app::DifficultyReport::Html(r);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("Field_"), std::string::npos) << "the templates played are named";
    // Both searches must stop at the same position, so the first such address in the page is the
    // SVG namespace name, which browsers do not load.
    EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg")) << "nothing is fetched";
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

// The same game over the real advertising manager and the local test ad network, its ads drawn so the
// bot closes them with their close button, and a store on disk.
class AutoplayOffersTest : public ::testing::Test {
protected:
    AutoplayOffersTest() {
        engine::Log::SetConsole(std::getenv("AUTOPLAY_LOG") != nullptr);
        engine::Screen::SetSize(720, 1280);
        // mkdtemp overwrites the six X characters in place, hence a mutable string and data().
        // Each test gets its own folder, so runs do not share a database.
        std::string pattern = (std::filesystem::temp_directory_path() / "swerve-offers-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        storePath = folder + "/" + platform::SqliteKeyValueStore::FILE_NAME;
        store = std::make_unique<platform::SqliteKeyValueStore>(storePath);
        // The pump comes first because the app info and the ad network built below both take its
        // queue.
        queue = engine.AddSystem<platform::ServicePump>().Queue();
        engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
        appInfo = std::make_unique<platform::FakeAppInfo>(queue);
        platform::TestAdNetworkSettings ads;
        // Short videos keep the run short; their reward still waits for the countdown's end.
        ads.rewardedSeconds = 1.0;
        ads.loadLatencySeconds = 0.2;
        network = std::make_unique<platform::TestAdNetwork>(queue, ads);
        presenter = std::make_unique<platform::AdOverlayPresenter>(*network);
        // The presenter refers to the network and the network is given a raw pointer back, so the
        // fixture owns both and must release them itself in a fixed order.
        network->SetPresenter(presenter.get());
        // Saved before the raw pointers to this fixture's objects replace the global ones.
        previous = platform::PlatformServices::Current();
        platform::PlatformServices& services = platform::PlatformServices::Current();
        services.store = store.get();
        services.appInfo = appInfo.get();
        services.adMediation = network.get();
    }
    ~AutoplayOffersTest() override {
        // Order matters: the scene goes before the services it plays over, the presenter before
        // the network it refers to, and the store only after the global services no longer point
        // at it. The folder is deleted last, once the database has been released.
        scene.reset();
        presenter.reset();
        network.reset();
        platform::PlatformServices::Current() = previous;
        store.reset();
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        engine::Log::SetConsole(true);
    }

    engine::Engine engine;
    std::string folder;
    std::string storePath;
    std::unique_ptr<platform::SqliteKeyValueStore> store;
    platform::MainThreadQueuePtr queue;
    std::unique_ptr<platform::FakeAppInfo> appInfo;
    std::unique_ptr<platform::TestAdNetwork> network;
    std::unique_ptr<platform::AdOverlayPresenter> presenter;
    platform::PlatformServices previous;
    std::unique_ptr<app::GameScene> scene;
};

TEST_F(AutoplayOffersTest, ThirtyLevelsTakingEveryOfferLeaveTheStoreTheLedgerRecorded) {
    engine::Random::InitState(1);
    scene = std::make_unique<app::GameScene>(*store);
    scene->Build();
    app::Autoplay autoplay(*scene, 30, BotSkill::Poor);
    autoplay.SetOffers(app::OfferPolicy::Take);
    // Lets the bot close an ad only when one is showing and its countdown has reached zero. With
    // one-second videos that means a wait of about a second, after which the reward is due.
    autoplay.SetAdClosable([this] { return network->IsShowing() && network->RemainingSeconds() <= 0.0; });
    ASSERT_TRUE(engine.RunUntil(
        [&] {
            autoplay.Update();
            return autoplay.IsDone();
        },
        30 * 120.0f));
    ASSERT_TRUE(autoplay.Failure().empty()) << autoplay.Failure();
    const app::AutoplayLedger& ledger = autoplay.Ledger();
    // Attaches both summaries to every later failure in this test, including those from the
    // reopened store.
    SCOPED_TRACE(autoplay.Summary() + "\n" + ledger.Summary());
    EXPECT_EQ(autoplay.Record().LevelsDone(), 30);

    using Message = Integration::AnalyticsKeys::Message;
    EXPECT_GT(ledger.ChestsOpened(), 0);
    EXPECT_GT(ledger.VideosWatched(Message::PLACEMENT_KEY), 0) << "the first more-keys offer was watched";
    EXPECT_GT(ledger.GiftsOpened(), 0);
    // The sum is checked because a video under either placement is enough.
    EXPECT_GT(
        ledger.VideosWatched(Message::PLACEMENT_GIFT) + ledger.VideosWatched(Message::PLACEMENT_SHOP_ADS), 0);
    EXPECT_GT(ledger.VideosWatched(Message::PLACEMENT_SHOP_COINS), 0) << "the shop was visited";
    EXPECT_GT(ledger.SkinsBought() + ledger.SkinsByVideo(), 0);
    // At least, not exactly: closed ads that the ledger does not count as watched videos are
    // allowed for.
    EXPECT_GE(autoplay.AdsClosed(), ledger.VideosWatched()) << "every video was closed by its close button";
    EXPECT_EQ(ledger.ExpectedCoins(), autoplay.Record().coins);

    // What the next start of the game would read.
    scene.reset();
    // A second connection to the same file, opened after the scene is gone, so the values come
    // from disk and not from anything the game held in memory.
    platform::SqliteKeyValueStore reopened(storePath);
    const std::vector<std::string> differences = ledger.Compare(reopened);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);

    // A coin paid twice and a skin that came from nowhere are both named.
    reopened.SetInt(Managers::CoinManager::PLAYER_COINS_COUNT, ledger.ExpectedCoins() + 20);
    // Read before the list is changed, so the appended skin is the single difference in it.
    const std::string owned =
        reopened.GetString(Profile::Impl::PlayerPrefsStorage::PLAYER_INVENTORY_ITEMS, "");
    // A skin the run did not give: one it did would be named twice, as owned twice too.
    std::string stray = "skin_santa";
    // Takes the first candidate not owned: with santa and panda owned, santa is passed over and
    // zombie is chosen.
    for (const char* id : {"skin_santa", "skin_zombie", "skin_panda", "skin_thief"}) {
        if (owned.find(id) == std::string::npos) {
            stray = id;
            break;
        }
    }
    reopened.SetString(Profile::Impl::PlayerPrefsStorage::PLAYER_INVENTORY_ITEMS, owned + "," + stray);
    const std::vector<std::string> tampered = ledger.Compare(reopened);
    // An assertion, not an expectation, because the next lines index both entries. They also fix
    // the order: coins first, then skins.
    ASSERT_EQ(tampered.size(), 2u) << ::testing::PrintToString(tampered);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(tampered[0].rfind("coins on disk", 0), 0u) << tampered[0];
    EXPECT_EQ(tampered[1].rfind("skins on disk", 0), 0u) << tampered[1];
}

// Covers both ways of giving a value, joined with an equals sign and as the next argument.
TEST(AutoplayCommandLine, ReadsTheBotsFlagsAndRefusesBadOnes) {
    auto r = app::CommandLine::Parse(
        {"--autoplay", "30", "--skill=poor", "--report", "out.html", "--offers", "take"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.autoplayLevels, 30);
    EXPECT_EQ(r.options.skill, "poor");
    EXPECT_EQ(r.options.reportPath, "out.html");
    EXPECT_EQ(app::ParseOfferPolicy(r.options.offers), app::OfferPolicy::Take);
    EXPECT_EQ(app::CommandLine::Parse({"--autoplay", "3"}).options.offers, "decline")
        << "no offer by default";
    // The last two carry values that are accepted elsewhere in this test, so their refusal shows
    // that these flags need --autoplay beside them.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--autoplay", "0"},
                                               {"--autoplay", "many"},
                                               {"--autoplay"},
                                               {"--autoplay", "3", "--skill", "expert"},
                                               {"--autoplay", "3", "--offers", "some"},
                                               {"--offers", "take"},
                                               {"--report", "out.html"}}) {
        // Labels a failure with the first and last word; a list of one word shows it twice.
        SCOPED_TRACE(bad.front() + " " + bad.back());
        EXPECT_FALSE(app::CommandLine::Parse(bad).Ok());
    }
}

// Feeds the report two hand-made levels and looks for exact fragments of its HTML, so a change of
// wording in the report must be made here too.
TEST(DifficultyReport, NamesTheImpassableAndTheLostGoalsAndStaysSelfContained) {
    app::AutoplayRecord r;
    r.skill = "good";
    app::AutoplayLevel level;
    level.closed = true;
    level.coinsAfter = 40;
    // Every stage built here counts as checked by the exact aim; exactScores says whether that
    // check found a goal.
    auto stage = [](const std::string& name, StageComplexityType complexity, int kicks, int losses,
                    bool passed, bool exactScores) {
        app::AutoplayStage s;
        s.name = name;
        s.complexity = complexity;
        s.kicks = kicks;
        s.losses = losses;
        s.passed = passed;
        s.exactChecked = true;
        s.exactScores = exactScores;
        return s;
    };
    // One stage per case: a name needing escaping, a template that neither the bot nor the exact
    // aim passes, one passed after a loss, one with no kicks, and one whose verdict depends on the
    // second level.
    level.stages = {stage("Field_<Easy>", StageComplexityType::Easy, 1, 0, true, true),
                    stage("Wall_Hard", StageComplexityType::Hard, 2, 2, false, false),
                    stage("Keeper_Medium", StageComplexityType::Medium, 3, 1, true, true),
                    stage("NeverReached", StageComplexityType::Hard, 0, 0, false, false),
                    stage("Moving_Hard", StageComplexityType::Hard, 2, 2, false, false)};
    // Seen again, each time lost: the exact aim missed on the first check but scored on the second,
    // so the template can be passed.
    app::AutoplayLevel again = level;
    again.stages = {stage("Moving_Hard", StageComplexityType::Hard, 2, 2, false, true),
                    stage("Wall_Hard", StageComplexityType::Hard, 2, 2, false, false)};
    r.levels = {level, again};
    const std::string html = app::DifficultyReport::Html(r);
    const std::size_t listAt = html.find("Templates no skill level can pass");
    // Cuts out the text from this heading to the next one, because Moving_Hard also appears
    // elsewhere in the page. If no heading follows, the oversized length runs to the end; if the
    // list itself is absent, substr throws and the test fails.
    const std::string impassable = html.substr(listAt, html.find("<h2>", listAt) - listAt);
    EXPECT_NE(impassable.find("<li>Wall_Hard (the exact aim found no goal in 2 of 2 checks)</li>"),
              std::string::npos)
        << "no swipe scores, none passed";
    EXPECT_EQ(impassable.find("Moving_Hard"), std::string::npos) << "one check of two found a goal";
    // Two losses in each of the two levels add up to 4, on one stage per level.
    EXPECT_NE(html.find("Moving_Hard: 4 losses on 2 stages reached"), std::string::npos);
    EXPECT_EQ(impassable.find("<li>NeverReached</li>"), std::string::npos)
        << "a stage never reached says nothing";
    EXPECT_NE(html.find("Keeper_Medium: 1 losses on 1 stages reached"), std::string::npos);
    EXPECT_NE(html.find("Field_&lt;Easy&gt;"), std::string::npos) << "names are escaped";
    EXPECT_EQ(html.find("Field_<Easy>"), std::string::npos);
    // Wall_Hard and Moving_Hard appear in both levels, which makes 4 reached stages with no pass;
    // NeverReached is Hard as well but has no kicks and stays out of the 4.
    EXPECT_NE(html.find(">0% of 4 stages<"), std::string::npos) << "Hard: none of its reached stages passed";
    // Easy and Medium each have a single reached stage, and it was passed.
    EXPECT_NE(html.find(">100% of 1 stages<"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}
