#include "doc/tool.h"

#include <algorithm>

namespace doc {

namespace {
template <size_t N>
const char* nameOf(const std::array<const char*, N>& names, int v) {
  return v >= 0 && v < int(N) ? names[size_t(v)] : "?";
}
}  // namespace

const std::array<const char*, 7>& ToolNames() {
  static const std::array<const char*, 7> n = {"Brush",     "Bucket", "Texture Brush", "Glyph Stamp",
                                               "Flextrude", "Shapes", "Generator"};
  return n;
}
const char* String(ToolKind k) { return nameOf(ToolNames(), int(k)); }

std::optional<ToolKind> ParseToolSlug(std::string_view slug) {
  static constexpr std::string_view kSlugs[] = {"brush",     "bucket", "texture",  "glyph",
                                                "flextrude", "shapes", "generator"};
  for (int i = 0; i < 7; i++)
    if (slug == kSlugs[i]) return ToolKind(i);
  return std::nullopt;
}

const std::array<const char*, 8>& BlendNames() {
  static const std::array<const char*, 8> n = {"Normal",  "Multiply", "Screen",     "Darken",
                                               "Lighten", "Overlay",  "Hard light", "Soft light"};
  return n;
}
const char* String(BlendMode m) { return nameOf(BlendNames(), int(m)); }

const std::array<const char*, 2>& ShapeNames() {
  static const std::array<const char*, 2> n = {"Square", "Circle"};
  return n;
}
const char* String(BrushShape s) { return nameOf(ShapeNames(), int(s)); }

const std::array<const char*, 4>& PrimKindNames() {
  static const std::array<const char*, 4> n = {"Line", "Rectangle", "Ellipse", "Polygon"};
  return n;
}
const char* String(PrimKind k) { return nameOf(PrimKindNames(), int(k)); }

const std::array<const char*, 3>& PrimFillNames() {
  static const std::array<const char*, 3> n = {"Outline", "Filled", "Filled + outline"};
  return n;
}
const char* String(PrimFill f) { return nameOf(PrimFillNames(), int(f)); }

const std::array<const char*, 3>& PivotNames() {
  static const std::array<const char*, 3> n = {"Bottom centre", "Centre", "Top left"};
  return n;
}

float Tool::mixAmount() const {
  if (BuildUp) {
    float rate = std::min(BuildUpRate, 1.0f);
    if (rate > 0) return rate * Intensity;
  }
  return Intensity;
}

}  // namespace doc
