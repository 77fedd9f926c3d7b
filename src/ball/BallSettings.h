#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Paths.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The tuned values of the ball, read from a JSON file (content/tuning/ball.json):
///   {"flight": {"speed": f, "speedCoefficient": f, "movingAnimationCurve": [keys], "bezieLayer": i,
///               "yOffsetCurve": [keys], "yRotationCoefficient": f, "minXRotationCoefficient": f,
///               "maxXRotationCoefficient": f},
///    "body": {"radius": f, "mass": f, "drag": f, "angularDrag": f, "bounciness": f, "friction": f,
///             "continuousCollision": bool, "color": [r, g, b]},
///    "trails": {"minStagesForFireTrail": i, "trail": "resource path", "fireTrail": "resource path"}}
/// Curves are lists of keys {"time", "value", "inTangent", "outTangent"}. Every field is required.
struct BallSettings {
    /// Where the game reads its settings.
    static std::string DefaultFile() { return engine::Paths::ContentFile("tuning/ball.json"); }

    /// Ground speed along the curve in world units per second (above 0).
    float speed = 10.0f;
    /// Factor from the per-step displacement to the reported flight velocity and the hand-over
    /// impulse (at least 0).
    float speedCoefficient = 50.0f;
    /// Elapsed fraction of the flight time to curve parameter.
    engine::AnimationCurve movingAnimationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    /// Physics layer (0..31) whose colliders never interrupt the curve flight.
    int bezieLayer = 0;
    /// Vertical profile over the curve parameter, multiplied by the shot's height.
    engine::AnimationCurve yOffsetCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    /// Degrees of spin about the vertical axis per world unit of sideways step.
    float yRotationCoefficient = 0.0f;
    /// Bounds of the random forward spin in degrees per world unit of forward step (min at most max).
    float minXRotationCoefficient = 0.0f;
    float maxXRotationCoefficient = 0.0f;

    /// Radius of the ball's sphere in world units (above 0).
    float radius = 0.11f;
    /// Mass in kilograms (above 0).
    float mass = 1.0f;
    /// Linear and angular damping per second (at least 0).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    /// Surface of the ball: restitution 0..1 and friction (at least 0).
    float bounciness = 0.5f;
    float friction = 0.6f;
    /// Whether the free ball is swept between steps so it cannot pass through thin colliders.
    bool continuousCollision = false;
    /// Colour of the ball's mesh, RGB 0..1.
    engine::Vector3 color{1.0f};

    /// Stage count a level must exceed for its last stage to show the fire trail (at least 0).
    int minStagesForFireTrail = 2;
    /// Resource paths of the normal and the fire trail effect templates (not empty).
    std::string trail;
    std::string fireTrail;

    /// Reads settings from a parsed document; on any problem returns nothing and appends one line per
    /// problem to `errors`, each naming `file`, the field and the value.
    static std::optional<BallSettings> Parse(const nlohmann::json& root, const std::string& file,
                                             std::vector<std::string>& errors);
    /// Reads settings from JSON text; a syntax error is one line naming the file and the position.
    static std::optional<BallSettings> ParseText(std::string_view text, const std::string& file,
                                                 std::vector<std::string>& errors);
    /// Reads the file at `path`; every problem is logged as an error line.
    static std::optional<BallSettings> Load(const std::string& path = DefaultFile());
};
