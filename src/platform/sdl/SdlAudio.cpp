#include "platform/sdl/SdlAudio.h"

#include "engine/core/Log.h"
#include "platform/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int WANTED_RATE = 44100;
constexpr int WANTED_CHANNELS = 2;
constexpr int BUFFER_FRAMES = 1024;

int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME + 0.5f);
}

// Holds the device's lock, so the callback never meets a voice half changed.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID id) : device(id) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device;
};

}

SdlAudio::SdlAudio(bool wanted) {
    if (!wanted) {
        silentReason = "sound is off for a headless run";
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silentReason = std::string("no audio driver (") + SDL_GetError() + ")";
    } else {
        subsystem = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        SDL_AudioSpec want{};
        want.freq = WANTED_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = WANTED_CHANNELS;
        want.samples = BUFFER_FRAMES;
        want.callback = &SdlAudio::OnDevice;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The dummy driver accepts sound and sends it nowhere: as good as no device. (The disk driver,
        // which writes what it hears to a file, is a device.)
        if (!driver || std::strcmp(driver, "dummy") == 0) {
            silentReason = std::string("audio driver \"") + (driver ? driver : "") + "\" has no device";
        } else if (const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                                                        SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
                   id == 0) {
            silentReason = std::string("no audio device could be opened (") + SDL_GetError() + ")";
        } else {
            device = id;
            deviceRate = have.freq;
            deviceChannels = have.channels;
            SDL_PauseAudioDevice(device, 0);
        }
    }
    if (device != 0) {
        engine::Log::Info("Sound on {} at {} Hz, {} channels", SDL_GetCurrentAudioDriver(), deviceRate,
                          deviceChannels);
    } else {
        engine::Log::Info("No sound: {}; the game runs silent", silentReason);
    }
}

SdlAudio::~SdlAudio() {
    if (device != 0) {
        // Closing waits for the callback, so the voices can go after it.
        SDL_CloseAudioDevice(device);
    }
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::OnDevice(void* user, std::uint8_t* stream, int length) {
    static_cast<SdlAudio*>(user)->Mix(stream, length);
}

void SdlAudio::Mix(std::uint8_t* stream, int length) {
    std::memset(stream, 0, std::size_t(length));
    const auto frameBytes = std::size_t(length);
    auto play = [&](Voice& voice) {
        std::size_t written = 0;
        while (written < frameBytes && voice.position < voice.samples.size()) {
            const std::size_t left = (voice.samples.size() - voice.position) * sizeof(std::int16_t);
            const std::size_t n = std::min(left, frameBytes - written);
            SDL_MixAudioFormat(stream + written,
                               reinterpret_cast<const std::uint8_t*>(voice.samples.data() + voice.position),
                               AUDIO_S16SYS, static_cast<Uint32>(n), voice.volume);
            written += n;
            voice.position += n / sizeof(std::int16_t);
            if (voice.loop && voice.position >= voice.samples.size()) {
                voice.position = 0;
            }
        }
    };
    if (music) {
        play(*music);
    }
    for (const std::unique_ptr<Voice>& effect : effects) {
        play(*effect);
    }
}

std::unique_ptr<SdlAudio::Voice> SdlAudio::MakeVoice(const AudioClip& clip, float pitch, float volume,
                                                     bool loop) const {
    auto voice = std::make_unique<Voice>();
    voice->samples = clip.ForDevice(pitch, deviceRate, deviceChannels);
    if (voice->samples.empty()) {
        return nullptr;
    }
    voice->volume = MixVolume(volume);
    voice->loop = loop;
    return voice;
}

void SdlAudio::PlayEffect(const AudioClip& clip, float volume, float pitch) {
    if (device == 0) {
        return;
    }
    // Resampled before the lock, so the callback never waits for it.
    std::unique_ptr<Voice> voice = MakeVoice(clip, pitch, volume, false);
    std::vector<std::unique_ptr<Voice>> finished;
    {
        const DeviceLock lock(device);
        for (std::unique_ptr<Voice>& effect : effects) {
            if (effect->position >= effect->samples.size()) {
                finished.push_back(std::move(effect));
            }
        }
        std::erase(effects, nullptr);
        if (voice && effects.size() < std::size_t(EFFECT_CHANNELS)) {
            effects.push_back(std::move(voice));
        }
    }
}

void SdlAudio::PlayMusic(const AudioClip& clip, float volume) {
    if (device == 0) {
        return;
    }
    musicVolume = volume;
    std::unique_ptr<Voice> voice = MakeVoice(clip, 1.0f, musicVolume, true);
    const DeviceLock lock(device);
    // The old track is swapped out under the lock and freed when `voice` goes, after it.
    std::swap(music, voice);
}

void SdlAudio::StopMusic() {
    std::unique_ptr<Voice> stopped;
    if (device != 0) {
        const DeviceLock lock(device);
        std::swap(music, stopped);
    }
}

void SdlAudio::SetMusicVolume(float volume) {
    musicVolume = volume;
    if (device != 0) {
        const DeviceLock lock(device);
        if (music) {
            music->volume = MixVolume(volume);
        }
    }
}

}
