#pragma once

#include "common/AnimationInfo.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Paths.h"
#include "ui/CoinAnimationInfo.h"
#include "ui/ScreenType.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ui {

/// The designers' values of the screens, the heads-up counters, the tutorial hand and the captions,
/// read from content/tuning/ui.json. Every field is optional in the file; the defaults below hold
/// where one is left out.
struct UiSettings {
    /// The file read by `Load()` without a path.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/ui.json"); }

    /// Screen manager: the screens on which the coin bar shows.
    std::vector<ScreenType> needShowCoinsScreenTypes{
        ScreenType::Menu,    ScreenType::End,  ScreenType::BonusEnd, ScreenType::Dead,
        ScreenType::Restart, ScreenType::Shop, ScreenType::Debug};
    /// Seconds from a late loss to the dead screen, and from a win to the end screen.
    float timeToShowDead = 1.0f;
    float timeToShowEnd = 1.2f;
    /// Reference resolution of tablet-shaped screens (height over width at most 1.4).
    engine::Vector2 ipadReferenceResolution{1440.0f, 1920.0f};
    /// Seconds of every screen's fade and slide in and out.
    float screenShowDuration = 0.3f;

    /// End screens: the payout's flight (count at least 1) and the bonus multiplier offer.
    int animationsCoinsCount = 8;
    AnimationInfo coinMoveAnimationInfo;
    float delayBetweenCoins = 0.08f;
    float delayAfterAnimation = 0.4f;
    int coinMultiplier = 5;
    float delayForShowNextLevelButton = 2.5f;
    AnimationInfo showNexLevelAnimationInfo;
    AnimationInfo hideAdsButtonAnimationInfo;

    /// Menu settings panel: duration and easing of its moves and fades, and its two offsets.
    AnimationInfo settingAnim1;
    engine::Vector3 offset1{0.0f, 0.0f, 0.0f};
    engine::Vector3 offset2{0.0f, 180.0f, 0.0f};

    /// Coin bar: the hidden position's horizontal distance, its slide, and the landing bounce.
    float coinBarXOffset = 700.0f;
    AnimationInfo coinBarShowHideAnimationInfo;
    float coinBarBeginScale = 1.0f;
    float coinBarEndScale = 1.2f;
    AnimationInfo coinBarBounceAnimationInfo;

    /// Key bar: how long it stays after a key is collected, and its icons' scale times.
    float delayTimeOnCollect = 2.0f;
    float showOnSreensTime = 0.1f;
    float hideTime = 0.2f;

    /// Stage bar: the hidden position's vertical distance, its slide, the row's spacing and the
    /// circles' fills.
    float stagesBarYOffset = 400.0f;
    AnimationInfo stagesBarShowAnimationInfo;
    float distanceBetweenStages = 26.0f;
    float distanceForBorderElements = 34.0f;
    float halfFilledScale = 0.5f;
    float filledScale = 1.0f;
    AnimationInfo stageFillAnimationInfo;

    /// Tutorial hand.
    float tutorialDelayForStart = 4.0f;
    float tutorialDelayBetweenAnimations = 0.6f;
    float tutorialDownScale = 0.85f;
    AnimationInfo tutorialDownScaleAnimationInfo;
    float tutorialYAnimationDistance = 280.0f;
    AnimationInfo tutorialDistanceAnimationInfo;
    float tutorialEndScale = 1.0f;
    AnimationInfo tutorialEndScaleAnimationInfo;

    /// Praise captions after a goal: the normal and the difficult set (one caption template per
    /// list of texts; an empty list is an empty entry that shows nothing), their fade and stay.
    std::vector<std::vector<std::string>> winAnnouncerTexts{{"GOAL!", "NICE!", "GREAT!"},
                                                            {"COOL!", "SUPER!"}};
    std::vector<std::vector<std::string>> difficultWinAnnouncerTexts{{"AMAZING!", "INCREDIBLE!"},
                                                                     {"WHAT A SHOT!", "UNSTOPPABLE!"}};
    AnimationInfo announcerFadeAnimationInfo;
    float announcerDelayForHide = 2.0f;

    /// Settings of `text` named `file`; nothing, with every problem in `errors`, when a field is wrong.
    static std::optional<UiSettings> Parse(const nlohmann::json& root, const std::string& file,
                                           std::vector<std::string>& errors);
    static std::optional<UiSettings> ParseText(std::string_view text, const std::string& file,
                                               std::vector<std::string>& errors);
    /// Reads `path`; nothing (with each problem logged as an error line) when it is missing or wrong.
    static std::optional<UiSettings> Load(const std::string& path = DefaultFile());
    /// `Load()`, or the defaults when the file cannot be used.
    static UiSettings LoadOrDefault(const std::string& path = DefaultFile());

    /// The end screens' coin payout (count, flight, delays) with its coins starting at `from`; the
    /// popups' prizes fly the same way.
    CoinAnimationInfo CoinPayout(engine::Transform* from) const;

    /// Name of a screen type as the file writes it ("Menu", "BonusEnd", ...).
    static const char* ScreenTypeName(ScreenType type);
};

}
