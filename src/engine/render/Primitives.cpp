/*
 * Generates meshes for basic shapes from their dimensions. A shape collects vertices and index
 * triples in a Builder, which hands them over as a Mesh at the end. Plain and rounded boxes share
 * BoxMesh, spheres and capsules share Lathe, and flat round ends come from Cap. Triangles wind
 * counter-clockwise seen from outside, so the order in which vertices are added and joined matters
 * as much as their positions.
 */
#include "engine/render/Primitives.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;

// Collects vertices and triangles while a primitive is generated.
struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Color color;

    // Returns the new vertex's index. Equal points are not merged, so a caller gets a hard edge by
    // adding a point again with another normal.
    std::uint32_t Add(const Vector3& p, const Vector3& n) {
        vertices.push_back({p, n, color});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // The corners must run so that (b - a) × (c - a) points the way the surface faces.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }
    // Triangulates a grid of (rows+1) × (cols+1) vertices added row by row starting at `base`;
    // the row direction crossed with the column direction must point outwards.
    void Grid(std::uint32_t base, int rows, int cols) {
        const auto stride = static_cast<std::uint32_t>(cols + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const std::uint32_t a =
                    base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                const std::uint32_t b = a + stride;
                const std::uint32_t cc = a + 1;
                const std::uint32_t d = b + 1;
                Triangle(a, b, cc);
                Triangle(b, d, cc);
            }
        }
    }
    // Moves the arrays out, so this must be the last call on a builder.
    Mesh Build() { return Mesh(std::move(vertices), std::move(indices)); }
};

// Offsets along one axis of a box face: the rounded band at each end, the flat middle between.
std::vector<float> FaceSteps(float half, float radius, int segments) {
    std::vector<float> steps;
    const float inner = half - radius;
    if (radius <= 0.0f) {
        return {-half, half};
    }
    for (int i = segments; i >= 1; --i) {
        // Steps are equal in angle, not in distance: each offset is the tangent of an angle up to
        // 45 degrees, so the arc is split evenly once BoxFace pulls the points in. Radius 1 with 2
        // segments gives 0.414 and 1 beyond the flat part.
        steps.push_back(-inner - radius * std::tan(PI * 0.25f * float(i) / float(segments)));
    }
    steps.push_back(-inner);
    // When the rounding takes up the whole side, both ends of the flat middle coincide, and adding
    // both would make a strip of no width.
    if (inner > 0.0f) {
        steps.push_back(inner);
    }
    for (int i = 1; i <= segments; ++i) {
        steps.push_back(inner + radius * std::tan(PI * 0.25f * float(i) / float(segments)));
    }
    return steps;
}

// One face of a (rounded) box: the grid is laid on the outer face and pulled onto the rounded
// surface around the inner box.
void BoxFace(Builder& b, const Vector3& n, const Vector3& u, const Vector3& v, const Vector3& half,
             float radius, int segments) {
    const float hu = glm::dot(glm::abs(u), half);
    const float hv = glm::dot(glm::abs(v), half);
    const float hn = glm::dot(glm::abs(n), half);
    const std::vector<float> su = FaceSteps(hu, radius, segments);
    const std::vector<float> sv = FaceSteps(hv, radius, segments);
    const Vector3 innerHalf = half - Vector3(radius);
    const auto base = static_cast<std::uint32_t>(b.vertices.size());
    for (float a : su) {
        for (float c : sv) {
            const Vector3 q = n * hn + u * a + v * c;
            // The nearest point of the inner box is the centre of the rounding there. Points over
            // the flat middle keep n as their normal, while those in the bands lean towards the
            // edge or corner. The radius must not exceed the smallest half size, or the clamp's
            // bounds would cross.
            const Vector3 inner = glm::clamp(q, -innerHalf, innerHalf);
            const Vector3 d = q - inner;
            const float len = glm::length(d);
            const Vector3 normal = len > 1e-6f ? d / len : n;
            b.Add(radius > 0.0f ? inner + normal * radius : q, radius > 0.0f ? normal : n);
        }
    }
    b.Grid(base, static_cast<int>(su.size()) - 1, static_cast<int>(sv.size()) - 1);
}

