#pragma once

#include "common/TouchManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/services/AnalyticsScene.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "shop/IRewardedVideoSource.h"
#include "ui/BaseScreen.h"
#include "ui/ILevelProgress.h"
#include "ui/UiManager.h"
#include "ui/UiScreens.h"
#include "ui/UiSettings.h"
#include "ui/UiWallet.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_ui {

/// The level facts the screens read, set by the test.
class FakeLevelProgress : public Ui::ILevelProgress {
public:
    FakeLevelProgress() { SetCurrent(this); }
    ~FakeLevelProgress() override { SetCurrent(nullptr); }
    int CurrentStageNumber() const override { return stage; }
    int LastCompletedLevel() const override { return lastCompletedLevel; }
    int CalcProgressPercent() const override { return stagesCount ? stagesDone * 100 / stagesCount : 0; }
    bool IsCurrentLevelBonus() const override { return bonus; }
    Ball* CurrentBall() const override { return ball; }

    int stage = 0;
    int lastCompletedLevel = 0;
    int stagesDone = 0;
    int stagesCount = 3;
    bool bonus = false;
    Ball* ball = nullptr;
};

/// Rewarded videos that answer as told: at once, or kept until `Finish`.
class FakeVideos : public Shop::IRewardedVideoSource {
public:
    struct Request {
        std::string placement;
        Shop::RewardedRequester who;
    };
    FakeVideos() { SetCurrent(this); }
    ~FakeVideos() override { SetCurrent(nullptr); }
    void ShowRewardedVideo(const std::string& placement, const Shop::RewardedRequester& who,
                           std::function<void(bool)> callback) override {
        requests.push_back({placement, who});
        if (holdAnswer) {
            pending = std::move(callback);
        } else {
            callback(answer);
        }
    }
    /// Answers a held request.
    void Finish(bool success) {
        auto callback = std::move(pending);
        pending = nullptr;
        if (callback) {
            callback(success);
        }
    }

    bool answer = true;
    bool holdAnswer = false;
    std::vector<Request> requests;
    std::function<void(bool)> pending;
};

/// A game scene with the profile, statistics and analytics, the touch gate, the UI event system and
/// the screen canvas, on a 1080 x 1920 screen, stepped by hand in frames of 1/16 s.
class UiScene {
public:
    static constexpr float DT = 0.0625f;

    UiScene() {
        engine::Screen::SetSize(1080, 1920);
        events = &scene.engine.AddSystem<engine::ui::EventSystem>();
        scene.Launch();
        touch = &engine::GameObject::Create("TouchManager").AddComponent<TouchManager>();
        touch->SetMainEventSystem(events);
    }
    ~UiScene() { engine::Screen::SetSize(720, 1280); }

    /// Builds the screen canvas with `settings` and runs its first frame (the menu shows).
    Ui::UiManager& Create(const Ui::UiSettings& settings = Ui::UiSettings{}) {
        ui = &Ui::UiScreens::CreateUi(0, &settings);
        Run(DT);
        return *ui;
    }
    /// Runs frames covering `seconds`.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += DT) {
            scene.engine.Tick(DT);
        }
    }
    Ui::ScreenType Current() const {
        Ui::BaseScreen* screen = ui ? ui->CurrentScreen() : nullptr;
        return screen ? screen->GetScreenType() : Ui::ScreenType::None;
    }
    template <typename T>
    T* Screen() const {
        return ui ? dynamic_cast<T*>(ui->CurrentScreen()) : nullptr;
    }
    /// Clicks the element named `name` on the screen canvas; false when it is not there or covered.
    bool Click(const std::string& name) {
        engine::GameObject* element = engine::ui::Canvas::FindElement(name);
        return element && element->ActiveInHierarchy() && events->Click(*element);
    }
    static std::string TextOf(const engine::ui::Text* text) { return text ? text->GetText() : "<none>"; }
    static int Coins() { return Ui::UiWallet::Coins(); }
    /// Number of live screen objects under the screen parent.
    int LiveScreens() const {
        int count = 0;
        for (engine::Transform* child : ui->ScreenTransform()->GetTransform().Children()) {
            count += child->Owner().IsDestroying() ? 0 : 1;
        }
        return count;
    }

    testing_analytics::AnalyticsScene scene;
    FakeLevelProgress progress;
    FakeVideos videos;
    engine::ui::EventSystem* events = nullptr;
    TouchManager* touch = nullptr;
    Ui::UiManager* ui = nullptr;
};

}
