// The quick panel headless: its input rules as a table, where it lands in
// the window, the sizes of its columns and cards, how the blades' requests
// merge, and the panel's frame driven by injected input.
#include "views/knife/knife.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "ui/card.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::SameRect;

TEST(KnifeInput, RulesInOrder) {
  const rl::Vector2 p{300, 200}, old{10, 20};
  struct row {
    const char* what;
    bool open;
    KnifeInput in;
    bool wantOpen;
    rl::Vector2 wantPivot;
  };
  const row rows[] = {
      {"closed, nothing", false, {}, false, {}},
      {"closed, toggle opens at the pointer", false, {true, false, false, p, true}, true, p},
      {"open, toggle closes", true, {true, false, false, p, true}, false, {}},
      {"open, cancel closes", true, {false, false, true, p, true}, false, {}},
      {"open, cancel and toggle close", true, {true, false, true, p, true}, false, {}},
      {"closed, cancel and toggle stay closed", false, {true, false, true, p, true}, false, {}},
      {"open, outside closes", true, {false, true, false, p, true}, false, {}},
      {"open, nothing keeps the pivot", true, {false, false, false, p, true}, true, old},
      {"open, not allowed closes", true, {false, false, false, p, false}, false, {}},
      {"closed, toggle not allowed stays closed", false, {true, false, false, p, false}, false, {}},
  };
  for (const row& r : rows) {
    const KnifeState cur{r.open, r.open ? old : rl::Vector2{}};
    const KnifeState got = knifeInput(cur, r.in);
    EXPECT_EQ(got.Open, r.wantOpen) << r.what;
    EXPECT_EQ(got.Pivot.x, r.wantPivot.x) << r.what;
    EXPECT_EQ(got.Pivot.y, r.wantPivot.y) << r.what;
  }
}

TEST(KnifePlace, ClampSpanAndAnchor) {
  struct row {
    const char* what;
    float pivot, size, start, extent, want;
  };
  const row rows[] = {
      {"centred on the pivot", 500, 200, 0, 1000, 400},
      {"near the start: the margin kept", 20, 200, 0, 1000, 10},
      {"near the end: the margin kept", 990, 200, 0, 1000, 790},
      {"bounds not at 0", 0, 200, 100, 1000, 110},
      {"exactly fits with both margins", 0, 980, 0, 1000, 10},
      {"too big for the margins: centred", 900, 990, 0, 1000, 5},
      {"bigger than the bounds: centred, overrunning", 900, 1200, 0, 1000, -100},
  };
  for (const row& r : rows) EXPECT_EQ(clampSpan(r.pivot, r.size, r.start, r.extent, 10), r.want) << r.what;

  // A window smaller than the panel on one axis only.
  const rl::Rectangle b = knifeAnchor({5, 700}, {620, 360}, {0, 0, 500, 770});
  EXPECT_EQ(b.x, -60);  // centred
  EXPECT_EQ(b.y, 400);  // clamped above the bottom margin
  EXPECT_EQ(b.width, 620);
  EXPECT_EQ(b.height, 360);
}

class KnifeTheme : public ui::testing::UiTest {};

// Blades that declare a spec and draw nothing; they may ask for things.
struct fakeBlade : Blade {
  BladeSpec spec;
  BladeAction answer;
  int drawn = 0;
  rl::Rectangle at{};
  BladeAction Draw(ui::Context&, std::string_view, rl::Rectangle r) override {
    ++drawn;
    at = r;
    return answer;
  }
  BladeSpec Spec() const override { return spec; }
};

