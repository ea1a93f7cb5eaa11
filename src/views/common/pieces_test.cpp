// The shared pane pieces: the scroller's lane and reset, the grid's even
// gaps, one undo step per gesture, the dismiss test and the label column.
#include <cmath>
#include <random>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/test_util.h"
#include "ui/text.h"
#include "views/common/cellgrid.h"
#include "views/common/docedit.h"
#include "views/common/forms.h"
#include "views/common/panescroll.h"

namespace views {
namespace {

using ui::testing::UiTest;

class PiecesTest : public UiTest {};

// A frame of the scroller over r with one row of height h; the stack's
// width and the content rectangle of BeginIn are returned.
struct ScrollFrame {
  float stackW, contentW;
};

TEST_F(PiecesTest, PaneScrollShowsItsLaneOneFrameAfterTheContentOutgrowsTheRegion) {
  const rl::Rectangle region{10, 20, 200, 300};
  for (float extra : {0.0f, 1.0f}) {
    SCOPED_TRACE(extra);
    PaneScroll ps;
    ps.off = 50;  // a stale offset: content that fits puts it back to the top
    auto frame = [&] {
      ScrollFrame out{};
      Frame(At(0, 0), [&] {
        ui::Stack st = ps.Begin(region);
        out.stackW = st.Remaining().width;
        EXPECT_EQ(ps.pad, theme::Pad);
        st.Row(region.height - 2 * theme::Pad + extra);
        ps.End(ctx, "pane", st);
      });
      return out;
    };
    ScrollFrame first = frame();
    EXPECT_EQ(first.stackW, region.width - 2 * theme::Pad);  // nothing measured yet
    EXPECT_EQ(ps.contentH, region.height + extra);
    ScrollFrame second = frame();
    const float lane = extra > 0 ? PaneScroll::kLane : 0;
    EXPECT_EQ(second.stackW, region.width - lane - 2 * theme::Pad);
    auto [st, content] = ps.BeginIn(region);
    EXPECT_TRUE(ui::testing::SameRect(content, {10, 20, region.width - lane, 300}));
    EXPECT_EQ(st.Remaining().width, region.width - lane);
    if (extra == 0) {
      EXPECT_EQ(ps.off, 0);
    }
  }
}

TEST_F(PiecesTest, PaneScrollTakesTheWheelInStepsOfThreeTreeRowsAndIgnoresAnEmptyRegion) {
  PaneScroll ps;
  const rl::Rectangle region{0, 0, 200, 300};
  for (int i = 0; i < 2; i++) {
    input::Frame in = At(100, 100);
    if (i == 1) in.Wheel = {0, -1};
    Frame(in, [&] {
      ui::Stack st = ps.Begin(region);
      st.Row(2000);
      ps.End(ctx, "pane", st);
    });
  }
  EXPECT_EQ(ps.off, 84);
  PaneScroll empty;
  Frame(At(0, 0), [&] {
    ui::Stack st = empty.Begin({0, 0, 0, 300});
    st.Row(500);
    empty.End(ctx, "empty", st);
  });
  EXPECT_EQ(empty.contentH, 0);
}

TEST(CellGrid, CountsRowsAndHeights) {
  const CellGrid g{24, 2};
  struct Case {
    int n;
    float width;
    int cols, rows;
    float height;
  } cases[] = {
      {5, 10, 1, 5, 5 * 24 - 2},   // narrower than a step: one column
      {0, 100, 4, 0, 0},           // nothing: no rows, no height
      {-3, 100, 4, 0, 0},
      {7, 72, 3, 3, 3 * 24 - 2},  // 7 items in 3 columns
      {8, 96, 4, 2, 2 * 24 - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(g.Cols(c.width), c.cols);
    EXPECT_EQ(g.Rows(c.n, c.width), c.rows);
    EXPECT_EQ(g.Height(c.n, c.width), c.height);
  }
}

TEST(CellGrid, FractionalStepsKeepWholeEdgesAndEqualGaps) {
  const CellGrid g{22.5f, 2};
  const int cols = 9;
  for (int i = 0; i < 27; i++) {
    rl::Rectangle c = g.CellAt(i, cols, 3.5f, 0);
    EXPECT_EQ(c.x, std::round(c.x));
    EXPECT_EQ(c.y, std::round(c.y));
    EXPECT_EQ(c.width, std::round(c.width));
    if (i % cols + 1 < cols) {
      rl::Rectangle right = g.CellAt(i + 1, cols, 3.5f, 0);
      EXPECT_EQ(right.x - (c.x + c.width), 2) << i;
    }
    if (i + cols < 27) {
      rl::Rectangle below = g.CellAt(i + cols, cols, 3.5f, 0);
      EXPECT_EQ(below.y - (c.y + c.height), 2) << i;
    }
  }
}

// A control that sets the first layer's opacity (a slider over a copy of
// the value, written back after Changing); the pane settles after it.
class DocEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    d = doc::New(8, 8);
  }
  // One frame: a change when change is set, then Settle.
  void Step(const input::Frame& in, bool change) {
    Frame(in, [&] {
      if (change) {
        edit.ChangingComposite(*d);  // before the write, so the step's snapshot holds the old value
        d->Layers[0]->Opacity = static_cast<float>(++value % 100) / 100;
      }
      edit.Settle(ctx, *d);
    });
  }
  int Steps() const { return d->HistoryUse().steps; }

