// Reading stored values against the common parameters, and what is saved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "i18n/i18n.h"
#include "vector/renderer.h"

namespace vector {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Builds Values from key and value pairs through Set, so a key given twice keeps its later value.
Values of(std::initializer_list<std::pair<const char*, float>> entries) {
  Values v;
  for (auto [k, x] : entries) v.Set(k, x);
  return v;
}

// Checks the twelve common rows in order, a few of their fields, that every call hands back a new
// list, that labels follow the language, and what an unknown key reads as.
TEST(Params, CommonRows) {
  const std::vector<Param> c = Common();
  ASSERT_EQ(c.size(), 12u);
  std::vector<std::string> keys;
  for (const Param& p : c) keys.push_back(p.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"treatment", "fill", "paper", "stroke", "width", "inner", "fills",
                                            "risoGrid", "ortho", "matchCanvas", "hidden", "margin"}));
  EXPECT_EQ(paramByKey(c, "hidden").Choices.size(), 4u);
  EXPECT_EQ(paramByKey(c, "margin").Max, 0.45f);
  // The paper's default alpha is 0, so a fresh look has a clear paper; the Stored test relies on
  // this when it saves paper.a 1 but drops paper.a 0.
  EXPECT_EQ(paramByKey(c, "paper").DefRGBA, (RGBA{0x36, 0x75, 0x5b, 0}));
  EXPECT_EQ(paramByKey(c, "stroke").Group, "LINE");
  // A fresh list each time: changing one leaves the next alone.
  std::vector<Param> mine = Common();
  // Changing a copy must not reach the list that the next call to Common returns.
  mine[0].Key = "changed";
  EXPECT_EQ(Common()[0].Key, "treatment");

  // Labels and choices are translated when Common runs, so it is called again after the switch; c
  // still holds English text. English is set back afterwards because EXPECT failures do not stop
  // the test.
  i18n::Set("de");
  EXPECT_EQ(paramByKey(Common(), "width").Label, "Linienbreite");
  EXPECT_EQ(paramByKey(Common(), "hidden").Choices[2], "Nach Umriss");
  i18n::Set("en");

  // An unknown key gives a Param with only Key set, so Min, Max and Def are 0 and there are no
  // choices: Float reads 0 and Choice falls back to index 0.
  const Param none = paramByKey(c, "nosuch");
  EXPECT_EQ(none.Key, "nosuch");
  EXPECT_EQ(Values{}.Float(none), 0);
  EXPECT_EQ(Values{}.Choice(none), 0);
}

TEST(Params, Readers) {
  struct testCase {
    const char* name;
    Values values;
    HiddenSurface hidden;
    float width, risoGrid;
    RGBA stroke;
  };
  // The default stroke colour, expected wherever a case leaves the stroke channels alone.
  const RGBA line{0, 0, 0, 82};
  // hidden 7 lies outside the four choices and reads as the default ByOutline (2), not clamped to
  // 3. 2.6 rounds to 3 and -0.4 rounds to 0. width 5 clamps to 2. Alpha 81.5 rounds half up to 82.
  // Setting only stroke.g leaves r, b and a at their defaults.
  const std::vector<testCase> cases = {
      {"nothing stored", {}, ByOutline, 0.02f, 0.25f, line},
      {"hidden out of range", of({{"hidden", 7}}), ByOutline, 0.02f, 0.25f, line},
      {"hidden rounds", of({{"hidden", 2.6f}}), SteadyWhileMoving, 0.02f, 0.25f, line},
      {"hidden just below 0 rounds to 0", of({{"hidden", -0.4f}}), ByDistance, 0.02f, 0.25f, line},
      {"width above its range", of({{"width", 5}}), ByOutline, 2, 0.25f, line},
      {"risoGrid below its range", of({{"risoGrid", 0}}), ByOutline, 0.02f, 0.25f, line},
      {"alpha above 255", of({{"stroke.a", 300}}), ByOutline, 0.02f, 0.25f, {0, 0, 0, 255}},
      {"alpha below 0", of({{"stroke.a", -4}}), ByOutline, 0.02f, 0.25f, {0, 0, 0, 0}},
      {"alpha rounds half up", of({{"stroke.a", 81.5f}}), ByOutline, 0.02f, 0.25f, line},
      {"one channel kept, others default", of({{"stroke.g", 200}}), ByOutline, 0.02f, 0.25f, {0, 200, 0, 82}},
      // Huge and non-finite numbers never convert out of range.
      {"hidden 1e30", of({{"hidden", 1e30f}}), ByOutline, 0.02f, 0.25f, line},
      {"hidden -1e30", of({{"hidden", -1e30f}}), ByOutline, 0.02f, 0.25f, line},
      {"non-finite reads as absent", of({{"hidden", kNaN}, {"width", kInf}, {"stroke.a", kNaN}, {"risoGrid", -kInf}}),
       ByOutline, 0.02f, 0.25f, line},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HiddenFrom(c.values), c.hidden);
    const Look l = LookFrom(c.values);
    EXPECT_EQ(l.Width, c.width);
    EXPECT_EQ(l.RisoGrid, c.risoGrid);
    EXPECT_EQ(l.Stroke, c.stroke);
  }

  // Reading an empty Values gives every default.
  const Look def = LookFrom({});
  EXPECT_EQ(def.Treatment, ArtworkColours);
  EXPECT_EQ(def.Fill, (RGBA{0x66, 0x52, 0x51, 255}));
  EXPECT_FALSE(def.Inner || def.Riso || OrthoFrom({}) || MatchesCanvas({}));
  // Toggles read as on for any non-zero value: 0.5 and -1 both count. fills 1 switches Riso on,
  // and treatment 2 selects LineArt.
  const Values on = of({{"inner", 1}, {"fills", 1}, {"ortho", 0.5f}, {"matchCanvas", -1}, {"treatment", 2}});
  const Look l = LookFrom(on);
  EXPECT_TRUE(l.Inner && l.Riso && IsRiso(on) && OrthoFrom(on) && MatchesCanvas(on));
  EXPECT_EQ(l.Treatment, LineArt);
  EXPECT_EQ(clamp8(kNaN), 0);
}

