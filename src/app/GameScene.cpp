#include "app/GameScene.h"

#include "ads/AdsChecker.h"
#include "ads/AdvertisingManager.h"
#include "app/GameComponentTypes.h"
#include "app/PitchScene.h"
#include "app/Sandbox.h"
#include "ball/Aim.h"
#include "ball/BezieControll.h"
#include "ball/CameraFollower.h"
#include "characters/HumanComponentTypes.h"
#include "characters/HumanContent.h"
#include "common/PoolManager.h"
#include "common/ServiceLocator.h"
#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "levels/Generator.h"
#include "levels/GeneratorConfigLoader.h"
#include "levels/Level.h"
#include "levels/LevelInstantiation.h"
#include "levels/LevelListeners.h"
#include "levels/LevelManager.h"
#include "levels/LevelSounds.h"
#include "levels/LevelTaptics.h"
#include "platform/IAdMediation.h"
#include "platform/PlatformServices.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "services/NotificationManager.h"
#include "services/SoundBank.h"
#include "services/SoundManager.h"
#include "services/Taptics.h"
#include "shell/DataModelManager.h"
#include "shell/GameServices.h"
#include "shop/TamroShopGoods.h"
#include "ui/MenuScreen.h"
#include "ui/PopupManager.h"
#include "ui/ShopWindow.h"
#include "ui/SkinWindowDrawer.h"
#include "ui/UiLevelBridge.h"
#include "ui/UiManager.h"
#include "ui/UiScreens.h"
#include "ui/UiSounds.h"
#include "ui/UiTaptics.h"

#include <fmt/format.h>

#include <optional>

