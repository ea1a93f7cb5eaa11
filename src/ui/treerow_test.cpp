// Tree rows, headless: where labels and controls sit, which key each click
// reports, the rename flow, scrolling, sliding rows and the slab mark.
#include "ui/treerow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::UiTest;

// The label is "Layer " plus the key, so tests find a row's drawn text by that label.
TreeRow Row(std::string key) {
  TreeRow r;
  r.Key = key;
  r.Label = "Layer " + key;
  return r;
}

// Run draws one frame of the tree "t" and keeps the scroll offset in off across frames.
class Trees : public UiTest {
 protected:
  TreeResult Run(const input::Frame& in, const std::vector<TreeRow>& rows, rl::Rectangle r = {0, 0, 400, 300},
                 std::string_view current = {}) {
    TreeResult res;
    Frame(in, [&] { res = ctx.Tree("t", r, rows, current, &off); });
    return res;
  }
  // Press and release at (x, y) with the clock moved on by dt first.
  TreeResult Click(float x, float y, const std::vector<TreeRow>& rows, double dt = 1) {
    // RenameFlow shows that dt decides double clicks: 0.1 after the previous click makes the
    // second click of a pair, and the default 1 keeps clicks apart.
    clock += dt;
    rl::SetClock(clock);
    Run(Press(x, y), rows);
    return Run(Release(x, y), rows);
  }
  // The x and y of a drawn text in the last frame, or (-1, -1).
  static rl::Vector2 TextPos(std::string_view text) {
    // The first text drawn with that string wins, so labels must be unique.
    for (const rl::Call& c : CallsOf(rl::CallKind::Text)) {
      if (c.text == text) return {c.rec.x, c.rec.y};
    }
    return {-1, -1};
  }
  float off = 0;
  double clock = 100;
};

TEST_F(Trees, LeafAndParentLabelsLineUp) {
  TreeRow parent = Row("p");
  parent.HasChildren = true;
  TreeRow leaf = Row("l");
  TreeRow deep = Row("d");
  deep.Depth = 2;
  rl::ClearRecordedCalls();
  // The pointer is placed off the list so no row is hovered.
  Run(At(-100, -100), {parent, leaf, deep});
  // A leaf keeps room for the expander, 14 plus a 6 gap, so it lines up with its parent at 20;
  // depth 2 adds 2 × 12 = 24.
  EXPECT_EQ(TextPos("Layer p").x, 20 + theme::Pad);
  EXPECT_EQ(TextPos("Layer l").x, 20 + theme::Pad);
  EXPECT_EQ(TextPos("Layer d").x, 24 + 20 + theme::Pad);
}

TEST_F(Trees, ScrollingListsAreNarrowerAndANotchIsThreeRows) {
  const auto rowsOf = [](int n) {
    std::vector<TreeRow> rows;
    for (int i = 0; i < n; ++i) rows.push_back(Row(std::to_string(i)));
    return rows;
  };
  const auto selectedWidth = [&](int n) {
    rl::ClearRecordedCalls();
    // Current "0" selects the first row, whose full-width rectangle at y 0 is measured.
    Run(At(-100, -100), rowsOf(n), {0, 0, 400, 300}, "0");
    for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) {
      if (c.rec.y == 0 && c.rec.height == TreeRowH()) return c.rec.width;
    }
    return -1.0f;
  };
  EXPECT_EQ(selectedWidth(5), 400);
  // Forty rows overflow the 300-high area, and each row loses 12 of its width.
  EXPECT_EQ(selectedWidth(40), 388);
  input::Frame f = At(100, 100);
  f.Wheel = {0, -1};
  Run(f, rowsOf(40));
  // One notch down scrolls three rows: 84 = 3 × 28, where TreeRowH is 28.
  EXPECT_EQ(off, 84);
}

