#include "ui/select.h"

#include <gtest/gtest.h>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

class Select : public testing::UiTest {};

TEST_F(Select, WidthAndLayout) {
  EXPECT_FLOAT_EQ(SelectW("abc", 0), 2 * ButtonPadX() + TextWidthAt(13, "abc") + 18);
  EXPECT_FLOAT_EQ(SelectW("abc", 20), SelectW("abc", 0) + 20);
  const selectParts s = selectLayout({10, 0, 120, 24}, 20);
  EXPECT_TRUE(testing::SameRect(s.chevron, {130 - 8 - 14, 0, 14, 24}));
  EXPECT_TRUE(testing::SameRect(s.lead, {18, 0, 20, 24}));
  EXPECT_FLOAT_EQ(s.text.x, 38);
  EXPECT_FLOAT_EQ(s.text.x + s.text.width, s.chevron.x - 4);
  EXPECT_TRUE(testing::SameRect(selectLayout({10, 0, 120, 24}, 0).lead, {}));
}

TEST_F(Select, BodyShortensTheLabelAndCallsTheLead) {
  const std::string label = "a label much too long for its chip";
  int leads = 0;
  rl::Rectangle leadBox{};
  const auto lead = [&](rl::Rectangle r, rl::Color) {
    ++leads;
    leadBox = r;
  };
  rl::ClearRecordedCalls();
  const rl::Rectangle r{0, 0, 100, 24};
  SelectBody(label, theme::Fg, lead, r, 20);
  EXPECT_EQ(leads, 1);
  EXPECT_TRUE(testing::SameRect(leadBox, selectLayout(r, 20).lead));
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_LE(TextWidth(texts[0].text), selectLayout(r, 20).text.width);
  EXPECT_NE(texts[0].text, label);
  // Without a lead painter the lead width counts as 0; with no room for the
  // text none is drawn.
  rl::ClearRecordedCalls();
  SelectBody("x", theme::Fg, {}, {0, 0, 30, 24}, 20);
  EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty());
  rl::ClearRecordedCalls();
  SelectBody("x", theme::Fg, {}, {0, 0, 60, 24}, 20);
  ASSERT_EQ(CallsOf(rl::CallKind::Text).size(), 1u);
  EXPECT_FLOAT_EQ(CallsOf(rl::CallKind::Text)[0].rec.x, ButtonPadX());
}

}  // namespace
}  // namespace ui
