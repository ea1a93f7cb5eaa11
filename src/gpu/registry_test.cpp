// The shader registry, the value store and the style keys.
#include "gpu/registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "gpu/style.h"
#include "theme/theme.h"

namespace gpu {
namespace {

// The store is one static shared by every test in the binary, so it is emptied before and after
// each test to keep them independent.
class Store : public ::testing::Test {
 protected:
  void SetUp() override { ClearStoreForTesting(); }
  void TearDown() override { ClearStoreForTesting(); }
};

TEST_F(Store, RegistryShape) {
  // Row counts in registry order; they sum to the 104 checked below.
  const std::pair<std::string_view, size_t> want[] = {
      {"lampula", 36},     {"golden-pellam", 32}, {"marshmallow", 13}, {"grid-delicate", 3}, {"grid-retro", 4},
      {"grid-surface", 5}, {"mist", 5},           {"smoke", 6},        {"neon-panel", 0},    {"patterns", 0}};
  const auto reg = Registry();
  ASSERT_EQ(reg.size(), std::size(want));
  size_t rows = 0;
  for (size_t i = 0; i < reg.size(); ++i) {
    EXPECT_EQ(reg[i].ID, want[i].first);
    EXPECT_EQ(reg[i].Params.size(), want[i].second) << reg[i].ID;
    EXPECT_EQ(reg[i].Awake(), want[i].second > 0);
    rows += reg[i].Params.size();
    std::set<std::string_view> keys;
    for (const Param& p : reg[i].Params) {
      // A repeated key would be unreachable, since ParamOf returns the first match.
      EXPECT_TRUE(keys.insert(p.Key).second) << reg[i].ID << " repeats " << p.Key;
      if (p.Kind == ParamKind::Slider) {
        EXPECT_LT(p.Min, p.Max) << p.Key;
        EXPECT_GE(p.Def, p.Min) << reg[i].ID << "." << p.Key;
        EXPECT_LE(p.Def, p.Max) << reg[i].ID << "." << p.Key;
      }
      // Colour rows with a theme function skip this check, because their DefRGB is never read.
      if (p.Kind == ParamKind::Colour && p.DefRGBFunc == nullptr) {
        EXPECT_EQ(p.DefRGB.a, 255) << p.Key;
      }
    }
  }
  EXPECT_EQ(rows, 104u);
  EXPECT_EQ(FirstAwakeShader(), "lampula");
  EXPECT_EQ(Shader("mist")->Name, "Mist");
  // Ids are compared exactly, so case matters.
  EXPECT_EQ(Shader("Mist"), nullptr);
  EXPECT_EQ(CategoryName(Shader("patterns")->Category), "Interface");
  EXPECT_EQ(ParamOf("golden-pellam", "wickPow")->Uniform(), "uWickPow");
  EXPECT_EQ(ParamOf("lampula", "lamp0On")->Uniform(), "uLamp0On");
  EXPECT_EQ(Param{}.Uniform(), "");
}

TEST_F(Store, LoadingChecksEveryEntry) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // 500 is clamped to the row's Max of 100; the next load's 5 is clamped up to its Min of 20.
  LoadValues("grid-delicate", {{"brightness", 500}});
  EXPECT_EQ(ParamValueOf("grid-delicate", "brightness"), 100);
  LoadValues("grid-delicate", {{"brightness", 5}});
  EXPECT_EQ(ParamValueOf("grid-delicate", "brightness"), 20);
  // The toggle threshold: 0.5 reads as on and 0.49 as off.
  LoadValues("lampula", {{"lamp0On", 0.5f}, {"lamp1On", 0.49f}});
  EXPECT_TRUE(ParamOnOf("lampula", "lamp0On"));
  EXPECT_FALSE(ParamOnOf("lampula", "lamp1On"));
  // Red 300 is clamped to 255 and green -5 to 0, while blue keeps its default 107 from 0xFFC76B.
  LoadValues("lampula", {{"lamp0.r", 300}, {"lamp0.g", -5}});
  EXPECT_EQ(ParamColorOf("lampula", "lamp0"), (rl::Color{255, 0, 107, 255}));
  LoadValues("lampula", {{"lamp1.g", 12}});
  EXPECT_EQ(ParamColorOf("lampula", "lamp1"), (rl::Color{255, 12, 107, 255})) << "only green saved";
  // A colour row without a channel, a suffix that is no channel, a channel of
  // a slider, unknown keys and ids, and values that are not numbers.
  LoadValues("lampula", {{"lamp2", 3}, {"alpha.r", 0.5f}, {"nope", 1}, {"exposure", kNaN}, {"ambient", kInf}});
  LoadValues("golden-pellam", {{"flame.a", 9}});
  LoadValues("unknown", {{"alpha", 0.5f}});
  const auto lamp = StoredValues("lampula");
  ASSERT_TRUE(lamp.has_value());
  // Only these five entries survive; every entry of the mixed load, and both other shaders' loads,
  // were dropped.
  EXPECT_EQ(lamp->size(), 5u) << "lamp0On, lamp1On, lamp0.r, lamp0.g, lamp1.g";
  EXPECT_FALSE(StoredValues("golden-pellam").has_value());
  EXPECT_FALSE(StoredValues("unknown").has_value());
  // The NaN was skipped, so the row's default still reads.
  EXPECT_FLOAT_EQ(ParamValueOf("lampula", "exposure"), 1.93f);
  // Loading never clears.
  SetParam("mist", "speed", 3);
  LoadValues("mist", {{"height", 1}});
  EXPECT_EQ(ParamValueOf("mist", "speed"), 3);
  EXPECT_EQ(ParamValueOf("mist", "height"), 1);
}

TEST_F(Store, SettersReadersAndReset) {
  EXPECT_EQ(ParamValueOf("lampula", "nope"), 0);
  EXPECT_EQ(ParamColorOf("lampula", "nope"), (rl::Color{0, 0, 0, 0}));
  SetParam("lampula", "nope", 1);
  SetParamOn("nope", "alpha", true);
  SetParamColor("lampula", "nope", rl::RED);
  EXPECT_FALSE(StoredValues("lampula").has_value()) << "setters ignore unknown rows";
  // Clamped below Min first, then above Max; a toggle reads on at 0.5.
  SetParam("lampula", "alpha", 0);
  EXPECT_FLOAT_EQ(ParamValueOf("lampula", "alpha"), 0.05f);
  SetParam("lampula", "alpha", 7);
  EXPECT_EQ(ParamValueOf("lampula", "alpha"), 1);
  SetParam("lampula", "alpha", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ParamValueOf("lampula", "alpha"), 1) << "not a number: dropped";
  EXPECT_FALSE(ParamOnOf("lampula", "orbitOn"));
  SetParamOn("lampula", "orbitOn", true);
  EXPECT_EQ(ParamValueOf("lampula", "orbitOn"), 1);
  // The alpha of 4 is not stored, so the colour reads back with alpha 255.
  SetParamColor("lampula", "sky", rl::Color{1, 2, 3, 4});
  EXPECT_EQ(ParamColorOf("lampula", "sky"), (rl::Color{1, 2, 3, 255}));
  const auto stored = StoredValues("lampula");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->at("sky.g"), 2);
  EXPECT_FALSE(stored->contains("sky.a"));
  ResetShader("lampula");
  EXPECT_FALSE(StoredValues("lampula").has_value());
  EXPECT_FLOAT_EQ(ParamValueOf("lampula", "alpha"), 0.8f);
}

