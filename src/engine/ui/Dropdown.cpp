/*
 * Keeps a list of options with one chosen index, and builds the open list from scratch as ordinary
 * UI objects each time it is shown. The blocker and the panel hang below the canvas root, not
 * below this control, so they can cover other elements but must be destroyed explicitly by `Hide`.
 * Item clicks lead back through `Hide` and `SetValue`, which refreshes the caption and then raises
 * the event. With options present the index stays inside their range; with none it is 0.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::ui {

void Dropdown::Start() {
    RefreshCaption();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The open list is not a child of this object, so it would stay on screen if it were not
    // closed here.
    Hide();
}

void Dropdown::SetOptions(std::vector<std::string> v) {
    options = std::move(v);
    // A choice of 4 becomes 1 when only two options remain. The empty case is split off because
    // the clamp would otherwise get an upper bound of -1.
    value = options.empty() ? 0 : std::clamp(value, 0, int(options.size()) - 1);
    RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    // Adding to an empty list makes option 0 the shown choice, so the caption may change although
    // the index does not.
    RefreshCaption();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshCaption();
}

void Dropdown::SetValue(int index, bool notify) {
    if (index < 0 || index >= int(options.size())) {
        Log::Error("Drop-down '{}' has no option {} (it has {})", Name(), index, options.size());
        return;
    }
    // Choosing the current option again raises no event.
    if (index == value) {
        return;
    }
    value = index;
    RefreshCaption();
    if (notify) {
        OnValueChanged.Raise(value);
    }
}

Text* Dropdown::Caption() const {
    // Without an assigned caption the search runs on each call, so a label added later is still
    // found.
    return caption ? caption : GetGameObject().GetComponentInChildren<Text>();
}

void Dropdown::RefreshCaption() {
    if (Text* t = Caption()) {
        t->SetText(options.empty() ? std::string() : options[std::size_t(value)]);
    }
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    data.Use();
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    Canvas* canvas = RectTransform::Of(GetGameObject()).GetCanvas();
    if (IsExpanded() || !canvas) {
        return;
    }
    RectTransform& self = RectTransform::Of(GetGameObject());
    RectTransform& root = RectTransform::Of(canvas->GetGameObject());

    GameObject& block = GameObject::Create("Dropdown Blocker");
    block.GetTransform().SetParent(&root.GetTransform(), false);
    RectTransform::Of(block).Stretch();
    auto& dim = block.AddComponent<Image>();
    // Zero alpha keeps the canvas beneath visible; the blocker is there to catch clicks, not to be
    // seen.
    dim.SetColor(Color::Hex(0x000000, 0.0f));
    auto& closer = block.AddComponent<Button>();
    closer.SetPressSink(0.0f);
    // Connections of the previous list are dropped here and not in `Hide`, which itself runs
    // inside one of these callbacks.
    itemClicks.clear();
    itemClicks.push_back(closer.OnClick.Subscribe([this] { Hide(); }));
    blocker = &block;

    GameObject& panel = GameObject::Create("Dropdown List");
    // Parented after the blocker, so it is drawn above it and hit before it.
    panel.GetTransform().SetParent(&root.GetTransform(), false);
    RectTransform& prt = RectTransform::Of(panel);
    Vector2 size = self.Size();
    float itemHeight = size.y;
    float pad = 8.0f;
    // Three options on a control 100 units high give 3 * 100 + 2 * 8 = 316.
    float listHeight = itemHeight * float(options.size()) + 2 * pad;
    prt.SetSizeDelta(Vector2(size.x, listHeight));
    Affine2 toScreen = self.LocalToScreen();
    const Rect& own = self.LocalRect();
    // Goes from this control's units to screen pixels to the root's units, because the two
    // rectangles may lie in different spaces. The result is the middle of the control's lower
    // edge, less a gap of 6 units.
    Vector2 below = root.ScreenToLocal(toScreen.Apply(Vector2(own.Center().x, own.y))) - Vector2(0.0f, 6.0f);
    // A list that would run off the bottom of the screen opens upwards instead.
    if (below.y - listHeight < root.LocalRect().y) {
        // The pivot sits on the edge nearest the control, bottom here and top below, so the list
        // grows away from it whatever its height.
        prt.SetPivot(Vector2(0.5f, 0.0f));
        prt.SetLocalPosition(root.ScreenToLocal(toScreen.Apply(Vector2(own.Center().x, own.y + own.height))) +
                             Vector2(0.0f, 6.0f));
    } else {
        prt.SetPivot(Vector2(0.5f, 1.0f));
        prt.SetLocalPosition(below);
    }
    auto& bg = panel.AddComponent<Image>();
    bg.SetShape(Image::Shape::RoundedRect);
    bg.SetCornerRadius(20.0f);
    bg.SetColor(Color::Hex(0xffffff));
    bg.SetShadow(Vector2(0.0f, -8.0f), 24.0f, Color::Hex(0x000000, 0.3f));
    auto& layout = panel.AddComponent<VerticalLayoutGroup>();
    layout.SetPadding(LayoutGroup::Padding{pad, pad, pad, pad});
    layout.SetControlChildSize(false, true);
    list = &panel;

    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject& item = GameObject::Create(fmt::format("Item {}: {}", i, options[i]));
        item.GetTransform().SetParent(&panel.GetTransform(), false);
        RectTransform::Of(item).SetSizeDelta(Vector2(size.x - 2 * pad, itemHeight));
        auto& ibg = item.AddComponent<Image>();
        ibg.SetShape(Image::Shape::RoundedRect);
        ibg.SetCornerRadius(14.0f);
        ibg.SetColor(int(i) == value ? Color::Hex(0xdcefff) : Color::Hex(0xffffff));
        auto& button = item.AddComponent<Button>();
        button.SetPressSink(0.0f);
        GameObject& label = GameObject::Create("Label");
        label.GetTransform().SetParent(&item.GetTransform(), false);
        RectTransform::Of(label).Stretch(24.0f, 0.0f, 24.0f, 0.0f);
        auto& text = label.AddComponent<Text>();
        text.SetText(options[i]);
        text.SetFontSize(std::min(44.0f, itemHeight * 0.5f));
        text.SetColor(Color::Hex(0x2d3a4a));
        text.SetAlignment(TextAnchor::MiddleLeft);
        text.SetAutoSize(true, 16.0f);
        // Copied per item, as the callback runs long after the loop. It closes the list before
        // choosing, so listeners of `OnValueChanged` already see `IsExpanded` as false and may
        // open the list again.
        int index = int(i);
        itemClicks.push_back(button.OnClick.Subscribe([this, index] {
            Hide();
            SetValue(index);
        }));
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list.Get()) {
        GameObject::Destroy(*l);
    }
    if (GameObject* b = blocker.Get()) {
        GameObject::Destroy(*b);
    }
    // Cleared at once, so `IsExpanded` is false even while the destroyed objects are still waiting
    // to go.
    list = nullptr;
    blocker = nullptr;
}

}