Mesh BoxMesh(const Vector3& size, float radius, int segments, const Color& color) {
    Builder b{{}, {}, color};
    const Vector3 half = glm::max(size * 0.5f, Vector3(0.0f));
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Each face lists (normal, u, v) with u × v = normal.
    BoxFace(b, X, Y, Z, half, radius, segments);
    BoxFace(b, -X, Z, Y, half, radius, segments);
    BoxFace(b, Y, Z, X, half, radius, segments);
    BoxFace(b, -Y, X, Z, half, radius, segments);
    BoxFace(b, Z, X, Y, half, radius, segments);
    BoxFace(b, -Z, Y, X, half, radius, segments);
    return b.Build();
}

// Rows of a sphere-like surface from the south pole up; each row has an angle and a y offset.
Mesh Lathe(float radius, int longitude, const std::vector<std::pair<float, float>>& rows,
           const Color& color) {
    Builder b{{}, {}, color};
    for (const auto& [phi, yOffset] : rows) {
        // The last column repeats the first position after a full turn, so the surface closes
        // without indexing back to the start of the row.
        for (int i = 0; i <= longitude; ++i) {
            const float theta = 2.0f * PI * float(i) / float(longitude);
            const Vector3 n(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
            b.Add(n * radius + Vector3(0, yOffset, 0), n);
        }
    }
    // Rows advance in longitude, columns in latitude: lay the grid column-major by transposing.
    const auto stride = static_cast<std::uint32_t>(longitude + 1);
    // A cell is two triangles, but beside a pole one of them has no area and is left out. A sphere
    // of 8 by 4 has 4 bands of 16 triangles, less 8 at each pole: 48.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        for (int i = 0; i < longitude; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t east = a + 1;
            const std::uint32_t north = a + stride;
            const std::uint32_t ne = north + 1;
            // Longitude direction × latitude direction points outwards.
            if (r > 0 || rows[r].first > -PI * 0.5f + 1e-4f) {
                b.Triangle(a, east, north);
            }
            if (r + 2 < rows.size() || rows[r + 1].first < PI * 0.5f - 1e-4f) {
                b.Triangle(east, ne, north);
            }
        }
    }
    return b.Build();
}

void Ring(Builder& b, float radius, float y, int segments, const Vector3& normal,
          std::vector<std::uint32_t>& out) {
    out.clear();
    for (int i = 0; i <= segments; ++i) {
        const float theta = 2.0f * PI * float(i) / float(segments);
        out.push_back(b.Add(Vector3(std::sin(theta) * radius, y, std::cos(theta) * radius), normal));
    }
}

void Cap(Builder& b, float radius, float y, int segments, bool up) {
    std::vector<std::uint32_t> ring;
    const Vector3 n(0, up ? 1.0f : -1.0f, 0);
    const std::uint32_t centre = b.Add(Vector3(0, y, 0), n);
    Ring(b, radius, y, segments, n, ring);
    for (int i = 0; i < segments; ++i) {
        // The ring runs from +z towards +x, which is counter-clockwise seen from above, so a cap
        // facing down swaps the two rim points.
        if (up) {
            b.Triangle(centre, ring[i], ring[i + 1]);
        } else {
            b.Triangle(centre, ring[i + 1], ring[i]);
        }
    }
}

// Positive when b lies counter-clockwise of a; for two edges of a triangle the value is twice its
// signed area.
float Cross2(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    const float d1 = Cross2(b - a, p - a);
    const float d2 = Cross2(c - b, p - b);
    const float d3 = Cross2(a - c, p - c);
    // The signs agree this way only for a counter-clockwise triangle. A point on an edge counts as
    // inside and so blocks the ear.
    return d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon; returns index triples, counter-clockwise.
std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& poly) {
    std::vector<std::uint32_t> out;
    std::vector<std::uint32_t> left(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
        left[i] = static_cast<std::uint32_t>(i);
    }
    std::size_t guard = 0;
    // Each pass cuts off one corner or ends the loop. A square loses corner 0 as (3, 0, 1) and
    // leaves (1, 2, 3), so n points give n - 2 triangles.
    while (left.size() > 3 && guard < poly.size() * poly.size()) {
        ++guard;
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::uint32_t ia = left[(i + left.size() - 1) % left.size()];
            const std::uint32_t ib = left[i];
            const std::uint32_t ic = left[(i + 1) % left.size()];
            const Vector2 &a = poly[ia], &bb = poly[ib], &c = poly[ic];
            // In a counter-clockwise outline, a corner that turns right or runs straight on cannot
            // be an ear.
            if (Cross2(bb - a, c - bb) <= 0.0f) {
                continue;
            }
            bool ear = true;
            for (std::uint32_t k : left) {
                if (k != ia && k != ib && k != ic && InTriangle(poly[k], a, bb, c)) {
                    ear = false;
                    break;
                }
            }
            if (ear) {
                out.insert(out.end(), {ia, ib, ic});
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
        }
        // No ear was found, as when the points lie on one line; the triangles made so far are
        // returned.
        if (!clipped) {
            break;
        }
    }
    if (left.size() == 3) {
        out.insert(out.end(), {left[0], left[1], left[2]});
    }
    return out;
}

}

