#pragma once

#include "engine/ui/Graphic.h"

/// The game's procedural icons.
enum class GameIconType {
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
class GameIcon final : public engine::ui::Graphic {
public:
    GameIconType Type() const { return type; }
    void SetType(GameIconType value) { type = value; }
    /// Name of an icon type ("Coin", "StarFull", ...).
    static const char* Name(GameIconType type);
    /// Number of icon types.
    static constexpr int COUNT = int(GameIconType::Cup) + 1;

    void Populate(engine::ui::UiMesh& mesh, const engine::ui::Rect& rect, float alpha) const override;

private:
    GameIconType type = GameIconType::Coin;
};