namespace app {
namespace {

// The screens and counters draw over every other canvas of the scene.
constexpr int UI_SORT_ORDER = 10;

// Behind and above the ball, looking down on the pitch so the goal sits in the upper third.
constexpr float CAMERA_PITCH_DEGREES = 16.0f;
constexpr float CAMERA_FIELD_OF_VIEW = 52.0f;

CameraFollower& BuildCamera() {
    engine::GameObject& object = engine::GameObject::Create("Main Camera");
    object.SetTag("MainCamera");
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.SetFieldOfView(CAMERA_FIELD_OF_VIEW);
    camera.SetClipPlanes(0.1f, 300.0f);
    // The shop's preview figure is drawn by its own camera only.
    camera.SetCullingMask(~(1u << Ui::SkinWindowDrawer::PREVIEW_LAYER));
    object.GetTransform().SetEulerAngles({CAMERA_PITCH_DEGREES, 0.0f, 0.0f});
    CameraFollower& follower = object.AddComponent<CameraFollower>();
    LevelListeners::Connect(follower);
    return follower;
}

// The swipe is read by a transparent surface over the whole game canvas: the event system hands it
// the pointer's drags (the mouse on a desktop, a finger on a touch screen).
BezieControll& BuildKickInput() {
    engine::ui::Canvas& canvas = engine::ui::Canvas::Create("GameCanvas");
    engine::GameObject& surface = engine::GameObject::Create("KickSurface");
    surface.GetTransform().SetParent(&canvas.GetTransform(), false);
    engine::ui::RectTransform::Of(surface).Stretch();
    surface.AddComponent<engine::ui::Image>().SetColor(engine::ui::Color{1.0f, 1.0f, 1.0f, 0.0f});
    BezieControll& input = surface.AddComponent<BezieControll>();
    LevelListeners::Connect(input);
    return input;
}

// The ads run on the platform's ad mediation (the local test network by default): the manager answers
// the screens' and the shop's video requests, the checker paces interstitials and the banner.
void BuildAdvertising() {
    platform::IAdMediation* mediation = platform::PlatformServices::Current().adMediation;
    if (!mediation) {
        engine::Log::Info("No ad mediation: the game runs without ads and rewarded videos are refused");
        return;
    }
    const engine::Settings* settings = engine::Settings::Current();
    const std::string appKey = settings ? settings->String(engine::Settings::ADS_APP_KEY) : std::string();
    engine::GameObject& object = engine::GameObject::Create("AdvertisingManager");
    auto& ads = object.AddComponent<Managers::AdvertisingManager>(*mediation, appKey);
    ads.ConnectOpenShop(Ui::MenuScreen::OnOpenShop);
    // The banner comes back when the shop is left.
    ads.ConnectBackClicked(Ui::ShopWindow::OnBackClicked);
    object.AddComponent<Managers::AdsChecker>().ConnectRestart(Ui::UiManager::OnRestart);
}

}

GameScene::GameScene(platform::IKeyValueStore& keyValueStore, bool sandboxInstead)
    : store(keyValueStore), sandboxRun(sandboxInstead) {}

GameScene::~GameScene() = default;

void GameScene::Build() {
    if (built) {
        return;
    }
    built = true;
    GameComponentTypes::Register();
    HumanComponentTypes::Register();
    std::shared_ptr<Shop::TamroShopGoods> goods =
        Shop::TamroShopGoods::LoadFile(Shop::TamroShopGoods::DefaultPath());
    // The registry comes first: everything after it asks it for services when created.
    engine::GameObject& services = engine::GameObject::Create("ServiceLocator");
    services.AddComponent<ServiceLocator>(GameServices::Registration(goods));
    engine::GameObject::Create("DataModelManager").AddComponent<Managers::DataModelManager>();
    engine::GameObject::Create("AnalyticsManager").AddComponent<Managers::AnalyticsManager>();
    auto& statistics =
        engine::GameObject::Create("StatisticsManager").AddComponent<Managers::StatisticsManager>();
    LevelListeners::Connect(statistics);
    engine::GameObject::Create("PoolManager").AddComponent<PoolManager>();
    auto& touch = engine::GameObject::Create("TouchManager").AddComponent<TouchManager>();
    touch.SetMainEventSystem(engine::ui::EventSystem::Current());
    if (std::optional<Taptics::Settings> tuning = Taptics::Settings::Load()) {
        Taptics& taptics = engine::GameObject::Create("Taptics").AddComponent<Taptics>(*tuning);
        LevelTaptics::Connect(taptics);
        Ui::UiTaptics::Connect(taptics);
    }
    if (std::optional<SoundManager::Settings> tuning = SoundManager::Settings::Load()) {
        auto bank = std::make_shared<const SoundBank>(SoundBank::Load());
        auto& sounds = engine::GameObject::Create("SoundManager").AddComponent<SoundManager>(bank, *tuning);
        LevelSounds::Connect(sounds);
        Ui::UiSounds::Connect(sounds);
        // The music goes quiet under the platform's ads (an interstitial does not pause the game).
        if (platform::IAdMediation* mediation = platform::PlatformServices::Current().adMediation) {
            sounds.ConnectAds(*mediation);
        }
    }
    if (std::optional<NotificationManager::Settings> tuning = NotificationManager::Settings::Load()) {
        LevelListeners::Connect(
            engine::GameObject::Create("NotificationManager").AddComponent<NotificationManager>(*tuning));
    }

    PitchScene::ApplyFieldLook();
    if (sandboxRun) {
        sandbox = std::make_unique<Sandbox>(store);
        engine::Log::Info("Game scene built with the engine sandbox");
        return;
    }
    BuildCamera();
    Aim& aim = engine::GameObject::Create("Aim").AddComponent<Aim>();
    kickInput = &BuildKickInput();
    humanContent = goods ? HumanContent::Load(goods) : nullptr;

    engine::GameObject& levelObject = engine::GameObject::Create("Level");
    Level& session = levelObject.AddComponent<Level>();
    session.SetAim(&aim);
    level = &session;

    // The generator builds levels through its instantiation half on the same object.
    std::optional<Generator::Config> generatorConfig = GeneratorConfigLoader::Load();
    engine::GameObject& generatorObject = engine::GameObject::Create("Generator");
    auto& instantiation = generatorObject.AddComponent<LevelInstantiation>(
        generatorConfig ? generatorConfig->fieldTribunePrefab : std::string(),
        generatorConfig ? generatorConfig->lastFieldTribunePrefab : std::string());
    Generator& levels =
        generatorObject.AddComponent<Generator>(std::move(generatorConfig), &instantiation, &store);
    LevelListeners::Connect(levels);
    generator = &levels;

    // The screens answer every end of a level, so they are up before the first level is built.
    Ui::UiManager& screens = Ui::UiScreens::CreateUi(UI_SORT_ORDER);
    screens.GetGameObject().AddComponent<Ui::UiLevelBridge>();
    BuildAdvertising();

    engine::GameObject& managerObject = engine::GameObject::Create("LevelManager");
    managerObject.SetActive(false);
    LevelManager& manager = managerObject.AddComponent<LevelManager>();
    manager.SetLevel(&session);
    manager.SetGenerator(&levels);
    manager.SetHumanContent(humanContent.get());
    manager.SetStore(&store);
    // The popups of the step between levels open over everything, on their own canvas.
    Ui::PopupManager& popups = engine::GameObject::Create("PopupManager").AddComponent<Ui::PopupManager>();
    popups.AddDefaultTemplates();
    manager.SetPopups(&popups);
    managerObject.SetActive(true);
    levelManager = &manager;
    engine::Log::Info("Game scene built");
}

std::string GameScene::Summary() const {
    if (sandbox) {
        return sandbox->Summary();
    }
    const LevelManager* manager = levelManager.Get();
    if (!manager) {
        return built ? "game: no level manager" : "game scene not loaded";
    }
    const Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    const Profile::IUserProfileModel* model = statistics ? statistics->UserProfileModel() : nullptr;
    const auto coins = model ? model->GetWallet<Profile::CoinCurrency>() : nullptr;
    const auto keys = model ? model->GetWallet<Profile::KeyCurrency>() : nullptr;
    return fmt::format("game: level {}{}, stage {} of {}, coins {}, keys {}",
                       manager->LastCompletedLevel() + 1, manager->IsCurrentLevelBonus() ? " (bonus)" : "",
                       manager->CurrentStageNumber() + 1, manager->CurrentStagesCount(),
                       coins ? static_cast<int>(coins->Amount()) : 0,
                       keys ? static_cast<int>(keys->Amount()) : 0);
}

}
