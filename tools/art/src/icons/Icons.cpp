/*
 * Draws each icon from code at whatever pixel size is asked for. Every Draw function makes a Frame
 * for the size, passes its positions through P or Points and its lengths through L, and returns a
 * fresh square canvas, so no state passes between icons. Simple shapes are stroked and filled
 * directly; those with holes or overlapping parts are first combined as masks of the same size and
 * then drawn.
 */
#include "icons/Icons.h"

#include "art/Math.h"

namespace Orvane::Shardfit::Art {
namespace {

// Icons are laid out on a 128 unit square and scaled to the size asked for; lines are 12 units
// wide, the weight every outline icon shares.
constexpr double kLine = 12;
const Rgba kWhite{1, 1, 1, 1};

// Turns layout units into pixels: at size 64, k is 0.5 and P(64, 68) is (32, 34). A bare number
// handed to the canvas would not scale with the icon.
struct Frame {
    int size;
    double k;  // pixels per unit
    Vec2 P(double x, double y) const { return {x * k, y * k}; }
    double L(double units) const { return units * k; }
};

// The divisor is a double on purpose: size 48 gives 0.375, where whole-number division would give
// 0.
Frame FrameFor(int size) { return {size, size / 128.0}; }

std::vector<Vec2> Points(const Frame& f, std::initializer_list<Vec2> units) {
    std::vector<Vec2> out;
    for (Vec2 u : units) out.push_back(f.P(u.x, u.y));
    return out;
}

// Centred at 68 rather than 64 because a five-pointed star reaches less far down than up: with
// outer radius 50 it spans about 18 to 108, which sits in the middle of the square.
Contour StarOutline(const Frame& f, double outer, double inner) {
    return Solid(Star(f.P(64, 68), f.L(outer), f.L(inner), 5, -kPi / 2));
}

}  // namespace

Canvas DrawStarIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    const Contour star = StarOutline(f, 50, 22);
    // A rim in deep amber, rounding the points, then the face and a gloss on its upper half.
    c.Stroke(std::vector<Vec2>(star.begin(), star.end()), f.L(14), Hex(0xe08a16), true);
    // The stroke straddles the outline, so the rim reaches 7 units beyond the star; this fill
    // closes its inside.
    c.Fill(star, Hex(0xe08a16));
    const Contour face = StarOutline(f, 44, 19);
    c.Stroke(std::vector<Vec2>(face.begin(), face.end()), f.L(6), Hex(0xffc93a), true);
    c.Fill(face,
           Paint(LinearGradient(f.P(64, 22), f.P(64, 104), Gradient{{0.0, Hex(0xffe680)}, {1.0, Hex(0xffb421)}})));
    // The gloss ellipse is cut to the face, so it cannot spill onto the rim.
    const Mask faceMask = FillMask(face, size, size);
    c.Draw(Intersect(faceMask, FillMask(Ellipse(f.P(56, 50), f.L(30), f.L(16), -0.35), size, size)), Hex(0xffffff),
           Blend::Over, 0.35);
    return c;
}

Canvas DrawStarEmptyIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    const Contour star = StarOutline(f, 48, 21);
    // Only stroked, so the middle stays open. The slightly smaller radii leave room for the line's
    // outer half: 48 + 5 = 53 units, within the full star's 57.
    c.Stroke(std::vector<Vec2>(star.begin(), star.end()), f.L(kLine - 2), kWhite, true);
    return c;
}

Canvas DrawCoinIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    const Vec2 centre = f.P(64, 64);
    c.Disc(centre, f.L(58), Hex(0xc97a10));
    // A smaller disc over the first leaves a 6 unit rim; the gradient runs the disc's full height,
    // 64 - 52 to 64 + 52.
    c.Disc(centre, f.L(52),
           Paint(LinearGradient(f.P(64, 12), f.P(64, 116), Gradient{{0.0, Hex(0xffe27a)}, {1.0, Hex(0xf0a01e)}})));
    // The ring covers radii 37.5 to 42.5, so the diamond, 28 units at its tallest from the centre,
    // stays clear of it.
    c.Stroke(Circle(centre, f.L(40)), f.L(5), Hex(0xd98d14), true);
    // The shard on its face: a tall diamond, lit on its left half.
    const Contour left = {f.P(64, 36), f.P(64, 92), f.P(46, 64)}, right = {f.P(64, 36), f.P(82, 64), f.P(64, 92)};
    c.Fill(Solid(left), Hex(0xfff2b8));
    c.Fill(Solid(right), Hex(0xdb8e12));
    // Gloss over the upper left.
    c.Draw(Intersect(DiscMask(centre, f.L(52), size, size),
                     FillMask(Ellipse(f.P(48, 38), f.L(30), f.L(16), -0.6), size, size)),
           Hex(0xffffff), Blend::Over, 0.3);
    return c;
}

Canvas DrawLockIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    // One open line: up the left leg, over the half circle, down the right. The legs end at 62,
    // inside the body that starts at 56, so their ends are hidden.
    std::vector<Vec2> shackle = {f.P(40, 62)};
    for (Vec2 p : Arc(f.P(64, 42), f.L(24), kPi, kTau)) shackle.push_back(p);
    shackle.push_back(f.P(88, 62));
    c.Stroke(shackle, f.L(kLine), kWhite);
    const Mask body = FillMask(RoundedRect(f.L(24), f.L(56), f.L(80), f.L(60), f.L(14)), size, size);
    // A round hole and a slot below it make the keyhole. It is taken out of the body's mask, not
    // painted over, so whatever lies behind the icon shows through.
    const Mask hole = Union(DiscMask(f.P(64, 80), f.L(9), size, size),
                            FillMask(RoundedRect(f.L(60), f.L(80), f.L(8), f.L(18), f.L(4)), size, size));
    c.Draw(Subtract(body, hole), kWhite);
    return c;
}

