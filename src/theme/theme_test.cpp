/*
 * Checks the theme's colour arithmetic, its named and per-control colour roles, and its state
 * helpers by comparing results against hex literals. The helpers C and H turn "#RRGGBB" or
 * "#RRGGBBAA" text into colours and back, so failures print readably. Each test runs between
 * SetDefaults calls from the fixture, because tests assign globals such as Accent and shape and
 * install role overrides that would otherwise leak into later tests. SetRoleOverrides replaces the
 * whole override set on each call, so each test installs exactly the overrides it needs.
 */
#include "theme/theme.h"

#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace theme {
namespace {

// "#RRGGBB" or "#RRGGBBAA".
rl::Color C(std::string_view hex) {
  // The digits after '#' are read as one hex number. Eight digits fill all 32 bits of v, so
  // "#66D9EF96" gives r 0x66, g 0xD9, b 0xEF and a 0x96. Six digits mean an opaque colour with
  // alpha 255, and any other length is split as the eight-digit layout.
  unsigned v = 0;
  std::string digits(hex.substr(1));
  std::sscanf(digits.c_str(), "%x", &v);
  if (digits.size() == 6) return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// Always prints all four channels in upper case, so an opaque colour shows as "#RRGGBBFF". The 16
// bytes hold the nine characters and the terminator.
std::string H(rl::Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buf;
}

class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaults(); }
  void TearDown() override { SetDefaults(); }
};

// The cases show three things: t is clamped to 0..1, every channel including alpha is
// interpolated, and the result is truncated. In the last case red is 0x75 + (0xF8 - 0x75) * 0.6 =
// 117 + 78.6 = 195.6, which is kept as 195 = 0xC3.
TEST_F(ThemeTest, MixClampsTruncatesAndMixesAlpha) {
  struct Case {
    const char* a;
    const char* b;
    float t;
    const char* want;
  } cases[] = {
      {"#000000", "#FFFFFF", 0.5f, "#7F7F7F"},
      {"#000000", "#FFFFFF", -3.0f, "#000000"},
      {"#000000", "#FFFFFF", 7.0f, "#FFFFFF"},
      {"#FFFFFF", "#000000", 0.5f, "#7F7F7F"},  // 255 - 127.5 truncates toward zero
      {"#102030", "#10203000", 0.5f, "#1020307F"},
      {"#75715E", "#F8F8F2", 0.6f, "#C3C2B6"},
  };
  for (const auto& c : cases) {
    rl::Color got = Mix(C(c.a), C(c.b), c.t);
    EXPECT_EQ(got, C(c.want)) << c.a << " -> " << c.b << " by " << c.t << ": got " << H(got);
  }
  // A NaN weight must come back as the first colour, the same result as t = 0.
  EXPECT_EQ(Mix(C("#000000"), C("#FFFFFF"), std::numeric_limits<float>::quiet_NaN()), C("#000000"));
}

// The 67 named roles with their defaults, in RoleNames order.
struct RoleDefault {
  const char* name;
  // A getter with no arguments; roles that depend on a State go through the wrappers below.
  rl::Color (*get)();
  const char* want;
};

// These wrappers fix one State so that state-taking roles fit RoleDefault's getter type. The
// "active" knob role is the Held state.
rl::Color KnobRest() { return Knob(State::Rest); }
rl::Color KnobActive() { return Knob(State::Held); }
rl::Color GripRest() { return GripDots(State::Rest); }
rl::Color GripHover() { return GripDots(State::Hover); }
rl::Color GripInert() { return GripDots(State::Inert); }
rl::Color ThumbRest() { return ScrollThumb(State::Rest); }
rl::Color ThumbHover() { return ScrollThumb(State::Hover); }

