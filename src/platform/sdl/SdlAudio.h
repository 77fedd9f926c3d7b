#pragma once

#include "platform/AudioClip.h"
#include "platform/IAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// Desktop sound on an SDL audio device: up to `EFFECT_CHANNELS` effects at once beside one looping
/// music track, mixed by SDL's own mixing call in the device's callback. (SDL_mixer would do the
/// same, but its decoders bring synthesizers, trackers and GLib into memory for clips the game
/// makes itself.) Without an audio device (no driver, SDL's "dummy" driver, or sound switched off
/// for a headless run) it logs one line and plays nothing.
class SdlAudio final : public IAudio {
public:
    /// Effects that play at once; an effect asked for while all are busy is dropped.
    static constexpr int EFFECT_CHANNELS = 12;

    /// Opens the default output device when `wanted`; otherwise, or when that fails, stays silent.
    explicit SdlAudio(bool wanted);
    /// Stops everything and closes the device and SDL's audio subsystem if this opened them.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsAvailable() const override { return device != 0; }
    void PlayEffect(const AudioClip& clip, float volume, float pitch) override;
    void PlayMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;

    /// Why there is no sound, or empty while a device is open.
    const std::string& SilentReason() const { return silentReason; }

private:
    // The clip as made; the callback resamples it for the device as it plays (a track held in the
    // device's rate and channels would be four times the size), and alone moves `next`.
    struct Voice {
        AudioClip clip;
        double step = 0.0;
        std::size_t frames = 0;
        std::size_t next = 0;
        int volume = 0;
        bool loop = false;
        bool Finished() const { return !loop && next >= frames; }
    };

    static void OnDevice(void* user, std::uint8_t* stream, int length);
    void Mix(std::uint8_t* stream, int length);
    std::unique_ptr<Voice> MakeVoice(const AudioClip& clip, float pitch, float volume, bool loop) const;

    bool subsystem = false;
    std::uint32_t device = 0;
    int deviceRate = 0;
    int deviceChannels = 0;
    float musicVolume = 1.0f;
    std::string silentReason;
    // Shared with the callback: changed only while the device is locked.
    std::vector<std::unique_ptr<Voice>> effects;
    std::unique_ptr<Voice> music;
};

}
