// The mirror-axes popup and the canvas popups, headless: clicks on their
// controls through the toolkit, what they write into the document, which
// undo steps and revisions that makes, and what the popups draw.
#include "views/canvas/axispanel.h"

#include <algorithm>
#include <optional>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "ui/test_util.h"
#include "views/canvas/canvaspopups.h"
#include "views/canvas/symmetrychip.h"

namespace views {
namespace {

constexpr rl::Rectangle kBounds{0, 0, 1280, 770};
constexpr rl::Rectangle kChip{600, 700, 30, 26};

class AxisPanelTest : public ui::testing::KeyedUiTest {
 protected:
  void Run(const input::Frame& in) {
    rl::ClearRecordedCalls();
    Frame(in, [&] { p.Process(ctx, *d, kBounds); });
    calls = rl::RecordedCalls();
  }
  // The centre of bar item i as the open popup lays it out now.
  rl::Vector2 Item(size_t i) {
    const rl::Rectangle in = ui::Inset(p.Rect(), theme::Pad);
    const ui::BarPlan plan = axisBar(nullptr, "axispanel", *d).Solve(in.width);
    EXPECT_LT(i, plan.Slots().size());
    const rl::Rectangle r = plan.Slots()[i].Rect;
    return {std::round(in.x) + r.x + r.width / 2, std::round(in.y) + r.y + r.height / 2};
  }
  void Click(rl::Vector2 at) {
    Run(At(at.x, at.y));
    Run(Press(at.x, at.y));
    Run(Release(at.x, at.y));
    Run(At(at.x, at.y));
  }
  bool Shows(std::string_view s) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const rl::Call& c) { return c.kind == rl::CallKind::Text && c.text == s; });
  }
  void Open(int w, int h) {
    d = doc::New(w, h);
    d->MarkSaved();
    p.Open(kChip, ui::MenuAbove, *d, kBounds);
    Run(At(0, 0));
  }
  size_t Items() { return axisBar(nullptr, "axispanel", *d).items.size(); }

  AxisPanel p;
  std::unique_ptr<doc::Document> d;
  std::vector<rl::Call> calls;
};

// Bar items: the four toggles, the separator, then "off" (while an axis is
// on) and the centre button, then the arrows.
TEST_F(AxisPanelTest, CentringDecidesTheDiagonals) {
  struct tcase {
    int w, h;
    bool diagonals;
  };
  for (const tcase& tc : {tcase{16, 16, true}, tcase{16, 15, false}}) {
    SCOPED_TRACE(tc.h);
    Open(tc.w, tc.h);
    EXPECT_TRUE(p.IsOpen());
    // Above the chip.
    EXPECT_LE(p.Rect().y + p.Rect().height, kChip.y);
    Click(Item(5));  // centre
    EXPECT_EQ(d->Sym.AxisX2, tc.w);
    EXPECT_EQ(d->Sym.AxisY2, tc.h);
    EXPECT_EQ(d->Sym.CanDiagonal(), tc.diagonals);
    Click(Item(2));  // diagonal
    EXPECT_EQ(d->Sym.On[2], tc.diagonals);
    // Saved in the project, no undo step.
    // Saved in the project without an undo step; nothing changed, nothing
    // to save.
    EXPECT_EQ(d->Dirty(), tc.diagonals);
    EXPECT_EQ(d->HistoryUse().steps, 0);
  }
}

TEST_F(AxisPanelTest, ADisabledDiagonalThatIsOnStaysOn) {
  Open(16, 16);
  d->Sym.Centre(16, 16);
  d->Sym.On[2] = true;
  d->Sym.AxisY2 = 15;  // as a resize might leave it
  Run(At(0, 0));
  Click(Item(2));
  EXPECT_TRUE(d->Sym.On[2]);
  EXPECT_TRUE(Shows("\\"));
  // The chip's glyph still draws it lit.
  rl::ClearRecordedCalls();
  drawSymmetryAxes(d->Sym, {10, 10, 30, 26});
  const std::vector<rl::Call> lines = CallsOf(rl::CallKind::LineThick);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].color.r, theme::Accent.r);
  EXPECT_EQ(lines[2].color.g, theme::Accent.g);
  EXPECT_EQ(lines[2].color.b, theme::Accent.b);
  EXPECT_FLOAT_EQ(lines[2].thick, 1.6f);
}

TEST_F(AxisPanelTest, NudgesOffAndTheArrowsComeAndGo) {
  Open(16, 16);
  Click(Item(5));
  const size_t bare = Items();
  const float w0 = p.Rect().width;
  EXPECT_FALSE(Shows("off"));
  Click(Item(0));  // vertical on: "off" and two arrows join
  EXPECT_TRUE(d->Sym.On[0]);
  EXPECT_EQ(Items(), bare + 3);
  Run(At(0, 0));
  EXPECT_TRUE(Shows("off"));
  EXPECT_GT(p.Rect().width, w0);
  // Items: 5 off, 6 centre, 7 left, 8 right.
  Click(Item(7));
  Click(Item(7));
  EXPECT_EQ(d->Sym.AxisX2, 12);
  EXPECT_TRUE(d->Sym.CanDiagonal());
  Click(Item(1));  // horizontal on: its arrows come after the vertical's
  EXPECT_EQ(Items(), bare + 5);
  Click(Item(10));  // down
  EXPECT_EQ(d->Sym.AxisY2, 18);
  Click(Item(5));  // off
  EXPECT_FALSE(d->Sym.Enabled());
  EXPECT_EQ(Items(), bare);
  Run(At(0, 0));
  EXPECT_FLOAT_EQ(p.Rect().width, w0);
  EXPECT_EQ(d->HistoryUse().steps, 0);
}