TEST_F(KnifeTheme, SpecsAtTheDefaultTheme) {
  auto d = doc::New(16, 16);
  d->AddLayer("front", 1);
  KnifeBlades kb;
  KnifeBladeSet set;
  set.Point({}, "", d.get(), &kb);
  const PaletteChooser& ch = set.chooser;
  const PaletteBlade& pb = set.palette;
  const ToolsBlade& tb = set.tools;
  const MixingBlade& mb = set.mixing;
  const LayersBlade& lb = set.layers;
  const SymmetryBlade& sb = set.symmetry;

  EXPECT_EQ(knifeCardChrome(), 48);
  struct row {
    BladeSpec s;
    const char* key;
    float w, h;  // 0: not checked
  };
  const row rows[] = {
      {pb.Spec(), "palette", 256, 202}, {ch.Spec(), "palettes", 0, 155}, {tb.Spec(), "tools", 204, 172},
      {mb.Spec(), "mixing", 160, 100},  {lb.Spec(), "layers", 0, 164},   {sb.Spec(), "symmetry", 0, 94},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.s.Key, r.key);
    if (r.w > 0) {
      EXPECT_EQ(r.s.MinW, r.w) << r.key;
    }
    EXPECT_EQ(r.s.MinH, r.h) << r.key;
  }
  EXPECT_EQ(ch.Spec().Readout, "0");
  EXPECT_EQ(lb.Spec().Readout, "1 / 2");  // the top one of two is active
  EXPECT_EQ(mb.Spec().Readout, "Normal");
  EXPECT_EQ(mb.Spec().Icon, 96);
  EXPECT_EQ(toolsBladeRows(7), 2);
  EXPECT_EQ(toolsBladeRows(0), 1);
  EXPECT_EQ(toolsGridH(2), 92);
  EXPECT_EQ(paletteTileH(), 33);

  // A hand-made theme with no swatch reach divides by nothing.
  theme::SwatchReach = 0;
  theme::GapSwatchReach = 0;
  const BladeSpec zero = pb.Spec();
  EXPECT_TRUE(std::isfinite(zero.MinW) && std::isfinite(zero.MinH));
  EXPECT_GT(swatchReach(), 0);
}

// Specs of the default blades' sizes, built without documents.
std::vector<BladeSpec> sixSpecs() {
  return {{"palettes", "P", 0, "", 120, 155}, {"palette", "P", 0, "", 256, 202}, {"tools", "T", 0, "", 204, 172},
          {"mixing", "M", 0, "", 160, 100},   {"layers", "L", 0, "", 180, 164},  {"symmetry", "S", 0, "", 150, 94}};
}

TEST_F(KnifeTheme, SizeAndColumns) {
  EXPECT_EQ(knifeSize({}), (std::pair<float, float>{620, 360}));

  const std::vector<BladeSpec> all = sixSpecs();
  const auto [w, h] = knifeSize(all);
  // Three columns as wide as their widest blade, Gap apart, Pad around.
  EXPECT_EQ(w, 256 + 204 + 180 + 2 * 4 + 2 * 6);
  // The middle column is the tallest: 155 + 172 + 100 and two gaps.
  EXPECT_EQ(h, 2 * 6 + 30 + 155 + 172 + 100 + 2 * 4);

  const rl::Rectangle box{0, 0, w, h};
  const std::vector<knifeBox> boxes = knifeBoxes(all, box);
  ASSERT_EQ(boxes.size(), 6u);
  auto find = [&](std::span<const knifeBox> bs, std::string_view k) {
    const auto it = std::find_if(bs.begin(), bs.end(), [&](const knifeBox& b) { return b.key == k; });
    return it == bs.end() ? rl::Rectangle{-1, -1, -1, -1} : it->r;
  };
  const rl::Rectangle body = knifeBody(box);
  // The first blade of each column takes the spare height.
  EXPECT_TRUE(SameRect(find(boxes, "palette"), {body.x, body.y, 256, body.height}));
  EXPECT_EQ(find(boxes, "palettes").height, 155);
  EXPECT_EQ(find(boxes, "mixing").y + find(boxes, "mixing").height, body.y + body.height);
  EXPECT_EQ(find(boxes, "layers").height, body.height - 94 - 4);
  EXPECT_EQ(find(boxes, "symmetry").height, 94);

  // Without the tools blade the middle column is shorter; the panel keeps
  // the palette column's height.
  std::vector<BladeSpec> noTools = all;
  std::erase_if(noTools, [](const BladeSpec& s) { return s.Key == "tools"; });
  EXPECT_EQ(knifeSize(noTools).second, 360);
  EXPECT_EQ(find(knifeBoxes(noTools, box), "tools").width, -1);

  // Without the whole third column the panel narrows to the minimum width.
  std::vector<BladeSpec> twoCols = all;
  std::erase_if(twoCols, [](const BladeSpec& s) { return s.Key == "layers" || s.Key == "symmetry"; });
  EXPECT_EQ(knifeSize(twoCols).first, 620);
  const std::vector<knifeBox> two = knifeBoxes(twoCols, {0, 0, 620, 400});
  EXPECT_EQ(two.size(), 4u);
  // The extra width is shared by the two columns.
  EXPECT_EQ(find(two, "palette").width + find(two, "tools").width, 620 - 12 - 4);

  // A later spec of the same key replaces the earlier one.
  std::vector<BladeSpec> twice = all;
  twice.push_back({"palette", "P", 0, "", 400, 202});
  EXPECT_EQ(knifeSize(twice).first, 400 + 204 + 180 + 8 + 12);
}

