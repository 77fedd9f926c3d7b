/*
 * Edits a single line of UTF-8 text at its end. Typed text and `SetText` both pass through
 * `Append`, which filters by content type and limit, so `text` holds only what was accepted.
 * `Refresh` then updates the two text components before listeners hear of a change. A click starts
 * the edit, and every way of ending it comes down to `OnFocusLost`, which raises `OnEndEdit`.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <charconv>
#include <climits>
#include <vector>

namespace engine::ui {

namespace {

// Picks one to four bytes by the size of the code point, six bits per continuation byte. U+20AC
// takes three: e2 82 ac.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

std::size_t CountCodepoints(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) {
        // Continuation bytes have the form 10xxxxxx; counting the others counts characters, so a
        // two-byte letter counts once.
        n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }
    return n;
}

}

bool InputField::Append(const std::string& utf8) {
    std::vector<char32_t> cps;
    Font::DecodeUtf8(utf8, cps);
    bool refused = false;
    for (char32_t cp : cps) {
        // A full field ends the loop, whereas a refused character below is only skipped: "1a2" in
        // an integer field leaves "12" and returns true.
        if (characterLimit > 0 && CountCodepoints(text) >= std::size_t(characterLimit)) {
            refused = true;
            break;
        }
        if (cp < 32) {
            refused = true;
            continue;
        }
        if (contentType == ContentType::IntegerNumber) {
            bool digit = cp >= U'0' && cp <= U'9';
            bool sign = cp == U'-' && text.empty();
            if (!digit && !sign) {
                refused = true;
                continue;
            }
            // Refuse digits that would overflow a 32-bit integer.
            if (digit) {
                std::string next = text + char(cp);
                long long v = 0;
                auto res =
                    std::from_chars(next.data() + (next[0] == '-' ? 1 : 0), next.data() + next.size(), v);
                if (res.ec != std::errc() || v > 2147483647LL) {
                    refused = true;
                    continue;
                }
            }
        }
        AppendUtf8(text, cp);
    }
    return refused;
}

void InputField::SetText(const std::string& value) {
    std::string before = text;
    text.clear();
    if (Append(value)) {
        Log::Error("Input field '{}' refused part of \"{}\" (kept \"{}\")", Name(), value, text);
    }
    Refresh();
    if (text != before) {
        OnValueChanged.Raise(text);
    }
}

int InputField::IntValue() const {
    int v = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Parsing stops at the first non-digit, so "12ab" in a standard field gives 12. Empty text, a
    // lone sign or an out-of-range number gives 0.
    if (std::from_chars(begin, end, v).ec != std::errc()) {
        return 0;
    }
    return v;
}

void InputField::SetContentType(ContentType value) {
    contentType = value;
    // Filters the present text again under the new type. The copy is needed because `SetText`
    // clears `text` before reading its argument.
    SetText(std::string(text));
}

void InputField::SetTextComponent(Text* value) {
    textComponent = value;
    Refresh();
}

void InputField::SetPlaceholder(Text* value) {
    placeholder = value;
    Refresh();
}

void InputField::Refresh() {
    if (textComponent) {
        // The caret exists only in the displayed string, never in `text`.
        textComponent->SetText(focused ? text + "|" : text);
    }
    if (placeholder) {
        placeholder->SetEnabled(text.empty() && !focused);
    }
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    data.Use();
    if (EventSystem* es = EventSystem::Current()) {
        es->SetSelected(&GetGameObject());
    }
    focused = true;
    Refresh();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused) {
        return;
    }
    std::string before = text;
    // Refused characters are dropped here without the error line that `SetText` logs.
    Append(utf8);
    Refresh();
    if (text != before) {
        OnValueChanged.Raise(text);
    }
}

void InputField::OnKey(UiKey key) {
    if (!focused) {
        return;
    }
    if (key == UiKey::Backspace && !text.empty()) {
        // Steps back over continuation bytes to the lead byte, so a whole character goes: with a
        // three-byte character after "a", `cut` moves from 3 to 1.
        std::size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
            --cut;
        }
        text.erase(cut);
        Refresh();
        OnValueChanged.Raise(text);
    } else if (key == UiKey::Enter || key == UiKey::Escape) {
        // Clearing the selection lets the event system report the lost focus; a field that isn't
        // selected ends its edit itself. Escape keeps the typed text, just as Enter does.
        if (EventSystem* es = EventSystem::Current(); es && es->Selected() == &GetGameObject()) {
            es->SetSelected(nullptr);
        } else {
            OnFocusLost();
        }
    }
}

void InputField::OnFocusLost() {
    // A repeated call stops here, so `OnEndEdit` is raised once per edit.
    if (!focused) {
        return;
    }
    focused = false;
    Refresh();
    OnEndEdit.Raise(text);
}

}
