#pragma once

#include "engine/ui/Graphic.h"

namespace engine::ui {

/// The game's procedural icons.
enum class IconType {
    Coin,
    Key,
    StarFull,
    StarEmpty,
    BallFull,
    BallEmpty,
    Lock,
    Gear,
    VibrationOn,
    VibrationOff,
    Play,
    Arrow,
    Chest,
    Gift,
    Cup
};

/// A vector icon drawn in its own colours, fitted into the largest centred square of the rectangle;
/// `GetColor()` tints it (white keeps the icon's palette). No image files are involved.
class Icon final : public Graphic {
public:
    IconType Type() const { return type; }
    void SetType(IconType value) { type = value; }
    /// Name of an icon type ("Coin", "StarFull", ...).
    static const char* Name(IconType type);
    /// Number of icon types.
    static constexpr int COUNT = int(IconType::Cup) + 1;

    void Populate(UiMesh& mesh, const Rect& rect, float alpha) const override;

private:
    IconType type = IconType::Coin;
};

}
