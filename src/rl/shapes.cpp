// 2D shapes: rectangles (plain, outlined, rounded), lines, triangles,
// circles, sectors, rings and ellipses, all as batch triangles and lines.
#include <algorithm>
#include <cmath>

#include "rl/internal.h"
#include "rl/core/rmath.h"

namespace rl {
namespace detail {
namespace {

// Largest distance allowed between an arc and its chords, in pixels.
constexpr float kArcError = 0.5f;

// Segments that keep the chord error of a radius within kArcError over a
// sweep of `degrees`, at least `least`.
int ArcSegments(float radius, float degrees, int least) {
  // Starts at the caller's floor. Radii of kArcError or less keep it, since no chord can then
  // stray more than the radius from its arc.
  int n = least;
  if (radius > kArcError) {
    // 2(1 - e/r)^2 - 1 is cos 2x with cos x = 1 - e/r, so th is the angle of a chord whose middle
    // sits exactly kArcError inside the arc. At radius 1000, th ≈ 0.0632 rad and a full circle
    // needs ceil(6.283 / 0.0632) = 100 segments; at radius 10 it needs only 10, so a floor of 36
    // wins.
    const float th = std::acos(2 * std::pow(1 - kArcError / radius, 2.0f) - 1);  // radians per segment
    if (th > 0) n = std::max(n, int(std::ceil(degrees * DEG2RAD / th)));
  }
  // Never 0, because Band, Fan and Arc divide their sweep by this count.
  return std::max(n, 1);
}

// Degrees, with 0 along +x. With y growing downwards, as Rect's corner names show, increasing
// angles turn clockwise on screen.
Vector2 OnCircle(Vector2 c, float r, float deg) {
  return Vector2{c.x + std::cos(deg * DEG2RAD) * r, c.y + std::sin(deg * DEG2RAD) * r};
}

// Two triangles share the diagonal a–c, so the four points must go round the quad in order.
void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color col) {
  SolidTriangle(a, b, c, col);
  SolidTriangle(a, c, d, col);
}

// Empty or inverted rectangles draw nothing. The quad goes to TexturedQuad with texture 0 and UVs
// spanning the unit square, paired corner by corner with pos.
void Rect(Rectangle r, Color col) {
  if (r.width <= 0 || r.height <= 0) return;
  const Vector2 tl{r.x, r.y}, bl{r.x, r.y + r.height}, br{r.x + r.width, r.y + r.height}, tr{r.x + r.width, r.y};
  const Vector2 pos[4] = {tl, bl, br, tr};
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  TexturedQuad(0, pos, uv, col);
}

// Headless path: fills a Call with the kind and colour, lets `fill` set the shape's own fields,
// and hands it to Record instead of drawing.
void Note(CallKind kind, Color col, auto&& fill) {
  Call c;
  c.kind = kind;
  c.color = col;
  fill(c);
  detail::Record(std::move(c));
}

// Filled band between radii r0 < r1 over [a0, a1] degrees around c.
void Band(Vector2 c, float r0, float r1, float a0, float a1, int segments, Color col) {
  // Each step is one quad from the outer arc to the inner one. segments must be positive, which
  // every caller here ensures.
  const float step = (a1 - a0) / float(segments);
  for (int i = 0; i < segments; ++i) {
    const float s = a0 + step * float(i), e = s + step;
    Quad(OnCircle(c, r1, s), OnCircle(c, r0, s), OnCircle(c, r0, e), OnCircle(c, r1, e), col);
  }
}

// Pie slice: one triangle from the centre for each step of (a1 - a0) / segments degrees.
void Fan(Vector2 c, float r, float a0, float a1, int segments, Color col) {
  const float step = (a1 - a0) / float(segments);
  for (int i = 0; i < segments; ++i) {
    const float s = a0 + step * float(i);
    SolidTriangle(c, OnCircle(c, r, s), OnCircle(c, r, s + step), col);
  }
}

// The same chords as Fan, drawn as consecutive lines with nothing back to the centre.
void Arc(Vector2 c, float r, float a0, float a1, int segments, Color col) {
  const float step = (a1 - a0) / float(segments);
  for (int i = 0; i < segments; ++i) {
    const float s = a0 + step * float(i);
    SolidLine(OnCircle(c, r, s), OnCircle(c, r, s + step), col);
  }
}

// Rounded-rectangle geometry: corner radius and segments per corner.
struct Corners {
  float radius;
  int segments;
};

Corners RoundedCorners(Rectangle rec, float roundness, int segments) {
  // Roundness above 1 is clamped, so the radius is at most half the shorter side; opposite corners
  // can meet but never overlap.
  roundness = std::min(roundness, 1.0f);
  // 200 x 100 at roundness 0.5 gives radius = 100 * 0.5 / 2 = 25.
  const float radius = (rec.width > rec.height ? rec.height : rec.width) * roundness / 2;
  // A request under 4 segments is replaced by the arc-error count for a quarter turn, never below
  // 4. Radius 25 gives ceil(1.571 / 0.398) = 4.
  if (segments < 4) segments = std::max(ArcSegments(radius, 90, 4), 4);
  return Corners{radius, segments};
}

void NoteRing(CallKind kind, Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle,
              int segments, Color color) {
  // Records the arguments as given; TidyRing only runs on the drawing path.
  Note(kind, color, [&](Call& c) {
    c.points = {center};
    c.radius = innerRadius;
    c.radius2 = outerRadius;
    c.angle0 = startAngle;
    c.angle1 = endAngle;
    c.segments = segments;
  });
}

// Puts a ring's arguments in the order both ring calls draw them: radii
// increasing (the outer at least 0.1), angles increasing, enough segments for
// the sweep. False when there is nothing to draw.
bool TidyRing(float& innerRadius, float& outerRadius, float& startAngle, float& endAngle, int& segments) {
  if (startAngle == endAngle) return false;
  if (outerRadius < innerRadius) std::swap(innerRadius, outerRadius);
  // A non-positive outer radius becomes 0.1. When the inner radius is not positive either,
  // DrawRing then draws a tiny filled sector.
  if (outerRadius <= 0) outerRadius = 0.1f;
  if (endAngle < startAngle) std::swap(startAngle, endAngle);
  const float sweep = endAngle - startAngle;
  // One segment per started quarter turn, so a 270-degree sweep needs 3. A request below that is
  // replaced by the arc-error count; one at or above it is kept.
  const int least = int(std::ceil(sweep / 90));
  if (segments < least) segments = ArcSegments(outerRadius, sweep, std::max(least, 1));
  return true;
}

}  // namespace
}  // namespace detail

