#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

/// Alpha and input switches over an element and everything below it: alphas multiply down the tree;
/// a group that is not interactable makes the controls below ignore the pointer (they look disabled);
/// a group that does not block raycasts lets the pointer through to what lies beneath.
class CanvasGroup final : public Component {
public:
    /// Opacity in [0, 1] applied to the subtree.
    float Alpha() const { return alpha; }
    /// Clamped to [0, 1].
    void SetAlpha(float value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}