Mesh Primitives::Box(const Vector3& size, const Color& color) {
    return BoxMesh(size, 0.0f, 1, color);
}

Mesh Primitives::RoundedBox(const Vector3& size, float radius, int segments, const Color& color) {
    const float maxRadius = std::min({size.x, size.y, size.z}) * 0.5f;
    return BoxMesh(size, std::clamp(radius, 0.0f, maxRadius), std::max(1, segments), color);
}

Mesh Primitives::ChamferBox(const Vector3& size, float radius, const Color& color) {
    const Vector3 half = glm::max(size * 0.5f, Vector3(0.0f));
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const Vector3 inner = half - Vector3(r);
    Builder b{{}, {}, color};
    // The corners of each face's flat middle: by the face's axis and the signs of the box corner
    // they sit nearest to.
    std::uint32_t corner[3][2][2][2];
    // Each box corner gets three vertices, one for each face that meets there, lying on that face
    // and held back by r along the other two axes. For size 2 and r 0.25, the x face's vertex at
    // the all-positive corner is (1, 0.75, 0.75). Bits 0, 1 and 2 of i hold the signs of x, y and
    // z.
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < 8; ++i) {
            const Vector3 s(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
            Vector3 p = s * inner;
            p[axis] = s[axis] * half[axis];
            Vector3 n(0.0f);
            n[axis] = s[axis];
            corner[axis][i & 1][(i >> 1) & 1][(i >> 2) & 1] = b.Add(p, n);
        }
    }
    const auto at = [&](int axis, int x, int y, int z) { return corner[axis][x][y][z]; };
    // Every piece is convex round the centre, so each triangle is turned to face away from it.
    const auto outward = [&](std::uint32_t p, std::uint32_t q, std::uint32_t t) {
        const Vector3& a = b.vertices[p].position;
        const Vector3& c = b.vertices[q].position;
        const Vector3& d = b.vertices[t].position;
        // The sum a + c + d points from the centre towards the middle of the triangle; a negative
        // dot product means it faces inwards, and swapping two corners turns it.
        if (glm::dot(glm::cross(c - a, d - a), a + c + d) < 0.0f) {
            std::swap(q, t);
        }
        b.Triangle(p, q, t);
    };
    // The corners must be given in order round the quad, since it is split along the line from p
    // to t.
    const auto quad = [&](std::uint32_t p, std::uint32_t q, std::uint32_t t, std::uint32_t u) {
        outward(p, q, t);
        outward(p, t, u);
    };
    // The 6 faces give 12 triangles, the 12 bevels 24 and the 8 corners 8: 44 in all on 24
    // vertices. Bevels reuse the faces' vertices and normals, so shading blends across them.
    for (int side = 0; side < 2; ++side) {
        quad(at(0, side, 0, 0), at(0, side, 1, 0), at(0, side, 1, 1), at(0, side, 0, 1));
        quad(at(1, 0, side, 0), at(1, 1, side, 0), at(1, 1, side, 1), at(1, 0, side, 1));
        quad(at(2, 0, 0, side), at(2, 1, 0, side), at(2, 1, 1, side), at(2, 0, 1, side));
    }
    for (int p = 0; p < 2; ++p) {
        for (int q = 0; q < 2; ++q) {
            // The bevels along x, y and z: between the two faces that meet there.
            quad(at(1, 0, p, q), at(1, 1, p, q), at(2, 1, p, q), at(2, 0, p, q));
            quad(at(0, p, 0, q), at(0, p, 1, q), at(2, p, 1, q), at(2, p, 0, q));
            quad(at(0, p, q, 0), at(0, p, q, 1), at(1, p, q, 1), at(1, p, q, 0));
        }
    }
    for (int i = 0; i < 8; ++i) {
        const int x = i & 1;
        const int y = (i >> 1) & 1;
        const int z = (i >> 2) & 1;
        outward(at(0, x, y, z), at(1, x, y, z), at(2, x, y, z));
    }
    return b.Build();
}

