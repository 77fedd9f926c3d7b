#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AnimatorController;
class FieldReader;
}

/// An animation controller as a template names it: one of the characters' built-in state machines
/// ("Defender", "Goalkeeper", "Kicker", "Dancer", "Npc"), or none.
struct ControllerAsset {
    /// The controller's name; empty for none.
    std::string name;

    /// True when a controller is named.
    bool IsSet() const { return !name.empty(); }
    /// A fresh controller of that name, or nullptr for none.
    std::shared_ptr<engine::AnimatorController> Build() const;

    /// Reads `field` as a controller name ("" for none); an unknown name is refused at load with
    /// the names that exist.
    static bool Read(engine::FieldReader& reader, std::string_view field, ControllerAsset& out);
};
