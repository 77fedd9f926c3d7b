#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Color.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class RenderTexture;

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A perspective view from its object's transform, looking along the object's forward (+z) with its
/// up. The pixel size is the screen's unless set. The projections are plain maths and work headless.
/// With a target texture the camera draws into that texture instead of the screen, before the
/// screen's camera, clearing to its background colour; it draws only the objects of the layers in its
/// culling mask.
class Camera : public Component {
public:
    /// A camera at its object's transform with a 50 degree vertical field of view.
    Camera() = default;
    ~Camera() override;

    /// Vertical field of view in degrees (clamped to 1..179).
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClip() const { return nearClip; }
    float FarClip() const { return farClip; }
    /// Sets both clip distances; a near plane of at most 0 or a far plane not beyond it is refused.
    void SetClipPlanes(float nearDistance, float farDistance);

    /// Size in pixels of the image the camera draws: the screen's view area (see `Screen`), or the
    /// one set here. Screen points of the camera count from that image's bottom-left corner.
    int PixelWidth() const;
    int PixelHeight() const;
    /// Draws into `width` × `height` pixels instead of the screen; 0 × 0 follows the screen again. A
    /// target texture's size comes before this one.
    void SetPixelSize(int width, int height);

    /// The texture drawn into instead of the screen, or nullptr (the default) for the screen. The
    /// camera shares it; the drawing layer keeps its pixels while anyone does.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture = std::move(texture); }
    /// What a camera with a target texture clears to, alpha included, where the sky would be drawn;
    /// transparent by default, so whatever shows the texture shows through around the objects.
    const Color& BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(const Color& value) { backgroundColor = value; }
    /// The light, ambient and fog a camera with a target texture draws under, in place of the scene's
    /// current ones; none (the default) follows the scene. For pictures that must not change with it.
    const std::optional<RenderSettings>& Look() const { return look; }
    void SetLook(std::optional<RenderSettings> value) { look = std::move(value); }
    /// Bit n set: objects on layer n are drawn. Every layer by default.
    std::uint32_t CullingMask() const { return cullingMask; }
    void SetCullingMask(std::uint32_t value) { cullingMask = value; }
    /// True when objects on `layer` (0..31) are drawn by this camera.
    bool Draws(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0; }
    float Aspect() const { return float(PixelWidth()) / float(PixelHeight()); }

    /// World to camera space (x right, y up, z forward).
    Matrix4 ViewMatrix() const;
    /// Camera space to OpenGL clip space (depth -1..1).
    Matrix4 ProjectionMatrix() const;
    /// Projection times view; `GetFrustum` is its view volume.
    Matrix4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    Frustum GetFrustum() const { return Frustum(ViewProjectionMatrix()); }

    /// World point to viewport: x and y from 0 (left, bottom) to 1 (right, top), z the distance in
    /// front of the camera along its forward axis (negative behind it, where x and y mirror).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// World point to pixels with the origin at the bottom-left and y up; z as for the viewport.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// Viewport point (x, y in 0..1, z distance along forward) back to the world.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    /// Pixel point (origin bottom-left, z distance along forward) back to the world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the camera through a pixel (origin bottom-left).
    Ray ScreenPointToRay(const Vector2& screen) const;

    /// The screen's camera: the one of the object tagged "MainCamera", else the first enabled camera;
    /// cameras with a target texture are never it. nullptr when none.
    static Camera* Main();
    /// Every camera now active and enabled, in order of enabling.
    static const std::vector<Camera*>& All() { return registry; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();

    float fieldOfView = 50.0f;
    float nearClip = 0.1f;
    float farClip = 400.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::shared_ptr<RenderTexture> targetTexture;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::optional<RenderSettings> look;
    std::uint32_t cullingMask = ~0u;
    bool registered = false;

    static inline std::vector<Camera*> registry;
};

}
