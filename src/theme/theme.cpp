/*
 * Computes every colour the toolkit paints from the live palette globals, letting an installed set
 * of per-role overrides replace any single result. Each role has a number: the 67 named roles
 * first, then 144 control roles laid out as family, state, part, and that number indexes the
 * override arrays, the name list and the name lookup alike. Named-role getters go through Named,
 * which prefers an override and else calls Derive; control getters go through FamilyColors, which
 * takes Base's three colours and swaps in each overridden part. Nothing is cached, so a palette or
 * override change shows on the next call.
 */
#include "theme/theme.h"

#include <algorithm>
#include <bitset>

namespace theme {

namespace {

// Built-in palette: the starting values of the live globals below and what SetDefaults restores;
// there is no kAccent, because Accent starts from kCyan.
constexpr rl::Color kBg{0x27, 0x28, 0x22, 255};
constexpr rl::Color kPanel{0x2F, 0x30, 0x2A, 255};
constexpr rl::Color kRaised{0x38, 0x38, 0x30, 255};
constexpr rl::Color kSelection{0x49, 0x48, 0x3E, 255};
constexpr rl::Color kDivider{0x1E, 0x1F, 0x1C, 255};
constexpr rl::Color kHeader{0x23, 0x24, 0x20, 255};
constexpr rl::Color kFg{0xF8, 0xF8, 0xF2, 255};
constexpr rl::Color kDim{0x75, 0x71, 0x5E, 255};
constexpr rl::Color kPink{0xF9, 0x26, 0x72, 255};
constexpr rl::Color kOrange{0xFD, 0x97, 0x1F, 255};
constexpr rl::Color kYellow{0xE6, 0xDB, 0x74, 255};
constexpr rl::Color kGreen{0xA6, 0xE2, 0x2E, 255};
constexpr rl::Color kCyan{0x66, 0xD9, 0xEF, 255};
constexpr rl::Color kPurple{0xAE, 0x81, 0xFF, 255};
constexpr rl::Color kNeonMagenta{0xFF, 0x2E, 0x88, 255};
constexpr rl::Color kNeonAqua{0x22, 0xE8, 0xFF, 255};
constexpr rl::Color kNeonViolet{0x8A, 0x4B, 0xFF, 255};
constexpr rl::Color kNeonBlue{0x3B, 0x5B, 0xFF, 255};
constexpr rl::Color kNeonMint{0x3C, 0xFF, 0xC1, 255};
constexpr rl::Color kNeonAmber{0xFF, 0xB6, 0x27, 255};

// Transparent black: the answer for roles and families out of range and for an unknown name in
// RoleValue, and the border of every button state.
constexpr rl::Color kTransparent{0, 0, 0, 0};

// Role numbers: the 67 named roles in table order; control roles follow.
enum RoleId : int {
  kTextPrimary,
  kTextLabelBright,
  kTextIcon,
  kTextLabel,
  kTextMuted,
  kTextNote,
  kTextNoteFaint,
  kTextInert,
  kTextInertGlyph,
  kTextOnAccent,
  kTextSelection,
  kSectionBg,
  kSectionBorder,
  kSectionRule,
  kSectionTitle,
  kTrayBg,
  kInertBody,
  kEditorBg,
  kFieldEdge,
  kRowHover,
  kRowSelected,
  kRowStripe,
  kRowActive,
  kWell,
  kWellFill,
  kWellInert,
  kWellFillInert,
  kKnobRest,
  kKnobActive,
  kKnobInert,
  kRing,
  kRingSoft,
  kDividerActive,
  kScrim,
  kModalScrim,
  kVeil,
  kSwitchTrace,
  kSwitchHalo,
  kGripDotsRest,
  kGripDotsHover,
  kGripDotsInert,
  kGripHoverWash,
  kScrollThumb,
  kScrollThumbHover,
  kChipEdgeRest,
  kChipEdgeLit,
  kChipFillRest,
  kChipFillLit,
  kChipTextRest,
  kChipTextLit,
  kChipEdgeInert,
  kChipFillInert,
  kChipTextInert,
  kKeyTintHelp,
  kKeyTintClose,
  kKeyTintFold,
  kKeyTintSplit,
  kKeyTintPane,
  kKeyTintRecord,
  kOutlineQuiet,
  kPreviewNew,
  kPreviewOld,
  kGridSoftDefault,
  kFlexWash,
  kBoneBody,
  kBoneBodyActive,
  kBoneHalo,
  // Not a role: it equals the named-role count and is checked against kNamedRoleCount below, so
  // adding an enumerator without updating that constant fails to compile.
  kNamedEnd,
};
static_assert(kNamedEnd == kNamedRoleCount);

// Names indexed by RoleId, so this list and the enum must keep the same order; a swap would make
// each name read and override the other role's colour.
constexpr std::array<std::string_view, kNamedRoleCount> kNamedNames = {
    "textPrimary",   "textLabelBright", "textIcon",       "textLabel",      "textMuted",        "textNote",
    "textNoteFaint", "textInert",       "textInertGlyph", "textOnAccent",   "textSelection",    "sectionBg",
    "sectionBorder", "sectionRule",     "sectionTitle",   "trayBg",         "inertBody",        "editorBg",
    "fieldEdge",     "rowHover",        "rowSelected",    "rowStripe",      "rowActive",        "well",
    "wellFill",      "wellInert",       "wellFillInert",  "knobRest",       "knobActive",       "knobInert",
    "ring",          "ringSoft",        "dividerActive",  "scrim",          "modalScrim",       "veil",
    "switchTrace",   "switchHalo",      "gripDotsRest",   "gripDotsHover",  "gripDotsInert",    "gripHoverWash",
    "scrollThumb",   "scrollThumbHover", "chipEdgeRest",  "chipEdgeLit",    "chipFillRest",     "chipFillLit",
    "chipTextRest",  "chipTextLit",     "chipEdgeInert",  "chipFillInert",  "chipTextInert",    "keyTintHelp",
    "keyTintClose",  "keyTintFold",     "keyTintSplit",   "keyTintPane",    "keyTintRecord",    "outlineQuiet",
    "previewNew",    "previewOld",      "gridSoftDefault", "flexWash",      "boneBody",         "boneBodyActive",
    "boneHalo",
};

// The order here fixes the control role numbers (family is the slowest index in ControlRole) and
// must match kFamilies.
enum Family : int { kIcon, kToggle, kTab, kKey, kButton, kButtonPrimary, kField, kTile, kFamilyCount };

constexpr std::array<std::string_view, kFamilyCount> kFamilies = {"icon",   "toggle",        "tab",   "key",
                                                                  "button", "buttonPrimary", "field", "tile"};
constexpr std::array<std::string_view, 3> kParts = {"Bg", "Border", "Glyph"};
// Indexed by int(State), so the order follows the State enum's values 0 to 5.
constexpr std::array<std::string_view, 6> kStateWords = {"Rest", "Hover", "Held", "On", "OnHover", "Inert"};

// Eight families by six states by three parts: 144 control roles after the 67 named ones, 211 in
// all.
static_assert(kNamedRoleCount + kFamilyCount * 6 * 3 == kRoleCount);

// The installed overrides, indexed by role number. Replaced wholesale.
struct OverrideSet {
  // Meaningful only where the matching has bit is set; other entries stay transparent black.
  std::array<rl::Color, kRoleCount> color{};
  std::bitset<kRoleCount> has;
  // True when at least one bit of has is set; lets lookups skip indexing entirely when no theme
  // overrides anything.
  bool any = false;
};
OverrideSet g_over;

// Any cast-in value outside 0..5 becomes Rest, so ControlRole and the kStateWords index can never
// step past a family's six states.
State Norm(State s) {
  int v = int(s);
  return v >= 0 && v <= 5 ? s : State::Rest;
}

// Example: family key (3), state Held (2), part Border (1) gives 67 + (3*6+2)*3 + 1 = 128.
int ControlRole(int family, State s, int part) { return kNamedRoleCount + (family * 6 + int(Norm(s))) * 3 + part; }

// Every role name in RoleNames order, built once.
const std::array<std::string, kRoleCount>& AllNames() {
  // A function-local static, so the table is built on first use and, by the language's rules for
  // such statics, only once even with concurrent callers.
  static const std::array<std::string, kRoleCount> names = [] {
    std::array<std::string, kRoleCount> n;
    for (int i = 0; i < kNamedRoleCount; ++i) n[i] = std::string(kNamedNames[i]);
    int i = kNamedRoleCount;
    // The loop nesting must mirror ControlRole: family outermost, then state, then part, so entry
    // 128 is "keyHeldBorder".
    for (auto f : kFamilies)
      for (auto s : kStateWords)
        for (auto p : kParts) n[i++] = std::string(f) + std::string(s) + std::string(p);
    return n;
  }();
  return names;
}

// Role number of a name, or -1.
int IndexOf(std::string_view name) {
  // Pairs sorted by name; the views point into AllNames' static strings, which outlive this table.
  static const std::vector<std::pair<std::string_view, int>> sorted = [] {
    std::vector<std::pair<std::string_view, int>> v;
    const auto& names = AllNames();
    v.reserve(names.size());
    for (int i = 0; i < kRoleCount; ++i) v.emplace_back(names[i], i);
    std::sort(v.begin(), v.end());
    return v;
  }();
  // Binary search over the 211 entries; lower_bound finds the first name not less than the query,
  // which is a match only if it is equal.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                             [](const std::pair<std::string_view, int>& e, std::string_view n) { return e.first < n; });
  return it != sorted.end() && it->first == name ? it->second : -1;
}

// Declared ahead because Named and Derive call each other (gripDotsHover derives from textLabel
// through Named).
rl::Color Derive(int r, State s);

// The state matters only to Derive; an override of a role replaces it in every state.
inline rl::Color Named(int r, State s = State::Rest) {
  if (g_over.any && g_over.has[r]) return g_over.color[r];
  return Derive(r, s);
}

// Each case derives from the live palette at call time; Mix(a, b, t) moves t of the way from a to
// b, so Mix(Dim, Fg, 0.75f) is mostly Fg.
rl::Color Derive(int r, State s) {
  switch (r) {
    case kTextPrimary: return Fg;
    case kTextLabelBright: return Mix(Dim, Fg, 0.75f);
    case kTextIcon: return Mix(Dim, Fg, 0.7f);
    case kTextLabel: return Mix(Dim, Fg, 0.6f);
    case kTextMuted: return Dim;
    case kTextNote: return Mix(Panel, Dim, 0.75f);
    case kTextNoteFaint: return Mix(Panel, Dim, 0.55f);
    case kTextInert: return Mix(Panel, Dim, 0.85f);
    case kTextInertGlyph: return Mix(Panel, Dim, 0.45f);
    case kTextOnAccent: return Bg;
    case kTextSelection: return Mix(Accent, Bg, 0.35f);
    case kSectionBg: return Mix(Panel, Bg, 0.35f);
    case kSectionBorder: return Mix(Panel, Divider, 0.6f);
    case kSectionRule: return Mix(Panel, Divider, 0.8f);
    case kSectionTitle: return Accent;
    case kTrayBg: return Mix(Panel, Bg, 0.45f);
    case kInertBody: return Mix(Panel, Raised, 0.5f);
    case kEditorBg: return Mix(Bg, Panel, 0.6f);
    case kFieldEdge: return Divider;
    case kRowHover: return Mix(Panel, Selection, 0.5f);
    case kRowSelected: return Mix(Selection, Fg, 0.18f);
    case kRowStripe: return Mix(Panel, Fg, 0.03f);
    case kRowActive: return Mix(Panel, Selection, 0.6f);
    case kWell: return Divider;
    case kWellFill: return Mix(Accent, Bg, 0.35f);
    case kWellInert: return Mix(Panel, Divider, 0.6f);
    case kWellFillInert: return Mix(Panel, Accent, 0.3f);
    case kKnobRest: return Fg;
    case kKnobActive: return Accent;
    case kKnobInert: return Mix(Panel, Dim, 0.5f);
    case kRing: return WithAlpha(Accent, 150);
    case kRingSoft: return WithAlpha(Accent, 120);
    case kDividerActive: return Mix(Divider, Accent, 0.5f);
    case kScrim: return WithAlpha(Bg, 200);
    case kModalScrim: return WithAlpha(Bg, 235);
    case kVeil: return WithAlpha(Bg, 90);
    case kSwitchTrace: return WithAlpha(Accent, 40);
    case kSwitchHalo: return WithAlpha(Accent, 90);
    case kGripDotsRest: return WithAlpha(Dim, 120);
    // Goes through Named, not Derive, so an override of textLabel also changes gripDotsHover
    // unless that role has its own override.
    case kGripDotsHover: return Named(kTextLabel);
    case kGripDotsInert: return WithAlpha(Dim, 55);
    case kGripHoverWash: return WithAlpha(Fg, 12);
    case kScrollThumb: return WithAlpha(Dim, 140);
    // The only named role whose derivation reads the state: Accent while held, else a translucent
    // Fg.
    case kScrollThumbHover: return s == State::Held ? Accent : WithAlpha(Fg, 200);
    case kChipEdgeRest: return Mix(Dim, Accent, 0.3f);
    case kChipEdgeLit: return Accent;
    case kChipFillRest: return WithAlpha(Accent, 18);
    case kChipFillLit: return WithAlpha(Accent, 98);
    case kChipTextRest: return Mix(Dim, Fg, 0.35f);
    case kChipTextLit: return Fg;
    case kChipEdgeInert: return WithAlpha(Dim, 90);
    case kChipFillInert: return WithAlpha(Dim, 20);
    case kChipTextInert: return WithAlpha(Dim, 120);
    case kKeyTintHelp: return Yellow;
    case kKeyTintClose: return Pink;
    case kKeyTintFold: return Cyan;
    case kKeyTintSplit: return Green;
    case kKeyTintPane: return Cyan;
    case kKeyTintRecord: return Pink;
    case kOutlineQuiet: return WithAlpha(Dim, 160);
    case kPreviewNew: return Mix(Bg, Accent, 0.25f);
    case kPreviewOld: return Mix(Fg, Bg, 0.4f);
    case kGridSoftDefault: return Mix(Bg, Fg, 0.55f);
    case kFlexWash: return WithAlpha(Pink, 70);
    case kBoneBody: return WithAlpha(Fg, 90);
    case kBoneBodyActive: return WithAlpha(Accent, 130);
    case kBoneHalo: return WithAlpha(Bg, 200);
  }
  // Reached for role numbers outside the named range, including every control role.
  return kTransparent;
}

// The family's base colours for a state, before its own part overrides.
Control Base(int family, State s, rl::Color tint) {
  // Without this, an out-of-range state reaching the field switch would take its default branch
  // and get the Accent border instead of Rest's Selection.
  s = Norm(s);
  switch (family) {
    case kIcon:
      switch (s) {
        case State::Hover: return {Mix(Raised, Selection, 0.6f), WithAlpha(Accent, 150), Fg};
        case State::Held: return {Selection, Accent, Fg};
        case State::On:
        case State::OnHover: return {Mix(Raised, Accent, 0.5f), Accent, Fg};
        // Glyph colours taken through Named honour named-role overrides, so overriding a text role
        // also recolours every family glyph built on it.
        case State::Inert: return {Panel, Divider, Named(kTextInertGlyph)};
        default: return {Raised, Divider, Named(kTextIcon)};
      }
    case kToggle:
      switch (s) {
        case State::Hover:
        case State::Held: return {Mix(Raised, Fg, 0.12f), WithAlpha(Accent, 150), Fg};
        case State::On: return {Mix(Raised, Accent, 0.55f), Accent, Named(kTextOnAccent)};
        case State::OnHover: return {Mix(Mix(Raised, Accent, 0.55f), Fg, 0.12f), Accent, Named(kTextOnAccent)};
        case State::Inert: return {Panel, Divider, Named(kTextInertGlyph)};
        default: return {Raised, Divider, Named(kTextLabel)};
      }
    case kTab:
      switch (s) {
        case State::Hover:
        case State::Held: {
          rl::Color x = Mix(Raised, Fg, 0.14f);
          return {x, x, Fg};
        }
        case State::On: {
          rl::Color o = Mix(Raised, Accent, 0.55f);
          return {o, o, Named(kTextOnAccent)};
        }
        case State::OnHover: {
          rl::Color x = Mix(Mix(Raised, Accent, 0.55f), Fg, 0.14f);
          return {x, x, Named(kTextOnAccent)};
        }
        default: return {Raised, Raised, Named(kTextLabelBright)};  // Rest, Inert
      }
    case kKey:
      switch (s) {
        case State::Hover:
        // Border and glyph follow the caller's tint: a translucent tint when hovered, the full
        // tint when held, and a half mix with textLabel at rest and on.
        case State::OnHover: return {Mix(Raised, Selection, 0.7f), WithAlpha(tint, 190), tint};
        case State::Held: return {Selection, tint, tint};
        case State::Inert:
          return {Mix(Panel, Divider, 0.5f), Mix(Panel, Divider, 0.8f), Named(kTextInertGlyph)};
        default: return {Raised, Mix(Divider, tint, 0.28f), Mix(Named(kTextLabel), tint, 0.5f)};  // Rest, On
      }
    case kButton:
      // Inert buttons have their own body and text; every other state borrows the icon family's
      // background.
      if (s == State::Inert) return {Named(kInertBody), kTransparent, Named(kTextInert)};
      // Calls Base, not FamilyColors, so an icon background override does not reach buttons; only
      // the button roles' own overrides do.
      return {Base(kIcon, s, tint).Bg, kTransparent, Named(kTextPrimary)};
    case kButtonPrimary:
      switch (s) {
        case State::Hover:
        case State::OnHover: return {Mix(Mix(Raised, Accent, 0.55f), Fg, 0.12f), Accent, Named(kTextOnAccent)};
        case State::Held: return {Accent, Accent, Named(kTextOnAccent)};
        case State::Inert:
          return {Mix(Panel, Raised, 0.5f), Mix(Panel, Divider, 0.8f), Named(kTextInertGlyph)};
        default: return {Mix(Raised, Accent, 0.55f), Accent, Named(kTextOnAccent)};  // Rest, On
      }
    case kField:
      switch (s) {
        case State::Rest: return {Bg, Selection, Named(kTextPrimary)};
        case State::Inert: return {Panel, Divider, Named(kTextInert)};
        default: return {Bg, Accent, Named(kTextPrimary)};
      }
    case kTile:
      switch (s) {
        case State::Hover:
        case State::Held: return {Mix(Raised, Fg, 0.12f), WithAlpha(Accent, 150), Named(kTextLabelBright)};
        case State::On: return {Mix(Raised, Accent, 0.14f), Accent, Named(kTextLabelBright)};
        case State::OnHover: return {Mix(Mix(Raised, Accent, 0.14f), Fg, 0.12f), Accent, Named(kTextLabelBright)};
        case State::Inert: return {Panel, Divider, Named(kTextInertGlyph)};
        default: return {Raised, Divider, Named(kTextLabel)};
      }
  }
  // Reached only for a family number outside 0..7.
  return {kTransparent, kTransparent, kTransparent};
}

// Overrides are per part and per state: for family button in state Held, only buttonHeldBg,
// buttonHeldBorder and buttonHeldGlyph are checked.
Control FamilyColors(int family, State s, rl::Color tint) {
  Control c = Base(family, s, tint);
  if (!g_over.any) return c;
  // ControlRole normalizes the state the same way Base did, so the overrides read belong to the
  // state actually drawn.
  int r = ControlRole(family, s, 0);
  if (g_over.has[r]) c.Bg = g_over.color[r];
  if (g_over.has[r + 1]) c.Border = g_over.color[r + 1];
  if (g_over.has[r + 2]) c.Glyph = g_over.color[r + 2];
  return c;
}

}  // namespace

// ---- Live values ----------------------------------------------------------------

constinit rl::Color Bg = kBg, Panel = kPanel, Raised = kRaised, Selection = kSelection, Divider = kDivider,
                    Header = kHeader, Fg = kFg, Dim = kDim;
constinit rl::Color Pink = kPink, Orange = kOrange, Yellow = kYellow, Green = kGreen, Cyan = kCyan,
                    Purple = kPurple, Accent = kCyan;
constinit rl::Color NeonMagenta = kNeonMagenta, NeonAqua = kNeonAqua, NeonViolet = kNeonViolet,
                    NeonBlue = kNeonBlue, NeonMint = kNeonMint, NeonAmber = kNeonAmber;

// Metric defaults; SetDefaults repeats these numbers, so a default changed here must be changed
// there too.
constinit float Pad = 6, Gap = 4, GapRow = 10, GapTight = 2, GapSection = 10, GapSwatch = 1, SwatchReach = 26,
                GapSwatchReach = 4, TileSize = 64, ThumbH = 44, GapChip = 10, SectionPad = 8, RowH = 22,
                WidgetH = 24, WidgetHSmall = 18, TitleBarH = 30, DividerSize = 4;

// Value-initialized: both records start at their member defaults, the same values SetDefaults
// restores.
constinit Shape shape{};
constinit Type type{};

// The assignments mirror the constinit initializers above one for one; a global missing here would
// keep a theme's value across a reset.
void SetDefaults() {
  Bg = kBg, Panel = kPanel, Raised = kRaised, Selection = kSelection, Divider = kDivider, Header = kHeader;
  Fg = kFg, Dim = kDim, Pink = kPink, Orange = kOrange, Yellow = kYellow, Green = kGreen, Cyan = kCyan;
  Purple = kPurple, Accent = kCyan, NeonMagenta = kNeonMagenta, NeonAqua = kNeonAqua, NeonViolet = kNeonViolet;
  NeonBlue = kNeonBlue, NeonMint = kNeonMint, NeonAmber = kNeonAmber;
  Pad = 6, Gap = 4, GapRow = 10, GapTight = 2, GapSection = 10, GapSwatch = 1, SwatchReach = 26;
  GapSwatchReach = 4, TileSize = 64, ThumbH = 44, GapChip = 10, SectionPad = 8, RowH = 22, WidgetH = 24;
  WidgetHSmall = 18, TitleBarH = 30, DividerSize = 4;
  shape = Shape{};
  type = Type{};
  g_over = OverrideSet{};
}

// ---- Helpers ------------------------------------------------------------------------

std::string_view StateName(State s) { return kStateWords[int(Norm(s))]; }

// Example: a = 0, b = 255, t = 0.5 gives 0 + 255 * 0.5 = 127.5, truncated to 127 by the cast.
rl::Color Mix(rl::Color a, rl::Color b, float t) {
  if (!(t > 0)) t = 0;  // also NaN
  if (t > 1) t = 1;
  auto ch = [t](unsigned char x, unsigned char y) {
    // Results stay in 0..255 because t is clamped, so the cast never wraps.
    return static_cast<unsigned char>(float(x) + (float(y) - float(x)) * t);
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// On outranks everything: an on control reports OnHover or On whatever active says, and active
// without hover still gives Rest.
State StateOf(bool on, bool active, bool hover) {
  if (on) return hover ? State::OnHover : State::On;
  if (hover) return active ? State::Held : State::Hover;
  return State::Rest;
}

bool Lit(State s) { return s == State::Held || s == State::On || s == State::OnHover; }

rl::Color GlowOf(rl::Color c, bool lit) {
  if (!lit || !shape.Glows()) return kTransparent;
  // Clamped before the cast so a GlowAlpha above 255 reads as 255 instead of wrapping; Glows
  // already ensures it is above 0.
  float a = std::min(shape.GlowAlpha, 255.0f);
  return WithAlpha(c, static_cast<uint8_t>(a));
}

// ---- Named roles ------------------------------------------------------------------

rl::Color TextPrimary() { return Named(kTextPrimary); }
rl::Color TextLabelBright() { return Named(kTextLabelBright); }
rl::Color TextIcon() { return Named(kTextIcon); }
rl::Color TextLabel() { return Named(kTextLabel); }
rl::Color TextMuted() { return Named(kTextMuted); }
rl::Color TextNote() { return Named(kTextNote); }
rl::Color TextNoteFaint() { return Named(kTextNoteFaint); }
rl::Color TextInert() { return Named(kTextInert); }
rl::Color TextInertGlyph() { return Named(kTextInertGlyph); }
rl::Color TextOnAccent() { return Named(kTextOnAccent); }
rl::Color TextSelection() { return Named(kTextSelection); }
rl::Color SectionBg() { return Named(kSectionBg); }
rl::Color SectionBorder() { return Named(kSectionBorder); }
rl::Color SectionRule() { return Named(kSectionRule); }
rl::Color SectionTitle() { return Named(kSectionTitle); }
rl::Color TrayBg() { return Named(kTrayBg); }
rl::Color InertBody() { return Named(kInertBody); }
rl::Color EditorBg() { return Named(kEditorBg); }
rl::Color FieldEdge() { return Named(kFieldEdge); }
rl::Color RowHover() { return Named(kRowHover); }
rl::Color RowSelected() { return Named(kRowSelected); }
rl::Color RowStripe() { return Named(kRowStripe); }
rl::Color RowActive() { return Named(kRowActive); }
rl::Color Well() { return Named(kWell); }
rl::Color WellFill() { return Named(kWellFill); }
rl::Color WellInert() { return Named(kWellInert); }
rl::Color WellFillInert() { return Named(kWellFillInert); }
rl::Color Knob(State s) {
  return Named(s == State::Hover || s == State::Held ? kKnobActive : kKnobRest);
}
rl::Color KnobInert() { return Named(kKnobInert); }
rl::Color Ring() { return Named(kRing); }
rl::Color RingSoft() { return Named(kRingSoft); }
rl::Color DividerActive() { return Named(kDividerActive); }
rl::Color Scrim() { return Named(kScrim); }
rl::Color ModalScrim() { return Named(kModalScrim); }
rl::Color Veil() { return Named(kVeil); }
rl::Color SwitchTrace() { return Named(kSwitchTrace); }
rl::Color SwitchHalo() { return Named(kSwitchHalo); }
rl::Color GripDots(State s) {
  if (s == State::Hover || s == State::Held) return Named(kGripDotsHover);
  return Named(s == State::Inert ? kGripDotsInert : kGripDotsRest);
}
rl::Color GripHoverWash() { return Named(kGripHoverWash); }
rl::Color ScrollThumb(State s) {
  // Passes the state on, so a held thumb derives Accent while a hovered one derives the
  // translucent Fg.
  if (s == State::Hover || s == State::Held) return Named(kScrollThumbHover, s);
  return Named(kScrollThumb);
}
rl::Color ChipEdgeRest() { return Named(kChipEdgeRest); }
rl::Color ChipEdgeLit() { return Named(kChipEdgeLit); }
rl::Color ChipFillRest() { return Named(kChipFillRest); }
rl::Color ChipFillLit() { return Named(kChipFillLit); }
rl::Color ChipTextRest() { return Named(kChipTextRest); }
rl::Color ChipTextLit() { return Named(kChipTextLit); }
rl::Color ChipEdgeInert() { return Named(kChipEdgeInert); }
rl::Color ChipFillInert() { return Named(kChipFillInert); }
rl::Color ChipTextInert() { return Named(kChipTextInert); }
rl::Color KeyTintHelp() { return Named(kKeyTintHelp); }
rl::Color KeyTintClose() { return Named(kKeyTintClose); }
rl::Color KeyTintFold() { return Named(kKeyTintFold); }
rl::Color KeyTintSplit() { return Named(kKeyTintSplit); }
rl::Color KeyTintPane() { return Named(kKeyTintPane); }
rl::Color KeyTintRecord() { return Named(kKeyTintRecord); }
rl::Color OutlineQuiet() { return Named(kOutlineQuiet); }
rl::Color PreviewNew() { return Named(kPreviewNew); }
rl::Color PreviewOld() { return Named(kPreviewOld); }
rl::Color GridSoftDefault() { return Named(kGridSoftDefault); }
rl::Color FlexWash() { return Named(kFlexWash); }
rl::Color BoneBody() { return Named(kBoneBody); }
rl::Color BoneBodyActive() { return Named(kBoneBodyActive); }
rl::Color BoneHalo() { return Named(kBoneHalo); }

// Looks the name up on every call with a binary search; unknown names and roles without an
// override both answer the fallback, never the derived colour.
rl::Color role(std::string_view name, rl::Color fallback) {
  // Skips the lookup when no overrides are installed.
  if (!g_over.any) return fallback;
  int r = IndexOf(name);
  return r >= 0 && g_over.has[r] ? g_over.color[r] : fallback;
}

// ---- Derived colours ----------------------------------------------------------------

rl::Color HeaderFill() { return Mix(Header, Accent, 0.16f); }
rl::Color HeaderFill(bool focused) { return focused ? HeaderFill() : Header; }
std::pair<rl::Color, rl::Color> CheckerTones() { return {Mix(Bg, Fg, 0.1f), Mix(Bg, Fg, 0.18f)}; }
rl::Color SwatchBg(rl::Color c) { return Mix(Panel, c, 0.3f); }
// t = 0 gives Divider and t = 1 gives Accent, with values outside 0..1 clamped by Mix; the chip
// helpers below blend their rest and lit roles the same way.
rl::Color SwitchTrack(float t) { return Mix(Divider, Accent, t); }
rl::Color SwitchKnob(float t) { return Mix(TextLabel(), Accent, t); }
rl::Color ChipEdge(float t) { return Mix(ChipEdgeRest(), ChipEdgeLit(), t); }
rl::Color ChipFill(float t) { return Mix(ChipFillRest(), ChipFillLit(), t); }
rl::Color ChipText(float t) { return Mix(ChipTextRest(), ChipTextLit(), t); }

// ---- Control families -------------------------------------------------------------

Control IconControl(State s) { return FamilyColors(kIcon, s, {}); }
Control ToggleControl(State s) { return FamilyColors(kToggle, s, {}); }
Control TabControl(State s) { return FamilyColors(kTab, s, {}); }
Control TintedControl(State s, rl::Color tint) { return FamilyColors(kKey, s, tint); }
Control ButtonControl(State s) { return FamilyColors(kButton, s, {}); }
Control ButtonPrimaryControl(State s) { return FamilyColors(kButtonPrimary, s, {}); }
Control FieldControl(State s) { return FamilyColors(kField, s, {}); }
Control TileControl(State s) { return FamilyColors(kTile, s, {}); }

// ---- Overrides and names -------------------------------------------------------------

void SetRoleOverrides(const RoleMap& overrides) {
  // Built aside and assigned at the end, so lookups never see a half-filled set; an empty map, or
  // one with only unknown names, leaves any false.
  OverrideSet next;
  for (const auto& [name, color] : overrides) {
    int r = IndexOf(name);
    if (r < 0) continue;
    next.color[r] = color;
    next.has.set(r);
    next.any = true;
  }
  g_over = next;
}

std::span<const std::string_view> ControlFamilies() { return kFamilies; }
std::span<const std::string_view> ControlParts() { return kParts; }

std::vector<std::string> RoleNames() {
  const auto& names = AllNames();
  return std::vector<std::string>(names.begin(), names.end());
}

bool IsRoleName(std::string_view name) { return IndexOf(name) >= 0; }

// Reports what a widget would paint for the role now: overrides included, derived with the state
// the role is used in.
std::pair<rl::Color, bool> RoleValue(std::string_view name) {
  int r = IndexOf(name);
  if (r < 0) return {kTransparent, false};
  if (r < kNamedRoleCount) {
    State s = State::Rest;
    // The state picked here matches how the getters use each role; scrollThumbHover is reported
    // for Hover, so it shows the translucent Fg, not the held Accent.
    switch (r) {
      case kKnobActive: s = State::Held; break;
      case kGripDotsHover:
      case kScrollThumbHover: s = State::Hover; break;
      case kGripDotsInert: s = State::Inert; break;
      default: break;
    }
    return {Named(r, s), true};
  }
  // Inverts ControlRole: role 128 gives c = 61, family 61/18 = 3 (key), state (61/3)%6 = 2 (Held),
  // part 61%3 = 1 (Border).
  int c = r - kNamedRoleCount;
  int family = c / 18;
  State s = State((c / 3) % 6);
  int part = c % 3;
  // Key-family roles need a tint, so they are reported with Dim as the tint.
  Control k = FamilyColors(family, s, Dim);
  return {part == 0 ? k.Bg : part == 1 ? k.Border : k.Glyph, true};
}

}  // namespace theme
