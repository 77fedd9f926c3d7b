#pragma once

#include "engine/render/Color.h"

#include <memory>
#include <string>

namespace engine {

/// How a surface is drawn: a colour (with alpha) that multiplies the vertex colours, lit by the
/// scene's light or unlit, opaque or alpha-blended. A plain value: copy it to give one object its
/// own material (`std::make_shared<Material>(*shared)`).
class Material {
public:
    /// Opaque white, lit, fogged, single-sided, no outline.
    Material() = default;
    /// A material of `materialColor`; an alpha below 1 makes it transparent.
    explicit Material(const Color& materialColor, bool isLit = true)
        : color(materialColor), lit(isLit), transparent(materialColor.w < 1.0f) {}

    /// Name for logs and debugging.
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    const Color& GetColor() const { return color; }
    /// Sets the colour; an alpha below 1 does not by itself make the material transparent.
    void SetColor(const Color& value) { color = value; }
    /// Alpha of the colour.
    float Alpha() const { return color.w; }
    void SetAlpha(float value) { color.w = value; }

    /// True when the directional light and ambient shade the surface; false draws the flat colour.
    bool Lit() const { return lit; }
    void SetLit(bool value) { lit = value; }

    /// True when the surface is alpha-blended (drawn after opaque ones, back to front, no depth
    /// writes).
    bool Transparent() const { return transparent; }
    void SetTransparent(bool value) { transparent = value; }

    /// True when both faces of each triangle are drawn.
    bool DoubleSided() const { return doubleSided; }
    void SetDoubleSided(bool value) { doubleSided = value; }

    /// True when scene fog applies.
    bool Fog() const { return fog; }
    void SetFog(bool value) { fog = value; }

    /// Width in world units of a dark outline shell around the surface; 0 draws none.
    float OutlineWidth() const { return outlineWidth; }
    void SetOutlineWidth(float value) { outlineWidth = value < 0.0f ? 0.0f : value; }
    const Color& OutlineColor() const { return outlineColor; }
    void SetOutlineColor(const Color& value) { outlineColor = value; }

    /// Shared opaque white lit material, the default of renderers without one.
    static const std::shared_ptr<Material>& Default();

private:
    std::string name;
    Color color{1, 1, 1, 1};
    bool lit = true;
    bool transparent = false;
    bool doubleSided = false;
    bool fog = true;
    float outlineWidth = 0.0f;
    Color outlineColor{0.08f, 0.08f, 0.12f, 1.0f};
};

}
