#pragma once

#include "app/CommandLine.h"

namespace app {

/// The program: reads the command line and the settings, takes the save folder (stopping when another
/// running copy holds it), opens the store and the outside services,
/// seeds the random generator, opens a window where there is a display, and runs the splash scene,
/// which loads the game scene underneath, until its frames are done or it is told to stop
/// (SIGINT/SIGTERM end the loop cleanly at the end of a frame).
class App {
public:
    /// Exit status for a command line that was refused.
    static constexpr int USAGE_ERROR = 2;
    /// Exit status when another running copy of the game holds the save folder.
    static constexpr int SAVE_FOLDER_IN_USE = 3;
    /// Seconds of one headless frame.
    static constexpr float HEADLESS_FRAME = 1.0f / 60.0f;
    /// Screen size assumed with no window (the reference portrait canvas).
    static constexpr int HEADLESS_WIDTH = 1080;
    static constexpr int HEADLESS_HEIGHT = 1920;

    /// Parses the command line and runs; answers the process's exit status.
    static int Main(int argc, const char* const* argv);
    /// Runs with parsed options; answers the exit status.
    static int Run(const Options& options);
};

}