  std::unique_ptr<doc::Document> d;
  DocEdit edit;
  int value = 0;
};

TEST_F(DocEditTest, ADragWithPausesIsOneStepCommittedAfterTheRelease) {
  const int before = Steps();
  Step(Press(10, 10), true);
  for (int i = 1; i < 40; i++) Step(Hold(10 + i, 10), i % 4 != 0);  // still held on the paused frames
  Step(Hold(50, 10), false);
  EXPECT_EQ(Steps(), before);
  EXPECT_TRUE(d->EditOpen());
  Step(Release(50, 10), true);  // a change in the release frame keeps it open
  EXPECT_TRUE(d->EditOpen());
  Step(At(50, 10), false);
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_FALSE(edit.editing);
}

TEST_F(DocEditTest, ATypedChangeCommitsInTheNextFrameWithoutAChange) {
  const int before = Steps();
  Step(At(0, 0), true);
  EXPECT_TRUE(d->EditOpen());
  Step(At(0, 0), false);
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(Steps(), before + 1);
  Step(At(0, 0), false);  // nothing more to close
  EXPECT_EQ(Steps(), before + 1);
}

TEST_F(DocEditTest, RandomGesturesMakeOneStepEachAndUndoAllTheWayBack) {
  std::mt19937 rng(2112);
  const float start = d->Layers[0]->Opacity;
  const int before = Steps();
  const int gestures = 60;
  for (int g = 0; g < gestures; g++) {
    if (rng() % 2) {
      // A drag: the press changes, then held frames change or pause.
      Step(Press(1, 1), true);
      for (int n = static_cast<int>(rng() % 20); n > 0; n--) Step(Hold(2, 2), rng() % 3 != 0);
      Step(Release(2, 2), rng() % 2);
    } else {
      Step(At(0, 0), true);  // a typed value
    }
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; n--) Step(At(0, 0), false);
  }
  EXPECT_EQ(Steps(), before + gestures);
  for (int g = 0; g < gestures; g++) ASSERT_TRUE(d->Undo()) << g;
  EXPECT_FALSE(d->Undo());
  EXPECT_EQ(d->Layers[0]->Opacity, start);
}

TEST_F(PiecesTest, ClickedAwayAnswersOnlyTheLeftPressOutside) {
  const rl::Rectangle r{100, 100, 50, 50};
  struct Case {
    input::Frame in;
    bool want;
  } cases[] = {
      {Press(10, 10), true},     {Press(120, 120), false}, {Hold(10, 10), false},
      {Release(10, 10), false},  {Press(10, 10, 2), false}, {At(10, 10), false},
  };
  int i = 0;
  for (const Case& c : cases) {
    bool got = false;
    Frame(c.in, [&] { got = clickedAway(ctx, r); });
    EXPECT_EQ(got, c.want) << "case " << i++;
  }
}

TEST_F(PiecesTest, TheLabelColumnWidensForALongerTranslation) {
  i18n::Set("en");
  const float en = fieldLabelW();
  EXPECT_GE(en, 90);
  EXPECT_EQ(fieldLabels().size(), 15u);
  i18n::Set("es");
  const float es = fieldLabelW();
  // "Nombre del archivo" is the longest Spanish label.
  EXPECT_EQ(es, std::max(90.0f, ui::TextWidthAt(13, "Nombre del archivo") + 2 * theme::Pad));
  EXPECT_GT(es, en);
  i18n::Set("en");
}

}  // namespace
}  // namespace views
