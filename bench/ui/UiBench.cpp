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
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

using namespace engine;
using namespace engine::ui;

namespace {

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
            rt.SetAnchors(Vector2(i / 9.0f, 0.0f), Vector2((i + 1) / 9.0f, 1.0f));
            rt.SetSizeDelta(Vector2(-4, -4));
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
    state.counters["elements"] = elements;
    float y = 0.0f;
    for (auto _ : state) {
        Canvas::UpdateAll();
        y = y > 1900.0f ? 0.0f : y + 37.0f;
        benchmark::DoNotOptimize(events.RaycastTop(Vector2(300.0f, y)));
    }
}
BENCHMARK(BM_UiLayoutHitTest_500)->Unit(benchmark::kMicrosecond);

void BM_FontAtlasBuild(benchmark::State& state) {
    std::string path = Font::FindDefaultPath();
    if (path.empty()) {
        state.SkipWithError("no UI font installed (fonts-dejavu-core)");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Font::Load(path));
    }
}
BENCHMARK(BM_FontAtlasBuild)->Unit(benchmark::kMillisecond);

}
