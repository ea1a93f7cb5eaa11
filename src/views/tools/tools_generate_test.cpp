// The Generator panel, headless: the key grid, the size card's clamp and
// note, the preview's colours, the shelf and its buttons, the parameter
// rows of each kind and the choice menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.h"
#include "generate/generate.h"
#include "media/media.h"
#include "keys/keys.h"
#include "ui/groupmenu.h"
#include "ui/keyroles.h"
#include "ui/test_util.h"
#include "views/tools/tools.h"
#include "views/tools/tools_cards.h"

namespace views {
namespace {

using ui::testing::KeyedUiTest;

// One parameter of each kind in group "Tune", one in no group, width and
// height in "Shape"; sprites of solid first colour.
class kinds : public generate::Generator {
 public:
  doc::Sprite Grow(const generate::Request& r) const override {
    doc::Sprite s{r.W, r.H, {}};
    s.Pixels.assign(size_t(r.W) * size_t(r.H), r.Colors.empty() ? doc::Color{} : r.Colors[0]);
    return s;
  }
  std::string ID() const override { return "kinds"; }
  std::string Name() const override { return "Kinds"; }
  std::vector<generate::Param> Params() const override {
    return {{"width", "Width", "Shape", generate::kInteger, 1, 8, 1, {}},
            {"height", "Height", "Shape", generate::kInteger, 1, 8, 1, {}},
            {"amount", "Amount", "Tune", generate::kSlider, 0, 1, 0.5f, {}},
            {"count", "Count", "Tune", generate::kInteger, 0, 9, 2, {}},
            {"lit", "Lit", "Tune", generate::kToggle, 0, 1, 0, {}},
            {"style", "Style", "Tune", generate::kChoice, 0, 2, 0, {"round", "flat", "spiky"}},
            {"hidden", "Hidden", "", generate::kSlider, 0, 1, 0, {}}};
  }
};

class GeneratePanelTest : public KeyedUiTest {
 protected:
  std::unique_ptr<doc::Document> d = doc::New(16, 32);
  ToolsState st;
  ToolsAction act;
  GenerateModel m;
  kinds fake;
  const std::vector<media::Item> none{};


  void SetUp() override {
    KeyedUiTest::SetUp();
    d->Tool.Kind = doc::ToolKind::Generator;
    d->Tool.GenSeed = 77;
    m.Gen = &generate::ByID("grass");
    m.Values = generate::Values(*m.Gen, nullptr);
  }
  void Pane(const input::Frame& in, rl::Rectangle r = {0, 0, 460, 1400}) {
    rl::ClearRecordedCalls();
    Frame(in, [&] { act = DrawToolsPane(ctx, "tools", r, *d, none, "", nullptr, {}, m, st); });
  }
  // Where the last frame drew text t; none when it did not.
  static std::optional<rl::Rectangle> TextAt(std::string_view t) {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == t) return c.rec;
    return std::nullopt;
  }
  // A press and a release on the middle of text t (drawn in the last frame).
  void ClickText(std::string_view t, keys::Mods mods = {}) {
    const std::optional<rl::Rectangle> r = TextAt(t);
    ASSERT_TRUE(r) << t;
    const float x = r->x + r->width / 2, y = r->y + r->height / 2;
    input::Frame p = Press(x, y), q = Release(x, y);
    p.Mods = q.Mods = mods;
    Pane(p);
    Pane(q);
  }
  int FillsOf(doc::Color c) {
    int n = 0;
    for (const rl::Call& k : CallsOf(rl::CallKind::Rectangle))
      if (k.color.r == c.r && k.color.g == c.g && k.color.b == c.b && k.color.a == c.a) n++;
    return n;
  }
};

TEST_F(GeneratePanelTest, KeyGridColumnsAndHeight) {
  struct row {
    float w;
    int cols;
    float h;
  };
  for (const row r : {row{200, 4, 92}, row{300, 6, 44}, row{44, 1, 6 * 44 + 5 * 4}, row{10, 1, 6 * 44 + 5 * 4}}) {
    EXPECT_EQ(generatorKeyCols(r.w), r.cols) << r.w;
    EXPECT_EQ(generatorKeysH(r.w), r.h) << r.w;
  }
  EXPECT_EQ(iconOfGenerator("grass"), ui::IconGrass);
  EXPECT_EQ(iconOfGenerator("celestial"), ui::IconCelestial);
  EXPECT_EQ(iconOfGenerator("nope"), ui::IconGrass);
}

TEST_F(GeneratePanelTest, SizeIsClampedAndTheNoteFollowsTheAspect) {
  m.Values["width"] = 3;
  m.Values["height"] = 12;
  struct row {
    int canvasH, stored, want;
    std::string note;
  };
  for (const row& r : {row{32, 12, 12, "3x12 px"}, row{32, 32, 32, "8x32 px"}, row{32, 40, 32, "8x32 px"},
                      row{3, 10, 4, "1x4 px"}, row{3, 1, 2, "1x2 px"}}) {
    d = doc::New(16, r.canvasH);
    d->Tool.Kind = doc::ToolKind::Generator;
    d->Tool.GenSize = r.stored;
    Pane(At(-5, -5));
    EXPECT_EQ(d->Tool.GenSize, r.want) << r.canvasH << " " << r.stored;
    EXPECT_TRUE(generateSizeNote(*d, m).starts_with(r.note)) << generateSizeNote(*d, m);
  }
}

TEST_F(GeneratePanelTest, ThePreviewUsesTheShelfOrTheColourInHand) {
  const doc::Color prim{200, 30, 40, 255}, second{10, 220, 90, 255};
  d->Primary = prim;
  d->Secondary = second;
  m.Gen = &fake;
  m.Values = generate::Values(fake, nullptr);
  Pane(At(-5, -5));
  EXPECT_GT(FillsOf(prim), 0);
  EXPECT_EQ(FillsOf(second), 0);
  // The second-colour modifier held: the secondary colour.
  input::Frame f = At(-5, -5);
  f.Mods = keys::ModCtrl;
  Pane(f);
  EXPECT_GT(FillsOf(second), 0);
  // A shelf wins over both.
  const doc::Color shelf{1, 2, 250, 255};
  m.Shelf = {shelf};
  Pane(At(-5, -5));
  EXPECT_GT(FillsOf(shelf), 0);
  EXPECT_EQ(FillsOf(prim), 0);
  // Seed 0: the checkerboard alone.
  d->Tool.GenSeed = 0;
  Pane(At(-5, -5));
  EXPECT_EQ(FillsOf(shelf), 0);
}

TEST_F(GeneratePanelTest, ShelfAndButtonsAsk) {
  d->Primary = {9, 8, 7, 255};
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("empty — the colour in hand is used"));
  EXPECT_GT(act.Generate.WheelAt.width, 0);
  ClickText("Add the colour in hand");
  EXPECT_TRUE(act.Generate.AddColour);
  EXPECT_EQ(act.Generate.Colour, (doc::Color{9, 8, 7, 255}));
  // With the erase modifier held the colour in hand is transparent.
  ClickText("Add the colour in hand", keys::ModShift);
  EXPECT_TRUE(act.Generate.AddColour);
  EXPECT_EQ(act.Generate.Colour.a, 0);
  ClickText("Custom...");
  EXPECT_TRUE(act.Generate.OpenWheel);
  EXPECT_FALSE(act.Generate.AddColour);
  ClickText("Re-roll");
  EXPECT_TRUE(act.Generate.Reroll);
  // A swatch click takes that colour off.
  m.Shelf = {{255, 0, 0, 255}, {0, 0, 255, 128}};
  Pane(At(-5, -5));
  EXPECT_FALSE(TextAt("empty — the colour in hand is used"));
  EXPECT_EQ(shelfSwatchTip({0, 0, 255, 128}), "#0000FF80 — click to take it off the shelf");
  EXPECT_EQ(shelfSwatchTip({255, 0, 0, 255}), "#FF0000 — click to take it off the shelf");
}

