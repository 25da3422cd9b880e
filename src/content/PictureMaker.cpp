/*
 * Draws icons and vehicle cards in code, from shapes that are signed distance functions: negative
 * inside, positive outside, in units where the picture is 100 wide and y runs down. Small
 * functions make and combine such shapes; fill and erase sample them at the pixels, in call order,
 * on a premultiplied buffer, and finish turns that buffer into 8-bit RGBA. catalogue() ties each
 * name to the function that draws it, and names() and make() read that table. An initialiser at
 * the end hands both to PictureSource, so a picture is drawn when it is asked for by name.
 */
#include "content/PictureMaker.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace hv {
namespace {

using Shape = PictureMaker::Shape;

float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float len(Vec2 a) { return std::sqrt(dot2(a, a)); }

// Splits 0xRRGGBB into channels in [0, 1]: 0xFFC93C gives 255/255 = 1, 201/255 = 0.788 and 60/255
// = 0.235. Alpha is separate and the colour is not multiplied by it; fill does that.
Color hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// --- Shapes -------------------------------------------------------------------------------

Shape circle(Vec2 c, float r) {
    return [=](Vec2 p) { return len(p - c) - r; };
}
Shape ring(Vec2 c, float r, float halfWidth) {
    return [=](Vec2 p) { return std::fabs(len(p - c) - r) - halfWidth; };
}
// Box centred on c with half extents h and corner radius r.
Shape box(Vec2 c, Vec2 h, float r = 0) {
    return [=](Vec2 p) {
        // The box is first shrunk by r, and r is taken off the distance at the end, which rounds
        // the corners without changing the outer size. Half extents {29, 23} with r 7 measure to a
        // 22 by 16 core and add 7 back, so r must not exceed the smaller half extent.
        float qx = std::fabs(p.x - c.x) - h.x + r, qy = std::fabs(p.y - c.y) - h.y + r;
        float outside = len({std::max(qx, 0.0f), std::max(qy, 0.0f)});
        // The second term is the depth inside the core. Without it the inside of a box with r 0
        // would read 0, which fill takes as half covered.
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    };
}
// Box turned by deg degrees about its centre.
Shape turnedBox(Vec2 c, Vec2 h, float r, float deg) {
    // The point is turned by -deg into the box's own frame instead of turning the box. As y runs
    // down, a positive deg turns the box clockwise on the picture.
    float s = std::sin(-deg * kDeg2Rad), co = std::cos(-deg * kDeg2Rad);
    Shape b = box({0, 0}, h, r);
    return [=](Vec2 p) {
        Vec2 d = p - c;
        return b({d.x * co - d.y * s, d.x * s + d.y * co});
    };
}
// Thick line with round caps.
Shape line(Vec2 a, Vec2 b, float halfWidth) {
    return [=](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        // t is the nearest place on the segment, 0 at a and 1 at b; clamping it is what makes the
        // caps round. The ends must differ, as equal ones divide zero by zero.
        float t = std::clamp(dot2(pa, ba) / dot2(ba, ba), 0.0f, 1.0f);
        return len(pa - ba * t) - halfWidth;
    };
}
// The nearest segment wins, and the round caps of neighbouring segments overlap into round joints.
// Fewer than two points leave the distance at 1e9, which draws nothing.
Shape polyline(std::vector<Vec2> pts, float halfWidth) {
    return [pts = std::move(pts), halfWidth](Vec2 p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, line(pts[i], pts[i + 1], halfWidth)(p));
        return d;
    };
}
// Any simple polygon; round its corners by r.
Shape polygon(std::vector<Vec2> v, float r = 0) {
    // The distance goes to the nearest edge, and its sign comes from counting edge crossings, so
    // the points may run either way round. It needs at least one point, and no two neighbours may
    // coincide. Taking off r moves the outline outwards: a side given at x = 10 with r 1.5 is
    // drawn at x = 8.5.
    return [v = std::move(v), r](Vec2 p) {
        float d = dot2(p - v[0], p - v[0]);
        float s = 1;
        // j trails i and starts at the last point, so the closing edge is covered too.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            Vec2 e = v[j] - v[i], w = p - v[i];
            Vec2 b = w - e * std::clamp(dot2(w, e) / dot2(e, e), 0.0f, 1.0f);
            d = std::min(d, dot2(b, b));
            // The height test is half open (>= at one end, < at the other), so a corner shared by
            // two edges is not counted twice. Each crossing flips s, and an odd number of them
            // leaves it negative: inside.
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d) - r;
    };
}
// Union: the smallest distance wins. The shapes are copied into a vector because the initializer
// list's own storage ends with the call, while the returned shape lives on.
Shape join(std::initializer_list<Shape> shapes) {
    std::vector<Shape> all(shapes);
    return [all](Vec2 p) {
        float d = 1e9f;
        for (const Shape& s : all) d = std::min(d, s(p));
        return d;
    };
}
// Negating b swaps its inside and outside, so the larger value is negative only where a holds and
// b does not.
Shape cut(Shape a, Shape b) {  // a with b removed
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
Shape within(Shape a, Shape b) {  // the part of a inside b
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
// Moves the outline out by `by` units; a negative value insets it, which is how the star and the
// shield get their darker rims.
Shape grow(Shape a, float by) {
    return [=](Vec2 p) { return a(p) - by; };
}
// Half plane on the side the normal n points to, its edge through point o.
Shape side(Vec2 o, Vec2 n) {
    // Dividing by the length of n keeps the result a true distance, so the normal need not have
    // unit length but must not be zero.
    float l = len(n);
    return [=](Vec2 p) { return -dot2(p - o, n) / l; };
}
// Ten points 36 degrees apart, outer and inner in turn, clockwise from straight up: centre {50,
// 54} with outer 46 puts the first tip at {50, 8}.
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = i * 36.0f * kDeg2Rad, r = i % 2 ? inner : outer;
        pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return pts;
}
// Mirrors about x = 50, the middle of the 100-unit width: {70, 50} becomes {30, 50}.
std::vector<Vec2> mirrored(std::vector<Vec2> pts) {
    for (Vec2& p : pts) p.x = 100 - p.x;
    return pts;
}

// --- Palette --------------------------------------------------------------------------------

const Color kWhite = hex(0xFFFFFF);
// Globals in one file are built in order, so the palette is ready before kRegistered at the end
// hands the makers to PictureSource. Keep it above that.
const Color kTyre = hex(0x2B2B30);
const Color kRim = hex(0xC9CED6);
const Color kGlass = hex(0x9ED8F7);
const Color kSteel = hex(0x5A5F69);
const Color kGold = hex(0xFFC93C), kGoldDark = hex(0xE09A1A);
const Color kGreen = hex(0x4CC46A), kGreenDark = hex(0x2E9E4F);
const Color kBlue = hex(0x3D8BEA), kBlueDark = hex(0x1F5FAF);

// --- Pictures -------------------------------------------------------------------------------

Picture icon(const Shape& shape, int size = 128) {
    PictureMaker m(size, size);
    m.fill(shape, kWhite);
    return m.finish();
}

Shape speaker() {
    return polygon({{10, 38}, {26, 38}, {46, 20}, {46, 80}, {26, 62}, {10, 62}}, 1.5f);
}

Picture lock() {
    PictureMaker m(128, 128);
    // Only the part of the ring above y = 46 is kept. The body starts at y = 43 and is filled
    // next, so it covers the cut ends.
    m.fill(within(ring({50, 40}, 18, 6.5f), side({0, 46}, {0, -1})), kWhite);
    m.fill(box({50, 66}, {29, 23}, 7), kWhite);
    // The keyhole comes last because erase goes through all the layers drawn before it.
    m.erase(join({circle({50, 61}, 6.5f), polygon({{46, 62}, {54, 62}, {56, 77}, {44, 77}}, 1)}));
    return m.finish();
}

Picture coin() {
    PictureMaker m(128, 128);
    // The dark disc lies lower and is larger than the bright one, so its rim is 2 units thick at
    // the top (y 2 to 4) and 6 at the bottom (y 92 to 98), like the edge of a thick coin.
    m.fill(circle({50, 50}, 48), kGoldDark);
    m.fill(circle({50, 48}, 44), kGold);
    m.fill(ring({50, 48}, 34, 2.5f), kGoldDark);
    m.fill(polygon(starPoints({50, 49}, 20, 8.5f), 1), kGoldDark);
    // A half-transparent glint on the upper left half of the rim, the side the normal {-1, -1.6}
    // points to.
    m.fill(within(ring({50, 48}, 40, 2), join({side({50, 48}, {-1, -1.6f})})), hex(0xFFFFFF, 0.55f));
    return m.finish();
}

Picture cash() {
    PictureMaker m(128, 128);
    m.fill(box({54, 57}, {42, 25}, 5), kGreenDark);
    m.fill(box({46, 45}, {42, 25}, 5), kGreen);
    // One box cut out of a larger one leaves a frame 3 units wide (36 - 33 and 19 - 16).
    m.fill(cut(box({46, 45}, {36, 19}, 3), box({46, 45}, {33, 16}, 1.5f)), kGreenDark);
    m.fill(circle({46, 45}, 11), kGreenDark);
    m.fill(box({46, 45}, {2.5f, 7}, 1.5f), kGreen);
    m.fill(join({circle({21, 45}, 4), circle({71, 45}, 4)}), kGreenDark);
    return m.finish();
}

Picture star() {
    PictureMaker m(128, 128);
    Shape s = polygon(starPoints({50, 54}, 46, 19), 2.5f);
    m.fill(s, kGoldDark);
    m.fill(grow(s, -5), hex(0xFFD633));
    return m.finish();
}

Picture rank() {
    PictureMaker m(128, 128);
    Shape shield = polygon({{14, 14}, {50, 4}, {86, 14}, {84, 56}, {50, 95}, {16, 56}}, 2);
    m.fill(shield, kBlueDark);
    m.fill(grow(shield, -5), kBlue);
    m.fill(polyline({{30, 36}, {50, 50}, {70, 36}}, 5.5f), kGold);
    m.fill(polyline({{30, 56}, {50, 70}, {70, 56}}, 5.5f), kGold);
    return m.finish();
}

Picture gear() {
    PictureMaker m(128, 128);
    std::vector<Shape> parts{circle({50, 50}, 31)};
    // Eight boxes, 45 degrees apart, each turned by the angle it stands at so that it points
    // outwards. They span radii 27 to 45 (36 -+ 9) and so sink into the disc of radius 31 without
    // a gap.
    Shape teeth = [](Vec2 p) {
        float d = 1e9f;
        for (int i = 0; i < 8; ++i) {
            float a = i * 45.0f;
            Vec2 c{50 + 36 * std::sin(a * kDeg2Rad), 50 - 36 * std::cos(a * kDeg2Rad)};
            d = std::min(d, turnedBox(c, {8.5f, 9}, 2.5f, a)(p));
        }
        return d;
    };
    m.fill(cut(join({circle({50, 50}, 31), teeth}), circle({50, 50}, 13)), kWhite);
    return m.finish();
}

Picture soundOn() {
    // A quarter plane opening to the right from {46, 50}, bounded by the two diagonals. |dy| - dx
    // grows by the square root of 2 per unit across such an edge; 0.7071 scales it back to a
    // distance, so fill softens it like other edges.
    Shape wedge = [](Vec2 p) { return (std::fabs(p.y - 50) - (p.x - 46)) * 0.7071f; };
    return icon(join({speaker(), within(ring({46, 50}, 17, 4.5f), wedge),
                      within(ring({46, 50}, 31, 4.5f), wedge)}));
}

Picture back() {
    // The right half of a ring of radius 22 about y = 54 ends at y = 32 and y = 76. The two lines
    // run at those heights with the same half width of 7, so they carry the arc on without a step.
    return icon(join({within(ring({56, 54}, 22, 7), side({56, 0}, {1, 0})),
                      line({56, 32}, {34, 32}, 7), line({56, 76}, {36, 76}, 7),
                      polygon({{12, 32}, {34, 13}, {34, 51}}, 1.5f)}));
}

Picture cart() {
    return icon(join({polyline({{6, 18}, {19, 18}, {30, 64}, {82, 64}}, 4.5f),
                      polygon({{22, 28}, {92, 28}, {84, 56}, {29, 56}}, 2),
                      circle({36, 80}, 7.5f), circle({76, 80}, 7.5f)}));
}

Picture video() {
    PictureMaker m(128, 128);
    m.fill(join({box({40, 50}, {30, 22}, 7), polygon({{66, 50}, {92, 32}, {92, 68}}, 2)}), kWhite);
    m.erase(polygon({{31, 38}, {51, 50}, {31, 62}}, 1.5f));
    return m.finish();
}

// Promoted games: app-icon tiles, each its own colour and emblem.
Picture promo(int which) {
    PictureMaker m(128, 128);
    Shape tile = box({50, 50}, {50, 50}, 22);
    // 1 and 2 pick their own tile; any other number gets the third one.
    if (which == 1) {
        m.fill(tile, hex(0xE94F37));
        m.fill(join({ring({50, 50}, 30, 6.5f), circle({50, 50}, 9), line({50, 50}, {22, 50}, 5),
                     line({50, 50}, {78, 50}, 5), line({50, 50}, {50, 78}, 5)}),
               kWhite);
    } else if (which == 2) {
        m.fill(tile, hex(0x4FB3E8));
        m.fill(circle({70, 30}, 13), hex(0xFFD23F));
        // The hills are circles that reach past the tile, so they are clipped to it to keep its
        // rounded corners.
        m.fill(within(circle({22, 112}, 52), tile), hex(0x4CB85A));
        m.fill(within(circle({88, 122}, 56), tile), hex(0x2E8B3E));
    } else {
        m.fill(tile, hex(0x7B3FC4));
        m.fill(polygon({{58, 8}, {24, 56}, {46, 56}, {38, 92}, {76, 40}, {54, 40}, {64, 8}}, 1.5f),
               hex(0xFFD23F));
    }
    return m.finish();
}

Picture level() {
    PictureMaker m(128, 128);
    // The dark box lies 6 units lower than the blue one of the same size, leaving a 6-unit dark
    // lip along the bottom.
    m.fill(box({50, 54}, {48, 44}, 20), kBlueDark);
    m.fill(box({50, 48}, {48, 44}, 20), kBlue);
    m.fill(box({50, 27}, {38, 13}, 12), hex(0xFFFFFF, 0.18f));
    return m.finish();
}

// --- Vehicle cards: 256x160, design space 100 x 62.5, ground at y = 56. ------------------------

constexpr float kGround = 56;

PictureMaker card() {
    PictureMaker m(256, 160);
    Shape c = box({50, 31.25f}, {50, 31.25f}, 7);
    m.fill(c, hex(0xE3EEF8));
    m.fill(within(c, side({0, kGround}, {0, 1})), hex(0xBFD2E3));
    return m;
}

// Three discs, largest first, since each fill paints over the one before. With the centre at y =
// 50 and r = 6 the tyre touches kGround.
void wheel(PictureMaker& m, Vec2 c, float r) {
    m.fill(circle(c, r), kTyre);
    m.fill(circle(c, r * 0.55f), kRim);
    m.fill(circle(c, r * 0.18f), kTyre);
}

// Tractor unit facing right, its back at x.
void cab(PictureMaker& m, float x, Color paint) {
    m.fill(polygon({{x, 17}, {x + 17, 17}, {x + 25, 29}, {x + 28, 31}, {x + 28, 46}, {x, 46}}, 1), paint);
    m.fill(polygon({{x + 9, 20}, {x + 16, 20}, {x + 22, 30}, {x + 9, 30}}, 0.8f), kGlass);
    m.fill(box({x + 27.5f, 41}, {1, 2}, 0.5f), hex(0xFFE27A));
    // The wheels go on after the body, whose lower edge at about y = 47 would otherwise cover
    // their tops at y = 44.
    wheel(m, {x + 7, 50}, 6);
    wheel(m, {x + 21, 50}, 6);
}

// deckY is the top of the deck the car stands on. The tyres reach deckY + 0.4 (-1.6 + 2), sinking
// slightly into the deck so that no gap shows.
void smallCar(PictureMaker& m, float cx, float deckY, Color paint) {
    m.fill(join({box({cx, deckY - 4}, {10, 2.6f}, 1.5f), box({cx - 1, deckY - 7.5f}, {5.5f, 2.5f}, 1.8f)}), paint);
    m.fill(join({circle({cx - 6, deckY - 1.6f}, 2), circle({cx + 6, deckY - 1.6f}, 2)}), kTyre);
}

Picture truck() {
    PictureMaker m = card();
    m.fill(box({4 + 30, 44.5f}, {30, 1.5f}), kSteel);
    // The load spans x 4 to 64 and the cab starts at 66, which leaves a gap between them. Its
    // lower edge at y = 43 meets the top of the steel bed.
    m.fill(box({4 + 30, 29}, {30, 14}, 1.5f), hex(0xFF8C1A));
    m.fill(box({4 + 30, 29}, {26, 10}, 1), hex(0xFFA347));
    cab(m, 66, hex(0xD9372B));
    wheel(m, {14, 50}, 6);
    wheel(m, {27, 50}, 6);
    return m.finish();
}

Picture carCarrier() {
    PictureMaker m = card();
    m.fill(join({box({34, 45}, {31, 1.5f}), box({34, 27}, {31, 1.3f}), line({5, 27}, {5, 45}, 1.2f),
                 line({34, 27}, {34, 45}, 1.2f), line({63, 27}, {63, 45}, 1.2f)}),
           kSteel);
    // The deck heights follow from the boxes above: 27 - 1.3 = 25.7 for the upper deck and 45 -
    // 1.5 = 43.5 for the lower. Move a deck and these must move with it.
    smallCar(m, 19, 25.7f, hex(0xFFC21A));
    smallCar(m, 48, 25.7f, hex(0x4CB85A));
    smallCar(m, 19, 43.5f, hex(0xE94F37));
    smallCar(m, 48, 43.5f, hex(0xF2F2F2));
    cab(m, 66, hex(0x2F6FD6));
    wheel(m, {13, 50}, 6);
    wheel(m, {26, 50}, 6);
    return m.finish();
}

Picture pickup() {
    PictureMaker m = card();
    Color paint = hex(0x3FA34D);
    m.fill(polygon({{6, 32}, {44, 32}, {49, 19}, {71, 19}, {79, 31}, {94, 34}, {94, 45}, {6, 45}}, 1.2f),
           paint);
    m.fill(polygon({{52, 22}, {69, 22}, {75, 31}, {50, 31}}, 0.8f), kGlass);
    m.fill(box({25, 33.5f}, {19, 1.2f}, 0.6f), hex(0x2C7A38));
    m.fill(box({93.5f, 38}, {1, 1.8f}, 0.5f), hex(0xFFE27A));
    wheel(m, {22, 47}, 8.5f);
    wheel(m, {78, 47}, 8.5f);
    return m.finish();
}

Picture fastCar() {
    PictureMaker m = card();
    Color paint = hex(0xE32636);
    m.fill(join({polygon({{5, 42}, {8, 33}, {34, 29}, {49, 21}, {64, 21}, {82, 31}, {96, 35}, {96, 44}, {5, 44}}, 1.2f),
                 line({5, 27.5f}, {13, 27.5f}, 1.3f), line({9, 27.5f}, {10, 32}, 1)}),
           paint);
    m.fill(polygon({{47, 24}, {62, 24}, {74, 31}, {42, 31}}, 0.8f), kGlass);
    m.fill(line({12, 38}, {88, 38}, 0.6f), hex(0xFFFFFF, 0.8f));
    wheel(m, {22, 45}, 6.5f);
    wheel(m, {80, 45}, 6.5f);
    return m.finish();
}

Picture offRoad() {
    PictureMaker m = card();
    Color paint = hex(0x7A8B3A);
    // The roof rack is drawn before the body, which then covers the feet of its posts: they end at
    // y = 14, while the rounded roof starts at 12.5.
    m.fill(join({line({22, 10.5f}, {64, 10.5f}, 1.1f), line({26, 10.5f}, {26, 14}, 0.9f),
                 line({60, 10.5f}, {60, 14}, 0.9f)}),
           kTyre);
    m.fill(polygon({{13, 40}, {13, 24}, {21, 14}, {66, 14}, {74, 24}, {92, 26}, {92, 40}}, 1.5f), paint);
    m.fill(polygon({{24, 17}, {41, 17}, {41, 25}, {18, 25}}, 0.8f), kGlass);
    m.fill(polygon({{45, 17}, {64, 17}, {70, 25}, {45, 25}}, 0.8f), kGlass);
    m.fill(circle({10, 31}, 6.5f), kTyre);
    m.fill(circle({10, 31}, 3), kSteel);
    m.fill(box({50, 39.5f}, {34, 1.5f}), hex(0x55622A));
    wheel(m, {28, 46}, 10);
    wheel(m, {76, 46}, 10);
    return m.finish();
}

Picture bike() {
    PictureMaker m = card();
    for (Vec2 c : {Vec2{24, 46}, Vec2{76, 46}}) {
        m.fill(ring(c, 8, 2.6f), kTyre);
        // Three lines through the hub, 60 degrees apart, make six spokes. They reach radius 6,
        // past the tyre's inner edge at 8 - 2.6 = 5.4, so they join it.
        for (int i = 0; i < 3; ++i) {
            float a = i * 60 * kDeg2Rad;
            Vec2 d{6 * std::cos(a), 6 * std::sin(a)};
            m.fill(line(c - d, c + d, 0.5f), kSteel);
        }
        m.fill(circle(c, 2), kSteel);
    }
    m.fill(line({24, 46}, {44, 38}, 1.6f), kSteel);
    m.fill(line({66, 25}, {76, 46}, 1.6f), kSteel);
    m.fill(box({48, 40}, {8, 5}, 1.5f), kSteel);
    m.fill(polygon({{36, 29}, {58, 24}, {68, 30}, {62, 38}, {40, 38}}, 1.5f), hex(0xE32636));
    m.fill(line({22, 29}, {38, 29}, 2.2f), kTyre);
    m.fill(line({60, 21}, {68, 23}, 1.2f), kTyre);
    m.fill(line({30, 44}, {52, 46}, 1.3f), kRim);
    return m.finish();
}

// The settings' choice marks, coloured in the picture: the chosen one a bright disc with a tick
// cut out of it, the others a thin dim ring, so the chosen one stands out at a glance.
Picture radioOn() {
    PictureMaker m(128, 128);
    m.fill(circle({50, 50}, 49), hex(0xFFC733));
    m.erase(polyline({{27, 52}, {43, 67}, {74, 35}}, 7.5f));
    return m.finish();
}

Picture radioOff() {
    PictureMaker m(128, 128);
    m.fill(ring({50, 50}, 44, 4), hex(0x8A93A6, 0.8f));
    return m.finish();
}

Picture rounded() {
    PictureMaker m(64, 64);
    // The corner radius is 36 * 0.64 = 23.04 pixels at this size, so the border of 24 passed to
    // finish takes in the whole curve. Change size, radius and border together.
    m.fill(box({50, 50}, {50, 50}, 36), kWhite);
    return m.finish(24);
}

using Maker = Picture (*)();
// The one list of names, in the order names() returns them; a new picture needs only an entry
// here. A function static is built on first use, so it does not depend on the start-up order of
// other files. "white" uses a distance of -1e9 everywhere, so even its edge pixels are fully
// covered.
const std::vector<std::pair<std::string, Maker>>& catalogue() {
    static const std::vector<std::pair<std::string, Maker>> all{
        {"white", [] { PictureMaker m(8, 8); m.fill([](Vec2) { return -1e9f; }, kWhite); return m.finish(); }},
        {"rounded", rounded},
        {"circle", [] { return icon(circle({50, 50}, 49.6f)); }},
        {"check", [] { return icon(polyline({{20, 52}, {41, 72}, {80, 30}}, 8.5f)); }},
        {"radio_on", radioOn},
        {"radio_off", radioOff},
        {"lock", lock},
        {"coin", coin},
        {"cash", cash},
        {"star", star},
        {"rank", rank},
        {"arrow_left", [] { return icon(polyline(mirrored({{38, 16}, {70, 50}, {38, 84}}), 9)); }},
        {"arrow_right", [] { return icon(polyline({{38, 16}, {70, 50}, {38, 84}}, 9)); }},
        {"gear", gear},
        {"gearshift", [] {
             // A gearbox's H pattern with a knob on each gate: the driving screen's gear button.
             return icon(join({line({24, 22}, {24, 78}, 5), line({50, 22}, {50, 78}, 5), line({76, 22}, {76, 78}, 5),
                               line({24, 50}, {76, 50}, 5), circle({24, 20}, 9), circle({50, 20}, 9),
                               circle({76, 20}, 9), circle({24, 80}, 9), circle({50, 80}, 9), circle({76, 80}, 9)}));
         }},
        {"sound_on", soundOn},
        {"sound_off", [] { return icon(join({speaker(), line({62, 38}, {86, 62}, 5), line({62, 62}, {86, 38}, 5)})); }},
        {"play", [] { return icon(polygon({{34, 22}, {78, 50}, {34, 78}}, 5)); }},
        {"back", back},
        {"close", [] { return icon(join({line({24, 24}, {76, 76}, 9), line({24, 76}, {76, 24}, 9)})); }},
        {"cart", cart},
        {"social", [] {
             // Two people, heads and shoulders: the maker's social page.
             return icon(join({circle({38, 33}, 13), box({38, 70}, {21, 16}, 12), circle({68, 39}, 10.5f),
                               box({70, 72}, {16, 13}, 10)}));
         }},
        {"video", video},
        {"promo_1", [] { return promo(1); }},
        {"promo_2", [] { return promo(2); }},
        {"promo_3", [] { return promo(3); }},
        {"car_1", truck},
        {"car_2", carCarrier},
        {"car_3", pickup},
        {"car_4", fastCar},
        {"car_5", offRoad},
        {"bike", bike},
        {"level", level},
    };
    return all;
}

}  // namespace