// Must list exactly kNamedRoleCount entries, in the same order as RoleNames(), because
// NamedRoleDefaults compares them by index.
const RoleDefault kRoleDefaults[] = {
    {"textPrimary", TextPrimary, "#F8F8F2"},
    {"textLabelBright", TextLabelBright, "#D7D6CD"},
    {"textIcon", TextIcon, "#D0CFC5"},
    {"textLabel", TextLabel, "#C3C2B6"},
    {"textMuted", TextMuted, "#75715E"},
    {"textNote", TextNote, "#636051"},
    {"textNoteFaint", TextNoteFaint, "#555346"},
    {"textInert", TextInert, "#6A6756"},
    {"textInertGlyph", TextInertGlyph, "#4E4D41"},
    {"textOnAccent", TextOnAccent, "#272822"},
    {"textSelection", TextSelection, "#4F9BA7"},
    {"sectionBg", SectionBg, "#2C2D27"},
    {"sectionBorder", SectionBorder, "#242521"},
    {"sectionRule", SectionRule, "#21221E"},
    {"sectionTitle", SectionTitle, "#66D9EF"},
    {"trayBg", TrayBg, "#2B2C26"},
    {"inertBody", InertBody, "#33342D"},
    {"editorBg", EditorBg, "#2B2C26"},
    {"fieldEdge", FieldEdge, "#1E1F1C"},
    {"rowHover", RowHover, "#3C3C34"},
    {"rowSelected", RowSelected, "#68675E"},
    {"rowStripe", RowStripe, "#353630"},
    {"rowActive", RowActive, "#3E3E36"},
    {"well", Well, "#1E1F1C"},
    {"wellFill", WellFill, "#4F9BA7"},
    {"wellInert", WellInert, "#242521"},
    {"wellFillInert", WellFillInert, "#3F6265"},
    {"knobRest", KnobRest, "#F8F8F2"},
    {"knobActive", KnobActive, "#66D9EF"},
    {"knobInert", KnobInert, "#525044"},
    {"ring", Ring, "#66D9EF96"},
    {"ringSoft", RingSoft, "#66D9EF78"},
    {"dividerActive", DividerActive, "#427C85"},
    {"scrim", Scrim, "#272822C8"},
    {"modalScrim", ModalScrim, "#272822EB"},
    {"veil", Veil, "#2728225A"},
    {"switchTrace", SwitchTrace, "#66D9EF28"},
    {"switchHalo", SwitchHalo, "#66D9EF5A"},
    {"gripDotsRest", GripRest, "#75715E78"},
    {"gripDotsHover", GripHover, "#C3C2B6"},
    {"gripDotsInert", GripInert, "#75715E37"},
    {"gripHoverWash", GripHoverWash, "#F8F8F20C"},
    {"scrollThumb", ThumbRest, "#75715E8C"},
    {"scrollThumbHover", ThumbHover, "#F8F8F2C8"},
    {"chipEdgeRest", ChipEdgeRest, "#709089"},
    {"chipEdgeLit", ChipEdgeLit, "#66D9EF"},
    {"chipFillRest", ChipFillRest, "#66D9EF12"},
    {"chipFillLit", ChipFillLit, "#66D9EF62"},
    {"chipTextRest", ChipTextRest, "#A2A091"},
    {"chipTextLit", ChipTextLit, "#F8F8F2"},
    {"chipEdgeInert", ChipEdgeInert, "#75715E5A"},
    {"chipFillInert", ChipFillInert, "#75715E14"},
    {"chipTextInert", ChipTextInert, "#75715E78"},
    {"keyTintHelp", KeyTintHelp, "#E6DB74"},
    {"keyTintClose", KeyTintClose, "#F92672"},
    {"keyTintFold", KeyTintFold, "#66D9EF"},
    {"keyTintSplit", KeyTintSplit, "#A6E22E"},
    {"keyTintPane", KeyTintPane, "#66D9EF"},
    {"keyTintRecord", KeyTintRecord, "#F92672"},
    {"outlineQuiet", OutlineQuiet, "#75715EA0"},
    {"previewNew", PreviewNew, "#365455"},
    {"previewOld", PreviewOld, "#A4A49E"},
    {"gridSoftDefault", GridSoftDefault, "#999A94"},
    {"flexWash", FlexWash, "#F9267246"},
    {"boneBody", BoneBody, "#F8F8F25A"},
    {"boneBodyActive", BoneBodyActive, "#66D9EF82"},
    {"boneHalo", BoneHalo, "#272822C8"},
};

