/*
 * Turns the object's transform and the lens settings into view and projection matrices, and
 * converts points between world, viewport and pixels. The pixel conversions go through the
 * viewport ones, which share the field of view and aspect, so a point taken one way comes back the
 * other. Enabled cameras sit in a static registry that Main searches.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera::~Camera() {
    Unregister();
}

void Camera::SetFieldOfView(float degrees) {
    fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    if (nearDistance <= 0.0f || farDistance <= nearDistance) {
        Log::Error("Camera clip planes refused: near {} far {}", nearDistance, farDistance);
        return;
    }
    nearClip = nearDistance;
    farClip = farDistance;
}

int Camera::PixelWidth() const {
    if (targetTexture) {
        return targetTexture->Width();
    }
    return pixelWidth > 0 ? pixelWidth : Screen::ViewWidth();
}

int Camera::PixelHeight() const {
    if (targetTexture) {
        return targetTexture->Height();
    }
    return pixelHeight > 0 ? pixelHeight : Screen::ViewHeight();
}

// Negative sizes become 0, and each axis falls back to the screen on its own: 256 × 0 gives a
// width of 256 and the screen view's height.
void Camera::SetPixelSize(int width, int height) {
    pixelWidth = std::max(0, width);
    pixelHeight = std::max(0, height);
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left out, so a scaled object does not stretch the view.
    const Matrix4 world = glm::translate(Matrix4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has no projection; the viewport centre at distance 0
    // stands in for the division by zero.
    if (clip.w == 0.0f) {
        return {0.5f, 0.5f, 0.0f};
    }
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * float(PixelWidth()), v.y * float(PixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a 90 degree view and aspect 2, viewport (1, 0.5) at z 10 lands 20 units right of the
    // axis and 0 above it.
    const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * Aspect();
    const float y = (viewport.y * 2.0f - 1.0f) * tanHalf;
    const Vector3 local(x * viewport.z, y * viewport.z, viewport.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint({screen.x / float(PixelWidth()), screen.y / float(PixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 origin = GetTransform().Position();
    // Distance 1 keeps this point apart from the origin, so the difference has a length to
    // normalize.
    const Vector3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    return {origin, glm::normalize(far - origin)};
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : registry) {
        if (c->targetTexture) {
            continue;
        }
        if (c->GetGameObject().CompareTag("MainCamera")) {
            return c;
        }
        // Remembered only as the fallback, since a tagged camera may still come later in the
        // registry.
        if (!first) {
            first = c;
        }
    }
    return first;
}

void Camera::OnEnable() {
    if (!registered) {
        registry.push_back(this);
        registered = true;
    }
}

void Camera::OnDisable() {
    Unregister();
}

void Camera::Unregister() {
    // Both OnDisable and the destructor come here; the flag makes the second call do nothing, as
    // erasing a camera that is not found would be undefined.
    if (registered) {
        registry.erase(std::find(registry.begin(), registry.end(), this));
        registered = false;
    }
}

}
