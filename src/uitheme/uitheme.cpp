/*
 * Implements the theme record. Palette keys map to Palette members through the kPaletteFields
 * table. Apply raises a process-wide generation counter and copies the palette into the toolkit's
 * globals as it is. It fits each shape and space number to its default and editor range, then
 * hands the role overrides to the toolkit. The editing helpers change only the record, so an edit
 * reaches the toolkit only at the next Apply.
 */
#include "uitheme/uitheme.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "uitheme/fields.h"

namespace uitheme {

namespace {

// Uses relaxed ordering because the counter orders no other memory; it only counts Applies.
std::atomic<uint64_t> g_generation{0};

// A theme number made fit for use: a non-finite value becomes the built-in
// default, then the value is clamped to the editor's range.
float Fit(float v, float fallback, float lo, float hi) {
  // The fallback is clamped too, so the result lies in [lo, hi]. In the tests, a GlowAlpha of 900
  // comes out as 255.
  if (!std::isfinite(v)) v = fallback;
  return std::clamp(v, lo, hi);
}

}  // namespace

std::span<const std::string_view> PaletteKeys() {
  // Built once, on the first call, from the field table, so the keys follow field order and the
  // views point at the table's strings.
  static const std::array<std::string_view, kPaletteCount> keys = [] {
    std::array<std::string_view, kPaletteCount> k;
    for (size_t i = 0; i < kPaletteCount; ++i) k[i] = kPaletteFields[i].key;
    return k;
  }();
  return keys;
}

rl::Color* PaletteField(Palette& p, std::string_view key) {
  // Linear search with exact, case-sensitive comparison: "Accent" or "" finds nothing.
  for (const auto& f : kPaletteFields)
    if (f.key == key) return &(p.*f.field);
  return nullptr;
}

const rl::Color* PaletteField(const Palette& p, std::string_view key) {
  for (const auto& f : kPaletteFields)
    if (f.key == key) return &(p.*f.field);
  return nullptr;
}

uint64_t Generation() { return g_generation.load(std::memory_order_relaxed); }

void Theme::Apply() const {
  g_generation.fetch_add(1, std::memory_order_relaxed);

  const uitheme::Palette& p = Palette;
  theme::Bg = p.Bg, theme::Panel = p.Panel, theme::Raised = p.Raised, theme::Selection = p.Selection;
  theme::Divider = p.Divider, theme::Header = p.Header, theme::Fg = p.Fg, theme::Dim = p.Dim;
  theme::Pink = p.Pink, theme::Orange = p.Orange, theme::Yellow = p.Yellow, theme::Green = p.Green;
  theme::Cyan = p.Cyan, theme::Purple = p.Purple, theme::Accent = p.Accent;
  theme::NeonMagenta = p.NeonMagenta, theme::NeonAqua = p.NeonAqua, theme::NeonViolet = p.NeonViolet;
  theme::NeonBlue = p.NeonBlue, theme::NeonMint = p.NeonMint, theme::NeonAmber = p.NeonAmber;

  // A default-constructed Shape supplies the fallbacks for non-finite shape numbers; space uses
  // kDefaultSpace instead.
  const theme::Shape defShape;
  theme::Shape s = Shape;
  for (const auto& f : kShapeFields) s.*f.field = Fit(s.*f.field, defShape.*f.field, f.lo, f.hi);
  theme::shape = s;
  theme::type = Type;

  const uitheme::Space& defSpace = kDefaultSpace;
  uitheme::Space m = Space;
  for (const auto& f : kSpaceFields) m.*f.field = Fit(m.*f.field, defSpace.*f.field, f.lo, f.hi);
  theme::Pad = m.Pad, theme::Gap = m.Gap, theme::GapRow = m.GapRow, theme::GapTight = m.GapTight;
  theme::GapSection = m.GapSection, theme::GapSwatch = m.GapSwatch, theme::SwatchReach = m.SwatchReach;
  theme::GapSwatchReach = m.GapSwatchReach, theme::TileSize = m.TileSize, theme::ThumbH = m.ThumbH;
  theme::GapChip = m.GapChip, theme::SectionPad = m.SectionPad, theme::RowH = m.RowH, theme::WidgetH = m.WidgetH;
  theme::WidgetHSmall = m.WidgetHSmall, theme::TitleBarH = m.TitleBarH, theme::DividerSize = m.DividerSize;

  // The whole override map is handed over, so an empty map clears overrides left by an earlier
  // Apply.
  theme::SetRoleOverrides(Roles);
}

std::vector<PaletteSlot> Theme::PaletteSlots() const {
  // Editor order differs from field order: "accent" moves up to sit right after "dim".
  static constexpr std::array<std::string_view, kPaletteCount> order = {
      "bg",     "panel",  "raised", "selection", "divider",     "header",   "fg",
      "dim",    "accent", "pink",   "orange",    "yellow",      "green",    "cyan",
      "purple", "neonMagenta", "neonAqua", "neonViolet", "neonBlue", "neonMint", "neonAmber"};
  std::vector<PaletteSlot> slots;
  slots.reserve(order.size());
  // Each lookup is dereferenced without a check, so every entry of order must be a key of
  // kPaletteFields.
  for (std::string_view key : order) slots.push_back({key, *PaletteField(Palette, key)});
  return slots;
}

bool Theme::SetColor(std::string_view key, rl::Color c) {
  // Palette keys are tried first, so a palette key never becomes a role override.
  if (rl::Color* f = PaletteField(Palette, key)) {
    *f = c;
    return true;
  }
  // Unknown role names are refused here, though a loaded file may keep such keys in Roles.
  if (!theme::IsRoleName(key)) return false;
  auto it = Roles.find(key);
  if (it != Roles.end())
    it->second = c;
  else
    Roles.emplace(std::string(key), c);
  return true;
}

std::pair<rl::Color, bool> Theme::ColorOf(std::string_view key) const {
  if (const rl::Color* f = PaletteField(Palette, key)) return {*f, true};
  // Any key held in Roles is found, including names that are no role and that SetColor would
  // refuse.
  auto it = Roles.find(key);
  if (it != Roles.end()) return {it->second, true};
  return {rl::Color{}, false};
}

std::vector<std::string> Theme::AvailableRoles() const {
  std::vector<std::string> out;
  for (auto& name : theme::RoleNames())
    if (!Roles.contains(name)) out.push_back(std::move(name));
  return out;
}

void Theme::DropOverride(std::string_view role) {
  auto it = Roles.find(role);
  if (it != Roles.end()) Roles.erase(it);
}

Theme Theme::Clone() const {
  Theme t = *this;
  t.Builtin = false;
  return t;
}

}  // namespace uitheme