TEST_F(Store, DelicateGridColourFollowsTheThemeUntilSet) {
  theme::SetDefaults();
  const rl::Color before = ParamColorOf("grid-delicate", "color");
  EXPECT_EQ(before, theme::GridSoftDefault());
  // As the next two checks show, GridSoftDefault depends on theme::Bg, so the unset row's colour
  // moves with it.
  theme::Bg = rl::Color{250, 250, 250, 255};  // a theme change
  EXPECT_NE(ParamColorOf("grid-delicate", "color"), before);
  EXPECT_EQ(ParamColorOf("grid-delicate", "color"), theme::GridSoftDefault());
  SetParamColor("grid-delicate", "color", rl::Color{9, 8, 7, 255});
  EXPECT_EQ(ParamColorOf("grid-delicate", "color"), (rl::Color{9, 8, 7, 255}));
  // Once a colour is stored, restoring the theme no longer changes what the row reads.
  theme::SetDefaults();
  EXPECT_EQ(ParamColorOf("grid-delicate", "color"), (rl::Color{9, 8, 7, 255}));
}

TEST(ModelStyle, KeysRoundTrip) {
  for (const ModelStyle s :
       {ModelStyle::Flat, ModelStyle::Marshmallow, ModelStyle::GoldenPellam, ModelStyle::Lampula}) {
    EXPECT_EQ(ParseModelStyle(Key(s)), s) << Key(s);
  }
  // Key maps a value outside the enumerators to "flat". ParseModelStyle is case-sensitive and
  // gives Flat for empty text.
  EXPECT_EQ(Key(ModelStyle(7)), "flat");
  EXPECT_EQ(ParseModelStyle("Lampula"), ModelStyle::Flat);
  EXPECT_EQ(ParseModelStyle(""), ModelStyle::Flat);
}

}  // namespace
}  // namespace gpu
