#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Text;

/// A drop-down list: shows the chosen option in its caption; a click opens the list of options on top
/// of its canvas (items named "Item <index>: <option>" over a full-screen blocker), a click on an item
/// chooses it and closes the list, a click beside the list closes it unchanged.
class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    /// Raised with the new index whenever the choice changes.
    Event<int> OnValueChanged;

    const std::vector<std::string>& Options() const { return options; }
    /// Replaces the options; the choice is clamped into the new range (without an event).
    void SetOptions(std::vector<std::string> value);
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    /// Index of the chosen option (0 when there are none).
    int Value() const { return value; }
    /// Chooses an option; an index out of range is refused with an error line.
    void SetValue(int index, bool notify = true);
    /// Label that shows the chosen option; the first text below the control by default.
    void SetCaption(Text* text) {
        caption = text;
        RefreshCaption();
    }
    /// True while the list is open.
    bool IsExpanded() const { return list.IsValid(); }
    /// Opens the list over the canvas (nothing when open already or outside a canvas).
    void Show();
    /// Closes the list; the choice stays.
    void Hide();

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    void RefreshCaption();
    Text* Caption() const;

    std::vector<std::string> options;
    int value = 0;
    Text* caption = nullptr;
    Ref<GameObject> list;
    Ref<GameObject> blocker;
    std::vector<Connection> itemClicks;
};

}
