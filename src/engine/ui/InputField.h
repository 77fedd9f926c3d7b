#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace engine::ui {

class Text;

/// A one-line text entry: a click gives it the focus, typed text is appended (filtered by the content
/// type and the character limit), Backspace removes the last character, Enter or a press elsewhere
/// ends the edit. Its text shows in the text component, the placeholder while it is empty.
class InputField final : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    /// What the field accepts: any text, or an optionally signed 32-bit integer.
    enum class ContentType { Standard, IntegerNumber };

    /// Raised with the new text on every change.
    Event<const std::string&> OnValueChanged;
    /// Raised with the text when an edit ends.
    Event<const std::string&> OnEndEdit;

    const std::string& GetText() const { return text; }
    /// Sets the text (characters the content type refuses are dropped, with an error line).
    void SetText(const std::string& value);
    /// The text as an integer (0 when empty or only a sign); integer fields only hold valid ones.
    int IntValue() const;
    ContentType GetContentType() const { return contentType; }
    void SetContentType(ContentType value);
    /// Most characters the field takes; 0 means no limit.
    void SetCharacterLimit(int value) { characterLimit = value < 0 ? 0 : value; }
    /// Text that shows the entry (with a caret while focused).
    void SetTextComponent(Text* value);
    /// Text shown while the entry is empty and not focused.
    void SetPlaceholder(Text* value);
    bool IsFocused() const { return focused; }

    void OnPointerClick(PointerEventData& data) override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(UiKey key) override;
    void OnFocusLost() override;

private:
    /// Appends what the content type and limit allow; true when something was refused.
    bool Append(const std::string& utf8);
    void Refresh();

    std::string text;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    bool focused = false;
};

}
