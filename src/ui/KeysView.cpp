/*
 * Lays out a centred row of key icons and recolours them to match a key count. Create fills two
 * lists in step, the icons and their lit flags, and UpdateKeys rewrites both, so IsAvailable can
 * answer from the flags without asking an icon for its colour.
 */
#include "ui/KeysView.h"

#include "common/GameIcon.h"
#include "common/GameWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiFactory.h"

namespace Ui {

namespace {

const engine::ui::Color AVAILABLE_KEY = engine::ui::Color::Hex(0xffffff);
const engine::ui::Color UNAVAILABLE_KEY = engine::ui::Color::Hex(0x1d2a3a, 0.35f);
constexpr float KEY_SIZE = 120.0f;

}

KeysView& KeysView::Create(engine::GameObject& parent, const std::string& name, int count) {
    engine::GameObject& root = engine::ui::UiFactory::Element(
        parent, name, engine::Vector2(KEY_SIZE * 1.2f * static_cast<float>(count), KEY_SIZE));
    KeysView& view = root.AddComponent<KeysView>();
    for (int i = 0; i < count; ++i) {
        GameIcon& key =
            GameWidgets::IconElement(root, "Key" + std::to_string(i), GameIconType::Key, KEY_SIZE);
        // Centres the row on the root with a step of 144 units: 3 keys land at -144, 0 and 144, 2
        // keys at -72 and 72.
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * KEY_SIZE * 1.2f;
        key.GetTransform().SetLocalPosition(engine::Vector3(x, 0.0f, 0.0f));
        view._keys.emplace_back(&key);
        view.available.push_back(false);
    }
    // Gives the icons their unlit colour before the first real count arrives.
    view.UpdateKeys(0);
    return view;
}

void KeysView::UpdateKeys(int amount) {
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        available[i] = static_cast<int>(i) < amount;
        if (_keys[i]) {
            _keys[i]->SetColor(available[i] ? AVAILABLE_KEY : UNAVAILABLE_KEY);
        }
    }
}

bool KeysView::IsAvailable(int index) const {
    return index >= 0 && index < static_cast<int>(available.size()) &&
           available[static_cast<std::size_t>(index)];
}

}
