/*
 * Turns game events into calls on the platform's audio device, looking up clips by name in a
 * shared sound bank. One-shot effects pass through `Play`, which also records when the latest
 * sound will end; `Update` reads that time to lower the music and bring it back. For music,
 * `music` holds the loop that is wanted and `musicPlaying` whether it was started, so a loop can
 * be chosen while music is switched off and begin later. Kick strength and the bonus goal count
 * are kept between calls, so `SetKickReach` belongs before `PlayKick` and `BeginLevel` before a
 * level's goals.
 */
#include "services/SoundManager.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Time.h"
#include "platform/IAdMediation.h"
#include "platform/IAudio.h"
#include "platform/PlatformServices.h"
#include "services/ButtonTaptic.h"
#include "services/PlayerSettings.h"
#include "services/SoundBank.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Pitch variation draws from a sequence of its own: whether sound is on, or a popup sounded, moves
// no other draw of a seeded run.
engine::RandomStream pitchRandom("sound pitch");

// The order here is the order `AllEffects` returns. The size is written out, so it has to grow
// with the list; an effect without an entry gets an empty name.
constexpr std::array<std::pair<SoundManager::Effect, std::string_view>, 16> EFFECT_NAMES{{
    {SoundManager::Effect::Kick, "kick"},
    {SoundManager::Effect::HitPost, "hit_post"},
    {SoundManager::Effect::HitDefender, "hit_defender"},
    {SoundManager::Effect::HitObstacle, "hit_obstacle"},
    {SoundManager::Effect::HitNet, "hit_net"},
    {SoundManager::Effect::Goal, "goal"},
    {SoundManager::Effect::Cheer, "cheer"},
    {SoundManager::Effect::Coin, "coin"},
    {SoundManager::Effect::Key, "key"},
    {SoundManager::Effect::ChestOpen, "chest_open"},
    {SoundManager::Effect::Gift, "gift"},
    {SoundManager::Effect::Purchase, "purchase"},
    {SoundManager::Effect::Button, "button"},
    {SoundManager::Effect::Popup, "popup"},
    {SoundManager::Effect::CountdownTick, "countdown_tick"},
    {SoundManager::Effect::Loss, "loss"},
}};

// How the kick changes from the softest to the hardest: louder and a little deeper.
constexpr float KICK_SOFT_VOLUME = 0.6f;
constexpr float KICK_SOFT_PITCH = 1.06f;
constexpr float KICK_HARD_PITCH = 0.9f;
// The first stage cheers at this share of the loudest; each later one a little higher.
constexpr float CHEER_FIRST_VOLUME = 0.55f;
// Added to the pitch for each goal after the first: the fifth cheer plays at 1 + 0.015 × 4 = 1.06.
constexpr float CHEER_PITCH_PER_GOAL = 0.015f;

// Does not limit `t`, so callers pass a share already held to 0..1. `a` may be the larger end, as
// with the kick's pitch.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}

std::string_view SoundManager::NameOf(Effect effect) {
    for (const auto& [e, name] : EFFECT_NAMES) {
        if (e == effect) {
            return name;
        }
    }
    return {};
}

// The switch has no default label, so a compiler can warn when a new loop lacks a name.
std::string_view SoundManager::NameOf(Music value) {
    switch (value) {
    case Music::Menu:
        return "menu_tune";
    case Music::Crowd:
        return "crowd_ambience";
    case Music::None:
        break;
    }
    return {};
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<SoundManager::Effect>& SoundManager::AllEffects() {
    static const std::vector<Effect> all = [] {
        std::vector<Effect> v;
        for (const auto& entry : EFFECT_NAMES) {
            v.push_back(entry.first);
        }
        return v;
    }();
    return all;
}

std::optional<SoundManager::Settings> SoundManager::Settings::Parse(const nlohmann::json& root,
                                                                    const std::string& file,
                                                                    std::vector<std::string>& errors) {
    // Problems gather in a list of their own, so errors the caller already collected from
    // elsewhere do not make this document fail.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    Settings s;
    const std::array<std::pair<const char*, float*>, 4> levels{{
        {"effectsVolume", &s.effectsVolume},
        {"musicVolume", &s.musicVolume},
        {"duckUnderEffects", &s.duckUnderEffects},
        {"duckUnderAds", &s.duckUnderAds},
    }};
    std::set<std::string> known{"duckSeconds", "kickSoftReach", "kickHardReach", "cheerFullAtStage",
                                "contactRepeatSeconds"};
    for (const auto& entry : levels) {
        known.insert(entry.first);
    }
    if (reader.Object(root, "", known)) {
        for (const auto& [name, out] : levels) {
            // Read into a copy, so a level above 1 is reported without reaching the settings. The
            // defaults are all at most 1, so a larger value came from the document and `root.at`
            // finds it.
            float value = *out;
            reader.Number(root, "", name, value, true, 0.0f);
            if (value > 1.0f) {
                reader.Fail(name, root.at(name), "must be at most 1");
            } else {
                *out = value;
            }
        }
        reader.Positive(root, "", "duckSeconds", s.duckSeconds);
        reader.Positive(root, "", "kickSoftReach", s.kickSoftReach);
        reader.Positive(root, "", "kickHardReach", s.kickHardReach);
        reader.Integer(root, "", "cheerFullAtStage", s.cheerFullAtStage, true, 1);
        reader.Number(root, "", "contactRepeatSeconds", s.contactRepeatSeconds, true, 0.0f);
        // `SetKickReach` divides by the difference of the two reaches, so equal values must not
        // get through. The check waits until the fields themselves are sound.
        if (!reader.Failed() && s.kickHardReach <= s.kickSoftReach) {
            reader.Fail("kickHardReach", root.at("kickHardReach"), "must be above kickSoftReach");
        }
    }
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return s;
}

std::optional<SoundManager::Settings> SoundManager::Settings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<Settings>(path, "");
}

