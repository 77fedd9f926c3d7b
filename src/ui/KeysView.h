#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

class GameIcon;

namespace Ui {

/// The key counter of the shop's keys page: one key image per key of a set, lit while the wallet holds
/// at least that many keys.
class KeysView : public engine::Component {
public:
    /// Builds the counter named `name` with `count` key images under `parent`.
    static KeysView& Create(engine::GameObject& parent, const std::string& name, int count);

    /// Key image i (from 0) shows the available key when i < `amount`, else the unavailable one.
    void UpdateKeys(int amount);
    /// Whether key image `index` shows the available key.
    bool IsAvailable(int index) const;
    /// Number of key images.
    int Count() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<engine::Ref<GameIcon>> _keys;
    std::vector<bool> available;
};

}
