/*
 * Hands the component registry one reading function for each of three physics components. A
 * function loads the component's present value into a local, lets the `FieldReader` overwrite it
 * and calls the setter only when the read succeeded, so a field that is not read leaves the
 * component as it was. Both collider types go through `ReadCommon` first. Sizes, radius and mass
 * are also range-checked, and a bad one goes to `Reject` instead of the setter.
 */
#include "engine/physics/PhysicsComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

namespace {

// Bounciness and friction live in one struct, so the current material is copied, both reads change
// the copy, and it is set once. A template with only "friction": 0.2 keeps the bounciness and
// combine modes the collider already had.
void ReadCommon(Collider& collider, FieldReader& reader) {
    bool trigger = collider.IsTrigger();
    if (reader.Read("isTrigger", trigger)) {
        collider.SetIsTrigger(trigger);
    }
    Vector3 center = collider.Center();
    if (reader.Read("center", center)) {
        collider.SetCenter(center);
    }
    PhysicMaterial material = collider.Material();
    const bool bounce = reader.Read("bounciness", material.bounciness);
    const bool friction = reader.Read("friction", material.friction);
    if (bounce || friction) {
        collider.SetMaterial(material);
    }
}

// Zero passes; negative numbers, NaN (which fails the comparison) and infinity do not.
bool IsSize(float value) {
    return value >= 0.0f && std::isfinite(value);
}

}

void PhysicsComponentTypes::Register() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<BoxCollider>("BoxCollider", [](BoxCollider& box, FieldReader& reader) {
        ReadCommon(box, reader);
        Vector3 size = box.Size();
        // A bad value fails the template with its file, object and field named; the component's own
        // setter would only keep the default.
        if (reader.Read("size", size)) {
            if (IsSize(size.x) && IsSize(size.y) && IsSize(size.z)) {
                box.SetSize(size);
            } else {
                reader.Reject("size", fmt::format("expected sizes of 0 or more, got [{}, {}, {}]", size.x,
                                                  size.y, size.z));
            }
        }
    });
    registry.Register<SphereCollider>("SphereCollider", [](SphereCollider& sphere, FieldReader& reader) {
        ReadCommon(sphere, reader);
        float radius = sphere.Radius();
        if (reader.Read("radius", radius)) {
            if (IsSize(radius)) {
                sphere.SetRadius(radius);
            } else {
                reader.Reject("radius", fmt::format("expected a radius of 0 or more, got {}", radius));
            }
        }
    });
    registry.Register<Rigidbody>("Rigidbody", [](Rigidbody& body, FieldReader& reader) {
        bool flag = body.IsKinematic();
        if (reader.Read("isKinematic", flag)) {
            body.SetIsKinematic(flag);
        }
        flag = body.UseGravity();
        if (reader.Read("useGravity", flag)) {
            body.SetUseGravity(flag);
        }
        float value = body.Mass();
        if (reader.Read("mass", value)) {
            // Zero is refused here, unlike for sizes, because Bullet takes a mass of 0 to mean an
            // object that cannot be pushed.
            if (value > 0.0f && std::isfinite(value)) {
                body.SetMass(value);
            } else {
                reader.Reject("mass", fmt::format("expected a mass above 0, got {}", value));
            }
        }
        value = body.Drag();
        if (reader.Read("drag", value)) {
            body.SetDrag(value);
        }
        value = body.AngularDrag();
        if (reader.Read("angularDrag", value)) {
            body.SetAngularDrag(value);
        }
    });
}

}
