#pragma once
// The live look of the toolkit: 21 palette colours, 17 metrics, the shape
// record and the typography flag, plus every colour a widget paints, derived
// from the palette on each call unless the installed theme overrides it.
//
// All of it is process-wide state of the main thread. It starts with the
// built-in values (equal to the "organic" theme) and is replaced only when a
// UI theme is installed (uitheme::Theme::Apply).
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rl/core/types.h"

namespace theme {

// ---- Records ---------------------------------------------------------------

// Corner radii, stroke widths and glow, in pixels (GlowAlpha is 0 to 255).
struct Shape {
  float RadiusCard = 0;
  float RadiusTool = 0;
  float RadiusControl = 0;
  float RadiusKey = 0;
  float RadiusMark = 0;
  float RadiusTile = 0;
  float BorderW = 1;
  float RingW = 1;
  float RuleW = 1;
  float GlowRadius = 0;
  float GlowAlpha = 0;

  // GlowRadius > 0 and GlowAlpha > 0.
  bool Glows() const { return GlowRadius > 0 && GlowAlpha > 0; }
  // Any of the six radii > 0.
  bool Rounded() const {
    return RadiusCard > 0 || RadiusTool > 0 || RadiusControl > 0 || RadiusKey > 0 || RadiusMark > 0 ||
           RadiusTile > 0;
  }
  friend bool operator==(const Shape&, const Shape&) = default;
};

// Typography: section heads, toolbar captions and captioned items show their
// titles in upper case when SectionCaps is on.
struct Type {
  bool SectionCaps = true;
  friend bool operator==(const Type&, const Type&) = default;
};

// The visual state of a control. Values outside 0..5 read as Rest.
enum class State : int { Rest = 0, Hover = 1, Held = 2, On = 3, OnHover = 4, Inert = 5 };

// "Rest", "Hover", "Held", "On", "OnHover", "Inert"; "Rest" for other values.
std::string_view StateName(State s);

// The three colours of a control in one state.
struct Control {
  rl::Color Bg;
  rl::Color Border;
  rl::Color Glyph;
  friend bool operator==(const Control&, const Control&) = default;
};

// Role overrides by name, as a theme carries them (sorted by byte value).
using RoleMap = std::map<std::string, rl::Color, std::less<>>;

// ---- Live values (main thread; written only when a theme is installed) ------

// Palette. Accent starts as a copy of Cyan; the two are independent after that.
extern rl::Color Bg, Panel, Raised, Selection, Divider, Header, Fg, Dim;
extern rl::Color Pink, Orange, Yellow, Green, Cyan, Purple, Accent;
extern rl::Color NeonMagenta, NeonAqua, NeonViolet, NeonBlue, NeonMint, NeonAmber;

// Metrics in pixels.
extern float Pad, Gap, GapRow, GapTight, GapSection, GapSwatch, SwatchReach, GapSwatchReach, TileSize, ThumbH,
    GapChip, SectionPad, RowH, WidgetH, WidgetHSmall, TitleBarH, DividerSize;

// The live shape and typography records. (Lower case: the values; theme::Shape
// and theme::Type are their types.)
extern Shape shape;
extern Type type;

// Puts every live value back to its built-in default and clears the role
// overrides.
void SetDefaults();

// ---- Colour helpers ----------------------------------------------------------

// The colour t of the way from a to b: t clamped to 0..1, each of R, G, B, A
// computed as a + (b - a) * t in single precision and truncated toward zero.
rl::Color Mix(rl::Color a, rl::Color b, float t);

// The colour with its alpha replaced.
constexpr rl::Color WithAlpha(rl::Color c, uint8_t a) { return {c.r, c.g, c.b, a}; }

// ---- State helpers -------------------------------------------------------------

// OnHover when on and hovered, On when on, Held when active and hovered, Hover
// when hovered and not active, Rest otherwise. Never Inert.
State StateOf(bool on, bool active, bool hover);
// True for Held, On and OnHover.
bool Lit(State s);
// When lit and the live shape glows: the colour with alpha GlowAlpha
// (truncated); otherwise transparent black.
rl::Color GlowOf(rl::Color c, bool lit);

// ---- Named roles ---------------------------------------------------------------
// Each answers the installed override of its name when there is one, else its
// derivation from the live palette.

rl::Color TextPrimary();
rl::Color TextLabelBright();
rl::Color TextIcon();
rl::Color TextLabel();
rl::Color TextMuted();
rl::Color TextNote();
rl::Color TextNoteFaint();
rl::Color TextInert();
rl::Color TextInertGlyph();
rl::Color TextOnAccent();
rl::Color TextSelection();
rl::Color SectionBg();
rl::Color SectionBorder();
rl::Color SectionRule();
rl::Color SectionTitle();
rl::Color TrayBg();
rl::Color InertBody();
rl::Color EditorBg();
rl::Color FieldEdge();
rl::Color RowHover();
rl::Color RowSelected();
rl::Color RowStripe();
rl::Color RowActive();
rl::Color Well();
rl::Color WellFill();
rl::Color WellInert();
rl::Color WellFillInert();
rl::Color Knob(State s);  // "knobActive" for Hover and Held, else "knobRest"
rl::Color KnobInert();
rl::Color Ring();
rl::Color RingSoft();
rl::Color DividerActive();
rl::Color Scrim();
rl::Color ModalScrim();
rl::Color Veil();
rl::Color SwitchTrace();
rl::Color SwitchHalo();
rl::Color GripDots(State s);  // "gripDotsHover" for Hover and Held, "gripDotsInert" for Inert, else "gripDotsRest"
rl::Color GripHoverWash();
rl::Color ScrollThumb(State s);  // "scrollThumbHover" for Hover and Held, else "scrollThumb"
rl::Color ChipEdgeRest();
rl::Color ChipEdgeLit();
rl::Color ChipFillRest();
rl::Color ChipFillLit();
rl::Color ChipTextRest();
rl::Color ChipTextLit();
rl::Color ChipEdgeInert();
rl::Color ChipFillInert();
rl::Color ChipTextInert();
rl::Color KeyTintHelp();
rl::Color KeyTintClose();
rl::Color KeyTintFold();
rl::Color KeyTintSplit();
rl::Color KeyTintPane();
rl::Color KeyTintRecord();
rl::Color OutlineQuiet();
rl::Color PreviewNew();
rl::Color PreviewOld();
rl::Color GridSoftDefault();
rl::Color FlexWash();
rl::Color BoneBody();
rl::Color BoneBodyActive();
rl::Color BoneHalo();

// The override of a role name when the installed theme has one, else the
// fallback.
rl::Color role(std::string_view name, rl::Color fallback);

// ---- Derived colours without overrides of their own ---------------------------

rl::Color HeaderFill();              // Header mixed toward Accent by 0.16
rl::Color HeaderFill(bool focused);  // HeaderFill() when focused, else Header
std::pair<rl::Color, rl::Color> CheckerTones();  // Bg toward Fg by 0.1 and by 0.18
rl::Color SwatchBg(rl::Color c);     // Panel toward c by 0.3
rl::Color SwitchTrack(float t);      // Divider toward Accent by t
rl::Color SwitchKnob(float t);       // "textLabel" toward Accent by t
rl::Color ChipEdge(float t);         // "chipEdgeRest" toward "chipEdgeLit" by t
rl::Color ChipFill(float t);         // "chipFillRest" toward "chipFillLit" by t
rl::Color ChipText(float t);         // "chipTextRest" toward "chipTextLit" by t

// ---- Control families ----------------------------------------------------------
// The family's colours for a state, each part replaced by the override named
// family + state word + part ("buttonHeldBorder") when there is one.

Control IconControl(State s);
Control ToggleControl(State s);
Control TabControl(State s);
Control TintedControl(State s, rl::Color tint);  // family "key"
Control ButtonControl(State s);
Control ButtonPrimaryControl(State s);
Control FieldControl(State s);
Control TileControl(State s);

// ---- Overrides and role names ------------------------------------------------

// Installs the overrides: an empty map removes them all; otherwise the set
// becomes a private copy of the map. Names that are not roles have no effect.
void SetRoleOverrides(const RoleMap& overrides);

// "icon", "toggle", "tab", "key", "button", "buttonPrimary", "field", "tile".
std::span<const std::string_view> ControlFamilies();
// "Bg", "Border", "Glyph".
std::span<const std::string_view> ControlParts();

inline constexpr int kNamedRoleCount = 67;
inline constexpr int kRoleCount = 211;

// The 67 named roles in table order, then the 144 control roles (family
// slowest, part fastest). A fresh list on every call.
std::vector<std::string> RoleNames();
// True when RoleNames lists the name (exact, case-sensitive).
bool IsRoleName(std::string_view name);
// The role's current colour and true, or transparent black and false.
std::pair<rl::Color, bool> RoleValue(std::string_view name);

}  // namespace theme
