#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

/// The names of the 32 object layers, shared by templates (a layer may be written by name) and
/// physics (collision matrix, ignore-raycast). Process-wide; set names at start-up on the main thread.
class LayerNames {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr int UI = 5;

    /// Index of the layer named `name`, or -1 when no layer has that name.
    static int IndexOf(std::string_view name);
    /// Name of layer `index`; empty for an unnamed layer or an index outside 0..31.
    static const std::string& NameOf(int index);
    /// Names layer `index` (0..31); false (with an error logged) for a bad index or an empty name.
    static bool SetName(int index, std::string name);
    /// Puts back the built-in names (Default, Ignore Raycast, UI) and clears the others.
    static void Reset();

private:
    static std::array<std::string, COUNT>& Table();
};

}
