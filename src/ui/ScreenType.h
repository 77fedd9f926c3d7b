#pragma once

#include <cstdint>

namespace Ui {

/// The full-screen views of the game; stored and compared as their integer values.
enum class ScreenType : std::int32_t {
    /// No screen.
    None = 0,
    /// Before each attempt: swipe to play, shop and settings.
    Menu = 1,
    /// Over the play.
    Game = 2,
    /// A won level: the coins are paid out.
    End = 3,
    /// A level lost late: the continue offer with its countdown.
    Dead = 4,
    /// Development aids.
    Debug = 5,
    /// A level lost early: restart only.
    Restart = 6,
    /// The skin shop.
    Shop = 7,
    /// A won bonus level: the payout with the multiplier offer.
    BonusEnd = 8,
};

}
