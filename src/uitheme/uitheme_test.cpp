/*
 * Tests the theme record end to end. It covers the built-in list and the independence of its
 * copies, and the embedded files against the writer's output. It also covers reading files, with
 * their refusals and messages, writing and reading back, colour editing, and Apply's effect on the
 * toolkit's globals. Apply changes process-wide state, which the fixture resets after each test.
 */
#include "uitheme/uitheme.h"

#include <cmath>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/test_brokenjson.h"
#include "embed/embed.h"
#include "testsupport.h"
#include "uitheme/variant.h"

namespace uitheme {
namespace {

// Parses a hex colour for a test; bad text fails the test but still returns a zero colour so the
// test can go on.
rl::Color C(std::string_view hex) {
  auto c = ParseHex(hex);
  EXPECT_TRUE(c.has_value()) << hex;
  return c.value_or(rl::Color{});
}

class UIThemeTest : public ::testing::Test {
 protected:
  // Apply changes the toolkit's globals for the whole process, so each test restores the defaults
  // for the next. OrganicEqualsTheToolkitDefaults relies on starting from them.
  void TearDown() override { theme::SetDefaults(); }
  // Writes a file into the test's folder and returns its path.
  std::string Write(const std::string& name, std::string_view text) const {
    std::string p = dir_.Join(name);
    // Binary mode writes the bytes as given, so the broken-JSON samples reach Load unchanged.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  const testsupport::TempDir dir_{"uitheme-test"};
};

TEST_F(UIThemeTest, BuiltinsInOrder) {
  auto list = Builtins();
  const std::pair<const char*, const char*> want[] = {
      {"organic", "Organic"},
      {"night-wave", "Night Wave"},
      {"night-wave-jungle", "Night Wave Jungle"},
      {"night-wave-kapuccino", "Night Wave Kapuccino"},
      {"night-wave-soft", "Night Wave Soft"},
      {"night-wave-soft-jungle", "Night Wave Soft Jungle"},
      {"night-wave-soft-kapuccino", "Night Wave Soft Kapuccino"},
  };
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Meta.ID, want[i].first);
    EXPECT_EQ(list[i].Meta.Name, want[i].second);
    EXPECT_TRUE(list[i].Builtin);
    EXPECT_TRUE(list[i].Type.SectionCaps);
  }
  EXPECT_FALSE(FindBuiltin("nope").has_value());
  EXPECT_FALSE(FindBuiltin("").has_value());
}

TEST_F(UIThemeTest, BuiltinCopiesAreIndependent) {
  auto list = Builtins();
  // Changing a palette colour and an override on one copy must not reach any copy handed out
  // later.
  list[1].SetColor("bg", C("#FFFFFF"));
  list[1].SetColor("ring", C("#FFFFFF"));
  auto nw = FindBuiltin("night-wave");
  ASSERT_TRUE(nw);
  nw->Roles.clear();
  EXPECT_EQ(Builtins()[1].Palette.Bg, C("#0A0B0F"));
  // night-wave carries 79 role overrides, and a fresh copy still has all of them after nw's were
  // cleared.
  EXPECT_EQ(FindBuiltin("night-wave")->Roles.size(), 79u);
  EXPECT_EQ(FindBuiltin("night-wave")->Roles.at("ring"), C("#5FC9C9AA"));
}

TEST_F(UIThemeTest, EmbeddedThemesAreWhatTheWriterWrites) {
  for (const char* id : {"organic", "night-wave"}) {
    auto t = FindBuiltin(id);
    ASSERT_TRUE(t);
    auto text = Encode(*t);
    ASSERT_TRUE(text.has_value()) << text.error().msg;
    // Encoding an embedded built-in must give the embedded text byte for byte, so any change to
    // Encode's layout means rewriting those files to match.
    EXPECT_EQ(*text, embed::Text(std::string("uitheme/themes/") + id + ".json")) << id;
  }
}

TEST_F(UIThemeTest, OrganicEqualsTheToolkitDefaults) {
  const Theme& def = Default();
  EXPECT_TRUE(def.Roles.empty());
  // Every role, derived from the installed organic palette, matches the
  // built-in start-up values.
  std::vector<std::pair<rl::Color, bool>> before;
  // The role values are read before Apply, while the toolkit holds its start-up defaults. They are
  // compared after it by position in RoleNames.
  for (const auto& name : theme::RoleNames()) before.push_back(theme::RoleValue(name));
  const float pad = theme::Pad, divider = theme::DividerSize;
  const theme::Shape shape = theme::shape;
  def.Apply();
  auto names = theme::RoleNames();
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(theme::RoleValue(names[i]), before[i]) << names[i];
  EXPECT_EQ(theme::Pad, pad);
  EXPECT_EQ(theme::DividerSize, divider);
  EXPECT_EQ(theme::shape, shape);
  EXPECT_EQ(theme::Accent, C("#66D9EF"));
}

TEST_F(UIThemeTest, NightWaveValues) {
  auto nw = FindBuiltin("night-wave");
  ASSERT_TRUE(nw);
  EXPECT_EQ(nw->Palette.Accent, C("#0099A0"));
  EXPECT_EQ(nw->Palette.Cyan, C("#5FC9C9"));
  EXPECT_EQ(nw->Shape.RadiusTile, 12);
  EXPECT_EQ(nw->Shape.GlowRadius, 14);
  EXPECT_EQ(nw->Shape.GlowAlpha, 70);
  EXPECT_EQ(nw->Space.SwatchReach, 30);
  EXPECT_EQ(nw->Space.ThumbH, 52);
  EXPECT_EQ(nw->Roles.at("toggleOnHoverGlyph"), C("#0A0B0F"));
  EXPECT_EQ(nw->Roles.at("buttonPrimaryInertBg"), C("#0099A028"));
  EXPECT_FALSE(nw->Roles.contains("iconInertBg"));

  auto avail = nw->AvailableRoles();
  // Of the 211 role names, night-wave overrides 79, leaving 132 available.
  EXPECT_EQ(avail.size(), 211u - 79u);
  auto names = theme::RoleNames();
  size_t j = 0;
  // Walks RoleNames, skipping overridden names, so AvailableRoles must keep the same order.
  for (const auto& n : names) {
    if (nw->Roles.contains(n)) continue;
    ASSERT_LT(j, avail.size());
    EXPECT_EQ(avail[j++], n);
  }

  nw->Apply();
  rl::Color lit{1, 2, 3, 255};
  // After Apply, the glow of a lit colour takes its alpha, 70, from night-wave's GlowAlpha.
  EXPECT_EQ(theme::GlowOf(lit, true), (rl::Color{1, 2, 3, 70}));
  EXPECT_EQ(theme::ButtonControl(theme::State::Rest).Border, C("#363740"));
  EXPECT_EQ(theme::SectionTitle(), C("#5FC9C9"));
}

// Every colour example of the variant table, to within one unit per channel.
TEST_F(UIThemeTest, VariantColours) {
  struct Case {
    const char* variant;
    const char* key;  // palette key or role name
    const char* want;
  } cases[] = {
      {"night-wave-jungle", "bg", "#0A0C0A"},
      {"night-wave-jungle", "accent", "#679276"},
      {"night-wave-jungle", "cyan", "#5FC9C9"},
      {"night-wave-jungle", "ring", "#98C1A5AA"},
      {"night-wave-jungle", "keyTintClose", "#FF2E88"},
      {"night-wave-soft", "bg", "#24252A"},
      {"night-wave-soft", "accent", "#18A0A7"},
      {"night-wave-soft", "cyan", "#62CCCC"},
      {"night-wave-soft", "buttonRestBg", "#00000000"},
      {"night-wave-jungle", "buttonRestBg", "#00000000"},
      {"night-wave-kapuccino", "buttonRestBg", "#00000000"},
      {"night-wave-soft-jungle", "buttonRestBg", "#00000000"},
      {"night-wave-soft-kapuccino", "buttonRestBg", "#00000000"},
  };
  // Variant colours come from OKLCh moves rounded to 8 bits, so red, green and blue may be one
  // unit off; alpha must match exactly.
  for (const auto& c : cases) {
    auto t = FindBuiltin(c.variant);
    ASSERT_TRUE(t) << c.variant;
    auto [got, ok] = t->ColorOf(c.key);
    ASSERT_TRUE(ok) << c.variant << " " << c.key;
    rl::Color want = C(c.want);
    EXPECT_LE(std::abs(got.r - want.r), 1) << c.variant << " " << c.key << " " << Hex(got);
    EXPECT_LE(std::abs(got.g - want.g), 1) << c.variant << " " << c.key << " " << Hex(got);
    EXPECT_LE(std::abs(got.b - want.b), 1) << c.variant << " " << c.key << " " << Hex(got);
    EXPECT_EQ(got.a, want.a) << c.variant << " " << c.key;
  }
}

TEST_F(UIThemeTest, VariantMoves) {
  const variantSpec* soft = FindVariant("night-wave-soft");
  const variantSpec* jungle = FindVariant("night-wave-jungle");
  const variantSpec* softJungle = FindVariant("night-wave-soft-jungle");
  ASSERT_TRUE(soft && jungle && softJungle);
  // A grey keeps hue and chroma: jungle leaves it, soft only lifts it.
  const rl::Color grey = C("#808080");
  const rl::Color lifted = soft->move(grey, false);
  EXPECT_EQ(lifted.r, lifted.g);
  EXPECT_EQ(lifted.g, lifted.b);
  EXPECT_GT(lifted.r, grey.r);
  // Every variant whose id contains "soft" lifts the grey to the same value; the others leave it
  // exactly as it was.
  for (const variantSpec& v : Variants()) {
    bool lifts = v.ID.find("soft") != std::string_view::npos;
    EXPECT_EQ(v.move(grey, false), lifts ? lifted : grey) << v.ID;
  }
  // Two moves apply in order: re-tint, then lift (here composed through
  // 8-bit colours, so to within one unit).
  const rl::Color accent = C("#0099A0");
  // both is the combined soft-jungle move; steps chains the jungle and soft moves one after the
  // other.
  rl::Color both = softJungle->move(accent, false), steps = soft->move(jungle->move(accent, false), false);
  EXPECT_LE(std::abs(both.r - steps.r), 1);
  EXPECT_LE(std::abs(both.g - steps.g), 1);
  EXPECT_LE(std::abs(both.b - steps.b), 1);
  // The jungle re-tint must change the result, so the combined move is not the lift alone.
  EXPECT_NE(both, soft->move(accent, false));
  // White stays white under the lift.
  EXPECT_EQ(soft->move(C("#FFFFFF"), false), C("#FFFFFF"));
  // Shape, space and type stay as in the base.
  auto base = FindBuiltin("night-wave");
  auto v = FindBuiltin("night-wave-soft-kapuccino");
  EXPECT_EQ(v->Shape, base->Shape);
  EXPECT_EQ(v->Space, base->Space);
  // Variants recolour overrides but keep the same number of them.
  EXPECT_EQ(v->Roles.size(), base->Roles.size());
}

TEST_F(UIThemeTest, FileWithOnlyBgReadsAsOrganicElsewhere) {
  // Only bg is given. Every other value comes from the default theme, and the name comes from the
  // file's base name without ".json".
  std::string path = Write("Sky Blue.json", R"({"version": 1, "palette": {"bg": "#102030"}})");
  auto t = Load(path);
  ASSERT_TRUE(t.has_value()) << t.error().msg;
  const Theme& def = Default();
  EXPECT_EQ(t->Palette.Bg, C("#102030"));
  Palette p = t->Palette;
  p.Bg = def.Palette.Bg;
  EXPECT_EQ(p, def.Palette);
  EXPECT_TRUE(t->Roles.empty());
  EXPECT_EQ(t->Shape, def.Shape);
  EXPECT_EQ(t->Space, def.Space);
  EXPECT_EQ(t->Type, def.Type);
  EXPECT_EQ(t->Meta.Name, "Sky Blue");
  EXPECT_EQ(t->Meta.ID, "");
  EXPECT_FALSE(t->Builtin);
}

TEST_F(UIThemeTest, LoadRefusals) {
  struct Case {
    const char* file;
    const char* text;
    const char* want;
  } cases[] = {
      {"new.json", R"({"version": 2})", "uitheme: new.json is version 2, newer than this build understands (1)"},
      {"five.json", R"({"palette": {"bg": "#12345"}})",
       "uitheme: five.json: palette \"bg\": \"#12345\" is not #RRGGBB or #RRGGBBAA"},
      {"hex.json", R"({"palette": {"fg": "#12345G"}})",
       "uitheme: hex.json: palette \"fg\": \"#12345G\" is not a hexadecimal colour"},
      {"role.json", R"({"roles": {"ring": "blue"}})",
       "uitheme: role.json: role \"ring\": \"blue\" is not #RRGGBB or #RRGGBBAA"},
      {"huge.json", R"({"shape": {"glowRadius": 1e39}})",
       "uitheme: huge.json: shape: \"glowRadius\" is not a finite number"},
      {"inf.json", R"({"space": {"pad": -1e400}})", nullptr},
      {"word.json", R"({"space": {"pad": "6"}})", "uitheme: word.json: space: \"pad\" is not a number"},
      {"caps.json", R"({"type": {"sectionCaps": 1}})", nullptr},
      {"broken.json", R"({"palette": )", nullptr},
      {"vtype.json", R"({"version": "1"})", nullptr},
      {"vfloat.json", R"({"version": 1.5})", nullptr},
      {"array.json", R"([1, 2])", nullptr},
      {"tags.json", R"({"tags": "a"})", nullptr},
      {"pal.json", R"({"palette": {"bg": 7}})", nullptr},
  };
  // Cases with a message must match it exactly; the others only need the prefix that names the
  // file. For example, 1e39 is a valid double but overflows float, so glowRadius is refused as not
  // finite, and -1e400 overflows even a double.
  for (const auto& c : cases) {
    auto t = Load(Write(c.file, c.text));
    ASSERT_FALSE(t.has_value()) << c.file;
    if (c.want) {
      EXPECT_EQ(t.error().msg, c.want);
    } else {
      EXPECT_TRUE(t.error().msg.starts_with(std::string("uitheme: ") + c.file)) << t.error().msg;
    }
  }
  // A missing file is reported as a read failure naming the base name, followed by the cause.
  auto missing = Load(dir_.Join("absent.json"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().msg.starts_with("uitheme: reading absent.json: ")) << missing.error().msg;
}

TEST_F(UIThemeTest, DamagedFilesAreReportedInOurWords) {
  // Each broken-JSON sample must give the fixed prefix followed by its expected cause, and Load
  // must leave the file's bytes as they were.
  for (const auto& b : base::testing::kBrokenJson) {
    const std::string path = Write("d.json", b.bytes);
    auto t = Load(path);
    ASSERT_FALSE(t.has_value()) << b.label;
    EXPECT_EQ(t.error().msg, "uitheme: d.json is not valid JSON: " + b.cause);
    EXPECT_EQ(base::ReadFileText(path).value_or("<missing>"), b.bytes);
  }
}

TEST_F(UIThemeTest, LoadAcceptsOldVersionsUnknownKeysAndUnknownRoles) {
  // Unknown palette keys are ignored: "bogus" even though its value is not a colour, and "Bg"
  // because keys match case-sensitively. Extra top-level keys are ignored too. The unknown role is
  // kept, and the blank name falls back to the base name "x".
  auto t = Load(Write("x.json", R"({"palette": {"bogus": "zz", "Bg": "#000000"},
      "roles": {"notARole": "#010203", "ring": "#04050680"}, "extra": [1], "name": "  ",
      "shape": {"radiusCard": 2.5, "other": "x"}, "type": {"sectionCaps": false}})"));
  ASSERT_TRUE(t.has_value()) << t.error().msg;
  EXPECT_EQ(t->Palette, Default().Palette);
  EXPECT_EQ(t->Roles.size(), 2u);
  EXPECT_EQ(t->Roles.at("notARole"), C("#010203"));
  EXPECT_EQ(t->Shape.RadiusCard, 2.5f);
  EXPECT_FALSE(t->Type.SectionCaps);
  EXPECT_EQ(t->Meta.Name, "x");
  // The record holds notARole, yet SetColor still refuses a name that is no role.
  EXPECT_FALSE(t->SetColor("notARole2", C("#FFFFFF")));
}

TEST_F(UIThemeTest, WriteAndReadBack) {
  Theme t = FindBuiltin("night-wave-soft")->Clone();
  t.Meta.Name = "Mine";
  t.Meta.Tags = {"dark", "neon"};
  t.Shape.RadiusCard = 0.1f;
  t.Space.Gap = 5.5f;
  t.Type.SectionCaps = false;
  t.SetColor("veil", C("#01020304"));
  auto text = Encode(t);
  ASSERT_TRUE(text.has_value()) << text.error().msg;
  // 0.1f is written as 0.1 rather than its longer expansion, and night-wave-soft's whole-number
  // pad as 8.
  EXPECT_NE(text->find("\"radiusCard\": 0.1,"), std::string::npos) << *text;
  EXPECT_NE(text->find("\"gap\": 5.5,"), std::string::npos);
  EXPECT_NE(text->find("\"pad\": 8,"), std::string::npos);
  EXPECT_EQ(text->back(), '\n');
  // The palette's 21 keys in byte order: "accent" first, "yellow" last.
  size_t pal = text->find("\"palette\": {\n    \"accent\"");
  EXPECT_NE(pal, std::string::npos);
  size_t yellow = text->find("\"yellow\"");
  ASSERT_NE(yellow, std::string::npos);
  // 19 is the length of "yellow": "#RRGGBB" with its quotes (8 + 2 + 9). The closing brace must
  // follow with no comma, so yellow is last and written as six hex digits.
  EXPECT_EQ(text->substr(yellow + 19, 4), "\n  }");

  auto back = Load(Write("mine.json", *text));
  ASSERT_TRUE(back.has_value()) << back.error().msg;
  EXPECT_EQ(back->Palette, t.Palette);
  EXPECT_EQ(back->Roles, t.Roles);
  EXPECT_EQ(back->Shape, t.Shape);
  EXPECT_EQ(back->Space, t.Space);
  EXPECT_EQ(back->Type, t.Type);
  EXPECT_EQ(back->Meta.Name, "Mine");
  EXPECT_EQ(back->Meta.Tags, t.Meta.Tags);

  // JSON has no NaN, so Encode refuses the theme.
  t.Shape.GlowAlpha = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Encode(t).has_value());
}

TEST_F(UIThemeTest, ColourEditing) {
  Theme t = Default().Clone();
  EXPECT_FALSE(t.Builtin);
  EXPECT_TRUE(t.SetColor("accent", C("#010101")));
  EXPECT_TRUE(t.Roles.empty());
  EXPECT_EQ(t.ColorOf("accent"), std::make_pair(C("#010101"), true));
  EXPECT_EQ(t.ColorOf("ring"), std::make_pair(rl::Color{}, false));
  EXPECT_TRUE(t.SetColor("ring", C("#020202")));
  EXPECT_EQ(t.ColorOf("ring"), std::make_pair(C("#020202"), true));
  EXPECT_TRUE(t.SetColor("ring", C("#030303")));
  EXPECT_EQ(t.Roles.size(), 1u);
  // Keys are case-sensitive: "Accent" is neither a palette key nor a role name.
  EXPECT_FALSE(t.SetColor("Accent", C("#040404")));
  EXPECT_FALSE(t.SetColor("", C("#040404")));
  t.DropOverride("ring");
  // Dropping an absent override changes nothing.
  t.DropOverride("ring");
  EXPECT_TRUE(t.Roles.empty());

  auto slots = t.PaletteSlots();
  ASSERT_EQ(slots.size(), 21u);
  // "dim" closes the eight surface and text colours, "accent" follows, and the signal colours
  // start at "pink".
  EXPECT_EQ(slots[7].Key, "dim");
  EXPECT_EQ(slots[8].Key, "accent");
  EXPECT_EQ(slots[8].Color, C("#010101"));
  EXPECT_EQ(slots[9].Key, "pink");
  EXPECT_EQ(slots[20].Key, "neonAmber");
}

TEST_F(UIThemeTest, ApplyRaisesGenerationAndFitsNumbers) {
  Theme t = Default().Clone();
  // These numbers test Fit. GlowAlpha 900 clamps to 255, while the infinite RadiusCard and NaN
  // BorderW take the defaults 0 and 1. DividerSize 0 rises to 1, RowH -5 rises to 14, and Pad 7.5
  // is in range and kept.
  t.Shape.GlowAlpha = 900;
  t.Shape.RadiusCard = std::numeric_limits<float>::infinity();
  t.Shape.BorderW = std::numeric_limits<float>::quiet_NaN();
  t.Space.DividerSize = 0;
  t.Space.RowH = -5;
  t.Space.Pad = 7.5f;
  t.Palette.Accent = C("#123456");
  t.SetColor("ring", C("#ABCDEF"));
  uint64_t gen = Generation();
  t.Apply();
  EXPECT_EQ(Generation(), gen + 1);
  EXPECT_EQ(theme::shape.GlowAlpha, 255);
  EXPECT_EQ(theme::shape.RadiusCard, 0) << "a non-finite number takes the built-in value";
  EXPECT_EQ(theme::shape.BorderW, 1);
  EXPECT_EQ(theme::DividerSize, 1) << "divider sizes are at least 1";
  EXPECT_EQ(theme::RowH, 14);
  EXPECT_EQ(theme::Pad, 7.5f);
  EXPECT_EQ(theme::Accent, C("#123456"));
  EXPECT_EQ(theme::Ring(), C("#ABCDEF"));
  // The record keeps what it holds.
  EXPECT_EQ(t.Shape.GlowAlpha, 900);
  EXPECT_EQ(t.Space.DividerSize, 0);
  // An empty override map clears the overrides.
  Default().Apply();
  EXPECT_EQ(Generation(), gen + 2);
  EXPECT_EQ(theme::Ring(), C("#66D9EF96"));
}

}  // namespace
}  // namespace uitheme
