/*
 * Draws icons as layered vector shapes straight into a UI mesh. `Populate` fits a centred square
 * into the rectangle, wraps the mesh, that square and the tint in a `Pen`, and picks a drawing
 * function by the icon type; the arrow alone goes to the engine's own shape. The drawing functions
 * work in unit coordinates, and the `Pen` maps points, lengths and colours on their way to the
 * mesh. Later shapes cover earlier ones, so the order of calls is the layering: shadow or rim
 * first, then the face, then the highlights.
 */
#include "common/GameIcon.h"

#include "engine/ui/Arrow.h"
#include "engine/ui/UiMesh.h"

#include <cmath>
#include <vector>

namespace {

using engine::Vector2;
using engine::ui::Color;
using engine::ui::Rect;
using engine::ui::UiMesh;

constexpr float PI = 3.14159265358979f;

const Color GOLD = Color::Hex(0xffc93c);
const Color GOLD_DARK = Color::Hex(0xe89a10);
const Color GOLD_DEEP = Color::Hex(0xb86e00);
const Color GOLD_LIGHT = Color::Hex(0xffe98f);
const Color WHITE = Color::Hex(0xffffff);
const Color INK = Color::Hex(0x2b3442);
const Color STEEL = Color::Hex(0x8d9bab);
const Color STEEL_DARK = Color::Hex(0x5c6a7a);
const Color EMPTY = Color::Hex(0xc3ccd6);
const Color EMPTY_DARK = Color::Hex(0x7f8b98);
const Color RED = Color::Hex(0xff4d5e);
const Color RED_DARK = Color::Hex(0xc7283a);
const Color WOOD = Color::Hex(0xb0642c);
const Color WOOD_DARK = Color::Hex(0x7a3e17);
const Color WOOD_LIGHT = Color::Hex(0xd1843f);
const Color SKY = Color::Hex(0x4fc3ff);

// Draws in a unit square (0..1, y up) mapped into the icon's square.
class Pen {
public:
    Pen(UiMesh& m, const Rect& square, const Color& tint) : mesh(m), box(square), tintColor(tint) {}

    Vector2 P(float x, float y) const { return Vector2(box.x + x * box.width, box.y + y * box.height); }
    // Lengths scale by the width alone. That suits heights and radii too because `Populate` passes
    // a square; in any other box they would no longer match the points from `P`.
    float S(float v) const { return v * box.width; }
    // Shapes take their colours through here, so the tint and the fade reach all layers alike.
    Color C(const Color& c) const { return c * tintColor; }
    // `x` and `y` give the lower left corner: in a 100-unit square at the origin, `R(0.2, 0.1,
    // 0.5, 0.3)` spans 20 to 70 across and 10 to 40 up.
    Rect R(float x, float y, float w, float h) const { return Rect{P(x, y).x, P(x, y).y, S(w), S(h)}; }

