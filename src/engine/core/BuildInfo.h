#pragma once

namespace engine {

/// Facts about how the program was built. Main thread only.
class BuildInfo {
public:
    /// True in a development build (debug aids are on): builds without NDEBUG, unless set otherwise.
    static bool IsDevelopmentBuild() { return developmentBuild; }
    /// Overrides the flag (a command-line switch, tests).
    static void SetDevelopmentBuild(bool value) { developmentBuild = value; }

private:
#ifdef NDEBUG
    static inline bool developmentBuild = false;
#else
    static inline bool developmentBuild = true;
#endif
};

}
