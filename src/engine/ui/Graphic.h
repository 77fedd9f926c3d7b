#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class UiMesh;

/// Base of everything a UI element draws (images, texts, icons); one per object. Draws into the
/// element's rectangle with `Color()` times the tint a control puts on it times the alpha of the
/// canvas groups above. A raycast target catches the pointer inside its shape (and blocks what lies
/// beneath); a graphic that is not one lets the pointer through.
class Graphic : public Component {
public:
    Color GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    /// Alpha of `GetColor()`.
    float Alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = Clamp01(value); }
    /// Multiplier a control applies (pressed, disabled tints); white leaves the colour as it is.
    Color Tint() const { return tint; }
    void SetTint(const Color& value) { tint = value; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    /// Appends the triangles of this graphic in element-local units; the mesh's transform maps them to
    /// the screen. `alpha` is the product of the canvas groups above.
    virtual void Populate(UiMesh& mesh, const Rect& rect, float alpha) const = 0;
    /// True when the local point hits the drawn shape (the whole rectangle unless a shape says less).
    virtual bool HitLocal(const Vector2& local, const Rect& rect) const { return rect.Contains(local); }

protected:
    void Awake() override;
    void OnDestroy() override;
    /// Colour with tint and group alpha applied.
    Color FinalColor(const Color& base, float alpha) const {
        Color c = base * tint;
        c.a *= alpha;
        return c;
    }

private:
    Color color;
    Color tint;
    bool raycastTarget = true;
};

}
