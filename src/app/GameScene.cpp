#include "app/GameScene.h"

#include "app/GameComponentTypes.h"
#include "app/PitchScene.h"
#include "app/Sandbox.h"
#include "characters/RigShowcase.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "levels/Generator.h"
#include "levels/GeneratorConfigLoader.h"
#include "levels/LevelInstantiation.h"
#include "levels/LevelTaptics.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "services/NotificationManager.h"
#include "services/Taptics.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "ui/UiScreens.h"

#include <optional>

namespace app {
namespace {

// The screens and counters draw over every other canvas of the scene.
constexpr int UI_SORT_ORDER = 10;
// Players stand between the ball and the goal, turned to the camera so their faces show.
constexpr int SHOWCASE_PLAYERS = 3;
constexpr float SHOWCASE_Z = 12.5f;
constexpr float SHOWCASE_SPACING = 1.7f;

}

GameScene::GameScene(platform::IKeyValueStore& keyValueStore) : store(keyValueStore) {}

GameScene::~GameScene() = default;

void GameScene::Build() {
    if (sandbox) {
        return;
    }
    GameComponentTypes::Register();
    // The registry comes first: everything after it asks it for services when created.
    engine::GameObject& services = engine::GameObject::Create("ServiceLocator");
    services.AddComponent<ServiceLocator>(GameServices::Registration());
    engine::GameObject::Create("DataModelManager").AddComponent<Managers::DataModelManager>();
    engine::GameObject::Create("AnalyticsManager").AddComponent<Managers::AnalyticsManager>();
    engine::GameObject::Create("StatisticsManager").AddComponent<Managers::StatisticsManager>();
    engine::GameObject::Create("PoolManager").AddComponent<PoolManager>();
    auto& touch = engine::GameObject::Create("TouchManager").AddComponent<TouchManager>();
    touch.SetMainEventSystem(engine::ui::EventSystem::Current());
    if (std::optional<Taptics::Settings> tuning = Taptics::Settings::Load()) {
        LevelTaptics::Connect(engine::GameObject::Create("Taptics").AddComponent<Taptics>(*tuning));
    }
    if (std::optional<NotificationManager::Settings> tuning = NotificationManager::Settings::Load()) {
        engine::GameObject::Create("NotificationManager").AddComponent<NotificationManager>(*tuning);
    }

    // The generator builds levels through its instantiation half on the same object; the level
    // manager calls it once per level.
    std::optional<Generator::Config> generatorConfig = GeneratorConfigLoader::Load();
    engine::GameObject& generatorObject = engine::GameObject::Create("Generator");
    auto& instantiation = generatorObject.AddComponent<LevelInstantiation>(
        generatorConfig ? generatorConfig->fieldTribunePrefab : std::string(),
        generatorConfig ? generatorConfig->lastFieldTribunePrefab : std::string());
    generator = &generatorObject.AddComponent<Generator>(std::move(generatorConfig), &instantiation, &store);

    Ui::UiScreens::CreateUi(UI_SORT_ORDER);

    pitch = std::make_unique<PitchScene>();
    for (engine::GameObject* player :
         RigShowcase::Build(SHOWCASE_PLAYERS, engine::Vector3(0.0f, 0.0f, SHOWCASE_Z), SHOWCASE_SPACING)) {
        player->GetTransform().SetRotation(engine::EulerDegrees(0.0f, 180.0f, 0.0f));
    }
    sandbox = std::make_unique<Sandbox>(store);
    engine::Log::Info("Game scene built");
}

std::string GameScene::Summary() const {
    return sandbox ? sandbox->Summary() : std::string("game scene not loaded");
}

}
