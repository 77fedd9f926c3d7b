#pragma once

#include "ball/Ball.h"
#include "ball/BallPhysics.h"
#include "ball/CameraFollower.h"
#include "characters/HumanComponentTypes.h"
#include "characters/HumanContent.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/services/AnalyticsScene.h"
#include "levels/Coin.h"
#include "levels/FootballGoal.h"
#include "levels/Generator.h"
#include "levels/ILevelInstantiation.h"
#include "levels/ILevelPopups.h"
#include "levels/Level.h"
#include "levels/LevelAutoContinue.h"
#include "levels/LevelListeners.h"
#include "levels/LevelManager.h"
#include "levels/LevelTaptics.h"
#include "levels/Stage.h"
#include "levels/StageComponentTypes.h"
#include "platform/RecordingHaptics.h"
#include "platform/RecordingLocalNotifications.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "services/NotificationManager.h"
#include "services/Taptics.h"
#include "shell/DataModelManager.h"
#include "shop/TamroShopGoods.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_levels {

/// A 30 m stage of `theme` with its ball start 2 m in, one goal at the far end with a key anchor, and
/// one 3-coin coin half-way; a `type` component (a stage or a bonus stage) with `extra` fields.
inline std::string StageText(const std::string& name, const std::string& theme,
                             const std::string& type = "Stage", const std::string& extra = "") {
    return R"({"name": ")" + name + R"(",
  "components": [{"type": ")" +
           type + R"(", "stageType": ")" + theme + R"(", "stageComplexityType": "Easy",)" + extra + R"(
    "planeRenderer": {"ref": "Ground", "component": "MeshRenderer"},
    "planeMesh": {"ref": "Ground", "component": "MeshRenderer"},
    "ballPositionTransform": {"ref": "BallStart"},
    "footballGoals": [{"ref": "Goal", "component": "FootballGoal"}],
    "coins": [{"ref": "Coin", "component": "Coin"}]}],
  "children": [
    {"name": "Ground", "transform": {"position": [0, 0, 15]},
     "components": [{"type": "MeshRenderer", "mesh": "Plane", "size": [10, 0, 30]}]},
    {"name": "BallStart", "transform": {"position": [0, 0.11, 2]}},
    {"name": "Goal", "transform": {"position": [0, 0, 28]},
     "components": [{"type": "Rigidbody", "isKinematic": true},
                    {"type": "FootballGoal", "keyTransform": {"ref": "Goal/KeyAnchor"}}],
     "children": [
       {"name": "Net", "transform": {"position": [0, 1, 0.5]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2.8, 2, 0.6]}]},
       {"name": "KeyAnchor", "transform": {"position": [0, 1, -3]}}]},
    {"name": "Coin", "transform": {"position": [3, 0.5, 12]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.4},
                    {"type": "Coin", "addedCoinsCount": 3}]}]})";
}

