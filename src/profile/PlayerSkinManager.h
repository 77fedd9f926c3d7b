#pragma once

#include <string>

namespace Managers {

/// The stored selected skin, read and written by the profile storage only.
class PlayerSkinManager {
public:
    static constexpr const char* CURRENT_SKIN = "current_skin";
    /// The skin selected on the first run.
    static constexpr const char* DEFAULT_SKIN = "default_skin_id";
    /// Ids containing this text are owned by everyone.
    static constexpr const char* DEFAULT_SKIN_PREFIX = "default";

    /// The stored skin id, `DEFAULT_SKIN` when absent (the store logs a value of the wrong type).
    static std::string CurrentSkin();
    /// Stores the skin id; false (logged) when the write failed.
    static bool SetCurrentSkin(const std::string& value);
};

}
