#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/UiOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "platform/MemoryKeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/sdl/SdlWindow.h"
#include "ui/PopupManager.h"

#include <memory>

namespace bench_gfx {

/// The engine of a drawn game run off screen at 720 x 1280 (full render scale, no multisampling),
/// with a memory store whose consent is already given; the platform services are put back after.
class OffscreenGame {
public:
    /// `withUi` adds the UI overlay, for runs that draw the screens as well as the 3D view.
    explicit OffscreenGame(bool withUi) {
        engine::Log::SetConsole(false);
        auto window = platform::SdlWindow::Create(platform::WindowOptions::OffscreenCapture());
        if (!window) {
            return;
        }
        gfx = &engine.AddSystem<engine::gfx::GfxSystem>(std::move(window));
        gfx->SetQualityOverrides(0, 1.0f);
        if (withUi) {
            engine.AddSystem<engine::gfx::UiOverlay>(*gfx);
        }
        events = &engine.AddSystem<engine::ui::EventSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::Resources>();
        store.SetInt(Ui::PopupManager::GDPR_ACCEPT, 1);
        platform::PlatformServices::Current().store = &store;
    }
    ~OffscreenGame() {
        platform::PlatformServices::Current() = previous;
        engine::Log::SetConsole(true);
    }
    OffscreenGame(const OffscreenGame&) = delete;
    OffscreenGame& operator=(const OffscreenGame&) = delete;

    /// False when no OpenGL 3.3 context can be made here.
    bool Ready() const { return gfx != nullptr; }

    platform::PlatformServices previous = platform::PlatformServices::Current();
    engine::Engine engine;
    engine::gfx::GfxSystem* gfx = nullptr;
    engine::ui::EventSystem* events = nullptr;
    platform::MemoryKeyValueStore store;
};

}