SoundManager::SoundManager(std::shared_ptr<const SoundBank> sounds, const Settings& tuning)
    : bank(std::move(sounds)), settings(tuning) {}

// Reports absent sounds in a single line, then subscribes, and starts the menu tune last. The
// newest manager to wake becomes the instance.
void SoundManager::Awake() {
    instance = this;
    std::vector<std::string> missing;
    for (Effect effect : AllEffects()) {
        if (!bank || !bank->Find(std::string(NameOf(effect)))) {
            missing.emplace_back(NameOf(effect));
        }
    }
    for (Music m : {Music::Menu, Music::Crowd}) {
        if (!bank || !bank->Find(std::string(NameOf(m)))) {
            missing.emplace_back(NameOf(m));
        }
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing) {
            list += (list.empty() ? "" : ", ") + name;
        }
        engine::Log::Error("No sound for {} in {}; those stay silent", list,
                           SoundDefinition::DefaultFolder());
    }
    connections += ButtonTaptic::OnAnyButtonClick.Subscribe([this] { Play(Effect::Button); });
    // Switching music off leaves `music` as it was, so switching it on again starts the loop last
    // asked for, even one chosen in between.
    connections += PlayerSettings::OnChanged.Subscribe([this](PlayerSettings::Switch which, bool on) {
        if (which != PlayerSettings::Switch::Music) {
            return;
        }
        if (on) {
            StartMusic();
        } else if (musicPlaying) {
            if (platform::IAudio* audio = platform::PlatformServices::Current().audio) {
                audio->StopMusic();
            }
            musicPlaying = false;
        }
    });
    SetMusic(Music::Menu);
}

// Clears the instance only if it is still this object, since a newer manager may have taken its
// place. The handlers capture `this`, so they are dropped here.
void SoundManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
    connections.Clear();
    if (platform::IAudio* audio = platform::PlatformServices::Current().audio; audio && musicPlaying) {
        audio->StopMusic();
    }
    musicPlaying = false;
}

// A failed show clears the flag just as closing does; otherwise the music would stay ducked with
// no ad on screen.
void SoundManager::ConnectAds(platform::IAdMediation& ads) {
    connections += ads.RewardedOpened.Subscribe([this] { SetAdShowing(true); });
    connections += ads.InterstitialOpened.Subscribe([this] { SetAdShowing(true); });
    connections += ads.RewardedClosed.Subscribe([this] { SetAdShowing(false); });
    connections += ads.InterstitialClosed.Subscribe([this] { SetAdShowing(false); });
    connections += ads.RewardedShowFailed.Subscribe([this](const std::string&) { SetAdShowing(false); });
    connections += ads.InterstitialShowFailed.Subscribe([this](const std::string&) { SetAdShowing(false); });
}

void SoundManager::Play(Effect effect, float volumeScale, float pitchScale) {
    platform::IAudio* audio = platform::PlatformServices::Current().audio;
    if (!audio || !bank || !PlayerSettings::IsOn(PlayerSettings::Switch::Effects)) {
        return;
    }
    const SoundBank::Entry* entry = bank->Find(std::string(NameOf(effect)));
    if (!entry) {
        return;
    }
    const float variation = entry->definition.pitchVariation;
    // With a variation of 0.03 and a `pitchScale` of 0.9, the pitch falls between 0.873 and 0.927.
    const float pitch = pitchScale * (1.0f + pitchRandom.Range(-variation, variation));
    audio->PlayEffect(entry->clip, std::clamp(settings.effectsVolume * volumeScale, 0.0f, 1.0f), pitch);
    // A higher pitch shortens playback: a one-second clip at 0.9 lasts about 1.11 s. Taking the
    // maximum keeps a short effect from ending the duck of a longer one still sounding.
    effectEnd = std::max(effectEnd, engine::Time::UnscaledTime() + entry->clip.Seconds() / pitch);
}