TEST_F(AxisPanelTest, NudgesStopAtTheLimit) {
  doc::Symmetry s;
  s.AxisX2 = doc::kAxisLimit - 3;
  s.AxisY2 = -doc::kAxisLimit + 1;
  s.Nudge(doc::Axis::Vertical, 1);
  EXPECT_EQ(s.AxisX2, doc::kAxisLimit - 1);
  s.Nudge(doc::Axis::Vertical, 1);
  EXPECT_EQ(s.AxisX2, doc::kAxisLimit - 1);
  s.Nudge(doc::Axis::Horizontal, -1);
  EXPECT_EQ(s.AxisY2, -doc::kAxisLimit + 1);
  s.Nudge(doc::Axis::Vertical, -2000000000);
  EXPECT_EQ(s.AxisX2, doc::kAxisLimit - 1);
  s.Nudge(doc::Axis::Diagonal, 1);
  EXPECT_EQ(s.AxisX2, doc::kAxisLimit - 1);
}

TEST_F(AxisPanelTest, TheCycleKeyStepsTheAxesInsideThePopup) {
  Open(16, 16);
  input::Frame f = At(0, 0);
  f.Pressed.Add(keys::KeyA + 12);
  f.Down.Add(keys::KeyA + 12);
  Run(f);
  EXPECT_EQ(d->Sym.Count(), 1);
  EXPECT_TRUE(d->Dirty());
}

TEST_F(AxisPanelTest, EscapeOrAPressOutsideClosesWithoutAChange) {
  for (int how = 0; how < 2; ++how) {
    Open(16, 16);
    const doc::Symmetry was = d->Sym;
    if (how == 0) {
      input::Frame f = At(0, 0);
      f.Pressed.Add(keys::KeyEscape);
      f.Down.Add(keys::KeyEscape);
      Run(f);
    } else {
      Run(Press(5, 5));
      Run(Release(5, 5));
    }
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(d->Sym, was);
    EXPECT_FALSE(d->Dirty());
  }
}

// ---- the opacity and insert popups ---------------------------------------------------

class CanvasPopupsTest : public ui::testing::KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    d = doc::New(8, 8);
    d->MarkSaved();
  }
  std::unique_ptr<doc::Document> d;
};

TEST_F(CanvasPopupsTest, AnOpacityDragIsOneStepCommittedAfterThePopupCloses) {
  OpacityPanel op;
  op.Open(kChip, ui::MenuAbove, kBounds);
  auto run = [&](const input::Frame& in) { Frame(in, [&] { op.Process(ctx, *d, kBounds); }); };
  run(At(0, 0));
  const rl::Rectangle in = ui::Inset(op.Rect(), theme::Pad);
  const ui::sliderRow parts = ui::sliderParts({in.x, in.y, in.width, ui::SliderH("Opacity", in.width)});
  const float y = parts.track.y + parts.track.height / 2;
  const float x1 = parts.track.x + parts.track.width - 1, x04 = x1 - parts.track.width * 0.6f;
  const uint64_t shape = d->ShapeRev();
  run(At(x1, y));
  run(Press(x1, y));
  for (int i = 1; i <= 10; ++i) run(Hold(x1 + (x04 - x1) * float(i) / 10, y));

  EXPECT_NEAR(d->Layers[0]->Opacity, 0.4f, 0.011f);
  // Released outside: the popup closes, the drag is still one step, settled
  // in a later frame.
  run(Release(x04, y));
  run(Press(5, 5));
  run(Release(5, 5));
  EXPECT_FALSE(op.IsOpen());
  run(At(5, 5));
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(d->HistoryUse().steps, 1);
  EXPECT_EQ(d->ShapeRev(), shape);
  ASSERT_TRUE(d->Undo());
  EXPECT_FLOAT_EQ(d->Layers[0]->Opacity, 1);
}

TEST_F(CanvasPopupsTest, TheInsertPopupOffersOneButtonForItsKind) {
  struct tcase {
    InsertKind kind;
    InsertChoice want;
  };
  for (const tcase& tc : {tcase{InsertPaste, InsertPasteAsLayer}, tcase{InsertPicture, InsertPlaceAsLayer},
                          tcase{7, InsertPasteAsLayer}}) {
    SCOPED_TRACE(int(tc.kind));
    InsertPanel ip;
    ip.Open(kChip, ui::MenuAbove, tc.kind, kBounds);
    InsertChoice got = InsertNothing;
    auto run = [&](const input::Frame& in) {
      Frame(in, [&] {
        if (InsertChoice c = ip.Process(ctx, kBounds); c != InsertNothing) got = c;
      });
    };
    run(At(0, 0));
    const rl::Rectangle in = ui::Inset(ip.Rect(), theme::Pad);
    const rl::Rectangle r = insertBar(nullptr, "insertpanel", tc.kind, nullptr).Solve(in.width).Slots()[0].Rect;
    const float x = std::round(in.x) + r.x + r.width / 2, y = std::round(in.y) + r.y + r.height / 2;
    run(At(x, y));
    run(Press(x, y));
    run(Release(x, y));
    EXPECT_EQ(got, tc.want);
    EXPECT_FALSE(ip.IsOpen());
  }
  // Escape closes it with no choice.
  InsertPanel ip;
  ip.Open(kChip, ui::MenuAbove, InsertPaste, kBounds);
  Frame(At(0, 0), [&] { ip.Process(ctx, kBounds); });
  input::Frame f = At(0, 0);
  f.Pressed.Add(keys::KeyEscape);
  f.Down.Add(keys::KeyEscape);
  InsertChoice got = InsertNothing;
  Frame(f, [&] { got = ip.Process(ctx, kBounds); });
  EXPECT_EQ(got, InsertNothing);
  EXPECT_FALSE(ip.IsOpen());
}

}  // namespace
}  // namespace views