Canvas DrawPlayIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    // Set right of the middle by its bounds, 44 to 100, so that its centre of mass, x = 62.7,
    // falls near 64.
    const Contour triangle = Solid({f.P(44, 32), f.P(100, 64), f.P(44, 96)});
    c.Fill(triangle, kWhite);
    c.Stroke(std::vector<Vec2>(triangle.begin(), triangle.end()), f.L(kLine), kWhite, true);
    return c;
}

Canvas DrawTickIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    // 4 units heavier than the shared line width, as a tick has no other shape to carry it.
    c.Stroke(Points(f, {{28, 66}, {52, 90}, {100, 40}}), f.L(kLine + 4), kWhite);
    return c;
}

Canvas DrawHintIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    // The glass: a round top narrowing into the neck.
    Contour bulb = Arc(f.P(64, 50), f.L(34), kPi * 0.78, kPi * 2.22);
    // The arc ends at the lower right, so the neck goes right corner first; the other order would
    // make the outline cross itself.
    for (Vec2 p : Points(f, {{80, 86}, {48, 86}})) bulb.push_back(p);
    Mask glass = FillMask(Solid(bulb), size, size);
    // A shine cut out of the glass, and two threads of the screw base below.
    const Mask shine = StrokeMask(Arc(f.P(64, 50), f.L(21), kPi * 1.05, kPi * 1.45), f.L(6), false, size, size);
    c.Draw(Subtract(glass, shine), kWhite);
    // Both bars are centred on x = 64, and a corner radius of half their height gives them fully
    // round ends.
    c.Draw(FillMask(RoundedRect(f.L(46), f.L(92), f.L(36), f.L(9), f.L(4.5)), size, size), kWhite);
    c.Draw(FillMask(RoundedRect(f.L(50), f.L(105), f.L(28), f.L(9), f.L(4.5)), size, size), kWhite);
    return c;
}

Canvas DrawResetIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    const Vec2 centre = f.P(64, 66);
    const double r = f.L(38);
    // Nearly a full turn anticlockwise from the top, with the head at the top pointing clockwise.
    const double start = -kPi / 2 - 0.2;
    // The sweep leaves a gap of 1.1 radians, 0.2 before the top and 0.9 after it, which makes room
    // for the head.
    c.Stroke(Arc(centre, r, start, start - (kTau - 1.1)), f.L(kLine), kWhite);
    // The head sits on the circle at its top, tip 16 units right and back edge 6 left, so the back
    // edge meets the arc's start at about x = 56.
    const Vec2 p = Polar(centre, r, -kPi / 2);
    const Contour head = Solid({p + Vec2{f.L(16), 0}, p + Vec2{-f.L(6), -f.L(17)}, p + Vec2{-f.L(6), f.L(17)}});
    c.Fill(head, kWhite);
    c.Stroke(std::vector<Vec2>(head.begin(), head.end()), f.L(4), kWhite, true);
    return c;
}

Canvas DrawArrowLeftIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    // Shaft and head are joined as masks and drawn once, so their soft edges are not blended twice
    // where they overlap at the tip.
    c.Draw(Union(StrokeMask(Points(f, {{100, 64}, {30, 64}}), f.L(kLine), false, size, size),
                 StrokeMask(Points(f, {{60, 34}, {30, 64}, {60, 94}}), f.L(kLine), false, size, size)),
           kWhite);
    return c;
}

Canvas DrawArrowRightIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    // The left arrow mirrored about x = 64: 100 becomes 28 and 30 becomes 98. Change both
    // together.
    c.Draw(Union(StrokeMask(Points(f, {{28, 64}, {98, 64}}), f.L(kLine), false, size, size),
                 StrokeMask(Points(f, {{68, 34}, {98, 64}, {68, 94}}), f.L(kLine), false, size, size)),
           kWhite);
    return c;
}

Canvas DrawBackIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    c.Stroke(Points(f, {{78, 28}, {42, 64}, {78, 100}}), f.L(kLine + 4), kWhite);
    return c;
}

Canvas DrawSettingsIcon(int size) {
    const Frame f = FrameFor(size);
    Canvas c(size, size);
    const Vec2 centre = f.P(64, 64);
    const int teeth = 8;
    Contour gear;
    for (int i = 0; i < teeth; ++i) {
        // The tooth's middle angle. Half a step is 0.39 radians at 8 teeth and must stay above the
        // 0.24 where the flanks start, or the root arcs would run backwards; that allows 13 teeth
        // at most.
        const double a = kTau * i / teeth;
        const double step = kTau / teeth;
        // Root, flank up, top land, flank down, for each tooth.
        for (Vec2 p : Arc(centre, f.L(42), a - step / 2, a - 0.24)) gear.push_back(p);
        gear.push_back(Polar(centre, f.L(54), a - 0.15));
        gear.push_back(Polar(centre, f.L(54), a + 0.15));
        for (Vec2 p : Arc(centre, f.L(42), a + 0.24, a + step / 2)) gear.push_back(p);
    }
    gear = Solid(gear);
    // The closed stroke adds 2 units all round and softens the corners. The hub is taken out after
    // the union, so it stays open.
    const Mask body = Union(FillMask(gear, size, size), StrokeMask(gear, f.L(4), true, size, size));
    c.Draw(Subtract(body, DiscMask(centre, f.L(17), size, size)), kWhite);
    return c;
}

}  // namespace Orvane::Shardfit::Art
