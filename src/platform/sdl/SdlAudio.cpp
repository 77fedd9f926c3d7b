#include "platform/sdl/SdlAudio.h"

#include "engine/core/Log.h"
#include "platform/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int MUSIC_CHANNEL = 0;
constexpr int WANTED_RATE = 44100;
constexpr int WANTED_CHANNELS = 2;
constexpr int BUFFER_FRAMES = 1024;

int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}

SdlAudio::Voice::~Voice() {
    if (chunk) {
        // The chunk borrows `samples`, so freeing it leaves them alone; halting first makes sure the
        // mixer no longer reads them.
        if (channel >= 0 && Mix_GetChunk(channel) == chunk) {
            Mix_HaltChannel(channel);
        }
        Mix_FreeChunk(chunk);
    }
}

SdlAudio::SdlAudio(bool wanted) {
    if (!wanted) {
        silentReason = "sound is off for a headless run";
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silentReason = std::string("no audio driver (") + SDL_GetError() + ")";
    } else {
        subsystem = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        // The dummy driver accepts sound and sends it nowhere: as good as no device. (The disk driver,
        // which writes what it hears to a file, is a device.)
        if (!driver || std::strcmp(driver, "dummy") == 0) {
            silentReason = std::string("audio driver \"") + (driver ? driver : "") + "\" has no device";
        } else if (Mix_OpenAudioDevice(WANTED_RATE, AUDIO_S16SYS, WANTED_CHANNELS, BUFFER_FRAMES, nullptr,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
                   0) {
            silentReason = std::string("no audio device could be opened (") + Mix_GetError() + ")";
        } else {
            Uint16 format = 0;
            Mix_QuerySpec(&deviceRate, &format, &deviceChannels);
            Mix_AllocateChannels(EFFECT_CHANNELS + 1);
            Mix_ReserveChannels(1);
            open = true;
        }
    }
    if (open) {
        engine::Log::Info("Sound on {} at {} Hz, {} channels", SDL_GetCurrentAudioDriver(), deviceRate,
                          deviceChannels);
    } else {
        engine::Log::Info("No sound: {}; the game runs silent", silentReason);
    }
}

SdlAudio::~SdlAudio() {
    if (open) {
        Mix_HaltChannel(-1);
        effects.clear();
        music.reset();
        Mix_CloseAudio();
    }
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<SdlAudio::Voice> SdlAudio::MakeVoice(const AudioClip& clip, float pitch, float volume) {
    auto voice = std::make_unique<Voice>();
    voice->samples = clip.ForDevice(pitch, deviceRate, deviceChannels);
    if (voice->samples.empty()) {
        return nullptr;
    }
    voice->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(voice->samples.data()),
                                     static_cast<Uint32>(voice->samples.size() * sizeof(std::int16_t)));
    if (!voice->chunk) {
        return nullptr;
    }
    Mix_VolumeChunk(voice->chunk, MixerVolume(volume));
    return voice;
}

void SdlAudio::Reclaim() {
    std::erase_if(effects, [](const std::unique_ptr<Voice>& v) {
        return Mix_Playing(v->channel) == 0 || Mix_GetChunk(v->channel) != v->chunk;
    });
}

void SdlAudio::PlayEffect(const AudioClip& clip, float volume, float pitch) {
    if (!open) {
        return;
    }
    Reclaim();
    std::unique_ptr<Voice> voice = MakeVoice(clip, pitch, volume);
    if (!voice) {
        return;
    }
    voice->channel = Mix_PlayChannel(-1, voice->chunk, 0);
    if (voice->channel >= 0) {
        effects.push_back(std::move(voice));
    }
}

void SdlAudio::PlayMusic(const AudioClip& clip, float volume) {
    if (!open) {
        return;
    }
    musicVolume = volume;
    music.reset();
    std::unique_ptr<Voice> voice = MakeVoice(clip, 1.0f, 1.0f);
    if (!voice) {
        return;
    }
    Mix_Volume(MUSIC_CHANNEL, MixerVolume(musicVolume));
    voice->channel = Mix_PlayChannel(MUSIC_CHANNEL, voice->chunk, -1);
    if (voice->channel >= 0) {
        music = std::move(voice);
    } else {
        engine::Log::Error("The music could not start: {}", Mix_GetError());
    }
}

void SdlAudio::StopMusic() {
    music.reset();
}

void SdlAudio::SetMusicVolume(float volume) {
    musicVolume = volume;
    if (open) {
        Mix_Volume(MUSIC_CHANNEL, MixerVolume(volume));
    }
}

}
