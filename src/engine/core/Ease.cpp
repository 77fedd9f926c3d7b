/*
 * Turns a progress value into an eased one through a switch over `Ease`, and converts between
 * eases and their names through a single table. The power cases share three small helpers, and the
 * bounce cases are all built from `OutBounce` by mirroring and scaling. No state is kept between
 * calls. Both name lookups work by position, so the table and the enum must stay in the same
 * order.
 */
#include "engine/core/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Sets how far the Back cases overshoot: `InBack` at t = 0.5 gives 2.70158 * 0.125 - 1.70158 *
// 0.25, about -0.088.
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;
// Radians per unit of the 10t term, so one full swing takes 3 units, or 0.3 of the progress range.
constexpr float ELASTIC = 2.0f * PI / 3.0f;
// With the 20t term one swing takes 4.5 units, or 0.225 of the range.
constexpr float ELASTIC_IN_OUT = 2.0f * PI / 4.5f;

// Entry i names the enumerator whose value is i. Change this table and the enum together, or names
// shift onto the wrong ease.
constexpr std::array<std::string_view, 31> NAMES{
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

// Four parabolas that each reach 1 where they end. This works because n equals d squared: the
// first arc at t = 1/d gives n / (d * d) = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        // Centres the arc on its lowest point, 0.75. For t = 0.5 the shifted t is -0.125 / 2.75,
        // and the result is 0.015625 + 0.75 = 0.765625.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

float InPow(float t, int n) {
    return Power(t, n);
}

// The In curve turned by half a circle: n = 2 at t = 0.25 gives 1 - 0.5625 = 0.4375.
float OutPow(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}

float InOutPow(float t, int n) {
    if (t < 0.5f) {
        // The factor 2^(n-1) brings this half to exactly 0.5 at the midpoint. With n = 3, t = 0.25
        // gives 4 * 0.015625 = 0.0625, and the other half mirrors it with 0.9375 at t = 0.75.
        return Power(2.0f, n - 1) * Power(t, n);
    }
    return 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}

float EvaluateEase(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * PI / 2.0f);
    case Ease::OutSine:
        return std::sin(t * PI / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return InPow(t, 2);
    case Ease::OutQuad:
        return OutPow(t, 2);
    case Ease::InOutQuad:
        return InOutPow(t, 2);
    case Ease::InCubic:
        return InPow(t, 3);
    case Ease::OutCubic:
        return OutPow(t, 3);
    case Ease::InOutCubic:
        return InOutPow(t, 3);
    case Ease::InQuart:
        return InPow(t, 4);
    case Ease::OutQuart:
        return OutPow(t, 4);
    case Ease::InOutQuart:
        return InOutPow(t, 4);
    case Ease::InQuint:
        return InPow(t, 5);
    case Ease::OutQuint:
        return OutPow(t, 5);
    case Ease::InOutQuint:
        return InOutPow(t, 5);
    case Ease::InExpo:
        // The power is still 2^-10 at t = 0, so the start is pinned to reach 0 exactly; `OutExpo`
        // pins its end for the same reason.
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f) {
            return 0.0f;
        }
        if (t >= 1.0f) {
            return 1.0f;
        }
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
        // Clamping the radicand keeps t outside the unit range from giving NaN: t = 1.2 yields 1.
        return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
        return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
        return t < 0.5f
                   ? (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                   : (std::sqrt(std::fmax(0.0f, 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f))) + 1.0f) /
                         2.0f;
    case Ease::InBack:
        return (BACK + 1.0f) * t * t * t - BACK * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT) / 2.0f;
        }
        // Here u runs from -1 to 0. Both halves give 0.5 at t = 0.5.
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
        // The damped sine does not vanish exactly at the far end, so both ends are fixed by hand.
        if (t <= 0.0f || t >= 1.0f) {
            return t <= 0.0f ? 0.0f : 1.0f;
        }
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ELASTIC);
    case Ease::OutElastic:
        if (t <= 0.0f || t >= 1.0f) {
            return t <= 0.0f ? 0.0f : 1.0f;
        }
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * ELASTIC) + 1.0f;
    case Ease::InOutElastic:
        if (t <= 0.0f || t >= 1.0f) {
            return t <= 0.0f ? 0.0f : 1.0f;
        }
        return t < 0.5f
                   ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * ELASTIC_IN_OUT)) /
                         2.0f
                   : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * ELASTIC_IN_OUT) /
                             2.0f +
                         1.0f;
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half runs a bounce at double speed and half height: t = 0.25 gives (1 - 0.765625) /
        // 2, about 0.117.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached by a value that matches no enumerator, which then behaves as linear.
    return t;
}

bool ParseEase(std::string_view name, Ease& out) {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (SameIgnoringCase(name, NAMES[i])) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    // A negative value wraps to a huge index, so this one comparison catches it too.
    return index < NAMES.size() ? NAMES[index] : std::string_view("Linear");
}

}
