/*
 * Tables pairing each theme-file key with the member it fills, which lets the codec decode and
 * encode the palette, shape and space by looping over a table instead of naming fields. Number
 * fields also carry the editor's range lo to hi. The palette table is listed in member order; the
 * codec sorts a copy by key when writing.
 */
#pragma once
// Field tables of the theme record: file keys, members and the ranges the
// theme editor offers (applied when a theme is installed).
#include <array>
#include <string_view>

#include "theme/theme.h"
#include "uitheme/uitheme.h"

namespace uitheme {

// field is a pointer to member, applied to a Palette as p.*field.
struct PaletteFieldInfo {
  std::string_view key;
  rl::Color Palette::*field;
};

// Must equal the number of entries listed: std::array accepts fewer initializers and would leave
// trailing entries with an empty key and a null member pointer, while more fail to compile.
inline constexpr size_t kPaletteCount = 21;

// In field order.
inline constexpr std::array<PaletteFieldInfo, kPaletteCount> kPaletteFields = {{
    {"bg", &Palette::Bg},
    {"panel", &Palette::Panel},
    {"raised", &Palette::Raised},
    {"selection", &Palette::Selection},
    {"divider", &Palette::Divider},
    {"header", &Palette::Header},
    {"fg", &Palette::Fg},
    {"dim", &Palette::Dim},
    {"pink", &Palette::Pink},
    {"orange", &Palette::Orange},
    {"yellow", &Palette::Yellow},
    {"green", &Palette::Green},
    {"cyan", &Palette::Cyan},
    {"purple", &Palette::Purple},
    {"accent", &Palette::Accent},
    {"neonMagenta", &Palette::NeonMagenta},
    {"neonAqua", &Palette::NeonAqua},
    {"neonViolet", &Palette::NeonViolet},
    {"neonBlue", &Palette::NeonBlue},
    {"neonMint", &Palette::NeonMint},
    {"neonAmber", &Palette::NeonAmber},
}};

// One template over the record type lets the same number decoder and encoder serve both Shape and
// Space.
template <class Record>
struct NumberField {
  std::string_view key;
  float Record::*field;
  float lo, hi;  // the editor's range
};

// In field order.
inline constexpr std::array<NumberField<theme::Shape>, 11> kShapeFields = {{
    {"radiusCard", &theme::Shape::RadiusCard, 0, 24},
    {"radiusTool", &theme::Shape::RadiusTool, 0, 24},
    {"radiusControl", &theme::Shape::RadiusControl, 0, 24},
    {"radiusKey", &theme::Shape::RadiusKey, 0, 24},
    {"radiusMark", &theme::Shape::RadiusMark, 0, 16},
    {"radiusTile", &theme::Shape::RadiusTile, 0, 24},
    {"borderW", &theme::Shape::BorderW, 0, 4},
    {"ringW", &theme::Shape::RingW, 0, 4},
    {"ruleW", &theme::Shape::RuleW, 0, 4},
    {"glowRadius", &theme::Shape::GlowRadius, 0, 40},
    {"glowAlpha", &theme::Shape::GlowAlpha, 0, 255},
}};

// In field order.
inline constexpr std::array<NumberField<Space>, 17> kSpaceFields = {{
    {"pad", &Space::Pad, 0, 24},
    {"gap", &Space::Gap, 0, 24},
    {"gapRow", &Space::GapRow, 0, 32},
    {"gapTight", &Space::GapTight, 0, 24},
    {"gapSection", &Space::GapSection, 0, 40},
    {"gapSwatch", &Space::GapSwatch, 0, 12},
    {"swatchReach", &Space::SwatchReach, 14, 44},
    {"gapSwatchReach", &Space::GapSwatchReach, 0, 16},
    {"tileSize", &Space::TileSize, 40, 120},
    {"thumbH", &Space::ThumbH, 24, 96},
    {"gapChip", &Space::GapChip, 0, 24},
    {"sectionPad", &Space::SectionPad, 0, 32},
    {"rowH", &Space::RowH, 14, 40},
    {"widgetH", &Space::WidgetH, 16, 44},
    {"widgetHSmall", &Space::WidgetHSmall, 12, 34},
    {"titleBarH", &Space::TitleBarH, 20, 48},
    {"dividerSize", &Space::DividerSize, 1, 12},
}};

// The toolkit's built-in metrics (those of "organic").
inline constexpr Space kDefaultSpace{6, 4, 10, 2, 10, 1, 26, 4, 64, 44, 10, 8, 22, 24, 18, 30, 4};

}  // namespace uitheme
