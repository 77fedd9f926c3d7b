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
#include "engine/ui/UiMesh.h"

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

    /// Screen bounds of the visible vertices the canvases draw, built into `mesh`.
    engine::ui::Rect DrawnBounds() {
        mesh.Clear();
        engine::ui::Canvas::BuildAll(mesh);
        engine::Vector2 lo(1e9f);
        engine::Vector2 hi(-1e9f);
        for (const engine::ui::UiVertex& v : mesh.Vertices()) {
            if (v.color.a > 0.0f) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
        }
        return engine::ui::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    /// Expects the canvases to draw a shape inside the square of `side` pixels at the screen's centre
    /// (2 pixels of slack) that covers at least 30% of it.
    void ExpectDrawnInsideCentredSquare(float side) {
        const engine::ui::Rect r = DrawnBounds();
        const float half = side * 0.5f;
        const float x = static_cast<float>(engine::Screen::Width()) * 0.5f;
        const float y = static_cast<float>(engine::Screen::Height()) * 0.5f;
        EXPECT_GE(mesh.Indices().size(), 6u);
        EXPECT_GE(r.x, x - half - 2.0f);
        EXPECT_LE(r.x + r.width, x + half + 2.0f);
        EXPECT_GE(r.y, y - half - 2.0f);
        EXPECT_LE(r.y + r.height, y + half + 2.0f);
        EXPECT_GT(r.width * r.height, side * side * 0.3f);
    }

    engine::Engine eng;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    /// What `DrawnBounds` built last.
    engine::ui::UiMesh mesh;
};