Mesh Primitives::Sphere(float radius, int longitude, int latitude, const Color& color) {
    longitude = std::max(3, longitude);
    latitude = std::max(2, latitude);
    std::vector<std::pair<float, float>> rows;
    for (int j = 0; j <= latitude; ++j) {
        rows.emplace_back(-PI * 0.5f + PI * float(j) / float(latitude), 0.0f);
    }
    return Lathe(radius, longitude, rows, color);
}

Mesh Primitives::Capsule(float radius, float height, int longitude, int latitude, const Color& color) {
    longitude = std::max(3, longitude);
    const int half = std::max(1, latitude / 2);
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5, and the round ends
    // reach to -1 and 1. A height below twice the radius gives 0, which makes a sphere taller than
    // the height asked for.
    const float body = std::max(0.0f, height - 2.0f * radius) * 0.5f;
    std::vector<std::pair<float, float>> rows;
    for (int j = 0; j <= half; ++j) {
        rows.emplace_back(-PI * 0.5f + PI * 0.5f * float(j) / float(half), -body);
    }
    // The equator comes a second time at the upper offset. The band between the two equator rows
    // is the straight wall, with level normals at both ends.
    for (int j = 0; j <= half; ++j) {
        rows.emplace_back(PI * 0.5f * float(j) / float(half), body);
    }
    return Lathe(radius, longitude, rows, color);
}

Mesh Primitives::Cylinder(float radius, float height, int segments, const Color& color) {
    segments = std::max(3, segments);
    Builder b{{}, {}, color};
    const float h = height * 0.5f;
    const auto base = static_cast<std::uint32_t>(b.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float theta = 2.0f * PI * float(i) / float(segments);
        const Vector3 n(std::sin(theta), 0, std::cos(theta));
        // Each step adds a bottom and a top vertex, so Grid sees rows of two, and around × up
        // points outwards.
        b.Add(n * radius + Vector3(0, -h, 0), n);
        b.Add(n * radius + Vector3(0, h, 0), n);
    }
    b.Grid(base, segments, 1);
    Cap(b, radius, h, segments, true);
    Cap(b, radius, -h, segments, false);
    return b.Build();
}

Mesh Primitives::Cone(float radius, float height, int segments, const Color& color) {
    segments = std::max(3, segments);
    Builder b{{}, {}, color};
    const float h = height * 0.5f;
    auto slantNormal = [&](float theta) {
        // The side runs inwards by the radius while it rises by the height, so a normal with
        // height outwards and radius upwards is at right angles to it.
        return glm::normalize(Vector3(std::sin(theta) * height, radius, std::cos(theta) * height));
    };
    for (int i = 0; i < segments; ++i) {
        const float t0 = 2.0f * PI * float(i) / float(segments);
        const float t1 = 2.0f * PI * float(i + 1) / float(segments);
        const std::uint32_t a =
            b.Add(Vector3(std::sin(t0) * radius, -h, std::cos(t0) * radius), slantNormal(t0));
        const std::uint32_t c =
            b.Add(Vector3(std::sin(t1) * radius, -h, std::cos(t1) * radius), slantNormal(t1));
        // Each side has a tip vertex of its own, because a shared one could hold only one normal;
        // it takes the direction halfway between the two base corners.
        const std::uint32_t tip = b.Add(Vector3(0, h, 0), slantNormal((t0 + t1) * 0.5f));
        b.Triangle(a, c, tip);
    }
    Cap(b, radius, -h, segments, false);
    return b.Build();
}

