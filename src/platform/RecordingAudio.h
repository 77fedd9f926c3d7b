#pragma once

#include "platform/AudioClip.h"
#include "platform/IAudio.h"

#include <string>
#include <vector>

namespace platform {

/// The test fake of the sound output: keeps every effect and music request with its volume and pitch.
class RecordingAudio : public IAudio {
public:
    /// One effect played.
    struct Effect {
        std::string name;
        float volume = 0.0f;
        float pitch = 0.0f;
        std::size_t samples = 0;
    };

    bool IsAvailable() const override { return true; }
    void PlayEffect(const AudioClip& clip, float volume, float pitch) override {
        effects.push_back({clip.name, volume, pitch, clip.samples.size()});
    }
    void PlayMusic(const AudioClip& clip, float volume) override {
        music = clip.name;
        musicVolume = volume;
        musicStarts.push_back(clip.name);
    }
    void StopMusic() override { music.clear(); }
    void SetMusicVolume(float volume) override { musicVolume = volume; }

    /// Effects played, in order.
    const std::vector<Effect>& Effects() const { return effects; }
    /// Names of the effects played, in order.
    std::vector<std::string> EffectNames() const {
        std::vector<std::string> names;
        for (const Effect& e : effects) {
            names.push_back(e.name);
        }
        return names;
    }
    /// The looping track's name; empty when none plays.
    const std::string& Music() const { return music; }
    /// Every track started, in order.
    const std::vector<std::string>& MusicStarts() const { return musicStarts; }
    /// The music volume set last.
    float MusicVolume() const { return musicVolume; }
    /// Forgets the effects played.
    void Clear() { effects.clear(); }

private:
    std::vector<Effect> effects;
    std::vector<std::string> musicStarts;
    std::string music;
    float musicVolume = 1.0f;
};

}