// For each named role, three routes must agree on the default: the name at the same index of
// RoleNames(), the direct getter, and the string lookup RoleValue. RoleValue must also report the
// name as known.
TEST_F(ThemeTest, NamedRoleDefaults) {
  ASSERT_EQ(std::size(kRoleDefaults), size_t(kNamedRoleCount));
  auto names = RoleNames();
  for (size_t i = 0; i < std::size(kRoleDefaults); ++i) {
    const auto& r = kRoleDefaults[i];
    EXPECT_EQ(names[i], r.name) << "entry " << i;
    EXPECT_EQ(r.get(), C(r.want)) << r.name << ": got " << H(r.get());
    auto [v, ok] = RoleValue(r.name);
    EXPECT_TRUE(ok) << r.name;
    EXPECT_EQ(v, C(r.want)) << "RoleValue(" << r.name << "): got " << H(v);
  }
}

// Each pass installs a one-entry map that replaces the previous one, so only the current role
// carries the mark. No default in the table uses that value. role(name, fallback) returns the
// override whenever one exists.
TEST_F(ThemeTest, EveryNamedRoleTakesItsOverride) {
  const rl::Color mark = C("#01020304");
  for (const auto& r : kRoleDefaults) {
    SetRoleOverrides({{r.name, mark}});
    EXPECT_EQ(r.get(), mark) << r.name;
    EXPECT_EQ(RoleValue(r.name).first, mark) << r.name;
    EXPECT_EQ(role(r.name, C("#FFFFFF")), mark) << r.name;
  }
  // With no overrides, the getters fall back to their defaults. role() instead returns the
  // caller's fallback, even for a known name, and not the role's default.
  SetRoleOverrides({});
  EXPECT_EQ(TextPrimary(), C("#F8F8F2"));
  EXPECT_EQ(role("textPrimary", C("#123456")), C("#123456"));
}

// HeaderFill() behaves as HeaderFill(true), and HeaderFill(false) is plain Header. SwitchTrack
// picks Divider at 0 and Accent at 1. ChipText at 0.5 equals the Mix of its rest and lit roles.
TEST_F(ThemeTest, DerivedColoursOfTheDefaultPalette) {
  auto [a, b] = CheckerTones();
  EXPECT_EQ(a, C("#3B3C36"));
  EXPECT_EQ(b, C("#4C4D47"));
  EXPECT_EQ(HeaderFill(), C("#2D4041"));
  EXPECT_EQ(HeaderFill(false), Header);
  EXPECT_EQ(HeaderFill(true), C("#2D4041"));
  EXPECT_EQ(SwatchBg(C("#FFFFFF")), Mix(Panel, C("#FFFFFF"), 0.3f));
  EXPECT_EQ(SwitchTrack(0), Divider);
  EXPECT_EQ(SwitchTrack(1), Accent);
  EXPECT_EQ(SwitchKnob(0), C("#C3C2B6"));
  EXPECT_EQ(ChipEdge(0), ChipEdgeRest());
  EXPECT_EQ(ChipFill(1), ChipFillLit());
  EXPECT_EQ(ChipText(0.5f), Mix(ChipTextRest(), ChipTextLit(), 0.5f));
}

// Assigning the global Accent moves the roles built on it while they keep their own alpha and
// blends: Ring keeps 0x96, and WellFill is Accent mixed 35% toward Bg. The fold and pane key tints
// stay at the default cyan, so they do not read Accent.
TEST_F(ThemeTest, AccentAloneMovesAccentRolesButNotCyanTints) {
  Accent = C("#FF0000");
  EXPECT_EQ(SectionTitle(), C("#FF0000"));
  EXPECT_EQ(Ring(), C("#FF000096"));
  EXPECT_EQ(WellFill(), Mix(C("#FF0000"), Bg, 0.35f));
  EXPECT_EQ(KeyTintFold(), C("#66D9EF"));
  EXPECT_EQ(KeyTintPane(), C("#66D9EF"));
}

