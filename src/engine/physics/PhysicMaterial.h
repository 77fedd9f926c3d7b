#pragma once

namespace engine {

/// How the values of two touching materials become the value of their contact. When the two
/// colliders ask for different modes, the higher one here wins (Maximum over Multiply over
/// Minimum over Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Surface of a collider: how much it bounces and how much it grips.
struct PhysicMaterial {
    /// Restitution 0..1: 0 stops dead, 1 bounces back at the speed it came in.
    float bounciness = 0.0f;
    /// Coulomb friction coefficient, 0 and up.
    float friction = 0.6f;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;

    /// The contact value of two materials' values `a` and `b` under their modes.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

inline float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b,
                                     PhysicMaterialCombine modeB) {
    const PhysicMaterialCombine mode = static_cast<int>(modeA) > static_cast<int>(modeB) ? modeA : modeB;
    switch (mode) {
    case PhysicMaterialCombine::Minimum:
        return a < b ? a : b;
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return a > b ? a : b;
    case PhysicMaterialCombine::Average:
        break;
    }
    return (a + b) * 0.5f;
}

}