    void Circle(float cx, float cy, float r, const Color& c) {
        mesh.AddEllipse(R(cx - r, cy - r, 2 * r, 2 * r), C(c));
    }
    // The callers count `start` and `sweep` in degrees clockwise from the top, so -90 with a sweep
    // of 180 is the upper half. The hand-made outlines with `cos` and `sin` differ: they use
    // radians, counter-clockwise from the right.
    void Ring(float cx, float cy, float r, float w, const Color& c, float start = 0.0f,
              float sweep = 360.0f) {
        mesh.AddArc(P(cx, cy), S(r), start, sweep, S(w), C(c));
    }
    void Box(float x, float y, float w, float h, float radius, const Color& c) {
        mesh.AddRoundedRect(R(x, y, w, h), S(radius), C(c));
    }
    void Line(float x0, float y0, float x1, float y1, float w, const Color& c) {
        Vector2 pts[2] = {P(x0, y0), P(x1, y1)};
        mesh.AddStroke(pts, S(w), C(c));
    }
    void Poly(std::initializer_list<Vector2> unitPoints, const Color& c) {
        std::vector<Vector2> pts;
        for (const Vector2& u : unitPoints) {
            pts.push_back(P(u.x, u.y));
        }
        mesh.AddPolygon(pts, C(c));
    }
    // Ten corners, 36 degrees apart, alternate between the outer and the inner radius; the first
    // is an outer one at 90 degrees, so a point faces up. The icons keep the inner radius near
    // 0.44 of the outer one, which makes stacked stars look like outlines of one shape.
    void Star(float cx, float cy, float outer, float inner, const Color& c) {
        std::vector<Vector2> pts;
        for (int i = 0; i < 10; ++i) {
            float a = PI * 0.5f + float(i) * PI / 5.0f;
            float r = i % 2 == 0 ? outer : inner;
            pts.push_back(P(cx + std::cos(a) * r, cy + std::sin(a) * r));
        }
        // A star is not convex, so its centre goes along with the outline: the whole edge can be
        // seen from there.
        mesh.AddPolygon(pts, C(c), 1.0f, P(cx, cy));
    }
    void Pie(float cx, float cy, float r, float start, float sweep, const Color& c) {
        mesh.AddPie(R(cx - r, cy - r, 2 * r, 2 * r), start, sweep, C(c));
    }

private:
    UiMesh& mesh;
    Rect box;
    Color tintColor;
};

// The lowest disc sits 0.06 below the face and has the same radius, so it shows as the coin's
// thickness: its bottom is at 0.02, that of the face at 0.08.
void Coin(Pen& p) {
    p.Circle(0.5f, 0.46f, 0.44f, GOLD_DEEP);
    p.Circle(0.5f, 0.52f, 0.44f, GOLD_DARK);
    p.Circle(0.5f, 0.52f, 0.36f, GOLD);
    p.Ring(0.5f, 0.52f, 0.29f, 0.035f, GOLD_DARK);
    p.Star(0.5f, 0.52f, 0.17f, 0.075f, GOLD_DARK);
    // From -75 degrees over 70 degrees, the gleam covers the upper left of the rim.
    p.Ring(0.5f, 0.52f, 0.39f, 0.05f, GOLD_LIGHT.WithAlpha(0.9f), -75.0f, 70.0f);
}

// The key is drawn twice, first dark and then in gold 0.03 higher and a little thinner, which
// leaves a shadow along its lower side. The bits start on the shaft's centre line, where x + y is
// 0.99 in the dark copy and 1.02 in the gold one; a moved shaft needs its bits moved too.
void Key(Pen& p) {
    p.Ring(0.33f, 0.66f, 0.17f, 0.11f, GOLD_DEEP);
    p.Line(0.45f, 0.54f, 0.84f, 0.15f, 0.12f, GOLD_DEEP);
    p.Line(0.66f, 0.33f, 0.76f, 0.43f, 0.1f, GOLD_DEEP);
    p.Line(0.76f, 0.23f, 0.86f, 0.33f, 0.1f, GOLD_DEEP);
    p.Ring(0.33f, 0.69f, 0.17f, 0.09f, GOLD);
    p.Line(0.45f, 0.57f, 0.84f, 0.18f, 0.09f, GOLD);
    p.Line(0.66f, 0.36f, 0.75f, 0.45f, 0.07f, GOLD);
    p.Line(0.76f, 0.26f, 0.85f, 0.35f, 0.07f, GOLD);
    p.Ring(0.33f, 0.69f, 0.17f, 0.03f, GOLD_LIGHT, -80.0f, 90.0f);
}

// Both forms keep nearly the same outline, so a row that mixes full and empty stars stays even;
// the empty one has no gleam.
void StarIcon(Pen& p, bool full) {
    if (full) {
        p.Star(0.5f, 0.47f, 0.49f, 0.22f, GOLD_DEEP);
        p.Star(0.5f, 0.5f, 0.46f, 0.2f, GOLD_DARK);
        p.Star(0.5f, 0.52f, 0.38f, 0.165f, GOLD);
        p.Star(0.47f, 0.58f, 0.14f, 0.06f, GOLD_LIGHT.WithAlpha(0.8f));
    } else {
        p.Star(0.5f, 0.48f, 0.49f, 0.22f, EMPTY_DARK);
        p.Star(0.5f, 0.5f, 0.4f, 0.175f, EMPTY);
    }
}

// The full ball has a dark pentagon in the middle, a seam from each of its corners and a dark
// patch at the end of each seam. The empty one is two translucent discs, through which the
// background shows.
void Ball(Pen& p, bool full) {
    if (!full) {
        p.Circle(0.5f, 0.5f, 0.44f, EMPTY_DARK.WithAlpha(0.8f));
        p.Circle(0.5f, 0.5f, 0.37f, EMPTY.WithAlpha(0.7f));
        return;
    }
    p.Circle(0.5f, 0.47f, 0.45f, Color::Hex(0x9aa7b5));
    p.Circle(0.5f, 0.5f, 0.44f, INK);
    p.Circle(0.5f, 0.5f, 0.4f, WHITE);
    std::vector<Vector2> pent;
    for (int i = 0; i < 5; ++i) {
        // The corners are 72 degrees apart, starting at the top; the loop below repeats the same
        // angles, so that the seams meet the corners.
        float a = PI * 0.5f + float(i) * 2.0f * PI / 5.0f;
        pent.push_back(Vector2(0.5f + std::cos(a) * 0.14f, 0.5f + std::sin(a) * 0.14f));
    }
    // `Poly` takes an initializer list, which can't be made from a vector, so the five corners are
    // written out.
    p.Poly({pent[0], pent[1], pent[2], pent[3], pent[4]}, INK);
    for (int i = 0; i < 5; ++i) {
        float a = PI * 0.5f + float(i) * 2.0f * PI / 5.0f;
        float ex = 0.5f + std::cos(a) * 0.14f;
        float ey = 0.5f + std::sin(a) * 0.14f;
        float ox = 0.5f + std::cos(a) * 0.36f;
        float oy = 0.5f + std::sin(a) * 0.36f;
        p.Line(ex, ey, ox, oy, 0.035f, INK);
        // A patch reaches from 0.30 to 0.44 off the centre, just to the edge of the dark disc, so
        // nothing sticks out of the ball.
        p.Circle(0.5f + std::cos(a) * 0.37f, 0.5f + std::sin(a) * 0.37f, 0.07f, INK);
    }
    // Drawn after the patches to close the outline over them.
    p.Ring(0.5f, 0.5f, 0.42f, 0.05f, INK);
    p.Ring(0.5f, 0.5f, 0.33f, 0.04f, WHITE.WithAlpha(0.55f), -70.0f, 50.0f);
}

// The shackle is a half ring with two straight legs at 0.5 - 0.19 and 0.5 + 0.19, the ends of the
// ring. The legs run down to 0.45, below the body's top at 0.56, so the body must come after them
// to hide their ends.
void Lock(Pen& p) {
    p.Ring(0.5f, 0.6f, 0.19f, 0.1f, STEEL_DARK, -90.0f, 180.0f);
    p.Line(0.31f, 0.6f, 0.31f, 0.45f, 0.1f, STEEL_DARK);
    p.Line(0.69f, 0.6f, 0.69f, 0.45f, 0.1f, STEEL_DARK);
    p.Box(0.16f, 0.06f, 0.68f, 0.5f, 0.1f, GOLD_DEEP);
    p.Box(0.16f, 0.1f, 0.68f, 0.46f, 0.1f, GOLD);
    p.Box(0.2f, 0.46f, 0.6f, 0.06f, 0.03f, GOLD_LIGHT.WithAlpha(0.8f));
    p.Circle(0.5f, 0.35f, 0.075f, GOLD_DEEP);
    p.Poly({Vector2(0.46f, 0.32f), Vector2(0.54f, 0.32f), Vector2(0.56f, 0.17f), Vector2(0.44f, 0.17f)},
           GOLD_DEEP);
}

// Eight teeth share 32 outline points, four to a tooth: root, tip, tip, root. The teeth are drawn
// one by one as wedges from the centre, and a disc then fills the gaps between them.
void Gear(Pen& p) {
    const int teeth = 8;
    std::vector<Vector2> unit;
    for (int i = 0; i < teeth * 4; ++i) {
        // A point every 11.25 degrees, turned by half a step: the first tooth has its roots at
        // 5.625 and 39.375 degrees and its tip between 16.875 and 28.125.
        float a = 2.0f * PI * float(i) / float(teeth * 4) + PI / float(teeth * 4);
        int phase = i % 4;
        float r = (phase == 1 || phase == 2) ? 0.47f : 0.37f;
        unit.push_back(Vector2(0.5f + std::cos(a) * r, 0.5f + std::sin(a) * r));
    }
    Color body = Color::Hex(0xeef2f6);
    for (int i = 0; i < teeth * 4; i += 4) {
        p.Poly({unit[std::size_t(i)], unit[std::size_t(i + 1)], unit[std::size_t(i + 2)],
                unit[std::size_t(i + 3)], Vector2(0.5f, 0.5f)},
               body);
    }
    // The radius is slightly above the root radius of 0.37, so that no gap is left between
    // neighbouring wedges.
    p.Circle(0.5f, 0.5f, 0.38f, body);
    p.Circle(0.5f, 0.5f, 0.17f, STEEL_DARK);
    p.Circle(0.5f, 0.5f, 0.1f, STEEL);
}

void Phone(Pen& p, const Color& body, const Color& screen) {
    p.Box(0.33f, 0.14f, 0.34f, 0.72f, 0.07f, body);
    p.Box(0.37f, 0.25f, 0.26f, 0.5f, 0.03f, screen);
    // The button sits halfway between the lower edge of the body at 0.14 and that of the screen at
    // 0.25.
    p.Circle(0.5f, 0.195f, 0.025f, screen);
}

void Vibration(Pen& p, bool on) {
    if (on) {
        Phone(p, INK, SKY);
        // The same two waves are made on the left (-1) and the right (1). Their arcs are centred
        // on 270 and 90 degrees: on the right, 40 + 100 / 2 and 50 + 80 / 2 both give 90, so a
        // changed sweep needs a new start.
        for (int side = -1; side <= 1; side += 2) {
            float x = 0.5f + float(side) * 0.25f;
            p.Ring(x - float(side) * 0.05f, 0.5f, 0.1f, 0.045f, INK, side > 0 ? 40.0f : 220.0f, 100.0f);
            p.Ring(x - float(side) * 0.05f, 0.5f, 0.19f, 0.045f, INK, side > 0 ? 50.0f : 230.0f, 80.0f);
        }
    } else {
        Phone(p, EMPTY_DARK, EMPTY);
        // The wider white line leaves a border of 0.02 on each side of the red one, which sets the
        // stroke off from the phone.
        p.Line(0.2f, 0.2f, 0.8f, 0.8f, 0.12f, WHITE);
        p.Line(0.2f, 0.2f, 0.8f, 0.8f, 0.08f, RED);
    }
}

void Play(Pen& p) {
    // The tip lies further from the middle than the back edge, 0.34 against 0.2, which puts the
    // triangle's centre of mass at x = 0.48, close to the middle.
    p.Poly({Vector2(0.3f, 0.16f), Vector2(0.84f, 0.5f), Vector2(0.3f, 0.84f)}, WHITE);
}

// The lid starts at 0.52 and overlaps the body, which ends at 0.58, so it has to follow it. The
// two bands mirror each other about x = 0.5 and cross both parts, so they come later still, with
// the clasp on top.
void Chest(Pen& p) {
    p.Box(0.08f, 0.08f, 0.84f, 0.5f, 0.06f, WOOD_DARK);
    p.Box(0.1f, 0.12f, 0.8f, 0.44f, 0.05f, WOOD);
    p.Box(0.06f, 0.52f, 0.88f, 0.32f, 0.12f, WOOD_DARK);
    p.Box(0.08f, 0.55f, 0.84f, 0.27f, 0.11f, WOOD_LIGHT);
    p.Box(0.08f, 0.52f, 0.84f, 0.06f, 0.02f, GOLD_DARK);
    p.Box(0.2f, 0.1f, 0.09f, 0.73f, 0.02f, GOLD_DARK);
    p.Box(0.71f, 0.1f, 0.09f, 0.73f, 0.02f, GOLD_DARK);
    p.Box(0.41f, 0.36f, 0.18f, 0.24f, 0.05f, GOLD_DEEP);
    p.Box(0.43f, 0.38f, 0.14f, 0.2f, 0.04f, GOLD);
    p.Circle(0.5f, 0.49f, 0.03f, WOOD_DARK);
}

void Gift(Pen& p) {
    // A sweep of 320 degrees from 200 ends at 160, which leaves a gap of 40 degrees at the bottom
    // of each loop; the lid, drawn later, covers that part.
    p.Pie(0.38f, 0.74f, 0.15f, 200.0f, 320.0f, GOLD_DARK);
    p.Pie(0.62f, 0.74f, 0.15f, 200.0f, 320.0f, GOLD_DARK);
    p.Circle(0.38f, 0.74f, 0.07f, RED_DARK);
    p.Circle(0.62f, 0.74f, 0.07f, RED_DARK);
    p.Box(0.12f, 0.08f, 0.76f, 0.48f, 0.06f, RED_DARK);
    p.Box(0.14f, 0.1f, 0.72f, 0.44f, 0.05f, RED);
    p.Box(0.08f, 0.5f, 0.84f, 0.18f, 0.05f, RED_DARK);
    p.Box(0.1f, 0.52f, 0.8f, 0.14f, 0.04f, Color::Hex(0xff6f7d));
    p.Box(0.43f, 0.08f, 0.14f, 0.6f, 0.02f, GOLD);
    p.Circle(0.5f, 0.68f, 0.07f, GOLD);
}

// The bowl is a half disc under a box as wide as the disc, 0.6 for a radius of 0.3 and 0.52 for
// 0.26. Each box starts slightly below the flat side of its half disc, so no seam shows. The
// handles come first, and the bowl covers their inner ends.
void Cup(Pen& p) {
    p.Ring(0.22f, 0.64f, 0.13f, 0.07f, GOLD_DARK, 180.0f, 180.0f);
    p.Ring(0.78f, 0.64f, 0.13f, 0.07f, GOLD_DARK, 0.0f, 180.0f);
    p.Box(0.24f, 0.05f, 0.52f, 0.12f, 0.04f, GOLD_DEEP);
    p.Box(0.3f, 0.15f, 0.4f, 0.07f, 0.02f, GOLD_DARK);
    p.Box(0.44f, 0.2f, 0.12f, 0.2f, 0.02f, GOLD_DARK);
    p.Pie(0.5f, 0.62f, 0.3f, 90.0f, 180.0f, GOLD_DARK);
    p.Box(0.2f, 0.6f, 0.6f, 0.3f, 0.03f, GOLD_DARK);
    p.Pie(0.5f, 0.63f, 0.26f, 90.0f, 180.0f, GOLD);
    p.Box(0.24f, 0.62f, 0.52f, 0.26f, 0.02f, GOLD);
    p.Box(0.31f, 0.55f, 0.07f, 0.3f, 0.035f, GOLD_LIGHT.WithAlpha(0.85f));
    p.Star(0.56f, 0.7f, 0.1f, 0.045f, GOLD_DARK);
}

}

