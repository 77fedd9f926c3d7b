#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

// An engine with an event system and a portrait screen; elements are built with `Element`.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        engine::Log::SetConsole(false);
        engine::Screen::SetSize(1080, 1920);
        engine::Screen::SetDpiScale(1.0f);
        engine::Input::Reset();
        events = &eng.AddSystem<engine::ui::EventSystem>();
        canvas = &engine::ui::Canvas::Create("Canvas");
    }
    ~UiFixture() override { engine::Log::SetConsole(true); }

    /// A child of `parent` (the canvas by default) with a fixed size at an anchored position; with
    /// `image` it gets a plain image, so it catches the pointer.
    engine::GameObject& Element(const std::string& name, const engine::Vector2& size,
                                const engine::Vector2& position = engine::Vector2(0.0f),
                                engine::GameObject* parent = nullptr, bool image = true) {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.GetTransform().SetParent(&(parent ? *parent : canvas->GetGameObject()).GetTransform(), false);
        auto& rt = engine::ui::RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        if (image) {
            go.AddComponent<engine::ui::Image>();
        }
        return go;
    }

    static engine::ui::RectTransform& Rt(engine::GameObject& go) { return engine::ui::RectTransform::Of(go); }

    engine::Engine eng;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};
