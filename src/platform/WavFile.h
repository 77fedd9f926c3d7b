#pragma once

#include <string>

namespace platform {

struct AudioClip;

/// Writes clips as 16-bit mono PCM WAV files, so people can listen to what the game makes.
class WavFile {
public:
    /// Writes `clip` to `path`, replacing any file there; false with the reason in `error` when the
    /// file cannot be written.
    static bool Write(const std::string& path, const AudioClip& clip, std::string& error);
};

}
