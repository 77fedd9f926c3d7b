#pragma once

#include "engine/render/Mesh.h"

#include <vector>

namespace engine {

/// Low-poly procedural meshes, centred on the origin unless told otherwise, y up, every vertex in
/// `color`. Triangles are wound so that cross(b - a, c - a) points out of the front face.
class Primitives {
public:
    /// Axis-aligned box of `size`, flat faces.
    static Mesh Box(const Vector3& size, const Color& color = Color(1.0f));
    /// Box of `size` whose edges and corners are rounded with `radius` (clamped to half the smallest
    /// side) in `segments` steps per quarter turn.
    static Mesh RoundedBox(const Vector3& size, float radius, int segments = 2,
                           const Color& color = Color(1.0f));
    /// Box of `size` whose edges are cut off by one flat bevel `radius` wide (clamped to half the
    /// smallest side) and whose corners by one triangle: the cheapest rounded box, 44 triangles, for
    /// shapes seen a few pixels across. Normals are the faces', so the bevels shade smoothly.
    static Mesh ChamferBox(const Vector3& size, float radius, const Color& color = Color(1.0f));
    /// Sphere with smooth normals, `longitude` slices around y and `latitude` stacks from pole to pole.
    static Mesh Sphere(float radius, int longitude = 12, int latitude = 8, const Color& color = Color(1.0f));
    /// Capsule along y of full `height` (caps included, at least 2 * radius).
    static Mesh Capsule(float radius, float height, int longitude = 12, int latitude = 8,
                        const Color& color = Color(1.0f));
    /// Cylinder along y of `height`, smooth sides, flat caps.
    static Mesh Cylinder(float radius, float height, int segments = 12, const Color& color = Color(1.0f));
    /// Cone along y with its base at y = -height / 2 and its tip at y = +height / 2.
    static Mesh Cone(float radius, float height, int segments = 12, const Color& color = Color(1.0f));
    /// Flat rectangle in the xz plane facing +y, split into `cellsX` × `cellsZ` cells.
    static Mesh Plane(float sizeX, float sizeZ, int cellsX = 1, int cellsZ = 1,
                      const Color& color = Color(1.0f));
    /// Flat disc in the xz plane facing +y.
    static Mesh Disc(float radius, int segments = 16, const Color& color = Color(1.0f));
    /// Ring around the y axis: `majorRadius` to the tube's centre, tube of `minorRadius`.
    static Mesh Torus(float majorRadius, float minorRadius, int majorSegments = 16, int minorSegments = 8,
                      const Color& color = Color(1.0f));
    /// Prism made by pushing a simple polygon (xy, either winding, not self-crossing) `depth` along z,
    /// centred on z = 0; caps are ear-clipped so concave outlines work. Fewer than 3 points give an
    /// empty mesh.
    static Mesh Extrusion(const std::vector<Vector2>& outline, float depth, const Color& color = Color(1.0f));
};

}
