// The setup panel: its columns, where it stands, the tiles arriving one
// after another, what a tile or thumbnail click answers, and what closes
// it (never in its opening frame).
#include "views/setup/setup.h"

#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/chips.h"
#include "ui/keyroles.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Fixture: installs the platform's default keymap before any frame so that Escape and the
// Ctrl+Comma shortcut resolve to their roles, then builds a model of eight tiles and one layout
// that is built-in, current and has an empty shape, all drawn into a 1280 by 770 pane area.
class SetupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    map = keys::NewMap(keys::Defaults(keys::kPlatform));
    ui::SetKeymap(&map);
    // Every tile gets icon 5 and a label prefixed "L-", so the tests can count the tiles that have
    // arrived by counting recorded text calls with that prefix.
    for (const char* k : {"settings", "layout", "project", "export", "theme", "keys", "shaders", "credits"})
      model.Tiles.push_back({k, 5, "L-" + std::string(k)});
    SetupLayout l;
    l.ID = "focus";
    l.Name = "Focus 11";
    l.Builtin = true;
    l.Current = true;
    l.Spaces = 1;
    l.Shape = std::make_unique<LayoutShape>();
    model.Layouts.push_back(std::move(l));
  }
  // Runs one frame with the given input and returns what the panel answered in it.
  SetupAction frame(const input::Frame& in) {
    SetupAction a;
    Frame(in, [&] { a = panel.Draw(ctx, area, model); });
    return a;
  }
  // A key frame: the pointer rests at (5, 5), outside the panel in every position used here, and k
  // is both pressed and held, with the given modifiers.
  static input::Frame Key(keys::Key k, keys::Mods mods = {}) {
    input::Frame f = At(5, 5);
    f.Pressed.Add(k);
    f.Down.Add(k);
    f.Mods = mods;
    return f;
  }
  keys::Map map;
  SetupModel model;
  SetupPanel panel;
  const rl::Rectangle area{0, 0, 1280, 770};
};

// Each pair is a tile count and the columns expected for it. For example, 5 gives 3 because 5 mod
// 4 = 1, 6 gives 4, and 9 and 13 give 3, while 0 to 2 give the count itself.
TEST(SetupCols, ByTileCount) {
  const int want[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 3}, {6, 4}, {8, 4}, {9, 3}, {13, 3}};
  for (const auto& w : want) EXPECT_EQ(SetupCols(w[0]), w[1]) << w[0];
}

// Opened at the corner, the panel's bottom-right should land at (1242, 762), which is 1280 − 38
// across and 770 − 8 down in this area.
TEST_F(SetupTest, AtTheCornerItsBottomRightIsOneKeyInFromTheWindowsCorner) {
  panel.OpenAtCorner();
  frame(At(640, 400));
  // The title, drawn first inside the panel, shows where it went.
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, "Vorlie 0.11.0");
  // Any rectangle call, whether filled, outlined or rounded, whose right and bottom edges meet at
  // that point counts as the panel's frame.
  bool frameAt = false;
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleLines ||
        c.kind == rl::CallKind::RectangleRounded || c.kind == rl::CallKind::RectangleRoundedLines)
      frameAt |= c.rec.x + c.rec.width == 1242 && c.rec.y + c.rec.height == 762;
  EXPECT_TRUE(frameAt) << "a panel drawn with its bottom-right at (1242, 762)";
}

// With no layouts the body is the grid alone: eight tiles make 4 columns by 2 rows, so the width
// is 4 tiles, plus the 3 gaps between them, plus a section pad on each side.
TEST_F(SetupTest, WithoutLayoutsItIsTheGridsWidthAndTheTilesArriveOneAfterAnother) {
  model.Layouts.clear();
  const setupGrid g = setupGridFor(model);
  EXPECT_EQ(g.cols, 4);
  EXPECT_EQ(g.rows, 2);
  EXPECT_EQ(setupBodyW(model, 1.6f), 4 * g.tileW + 3 * theme::Gap + 2 * theme::SectionPad);
  // In the second frame after opening, only the first tile's label shows, because each tile waits
  // until the one before it is kTileFollow of the way in. The test then treats 200 more frames as
  // enough for all eight to arrive.
  panel.Open({400, 300});
  frame(At(5, 5));
  auto labels = [&] {
    int n = 0;
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) n += c.text.starts_with("L-");
    return n;
  };
  // Clearing the recorded calls before a frame makes the label count cover that frame only.
  rl::ClearRecordedCalls();
  frame(At(5, 5));
  EXPECT_EQ(labels(), 1) << "only the first tile has started";
  for (int i = 0; i < 200; ++i) frame(At(5, 5));
  rl::ClearRecordedCalls();
  frame(At(5, 5));
  EXPECT_EQ(labels(), 8) << "all arrived";
  // Closed a while, then opened again at a point: they arrive afresh; at
  // the corner: in place.
  auto closedAWhile = [&] {
    panel.Close();
    for (int i = 0; i < 3; ++i) frame(At(5, 5));
  };
  closedAWhile();
  panel.Open({400, 300});
  frame(At(5, 5));
  rl::ClearRecordedCalls();
  frame(At(5, 5));
  EXPECT_EQ(labels(), 1);
  for (int i = 0; i < 200; ++i) frame(At(5, 5));
  closedAWhile();
  panel.OpenAtCorner();
  rl::ClearRecordedCalls();
  frame(At(5, 5));
  EXPECT_EQ(labels(), 8);
}

