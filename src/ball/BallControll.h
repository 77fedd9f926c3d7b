#pragma once

#include "ball/BallControllSettings.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

#include <optional>
#include <vector>

/// A stand-alone drag prototype, tied to nothing else in the game: a drag bends a path whose side
/// profile comes from the aim curve and whose direction follows the finger's sideways movement, and
/// after the release the moved object walks that path a tenth of a unit further each frame until it
/// is past z = 10. Takes the UI event system's drag notifications in screen pixels.
class BallControll : public engine::Component,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    /// Forward length of the path and scale of its sideways profile, in world units.
    static constexpr float PATH_LENGTH = 10.0f;
    /// Forward advance of the path point per frame after a release, in world units.
    static constexpr float FRAME_STEP = 0.1f;

    /// Uses `value` instead of the tuning file; call before the object is created to skip the file.
    void SetSettings(const BallControllSettings& value);
    /// The object moved along the path after a release (none by default).
    void SetMovingTransform(engine::Transform* value);

    /// Drag start, movement and end at `pixels`.
    void BeginDrag(const engine::Vector2& pixels);
    void Drag(const engine::Vector2& pixels);
    void EndDrag(const engine::Vector2& pixels);

    void OnBeginDrag(engine::ui::PointerEventData& data) override { BeginDrag(data.position); }
    void OnDrag(engine::ui::PointerEventData& data) override { Drag(data.position); }
    void OnEndDrag(engine::ui::PointerEventData& data) override { EndDrag(data.position); }

    /// The aim curve as the last drag bent it.
    const engine::AnimationCurve& WorkingCurve() const { return workingCurve; }
    /// Start and end of the path's straight line.
    engine::Vector3 PathStart() const { return pathStart; }
    engine::Vector3 PathEnd() const { return pathEnd; }
    /// The path sampled at `count` equal forward steps from start to end (count + 1 points), as of the
    /// last drag movement.
    const std::vector<engine::Vector3>& DiagnosticPath() const { return diagnosticPath; }
    /// True from a release until the next drag start.
    bool IsDragEnded() const { return isDragEnded; }
    /// Seconds the moved object has walked since the release.
    float ElapsedTime() const { return elapsedTime; }

    /// The point of the path whose straight line is at forward position `z`: the line point pushed
    /// sideways (at right angles to the line) by PATH_LENGTH × the curve at the line point's progress.
    /// A line with no sideways component runs straight along z from the start.
    static engine::Vector3 PathPoint(const engine::Vector3& start, const engine::Vector3& end,
                                     const engine::AnimationCurve& curve, float z);

protected:
    void Awake() override;
    void Update() override;

private:
    std::optional<BallControllSettings> settings;
    engine::Ref<engine::GameObject> movingObject;
    engine::Vector2 resolution{1.0f};
    engine::Vector2 beginDragPoint{0.0f};
    engine::AnimationCurve workingCurve;
    engine::Vector3 pathStart{0.0f};
    engine::Vector3 pathEnd{0.0f, 0.0f, PATH_LENGTH};
    std::vector<engine::Vector3> diagnosticPath;
    bool isDragEnded = false;
    float elapsedTime = 0.0f;
};