TEST_F(GeneratePanelTest, ParameterRowsOfEachKind) {
  m.Gen = &fake;
  m.Values = generate::Values(fake, nullptr);
  m.Values["count"] = 2.5f;
  m.Values["lit"] = 0.5f;
  m.Values["style"] = 7;  // out of range: the first choice shows
  Pane(At(-5, -5));
  // Groups in order, the ungrouped parameter never shown.
  const auto groups = generatorGroups(fake);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], "Shape");
  EXPECT_EQ(groups[1], "Tune");
  EXPECT_FALSE(TextAt("Hidden"));
  EXPECT_TRUE(TextAt("3"));      // 2.5 shows 3
  EXPECT_TRUE(TextAt("round"));  // choice 7 of 3 shows the first
  // The switch stored as 0.5 is ticked: a click unticks it.
  ClickText("Lit");
  EXPECT_TRUE(act.Generate.SetParam);
  EXPECT_EQ(act.Generate.ParamKey, "lit");
  EXPECT_EQ(act.Generate.ParamValue, 0);
  ClickText("round");
  EXPECT_TRUE(act.Generate.PickChoice);
  EXPECT_EQ(act.Generate.ChoiceKey, "style");
  EXPECT_GT(act.Generate.PickAt.width, 0);
  const auto menu = GenerateChoiceMenu(*generate::ParamOf(fake, "style"), 1);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].Name, "Style");
  ASSERT_EQ(menu[0].Items.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(menu[0].Items[size_t(i)].ID, i);
    EXPECT_EQ(menu[0].Items[size_t(i)].Current, i == 1);
  }
  EXPECT_EQ(menu[0].Items[2].Label, "spiky");
}

TEST_F(GeneratePanelTest, KeysPickEvenTheChosenOneAndNoGeneratorDrawsNothing) {
  Pane(At(-5, -5));
  // The keys are the first toggles of the column: sweep the top row.
  std::vector<std::string> picked;
  for (float y = 30; y < 110 && picked.empty(); y += 10) {
    for (float x = 60; x < 460; x += 12) {
      Pane(Press(x, y));
      Pane(Release(x, y));
      if (!act.Generate.Pick.empty() && (picked.empty() || picked.back() != act.Generate.Pick))
        picked.push_back(act.Generate.Pick);
    }
  }
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked[0], "grass");  // the chosen one still asks
  EXPECT_EQ(picked.size(), 6u);
  m = {};
  Pane(At(-5, -5));
  EXPECT_EQ(act.Generate, GenerateAction{});
  EXPECT_FALSE(TextAt("COLOURS"));
}

}  // namespace
}  // namespace views