// Built from the table once, without drawing anything; the reference stays valid while the program
// runs.
const std::vector<std::string>& PictureMaker::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        for (const auto& [name, maker] : catalogue()) n.push_back(name);
        return n;
    }();
    return list;
}

// Draws the picture anew on each call and keeps no copy, so a caller that needs it often should
// hold on to it. An unknown name gives nullopt.
std::optional<Picture> PictureMaker::make(std::string_view name) {
    for (const auto& [n, maker] : catalogue())
        if (n == name) return maker();
    return std::nullopt;
}

// Starts fully transparent. Widening to size_t before the multiplication keeps the pixel count
// from overflowing int.
PictureMaker::PictureMaker(int width, int height)
    : width_(width), height_(height), pixelsPerUnit_(width / 100.0f),
      pixels_(static_cast<size_t>(width) * height, Color{0, 0, 0, 0}) {}

// Paints the shape over what is there, so the order of calls is the order of layers. Colours are
// kept premultiplied by alpha.
void PictureMaker::fill(const Shape& shape, Color color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Measured at the pixel's centre and turned from units into pixels, so edges soften
            // over one pixel at any picture size. An edge through the centre (d = 0) covers half,
            // d = 0.25 covers a quarter, and d <= -0.5 covers it fully.
            float d = shape({(x + 0.5f) / pixelsPerUnit_, (y + 0.5f) / pixelsPerUnit_}) * pixelsPerUnit_;
            float a = color.a * std::clamp(0.5f - d, 0.0f, 1.0f);
            if (a <= 0) continue;
            Color& p = pixels_[static_cast<size_t>(y) * width_ + x];
            // Source-over blending: half-covered white on an empty pixel gives 0.5 in all four
            // channels, and the same again gives 0.5 + 0.5 * 0.5 = 0.75.
            p = {color.r * a + p.r * (1 - a), color.g * a + p.g * (1 - a), color.b * a + p.b * (1 - a),
                 a + p.a * (1 - a)};
        }
}

