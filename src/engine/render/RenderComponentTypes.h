#pragma once

namespace engine {

/// Makes "MeshRenderer" known to templates, drawing a low-poly primitive built from its fields:
///   "mesh": "Box", "Sphere", "Cylinder", "Capsule", "Plane", "Disc", "Cone", "Torus" (Box by default);
///   "size": [x, y, z] for a box (x and z for a plane, x the tube thickness of a torus); "radius",
///   "height" for the round shapes;
///   "color": the vertex colour; "materialColor" (an alpha below 1 blends), "lit", "doubleSided",
///   "blobShadowRadius".
/// Makes "ParticleSystem" known to templates (its emission, shape, colour and size settings, as
/// `ParticleSystem`'s fields are named) and "TrailRenderer" (its lifetime, widths, colours and
/// "emitting").
/// Safe to call more than once; main thread, before templates that name them are loaded.
class RenderComponentTypes {
public:
    /// Registers the three types with the process-wide component registry.
    static void Register();
};

}
