#pragma once

#include "app/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "platform/FakeAppInfo.h"
#include "platform/IAdMediation.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/ServicePump.h"
#include "platform/sdl/SdlWindow.h"
#include "support/ScreenPixels.h"
#include "ui/PopupManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test_support {

/// A drawing system that draws only the frames a screenshot is taken of (`draw` set), so the play in
/// between goes at the speed of the game's logic. Its window is polled every frame all the same.
class DrawnOnRequest final : public engine::EngineSystem {
public:
    explicit DrawnOnRequest(std::unique_ptr<platform::SdlWindow> window)
        : gfx(std::make_unique<engine::gfx::GfxSystem>(std::move(window))) {}
    void OnInput() override { gfx->OnInput(); }
    void OnRender() override {
        if (draw) {
            gfx->OnRender();
        }
    }

    std::unique_ptr<engine::gfx::GfxSystem> gfx;
    bool draw = false;
};

/// The whole game scene in a real off-screen window of one size, over an in-memory store with the
/// consent given and the ad mediation the test brings, drawn only for screenshots. The platform
/// services in place before are put back when it goes; the mediation must outlive it.
class WindowedGameScene {
public:
    explicit WindowedGameScene(const ScreenAspect& size)
        : aspect(size), previous(platform::PlatformServices::Current()) {}
    ~WindowedGameScene() {
        scene.reset();
        platform::PlatformServices::Current() = previous;
        engine::Log::SetConsole(true);
    }
    WindowedGameScene(const WindowedGameScene&) = delete;
    WindowedGameScene& operator=(const WindowedGameScene&) = delete;

    /// Opens the window and adds the engine's systems; false where no GL context can be made.
    bool Open() {
        auto window = OpenCaptureWindow(aspect);
        if (!window) {
            return false;
        }
        engine::Log::SetConsole(false);
        engine::Random::InitState(7);
        queue = engine.AddSystem<platform::ServicePump>().Queue();
        drawing = &engine.AddSystem<DrawnOnRequest>(std::move(window));
        drawing->gfx->SetCaptureFrames(true);
        drawing->gfx->SetQualityOverrides(0, 1.0f);
        engine.AddSystem<engine::gfx::UiOverlay>(*drawing->gfx);
        events = &engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
        appInfo = std::make_unique<platform::FakeAppInfo>(queue);
        return true;
    }

    /// Builds the game scene over `mediation` (made on `queue` after `Open`).
    void Build(platform::IAdMediation& mediation) {
        platform::PlatformServices& services = platform::PlatformServices::Current();
        services.store = &store;
        services.appInfo = appInfo.get();
        services.adMediation = &mediation;
        store.SetInt(Ui::PopupManager::GDPR_ACCEPT, 1);
        scene = std::make_unique<app::GameScene>(store);
        scene->Build();
    }

    /// Draws the next frame and returns it, kept as "<folder>/<name>_<aspect>.png" in the build folder.
    engine::gfx::Image Shot(const std::string& folder, const std::string& name, float dt) {
        drawing->draw = true;
        engine.Tick(dt);
        drawing->draw = false;
        engine::gfx::Image frame = drawing->gfx->CapturedFrame();
        EXPECT_EQ(frame.width, aspect.width) << name;
        const std::filesystem::path path = std::filesystem::current_path() / folder;
        std::filesystem::create_directories(path);
        engine::gfx::WritePng(frame, (path / (name + "_" + aspect.name + ".png")).string());
        return frame;
    }

    ScreenAspect aspect;
    engine::Engine engine;
    platform::MainThreadQueuePtr queue;
    DrawnOnRequest* drawing = nullptr;
    engine::ui::EventSystem* events = nullptr;
    platform::MemoryKeyValueStore store;
    std::unique_ptr<platform::FakeAppInfo> appInfo;
    platform::PlatformServices previous;
    std::unique_ptr<app::GameScene> scene;
};

}
