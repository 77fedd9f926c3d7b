/*
 * Turns UI shapes into shared lists of screen-space vertices and indices, cut into batches by
 * texture and clip. A shape's points go through the current transform, UseBatch extends the last
 * batch or opens a new one, and Vertex and Triangle append to the lists, so transform and clip
 * must be set before a shape is added. Polygons and strokes get soft edges from a rim that fades
 * to transparent. Both use the same scratch buffers, which hold one shape at a time.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr float PI = 3.14159265358979f;

Vector2 Perp(const Vector2& v) {
    // A quarter turn to the right with y up: (1, 0) becomes (0, -1).
    return Vector2(v.y, -v.x);
}

Vector2 SafeNormalize(const Vector2& v) {
    float len = glm::length(v);
    // A zero-length input yields a zero vector instead of a division by zero; MiterNormals relies
    // on this for open ends and reversals.
    return len > 1e-6f ? v / len : Vector2(0.0f);
}

// Segments for a curve of `radius` screen pixels: smooth at large sizes, cheap at small ones.
int CurveSegments(float radiusPx, float sweepDeg) {
    // The count is worked out for a whole circle, then cut to the sweep and rounded up. A radius
    // of 52 gives 46, and a quarter of that, 11.5, becomes 12.
    int full = std::clamp(int(radiusPx * 0.9f), 12, 96);
    return std::max(2, int(std::ceil(full * std::fabs(sweepDeg) / 360.0f)));
}

// Coinciding neighbours (where two rounded corners meet) would give an edge without a direction.
void AppendDistinct(std::vector<Vector2>& out, const Vector2& p) {
    // Looks only at the previous point, so a last point equal to the first is left for the caller
    // to handle.
    if (out.empty() || glm::distance(out.back(), p) >= 0.01f) {
        out.push_back(p);
    }
}

// Offsets per vertex (miter of the two edge normals, limited so sharp tips do not explode).
void MiterNormals(const std::vector<Vector2>& pts, bool closed, bool outwardIsLeft,
                  std::vector<Vector2>& out) {
    std::size_t n = pts.size();
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        bool first = i == 0;
        bool last = i + 1 == n;
        Vector2 prev = (first && !closed) ? pts[i] : pts[(i + n - 1) % n];
        Vector2 next = (last && !closed) ? pts[i] : pts[(i + 1) % n];
        Vector2 e0 = SafeNormalize(pts[i] - prev);
        Vector2 e1 = SafeNormalize(next - pts[i]);
        // An open end has just one real edge; the other came out as zero above, so the end borrows
        // its neighbour's direction and gets a square cut.
        if (first && !closed) {
            e0 = e1;
        }
        if (last && !closed) {
            e1 = e0;
        }
        Vector2 n0 = Perp(e0);
        Vector2 n1 = Perp(e1);
        if (outwardIsLeft) {
            n0 = -n0;
            n1 = -n1;
        }
        Vector2 m = SafeNormalize(n0 + n1);
        // The cosine of half the turn. Dividing by it lengthens the offset so that both
        // neighbouring edges move by a full unit: a right angle has 0.707 and a length of 1.414.
        // The floor of 0.35 caps the length near 2.86. A path that doubles straight back has
        // opposite normals, so its offset is zero.
        float d = glm::dot(m, n1);
        out[i] = m / std::max(d, 0.35f);
    }
}

// True when the inner corners (every other vertex from `base`) turn the same way all round, once:
// a star drawn in one stroke turns one way too, but twice.
bool Convex(const std::vector<UiVertex>& vertices, std::uint32_t base, std::size_t n) {
    int sign = 0;
    float turned = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = vertices[base + 2 * i].position;
        const Vector2& b = vertices[base + 2 * ((i + 1) % n)].position;
        const Vector2& c = vertices[base + 2 * ((i + 2) % n)].position;
        const Vector2 e0 = b - a;
        const Vector2 e1 = c - b;
        const float cross = e0.x * e1.y - e0.y * e1.x;
        // Added before the near-straight check below, because a full reversal also has a cross
        // product near zero yet turns by half a circle. A convex outline adds up to 2 PI, a
        // five-pointed star in one stroke to 4 PI.
        turned += std::fabs(std::atan2(cross, glm::dot(e0, e1)));
        // On almost straight runs the sign is rounding noise and must not count as a change of
        // direction.
        if (std::fabs(cross) < 1e-4f) {
            continue;
        }
        const int s = cross > 0.0f ? 1 : -1;
        if (sign != 0 && s != sign) {
            return false;
        }
        sign = s;
    }
    return turned < 2.0f * PI + 0.01f;
}

}

void UiMesh::Clear() {
    // Starts a new frame's content: transform and clipping go back to their defaults too, so
    // callers have to set them again.
    showsPictures = false;
    vertices.clear();
    indices.clear();
    batches.clear();
    transform = Affine2{};
    clipped = false;
}

bool UiMesh::SameAs(const UiMesh& other) const {
    // Live pictures can differ with identical geometry, so such a mesh is never equal, not even to
    // itself.
    if (showsPictures || other.showsPictures) {
        return false;
    }
    auto sameVertex = [](const UiVertex& a, const UiVertex& b) {
        return a.position == b.position && a.uv == b.uv && a.color == b.color &&
               a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth;
    };
    auto sameBatch = [](const UiBatch& a, const UiBatch& b) {
        // Textures are matched by id and version, so new contents under the same id count as a
        // change. The clip rectangle matters only while clipping is on.
        return a.textureId == b.textureId && a.textureVersion == b.textureVersion &&
               a.firstIndex == b.firstIndex && a.indexCount == b.indexCount && a.clipped == b.clipped &&
               (!a.clipped || a.clip == b.clip);
    };
    return indices == other.indices &&
           std::equal(vertices.begin(), vertices.end(), other.vertices.begin(), other.vertices.end(),
                      sameVertex) &&
           std::equal(batches.begin(), batches.end(), other.batches.begin(), other.batches.end(), sameBatch);
}

void UiMesh::SetClip(const Rect& r, bool enabled) {
    // Affects shapes added from now on; batches already open keep the clip they were made with.
    clip = r;
    clipped = enabled;
}

void UiMesh::UseBatch(const UiTexture* texture) {
    if (!batches.empty()) {
        UiBatch& b = batches.back();
        // Only the last batch is considered, since joining an earlier one would change the drawing
        // order. Untextured shapes carry NO_UV and fit in any batch, and an untextured batch takes
        // on the first texture that arrives: a panel, glyphs from one atlas and another panel
        // share one batch, while a second texture opens the next.
        bool sameClip = b.clipped == clipped && (!clipped || b.clip == clip);
        if (sameClip && (texture == nullptr || b.texture == nullptr || b.texture == texture)) {
            if (texture) {
                showsPictures = showsPictures || texture->Source();
                b.texture = texture;
                b.textureId = texture->Id();
                b.textureVersion = texture->Version();
            }
            return;
        }
    }
    // A camera's picture changes from frame to frame with nothing else changing.
    showsPictures = showsPictures || (texture && texture->Source());
    UiBatch b;
    b.texture = texture;
    if (texture) {
        b.textureId = texture->Id();
        b.textureVersion = texture->Version();
    }
    // The batch's range starts at the current end of the index list and grows with each Triangle
    // call.
    b.firstIndex = std::uint32_t(indices.size());
    b.clip = clip;
    b.clipped = clipped;
    batches.push_back(b);
}

std::uint32_t UiMesh::Vertex(const Vector2& screen, const Vector2& uv, const Color& color) {
    // Expects a point already transformed to the screen. Outline fields are not set here; AddGlyph
    // fills them in afterwards.
    vertices.push_back(UiVertex{screen, uv, color});
    return std::uint32_t(vertices.size() - 1);
}

void UiMesh::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    // Counts towards the last batch, so UseBatch must have run first; on an empty list there is no
    // last batch to access.
    batches.back().indexCount += 3;
}

void UiMesh::AddQuad(const Rect& r, const Rect& uv, const Color& color, const UiTexture* texture) {
    if (color.a <= 0.0f) {
        return;
    }
    UseBatch(texture);
    bool textured = texture != nullptr;
    // Each corner is transformed by itself, so rotated and skewed rectangles come out right. The
    // two triangles share the diagonal from a to c.
    auto corner = [&](float fx, float fy) {
        Vector2 p = transform.Apply(Vector2(r.x + r.width * fx, r.y + r.height * fy));
        Vector2 t = textured ? Vector2(uv.x + uv.width * fx, uv.y + uv.height * fy) : NO_UV;
        return Vertex(p, t, color);
    };
    std::uint32_t a = corner(0, 0);
    std::uint32_t b = corner(1, 0);
    std::uint32_t c = corner(1, 1);
    std::uint32_t d = corner(0, 1);
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void UiMesh::AddGlyph(const Rect& rect, const Rect& uvRect, const Color& color, const Color& outline,
                      float outlineWidth, const UiTexture* texture) {
    if (color.a <= 0.0f && outline.a <= 0.0f) {
        return;
    }
    const std::uint32_t first = std::uint32_t(vertices.size());
    // AddQuad drops fully transparent quads, but a glyph with a clear fill may still have a
    // visible outline. The tiny alpha gets it through, and the loop below puts the real value
    // back.
    AddQuad(rect, uvRect, color.WithAlpha(std::max(color.a, 1e-6f)), texture);
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // One byte per channel, red lowest and alpha highest: opaque red packs to 0xff0000ff. The
    // width is stored as given, without the transform's scale.
    const std::uint32_t packed =
        byte(outline.r) | (byte(outline.g) << 8) | (byte(outline.b) << 16) | (byte(outline.a) << 24);
    for (std::size_t i = first; i < vertices.size(); ++i) {
        vertices[i].color.a = color.a;
        vertices[i].outlineColor = packed;
        vertices[i].outlineWidth = outlineWidth;
    }
}

void UiMesh::AddPolygon(std::span<const Vector2> points, const Color& color, float feather,
                        std::optional<Vector2> fanCenter) {
    // A negative depth asks for the whole interior to be filled.
    FillPolygon(points, color, feather, fanCenter, -1.0f);
}

void UiMesh::AddPolygonBand(std::span<const Vector2> points, const Color& color, float feather, float depth) {
    // Clamped because a negative depth would mean a full fill. Depth and feather are applied after
    // the transform, so they are in screen units.
    FillPolygon(points, color, feather, std::nullopt, std::max(depth, 0.0f));
}

void UiMesh::FillPolygon(std::span<const Vector2> points, const Color& color, float feather,
                         std::optional<Vector2> fanCenter, float depth) {
    if (points.size() < 3 || color.a <= 0.0f) {
        return;
    }
    UseBatch(nullptr);
    scratch.clear();
    float area = 0.0f;
    for (const Vector2& p : points) {
        AppendDistinct(scratch, transform.Apply(p));
    }
    // The outline is closed implicitly, so a repeated first point at the end would form an edge
    // without direction.
    while (scratch.size() > 1 && glm::distance(scratch.front(), scratch.back()) < 0.01f) {
        scratch.pop_back();
    }
    std::size_t n = scratch.size();
    if (n < 3) {
        return;
    }
    Vector2 centroid(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = scratch[i];
        const Vector2& b = scratch[(i + 1) % n];
        // Sums up twice the signed area; only its sign is used, to tell which way the outline
        // runs. The centroid is the plain average of the points.
        area += a.x * b.y - b.x * a.y;
        centroid += a;
    }
    centroid = fanCenter ? transform.Apply(*fanCenter) : centroid / float(n);
    // Counter-clockwise outlines have their outside on the right of each edge.
    MiterNormals(scratch, true, area < 0.0f, scratchNormals);
    float half = feather * 0.5f;
    Color clear = color.WithAlpha(0.0f);
    std::uint32_t base = std::uint32_t(vertices.size());
    // Vertices go in pairs, solid at base + 2i and clear at base + 2i + 1, a layout Convex and the
    // rim below depend on. With a feather of 1 they lie half a pixel inside and outside, so the
    // fade is centred on the true outline.
    for (std::size_t i = 0; i < n; ++i) {
        Vertex(scratch[i] - scratchNormals[i] * half, NO_UV, color);
        Vertex(scratch[i] + scratchNormals[i] * half, NO_UV, clear);
    }
    auto inner = [&](std::size_t i) { return base + std::uint32_t(2 * i); };
    // A given fan centre rules out the convex paths. A band also needs a convex outline; other
    // shapes end in the fan and are filled whole.
    const bool convex = !fanCenter && Convex(vertices, base, n);
    if (convex && depth >= 0.0f) {
        // A third ring lies `depth` further in. Two triangles per edge join it to the solid ring,
        // and the middle stays empty.
        const std::uint32_t hole = std::uint32_t(vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            Vertex(scratch[i] - scratchNormals[i] * (half + depth), NO_UV, color);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t h0 = hole + std::uint32_t(i);
            const std::uint32_t h1 = hole + std::uint32_t((i + 1) % n);
            Triangle(inner(i), h0, h1);
            Triangle(inner(i), h1, inner((i + 1) % n));
        }
    } else if (convex) {
        // A software rasterizer pays for every block of pixels a triangle's edges cross, so long
        // slivers (a fan from the centre, a strip across) cost far more than their area. Halving the
        // outline again and again keeps the long edges few: a few large triangles in the middle and
        // ever smaller ones along the curves.
        const std::uint32_t a = 0;
        const std::uint32_t b = std::uint32_t(n / 3);
        const std::uint32_t c = std::uint32_t(2 * n / 3);
        Triangle(inner(a), inner(b), inner(c));
        spans.clear();
        spans.push_back({a, b});
        spans.push_back({b, c});
        // The last span ends at n rather than 0 so that its length can be computed; `to % n` wraps
        // it back. With 12 points the first triangle is 0, 4, 8, then span 0 to 4 adds 0, 2, 4 and
        // splits into 0 to 2 and 2 to 4, ten triangles in all.
        spans.push_back({c, std::uint32_t(n)});
        while (!spans.empty()) {
            const auto [from, to] = spans.back();
            spans.pop_back();
            if (to - from < 2) {
                continue;
            }
            const std::uint32_t mid = from + (to - from) / 2;
            Triangle(inner(from), inner(mid), inner(to % n));
            spans.push_back({from, mid});
            spans.push_back({mid, to});
        }
    } else {
        std::uint32_t center = Vertex(centroid, NO_UV, color);
        for (std::size_t i = 0; i < n; ++i) {
            Triangle(center, inner(i), inner((i + 1) % n));
        }
    }
    if (feather > 0.0f) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t in0 = inner(i);
            std::uint32_t in1 = inner((i + 1) % n);
            Triangle(in0, in0 + 1, in1 + 1);
            Triangle(in0, in1 + 1, in1);
        }
    }
}

void UiMesh::RoundedRectPath(const Rect& r, float radius, std::vector<Vector2>& out) {
    // At most half the shorter side, or the corners would overlap: 300 by 100 with radius 80 uses
    // 50.
    float rad = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
    if (rad <= 0.0f) {
        out.push_back(Vector2(r.x, r.y));
        out.push_back(Vector2(r.x + r.width, r.y));
        out.push_back(Vector2(r.x + r.width, r.y + r.height));
        out.push_back(Vector2(r.x, r.y + r.height));
        return;
    }
    int seg = std::clamp(int(rad * 0.5f), 4, 16);
    const Vector2 centers[4] = {Vector2(r.x + r.width - rad, r.y + rad),
                                Vector2(r.x + r.width - rad, r.y + r.height - rad),
                                Vector2(r.x + rad, r.y + r.height - rad), Vector2(r.x + rad, r.y + rad)};
    // Corners run by rising angle from -90 degrees, starting at the right side with the lowest y.
    // Both ends of each arc are included, so at full radius neighbouring arcs share a point, which
    // FillPolygon drops. Points are appended without clearing `out`.
    for (int c = 0; c < 4; ++c) {
        float start = -0.5f * PI + c * 0.5f * PI;
        for (int i = 0; i <= seg; ++i) {
            float a = start + 0.5f * PI * float(i) / float(seg);
            out.push_back(centers[c] + Vector2(std::cos(a), std::sin(a)) * rad);
        }
    }
}

void UiMesh::EllipsePath(const Rect& r, int segments, std::vector<Vector2>& out) {
    Vector2 c = r.Center();
    // Stops one step short of the full turn, so the first point is not repeated.
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * PI * float(i) / float(segments);
        out.push_back(c + Vector2(std::cos(a) * r.width * 0.5f, std::sin(a) * r.height * 0.5f));
    }
}

void UiMesh::AddRoundedRect(const Rect& r, float radius, const Color& color, float feather) {
    std::vector<Vector2> path;
    RoundedRectPath(r, radius, path);
    AddPolygon(path, color, feather);
}

void UiMesh::AddEllipse(const Rect& r, const Color& color, float feather) {
    // Half the width on screen, so the segment count follows the drawn size rather than local
    // units.
    float px = glm::length(transform.xAxis) * r.width * 0.5f;
    std::vector<Vector2> path;
    EllipsePath(r, CurveSegments(px, 360.0f), path);
    AddPolygon(path, color, feather);
}

void UiMesh::AddPie(const Rect& r, float startDeg, float sweepDeg, const Color& color) {
    if (std::fabs(sweepDeg) < 1e-3f || color.a <= 0.0f) {
        return;
    }
    // A full turn as a pie would leave a seam from the centre to the rim, hence the ellipse.
    if (std::fabs(sweepDeg) >= 360.0f) {
        AddEllipse(r, color);
        return;
    }
    float px = glm::length(transform.xAxis) * r.width * 0.5f;
    int seg = CurveSegments(px, sweepDeg);
    std::vector<Vector2> path;
    Vector2 c = r.Center();
    path.push_back(c);
    for (int i = 0; i <= seg; ++i) {
        // Sine for x and cosine for y put 0 degrees at +y and turn towards +x, so a sweep from 0
        // to 90 ends on the +x side.
        float a = (startDeg + sweepDeg * float(i) / float(seg)) * PI / 180.0f;
        path.push_back(c + Vector2(std::sin(a) * r.width * 0.5f, std::cos(a) * r.height * 0.5f));
    }
    // The tip is passed as the fan centre because a pie beyond 180 degrees is concave there, and
    // the averaged centre could miss part of it.
    AddPolygon(path, color, 1.0f, c);
}

void UiMesh::AddStroke(std::span<const Vector2> points, float width, const Color& color, bool closed) {
    if (points.size() < 2 || color.a <= 0.0f) {
        return;
    }
    UseBatch(nullptr);
    scratch.clear();
    for (const Vector2& p : points) {
        AppendDistinct(scratch, transform.Apply(p));
    }
    if (scratch.size() < 2) {
        return;
    }
    MiterNormals(scratch, closed, false, scratchNormals);
    float scale = 0.5f * (glm::length(transform.xAxis) + glm::length(transform.yAxis));
    float half = 0.5f * width * scale;
    // The solid core ends half a pixel inside the nominal edge and the fade half a pixel outside.
    // A width of 4 at scale 1 gives a half width of 2, a core to 1.5 and a fade to 2.5.
    float coreHalf = std::max(half - 0.5f, 0.0f);
    Color core = color;
    // A line thinner than a pixel cannot get narrower than its fade, so it gets fainter instead:
    // width 0.5 at scale 1 draws at half the alpha.
    if (half < 0.5f) {
        core.a *= half * 2.0f;
    }
    Color clear = color.WithAlpha(0.0f);
    std::size_t n = scratch.size();
    std::uint32_t base = std::uint32_t(vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 p = scratch[i];
        Vector2 m = scratchNormals[i];
        Vertex(p + m * (coreHalf + 1.0f), NO_UV, clear);
        Vertex(p + m * coreHalf, NO_UV, core);
        Vertex(p - m * coreHalf, NO_UV, core);
        Vertex(p - m * (coreHalf + 1.0f), NO_UV, clear);
    }
    // A closed path has one more segment, from the last point back to the first through the
    // modulo. Each segment is three strips: fade, core, fade.
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        std::uint32_t a = base + std::uint32_t(4 * i);
        std::uint32_t b = base + std::uint32_t(4 * ((i + 1) % n));
        for (std::uint32_t k = 0; k < 3; ++k) {
            Triangle(a + k, b + k, b + k + 1);
            Triangle(a + k, b + k + 1, a + k + 1);
        }
    }
}

void UiMesh::AddArc(const Vector2& center, float radius, float startDeg, float sweepDeg, float width,
                    const Color& color) {
    float px = glm::length(transform.xAxis) * radius;
    int seg = CurveSegments(px, sweepDeg);
    std::vector<Vector2> path;
    bool full = std::fabs(sweepDeg) >= 360.0f;
    // A full circle leaves out the end point, since the closed stroke joins it to the start; an
    // open arc needs both ends.
    int count = full ? seg : seg + 1;
    for (int i = 0; i < count; ++i) {
        float a = (startDeg + sweepDeg * float(i) / float(seg)) * PI / 180.0f;
        path.push_back(center + Vector2(std::sin(a), std::cos(a)) * radius);
    }
    AddStroke(path, width, color, full);
}

void UiMesh::AddTexturedFan(std::span<const Vector2> points, std::span<const Vector2> uvs,
                            const Vector2& center, const Vector2& centerUv, const Color& color,
                            const UiTexture* texture) {
    if (points.size() < 2 || color.a <= 0.0f) {
        return;
    }
    UseBatch(texture);
    std::uint32_t c = Vertex(transform.Apply(center), texture ? centerUv : NO_UV, color);
    std::uint32_t first = std::uint32_t(vertices.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // With a texture, `uvs` must be at least as long as `points`, as the index is not checked.
        Vertex(transform.Apply(points[i]), texture ? uvs[i] : NO_UV, color);
    }
    // The fan is left open: to go all the way round, the caller repeats the first point at the
    // end. Edges get no fade.
    for (std::uint32_t i = 0; i + 1 < std::uint32_t(points.size()); ++i) {
        Triangle(c, first + i, first + i + 1);
    }
}

namespace {

// Keeps the part of a closed outline on one side of the line where coordinate `axis` is `edge`.
void ClipAxis(std::vector<Vector2>& points, int axis, float edge, bool keepBelow) {
    std::vector<Vector2> out;
    std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % n];
        bool ina = keepBelow ? a[axis] <= edge : a[axis] >= edge;
        bool inb = keepBelow ? b[axis] <= edge : b[axis] >= edge;
        if (ina) {
            out.push_back(a);
        }
        // The edge crosses the line, so the crossing point is added. From (4, 0) to (16, 6) with
        // the line at x = 10, t is 0.5 and the point is (10, 3). The divisor cannot be zero, as
        // the two ends lie on different sides.
        if (ina != inb) {
            float t = (edge - a[axis]) / (b[axis] - a[axis]);
            out.push_back(a + (b - a) * t);
        }
    }
    points.swap(out);
}

}

void UiMesh::ClipX(std::vector<Vector2>& points, float xMin, float xMax) {
    // Each pass works on the result of the one before. An outline wholly outside ends up empty,
    // and a concave one cut into pieces remains a single outline joined along the cut.
    ClipAxis(points, 0, xMax, true);
    ClipAxis(points, 0, xMin, false);
}

void UiMesh::ClipY(std::vector<Vector2>& points, float yMin, float yMax) {
    ClipAxis(points, 1, yMax, true);
    ClipAxis(points, 1, yMin, false);
}

}
