/*
 * Records where an object has been and turns that history into a ribbon of triangles. `LateUpdate`
 * feeds the frame time to `Step`, which advances the trail's own clock, drops old points from the
 * front of the deque and adds or moves points at the back; `BuildRibbon` only reads them.
 * `registry` holds raw pointers, so disabling and destruction both go through `Unregister`.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

TrailRenderer::~TrailRenderer() {
    Unregister();
}

void TrailRenderer::OnEnable() {
    if (!registered) {
        registry.push_back(this);
        registered = true;
    }
}

void TrailRenderer::OnDisable() {
    Unregister();
}

void TrailRenderer::Unregister() {
    if (registered) {
        // `registered` is true only while the pointer is in the list, so the search finds it;
        // erasing `end()` would be undefined.
        registry.erase(std::find(registry.begin(), registry.end(), this));
        registered = false;
    }
}

void TrailRenderer::LateUpdate() {
    Step(engine::Time::DeltaTime());
}

std::vector<Vector3> TrailRenderer::Positions() const {
    std::vector<Vector3> out;
    out.reserve(points.size());
    for (const Point& p : points) {
        out.push_back(p.position);
    }
    return out;
}

void TrailRenderer::Step(float dt) {
    clock += std::max(0.0f, dt);
    // Points are in time order, so the loop can stop at the first live one. It runs before the
    // `emitting` test so that a stopped trail still fades.
    while (!points.empty() && clock - points.front().time > lifetime) {
        points.pop_front();
    }
    if (!emitting) {
        return;
    }
    const Vector3 here = GetTransform().Position();
    // The newest point rides on the object; a fixed point is left behind every `minVertexDistance`.
    if (points.size() >= 2) {
        // Distance is measured from the last fixed point, not the moving head. With a spacing of
        // 0.1, points at 0 and 0.08 and the object at 0.12, the head stays at 0.08 and a new one
        // starts at 0.12.
        const Point& anchor = points[points.size() - 2];
        if (glm::distance(anchor.position, here) < minVertexDistance) {
            points.back() = {here, clock};
            return;
        }
    }
    // An object at rest refreshes its newest point instead of stacking duplicates.
    if (!points.empty() && glm::distance(points.back().position, here) <= 1e-6f) {
        points.back().time = clock;
        return;
    }
    points.push_back({here, clock});
}

void TrailRenderer::BuildRibbon(const Vector3& cameraPosition, std::vector<Vertex>& vertices,
                                std::vector<std::uint32_t>& indices) const {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    // Indices are offset by the vertices already present, so several trails can share the buffers.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = points[i].position;
        const Vector3 prev = points[i == 0 ? 0 : i - 1].position;
        const Vector3 next = points[i + 1 < n ? i + 1 : n - 1].position;
        Vector3 along = next - prev;
        if (glm::length(along) < 1e-6f) {
            along = FORWARD;
        }
        Vector3 toCamera = cameraPosition - p;
        Vector3 side = glm::cross(along, toCamera);
        // The cross product vanishes when the trail points at the camera; without the fallbacks,
        // normalising it would give NaN.
        if (glm::length(side) < 1e-6f) {
            side = glm::cross(along, UP);
        }
        if (glm::length(side) < 1e-6f) {
            side = RIGHT;
        }
        side = glm::normalize(side);
        // 0 at the tail (oldest), 1 at the head.
        const float t = float(i) / float(n - 1);
        const float half = LerpUnclamped(widthTail, widthHead, t) * 0.5f;
        const Color c = LerpColor(colorTail, colorHead, t);
        const Vector3 normal = glm::length(toCamera) > 0.0f ? glm::normalize(toCamera) : UP;
        vertices.push_back({p - side * half, normal, c});
        vertices.push_back({p + side * half, normal, c});
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const std::uint32_t a = base + i * 2;
        // Two triangles join the vertex pairs of neighbouring points: with `a` at 12 they are 12,
        // 13, 14 and 13, 15, 14.
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

}