Mesh Primitives::Plane(float sizeX, float sizeZ, int cellsX, int cellsZ, const Color& color) {
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    Builder b{{}, {}, color};
    // Rows run along z, columns along x: z × x = +y.
    for (int r = 0; r <= cellsZ; ++r) {
        for (int c = 0; c <= cellsX; ++c) {
            // Subtracting 0.5 centres the plane on the origin: a size of 10 in 5 cells gives -5,
            // -3, -1, 1, 3 and 5.
            b.Add(Vector3(sizeX * (float(c) / float(cellsX) - 0.5f), 0,
                          sizeZ * (float(r) / float(cellsZ) - 0.5f)),
                  Vector3(0, 1, 0));
        }
    }
    b.Grid(0, cellsZ, cellsX);
    return b.Build();
}

Mesh Primitives::Disc(float radius, int segments, const Color& color) {
    Builder b{{}, {}, color};
    // Only a face towards +y is made; there are no triangles for the underside.
    Cap(b, radius, 0.0f, std::max(3, segments), true);
    return b.Build();
}

Mesh Primitives::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
                       const Color& color) {
    majorSegments = std::max(3, majorSegments);
    minorSegments = std::max(3, minorSegments);
    Builder b{{}, {}, color};
    // Rows go around the ring (theta), columns around the tube (phi): dtheta × dphi points outwards.
    for (int i = 0; i <= majorSegments; ++i) {
        const float theta = 2.0f * PI * float(i) / float(majorSegments);
        for (int j = 0; j <= minorSegments; ++j) {
            const float phi = 2.0f * PI * float(j) / float(minorSegments);
            const Vector3 n(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
            // The middle of the tube at this angle; n points from it to the surface. Radii 2 and
            // 0.5 place the surface between 1.5 and 2.5 from the axis.
            const Vector3 centre(std::sin(theta) * majorRadius, 0, std::cos(theta) * majorRadius);
            b.Add(centre + n * minorRadius, n);
        }
    }
    b.Grid(0, majorSegments, minorSegments);
    return b.Build();
}

Mesh Primitives::Extrusion(const std::vector<Vector2>& outline, float depth, const Color& color) {
    if (outline.size() < 3) {
        Log::Error("Extrusion needs at least 3 outline points, got " + std::to_string(outline.size()));
        return Mesh();
    }
    std::vector<Vector2> poly = outline;
    float area = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        area += Cross2(poly[i], poly[(i + 1) % poly.size()]);
    }
    // The sum is twice the signed area, and only its sign is used. A clockwise outline is reversed
    // because both Triangulate and the wall normals need counter-clockwise order.
    if (area < 0.0f) {
        std::reverse(poly.begin(), poly.end());
    }
    Builder b{{}, {}, color};
    const float h = depth * 0.5f;
    const std::vector<std::uint32_t> caps = Triangulate(poly);
    const auto back = static_cast<std::uint32_t>(b.vertices.size());
    for (const Vector2& p : poly) {
        b.Add(Vector3(p, h), Vector3(0, 0, 1));
    }
    const auto front = static_cast<std::uint32_t>(b.vertices.size());
    for (const Vector2& p : poly) {
        b.Add(Vector3(p, -h), Vector3(0, 0, -1));
    }
    // Both caps hold their vertices in outline order, so the same triples serve both with an
    // offset; the cap at -h swaps two corners to face the other way.
    for (std::size_t t = 0; t + 2 < caps.size(); t += 3) {
        b.Triangle(back + caps[t], back + caps[t + 1], back + caps[t + 2]);
        b.Triangle(front + caps[t], front + caps[t + 2], front + caps[t + 1]);
    }
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vector2 p0 = poly[i];
        const Vector2 p1 = poly[(i + 1) % poly.size()];
        const Vector2 d = p1 - p0;
        const float len = glm::length(d);
        // Repeated points, such as an outline that ends on its first point, give an edge with no
        // length to divide by.
        if (len <= 0.0f) {
            continue;
        }
        // The outside lies to the right of a counter-clockwise edge: a bottom edge along (1, 0)
        // gives (0, -1). Each wall adds four vertices of its own, which keeps the corners sharp.
        const Vector3 n(d.y / len, -d.x / len, 0);
        const std::uint32_t a = b.Add(Vector3(p0, -h), n);
        const std::uint32_t c = b.Add(Vector3(p1, -h), n);
        const std::uint32_t e = b.Add(Vector3(p0, h), n);
        const std::uint32_t f = b.Add(Vector3(p1, h), n);
        b.Triangle(a, c, e);
        b.Triangle(c, f, e);
    }
    return b.Build();
}

}