TEST(KnifeMerge, FirstPaletteAskerFirstToolsLastStatus) {
  BladeAction out;
  PaletteAction use;
  use.Use = true;
  use.UseID = "first";
  PaletteAction use2;
  use2.Use = true;
  use2.UseID = "second";
  mergePalette(out.Palette, PaletteAction{});
  mergePalette(out.Palette, std::move(use));
  mergePalette(out.Palette, std::move(use2));
  EXPECT_EQ(out.Palette.UseID, "first");

  ToolsAction t1;
  t1.PickTexture = "a";
  ToolsAction t2;
  t2.Flextrude = true;
  mergeTools(out.Tools, ToolsAction{});
  EXPECT_TRUE(toolsEmpty(out.Tools));
  mergeTools(out.Tools, std::move(t1));
  mergeTools(out.Tools, std::move(t2));
  EXPECT_EQ(out.Tools.PickTexture, "a");
  EXPECT_FALSE(out.Tools.Flextrude);
}

class KnifeFrames : public ui::testing::KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    const std::vector<BladeSpec> specs = sixSpecs();
    for (size_t i = 0; i < specs.size(); ++i) {
      blades[i].spec = specs[i];
      list.push_back(&blades[i]);
    }
  }
  BladeAction Run(const input::Frame& in, bool allowed = true, bool asked = false) {
    rl::ClearRecordedCalls();
    BladeAction out;
    Frame(in, [&] { out = k.Draw(ctx, kBounds, list, allowed, asked); });
    return out;
  }
  static input::Frame Key(int key) {
    input::Frame f = At(640, 400);
    f.Pressed.Add(key);
    f.Down.Add(key);
    return f;
  }
  static constexpr rl::Rectangle kBounds{0, 0, 1280, 770};
  Knife k;
  fakeBlade blades[6];
  std::vector<Blade*> list;
};

TEST_F(KnifeFrames, OpensInItsFrameAndClosesOnAPressOutside) {
  // The right press that asks for the panel (from the canvas) opens it and
  // does not count as a press outside.
  Run(Press(640, 400, 2), true, true);
  ASSERT_TRUE(k.IsOpen());
  EXPECT_EQ(k.st.Pivot.x, 640);
  EXPECT_TRUE(ui::Inside({640, 400}, k.box));
  for (const fakeBlade& b : blades) EXPECT_EQ(b.drawn, 1) << b.spec.Key;
  // The scrim covers the bounds in Bg at alpha 60.
  const rl::Color scrim = theme::WithAlpha(theme::Bg, 60);
  const auto calls = rl::RecordedCalls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const rl::Call& c) {
    return c.kind == rl::CallKind::Rectangle && SameRect(c.rec, kBounds) && c.color.a == scrim.a &&
           c.color.r == scrim.r;
  }));
  // A press inside goes to the blades; a press outside closes.
  Run(Release(640, 400, 2));
  Run(Press(k.box.x + 5, k.box.y + 5));
  EXPECT_TRUE(k.IsOpen());
  Run(Press(k.box.x - 5, k.box.y - 5, 2));
  EXPECT_FALSE(k.IsOpen());
  EXPECT_EQ(k.st.Pivot.x, 0);
  // Closed: nothing drawn, nothing asked.
  const int before = blades[0].drawn;
  Run(At(10, 10));
  EXPECT_EQ(blades[0].drawn, before);
  EXPECT_TRUE(rl::RecordedCalls().empty());
}

