#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Graphic;
class RectTransform;
class UiMesh;

/// The root of a UI tree, drawn over the 3D scene in screen space. Sits on a root object; its
/// rectangle covers the screen in canvas units (screen pixels divided by the scale factor of the
/// object's `CanvasScaler`, or 1 without one). Canvases draw in ascending `SortOrder`, equal orders in
/// creation order. Each frame the layout pass recomputes every rectangle top-down and lists the
/// graphics in draw order; hit-testing and drawing use that list.
class Canvas final : public Component {
public:
    /// A graphic as the last layout pass saw it.
    struct Node {
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        /// Local units to screen pixels, with the visual offsets of the element and its parents.
        Affine2 toScreen;
        /// Screen pixels to local units, without visual offsets (hit-testing).
        Affine2 fromScreen;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };

    /// Makes a root object with a rectangle, a canvas and a scaler at the reference resolution.
    static Canvas& Create(const std::string& name, int sortOrder = 0);

    /// Size of the screen in pixels the canvases fill (`engine::Screen`, kept by the window layer).
    static Vector2 ScreenSize();

    int SortOrder() const { return sortOrder; }
    void SetSortOrder(int value) { sortOrder = value; }
    /// Declares that this canvas's graphics fill the whole screen opaquely while the canvas is at
    /// full alpha (a loading screen). Off by default.
    void SetCoversScreen(bool value) { coversScreen = value; }
    bool CoversScreen() const { return coversScreen; }
    /// True while an active canvas that covers the screen is at full alpha (its root's canvas group,
    /// if any, at 1): nothing drawn beneath the canvases can be seen, so the 3D pass need not be shown.
    static bool ScreenCovered();
    /// Screen pixels per canvas unit.
    float ScaleFactor() const;

    /// Recomputes the rectangles of this canvas and the list of its graphics.
    void UpdateLayout();
    /// Graphics in draw order, as of the last `UpdateLayout`.
    const std::vector<Node>& Nodes() const { return nodes; }
    /// Appends the objects whose raycast-target graphics contain the screen point, topmost first.
    void Raycast(const Vector2& screen, std::vector<GameObject*>& hits) const;
    /// Appends this canvas's triangles.
    void BuildMesh(UiMesh& mesh) const;

    /// Active canvases in draw order (bottom first).
    static std::vector<Canvas*> All();
    /// Runs the layout pass of every active canvas.
    static void UpdateAll();
    /// Raycast over every canvas, topmost canvas first.
    static void RaycastAll(const Vector2& screen, std::vector<GameObject*>& hits);
    /// Lays out every canvas and draws into `mesh` (cleared first) those not beneath a canvas that
    /// covers the screen at full alpha.
    static void BuildAll(UiMesh& mesh);
    /// First active UI object named `name` in any canvas (canvases topmost first, depth first), or nullptr.
    static GameObject* FindElement(const std::string& name);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;

    struct Inherited {
        float alpha;
        bool interactable;
        bool blocks;
        bool clipped;
        Rect clip;
        Vector2 offset;
    };

    // Covers the screen and is at full alpha.
    bool Opaque() const;
    void ApplyScreen(RectTransform& root);
    void Visit(RectTransform& rt, Inherited state);

    static inline std::uint64_t nextSerial = 0;

    int sortOrder = 0;
    bool coversScreen = false;
    std::uint64_t serial = 0;
    std::vector<Node> nodes;
};

}
