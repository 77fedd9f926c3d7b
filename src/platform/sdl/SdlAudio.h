#pragma once

#include "platform/IAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

/// Desktop sound through SDL_mixer: effects on a pool of mixing channels, the music looping on a
/// channel of its own. Without an audio device (no driver, SDL's "dummy" driver, or sound switched
/// off for a headless run) it logs one line and plays nothing.
class SdlAudio final : public IAudio {
public:
    /// Mixing channels for effects; an effect asked for while all are busy is dropped.
    static constexpr int EFFECT_CHANNELS = 12;

    /// Opens the default output device when `wanted`; otherwise, or when that fails, stays silent.
    explicit SdlAudio(bool wanted);
    /// Stops everything and closes the device and SDL's audio subsystem if this opened them.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsAvailable() const override { return open; }
    void PlayEffect(const AudioClip& clip, float volume, float pitch) override;
    void PlayMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;

    /// Why there is no sound, or empty while a device is open.
    const std::string& SilentReason() const { return silentReason; }

private:
    // A chunk borrows its samples, so both live together until the channel is done with them.
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        std::vector<std::int16_t> samples;
        ~Voice();
    };

    void Reclaim();
    std::unique_ptr<Voice> MakeVoice(const AudioClip& clip, float pitch, float volume);

    bool subsystem = false;
    bool open = false;
    int deviceRate = 0;
    int deviceChannels = 0;
    float musicVolume = 1.0f;
    std::string silentReason;
    std::vector<std::unique_ptr<Voice>> effects;
    std::unique_ptr<Voice> music;
};

}
