#pragma once

#include <string_view>

namespace engine {

/// The named easing functions (Robert Penner's set). Each maps progress 0..1 to eased progress with
/// f(0) = 0 and f(1) = 1; Back and Elastic overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased progress of `ease` at progress `t` (0..1; values outside are passed to the formula as is).
float EvaluateEase(Ease ease, float t);

/// Reads an ease by name ("OutQuad"; case does not matter). False, leaving `out` as it was, for an
/// unknown name.
bool ParseEase(std::string_view name, Ease& out);

/// The name of `ease` as `ParseEase` reads it.
std::string_view EaseName(Ease ease);

}
