#pragma once

#include "engine/ui/UiTexture.h"
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace engine::ui {

/// One corner of a UI triangle in screen pixels (origin bottom-left, y up). A negative `uv.x` marks an
/// untextured vertex: the colour is used as it is, so shapes can share a batch with any texture.
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
    /// Glyphs only: colour of the outline drawn round the glyph (RGBA, a byte each, red lowest) and
    /// its width in atlas texels; 0 for none.
    std::uint32_t outlineColor = 0;
    float outlineWidth = 0.0f;
};

/// A run of triangles drawn with one texture and one scissor rectangle.
struct UiBatch {
    /// Texture sampled by the textured vertices; nullptr when the run has none.
    const UiTexture* texture = nullptr;
    /// The texture's id and version when the batch was built (0 without one).
    std::uint64_t textureId = 0;
    std::uint64_t textureVersion = 0;
    /// First index into `UiMesh::Indices()` and number of indices.
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    /// Screen-pixel rectangle outside of which nothing is drawn; `clipped` false means no clipping.
    Rect clip;
    bool clipped = false;
};

/// The triangles of one UI frame, grouped into batches in draw order, plus the shape builders the
/// graphics use. Shapes are given in element-local units and mapped to screen pixels by `SetTransform`;
/// edges get a feather one pixel wide so they look smooth without multisampling.
class UiMesh {
public:
    /// Texture coordinates of untextured vertices.
    static constexpr Vector2 NO_UV{-1.0f, -1.0f};

    /// Forgets every triangle and batch.
    void Clear();
    /// True when `other` draws exactly the same: the same triangles, batches and texture pixels; never
    /// when either shows a camera's picture, which changes on its own.
    bool SameAs(const UiMesh& other) const;
    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }

    /// Map from local units to screen pixels for the shapes that follow.
    void SetTransform(const Affine2& map) { transform = map; }
    const Affine2& Transform() const { return transform; }
    /// Scissor rectangle (screen pixels) for the shapes that follow; `enabled` false turns it off.
    void SetClip(const Rect& clip, bool enabled);

    /// A textured or plain quad with corners `rect` and texture coordinates `uvRect` (pass NO_UV via
    /// `texture` nullptr for a plain one). No feather: use it for glyphs and sprites.
    void AddQuad(const Rect& rect, const Rect& uvRect, const Color& color, const UiTexture* texture);
    /// A glyph quad from a `UiTexture::Format::Glyph` atlas with an outline of `outlineWidth` atlas
    /// texels in `outline` round it, both drawn in one pass (the quad must leave room for the outline).
    void AddGlyph(const Rect& rect, const Rect& uvRect, const Color& color, const Color& outline,
                  float outlineWidth, const UiTexture* texture);
    /// A convex polygon (or one star-shaped around `fanCenter`, local units, default its centroid)
    /// filled with `color`, edges feathered by `feather` screen pixels (a wide feather gives a soft
    /// shadow).
    void AddPolygon(std::span<const Vector2> points, const Color& color, float feather = 1.0f,
                    std::optional<Vector2> fanCenter = std::nullopt);
    /// Like `AddPolygon` for a convex outline, but filled only `depth` screen pixels in from the inner
    /// side of its feather, leaving the middle empty: for a shadow whose middle an opaque shape
    /// covers. The caller keeps `depth` within the outline's smallest corner radius; an outline that
    /// is not convex is filled whole.
    void AddPolygonBand(std::span<const Vector2> points, const Color& color, float feather, float depth);
    /// Like `AddPolygon` with texture coordinates per point (sprites cut by a fill).
    void AddTexturedFan(std::span<const Vector2> points, std::span<const Vector2> uvs, const Vector2& center,
                        const Vector2& centerUv, const Color& color, const UiTexture* texture);
    /// Keeps the part of a closed outline with x between `xMin` and `xMax` (local units).
    static void ClipX(std::vector<Vector2>& points, float xMin, float xMax);
    /// Keeps the part of a closed outline with y between `yMin` and `yMax` (local units).
    static void ClipY(std::vector<Vector2>& points, float yMin, float yMax);
    /// A rectangle with rounded corners of `radius` local units (clamped to half the short side).
    void AddRoundedRect(const Rect& rect, float radius, const Color& color, float feather = 1.0f);
    /// A filled circle or ellipse inscribed in `rect`.
    void AddEllipse(const Rect& rect, const Color& color, float feather = 1.0f);
    /// A pie slice of the ellipse in `rect` from `startDeg` sweeping `sweepDeg` (positive is clockwise
    /// from 12 o'clock).
    void AddPie(const Rect& rect, float startDeg, float sweepDeg, const Color& color);
    /// A polyline of `width` local units with feathered sides; `closed` joins the last point to the first.
    void AddStroke(std::span<const Vector2> points, float width, const Color& color, bool closed = false);
    /// An arc of a circle as a stroke: centre, radius, angles as in `AddPie`.
    void AddArc(const Vector2& center, float radius, float startDeg, float sweepDeg, float width,
                const Color& color);
    /// Points of a rounded rectangle outline, counter-clockwise, appended to `out`.
    static void RoundedRectPath(const Rect& rect, float radius, std::vector<Vector2>& out);
    /// Points of an ellipse outline inscribed in `rect`.
    static void EllipsePath(const Rect& rect, int segments, std::vector<Vector2>& out);

private:
    void FillPolygon(std::span<const Vector2> points, const Color& color, float feather,
                     std::optional<Vector2> fanCenter, float depth);
    std::uint32_t Vertex(const Vector2& screen, const Vector2& uv, const Color& color);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void UseBatch(const UiTexture* texture);

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    std::vector<Vector2> scratch;
    std::vector<Vector2> scratchNormals;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    Affine2 transform;
    Rect clip;
    bool clipped = false;
    bool showsPictures = false;
};

}
