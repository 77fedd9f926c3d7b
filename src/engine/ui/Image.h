#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <limits>

namespace engine::ui {

/// A filled shape over the element's rectangle: a plain rectangle, a rounded rectangle (a pill when the
/// radius reaches half the height), a circle (ellipse) or a sprite. Extras in local units: a darker
/// bottom edge (the chunky button look), a border and a soft drop shadow. A fill amount below 1 cuts
/// the shape horizontally (from the left or right) or radially (clockwise from 12 o'clock, or
/// counter-clockwise).
class Image final : public Graphic {
public:
    /// What the image draws.
    enum class Shape { Solid, RoundedRect, Circle, Sprite };
    /// How a fill amount below 1 cuts the shape.
    enum class FillMethod { None, Horizontal, Radial };

    Shape GetShape() const { return shape; }
    void SetShape(Shape value) { shape = value; }
    /// Corner radius of a rounded rectangle (clamped to half the short side).
    float CornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float value) { cornerRadius = value; }
    /// Sprite drawn by `Shape::Sprite` (setting one switches the shape to it).
    const Sprite& GetSprite() const { return sprite; }
    void SetSprite(Sprite value);
    /// Keeps the sprite's aspect ratio inside the rectangle.
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }

    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value) { fillMethod = value; }
    /// Visible fraction in [0, 1].
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
    /// Horizontal: fill from the right edge. Radial: fill counter-clockwise.
    bool FillReversed() const { return fillReversed; }
    void SetFillReversed(bool value) { fillReversed = value; }

    /// Darker band along the bottom: `height` local units in `color` (0 turns it off).
    void SetBottomEdge(float height, const Color& c) {
        edgeHeight = height;
        edgeColor = c;
    }
    float BottomEdgeHeight() const { return edgeHeight; }
    /// Border of `width` local units drawn inside the rectangle (0 turns it off).
    void SetBorder(float width, const Color& c) {
        borderWidth = width;
        borderColor = c;
    }
    /// Soft shadow: offset and softness in local units (transparent colour turns it off).
    void SetShadow(const Vector2& offset, float softness, const Color& c) {
        shadowOffset = offset;
        shadowSoftness = softness;
        shadowColor = c;
    }

    void Populate(UiMesh& mesh, const Rect& rect, float alpha) const override;
    bool HitLocal(const Vector2& local, const Rect& rect) const override;

private:
    void Outline(const Rect& r, std::vector<Vector2>& out, float scale) const;
    /// Draws the shape in `r`, cut off above `yMax` (local units).
    void DrawShape(UiMesh& mesh, const Rect& r, const Color& c, float feather,
                   float yMax = std::numeric_limits<float>::infinity()) const;
    void DrawRadial(UiMesh& mesh, const Rect& r, const Color& c) const;
    void DrawSprite(UiMesh& mesh, const Rect& r, const Color& c) const;

    Shape shape = Shape::Solid;
    float cornerRadius = 24.0f;
    Sprite sprite;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    bool fillReversed = false;
    float edgeHeight = 0.0f;
    Color edgeColor = Color::Hex(0x000000, 0.25f);
    float borderWidth = 0.0f;
    Color borderColor = Color::Hex(0xffffff);
    Vector2 shadowOffset{0.0f, -8.0f};
    float shadowSoftness = 16.0f;
    Color shadowColor = Color::Hex(0x000000, 0.0f);
};

}