// An override of textLabel carries into the hover grip dots and the off switch knob. It leaves
// TextIcon and TextLabelBright unchanged.
TEST_F(ThemeTest, TextLabelOverrideReachesItsDependants) {
  const rl::Color red = C("#FF0000");
  SetRoleOverrides({{"textLabel", red}});
  EXPECT_EQ(GripDots(State::Hover), red);
  EXPECT_EQ(SwitchKnob(0), red);
  EXPECT_EQ(TextIcon(), C("#D0CFC5"));
  EXPECT_EQ(TextLabelBright(), C("#D7D6CD"));
  // An own override of gripDotsHover wins over textLabel's.
  SetRoleOverrides({{"textLabel", red}, {"gripDotsHover", C("#00FF00")}});
  // GripDots(State::Held) answers with the gripDotsHover role, so Held reads the hover value here.
  EXPECT_EQ(GripDots(State::Held), C("#00FF00"));
}

// In the cases shown, setting the first flag gives On or OnHover. Without it, the second and third
// flags together give Held, the third alone gives Hover, and the second alone or none gives Rest.
// Of the six states, Lit holds only for Held, On and OnHover.
TEST_F(ThemeTest, StateHelpersAndGlow) {
  EXPECT_EQ(StateOf(true, true, true), State::OnHover);
  EXPECT_EQ(StateOf(true, false, false), State::On);
  EXPECT_EQ(StateOf(false, true, true), State::Held);
  EXPECT_EQ(StateOf(false, false, true), State::Hover);
  EXPECT_EQ(StateOf(false, true, false), State::Rest);
  EXPECT_EQ(StateOf(false, false, false), State::Rest);
  EXPECT_FALSE(Lit(State::Rest));
  EXPECT_FALSE(Lit(State::Hover));
  EXPECT_TRUE(Lit(State::Held));
  EXPECT_TRUE(Lit(State::On));
  EXPECT_TRUE(Lit(State::OnHover));
  EXPECT_FALSE(Lit(State::Inert));
  // A value outside the enum falls back to the name "Rest".
  EXPECT_EQ(StateName(State(9)), "Rest");
  EXPECT_EQ(StateName(State::OnHover), "OnHover");

  // With the default shape, GlowOf returns transparent black. After setting radius 14 and alpha
  // 70, it returns the colour with alpha 70 = 0x46, but only when its flag is true. A fractional
  // alpha of 70.9 truncates to 70, and a radius of 0 turns Glows() off.
  EXPECT_EQ(GlowOf(C("#FF0000"), true), C("#00000000"));
  shape.GlowRadius = 14;
  shape.GlowAlpha = 70;
  EXPECT_TRUE(shape.Glows());
  EXPECT_EQ(GlowOf(C("#FF0000"), true), C("#FF000046"));
  EXPECT_EQ(GlowOf(C("#FF0000"), false), C("#00000000"));
  shape.GlowAlpha = 70.9f;
  EXPECT_EQ(GlowOf(C("#FF0000"), true).a, 70);
  shape.GlowRadius = 0;
  EXPECT_FALSE(shape.Glows());
  // A default Shape is not rounded; a RadiusTile of 0.5 makes it count as rounded.
  EXPECT_FALSE(Shape{}.Rounded());
  Shape s;
  s.RadiusTile = 0.5f;
  EXPECT_TRUE(s.Rounded());
}

// The knob shows Accent on Hover and Fg for On and Inert. Grip dots for OnHover and the scroll
// thumb for Inert fall back to their rest values. By default a held thumb is Accent.
TEST_F(ThemeTest, StateRolesPickByState) {
  EXPECT_EQ(Knob(State::Hover), Accent);
  EXPECT_EQ(Knob(State::On), Fg);
  EXPECT_EQ(Knob(State::Inert), Fg);
  EXPECT_EQ(GripDots(State::OnHover), C("#75715E78"));
  EXPECT_EQ(ScrollThumb(State::Held), Accent);
  EXPECT_EQ(ScrollThumb(State::Inert), C("#75715E8C"));
  // RoleValue shows the Hover default even though a held thumb is Accent.
  EXPECT_EQ(RoleValue("scrollThumbHover").first, C("#F8F8F2C8"));
  // Once scrollThumbHover is overridden, the held thumb also takes that value instead of Accent.
  SetRoleOverrides({{"scrollThumbHover", C("#123456")}});
  EXPECT_EQ(ScrollThumb(State::Hover), C("#123456"));
  EXPECT_EQ(ScrollThumb(State::Held), C("#123456"));
}