TEST_F(Trees, EachControlReportsOnlyItsKey) {
  TreeRow r = Row("a");
  r.HasChildren = true;
  r.Checkable = true;
  r.Toggle = "visible";
  r.Visible = true;
  r.HasSolo = true;
  r.Reorderable = true;
  r.CanMoveUp = true;
  r.CanMoveDown = false;
  r.Action = "Go";
  // Expander [0, 14), pick [20, 31), vis [36, 47), solo [52, 66), up
  // [66, 80), down [80, 94), the label from 94, the button at the right.
  const struct {
    const char* what;
    float x;
    std::string TreeResult::*field;  // null: nothing at all
  } cases[] = {
      {"expander", 7, &TreeResult::Expand}, {"pick", 25, &TreeResult::PickKey}, {"vis", 41, &TreeResult::VisKey},
      {"solo", 59, &TreeResult::SoloKey},   {"up", 73, &TreeResult::UpKey},     {"down (disabled)", 87, nullptr},
      {"label", 200, &TreeResult::Clicked}, {"action", 380, &TreeResult::ActKey},
  };
  // The xs sit inside the slots: boxes start at 20 and step 16, then the solo, up and down slots
  // take 14 each, and the label starts at 94.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A y of 14 is the middle of the first 28-high row; the default dt keeps the cases from
    // forming double clicks.
    const TreeResult res = Click(c.x, 14, {r});
    std::vector<std::string> set;
    // Every string key except RenameText is gathered, so exactly one entry means the control
    // reported only itself.
    for (auto f : {&TreeResult::Clicked, &TreeResult::Expand, &TreeResult::RenameKey, &TreeResult::VisKey,
                   &TreeResult::PickKey, &TreeResult::SoloKey, &TreeResult::UpKey, &TreeResult::DownKey,
                   &TreeResult::ActKey}) {
      if (!(res.*f).empty()) set.push_back(res.*f);
    }
    if (c.field) {
      EXPECT_EQ(res.*(c.field), "a");
      EXPECT_EQ(set.size(), 1u);
    } else {
      EXPECT_TRUE(set.empty());
    }
  }
}

TEST_F(Trees, TheRowUnderThePointerShowsItsHoverWash) {
  TreeRow r = Row("a");
  r.Checkable = true;
  // A leaf still reserves the 20 of expander room; the pick box adds one 16 step.
  EXPECT_EQ(rowLeadW(r), 20 + 16);
  const rl::Color wash = theme::RowHover();
  const auto washed = [&](float x) {
    rl::ClearRecordedCalls();
    Run(At(x, 14), {r});
    for (const rl::Call& c : rl::RecordedCalls()) {
      // The wash is recognised by its 400 width and the exact hover colour.
      if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) && c.rec.width == 400 &&
          c.color.r == wash.r && c.color.g == wash.g && c.color.b == wash.b && c.color.a == wash.a) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(washed(200)) << "over the label";
  EXPECT_FALSE(washed(25)) << "over the pick box";
}

TEST_F(Trees, RenameFlow) {
  TreeRow r = Row("a");
  r.Renamable = true;
  EXPECT_EQ(Click(200, 14, {r}).Clicked, "a");
  // A second click 0.1 later on a renamable label opens an editor with id "t.edit." plus the key.
  const TreeResult second = Click(200, 14, {r}, 0.1);
  EXPECT_TRUE(second.Clicked.empty()) << "the click that starts a rename reports nothing";
  EXPECT_TRUE(ctx.Editing("t.edit.a"));
  // The editor starts from the current label.
  EXPECT_EQ(ctx.Edit().text.String(), "Layer a");
  input::Frame enter = At(-100, -100);
  enter.Pressed.Add(keys::KeyEnter);
  TreeResult done = Run(enter, {r});
  EXPECT_EQ(done.RenameKey, "a");
  // Enter reports even an unchanged text, so the caller must compare it to the label.
  EXPECT_EQ(done.RenameText, "Layer a") << "an unchanged text is still reported";

  // A click 1 later starts fresh, and the one 0.1 after it opens the editor again.
  Click(200, 14, {r}, 1);
  Click(200, 14, {r}, 0.1);
  ASSERT_TRUE(ctx.Editing("t.edit.a"));
  input::Frame esc = At(-100, -100);
  esc.Pressed.Add(keys::KeyEscape);
  // Escape ends the edit without reporting a rename.
  done = Run(esc, {r});
  EXPECT_TRUE(done.RenameKey.empty());
  EXPECT_FALSE(ctx.Editing("t.edit.a"));

  r.Renamable = false;
  Click(200, 14, {r}, 1);
  // Without Renamable a quick second click is just another click.
  EXPECT_EQ(Click(200, 14, {r}, 0.1).Clicked, "a") << "a row that cannot be renamed reports every click";
  EXPECT_FALSE(ctx.EditingAny());
}

