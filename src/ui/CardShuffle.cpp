/*
 * Builds the card shuffle as data: a clip with position keys for the nine cards, and a small state
 * machine that plays it on a trigger. Clip takes resting places from GridPosition and part names
 * from CardName, so whoever resolves the animated parts must use the same names and the same
 * spacing. Controller wraps that clip between two idle phases.
 */
#include "ui/CardShuffle.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace engine;

namespace Ui {

std::string CardShuffle::CardName(int index) {
    return "Card" + std::to_string(index);
}

// Columns run from -1 to 1 left to right and rows from 1 down to -1, with y pointing up. Card 5
// gets column 5 % 3 - 1 = 1 and row 1 - 5 / 3 = 0, so it rests at (spacingX, 0).
Vector2 CardShuffle::GridPosition(int index, float spacingX, float spacingY) {
    const int column = index % 3 - 1;
    const int row = 1 - index / 3;
    return {static_cast<float>(column) * spacingX, static_cast<float>(row) * spacingY};
}

std::shared_ptr<AnimationClip> CardShuffle::Clip(float spacingX, float spacingY) {
    auto clip = std::make_shared<AnimationClip>("CardShuffle", LENGTH, false);
    constexpr float PI = 3.14159265358979f;
    constexpr float GATHERED = 0.35f;
    constexpr float ORBIT_END = 1.3f;
    constexpr float OVERSHOOT = 1.55f;
    constexpr int ORBIT_STEPS = 8;
    // The smaller spacing sets the radius, so the circle fits a grid that is not square.
    const float radius = 0.45f * std::fmin(spacingX, spacingY);
    for (int i = 0; i < CARD_COUNT; ++i) {
        const Vector2 home = GridPosition(i, spacingX, spacingY);
        // A small fan in the middle keeps the gathered stack readable as nine cards.
        const Vector2 stack(static_cast<float>(i - 4) * 0.03f * spacingX,
                            static_cast<float>(i % 2) * 0.02f * spacingY);
        std::vector<std::pair<float, Vector2>> keys{{0.0f, home}, {GATHERED, stack}};
        const float phase = 2.0f * PI * static_cast<float>(i) / static_cast<float>(CARD_COUNT);
        // Alternate cards circle in opposite directions, so the deck reads as being mixed.
        const float direction = i % 2 == 0 ? 1.0f : -1.0f;
        for (int s = 1; s <= ORBIT_STEPS; ++s) {
            // Dividing by ORBIT_STEPS + 1 keeps f strictly between 0 and 1, so no orbit key falls
            // on the gathered key or the closing stack key. The first step has f = 1/9 and t of
            // about 0.456 s, the last f = 8/9 and about 1.194 s.
            const float f = static_cast<float>(s) / static_cast<float>(ORBIT_STEPS + 1);
            const float t = GATHERED + (ORBIT_END - GATHERED) * f;
            const float a = phase + direction * 2.0f * PI * f;
            // The sine makes the radius swell from small to full and shrink again, so the cards
            // spiral out of the stack and back. Odd cards keep to an inner circle of 0.6 times the
            // size.
            const float r = radius * std::sin(PI * f) * (i % 2 == 0 ? 1.0f : 0.6f);
            keys.emplace_back(t, Vector2(std::cos(a) * r, std::sin(a) * r));
        }
        keys.emplace_back(ORBIT_END, stack);
        // The cards fly 6% past their places and then settle. The centre card's home is the
        // origin, so it has no overshoot.
        keys.emplace_back(OVERSHOOT, home * 1.06f);
        keys.emplace_back(LENGTH, home);
        std::vector<std::pair<float, float>> xs;
        std::vector<std::pair<float, float>> ys;
        for (const auto& [t, p] : keys) {
            xs.emplace_back(t, p.x);
            ys.emplace_back(t, p.y);
        }
        clip->SetFloatKeys(CardName(i), PROPERTY_X, xs);
        clip->SetFloatKeys(CardName(i), PROPERTY_Y, ys);
    }
    clip->AddEvent(LENGTH, MIX_ENDED);
    return clip;
}

std::shared_ptr<AnimatorController> CardShuffle::Controller(float spacingX, float spacingY) {
    auto c = std::make_shared<AnimatorController>("CardShuffle");
    c->AddTrigger(MIX_TRIGGER);
    const int idle = c->AddState("Idle", nullptr);
    const int shuffle = c->AddState("Shuffle", Clip(spacingX, spacingY));
    c->AddTransition(idle, shuffle, {{ConditionMode::If, MIX_TRIGGER}}, 0.0f);
    auto& back = c->AddTransition(shuffle, idle, {}, 0.0f);
    // The way back has no condition, so the exit time alone triggers it: 1.0 means the clip has
    // played to its end.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    return c;
}

}
