#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class FieldReader;
class GameObject;
}

/// Turns a car's wheels as the car moves (what moves it is elsewhere, for example a `MovingObstacle`).
/// The model faces along its local −x axis; every frame each wheel turns about its own z axis by the
/// distance travelled in the ground plane × `speedCoefficient`, forwards when the car moved the way it
/// faces and backwards otherwise.
class Car : public engine::Component {
public:
    /// Heading components at most this small count as 0.
    static constexpr float EPSILON = 1e-6f;

    /// Where the car was at the last frame.
    const engine::Vector3& LastPosition() const { return lastPosition; }

    /// Template fields: "wheels" (objects), "speedCoefficient" (degrees per world unit).
    static void ReadFields(Car& car, engine::FieldReader& reader);

    std::vector<engine::Ref<engine::GameObject>> wheels;
    float speedCoefficient = 90.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vector3 lastPosition{0.0f};
};