using namespace detail;

void DrawRectangle(int x, int y, int width, int height, Color color) {
  DrawRectangleRec(Rectangle{float(x), float(y), float(width), float(height)}, color);
}

void DrawRectangleRec(Rectangle rec, Color color) {
  // In headless mode each public draw call here records its arguments and returns before any
  // geometry is made; the rest of the function only runs when drawing.
  if (Headless()) return Note(CallKind::Rectangle, color, [&](Call& c) { c.rec = rec; });
  Rect(rec, color);
}

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color) {
  if (Headless()) {
    return Note(CallKind::RectangleLines, color, [&](Call& c) {
      c.rec = rec;
      c.thick = lineThick;
    });
  }
  // A line thicker than either side is cut to half the shorter side so the strips meet. For 40 x
  // 10 at thickness 12, t = 5: the top and bottom strips fill the box, and the side strips get
  // height 0, which Rect skips.
  if (lineThick > rec.width || lineThick > rec.height) {
    lineThick = rec.width >= rec.height ? rec.height / 2 : rec.width / 2;
  }
  const float t = lineThick;
  Rect(Rectangle{rec.x, rec.y, rec.width, t}, color);
  Rect(Rectangle{rec.x, rec.y + rec.height - t, rec.width, t}, color);
  // Side strips run only between the top and bottom strips, so no corner is covered twice.
  Rect(Rectangle{rec.x, rec.y + t, t, rec.height - 2 * t}, color);
  Rect(Rectangle{rec.x + rec.width - t, rec.y + t, t, rec.height - 2 * t}, color);
}

void DrawRectangleRounded(Rectangle rec, float roundness, int segments, Color color) {
  if (Headless()) {
    return Note(CallKind::RectangleRounded, color, [&](Call& c) {
      c.rec = rec;
      c.roundness = roundness;
      c.segments = segments;
    });
  }
  // With no rounding, or a side under one pixel, a plain rectangle is drawn.
  if (roundness <= 0 || rec.width < 1 || rec.height < 1) return Rect(rec, color);
  const Corners k = RoundedCorners(rec, roundness, segments);
  const float r = k.radius;
  if (r <= 0) return Rect(rec, color);
  const float x = rec.x, y = rec.y, w = rec.width, h = rec.height;
  // Centre cross, then the four corner fans.
  Rect(Rectangle{x + r, y, w - 2 * r, h}, color);
  // The left and right strips span only the height between the corners; the fans fill the four r x
  // r corner squares left over.
  Rect(Rectangle{x, y + r, r, h - 2 * r}, color);
  Rect(Rectangle{x + w - r, y + r, r, h - 2 * r}, color);
  // Angles follow OnCircle: the top-left corner spans 180 to 270 degrees, from pointing left to
  // pointing straight up.
  Fan(Vector2{x + r, y + r}, r, 180, 270, k.segments, color);
  Fan(Vector2{x + w - r, y + r}, r, 270, 360, k.segments, color);
  Fan(Vector2{x + w - r, y + h - r}, r, 0, 90, k.segments, color);
  Fan(Vector2{x + r, y + h - r}, r, 90, 180, k.segments, color);
}

