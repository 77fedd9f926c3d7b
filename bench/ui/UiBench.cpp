/*
 * Times three separate parts of the UI's CPU work: updating a large layout with one hit test,
 * turning a finished popup into triangles, and loading a font with its atlas. The first two build
 * their object tree once, before the loop, so only the repeated work is measured. Each run makes
 * its own Engine before any object, and the screen is set to 1080 x 1920 beforehand.
 */
#include "common/GameWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

using namespace engine;
using namespace engine::ui;

namespace {

// Creates an object under the given parent. RectTransform::Of is called here for its effect alone,
// as its result is dropped; callers fetch it again to set the size and anchors.
GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    RectTransform::Of(go);
    return go;
}

// Fifty rows of ten elements (500 in all): a panel in a vertical layout holding an icon, a label, a pill
// button with its caption, a price tag and a few badges.
void BM_UiLayoutHitTest_500(benchmark::State& state) {
    Log::SetConsole(false);
    Screen::SetSize(1080, 1920);
    Engine eng;
    auto& events = eng.AddSystem<EventSystem>();
    Canvas& canvas = Canvas::Create("Canvas");
    GameObject& list = Child(canvas.GetGameObject(), "List");
    RectTransform::Of(list).Stretch();
    auto& layout = list.AddComponent<VerticalLayoutGroup>();
    layout.SetControlChildSize(false, true);
    layout.SetSpacing(2);
    int elements = 0;
    for (int row = 0; row < 50; ++row) {
        GameObject& panel = Child(list, fmt::format("Row{}", row));
        RectTransform::Of(panel).SetSizeDelta(Vector2(0, 36));
        panel.AddComponent<Image>().SetShape(Image::Shape::RoundedRect);
        ++elements;
        for (int i = 0; i < 9; ++i) {
            GameObject& e = Child(panel, fmt::format("E{}", i));
            auto& rt = RectTransform::Of(e);
            // The nine elements share the row's width by their anchors: i = 4 runs from 4/9 to 5/9
            // of it, over the full height.
            rt.SetAnchors(Vector2(i / 9.0f, 0.0f), Vector2((i + 1) / 9.0f, 1.0f));
            rt.SetSizeDelta(Vector2(-4, -4));
            // The remainder deals the kinds out evenly: 0, 3 and 6 are buttons, 1, 4 and 7 labels,
            // 2, 5 and 8 circles, three of each in a row.
            if (i % 3 == 0) {
                e.AddComponent<Image>();
                e.AddComponent<Button>();
            } else if (i % 3 == 1) {
                e.AddComponent<Text>().SetText("Label");
            } else {
                e.AddComponent<Image>().SetShape(Image::Shape::Circle);
            }
            ++elements;
        }
    }
    // 50 rows of one panel and nine children give 500.
    state.counters["elements"] = elements;
    float y = 0.0f;
    for (auto _ : state) {
        Canvas::UpdateAll();
        // Moves the probe down the screen so that passes do not all hit the same spot: 37, 74 and
        // so on up to 1924, the first value above 1900, then back to 0.
        y = y > 1900.0f ? 0.0f : y + 37.0f;
        benchmark::DoNotOptimize(events.RaycastTop(Vector2(300.0f, y)));
    }
}
BENCHMARK(BM_UiLayoutHitTest_500)->Unit(benchmark::kMicrosecond);

// Triangles of a reward popup (panel, ribbon, outlined captions, pill buttons, fifteen icons) for one
// frame: the CPU side of drawing the UI.
void BM_UiBuildMesh_Popup(benchmark::State& state) {
    Log::SetConsole(false);
    Screen::SetSize(1080, 1920);
    Engine eng;
    Canvas& canvas = Canvas::Create("Popup");
    GameObject& root = canvas.GetGameObject();
    UiFactory::Fill(root, "Dim", Color::Hex(0x000000, 0.5f));
    GameObject& panel = UiFactory::Panel(root, "Panel", Vector2(960, 1380)).GetGameObject();
    RectTransform::Of(UiFactory::Ribbon(panel, "Ribbon", "LEVEL COMPLETE", Vector2(760, 150)))
        .SetAnchoredPosition(Vector2(0, 690));
    UiFactory::Label(panel, "Reward", "+250", 80, Vector2(240, 110));
    for (int i = 0; i < GameIcon::COUNT; ++i) {
        GameObject& icon =
            GameWidgets::IconElement(panel, GameIcon::Name(GameIconType(i)), GameIconType(i), 112)
                .GetGameObject();
        // Five columns 170 apart, centred on x = 0, with rows going down from y = 200. Icon 7 is
        // in column 2 of row 1, at (0, 30).
        RectTransform::Of(icon).SetAnchoredPosition(Vector2(-340 + (i % 5) * 170, 200 - (i / 5) * 170));
    }
    const GameWidgets::ButtonStyle styles[] = {
        GameWidgets::ButtonStyle::Video, GameWidgets::ButtonStyle::Price, GameWidgets::ButtonStyle::Primary,
        GameWidgets::ButtonStyle::Secondary};
    // The bound must match the length of styles, which is indexed by i.
    for (int i = 0; i < 4; ++i) {
        Button& b = GameWidgets::PillButton(panel, fmt::format("Button{}", i), "NEXT", styles[i]);
        // Two columns at x = -230 and 230, two rows 190 apart: button 3 lands at (230, -550).
        RectTransform::Of(b.GetGameObject())
            .SetAnchoredPosition(Vector2(i % 2 ? 230 : -230, -360 - (i / 2) * 190));
    }
    UiMesh mesh;
    for (auto _ : state) {
        Canvas::BuildAll(mesh);
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    state.counters["vertices"] = double(mesh.Vertices().size());
    state.counters["batches"] = double(mesh.Batches().size());
}
BENCHMARK(BM_UiBuildMesh_Popup)->Unit(benchmark::kMicrosecond);

// The path is looked up before the loop, so the search for a font is not part of the time.
void BM_FontAtlasBuild(benchmark::State& state) {
    std::string path = Font::FindDefaultPath();
    if (path.empty()) {
        state.SkipWithError("no UI font installed (fonts-dejavu-core)");
        // After SkipWithError the function must leave without entering the timed loop.
        return;
    }
    int atlasSize = 0;
    for (auto _ : state) {
        std::shared_ptr<Font> font = Font::Load(path);
        // A failed load gives 0, so an atlas_size of 0 in the results means that the last pass had
        // no font.
        atlasSize = font ? font->Atlas().Width() : 0;
        benchmark::DoNotOptimize(font);
    }
    state.counters["atlas_size"] = atlasSize;
}
BENCHMARK(BM_FontAtlasBuild)->Unit(benchmark::kMillisecond);

}