// There are 211 names: the 67 named roles, then the control roles ordered by family, state and
// part. That gives 144 = 8 families × 6 states × 3 parts, so each family spans 18 entries. Index
// 67 + 4*18 + 2*3 + 1 is family 4 (button), state 2 (Held), part 1 (Border).
TEST_F(ThemeTest, RoleNamesList) {
  auto names = RoleNames();
  ASSERT_EQ(names.size(), 211u);
  EXPECT_EQ(names.front(), "textPrimary");
  EXPECT_EQ(names.back(), "tileInertGlyph");
  EXPECT_EQ(names[67], "iconRestBg");
  EXPECT_EQ(names[68], "iconRestBorder");
  EXPECT_EQ(names[70], "iconHoverBg");
  EXPECT_EQ(names[67 + 4 * 18 + 2 * 3 + 1], "buttonHeldBorder");
  // Every listed name is recognised, and lookups are case-sensitive. An unknown or empty name
  // makes RoleValue return transparent black with ok false.
  for (const auto& n : names) EXPECT_TRUE(IsRoleName(n)) << n;
  EXPECT_FALSE(IsRoleName("TextPrimary"));
  EXPECT_FALSE(IsRoleName("nope"));
  EXPECT_FALSE(IsRoleName(""));
  auto [v, ok] = RoleValue("nope");
  EXPECT_FALSE(ok);
  EXPECT_EQ(v, C("#00000000"));
  EXPECT_EQ(ControlFamilies().size(), 8u);
  EXPECT_EQ(ControlParts()[2], "Glyph");
}

// Each Control holds Bg, Border and Glyph, and the expected values are written as Mix formulas
// over the palette globals. A state outside the enum (42) yields the Rest colours. The button
// family reuses the icon family's hover background with a transparent border. A tinted key's parts
// are blended from the given tint, here Pink.
TEST_F(ThemeTest, ControlBaseColours) {
  const rl::Color transparent = C("#00000000");
  struct Case {
    const char* what;
    Control got;
    Control want;
  } cases[] = {
      {"icon Rest", IconControl(State::Rest), {Raised, Divider, TextIcon()}},
      {"icon Hover", IconControl(State::Hover), {Mix(Raised, Selection, 0.6f), C("#66D9EF96"), Fg}},
      {"icon OnHover", IconControl(State::OnHover), {Mix(Raised, Accent, 0.5f), Accent, Fg}},
      {"icon bad state", IconControl(State(42)), IconControl(State::Rest)},
      {"toggle OnHover", ToggleControl(State::OnHover),
       {Mix(Mix(Raised, Accent, 0.55f), Fg, 0.12f), Accent, Bg}},
      {"tab Inert", TabControl(State::Inert), {Raised, Raised, TextLabelBright()}},
      {"tab Held", TabControl(State::Held), {Mix(Raised, Fg, 0.14f), Mix(Raised, Fg, 0.14f), Fg}},
      {"key Rest", TintedControl(State::Rest, Pink), {Raised, Mix(Divider, Pink, 0.28f), Mix(TextLabel(), Pink, 0.5f)}},
      {"key OnHover", TintedControl(State::OnHover, Pink), {Mix(Raised, Selection, 0.7f), C("#F92672BE"), Pink}},
      {"key Held", TintedControl(State::Held, Pink), {Selection, Pink, Pink}},
      {"button Hover", ButtonControl(State::Hover), {IconControl(State::Hover).Bg, transparent, Fg}},
      {"button Inert", ButtonControl(State::Inert), {InertBody(), transparent, TextInert()}},
      {"buttonPrimary Held", ButtonPrimaryControl(State::Held), {Accent, Accent, Bg}},
      {"buttonPrimary Inert", ButtonPrimaryControl(State::Inert),
       {Mix(Panel, Raised, 0.5f), Mix(Panel, Divider, 0.8f), TextInertGlyph()}},
      {"field Rest", FieldControl(State::Rest), {Bg, Selection, Fg}},
      {"field On", FieldControl(State::On), {Bg, Accent, Fg}},
      {"field Inert", FieldControl(State::Inert), {Panel, Divider, TextInert()}},
      {"tile OnHover", TileControl(State::OnHover),
       {Mix(Mix(Raised, Accent, 0.14f), Fg, 0.12f), Accent, TextLabelBright()}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.Bg, c.want.Bg) << c.what << " Bg " << H(c.got.Bg);
    EXPECT_EQ(c.got.Border, c.want.Border) << c.what << " Border " << H(c.got.Border);
    EXPECT_EQ(c.got.Glyph, c.want.Glyph) << c.what << " Glyph " << H(c.got.Glyph);
  }
}