// A press outside, Escape, and Ctrl+Comma are each ignored in the frame that opens the panel, and
// Fresh is already false once that frame ends.
TEST_F(SetupTest, NothingClosesItInItsOpeningFrame) {
  panel.Open({400, 300});
  EXPECT_FALSE(frame(Press(5, 5)).Done) << "a press outside";
  EXPECT_FALSE(panel.Fresh());
  panel.Open({400, 300});
  EXPECT_FALSE(frame(Key(keys::KeyEscape)).Done);
  panel.Open({400, 300});
  EXPECT_FALSE(frame(Key(keys::KeyComma, keys::ModCtrl)).Done) << "the key that opened it";
  // Afterwards each of them closes it.
  EXPECT_TRUE(frame(Key(keys::KeyComma, keys::ModCtrl)).Done);
  EXPECT_TRUE(frame(Key(keys::KeyEscape)).Done);
  EXPECT_TRUE(frame(Press(5, 5)).Done);
  // Opened at (400, 300) it stands 8 pixels right of and below the point.
  EXPECT_FALSE(frame(Press(412, 312)).Done) << "a press inside";
  // A panel that was never opened draws no text and answers nothing, even to a press.
  SetupPanel closed;
  SetupAction a;
  rl::ClearRecordedCalls();
  Frame(Press(5, 5), [&] { a = closed.Draw(ctx, area, model); });
  EXPECT_FALSE(a.Done);
  EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty()) << "closed: nothing drawn";
}

// The test first waits out the arrival, then finds its targets from the recorded text: the tile 4
// px below its label's top, and the thumbnail 10 px above its name. Each click is a hover, press
// and release; the answer arrives on the release, with Done set and exactly one of Open or Apply
// filled.
TEST_F(SetupTest, ATileClickPopsItsPaneAndAThumbnailClickAppliesItsLayout) {
  panel.OpenAtCorner();
  for (int i = 0; i < 200; ++i) frame(At(5, 5));
  // Find the "credits" tile by its label, and the layout by its name.
  rl::ClearRecordedCalls();
  frame(At(5, 5));
  rl::Vector2 tile{}, thumb{};
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
    if (c.text == "L-credits") tile = {c.rec.x + c.rec.width / 2, c.rec.y + 4};
    if (c.text == "Focus 11") thumb = {c.rec.x + c.rec.width / 2, c.rec.y - 10};
  }
  ASSERT_NE(tile.x, 0);
  ASSERT_NE(thumb.x, 0);
  frame(At(tile.x, tile.y));
  frame(Press(tile.x, tile.y));
  SetupAction a = frame(Release(tile.x, tile.y));
  EXPECT_EQ(a.Open, "credits");
  EXPECT_TRUE(a.Done);
  EXPECT_TRUE(a.Apply.empty());
  frame(At(thumb.x, thumb.y));
  frame(Press(thumb.x, thumb.y));
  a = frame(Release(thumb.x, thumb.y));
  EXPECT_EQ(a.Apply, "focus");
  EXPECT_TRUE(a.ApplyBuiltin);
  EXPECT_TRUE(a.Done);
  EXPECT_TRUE(a.Open.empty());
}

TEST_F(SetupTest, TheLayoutRowsCellsAndWhatDoesNotFit) {
  const float tw = ThumbW(1.6f);
  EXPECT_EQ(setupLayoutW(model, tw), tw) << "a short name: the thumbnail's width";
  model.Layouts[0].Name = std::string(60, 'n');
  EXPECT_EQ(setupLayoutW(model, tw), std::trunc(2.5f * tw)) << "a long one: at most 2.5 thumbnails";
  model.Layouts[0].Name = "Focus 11";
  for (int i = 0; i < 11; ++i) {
    SetupLayout l;
    l.ID = "l" + std::to_string(i);
    l.Name = "Layout " + std::to_string(i);
    l.Spaces = 1;
    model.Layouts.push_back(std::move(l));
  }
  const float cw = setupLayoutW(model, tw);
  EXPECT_EQ(setupLayoutRowW(model, tw), 12 * (cw + theme::Gap) - theme::Gap);
  // On a narrow screen the row is cut: cells past its edge are not drawn.
  const rl::Rectangle narrow{0, 0, 500, 770};
  panel.OpenAtCorner();
  rl::ClearRecordedCalls();
  Frame(At(5, 5), [&] { panel.Draw(ctx, narrow, model); });
  int names = 0;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) names += c.text.starts_with("Layout ");
  EXPECT_GT(names, 0);
  EXPECT_LT(names, 11);
}

}  // namespace
}  // namespace views
