/*
 * Builds the computed built-in themes from a static table of specs, each giving an id, a name, a
 * base theme id and a list of moves. build() builds the base theme, renames it, and passes each
 * palette colour and role colour through move(). move() converts a colour to OKLCh, applies the
 * moves in order and converts back. The exempt lists pick, by key, which colours keep their hue
 * and chroma.
 */
#include "uitheme/variant.h"

#include <algorithm>
#include <array>

#include "base/sprintf.h"
#include "uitheme/oklch.h"

namespace uitheme {

namespace {

// Signal and neon colours keep their hue and chroma ("accent" is not among them).
constexpr std::array<std::string_view, 12> kExemptPalette = {
    "pink",        "orange",   "yellow",     "green",    "cyan",     "purple",
    "neonMagenta", "neonAqua", "neonViolet", "neonBlue", "neonMint", "neonAmber"};
constexpr std::array<std::string_view, 6> kExemptRoles = {"keyTintClose", "keyTintFold",  "keyTintHelp",
                                                          "keyTintPane",  "keyTintSplit", "keyTintRecord"};

// Linear search; each set holds at most twelve names.
bool In(std::span<const std::string_view> set, std::string_view s) {
  return std::find(set.begin(), set.end(), s) != set.end();
}

const std::vector<variantSpec>& Table() {
  using M = variantSpec::Move;
  // Built once on first call; Variants() and FindVariant() hand out views and pointers into it
  // that stay valid for the rest of the run.
  static const std::vector<variantSpec> table = {
      {"night-wave-jungle", "Night Wave Jungle", "night-wave", {M{155, 0.61, 0}}},
      {"night-wave-kapuccino", "Night Wave Kapuccino", "night-wave", {M{85, 0.35, 0}}},
      {"night-wave-soft", "Night Wave Soft", "night-wave", {M{-1, 0, 0.16}}},
      {"night-wave-soft-jungle", "Night Wave Soft Jungle", "night-wave", {M{155, 0.61, 0}, M{-1, 0, 0.16}}},
      {"night-wave-soft-kapuccino", "Night Wave Soft Kapuccino", "night-wave", {M{85, 0.35, 0}, M{-1, 0, 0.16}}},
  };
  return table;
}

}  // namespace

std::span<const variantSpec> Variants() { return Table(); }

const variantSpec* FindVariant(std::string_view id) {
  for (const auto& v : Table())
    if (v.ID == id) return &v;
  return nullptr;
}

rl::Color variantSpec::move(rl::Color c, bool exempt) const {
  if (c.a == 0) return c;
  OKLCh k = ToOKLCh(c);
  for (const Move& m : Moves) {
    // A colour with chroma at or below 0.0005 is near grey and keeps its hue, so greys are not
    // tinted.
    if (!exempt && m.Hue != -1 && k.C > 0.0005) {
      k.C *= m.Chroma;
      k.H = m.Hue;
    }
    // The lift shrinks as L nears 1: with Lift 0.16 and L 0.5 the gain is 0.16 × 0.25 = 0.04,
    // giving 0.54.
    if (m.Lift != 0) k.L += m.Lift * (1 - k.L) * (1 - k.L);
  }
  k.L = std::min(k.L, 1.0);
  return k.RGBA(c.a);
}

base::Result<Theme> variantSpec::build() const {
  auto base = BuildBuiltin(Base);
  // The base's error is wrapped with the base id, so a failing variant names the theme it depends
  // on.
  if (!base) return std::unexpected(base::Errorf("its base %s: %w", Base, base.error()));
  Theme t = std::move(*base);  // a fresh build: its override map is its own
  t.Meta.ID = std::string(ID);
  t.Meta.Name = std::string(Name);
  t.Builtin = true;
  for (std::string_view key : PaletteKeys()) {
    rl::Color* c = PaletteField(t.Palette, key);
    *c = move(*c, In(kExemptPalette, key));
  }
  for (auto& [role, c] : t.Roles) c = move(c, In(kExemptRoles, role));
  return t;
}

}  // namespace uitheme
