#include "engine/render/RenderComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <memory>

namespace engine {

namespace {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane, Disc, Cone, Torus };

constexpr std::array<EnumName<PrimitiveShape>, 8> SHAPE_NAMES{{
    {"Box", PrimitiveShape::Box},
    {"Sphere", PrimitiveShape::Sphere},
    {"Cylinder", PrimitiveShape::Cylinder},
    {"Capsule", PrimitiveShape::Capsule},
    {"Plane", PrimitiveShape::Plane},
    {"Disc", PrimitiveShape::Disc},
    {"Cone", PrimitiveShape::Cone},
    {"Torus", PrimitiveShape::Torus},
}};

Mesh Build(PrimitiveShape shape, const Vector3& size, float radius, float height, const Color& color) {
    switch (shape) {
    case PrimitiveShape::Sphere:
        return Primitives::Sphere(radius, 12, 8, color);
    case PrimitiveShape::Cylinder:
        return Primitives::Cylinder(radius, height, 12, color);
    case PrimitiveShape::Capsule:
        return Primitives::Capsule(radius, std::max(height, radius * 2.0f), 12, 8, color);
    case PrimitiveShape::Plane:
        return Primitives::Plane(size.x, size.z, 1, 1, color);
    case PrimitiveShape::Disc:
        return Primitives::Disc(radius, 16, color);
    case PrimitiveShape::Cone:
        return Primitives::Cone(radius, height, 12, color);
    case PrimitiveShape::Torus:
        // The tube's thickness comes from "size".x, so a wheel rim or a wreath reads as one field pair.
        return Primitives::Torus(radius, std::max(size.x, 0.0f) * 0.5f, 16, 8, color);
    case PrimitiveShape::Box:
        break;
    }
    return Primitives::Box(size, color);
}

void ReadRenderer(MeshRenderer& renderer, FieldReader& reader) {
    PrimitiveShape shape = PrimitiveShape::Box;
    reader.ReadEnum("mesh", shape, std::span<const EnumName<PrimitiveShape>>(SHAPE_NAMES));
    Vector3 size(1.0f);
    reader.Read("size", size);
    float radius = 0.5f;
    reader.Read("radius", radius);
    float height = 1.0f;
    reader.Read("height", height);
    Color color(1.0f);
    reader.ReadColour("color", color);
    Color materialColor(1.0f);
    const bool tinted = reader.ReadColour("materialColor", materialColor);
    bool lit = true;
    const bool litGiven = reader.Read("lit", lit);
    bool doubleSided = false;
    const bool sidesGiven = reader.Read("doubleSided", doubleSided);
    float shadow = 0.0f;
    if (reader.Read("blobShadowRadius", shadow)) {
        renderer.SetBlobShadowRadius(shadow);
    }
    renderer.SetSharedMesh(
        std::make_shared<Mesh>(Build(shape, size, std::max(radius, 0.0f), std::max(height, 0.0f), color)));
    if (tinted || litGiven || sidesGiven) {
        auto material = std::make_shared<Material>(materialColor, lit);
        material->SetDoubleSided(doubleSided);
        renderer.SetSharedMaterial(std::move(material));
    }
}

}

void RenderComponentTypes::Register() {
    ComponentRegistry::Instance().Register<MeshRenderer>("MeshRenderer", &ReadRenderer);
}

}
