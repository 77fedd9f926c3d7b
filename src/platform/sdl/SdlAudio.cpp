/*
 * Plays clips by mixing them inside the SDL device's callback. The game's calls build a voice
 * first and take the device lock only to change the effect list or the music pointer; the callback
 * walks the same voices, resamples them in chunks and adds them to the stream. The constructor
 * settles whether a device is open, and the playing calls do nothing without one. Voices taken out
 * under the lock are freed after it.
 */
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
// Frames resampled at a time in the callback, and the most channels a device gets them in.
constexpr std::size_t CHUNK_FRAMES = 256;
constexpr int MAX_CHANNELS = 8;

// Adding a half before the cast rounds to the nearest step: 0.7 of SDL's 128 is 89.6 and gives 90.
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
        // The mixer writes 16-bit samples, and a format change is not among the changes allowed
        // below, so SDL converts when the hardware wants something else.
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
            // A device opens paused, so these fields are set before the callback first reads them.
            // Rate and channels come from `have`, as the device may differ from what was asked.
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
    // Checked apart from the device: the subsystem may have started with no device opened, as with
    // the dummy driver.
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::OnDevice(void* user, std::uint8_t* stream, int length) {
    static_cast<SdlAudio*>(user)->Mix(stream, length);
}

void SdlAudio::Mix(std::uint8_t* stream, int length) {
    // Voices are added to what the buffer holds, so it has to start as silence.
    std::memset(stream, 0, std::size_t(length));
    const auto channels = std::size_t(std::clamp(deviceChannels, 1, MAX_CHANNELS));
    // `length` counts bytes: 4096 bytes of stereo are 1024 frames.
    const std::size_t frameCount = std::size_t(length) / (channels * sizeof(std::int16_t));
    std::int16_t chunk[CHUNK_FRAMES * MAX_CHANNELS];
    auto play = [&](Voice& voice) {
        std::size_t done = 0;
        while (done < frameCount && !voice.Finished()) {
            // Only a looping voice gets here at its end, since Finished() stops the others.
            // MakeVoice refuses clips of 0 frames; with one, `n` would stay 0 and this loop would
            // never end.
            if (voice.next >= voice.frames) {
                voice.next = 0;
            }
            // With 1024 frames to fill and 300 left in the clip, the steps are 256 and 44; a
            // looping track then starts again at 0.
            const std::size_t n = std::min({CHUNK_FRAMES, frameCount - done, voice.frames - voice.next});
            for (std::size_t i = 0; i < n; ++i) {
                // Each frame is one mono value, repeated for all the device's channels.
                std::fill_n(chunk + i * channels, channels, voice.clip.FrameAt(voice.next + i, voice.step));
            }
            const std::size_t bytes = n * channels * sizeof(std::int16_t);
            // SDL scales by the voice's volume and clips the sum to the 16-bit range, so loud
            // voices together do not wrap around.
            SDL_MixAudioFormat(stream + done * channels * sizeof(std::int16_t),
                               reinterpret_cast<const std::uint8_t*>(chunk), AUDIO_S16SYS,
                               static_cast<Uint32>(bytes), voice.volume);
            done += n;
            voice.next += n;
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
    // The step carries both pitch and device rate, so `frames` and `next` count frames as the
    // device plays them, not samples of the clip. A clip with no frames gives null: PlayEffect
    // then adds nothing, and PlayMusic ends the current track.
    voice->step = clip.StepFor(pitch, deviceRate);
    voice->frames = clip.FramesAt(voice->step);
    if (voice->frames == 0) {
        return nullptr;
    }
    voice->clip = clip;
    voice->volume = MixVolume(volume);
    voice->loop = loop;
    return voice;
}

void SdlAudio::PlayEffect(const AudioClip& clip, float volume, float pitch) {
    if (device == 0) {
        return;
    }
    // Copied before the lock, so the callback never waits for it.
    std::unique_ptr<Voice> voice = MakeVoice(clip, pitch, volume, false);
    // Declared outside the locked block, so the finished voices are freed after the callback may
    // run again.
    std::vector<std::unique_ptr<Voice>> finished;
    {
        const DeviceLock lock(device);
        for (std::unique_ptr<Voice>& effect : effects) {
            if (effect->Finished()) {
                finished.push_back(std::move(effect));
            }
        }
        // Moved-from pointers are null. Clearing them before the count frees their places: with 12
        // effects of which 3 are done, 9 remain and the new one fits.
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
    // Locals are destroyed in reverse order, so the lock, declared after `voice`, is released
    // first.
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
            // Changed in place, so the track plays on from where it is.
            music->volume = MixVolume(volume);
        }
    }
}

}
