/*
 * Turns the image's settings into polygons, fans and quads in a `UiMesh`. `Populate` fits the
 * rectangle to the sprite, then adds the layers from back to front: shadow, bottom edge, border,
 * face. `Outline` supplies the path for the shadow and for `DrawShape`, while partial radial fills
 * and sprites go through `DrawRadial` and `DrawSprite`. Rectangles are in local units with y up,
 * and the length of the mesh transform's x axis converts them to pixels for feathers and segment
 * counts.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

constexpr float PI = 3.14159265358979f;

// Where a ray from the centre of `r` at `deg` (clockwise from 12 o'clock) leaves the rectangle.
Vector2 RayToBox(const Rect& r, float deg) {
    // The ray leaves through whichever side it meets first, hence the smaller of the two
    // distances. A direction almost parallel to an axis gets 1e30 instead of a division by nearly
    // zero: in a 200 by 100 box, 90 degrees gives tx = 100 and ty = 1e30, so the point is 100
    // right of the centre.
    float a = deg * PI / 180.0f;
    Vector2 d(std::sin(a), std::cos(a));
    Vector2 half = r.Size() * 0.5f;
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return r.Center() + d * std::min(tx, ty);
}

// Opaque enough that nothing beneath shows in eight-bit colour.
bool Opaque(const Color& c) {
    // The limit is about 0.998, which times 255 is 254.5 and so rounds to 255.
    return c.a >= 1.0f - 1.0f / 512.0f;
}

// A negative `by` grows the rectangle, which the shadow relies on. Sizes stop at zero, so a border
// wider than the rectangle yields an empty one that `DrawShape` skips.
Rect Inset(const Rect& r, float by) {
    return Rect{r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)};
}

}

void Image::SetSprite(Sprite value) {
    sprite = std::move(value);
    // Tests the member because `value` has been moved from. An empty sprite leaves the shape as it
    // was.
    if (sprite) {
        shape = Shape::Sprite;
    }
}

void Image::Outline(const Rect& r, std::vector<Vector2>& out, float scale) const {
    out.clear();
    switch (shape) {
    case Shape::RoundedRect:
        UiMesh::RoundedRectPath(r, cornerRadius, out);
        break;
    case Shape::Circle:
        // The segment count follows the on-screen width: 100 units at scale 1 give 50, and the
        // clamp keeps it between 16 and 96.
        UiMesh::EllipsePath(r, std::clamp(int(r.width * scale * 0.5f), 16, 96), out);
        break;
    default:
        UiMesh::RoundedRectPath(r, 0.0f, out);
        break;
    }
}

void Image::DrawShape(UiMesh& mesh, const Rect& r, const Color& c, float feather, float yMax) const {
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return;
    }
    float scale = glm::length(mesh.Transform().xAxis);
    std::vector<Vector2> path;
    Outline(r, path, scale);
    // With the default `yMax` of infinity this is never true, so the path stays whole.
    if (yMax < r.y + r.height) {
        UiMesh::ClipY(path, r.y, yMax);
    }
    if (fillMethod == FillMethod::Horizontal && fillAmount < 1.0f) {
        float cut = r.width * fillAmount;
        if (fillReversed) {
            UiMesh::ClipX(path, r.x + r.width - cut, r.x + r.width);
        } else {
            UiMesh::ClipX(path, r.x, r.x + cut);
        }
    }
    // Plain rectangles are axis-aligned in practice; a feather would only blur their edges.
    mesh.AddPolygon(path, c, shape == Shape::Solid ? 0.0f : feather);
}

void Image::DrawRadial(UiMesh& mesh, const Rect& r, const Color& c) const {
    // The sign of the sweep carries the direction: an amount of 0.25 gives 90 degrees, or -90 when
    // reversed.
    float sweep = 360.0f * fillAmount * (fillReversed ? -1.0f : 1.0f);
    if (shape == Shape::Circle) {
        mesh.AddPie(r, 0.0f, sweep, c);
        return;
    }
    // One step per 5 degrees or less, so a 90 degree sweep has 18 steps.
    int seg = std::max(2, int(std::ceil(std::fabs(sweep) / 5.0f)));
    std::vector<Vector2> pts;
    std::vector<Vector2> uvs;
    float corners[4] = {45.0f, 135.0f, 225.0f, 315.0f};
    std::vector<float> angles;
    for (int i = 0; i <= seg; ++i) {
        angles.push_back(sweep * float(i) / float(seg));
    }
    // Box corners must be vertices or the fan cuts them off.
    for (float corner : corners) {
        float a = fillReversed ? corner - 360.0f : corner;
        if (std::fabs(a) < std::fabs(sweep)) {
            angles.push_back(a);
        }
    }
    // The fan joins neighbouring points, so the angles must run in the direction of the sweep:
    // descending when reversed, since they are negative then.
    std::sort(angles.begin(), angles.end(), [&](float x, float y) { return fillReversed ? x > y : x < y; });
    for (float a : angles) {
        Vector2 p = RayToBox(r, a);
        pts.push_back(p);
        // The point's fraction of the rectangle picks the same fraction of the sprite's uv area,
        // so the picture stays in place while the sweep uncovers it.
        Vector2 f = (p - r.Min()) / r.Size();
        uvs.push_back(Vector2(sprite.uv.x + sprite.uv.width * f.x, sprite.uv.y + sprite.uv.height * f.y));
    }
    const UiTexture* tex = shape == Shape::Sprite ? sprite.texture.get() : nullptr;
    Vector2 centerUv = Vector2(sprite.uv.x, sprite.uv.y) + sprite.uv.Size() * 0.5f;
    mesh.AddTexturedFan(pts, uvs, r.Center(), centerUv, c, tex);
}

void Image::DrawSprite(UiMesh& mesh, const Rect& r, const Color& c) const {
    Rect uv = sprite.uv;
    Rect box = r;
    if (fillMethod == FillMethod::Horizontal && fillAmount < 1.0f) {
        float f = fillAmount;
        // Box and uv are cut by the same fraction, so the sprite is cropped and not squeezed. With
        // a width of 200 and an amount of 0.25, a reversed fill moves x by 150 and keeps the last
        // 50 units.
        if (fillReversed) {
            box.x += box.width * (1.0f - f);
            uv.x += uv.width * (1.0f - f);
        }
        box.width *= f;
        uv.width *= f;
    }
    mesh.AddQuad(box, uv, c, sprite.texture.get());
}

void Image::Populate(UiMesh& mesh, const Rect& rect, float alpha) const {
    Rect r = rect;
    if (shape == Shape::Sprite && preserveAspect && sprite) {
        float aspect = sprite.Aspect();
        // A rectangle wider than the sprite keeps its height and is centred across: 200 by 100
        // with aspect 1 becomes 100 by 100, moved right by 50. Otherwise the width is kept and the
        // height shrinks.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    float scale = glm::length(mesh.Transform().xAxis);
    Color face = FinalColor(GetColor(), alpha);
    // Pixels under an opaque face are never seen, and a software rasterizer pays for each one: the
    // shadow's middle and the part of the bottom edge behind the face are left out when the shapes
    // on top are opaque.
    const bool plainFill = fillMethod == FillMethod::None || fillAmount >= 1.0f;
    const bool shaped = shape != Shape::Sprite && plainFill && r.width > 0.0f && r.height > 0.0f;
    // The lowest layer present decides, because it spans the whole rectangle: the edge if there is
    // one, else the border, else the face.
    const Color under = edgeHeight > 0.0f ? edgeColor : borderWidth > 0.0f ? borderColor : GetColor();
    const bool coveredByShape = shaped && Opaque(FinalColor(under, alpha));
    if (shadowColor.a > 0.0f) {
        Rect s = r;
        s.x += shadowOffset.x;
        s.y += shadowOffset.y;
        Color sc = FinalColor(shadowColor, alpha);
        // A soft shadow is the shape feathered wide; grow it by half the feather so it keeps its size.
        Rect grown = Inset(s, -shadowSoftness * 0.5f);
        std::vector<Vector2> path;
        Outline(grown, path, scale);
        float innerRadius = 0.5f * std::min(grown.width, grown.height);
        if (shape == Shape::RoundedRect) {
            path.clear();
            // The corner radius grows along with the outline, so 24 with a softness of 16 becomes
            // 32. `Outline` alone would have used the ungrown radius.
            UiMesh::RoundedRectPath(grown, cornerRadius + shadowSoftness * 0.5f, path);
            innerRadius = std::clamp(cornerRadius + shadowSoftness * 0.5f, 0.0f, innerRadius);
        } else if (shape == Shape::Circle) {
            innerRadius *= 0.9f;
        }
        const float feather = std::max(1.0f, shadowSoftness * scale);
        // How far in from the grown outline the shadow must reach so that what it leaves out lies
        // under the shape, clear of the shape's own feathered edge.
        const float margin = 1.5f / std::max(scale, 1e-6f);
        // With the default offset (0, -8) and softness 16 at scale 1, this is 8 + 8 + 1.5 = 17.5
        // units. The feather is 16 pixels, so the band below gets 17.5 - 8 = 9.5.
        const float reach = shadowSoftness * 0.5f + glm::length(shadowOffset) + margin;
        if (coveredByShape && reach < innerRadius) {
            mesh.AddPolygonBand(path, sc, feather, reach * scale - feather * 0.5f);
        } else {
            mesh.AddPolygon(path, sc, feather);
        }
    }
    // A partial radial fill draws the face alone; the bottom edge and border come after this
    // return.
    if (fillMethod == FillMethod::Radial && fillAmount < 1.0f) {
        if (fillAmount > 0.0f) {
            DrawRadial(mesh, r, face);
        }
        return;
    }
    if (fillMethod != FillMethod::None && fillAmount <= 0.0f) {
        return;
    }
    if (shape == Shape::Sprite) {
        if (sprite) {
            DrawSprite(mesh, r, face);
        } else {
            mesh.AddQuad(r, Rect{}, face, nullptr);
        }
        return;
    }
    if (edgeHeight > 0.0f) {
        // Above the face's lower corners the face hides the edge shape entirely.
        float edgeTop = r.y + r.height;
        const Color over = borderWidth > 0.0f ? borderColor : GetColor();
        if (shaped && shape != Shape::Circle && Opaque(FinalColor(over, alpha))) {
            const float faceHeight = r.height - edgeHeight;
            const float faceRadius =
                shape == Shape::RoundedRect
                    ? std::clamp(cornerRadius, 0.0f, 0.5f * std::min(r.width, faceHeight))
                    : 0.0f;
            // With an edge of 10, a radius of 24 and scale 1, the face starts 10 up and its
            // corners end at 34, so the edge shape is cut at 35.5. The extra 1.5 pixels keep the
            // cut beneath the face.
            edgeTop = r.y + edgeHeight + faceRadius + 1.5f / std::max(scale, 1e-6f);
        }
        DrawShape(mesh, r, FinalColor(edgeColor, alpha), 1.0f, edgeTop);
        // The border and face move up off the edge band and lose its height, so the whole image
        // still fits the rectangle.
        r.y += edgeHeight;
        r.height -= edgeHeight;
    }
    if (borderWidth > 0.0f) {
        // The border is a full filled shape, and the inset face on top leaves only a ring of it
        // visible. A translucent face lets the border colour show through.
        DrawShape(mesh, r, FinalColor(borderColor, alpha), 1.0f);
        r = Inset(r, borderWidth);
    }
    DrawShape(mesh, r, face, 1.0f);
}

bool Image::HitLocal(const Vector2& local, const Rect& rect) const {
    if (!rect.Contains(local)) {
        return false;
    }
    if (shape == Shape::Circle) {
        // Scaling by the half size turns the ellipse into a unit circle. In a 200 by 100
        // rectangle, a point 90 right and 40 up of the centre becomes (0.9, 0.8), whose squared
        // length of 1.45 is a miss.
        Vector2 d = (local - rect.Center()) / (rect.Size() * 0.5f);
        return glm::dot(d, d) <= 1.0f;
    }
    return true;
}

}