// Maps the reach to 0..1: with 12 and 26 as limits, 19 gives 0.5, and anything outside is held at
// the nearer end.
void SoundManager::SetKickReach(float reach) {
    kickStrength = std::clamp(
        (reach - settings.kickSoftReach) / (settings.kickHardReach - settings.kickSoftReach), 0.0f, 1.0f);
}

// At strength 0.5 the volume scale is 0.8 and the pitch 0.98.
void SoundManager::PlayKick() {
    Play(Effect::Kick, Lerp(KICK_SOFT_VOLUME, 1.0f, kickStrength),
         Lerp(KICK_SOFT_PITCH, KICK_HARD_PITCH, kickStrength));
}

void SoundManager::PlayContact(std::optional<Effect> contact) {
    if (!contact) {
        return;
    }
    const double now = engine::Time::UnscaledTime();
    // Silenced contacts leave `lastContactTime` alone, so a ball that keeps rolling sounds again
    // once the interval has passed since the last accepted contact. A different kind gets through
    // at once.
    if (contact == lastContact && now - lastContactTime < settings.contactRepeatSeconds) {
        return;
    }
    lastContact = contact;
    lastContactTime = now;
    Play(*contact);
}

void SoundManager::BeginLevel(bool isBonus) {
    bonusLevel = isBonus;
    bonusGoals = 0;
}

void SoundManager::PlayStageGoal(int stageIndex) {
    if (!bonusLevel) {
        PlayGoal(stageIndex + 1);
    }
}

void SoundManager::PlayBonusGoal() {
    // Counts first, so the first goal is number 1. The count may pass the loudest stage;
    // `PlayGoal` caps it.
    PlayGoal(++bonusGoals);
}

// With `cheerFullAtStage` at 5, goal 3 has a swell of 0.5: volume 0.775, pitch 1.03. When it is 1,
// the swell is set to 1 directly, avoiding a division by zero.
void SoundManager::PlayGoal(int number) {
    const int full = std::max(1, settings.cheerFullAtStage);
    const int reached = std::clamp(number, 1, full);
    const float swell = full > 1 ? float(reached - 1) / float(full - 1) : 1.0f;
    Play(Effect::Goal);
    Play(Effect::Cheer, Lerp(CHEER_FIRST_VOLUME, 1.0f, swell),
         1.0f + CHEER_PITCH_PER_GOAL * float(reached - 1));
}

void SoundManager::SetMusic(Music next) {
    // A repeated request returns early only if the loop is running; otherwise it tries to start it
    // again.
    if (next == music && (musicPlaying || next == Music::None)) {
        return;
    }
    music = next;
    StartMusic();
}

void SoundManager::StartMusic() {
    platform::IAudio* audio = platform::PlatformServices::Current().audio;
    if (!audio) {
        return;
    }
    const SoundBank::Entry* entry =
        bank && music != Music::None ? bank->Find(std::string(NameOf(music))) : nullptr;
    if (!entry || !PlayerSettings::IsOn(PlayerSettings::Switch::Music)) {
        if (musicPlaying) {
            audio->StopMusic();
        }
        musicPlaying = false;
        return;
    }
    // Starts at the ducked level, so a loop begun during an ad does not open loud and then fade.
    musicVolume = MusicTarget();
    audio->PlayMusic(entry->clip, musicVolume);
    musicPlaying = true;
}

// An ad or pause takes precedence and the two ducks do not multiply. With the defaults, an effect
// lowers 0.45 to 0.2475.
float SoundManager::MusicTarget() const {
    float target = settings.musicVolume;
    // A paused game (an ad's video sets the time scale to 0) and an ad on screen take the music down
    // the most; an effect only makes room for itself.
    if (adShowing || engine::Time::TimeScale() == 0.0f) {
        target *= settings.duckUnderAds;
    } else if (engine::Time::UnscaledTime() < effectEnd) {
        target *= settings.duckUnderEffects;
    }
    return target;
}

void SoundManager::Update() {
    if (!musicPlaying) {
        return;
    }
    platform::IAudio* audio = platform::PlatformServices::Current().audio;
    if (!audio) {
        return;
    }
    const float target = MusicTarget();
    // The step is sized for the full music level, so smaller changes finish sooner: by default
    // 0.45 to 0 takes 0.25 s, and 0.45 to 0.2475 about 0.11 s. Unscaled time keeps the fade moving
    // while the game is paused.
    const float step = settings.musicVolume * engine::Time::UnscaledDeltaTime() / settings.duckSeconds;
    const float next =
        musicVolume < target ? std::min(target, musicVolume + step) : std::max(target, musicVolume - step);
    // `min` and `max` land exactly on the target, so once it is reached the device gets no further
    // calls.
    if (next != musicVolume) {
        musicVolume = next;
        audio->SetMusicVolume(musicVolume);
    }
}