void PictureMaker::erase(const Shape& shape) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float d = shape({(x + 0.5f) / pixelsPerUnit_, (y + 0.5f) / pixelsPerUnit_}) * pixelsPerUnit_;
            float keep = 1 - std::clamp(0.5f - d, 0.0f, 1.0f);
            Color& p = pixels_[static_cast<size_t>(y) * width_ + x];
            // All four channels shrink together because they are premultiplied. Scaling alpha
            // alone would make the colour too bright once finish divides by it.
            p = {p.r * keep, p.g * keep, p.b * keep, p.a * keep};
        }
}

// Works on a copy, so the drawing itself is left as it was; border is passed on unchanged in the
// Picture.
Picture PictureMaker::finish(int border) const {
    // Un-premultiply, then let the colour of the drawn pixels bleed into the empty ones around
    // them so filtering and mipmaps do not pull dark fringes into the edges.
    std::vector<Color> c = pixels_;
    // Half-covered white, 0.5 in all four channels, becomes colour 1 with alpha 0.5. Empty pixels
    // are skipped, as they would divide by zero.
    for (Color& p : c)
        if (p.a > 0) p = {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
    std::vector<bool> known(c.size());
    for (size_t i = 0; i < c.size(); ++i) known[i] = c[i].a > 0;
    // Each pass carries the colour one pixel further, so it reaches eight steps out; empty pixels
    // beyond that stay black and transparent.
    for (int pass = 0; pass < 8; ++pass) {
        // Pixels filled in this pass are marked in next only. Marking them in known at once would
        // let the colour run on to the right and down within a single pass.
        std::vector<bool> next = known;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                float r = 0, g = 0, b = 0;
                int n = 0;
                for (auto [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                    size_t j = static_cast<size_t>(ny) * width_ + nx;
                    if (!known[j]) continue;
                    r += c[j].r, g += c[j].g, b += c[j].b, ++n;
                }
                // The average of the known neighbours, with alpha left at 0: the pixel stays
                // invisible and only lends its colour to filtering.
                if (n) c[i] = {r / n, g / n, b / n, 0}, next[i] = true;
            }
        known = std::move(next);
    }
    // Four bytes a pixel, row by row from the top, with colour not multiplied by alpha.
    Picture out{width_, height_, border, std::vector<std::uint8_t>(c.size() * 4)};
    // Rounds to the nearest step, so 0.5 becomes 128; the clamp keeps small rounding excesses
    // above 1 from wrapping round in the byte.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < c.size(); ++i) {
        out.rgba[i * 4 + 0] = byte(c[i].r);
        out.rgba[i * 4 + 1] = byte(c[i].g);
        out.rgba[i * 4 + 2] = byte(c[i].b);
        out.rgba[i * 4 + 3] = byte(c[i].a);
    }
    return out;
}

namespace {
// The renderer draws these pictures by name.
const bool kRegistered = (PictureSource::set(&PictureMaker::names, &PictureMaker::make), true);
}  // namespace

}  // namespace hv
