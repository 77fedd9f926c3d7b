#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Collider;
class FieldReader;
struct Collision;
}

class Equipment;
class PhysicsPart;

/// A decorated tree that sheds its ornaments, once, when the ball strikes it hard enough: a solid
/// contact of one of its collision parts at a relative speed of at least `minVelocityForBreak`, or
/// the ball flying through one of its trigger parts faster than that.
class ChristmasTree : public engine::Component {
public:
    /// True once the ornaments were knocked off.
    bool IsBreaking() const { return isBreaking; }

    /// Template fields: "equipments" (references to the ornaments' `Equipment`), "collisionParts" and
    /// "triggerParts" (references to `PhysicsPart`s), "minVelocityForBreak" (not negative).
    static void ReadFields(ChristmasTree& tree, engine::FieldReader& reader);

    std::vector<engine::Ref<Equipment>> equipments;
    std::vector<engine::Ref<PhysicsPart>> collisionParts;
    std::vector<engine::Ref<PhysicsPart>> triggerParts;
    float minVelocityForBreak = 3.0f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleCollision(const engine::Collision& collision);
    void HandleTrigger(engine::Collider& other);
    void BreakAll(const engine::Vector3& velocity, const engine::Vector3& position);

    bool isBreaking = false;
    engine::Connections partConnections;
};