// An override of a control role replaces only one part of one family and state. The icon's hover
// border and the held button's background and glyph keep their computed values.
TEST_F(ThemeTest, ControlOverridesArePerPart) {
  const Control iconHover = IconControl(State::Hover);
  SetRoleOverrides({{"iconHoverBg", C("#010101")}});
  EXPECT_EQ(IconControl(State::Hover).Bg, C("#010101"));
  EXPECT_EQ(IconControl(State::Hover).Border, iconHover.Border);
  EXPECT_EQ(ButtonControl(State::Hover).Bg, iconHover.Bg) << "the button takes the icon's base, not its override";

  const Control held = ButtonControl(State::Held);
  SetRoleOverrides({{"buttonHeldBorder", C("#020202")}});
  EXPECT_EQ(ButtonControl(State::Held).Border, C("#020202"));
  EXPECT_EQ(ButtonControl(State::Held).Bg, held.Bg);
  EXPECT_EQ(ButtonControl(State::Held).Glyph, held.Glyph);
  // The held-border override leaves the button's hover border transparent.
  EXPECT_EQ(ButtonControl(State::Hover).Border, C("#00000000"));

  // A named role used by a family base carries its override into it.
  SetRoleOverrides({{"textInertGlyph", C("#030303")}});
  EXPECT_EQ(TileControl(State::Inert).Glyph, C("#030303"));
}

// RoleValue also answers control role names. The key family's listed rest border blends Divider
// with Dim, the tab's inert glyph matches its rest glyph, and an override of a control role is
// what RoleValue reports.
TEST_F(ThemeTest, RoleValueOfControlRoles) {
  EXPECT_EQ(RoleValue("keyRestBorder").first, Mix(Divider, Dim, 0.28f));
  EXPECT_EQ(RoleValue("tabInertGlyph").first, RoleValue("tabRestGlyph").first);
  EXPECT_EQ(RoleValue("toggleOnGlyph").first, Bg);
  SetRoleOverrides({{"fieldHoverBorder", C("#0A0B0C")}});
  EXPECT_EQ(RoleValue("fieldHoverBorder").first, C("#0A0B0C"));
}

// SetRoleOverrides keeps its own copy, so editing the map afterwards changes nothing. Names that
// are not roles are ignored, so role() returns its fallback for them. Installing a map that holds
// only an unknown name clears the earlier ring override.
TEST_F(ThemeTest, OverridesAreACopyAndUnknownNamesAreIgnored) {
  RoleMap m{{"ring", C("#112233")}, {"notARole", C("#445566")}};
  SetRoleOverrides(m);
  m["ring"] = C("#FFFFFF");
  EXPECT_EQ(Ring(), C("#112233"));
  EXPECT_EQ(role("notARole", C("#000001")), C("#000001"));
  SetRoleOverrides({{"notARole", C("#445566")}});
  EXPECT_EQ(Ring(), C("#66D9EF96"));
}

}  // namespace
}  // namespace theme
