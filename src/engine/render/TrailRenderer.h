#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

#include <deque>
#include <vector>

namespace engine {

/// A ribbon that follows its object: the positions of the last `Time()` seconds, drawn facing the
/// camera, with width and colour blended from the head (newest) to the tail (oldest). Records in
/// `LateUpdate` by the frame's scaled time; a disabled trail is not drawn and records nothing.
class TrailRenderer : public Component {
public:
    /// A white trail of 0.4 s, 0.25 m wide at the head, tapering to nothing.
    TrailRenderer() = default;
    ~TrailRenderer() override;

    /// Seconds a recorded point lives.
    float Time() const { return lifetime; }
    void SetTime(float seconds) { lifetime = seconds > 0.0f ? seconds : 0.0f; }
    /// A new point is recorded once the object moved this far from the last one.
    float MinVertexDistance() const { return minVertexDistance; }
    void SetMinVertexDistance(float value) { minVertexDistance = value > 0.0f ? value : 0.0f; }
    /// Width at the head and at the tail.
    void SetWidth(float head, float tail) {
        widthHead = head;
        widthTail = tail;
    }
    float HeadWidth() const { return widthHead; }
    float TailWidth() const { return widthTail; }
    /// Colour at the head and at the tail.
    void SetColors(const Color& head, const Color& tail) {
        colorHead = head;
        colorTail = tail;
    }
    const Color& HeadColor() const { return colorHead; }
    const Color& TailColor() const { return colorTail; }
    /// While false no new points are recorded; old ones still age away.
    bool Emitting() const { return emitting; }
    void SetEmitting(bool value) { emitting = value; }

    /// Forgets the whole history (an object moved back to its start leaves a clean trail).
    void Clear() { points.clear(); }
    /// Number of recorded points (the head included).
    std::size_t PointCount() const { return points.size(); }
    /// Recorded world positions, oldest first.
    std::vector<Vector3> Positions() const;

    /// Records the current position and drops expired points; `dt` seconds have passed.
    void Step(float dt);
    /// Appends the camera-facing ribbon (world space, unlit colours) to `out`; nothing for fewer
    /// than two points.
    void BuildRibbon(const Vector3& cameraPosition, std::vector<Vertex>& vertices,
                     std::vector<std::uint32_t>& indices) const;

    /// Every trail now active and enabled.
    static const std::vector<TrailRenderer*>& All() { return registry; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    void Unregister();

    float lifetime = 0.4f;
    float minVertexDistance = 0.1f;
    float widthHead = 0.25f;
    float widthTail = 0.0f;
    Color colorHead{1, 1, 1, 0.9f};
    Color colorTail{1, 1, 1, 0.0f};
    bool emitting = true;
    float clock = 0.0f;
    std::deque<Point> points;
    bool registered = false;

    static inline std::vector<TrailRenderer*> registry;
};

}
