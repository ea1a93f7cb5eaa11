// The SVG writer.
#include "vector/svg.h"

#include <charconv>
#include <cmath>

namespace vector {

namespace {

// Goes through double so that rounding and printing see the float's exact value: 2.0005f is
// slightly below 2.0005, so it becomes 2000.49… thousandths, rounds to 2000 and prints "2".
// Infinities and NaN are written as 0.
void appendNum(std::string& out, float v) {
  const double d = v;
  if (!std::isfinite(d)) {
    out += '0';
    return;
  }
  // std::round takes halves away from zero, so 12.3456 becomes 12346 thousandths and prints as
  // 12.346; a value that rounds to nothing, such as -0.0004, ends as -0 here.
  double r = std::round(d * 1000) / 1000;
  if (r == 0) r = 0;  // also turns −0 into 0
  char buf[128];
  // Fixed format with no precision gives the shortest digits that read back, never an exponent;
  // 128 bytes hold the 39 integer digits of the largest float.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buf, end);
}

// A shape with a visible fill has every subpath closed even when Closed is false. Subpaths of
// fewer than two points are dropped, and the space goes only between subpaths actually written, so
// dropping one leaves no stray separator.
void appendPath(std::string& out, const Shape& s) {
  const bool close = s.Closed || s.Fill.a > 0;
  bool any = false;
  for (const auto& sub : s.Subpaths) {
    if (sub.size() < 2) continue;
    if (any) out += ' ';
    any = true;
    for (size_t i = 0; i < sub.size(); i++) {
      out += i == 0 ? 'M' : 'L';
      appendNum(out, sub[i].X);
      out += ' ';
      appendNum(out, sub[i].Y);
    }
    if (close) out += 'Z';
  }
}

// Opacity is written only below alpha 255, so alpha 128 adds name-opacity="0.502" (128/255
// rounded) and an opaque colour has none.
void appendPaint(std::string& out, std::string_view name, RGBA c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += ' ';
  out += name;
  out += "=\"#";
  // The comma operator appends both hex digits of each byte, high nibble first, in lower case.
  for (uint8_t b : {c.r, c.g, c.b}) out += kHex[b >> 4], out += kHex[b & 15];
  out += '"';
  if (c.a < 255) {
    out += ' ';
    out += name;
    out += "-opacity=\"";
    appendNum(out, float(c.a) / 255.0f);
    out += '"';
  }
}

void appendAttr(std::string& out, std::string_view name, float v) {
  out += ' ';
  out += name;
  out += "=\"";
  appendNum(out, v);
  out += '"';
}

}  // namespace

std::string fnum(float v) {
  std::string s;
  appendNum(s, v);
  return s;
}

std::string paint(std::string_view name, RGBA c) {
  std::string s;
  appendPaint(s, name, c);
  return s;
}

std::string pathData(const Shape& s) {
  std::string out;
  appendPath(out, s);
  return out;
}

// A shape whose path data is empty is left out whatever its paints. Otherwise fill="none" is
// written when fill alpha is 0, and the stroke only when both its alpha and its width are above 0.
std::string SVG(const Scene& s) {
  std::string out;
  // Only a size guess for the header and about one path per shape; output does not depend on it.
  out.reserve(128 + 96 * s.Shapes.size());
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  appendNum(out, s.W);
  out += ' ';
  appendNum(out, s.H);
  out += '"';
  appendAttr(out, "width", s.W);
  appendAttr(out, "height", s.H);
  out += ">\n<!-- Vorlie -->\n";
  // Without visible paper there is no background rect at all.
  if (s.Paper.a > 0) {
    out += "<rect";
    appendAttr(out, "width", s.W);
    appendAttr(out, "height", s.H);
    appendPaint(out, "fill", s.Paper);
    out += "/>\n";
  }
  // Reused across shapes so its capacity carries over; cleared first on each pass.
  std::string d;
  for (const Shape& sh : s.Shapes) {
    d.clear();
    appendPath(d, sh);
    if (d.empty()) continue;
    out += "<path d=\"";
    out += d;
    out += '"';
    if (sh.Fill.a > 0) {
      appendPaint(out, "fill", sh.Fill);
      // Even-odd makes a subpath inside another a hole, as the sprite fixture's hole needs.
      out += " fill-rule=\"evenodd\"";
    } else {
      out += " fill=\"none\"";
    }
    if (sh.Stroke.a > 0 && sh.Width > 0) {
      appendPaint(out, "stroke", sh.Stroke);
      appendAttr(out, "stroke-width", sh.Width);
      out += " stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    }
    out += "/>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace vector
