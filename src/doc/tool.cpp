/*
 * Gives display names for the tool kinds and other enumerations by looking the value up in fixed
 * tables and translating at each call. Also maps slugs back to tool kinds and works out the
 * strength of one brush pass. Each table's order must match its enumeration, since the value is
 * the index.
 */
#include "doc/tool.h"

#include <algorithm>

#include "i18n/i18n.h"

namespace doc {

namespace {

// Each entry's position is its ToolKind value. "Flextrude" is left unmarked, and nameV skips
// translation for it.
constexpr std::string_view kToolNames[] = {
    i18n::Mark("Brush"),      i18n::Mark("Bucket"), i18n::Mark("Texture Brush"), i18n::Mark("Glyph Stamp"),
    "Flextrude" /* the same in every language */, i18n::Mark("Shapes"), i18n::Mark("Generator")};
constexpr std::string_view kBlendNames[] = {i18n::Mark("Normal"),     i18n::Mark("Multiply"),
                                            i18n::Mark("Screen"),     i18n::Mark("Darken"),
                                            i18n::Mark("Lighten"),    i18n::Mark("Overlay"),
                                            i18n::Mark("Hard light"), i18n::Mark("Soft light")};
constexpr std::string_view kShapeNames[] = {i18n::Mark("Square"), i18n::Mark("Circle")};
constexpr std::string_view kPrimKindNames[] = {i18n::Mark("Line"), i18n::Mark("Rectangle"), i18n::Mark("Ellipse"),
                                               i18n::Mark("Polygon")};
constexpr std::string_view kPrimFillNames[] = {i18n::Mark("Outline"), i18n::Mark("Filled"),
                                               i18n::Mark("Filled + outline")};
constexpr std::string_view kPivotNames[] = {i18n::Mark("Bottom centre"), i18n::Mark("Centre"),
                                            i18n::Mark("Top left")};

template <size_t N>
std::string_view nameV(const std::string_view (&names)[N], int v) {
  // A value outside the table, such as one cast from a bad number, yields "?" instead of reading
  // past the end.
  if (v < 0 || v >= int(N)) return "?";
  if (names[v] == "Flextrude") return names[v];
  return i18n::TV(names[v]);
}

template <size_t N>
std::string nameOf(const std::string_view (&names)[N], int v) {
  return std::string(nameV(names, v));
}

template <size_t N>
std::array<std::string, N> namesOf(const std::string_view (&names)[N]) {
  std::array<std::string, N> out;
  for (size_t i = 0; i < N; i++) out[i] = nameOf(names, int(i));
  return out;
}

}  // namespace

std::array<std::string, 7> ToolNames() { return namesOf(kToolNames); }
std::string String(ToolKind k) { return nameOf(kToolNames, int(k)); }
std::string_view StringV(ToolKind k) { return nameV(kToolNames, int(k)); }

namespace {
// ParseToolSlug casts the matching index straight to ToolKind, so this list must keep the enum's
// order.
constexpr std::string_view kSlugs[] = {"brush", "bucket", "texture", "glyph", "flextrude", "shapes", "generator"};
}  // namespace

std::span<const std::string_view> ToolSlugs() { return kSlugs; }

std::optional<ToolKind> ParseToolSlug(std::string_view slug) {
  // Matching is exact; a slug not in the table gives nullopt.
  for (size_t i = 0; i < std::size(kSlugs); i++)
    if (slug == kSlugs[i]) return ToolKind(i);
  return std::nullopt;
}

std::array<std::string, 8> BlendNames() { return namesOf(kBlendNames); }
std::string String(BlendMode m) { return nameOf(kBlendNames, int(m)); }
std::string_view StringV(BlendMode m) { return nameV(kBlendNames, int(m)); }

std::array<std::string, 2> ShapeNames() { return namesOf(kShapeNames); }
std::string String(BrushShape s) { return nameOf(kShapeNames, int(s)); }
std::string_view StringV(BrushShape s) { return nameV(kShapeNames, int(s)); }

std::array<std::string, 4> PrimKindNames() { return namesOf(kPrimKindNames); }
std::string String(PrimKind k) { return nameOf(kPrimKindNames, int(k)); }
std::string_view StringV(PrimKind k) { return nameV(kPrimKindNames, int(k)); }

std::array<std::string, 3> PrimFillNames() { return namesOf(kPrimFillNames); }
std::string String(PrimFill f) { return nameOf(kPrimFillNames, int(f)); }
std::string_view StringV(PrimFill f) { return nameV(kPrimFillNames, int(f)); }

std::array<std::string, 3> PivotNames() { return namesOf(kPivotNames); }

float Tool::mixAmount() const {
  // With build-up, the rate, capped at 1, scales the intensity: rate 0.25 and intensity 0.6 give
  // 0.15 per pass. A rate of zero or below falls back to the full intensity.
  if (BuildUp) {
    float rate = std::min(BuildUpRate, 1.0f);
    if (rate > 0) return rate * Intensity;
  }
  return Intensity;
}

}  // namespace doc
