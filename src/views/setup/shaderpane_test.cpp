// The Shaders pane headless: what it selects, what it shows for a shader
// without rows, the chooser's menu, and what its controls report.
#include "views/setup/shaderpane.h"

#include <optional>

#include "gpu/registry.h"
#include "panedriver.h"

namespace views {
namespace {

class ShaderPaneTest : public testsupport::PaneDriver<ShaderAction> {
 protected:
  void SetUp() override {
    PaneDriver::SetUp();
    gpu::ClearStoreForTesting();
  }
  void TearDown() override {
    gpu::ClearStoreForTesting();
    PaneDriver::TearDown();
  }
  static constexpr rl::Rectangle kPane{0, 0, 420, 800};
  ShaderAction DrawPane() override { return pane.Draw(ctx, "pane3", kPane); }
  ShaderPane pane;
};

TEST_F(ShaderPaneTest, SelectionStartsOnLampulaAndFallsBackToIt) {
  Run(At(0, 0));
  EXPECT_EQ(pane.Selected(), "lampula");
  pane.Select("mist");
  EXPECT_EQ(pane.Selected(), "mist");
  pane.Select("no-such-shader");  // not registered: nothing changes
  EXPECT_EQ(pane.Selected(), "mist");
  pane.selected = "retired-shader";  // a saved id no longer registered
  Run(At(0, 0));
  EXPECT_EQ(pane.Selected(), "lampula");
}

TEST_F(ShaderPaneTest, AShaderWithoutRowsShowsItsNoteAndTheNotExposedCardWithoutAReset) {
  pane.Select("neon-panel");
  Run(At(0, 0));
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Neon panel"));
  EXPECT_TRUE(Shows("the lit rounded panels behind the workspace chips"));
  EXPECT_TRUE(Shows("NOT EXPOSED YET"));
  EXPECT_FALSE(Shows("Reset to defaults"));
  pane.Select("mist");
  Run(At(0, 0));
  EXPECT_TRUE(Shows("Reset to defaults"));
  EXPECT_FALSE(Shows("NOT EXPOSED YET"));
  EXPECT_TRUE(Shows("Scene"));  // the category as the chooser card's read-out
}

TEST_F(ShaderPaneTest, TheMenuGroupsTheRegistryByCategory) {
  const std::vector<ui::MenuGroup> g = ShaderMenuGroups("mist");
  ASSERT_EQ(g.size(), 3u);
  struct want {
    std::string_view name;
    size_t n;
  };
  const want w[] = {{"3D model", 3}, {"Scene", 5}, {"Interface", 2}};
  const auto reg = gpu::Registry();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g[i].Name, w[i].name);
    ASSERT_EQ(g[i].Items.size(), w[i].n) << w[i].name;
    for (const ui::MenuItem& it : g[i].Items) {
      ASSERT_GE(it.ID, 0);
      ASSERT_LT(size_t(it.ID), reg.size());
      const gpu::ShaderInfo& s = reg[size_t(it.ID)];
      EXPECT_EQ(it.Current, s.ID == "mist") << s.ID;
      EXPECT_EQ(it.Label, s.Awake() ? std::string(s.Name) : std::string(s.Name) + "  (not exposed)");
    }
  }
  EXPECT_EQ(g[2].Items[0].Label, "Neon panel  (not exposed)");
  EXPECT_EQ(g[2].Items[1].Label, "Patterns  (not exposed)");
}

TEST_F(ShaderPaneTest, ControlsReportWhatTheUserDid) {
  pane.Select("mist");
  Run(At(0, 0));
  Run(At(600, 600));
  // The colour row: its label does nothing, its swatch opens the picker.
  const auto label = Where("Colour");
  ASSERT_TRUE(label);
  const ShaderAction onLabel = Tap(label->x + 10, label->y + 5);
  EXPECT_FALSE(onLabel.OpenWheel);
  EXPECT_FALSE(onLabel.SetFloat);
  const float sx = label->x - 26 + 2 + 11;  // the swatch, 26 px left of the label
  const ShaderAction onSwatch = Tap(sx, label->y + 5);
  ASSERT_TRUE(onSwatch.OpenWheel);
  EXPECT_EQ(onSwatch.ShaderID, "mist");
  EXPECT_EQ(onSwatch.Key, "color");
  EXPECT_EQ(onSwatch.WheelAt.width, 22);
  EXPECT_LE(onSwatch.WheelAt.x, sx);
  EXPECT_GE(onSwatch.WheelAt.x + 22, sx);

  // A slider: a press on its track and a drag report SetFloat each time
  // the value moves; nothing without a change.
  const auto caption = Where("Speed");
  ASSERT_TRUE(caption);
  const float y = caption->y + 6, x0 = kPane.width - 180;
  const ShaderAction press = Run(Press(x0, y));
  ASSERT_TRUE(press.SetFloat);
  EXPECT_EQ(press.Key, "speed");
  gpu::SetParam("mist", "speed", press.Value);
  const ShaderAction moved = Run(Hold(x0 + 40, y));
  ASSERT_TRUE(moved.SetFloat);
  EXPECT_GT(moved.Value, press.Value);
  gpu::SetParam("mist", "speed", moved.Value);
  EXPECT_FALSE(Run(Hold(x0 + 40, y)).SetFloat);
  Run(Release(x0 + 40, y));

  // A switch row reports the flipped state.
  pane.Select("grid-surface");
  Run(At(600, 600));
  const auto sw = Where("Draw the grid lines");
  ASSERT_TRUE(sw);
  const ShaderAction flip = Tap(sw->x + 5, sw->y + 5);
  ASSERT_TRUE(flip.SetToggle);
  EXPECT_EQ(flip.ShaderID, "grid-surface");
  EXPECT_EQ(flip.Key, "lines");
  EXPECT_FALSE(flip.On);

  // The reset button and the chooser.
  const auto reset = Where("Reset to defaults");
  ASSERT_TRUE(reset);
  const ShaderAction r = Tap(reset->x + 5, reset->y + 5);
  EXPECT_TRUE(r.Reset);
  EXPECT_EQ(r.ShaderID, "grid-surface");
  const auto chooser = Where("Retro surface");
  ASSERT_TRUE(chooser);
  const ShaderAction pick = Tap(chooser->x + 5, chooser->y + 5);
  EXPECT_TRUE(pick.PickShader);
  EXPECT_GT(pick.PickAt.width, 0);
  EXPECT_FALSE(pick.Reset);
}

// Rested on, a colour row's label and swatch show its key and hex, a
// slider its key and value to three significant digits.
TEST_F(ShaderPaneTest, TooltipsNameTheKeyAndTheValue) {
  gpu::SetParam("mist", "height", 1.23456f);
  pane.Select("mist");
  Run(At(600, 600));
  const auto label = Where("Colour");
  const auto caption = Where("Height");
  ASSERT_TRUE(label && caption);
  struct c {
    float x, y;
    std::string_view tip;
  };
  for (const c& k : {c{label->x + 10, label->y + 5, "color — #C4CDDC"}, c{label->x - 13, label->y + 5, "color — #C4CDDC"},
                     c{kPane.width - 150, caption->y + 6, "height — 1.23"}}) {
    SCOPED_TRACE(k.tip);
    TipAt({k.x, k.y});
    EXPECT_TRUE(Shows(k.tip));
  }
}

}  // namespace
}  // namespace views
