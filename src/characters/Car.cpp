/*
 * Rolls the wheels by the distance the object moved since the previous Update. Awake seeds
 * lastPosition and each Update replaces it; height changes are left out, so purely vertical
 * movement turns nothing.
 */
#include "characters/Car.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cmath>

void Car::Awake() {
    // Starting from where the car stands, not the origin, so the first frame does not spin the wheels
    // by the whole distance from the world's centre.
    lastPosition = GetTransform().Position();
}

void Car::Update() {
    const engine::Vector3 position = GetTransform().Position();
    const engine::Vector2 delta(position.x - lastPosition.x, position.z - lastPosition.z);
    lastPosition = position;
    const float distance = glm::length(delta);
    // Standing still ends here, which also keeps the division by distance below from dividing by
    // zero.
    if (distance <= 0.0f) {
        return;
    }
    const float yaw = glm::radians(GetTransform().EulerAngles().y);
    // Yaw 0 gives (-1, 0), the local −x axis. At yaw 90 the cosine leaves a tiny remainder instead
    // of 0, and the next two lines remove it so that its sign does not count.
    engine::Vector2 heading(-std::cos(yaw), std::sin(yaw));
    heading.x = std::fabs(heading.x) <= EPSILON ? 0.0f : heading.x;
    heading.y = std::fabs(heading.y) <= EPSILON ? 0.0f : heading.y;
    const engine::Vector2 direction = delta / distance;
    const bool forward = engine::Sign(heading.x) == engine::Sign(direction.x) &&
                         engine::Sign(heading.y) == engine::Sign(direction.y);
    // At 90 degrees per unit, moving 0.5 units turns the wheels by 45 degrees, or by -45 in
    // reverse.
    const float degrees = (forward ? 1.0f : -1.0f) * distance * speedCoefficient;
    for (const engine::Ref<engine::GameObject>& entry : wheels) {
        if (engine::GameObject* wheel = entry.Get()) {
            wheel->GetTransform().Rotate(engine::Vector3(0.0f, 0.0f, degrees));
        }
    }
}

void Car::ReadFields(Car& car, engine::FieldReader& reader) {
    reader.Read("wheels", car.wheels);
    reader.Read("speedCoefficient", car.speedCoefficient);
}
