// Modal frames: sizes and placement against the screen, the head's rows, the
// button row, and what is drawn (scrim or none, nothing for empty boxes).
#include "ui/modal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/buttons.h"
#include "ui/section.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

::testing::AssertionResult Near(rl::Rectangle a, rl::Rectangle b) {
  // The fractional cases give values such as 281.6, so the comparison allows a small tolerance.
  const float e = 1e-3f;
  if (std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.width - b.width) < e &&
      std::fabs(a.height - b.height) < e) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                       << "} vs {" << b.x << ", " << b.y << ", " << b.width << ", " << b.height
                                       << "}";
}

ModalSpec Spec(float w, float h, float fw, float fh, float margin, rl::Vector2 at, bool anchored) {
  ModalSpec s;
  s.W = w;
  s.H = h;
  s.FracW = fw;
  s.FracH = fh;
  s.Margin = margin;
  s.At = at;
  s.Anchored = anchored;
  return s;
}

// Some of the cases worked through. "small window": the cap gives 400 − 120 = 280 by 500 − 120 =
// 380, centred at (60, 60). "anchored flips, then held inside": y = 400 − 8 − 430 = −38, held at
// 0. "tiny screen": the size goes below 0, so it is 0, centred at 10 + 50 and 20 + 50. "tiny
// anchored": the flipped 142 is held at the screen's far edge less 50, which is 60 and 70. "not a
// number": max and min carry the NaN through, the size becomes 0, and the panel is centred at 640.
TEST(Modals, SizeAndPlacement) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    rl::Rectangle screen;
    ModalSpec spec;
    rl::Rectangle want;
  } cases[] = {
      {"fits", {0, 0, 1280, 800}, Spec(360, 430, 0, 0, 0, {}, false), {460, 185, 360, 430}},
      {"small window", {0, 0, 400, 500}, Spec(360, 430, 0, 0, 0, {}, false), {60, 60, 280, 380}},
      {"capped", {0, 0, 1280, 800}, Spec(1180, 780, 0.78f, 0.86f, 0, {}, false), {60, 60, 1160, 680}},
      {"fractions win",
       {0, 0, 2560, 1440},
       Spec(1180, 780, 0.78f, 0.86f, 0, {}, false),
       {281.6f, 100.8f, 1996.8f, 1238.4f}},
      {"own margin", {0, 0, 400, 500}, Spec(360, 430, 0, 0, 10, {}, false), {20, 35, 360, 430}},
      {"screen offset", {100, 50, 1280, 800}, Spec(360, 430, 0, 0, 0, {}, false), {560, 235, 360, 430}},
      {"anchored", {0, 0, 1280, 800}, Spec(360, 430, 0, 0, 0, {640, 0}, true), {648, 8, 360, 430}},
      {"anchored near the corner",
       {0, 0, 1280, 800},
       Spec(360, 430, 0, 0, 0, {1200, 700}, true),
       {832, 262, 360, 430}},
      {"anchored flips, then held inside",
       {0, 0, 1280, 800},
       Spec(360, 430, 0, 0, 0, {100, 400}, true),
       {108, 0, 360, 430}},
      {"tiny screen: top-left wins", {10, 20, 100, 100}, Spec(360, 430, 0, 0, -5, {}, false), {60, 70, 0, 0}},
      {"tiny anchored", {10, 20, 100, 100}, Spec(50, 50, 0, 0, 1, {200, 200}, true),
       {60, 70, 50, 50}},
      {"not a number", {0, 0, 1280, 800}, Spec(nan, 430, 0, 0, 0, {}, false), {640, 185, 0, 430}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(modalPanel(c.screen, c.spec), c.want)) << c.name;
  }
}

TEST(Modals, HeadChromeAndBody) {
  ModalSpec s = Spec(360, 430, 0, 0, 0, {}, false);
  s.Title = "COMMANDS";
  // The head takes 49 from the top and Pad 6 at the bottom. The 49 is made of Pad 6, a title row
  // of 22 plus a gap of 4, a skip of 6, the rule of 1 plus 4, and another skip of 6.
  EXPECT_EQ(ModalChromeH(s), 55);
  EXPECT_EQ(ModalChromeW(s), 12);
  modalHead h = modalHeadIn({100, 100, 360, 430}, s);
  EXPECT_EQ(h.body.y, 149);
  EXPECT_EQ(h.body.y + h.body.height, 524);
  EXPECT_TRUE(SameRect(h.rule, {106, 138, 348, 1}));
  // On a 400-wide screen the 360 width is capped at 280; taking 2 × 6 off leaves 268.
  EXPECT_EQ(ModalBodyW({0, 0, 400, 500}, s), 268);

  s.Note = "pick one";
  // The note adds a row of 22 plus a gap of 4, so the chrome becomes 55 + 26 = 81.
  EXPECT_EQ(ModalChromeH(s), 81);
  h = modalHeadIn({100, 100, 360, 430}, s);
  EXPECT_EQ(h.body.y, 175);
  EXPECT_TRUE(SameRect(h.note, {106, 132, 348, 22}));
  // A panel too short for its head keeps a body of no height.
  EXPECT_EQ(modalHeadIn({0, 0, 100, 40}, s).body.height, 0);
}