void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick, Color color) {
  if (Headless()) {
    return Note(CallKind::RectangleRoundedLines, color, [&](Call& c) {
      c.rec = rec;
      c.roundness = roundness;
      c.segments = segments;
      c.thick = lineThick;
    });
  }
  // Thinner than a pixel would miss pixel centres: one pixel is the least.
  const float t = std::max(lineThick, 1.0f);
  const Corners k = RoundedCorners(rec, roundness, segments);
  // With no rounding, a square outline of thickness t goes around rec grown by t on every side.
  // Its strips then lie outside rec, as in the rounded case.
  if (roundness <= 0 || k.radius <= 0) {
    DrawRectangleLinesEx(Rectangle{rec.x - t, rec.y - t, rec.width + 2 * t, rec.height + 2 * t}, t, color);
    return;
  }
  const float r = k.radius, x = rec.x, y = rec.y, w = rec.width, h = rec.height;
  // Straight sides outside rec, then the corner bands from r to r + t.
  Rect(Rectangle{x + r, y - t, w - 2 * r, t}, color);
  Rect(Rectangle{x + r, y + h, w - 2 * r, t}, color);
  Rect(Rectangle{x - t, y + r, t, h - 2 * r}, color);
  Rect(Rectangle{x + w, y + r, t, h - 2 * r}, color);
  // Each band runs outwards by t from the corner arc of the matching fill, meeting the straight
  // strips that start at x - t, y - t, x + w and y + h.
  Band(Vector2{x + r, y + r}, r, r + t, 180, 270, k.segments, color);
  Band(Vector2{x + w - r, y + r}, r, r + t, 270, 360, k.segments, color);
  Band(Vector2{x + w - r, y + h - r}, r, r + t, 0, 90, k.segments, color);
  Band(Vector2{x + r, y + h - r}, r, r + t, 90, 180, k.segments, color);
}

void DrawLineV(Vector2 start, Vector2 end, Color color) {
  // A one-pixel line drawn through SolidLine.
  if (Headless()) return Note(CallKind::Line, color, [&](Call& c) { c.points = {start, end}; });
  SolidLine(start, end, color);
}

void DrawLineEx(Vector2 start, Vector2 end, float thick, Color color) {
  if (Headless()) {
    return Note(CallKind::LineThick, color, [&](Call& c) {
      c.points = {start, end};
      c.thick = thick;
    });
  }
  const float dx = end.x - start.x, dy = end.y - start.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Zero length would divide by zero just below; zero or negative thickness draws nothing.
  if (len <= 0 || thick <= 0) return;
  // The normal is (-dy, dx) scaled to length thick / 2. From (0,0) to (10,0) at thick 4: s = 0.2,
  // n = (0, 2), a 10 x 4 quad from y = -2 to y = 2.
  const float s = thick / (2 * len);
  const Vector2 n{-dy * s, dx * s};
  Quad(Vector2{start.x - n.x, start.y - n.y}, Vector2{start.x + n.x, start.y + n.y}, Vector2{end.x + n.x, end.y + n.y},
       Vector2{end.x - n.x, end.y - n.y}, color);
}

void DrawTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Color color) {
  if (Headless()) return Note(CallKind::Triangle, color, [&](Call& c) { c.points = {v1, v2, v3}; });
  // The vertices go to RawTriangle in the order given.
  RawTriangle(v1, v2, v3, color);
}

void DrawCircleV(Vector2 center, float radius, Color color) {
  if (Headless()) {
    return Note(CallKind::Circle, color, [&](Call& c) {
      c.points = {center};
      c.radius = radius;
    });
  }
  // Non-positive radii draw nothing. Circles get at least 36 segments, and 100 at radius 1000.
  if (radius <= 0) return;
  Fan(center, radius, 0, 360, ArcSegments(radius, 360, 36), color);
}