TEST_F(Trees, MovedRowsSlideIntoTheirNewSlot) {
  std::vector<TreeRow> rows = {Row("a"), Row("b"), Row("c")};
  rl::ClearRecordedCalls();
  Run(At(-100, -100), rows);
  const float slotY = TextPos("Layer b").y;
  // After the swap b sits in the first slot.
  std::swap(rows[0], rows[1]);  // b moves up one
  rl::ClearRecordedCalls();
  Run(At(-100, -100), rows);
  // How far below its new slot b is drawn: at first nearly one row, already eased a little.
  const float first = TextPos("Layer b").y - (slotY - TreeRowH());
  EXPECT_GT(first, 0.5f * TreeRowH()) << "drawn nearly one row lower at first";
  EXPECT_LT(first, TreeRowH());
  // Sixty more frames let the slide settle within half a pixel.
  for (int i = 0; i < 60; ++i) Run(At(-100, -100), rows);
  rl::ClearRecordedCalls();
  Run(At(-100, -100), rows);
  EXPECT_NEAR(TextPos("Layer b").y, slotY - TreeRowH(), 0.5f);
}

TEST(TreeSlabs, MarkPlaces) {
  const struct {
    int back, front, docBack, docFront;
    float x, w;
    float wantX, wantW;
  } cases[] = {
      {3, 3, 0, 8, 0, 40, 15, 1},   {0, 8, 0, 8, 10, 40, 10, 40}, {8, 8, 0, 8, 0, 40, 39, 1},
      {-5, 20, 0, 8, 0, 40, 0, 40}, {2, 6, 0, 8, 0, 40, 10, 20},  {5, 5, 5, 5, 0, 40, 0, 1},
  };
  // Worked cases: 3..3 of 0..8 over 40 gives x 15 and width clamped up to 1; 8..8 is pulled back
  // to 39 so it stays inside; -5..20 clamps to the whole 0..40; 2..6 gives 10 and 20; an empty
  // range 5..5 gives x 0 and width 1.
  for (const auto& c : cases) {
    const auto [x, w] = treeSlabMark(c.back, c.front, c.docBack, c.docFront, c.x, c.w);
    EXPECT_FLOAT_EQ(x, c.wantX) << c.back << ".." << c.front;
    EXPECT_FLOAT_EQ(w, c.wantW) << c.back << ".." << c.front;
  }
  TreeRow r;
  r.Action = "Go";
  r.Slab = {1, 2, 0, 8};
  r.Suffix = "x";
  const rl::Rectangle R{0, 0, 300, 28};
  // The action button takes the tail before the slab and the suffix.
  EXPECT_EQ(rowTail(r, R).first.width, 300 - theme::Pad - ButtonW("Go")) << "the action wins";
  r.Action.clear();
  // Without an action the slab takes its fixed width of 44.
  EXPECT_EQ(rowTail(r, R).first.width, 300 - theme::Pad - 44) << "then the slab";
  r.Slab = {};
  // An empty slab is not shown, so the suffix at size 13 sets the tail.
  EXPECT_EQ(rowTail(r, R).first.width, 300 - theme::Pad - TextWidthAt(13, "x"));
}

}  // namespace
}  // namespace ui
