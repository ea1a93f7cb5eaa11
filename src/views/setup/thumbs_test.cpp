// Layout thumbnails: the cards a pane tree cuts a rectangle into, the
// thumbnail width for a screen's shape, and the workspace badge.
#include "views/setup/thumbs.h"

#include <cmath>
#include <limits>

#include "theme/theme.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace views {
namespace {

using ui::testing::SameRect;
using ui::testing::UiTest;

class ThumbTest : public UiTest {};

std::unique_ptr<LayoutShape> leaf(ui::Icon icon = 0) {
  auto s = std::make_unique<LayoutShape>();
  s->Icon = icon;
  return s;
}

std::unique_ptr<LayoutShape> split(ui::Dir dir, float ratio, std::unique_ptr<LayoutShape> a,
                                   std::unique_ptr<LayoutShape> b) {
  auto s = std::make_unique<LayoutShape>();
  s->Dir = dir;
  s->Ratio = ratio;
  s->A = std::move(a);
  s->B = std::move(b);
  return s;
}

TEST_F(ThumbTest, WidthFollowsTheScreensShapeWithinItsRange) {
  const struct {
    float aspect, w;
  } cases[] = {{3, 105},      {2.4f, 105},  {16.0f / 9, 78}, {1, 44}, {0.6f, 26},
               {0.3f, 26},    {0, 26},      {-1, 26},        {std::numeric_limits<float>::quiet_NaN(), 26},
               {std::numeric_limits<float>::infinity(), 105}};
  for (const auto& c : cases) EXPECT_EQ(ThumbW(c.aspect), c.w) << c.aspect;
}

TEST_F(ThumbTest, ASplitLeavesAOnePixelGapOnTheFirstSide) {
  const auto s = split(0, 0.5f, leaf(1), leaf(2));
  const auto cards = ThumbLeaves(s.get(), {0, 0, 78, 44});
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_TRUE(SameRect(cards[0].Box, {0, 0, 38, 44}));
  EXPECT_TRUE(SameRect(cards[1].Box, {39, 0, 39, 44}));
  EXPECT_EQ(cards[0].Shape, s->A.get());
  EXPECT_EQ(cards[1].Shape, s->B.get());
  // Drawn: the well over the whole rectangle first, then the cards; the
  // column x 38 is only the well's.
  rl::ClearRecordedCalls();
  Frame(At(0, 0), [&] { LayoutThumb(s.get(), {0, 0, 78, 44}); });
  std::vector<rl::Rectangle> fills;
  for (const rl::Call& c : rl::RecordedCalls())
    if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded)) fills.push_back(c.rec);
  ASSERT_GE(fills.size(), 3u);
  EXPECT_TRUE(SameRect(fills[0], {0, 0, 78, 44}));
  for (size_t i = 1; i < fills.size(); ++i)
    EXPECT_FALSE(fills[i].x <= 38 && fills[i].x + fills[i].width > 38) << "a card over the gap";
}

TEST_F(ThumbTest, SplitsInTreeOrderAtWholePixelsAndOddRatiosSplitInTheMiddle) {
  // A stacked split inside the right half, from a box not at the origin.
  const auto s = split(0, 0.25f, leaf(), split(1, 0.5f, leaf(), leaf()));
  const auto cards = ThumbLeaves(s.get(), {10, 20, 101, 45});
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_TRUE(SameRect(cards[0].Box, {10, 20, 24, 45}));   // trunc(25.25) = 25, less the gap
  EXPECT_TRUE(SameRect(cards[1].Box, {35, 20, 76, 21}));   // trunc(22.5) = 22, less the gap
  EXPECT_TRUE(SameRect(cards[2].Box, {35, 42, 76, 23}));
  for (float r : {0.0f, 1.0f, 1.5f, -0.2f, std::numeric_limits<float>::quiet_NaN()}) {
    const auto odd = split(0, r, leaf(), leaf());
    const auto c = ThumbLeaves(odd.get(), {0, 0, 78, 44});
    ASSERT_EQ(c.size(), 2u) << r;
    EXPECT_EQ(c[0].Box.width, 38) << r;
  }
  // A share of a pixel or less leaves A nothing: it is left out.
  const auto squeezed = split(0, 0.01f, leaf(1), leaf(2));
  const auto c = ThumbLeaves(squeezed.get(), {0, 0, 78, 44});
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].Shape, squeezed->B.get());
  EXPECT_TRUE(SameRect(c[0].Box, {0, 0, 78, 44}));
  // No shape: one blank card; a node with one child is a leaf.
  EXPECT_EQ(ThumbLeaves(nullptr, {0, 0, 78, 44}).size(), 1u);
  auto half = leaf();
  half->A = leaf();
  EXPECT_EQ(ThumbLeaves(half.get(), {0, 0, 78, 44}).size(), 1u);
  EXPECT_TRUE(ThumbLeaves(nullptr, {0, 0, 0, 44}).empty());
}

TEST_F(ThumbTest, IconsOnlyOnCardsOf22PixelsAndMore) {
  auto calls = [&](ui::Icon icon, rl::Rectangle r) {
    const auto s = leaf(icon);
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { thumbPane(r, s.get()); });
    return rl::RecordedCalls().size();
  };
  const size_t plain = calls(0, {0, 0, 40, 40});
  EXPECT_GT(calls(5, {0, 0, 40, 22}), plain) << "22 high: the icon";
  EXPECT_EQ(calls(5, {0, 0, 40, 21}), plain) << "21 high: none";
  EXPECT_EQ(calls(0, {0, 0, 80, 80}), plain) << "icon 0: none at any size";
}

TEST_F(ThumbTest, TheBadgeCountsTheWorkspacesBeyondTheFirst) {
  for (int n : {0, 1}) {
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { ThumbCount({0, 0, 78, 44}, n); });
    EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty()) << n;
  }
  rl::ClearRecordedCalls();
  Frame(At(0, 0), [&] { ThumbCount({10, 10, 78, 44}, 3); });
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "+2");
  EXPECT_EQ(texts[0].color, theme::Dim);
  const float w = ui::TextWidthAt(13, "+2") + 2 * theme::GapTight, h = 13 + theme::GapTight;
  bool badge = false;
  for (const rl::Call& c : rl::RecordedCalls())
    badge |= (c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) &&
             SameRect(c.rec, {88 - w, 54 - h, w, h});
  EXPECT_TRUE(badge) << "flush with the bottom-right corner";
}

}  // namespace
}  // namespace views