TEST(Params, Stored) {
  const std::vector<Param> c = Common();
  // Nothing stored means no Values at all, rather than an empty one.
  EXPECT_FALSE(Stored(c, {}).has_value());
  // hidden 2 is ByOutline, the default, and paper.a 0 matches the clear default paper, so every
  // entry here is dropped.
  EXPECT_FALSE(Stored(c, of({{"hidden", 2}, {"width", 0.02f}, {"stroke.a", 82}, {"stroke.r", 0}, {"paper.a", 0}})))
      << "values equal to the defaults are not worth saving";
  // 81.7 rounds to 82, the default alpha, so the comparison is made after rounding.
  EXPECT_FALSE(Stored(c, of({{"stroke.a", 81.7f}}))) << "a channel that rounds to the default";
  EXPECT_FALSE(Stored(c, of({{"nosuch", 3}, {"hidden", kNaN}}))) << "unknown keys and non-finite values";

  // paper.a 1, hidden 0 and margin 0.1 differ from their defaults and are kept. width 0.02 equals
  // its default and is dropped.
  const auto kept = Stored(c, of({{"paper.a", 1}, {"hidden", 0}, {"width", 0.02f}, {"margin", 0.1f}}));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->Map, (std::map<std::string, float, std::less<>>{{"hidden", 0}, {"margin", 0.1f}, {"paper.a", 1}}));

  // A colour stores under four channel keys in r, g, b, a order.
  Param colour = paramByKey(c, "stroke");
  EXPECT_EQ(colour.Keys(), (std::vector<std::string>{"stroke.r", "stroke.g", "stroke.b", "stroke.a"}));
  // Only the four channel keys of this parameter count. stroke.x names no channel, and strokes.a
  // only shares the prefix.
  EXPECT_FALSE(colour.IsDefault("stroke.x", 0)) << "a key that names no channel is never a default";
  EXPECT_FALSE(colour.IsDefault("strokes.a", 82));
}

}  // namespace
}  // namespace vector

namespace vector {
namespace {

// SetColor writes four map entries that Color reads back unchanged. Writing the default colour
// leaves nothing that Stored would save.
TEST(Params, SetColorStoresFourChannelsTheColourReadsBack) {
  const Param paper = paramByKey(Common(), "paper");
  Values v;
  v.SetColor("paper", {1, 2, 3, 4});
  EXPECT_EQ(v.Map.size(), 4u);
  EXPECT_EQ(v.Color(paper), (RGBA{1, 2, 3, 4}));
  v.SetColor("paper", paper.DefRGBA);
  EXPECT_FALSE(Stored(Common(), v)) << "the default colour is nothing to save";
}

// Only LineArt with paper alpha 0 shows through. The paper's colour channels (9, 9, 9) play no
// part, and alpha 1 is already enough to cover the page.
TEST(Params, OnlyLineArtOnAClearPaperShowsThrough) {
  struct Case {
    Treatment t;
    uint8_t alpha;
    bool through;
  } cases[] = {{LineArt, 0, true}, {LineArt, 1, false}, {ArtworkColours, 0, false}, {TwoTone, 0, false}};
  for (const Case& c : cases) {
    Look l;
    l.Treatment = c.t;
    l.Paper = {9, 9, 9, c.alpha};
    // The casts to int keep the stream from printing the enum and the uint8_t alpha as characters.
    EXPECT_EQ(PaperShowsThrough(l), c.through) << int(c.t) << " " << int(c.alpha);
  }
}

}  // namespace
}  // namespace vector