void DrawCircleLinesV(Vector2 center, float radius, Color color) {
  if (Headless()) {
    return Note(CallKind::CircleLines, color, [&](Call& c) {
      c.points = {center};
      c.radius = radius;
    });
  }
  // There is no radius check here; radii up to kArcError, negative ones included, get the floor of
  // 36 chords.
  Arc(center, radius, 0, 360, ArcSegments(radius, 360, 36), color);
}

void DrawCircleLines(int centerX, int centerY, float radius, Color color) {
  DrawCircleLinesV(Vector2{float(centerX), float(centerY)}, radius, color);
}

void DrawEllipseLines(int centerX, int centerY, float radiusH, float radiusV, Color color) {
  const Vector2 c{float(centerX), float(centerY)};
  if (Headless()) {
    return Note(CallKind::EllipseLines, color, [&](Call& call) {
      call.points = {c};
      call.radius = radiusH;
      call.radius2 = radiusV;
    });
  }
  // The chord count comes from the larger radius. Each point is (cos a * radiusH, sin a *
  // radiusV), and the last chord ends at 360 degrees, closing the loop.
  const int n = ArcSegments(std::max(radiusH, radiusV), 360, 36);
  const float step = 360.0f / float(n);
  for (int i = 0; i < n; ++i) {
    const float a = step * float(i) * DEG2RAD, b = step * float(i + 1) * DEG2RAD;
    SolidLine(Vector2{c.x + std::cos(a) * radiusH, c.y + std::sin(a) * radiusV},
              Vector2{c.x + std::cos(b) * radiusH, c.y + std::sin(b) * radiusV}, color);
  }
}

void DrawCircleSector(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color) {
  if (Headless()) {
    return Note(CallKind::CircleSector, color, [&](Call& c) {
      c.points = {center};
      c.radius = radius;
      c.angle0 = startAngle;
      c.angle1 = endAngle;
      c.segments = segments;
    });
  }
  // Unlike DrawCircleV, a non-positive radius is drawn as 0.1. Reversed angles are swapped, so 90
  // to 0 draws the same as 0 to 90.
  if (radius <= 0) radius = 0.1f;
  if (endAngle < startAngle) std::swap(startAngle, endAngle);
  const float sweep = endAngle - startAngle;
  if (sweep <= 0) return;
  // A 45-degree sector asked for 0 segments gets least = 1, so ArcSegments picks the count for 45
  // degrees.
  const int least = int(std::ceil(sweep / 90));
  if (segments < least) segments = ArcSegments(radius, sweep, std::max(least, 1));
  Fan(center, radius, startAngle, endAngle, segments, color);
}

void DrawRing(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle, int segments,
              Color color) {
  if (Headless()) {
    return NoteRing(CallKind::Ring, center, innerRadius, outerRadius, startAngle, endAngle, segments, color);
  }
  if (!TidyRing(innerRadius, outerRadius, startAngle, endAngle, segments)) return;
  // After tidying, a ring with no hole is drawn as a plain sector.
  if (innerRadius <= 0) return Fan(center, outerRadius, startAngle, endAngle, segments, color);
  Band(center, innerRadius, outerRadius, startAngle, endAngle, segments, color);
}

void DrawRingLines(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle,
                   int segments, Color color) {
  if (Headless()) {
    return NoteRing(CallKind::RingLines, center, innerRadius, outerRadius, startAngle, endAngle, segments, color);
  }
  if (!TidyRing(innerRadius, outerRadius, startAngle, endAngle, segments)) return;
  // The radial ends are drawn unless the ring closes on itself.
  const bool caps = std::fmod(endAngle - startAngle, 360.0f) != 0;
  // From 0 to 270 degrees, fmod gives 270 and both caps are drawn; from 0 to 360 or 0 to 720 it
  // gives 0 and neither is.
  if (caps) SolidLine(OnCircle(center, innerRadius, startAngle), OnCircle(center, outerRadius, startAngle), color);
  Arc(center, outerRadius, startAngle, endAngle, segments, color);
  // With inner radius 0, only the outer arc is drawn, and the caps start at the centre.
  if (innerRadius > 0) Arc(center, innerRadius, startAngle, endAngle, segments, color);
  if (caps) SolidLine(OnCircle(center, innerRadius, endAngle), OnCircle(center, outerRadius, endAngle), color);
}

bool CheckCollisionPointRec(Vector2 point, Rectangle rec) {
  // Half-open: the left and top edges are inside, the right and bottom edges outside, so x = 10
  // misses a rectangle at x 0 of width 10. Negative sizes contain no point.
  return point.x >= rec.x && point.x < rec.x + rec.width && point.y >= rec.y && point.y < rec.y + rec.height;
}

}  // namespace rl