TEST_F(KnifeFrames, TheKnifeKeyTogglesEscapeClosesAndAnOverlayShutsIt) {
  Run(Key(keys::KeyA + 18));  // S
  ASSERT_TRUE(k.IsOpen());
  Run(Key(keys::KeyA + 18));
  EXPECT_FALSE(k.IsOpen());
  Run(Key(keys::KeyA + 18));
  Run(Key(keys::KeyEscape));
  EXPECT_FALSE(k.IsOpen());
  // Escape with the toggle in the same frame leaves it closed.
  Run(At(0, 0), true, true);
  ASSERT_TRUE(k.IsOpen());
  input::Frame both = Key(keys::KeyEscape);
  both.Pressed.Add(keys::KeyA + 18);
  Run(both);
  EXPECT_FALSE(k.IsOpen());
  // An overlay that owns the keyboard closes it, and it stays closed after.
  k.Show({100, 100});
  Run(At(0, 0), false);
  EXPECT_FALSE(k.IsOpen());
  Run(At(0, 0), true);
  EXPECT_FALSE(k.IsOpen());
}

TEST_F(KnifeFrames, MergesTheBladesRequestsAndSkipsKeysWithoutARectangle) {
  blades[0].answer.Palette.Use = true;
  blades[0].answer.Palette.UseID = "chooser";
  blades[1].answer.Palette.OpenWheel = true;
  blades[3].answer.Status = "first";
  blades[4].answer.Status = "second";
  k.Show({640, 400});
  const BladeAction a = Run(At(0, 0));
  EXPECT_EQ(a.Palette.UseID, "chooser");
  EXPECT_FALSE(a.Palette.OpenWheel);
  EXPECT_EQ(a.Status, "second");

  // A blade whose key is not in the layout is never drawn.
  fakeBlade stray;
  stray.spec = {"stray", "X", 0, "", 10, 10};
  list.push_back(&stray);
  Run(At(0, 0));
  EXPECT_EQ(stray.drawn, 0);
}

TEST_F(KnifeFrames, ACardIsItsContentAndTheChrome) {
  k.Show({640, 400});
  Run(At(0, 0));
  for (const fakeBlade& b : blades) {
    const BladeSpec& s = b.spec;
    const auto it = std::find_if(list.begin(), list.end(), [&](Blade* x) { return x == &b; });
    ASSERT_NE(it, list.end());
    // The content row sits SectionPad in from the card's sides, under the
    // head and the gap, and is as tall as the card less the chrome.
    EXPECT_EQ(b.at.width > 0, true) << s.Key;
    EXPECT_GE(b.at.height, s.MinH - knifeCardChrome()) << s.Key;
  }
  const ui::Section sec = [] {
    ui::Section s = ui::NewSection("T");
    s.Row(100, [](rl::Rectangle) {});
    return s;
  }();
  EXPECT_EQ(sec.Solve(300).Height(), 100 + knifeCardChrome());
}

TEST_F(KnifeFrames, AWindowSmallerThanThePanelCentresIt) {
  k.Show({50, 50});
  rl::ClearRecordedCalls();
  Frame(At(0, 0), [&] { k.Draw(ctx, {0, 0, 500, 300}, list, true, false); });
  const auto [w, h] = knifeSize(sixSpecs());
  EXPECT_EQ(k.box.x, (500 - w) / 2);
  EXPECT_EQ(k.box.y, (300 - h) / 2);
}

}  // namespace
}  // namespace views
