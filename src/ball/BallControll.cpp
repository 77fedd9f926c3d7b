/*
 * Turns a screen drag into a bent path and walks an object along it. Each drag movement rebuilds
 * the working curve, the end points and the sampled path from the settings' untouched aim curve,
 * so bends do not add up. Update reads that same curve and those end points once a release has set
 * the flag.
 */
#include "ball/BallControll.h"

#include "ball/BezieControllSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

void BallControll::SetSettings(const BallControllSettings& value) {
    settings = value;
    workingCurve = settings->aimCurve;
}

void BallControll::SetMovingTransform(engine::Transform* value) {
    movingObject = value ? &value->Owner() : nullptr;
}

void BallControll::Awake() {
    resolution = engine::Vector2(static_cast<float>(engine::Screen::Width()),
                                 static_cast<float>(engine::Screen::Height()));
    if (!settings) {
        if (auto loaded = BallControllSettings::Load(BezieControllSettings::DefaultFile())) {
            SetSettings(*loaded);
        } else {
            engine::Log::Error("BallControll: no settings, drags are ignored");
        }
    }
}

void BallControll::BeginDrag(const engine::Vector2& pixels) {
    if (!settings) {
        return;
    }
    // Stored as a fraction of the screen size that Awake reads; before Awake the resolution is 1
    // and the value stays in pixels.
    beginDragPoint = pixels / resolution;
    // Halts a walk still under way, since Update moves nothing while this is false.
    isDragEnded = false;
}

void BallControll::Drag(const engine::Vector2& pixels) {
    if (!settings) {
        return;
    }
    const engine::Vector2 n = pixels / resolution;
    const engine::Vector2 d = n - beginDragPoint;
    std::vector<engine::Keyframe> keys = settings->aimCurve.Keys();
    // A purely horizontal or vertical drag gives 0, while one of 0.5 by 0.4 gives 0.2. Keys 0 to 2
    // must exist here.
    keys[1].value = std::abs(d.x) * std::abs(d.y);
    // Both tangents are chord slopes to key 1: with times 0, 0.5 and 1, end values 0 and a middle
    // of 0.2, they are 0.4 and -0.4. Neighbouring keys need different times.
    keys[0].outTangent = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    keys[2].inTangent = (keys[1].value - keys[2].value) / (keys[1].time - keys[2].time);
    workingCurve = engine::AnimationCurve(std::move(keys));
    pathStart = engine::Vector3(0.0f);
    // The path leans against the drag: moving x up by 0.2 puts the end at x = -2.
    pathEnd = engine::Vector3((beginDragPoint.x - n.x) * PATH_LENGTH, 0.0f, PATH_LENGTH);
    diagnosticPath.clear();
    const int count = settings->count;
    for (int i = 0; i <= count; ++i) {
        const float z =
            pathStart.z + (pathEnd.z - pathStart.z) * static_cast<float>(i) / static_cast<float>(count);
        diagnosticPath.push_back(PathPoint(pathStart, pathEnd, workingCurve, z));
    }
}

void BallControll::EndDrag(const engine::Vector2&) {
    if (!settings) {
        return;
    }
    elapsedTime = 0.0f;
    isDragEnded = true;
}

void BallControll::Update() {
    engine::GameObject* moving = movingObject.Get();
    if (!isDragEnded || !moving) {
        return;
    }
    engine::Transform& transform = moving->GetTransform();
    const float z = transform.Position().z;
    if (z > PATH_LENGTH) {
        return;
    }
    elapsedTime += engine::Time::DeltaTime();
    transform.SetPosition(PathPoint(pathStart, pathEnd, workingCurve, z + FRAME_STEP));
}

engine::Vector3 BallControll::PathPoint(const engine::Vector3& start, const engine::Vector3& end,
                                        const engine::AnimationCurve& curve, float z) {
    engine::Vector3 line(start.x, 0.0f, z);
    // With no sideways movement the slope form of the line has no value; the line then runs along z.
    if (end.x != start.x) {
        // Solves z = k * x + b for x: from (0, 0) to (-2, 10), k is -5 and b is 0, so z = 5 gives
        // x = -1.
        const float k = (end.z - start.z) / (end.x - start.x);
        const float b = end.z - k * end.x;
        line.x = (z - b) / k;
    }
    const float span = glm::length(end - start);
    const float u = span > 0.0f ? std::clamp(glm::length(line - start) / span, 0.0f, 1.0f) : 0.0f;
    const float c = curve.Evaluate(u);
    // The added quarter turn makes the sine and cosine below point at right angles to the line; a
    // path straight along z is pushed along x.
    const float theta = std::atan2(end.x - start.x, end.z - start.z) + glm::half_pi<float>();
    return engine::Vector3(line.x + PATH_LENGTH * c * std::sin(theta), 0.0f,
                           z + PATH_LENGTH * c * std::cos(theta));
}