inline std::shared_ptr<const engine::Template> ParseTemplate(const std::string& text,
                                                             const std::string& file) {
    std::vector<std::string> errors;
    auto parsed = engine::Template::ParseText(text, file, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return parsed;
}

/// Stands in for the level building: every path names its theme ("Forest/..." is Forest, else
/// Field) and one naming "Bonus" is a bonus stage of three kicks paying 10 coins a goal; stages are laid 30 m
/// apart along +z; a rebuilt stage is a fresh instance where the old one stood, with its key again only when
/// it was placed and not taken.
class TestInstantiation : public ILevelInstantiation {
public:
    TestInstantiation()
        : field((StageComponentTypes::Register(),
                 ParseTemplate(StageText("FieldStage", "Field"), "field.prefab"))),
          forest(ParseTemplate(StageText("ForestStage", "Forest"), "forest.prefab")),
          bonus(ParseTemplate(
              StageText("BonusStage", "Field", "BonusStage", R"("shotsCount": 3, "coinsCountForGoal": 10,)"),
              "bonus.prefab")) {}

    StageType TemplateStageType(const std::string& path) override { return ThemeOf(path); }
    void InstantiateLevel(const std::vector<std::string>& paths) override { Build(paths); }
    bool HasPreloadedLevel() const override { return !preloaded.empty(); }
    void InstantiatePreloadedLevel(const std::vector<std::string>& paths) override {
        preloaded.clear();
        Build(paths);
    }
    void PreloadNextLevel(const std::vector<std::string>& paths, int, bool) override { preloaded = paths; }
    void CreateGroundMesh() override {}
    void UnloadUnusedAssets() override {}
    void ClearLoadedPrefabs() override {}
    const std::vector<engine::Ref<Stage>>& Stages() const override { return stages; }
    std::size_t StageCount() const override { return stages.size(); }
    std::string StagePath(std::size_t i) const override { return builtPaths.at(i); }
    bool IsGameKeyAvailable(std::size_t i) const override { return stages.at(i)->IsGameKeyAvailable(); }
    void CreateGameKey(std::size_t i) override { stages.at(i)->CreateGameKey(); }
    void ResetGenerator() override {
        for (const engine::Ref<Stage>& stage : stages) {
            if (Stage* s = stage.Get()) {
                engine::GameObject::Destroy(s->GetGameObject());
            }
        }
        stages.clear();
        builtPaths.clear();
    }
    Stage* ResetStage(std::size_t i) override {
        Stage* old = stages.at(i).Get();
        if (!old) {
            return nullptr;
        }
        const engine::Vector3 at = old->GetTransform().Position();
        const bool keyWaiting = old->CurrentGameKey() != nullptr;
        engine::GameObject::Destroy(old->GetGameObject());
        Stage* fresh = Make(builtPaths.at(i), at);
        if (keyWaiting) {
            fresh->CreateGameKey();
        }
        stages[i] = fresh;
        ++rebuilds;
        return fresh;
    }

    static StageType ThemeOf(const std::string& path) {
        return path.find("Forest") != std::string::npos ? StageType::Forest : StageType::Field;
    }

    std::vector<std::string> builtPaths;
    std::vector<std::string> preloaded;
    std::vector<engine::Ref<Stage>> stages;
    int rebuilds = 0;

private:
    Stage* Make(const std::string& path, const engine::Vector3& at) {
        const bool isBonus = path.find("Bonus") != std::string::npos;
        engine::GameObject& go = (isBonus                              ? bonus
                                  : ThemeOf(path) == StageType::Forest ? forest
                                                                       : field)
                                     ->Instantiate();
        go.GetTransform().SetPosition(at);
        return go.GetComponent<Stage>();
    }
    void Build(const std::vector<std::string>& levelPaths) {
        builtPaths = levelPaths;
        stages.clear();
        for (std::size_t i = 0; i < levelPaths.size(); ++i) {
            stages.emplace_back(
                Make(levelPaths[i], engine::Vector3(0.0f, 0.0f, 30.0f * static_cast<float>(i))));
        }
    }

    std::shared_ptr<const engine::Template> field;
    std::shared_ptr<const engine::Template> forest;
    std::shared_ptr<const engine::Template> bonus;
};

/// Records every popup opened and holds its closing callback until the test closes it.
class RecordingPopups : public ILevelPopups {
public:
    bool ShowPopup(PopupType type, std::function<void()> hidedCallback) override {
        shown.push_back(type);
        open.push_back(std::move(hidedCallback));
        return true;
    }
    /// Closes the popup opened last.
    void CloseLast() {
        ASSERT_FALSE(open.empty());
        std::function<void()> callback = std::move(open.back());
        open.pop_back();
        if (callback) {
            callback();
        }
    }

    std::vector<PopupType> shown;
    std::vector<std::function<void()>> open;
};

/// Generator values of the tests: regular levels of `stageCount` Field stages; with `themeEvery`, the
/// theme changes between Field and Forest every that many level numbers, with a bonus level of the
/// theme left in between. No keys unless `keysFrom` is set.
inline Generator::Config TestConfig(int stageCount = 3, int themeEvery = 1000, int keysFrom = 1000) {
    Generator::Config c;
    for (StageType t : {StageType::Field, StageType::Forest}) {
        const std::string n = StageTypeName(t);
        c.easyLevelsPaths.push_back({t, {n + "/Easy"}});
        c.mediumLevelsPaths.push_back({t, {n + "/Easy"}});
        c.hardLevelsPaths.push_back({t, {n + "/Easy"}});
        c.bonusStagesPaths.push_back({t, {n + "/Bonus"}});
        c.prefabPaths.push_back({t, {n + "/Easy"}});
    }
    Generator::GenerationLevelInfo range;
    range.toNumber = 1000000;
    range.changeTypeLevelsCount = themeEvery;
    range.stagesTypes = {StageType::Field, StageType::Forest};
    range.generationLevelInfos.assign(static_cast<std::size_t>(stageCount), {1, 0, 0});
    c.generationLevelInfos = {range};
    c.minLevelNumberForKeys = keysFrom;
    return c;
}

/// The game scene of the level cycle on the test services: registry over `goods`, profile, analytics,
/// statistics, pool, camera follower, level session, generator over `TestInstantiation` and the level
/// manager, wired as the game wires them. `Launch` runs the first frame, which builds the first level.
class LevelScene : public testing_analytics::AnalyticsScene {
public:
    LevelScene() {
        StageComponentTypes::Register();
        engine::Random::InitState(7);
        levelSettings.delayForNexStage = 0.5f;
        levelSettings.levelReward = 20;
        managerSettings.minLevelsForGift = 3;
        managerSettings.delayWithoutScreens = 0.2f;
        platform::PlatformServices::Current().haptics = &haptics;
        platform::PlatformServices::Current().localNotifications = &localNotifications;
    }
    ~LevelScene() { Teardown(); }

    /// A catalogue of the default skin, then skins priced `coinPrices` in the coins category.
    static std::vector<Shop::TamroShopGood> Goods(const std::vector<float>& coinPrices = {}) {
        std::vector<Shop::TamroShopGood> goods(1);
        goods[0]._inventoryId = "default_skin_id";
        goods[0].Name = "Striker";
        goods[0].SkinPrefab = "Skins/Human";
        goods[0].humanType = HumanType::Human;
        for (std::size_t i = 0; i < coinPrices.size(); ++i) {
            Shop::TamroShopGood good;
            good._inventoryId = "skin_" + std::to_string(i);
            good.Name = good._inventoryId;
            good.SkinPrefab = "Skins/Woman";
            good.humanType = HumanType::Woman;
            good.Price = coinPrices[i];
            goods.push_back(good);
        }
        return goods;
    }

    /// Builds the scene; with `withPopups` the manager opens `popups`; with `autoContinue` the level's
    /// end is answered as without screens; with `withSkins` the people are built from the real skins.
    void Build(Generator::Config config = TestConfig(), bool withPopups = true, bool answerByItself = false,
               std::vector<Shop::TamroShopGood> goods = Goods(), bool withSkins = false) {
        root = &engine::GameObject::Create("Game");
        auto catalogue = std::make_shared<Shop::TamroShopGoods>(std::move(goods));
        root->AddComponent<ServiceLocator>(GameServices::Registration(catalogue));
        root->AddComponent<Managers::DataModelManager>();
        analyticsManager = &root->AddComponent<Managers::AnalyticsManager>();
        statistics = &root->AddComponent<Managers::StatisticsManager>();
        root->AddComponent<PoolManager>();
        if (withSkins) {
            HumanComponentTypes::Register();
            humanContent = HumanContent::Load(catalogue);
        }
        camera = &engine::GameObject::Create("Camera").AddComponent<CameraFollower>();

        engine::GameObject& levelObject = engine::GameObject::Create("Level");
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<Level>();
        level->SetSettings(levelSettings);
        levelObject.SetActive(true);
        generator =
            &engine::GameObject::Create("Generator").AddComponent<Generator>(config, &instantiation, &store);
        LevelListeners::Connect(*generator);
        LevelListeners::Connect(*camera);
        LevelListeners::Connect(*statistics);
        if (std::optional<Taptics::Settings> tuning = Taptics::Settings::Load()) {
            taptics = &root->AddComponent<Taptics>(*tuning);
            LevelTaptics::Connect(*taptics);
        }
        if (std::optional<NotificationManager::Settings> tuning = NotificationManager::Settings::Load()) {
            notifications = &root->AddComponent<NotificationManager>(*tuning);
            LevelListeners::Connect(*notifications);
        }
        if (answerByItself) {
            autoContinue = &engine::GameObject::Create("AutoContinue").AddComponent<LevelAutoContinue>();
            autoContinue->SetDelay(managerSettings.delayWithoutScreens);
        }

        engine::GameObject& managerObject = engine::GameObject::Create("LevelManager");
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<LevelManager>();
        manager->SetLevel(level);
        manager->SetGenerator(generator);
        manager->SetHumanContent(humanContent.get());
        manager->SetSettings(managerSettings);
        manager->SetStore(&store);
        if (withPopups) {
            manager->SetPopups(&popups);
        }
        managerObject.SetActive(true);
        engine.RunFrames(1);
    }
    /// Destroys the scene at once, the level manager first (it closes the registry's shop).
    void Teardown() {
        for (engine::Component* c :
             std::vector<engine::Component*>{manager, level, generator, camera, autoContinue}) {
            if (c) {
                engine::GameObject::DestroyImmediate(c->GetGameObject());
            }
        }
        manager = nullptr;
        level = nullptr;
        generator = nullptr;
        camera = nullptr;
        autoContinue = nullptr;
        Quit();
    }

    /// The stored integer of `key`, or -999 when absent.
    int StoredIntOf(const std::string& key) const { return store.GetInt(key, -999); }
    Profile::IUserProfileModel& Model() const { return *statistics->UserProfileModel(); }
    float Coins() const { return Model().GetWallet<Profile::CoinCurrency>()->Amount(); }
    float Keys() const { return Model().GetWallet<Profile::KeyCurrency>()->Amount(); }
    Stage& StageAt(int i) const { return *level->CurrentStages().at(static_cast<std::size_t>(i)).Get(); }
    engine::SphereCollider& BallCollider() const {
        return *manager->CurrentBall()->BallPhysics()->GetSphereCollider();
    }
    /// Scores the goal of the stage being played and waits for the next stage or the level's end.
    void Score() {
        StageAt(manager->CurrentStageNumber()).FootballGoals().front()->OnTriggerEnter(BallCollider());
        engine.RunFrames(static_cast<int>(levelSettings.delayForNexStage * 60.0f) + 2);
    }
    /// Picks up the coin of stage `i` (3 coins).
    void TakeCoin(int i) { StageAt(i).Coins().front()->OnTriggerEnter(BallCollider()); }
    /// Wins every stage of the current level.
    void WinLevel() {
        const int count = manager->CurrentStagesCount();
        for (int i = manager->CurrentStageNumber(); i < count; ++i) {
            Score();
        }
    }
    /// Plays the three kicks of a bonus level, each stopping short of the goal.
    void PlayBonusLevel() {
        for (int kick = 0; kick < 3; ++kick) {
            manager->CurrentBall()->Shot(BezieCurve{{0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 6.0f}, 0.0f});
            StopBall();
        }
        Wait(levelSettings.delayForNexStage);
    }
    /// The ball comes to rest short of the goal, and a frame runs in which the level judges it.
    void StopBall() {
        manager->CurrentBall()->BallPhysics()->OnBallStopped.Raise();
        engine.RunFrames(1);
    }
    /// Runs frames for `seconds` of game time.
    void Wait(float seconds) { engine.RunFrames(static_cast<int>(seconds * 60.0f) + 1); }

    engine::PhysicsWorld& world = engine.AddSystem<engine::PhysicsWorld>();
    engine::Resources& resources = engine.AddSystem<engine::Resources>();
    LevelSettings levelSettings;
    LevelManagerSettings managerSettings;
    platform::RecordingHaptics haptics;
    platform::RecordingLocalNotifications localNotifications;
    TestInstantiation instantiation;
    RecordingPopups popups;
    std::unique_ptr<HumanContent> humanContent;
    CameraFollower* camera = nullptr;
    Taptics* taptics = nullptr;
    NotificationManager* notifications = nullptr;
    Level* level = nullptr;
    Generator* generator = nullptr;
    LevelManager* manager = nullptr;
    LevelAutoContinue* autoContinue = nullptr;
};

/// Counts a static or instance event's raises while alive and keeps the arguments of each.
template <typename... Args>
struct Recorder {
    template <typename Source>
    explicit Recorder(Source& event)
        : connection(
              event.Subscribe([this](Args... args) { calls.emplace_back(std::decay_t<Args>(args)...); })) {}
    std::size_t Count() const { return calls.size(); }
    std::vector<std::tuple<std::decay_t<Args>...>> calls;
    engine::Connection connection;
};

}