TEST(Modals, RowsAndButtons) {
  // "OK" is narrower than the minimum, so its width is 88.
  EXPECT_EQ(ModalButtonW("OK"), 88);
  const std::string longLabel(40, 'w');
  EXPECT_EQ(ModalButtonW(longLabel), ButtonW(longLabel));

  const auto [rest, row] = ModalRow({0, 0, 400, 300}, 24);
  // The row starts at 300 − 24 = 276, and the rest ends 10 above it, at 266.
  EXPECT_TRUE(SameRect(row, {0, 276, 400, 24}));
  EXPECT_TRUE(SameRect(rest, {0, 0, 400, 266}));
  EXPECT_EQ(ModalRow({0, 0, 400, 20}, 24).first.height, 0);

  const float widths[] = {88, 120};
  const auto [label, buttons] = ModalButtonRow(widths, {10, 50, 400, 24});
  // The label gets 400 − 88 − 120 − 8 = 184. The buttons start at 10 + 184 + 4 = 198 and 198 + 88
  // + 4 = 290.
  EXPECT_TRUE(SameRect(label, {10, 50, 184, 24}));
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(SameRect(buttons[0], {198, 50, 88, 24}));
  EXPECT_TRUE(SameRect(buttons[1], {290, 50, 120, 24}));
  const auto [all, none] = ModalButtonRow({}, {10, 50, 400, 24});
  EXPECT_TRUE(SameRect(all, {10, 50, 400, 24}));
  EXPECT_TRUE(none.empty());
}

class ModalDrawing : public UiTest {};

TEST_F(ModalDrawing, ScrimOnlyWhenCentredAndNothingForEmptyBoxes) {
  // Counts the draw calls made in one frame, leaving out scissor calls. Any rectangle covering the
  // whole screen counts as the scrim. The pointer rests off screen, so nothing is hovered.
  const auto drawsAt = [&](const ModalSpec& s, rl::Rectangle screen) {
    rl::ClearRecordedCalls();
    Frame(At(-100, -100), [&] { BeginModal(ctx, screen, s); });
    bool scrim = false;
    int n = 0;
    for (const rl::Call& c : rl::RecordedCalls()) {
      if (c.kind == rl::CallKind::BeginScissor || c.kind == rl::CallKind::EndScissor) continue;
      ++n;
      if (c.kind == rl::CallKind::Rectangle && SameRect(c.rec, screen)) scrim = true;
    }
    return std::pair{scrim, n};
  };
  ModalSpec centred = Spec(360, 430, 0, 0, 0, {}, false);
  centred.Title = "COMMANDS";
  ModalSpec anchored = centred;
  anchored.Anchored = true;
  anchored.At = {640, 0};
  EXPECT_TRUE(drawsAt(centred, {0, 0, 1280, 800}).first);
  const auto [scrim, n] = drawsAt(anchored, {0, 0, 1280, 800});
  EXPECT_FALSE(scrim);
  EXPECT_GT(n, 0);
  // On a 100-wide screen the 60 margins leave a panel of size 0, so nothing is drawn. An empty
  // screen draws neither the scrim nor the panel.
  EXPECT_EQ(drawsAt(anchored, {0, 0, 100, 100}).second, 0) << "an empty panel draws nothing";
  EXPECT_EQ(drawsAt(centred, {0, 0, 0, 0}).second, 0);
}

TEST(Stacks, RowAddsTheGapSkipDoesNot) {
  Stack s = NewStack({0, 0, 200, 100});
  // The stack starts inside a padding of 6. Row adds a gap of 4 after each row, and Skip adds only
  // what it is given, so Bottom stays at the last row's bottom of 26.
  EXPECT_TRUE(SameRect(s.Remaining(), {6, 6, 188, 88}));
  EXPECT_TRUE(SameRect(s.Row(20), {6, 6, 188, 20}));
  EXPECT_EQ(s.Bottom(), 26);
  EXPECT_EQ(s.Remaining().y, 30);
  s.Skip(5);
  EXPECT_EQ(s.Remaining().y, 35);
  EXPECT_EQ(s.Bottom(), 26);
  EXPECT_EQ(s.Remaining().height, 59);
  Stack in = NewStackIn({0, 0, 200, 100});
  EXPECT_EQ(in.gap, theme::Gap);
  EXPECT_EQ(in.Bottom(), 0);
}

}  // namespace
}  // namespace ui
