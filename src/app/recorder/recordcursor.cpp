// Fitting captured screens into a window recording's frame buffer and
// drawing the pointer and the click ring into it.
#include "app/recorder/recordcursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "views/recorder/record.h"

namespace app {

namespace {

// The integer part of v (toward zero), for a finite v kept far inside int.
int intPart(float v) { return int(std::clamp(v, -1e9f, 1e9f)); }

}  // namespace

// A zero or negative size on either side returns before touching the buffer, so it keeps the
// previous frame's pixels.
void fitIntoBuffer(RecordBuffer buf, std::span<const uint8_t> pixels, int w, int h) {
  if (buf.W <= 0 || buf.H <= 0 || w <= 0 || h <= 0) return;
  const size_t want = size_t(buf.W) * size_t(buf.H) * 4;
  // The whole copy needs both sizes and the capture's byte count to match exactly; a capture of
  // the right size but too few bytes goes through the row loop instead.
  if (w == buf.W && h == buf.H && pixels.size() == want && buf.Px.size() >= want) {
    std::memcpy(buf.Px.data(), pixels.data(), want);
    return;
  }
  // Cleared first so that whatever the capture does not reach, right of a narrower or below a
  // shorter picture, is transparent black rather than the previous frame.
  std::fill(buf.Px.begin(), buf.Px.end(), uint8_t(0));
  const size_t rowBytes = size_t(std::min(w, buf.W)) * 4;
  const size_t srcStride = size_t(w) * 4, dstStride = size_t(buf.W) * 4;
  const int rows = std::min(h, buf.H);
  for (int y = 0; y < rows; ++y) {
    const size_t src = size_t(y) * srcStride, dst = size_t(y) * dstStride;
    // Stops at the first row that would read past the capture or write past the buffer, so later
    // rows stay black: a 40 × 30 capture missing 812 of its 4800 bytes has 3988, and row 24 would
    // need bytes up to 4000, so rows 0 to 23 are copied.
    if (src + rowBytes > pixels.size() || dst + rowBytes > buf.Px.size()) break;
    std::memcpy(buf.Px.data() + dst, pixels.data() + src, rowBytes);
  }
}

void blendInto(RecordBuffer buf, int x, int y, rl::Color c, float opacity) {
  // Checked against W and H first, then against Px's length, so a span shorter than its size is
  // respected too.
  if (x < 0 || y < 0 || x >= buf.W || y >= buf.H) return;
  const size_t at = (size_t(y) * size_t(buf.W) + size_t(x)) * 4;
  if (at + 4 > buf.Px.size()) return;
  uint8_t* p = buf.Px.data() + at;
  if (opacity >= 1) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    return;
  }
  const uint8_t to[3] = {c.r, c.g, c.b};
  // Each channel moves toward c by opacity and is truncated by the cast: 216 over black at 0.55
  // gives 118.8, stored as 118. c's alpha is never used.
  for (int i = 0; i < 3; ++i) p[i] = uint8_t(float(p[i]) + (float(to[i]) - float(p[i])) * opacity);
  p[3] = 255;
}

bool insidePoly(std::span<const rl::Vector2> poly, float x, float y) {
  bool in = false;
  // j trails i, starting at the last vertex, so the closing edge is visited too; an empty span
  // fails i < size at once.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const rl::Vector2 a = poly[i], b = poly[j];
    // Skipping edges whose ends lie on one side of the row also skips horizontal edges, so the
    // division below never divides by zero.
    if ((a.y > y) == (b.y > y)) continue;
    const float cross = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x < cross) in = !in;
  }
  return in;
}

void drawArrow(RecordBuffer buf, float x, float y, float scale, rl::Color c) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale)) return;
  std::array<rl::Vector2, kRecordArrow.size()> pts;
  for (size_t i = 0; i < pts.size(); ++i) pts[i] = {kRecordArrow[i].x * scale + x, kRecordArrow[i].y * scale + y};
  // The pixel box, both ends included, kept to the buffer.
  const int x0 = std::max(intPart(x), 0), y0 = std::max(intPart(y), 0);
  // 12 and 20 are kRecordArrow's largest x and y, so the box covers the scaled arrow, with one
  // more pixel for the truncation; an arrow wholly past an edge leaves x0 > x1 or y0 > y1, and
  // nothing is drawn.
  const int x1 = std::min(intPart(12 * scale + x) + 1, buf.W - 1), y1 = std::min(intPart(20 * scale + y) + 1, buf.H - 1);
  for (int py = y0; py <= y1; ++py)
    for (int px = x0; px <= x1; ++px)
      if (insidePoly(pts, float(px) + 0.5f, float(py) + 0.5f)) blendInto(buf, px, py, c, 1);
}

void markPress(RecordBuffer buf, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const int cx = intPart(x), cy = intPart(y);
  // Squared radii, compared with squared offsets, so no root is taken: 361 ≤ d² ≤ 484.
  constexpr int lo = kPressRingInner * kPressRingInner, hi = kPressRingOuter * kPressRingOuter;
  for (int dy = -kPressRingOuter; dy <= kPressRingOuter; ++dy)
    for (int dx = -kPressRingOuter; dx <= kPressRingOuter; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 >= lo && d2 <= hi) blendInto(buf, cx + dx, cy + dy, kPressRing, kPressRingOpacity);
    }
}

// The order matters: the ring first, then the larger outline, then the smaller white body over it,
// so the pointer covers the ring and a rim of outline shows around the body.
void drawRecordedCursor(RecordBuffer buf, const views::WindowPlan& plan, rl::Vector2 pointer, bool pressed) {
  if (!plan.Cursor) return;
  if (plan.Clicks && pressed) markPress(buf, pointer.x, pointer.y);
  drawArrow(buf, pointer.x, pointer.y, kArrowOutlineScale, kArrowOutline);
  drawArrow(buf, pointer.x, pointer.y, kArrowBodyScale, kArrowBody);
}

rl::Vector2 recordedPointer(rl::Vector2 pointer, int renderW, int renderH, int windowW, int windowH) {
  if (renderW <= 0 || renderH <= 0 || windowW <= 0 || windowH <= 0) return pointer;
  // A 1280 × 800 window rendered at 2560 × 1600 maps (100, 50) to (200, 100).
  return {pointer.x * float(renderW) / float(windowW), pointer.y * float(renderH) / float(windowH)};
}

}  // namespace app
