#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SoundBank;

namespace platform {
class IAdMediation;
}

/// Plays the game's sounds: turns game events into effects from the sound bank, with a small random
/// pitch change so repeats do not grate, and keeps one music loop going (the menu tune or the crowd
/// in a match) that ducks under effects and under ads. Follows the player's switches for effects and
/// music. Plays through `PlatformServices::audio`; without one it does nothing. A scene component;
/// main thread only.
class SoundManager : public engine::Component {
public:
    /// The effects, each the sound of the same name in content/sounds/.
    enum class Effect {
        Kick,
        HitPost,
        HitDefender,
        HitObstacle,
        HitNet,
        Goal,
        Cheer,
        Coin,
        Key,
        ChestOpen,
        Gift,
        Purchase,
        Button,
        Popup,
        CountdownTick,
        Loss
    };
    /// The music loops.
    enum class Music { None, Menu, Crowd };
    /// The sound's name: "kick", "hit_post", ..., "menu_tune", "crowd_ambience" (empty for None).
    static std::string_view NameOf(Effect effect);
    static std::string_view NameOf(Music music);
    /// Every effect, in declaration order.
    static const std::vector<Effect>& AllEffects();

    /// The tuned values, read from content/tuning/sound.json: levels 0..1, seconds above 0, reaches
    /// in world units.
    struct Settings {
        static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/sound.json"); }

        /// Level of every effect and of the music.
        float effectsVolume = 0.9f;
        float musicVolume = 0.45f;
        /// Share of the music level left while an effect plays, and while an ad shows or the game is
        /// paused (time scale 0).
        float duckUnderEffects = 0.55f;
        float duckUnderAds = 0.0f;
        /// Seconds the music takes to go down to or back up from a duck.
        float duckSeconds = 0.25f;
        /// Length of the shot's end offset (world units) of the softest and the hardest kick.
        float kickSoftReach = 12.0f;
        float kickHardReach = 26.0f;
        /// Goals in one level after which the crowd cheers at its loudest.
        int cheerFullAtStage = 5;
        /// Seconds during which a second contact of the same kind stays silent (a rolling ball).
        float contactRepeatSeconds = 0.12f;

        /// Reads settings from a parsed document; on any problem returns nothing and appends one line
        /// per problem to `errors`, each naming `file`, the field and the value.
        static std::optional<Settings> Parse(const nlohmann::json& root, const std::string& file,
                                             std::vector<std::string>& errors);
        /// Reads the file at `path`; every problem is logged as an error line.
        static std::optional<Settings> Load(const std::string& path = DefaultFile());
    };

    /// Plays from `bank`, which must hold every effect and music loop (a missing one is logged once
    /// here and stays silent).
    SoundManager(std::shared_ptr<const SoundBank> bank, const Settings& tuning);

    /// The scene's sound manager while one exists (set when created, cleared when destroyed), for
    /// screens and popups that play an effect of their own.
    static SoundManager* Instance() { return instance; }

    /// Plays `effect` at `volumeScale` of its level and `pitchScale` times its pitch, with the
    /// effect's random pitch change on top; nothing while effects are switched off.
    void Play(Effect effect, float volumeScale = 1.0f, float pitchScale = 1.0f);
    /// Remembers how hard the next kick is, from the length (world units) of the shot's end offset.
    void SetKickReach(float reach);
    /// Plays the kick, louder and deeper the harder it was.
    void PlayKick();
    /// Plays the sound of the ball meeting something (`None` stays silent); a contact of the same
    /// kind within `contactRepeatSeconds` stays silent.
    void PlayContact(std::optional<Effect> contact);
    /// Starts a level: goals are counted afresh, and in a bonus level only its kicks' goals cheer.
    void BeginLevel(bool isBonus);
    /// Plays the goal that completed the stage of index `stageIndex` (from 0): the net's swish and a
    /// cheer that swells with the stage number. A bonus level's completion is no goal and stays
    /// silent; its goals come through `PlayBonusGoal`.
    void PlayStageGoal(int stageIndex);
    /// Plays a goal of a bonus level's kick, the cheer swelling with each one.
    void PlayBonusGoal();

    /// Switches the music loop; the same loop again keeps it playing.
    void SetMusic(Music music);
    Music CurrentMusic() const { return music; }
    /// Tells whether an ad is on screen (the music then ducks under it).
    void SetAdShowing(bool showing) { adShowing = showing; }
    /// The music level now, after ducking.
    float MusicVolume() const { return musicVolume; }

    /// Listens to `source` with `handler` until this object is destroyed; the level and screen
    /// wiring connects the events it knows this way.
    template <typename Source, typename Handler>
    void Listen(Source& source, Handler&& handler) {
        connections += source.Subscribe(std::forward<Handler>(handler));
    }
    /// Plays `effect` on every raise of `source` (an `Event` or a `StaticEvent`).
    template <typename Source>
    void ConnectEffect(Source& source, Effect effect) {
        connections += source.Subscribe([this, effect](auto&&...) { Play(effect); });
    }
    /// Switches to `music` on every raise of `source`.
    template <typename Source>
    void ConnectMusic(Source& source, Music next) {
        connections += source.Subscribe([this, next](auto&&...) { SetMusic(next); });
    }
    /// Ducks the music while `ads` shows a rewarded video or an interstitial, until it closes or fails.
    void ConnectAds(platform::IAdMediation& ads);
    /// Follows `source`'s "an ad is showing" flag.
    template <typename Source>
    void ConnectAdShowing(Source& source) {
        connections += source.Subscribe([this](bool showing) { SetAdShowing(showing); });
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartMusic();
    void PlayGoal(int number);
    float MusicTarget() const;

    static inline SoundManager* instance = nullptr;

    std::shared_ptr<const SoundBank> bank;
    Settings settings;
    Music music = Music::None;
    bool musicPlaying = false;
    bool adShowing = false;
    float musicVolume = 0.0f;
    float kickStrength = 0.5f;
    bool bonusLevel = false;
    int bonusGoals = 0;
    // Unscaled time until which the last effect plays, and of the last contact sound.
    double effectEnd = -1.0;
    double lastContactTime = -1.0e9;
    std::optional<Effect> lastContact;
    engine::Connections connections;
};
