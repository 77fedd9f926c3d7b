/*
 * Fills rendering components from template fields. `Register` pairs each type's name with a reader
 * function that takes the component and a `FieldReader`. `ReadRenderer` first gathers all shape
 * fields into locals, then has `Build` make one mesh from them. `ReadParticles` writes straight
 * into the system's settings, while `ReadTrail` starts from the trail's current values and goes
 * back through its setters.
 */
#include "engine/render/RenderComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <array>
#include <memory>

namespace engine {

namespace {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane, Disc, Cone, Torus };

// The element count is spelled out: an extra entry fails to compile, and a missing one leaves a
// value-initialised entry at the end. A new shape needs its enumerator, a line here with the count
// raised, and a case in `Build`.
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
        // Raises the height to the two caps' combined height, as `Primitives::Capsule` requires:
        // radius 0.5 with height 0.3 is built with height 1.0.
        return Primitives::Capsule(radius, std::max(height, radius * 2.0f), 12, 8, color);
    case PrimitiveShape::Plane:
        return Primitives::Plane(size.x, size.z, 1, 1, color);
    case PrimitiveShape::Disc:
        return Primitives::Disc(radius, 16, color);
    case PrimitiveShape::Cone:
        return Primitives::Cone(radius, height, 12, color);
    // `size.x` is a full thickness and is halved into the tube's radius, so 0.2 gives 0.1; a
    // negative value counts as 0.
    case PrimitiveShape::Torus:
        // The tube's thickness comes from "size".x, so a wheel rim or a wreath reads as one field pair.
        return Primitives::Torus(radius, std::max(size.x, 0.0f) * 0.5f, 16, 8, color);
    case PrimitiveShape::Box:
        break;
    }
    // Standing after the switch, this also catches a shape that has no case, which is then drawn
    // as a box.
    return Primitives::Box(size, color);
}

void ReadRenderer(MeshRenderer& renderer, FieldReader& reader) {
    PrimitiveShape shape = PrimitiveShape::Box;
    reader.ReadEnum("mesh", shape, std::span<const EnumName<PrimitiveShape>>(SHAPE_NAMES));
    Vector3 size(1.0f);
    reader.Read("size", size);
    // With the defaults a cylinder is one unit wide and one unit tall, matching the default box.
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
    // Set only when the field is given, so the renderer otherwise keeps the shadow radius it
    // already has.
    if (reader.Read("blobShadowRadius", shadow)) {
        renderer.SetBlobShadowRadius(shadow);
    }
    // Negative radius and height become 0 here, before `Build` sees them; `size` is passed on as
    // read. Every call creates a new mesh with the vertex colour built in, so renderers with equal
    // fields do not share one.
    renderer.SetSharedMesh(
        std::make_shared<Mesh>(Build(shape, size, std::max(radius, 0.0f), std::max(height, 0.0f), color)));
    // One given field is enough to replace the whole material, and the others then take the
    // defaults above: "doubleSided" alone yields a white, lit, double-sided material. With none
    // given the renderer's present material stays.
    if (tinted || litGiven || sidesGiven) {
        auto material = std::make_shared<Material>(materialColor, lit);
        material->SetDoubleSided(doubleSided);
        renderer.SetSharedMaterial(std::move(material));
    }
}

constexpr std::array<EnumName<EmitShape>, 3> SHAPES{{
    {"Sphere", EmitShape::Sphere},
    {"Hemisphere", EmitShape::Hemisphere},
    {"Cone", EmitShape::Cone},
}};

constexpr std::array<EnumName<SimulationSpace>, 2> SPACES{{
    {"Local", SimulationSpace::Local},
    {"World", SimulationSpace::World},
}};

// Reads a two-number field as minimum, then maximum: [0.5, 2] sets `min` to 0.5 and `max` to 2.
// Without the field, `out` is left untouched.
void ReadRange(FieldReader& r, std::string_view name, FloatRange& out) {
    Vector2 range(out.min, out.max);
    if (r.Read(name, range)) {
        out = {range.x, range.y};
    }
}

void ReadParticles(ParticleSystem& system, FieldReader& r) {
    // A reference, not a copy: each read below changes the system itself and no setter call
    // follows.
    ParticleSettings& s = system.Settings();
    r.Read("duration", s.duration);
    r.Read("looping", s.looping);
    r.Read("playOnAwake", s.playOnAwake);
    ReadRange(r, "lifetime", s.lifetime);
    ReadRange(r, "speed", s.speed);
    ReadRange(r, "size", s.size);
    r.Read("sizeStart", s.sizeStart);
    r.Read("sizeEnd", s.sizeEnd);
    r.ReadColour("colorA", s.colorA);
    r.ReadColour("colorB", s.colorB);
    r.ReadColour("colorEnd", s.colorEnd);
    r.Read("gravity", s.gravity);
    r.Read("drag", s.drag);
    r.ReadEnum("space", s.space, std::span<const EnumName<SimulationSpace>>(SPACES));
    r.Read("rate", s.rate);
    // Each burst has its own reader, `br`; using `r` inside the lambda would look up "time" and
    // "count" among the component's fields instead.
    r.ReadRecords("bursts", s.bursts, [](ParticleBurst& burst, FieldReader& br) {
        br.Read("time", burst.time);
        br.Read("count", burst.count);
    });
    r.Read("maxParticles", s.maxParticles);
    r.ReadEnum("shape", s.shape, std::span<const EnumName<EmitShape>>(SHAPES));
    r.Read("shapeRadius", s.shapeRadius);
    r.Read("coneAngle", s.coneAngle);
    r.Read("spin", s.spin);
    r.Read("additive", s.additive);
}

void ReadTrail(TrailRenderer& trail, FieldReader& r) {
    float seconds = trail.Time();
    if (r.Read("time", seconds)) {
        trail.SetTime(seconds);
    }
    float distance = trail.MinVertexDistance();
    if (r.Read("minVertexDistance", distance)) {
        trail.SetMinVertexDistance(distance);
    }
    float head = trail.HeadWidth();
    float tail = trail.TailWidth();
    const bool headGiven = r.Read("widthHead", head);
    const bool tailGiven = r.Read("widthTail", tail);
    // The setter takes both widths at once, so the locals start from the current ones: "widthHead"
    // 0.5 alone on a default trail calls `SetWidth(0.5, 0)`. The colours below work the same way.
    if (headGiven || tailGiven) {
        trail.SetWidth(head, tail);
    }
    Vector4 headColor = trail.HeadColor();
    Vector4 tailColor = trail.TailColor();
    const bool headColorGiven = r.ReadColour("colorHead", headColor);
    const bool tailColorGiven = r.ReadColour("colorTail", tailColor);
    if (headColorGiven || tailColorGiven) {
        trail.SetColors(headColor, tailColor);
    }
    bool emitting = trail.Emitting();
    if (r.Read("emitting", emitting)) {
        trail.SetEmitting(emitting);
    }
}

}

// The strings are the names templates refer to, so changing one breaks the templates that use it.
void RenderComponentTypes::Register() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<MeshRenderer>("MeshRenderer", &ReadRenderer);
    registry.Register<ParticleSystem>("ParticleSystem", &ReadParticles);
    registry.Register<TrailRenderer>("TrailRenderer", &ReadTrail);
}

}
