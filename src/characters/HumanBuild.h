#pragma once

namespace engine {
class GameObject;
}

class HumanInfo;

/// Steps shared by the holders of people on the pitch.
class HumanBuild {
public:
    /// Builds the current skin template (`HumanContent::Current()->GetHuman()`) as a child of
    /// `holder` at local position zero; nullptr, with an error line, when there is nothing to build.
    static HumanInfo* Instantiate(engine::GameObject& holder);
    /// Takes `human` out of its holder and destroys it at the end of the frame.
    static void Remove(HumanInfo* human);
};
