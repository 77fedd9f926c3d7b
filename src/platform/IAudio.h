#pragma once

namespace platform {

struct AudioClip;

/// Sound output: short effects that overlap freely and one looping music track. Without a device
/// every call plays nothing, which is a normal way to run (servers, CI, headless runs). Clips are
/// copied when played, so the caller may drop them at once. Main thread only.
class IAudio {
public:
    virtual ~IAudio() = default;
    /// True when sound reaches a device.
    virtual bool IsAvailable() const = 0;
    /// Plays `clip` once at `volume` (0..1) and `pitch` (playback-rate factor; 1 plays it as made,
    /// above 1 higher and shorter). When every voice is busy the effect is dropped.
    virtual void PlayEffect(const AudioClip& clip, float volume, float pitch) = 0;
    /// Loops `clip` as the music in place of any playing, at `volume` (0..1).
    virtual void PlayMusic(const AudioClip& clip, float volume) = 0;
    /// Stops the music; nothing when none plays.
    virtual void StopMusic() = 0;
    /// Volume (0..1) of the music playing now and of any started later by `PlayMusic` until changed.
    virtual void SetMusicVolume(float volume) = 0;
};

}