const char* GameIcon::Name(GameIconType t) {
    switch (t) {
    case GameIconType::Coin:
        return "Coin";
    case GameIconType::Key:
        return "Key";
    case GameIconType::StarFull:
        return "StarFull";
    case GameIconType::StarEmpty:
        return "StarEmpty";
    case GameIconType::BallFull:
        return "BallFull";
    case GameIconType::BallEmpty:
        return "BallEmpty";
    case GameIconType::Lock:
        return "Lock";
    case GameIconType::Gear:
        return "Gear";
    case GameIconType::VibrationOn:
        return "VibrationOn";
    case GameIconType::VibrationOff:
        return "VibrationOff";
    case GameIconType::Play:
        return "Play";
    case GameIconType::Arrow:
        return "Arrow";
    case GameIconType::Chest:
        return "Chest";
    case GameIconType::Gift:
        return "Gift";
    case GameIconType::Cup:
        return "Cup";
    }
    // Reached by a value outside the enumeration; with no `default` above, compilers can warn
    // about an enumerator left out of the switch.
    return "?";
}

void GameIcon::Populate(UiMesh& mesh, const Rect& rect, float alpha) const {
    float side = std::fmin(rect.width, rect.height);
    // A rectangle without area, as before a layout, adds nothing to the mesh.
    if (side <= 0.0f) {
        return;
    }
    // In a rectangle of 200 by 100 the side is 100, and the square starts 50 in from the left.
    Rect square{rect.Center().x - side * 0.5f, rect.Center().y - side * 0.5f, side, side};
    Pen p(mesh, square, FinalColor(GetColor(), alpha));
    switch (type) {
    case GameIconType::Coin:
        Coin(p);
        break;
    case GameIconType::Key:
        Key(p);
        break;
    case GameIconType::StarFull:
        StarIcon(p, true);
        break;
    case GameIconType::StarEmpty:
        StarIcon(p, false);
        break;
    case GameIconType::BallFull:
        Ball(p, true);
        break;
    case GameIconType::BallEmpty:
        Ball(p, false);
        break;
    case GameIconType::Lock:
        Lock(p);
        break;
    case GameIconType::Gear:
        Gear(p);
        break;
    case GameIconType::VibrationOn:
        Vibration(p, true);
        break;
    case GameIconType::VibrationOff:
        Vibration(p, false);
        break;
    case GameIconType::Play:
        Play(p);
        break;
    case GameIconType::Arrow:
        // The same arrow the engine's drop-downs show.
        engine::ui::Arrow::AddShape(mesh, square, FinalColor(GetColor(), alpha));
        break;
    case GameIconType::Chest:
        Chest(p);
        break;
    case GameIconType::Gift:
        Gift(p);
        break;
    case GameIconType::Cup:
        Cup(p);
        break;
    }
}
