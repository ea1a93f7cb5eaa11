#pragma once
// UI themes: the theme record and its JSON file, the seven built-in themes
// (two embedded, five computed variants of "night-wave"), and installing a
// theme into the live toolkit values (theme::*).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "rl/core/types.h"
#include "theme/theme.h"
#include "uitheme/hex.h"
#include "uitheme/oklch.h"
#include "userlib/meta.h"
#include "userlib/store.h"

namespace uitheme {

inline constexpr int kVersion = 1;

// The 21 palette colours.
struct Palette {
  rl::Color Bg, Panel, Raised, Selection, Divider, Header, Fg, Dim;
  rl::Color Pink, Orange, Yellow, Green, Cyan, Purple, Accent;
  rl::Color NeonMagenta, NeonAqua, NeonViolet, NeonBlue, NeonMint, NeonAmber;
  friend bool operator==(const Palette&, const Palette&) = default;
};

// The 17 spacing metrics in pixels.
struct Space {
  float Pad = 0, Gap = 0, GapRow = 0, GapTight = 0, GapSection = 0, GapSwatch = 0, SwatchReach = 0,
        GapSwatchReach = 0, TileSize = 0, ThumbH = 0, GapChip = 0, SectionPad = 0, RowH = 0, WidgetH = 0,
        WidgetHSmall = 0, TitleBarH = 0, DividerSize = 0;
  friend bool operator==(const Space&, const Space&) = default;
};

// Palette keys of files and of the editor ("bg", "panel", ..., "neonAmber"),
// in field order.
std::span<const std::string_view> PaletteKeys();
// The palette colour of a key, or null for another text.
rl::Color* PaletteField(Palette& p, std::string_view key);
const rl::Color* PaletteField(const Palette& p, std::string_view key);

struct PaletteSlot {
  std::string_view Key;
  rl::Color Color;
};

struct Theme {
  userlib::Meta Meta;
  // A built-in theme, or a copy handed out by Builtins/FindBuiltin.
  bool Builtin = false;
  uitheme::Palette Palette{};
  // Overrides of single roles by name (may name no role: such keys are kept
  // and never read).
  theme::RoleMap Roles;
  theme::Shape Shape{};
  uitheme::Space Space{};
  theme::Type Type{};

  // Installs the theme into the live toolkit values and raises the theme
  // generation. Non-finite numbers are replaced by the built-in defaults and
  // every number is clamped to the range the theme editor offers; the record
  // itself keeps its values.
  void Apply() const;

  // The 21 palette colours for the editor: the eight surface and text colours,
  // then "accent", then the signal and neon colours.
  std::vector<PaletteSlot> PaletteSlots() const;
  // A palette key sets that colour; a role name (theme::RoleNames) sets or
  // adds that override; anything else changes nothing and returns false.
  bool SetColor(std::string_view key, rl::Color c);
  // The palette colour of a key, else the override of that role name; a zero
  // colour and false when neither.
  std::pair<rl::Color, bool> ColorOf(std::string_view key) const;
  // The role names, in theme::RoleNames order, this theme does not override.
  std::vector<std::string> AvailableRoles() const;
  // Removes one override (nothing when absent).
  void DropOverride(std::string_view role);
  // A full copy with Builtin false.
  Theme Clone() const;
  userlib::Meta& Metadata() { return Meta; }
  const userlib::Meta& Metadata() const { return Meta; }
};

// The process-wide theme generation: starts at 0, +1 on every Apply.
uint64_t Generation();

// ---- Files ------------------------------------------------------------------------

// The largest theme file read (1 MiB).
inline constexpr int64_t kMaxFileBytes = int64_t(1) << 20;

// Reads a user theme file over the default theme ("organic"); anything but
// a regular file of at most kMaxFileBytes is refused before it is opened.
base::Result<Theme> Load(const std::string& path);
// Reads a user theme from file bytes; name is the file's base name (used in
// messages and as the fallback display name).
base::Result<Theme> Decode(std::string_view data, std::string_view name);
// The file text of a theme: version, generator, metadata, palette, roles,
// shape, space, type; indented by two spaces, ending in a newline.
base::Result<std::string> Encode(const Theme& t);

// ---- Built-in themes -------------------------------------------------------------

// The default theme: the built-in "organic", decoded once.
const Theme& Default();
// The seven built-in themes in their fixed order, as fresh copies.
std::vector<Theme> Builtins();
// Their ids in the same order, without building any of them.
std::vector<std::string_view> BuiltinIDs();
// The built-in a fresh configuration wears (and one whose theme is gone).
inline constexpr std::string_view kFreshID = "night-wave-soft";
// A fresh copy of the built-in theme with that id, or nothing.
std::optional<Theme> FindBuiltin(std::string_view id);

}  // namespace uitheme
