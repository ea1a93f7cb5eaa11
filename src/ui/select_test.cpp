/*
 * Checks the chip's width and layout, that SelectBody shortens the label and calls the lead once,
 * when the button shows the soft ring instead of its border, that a disabled button never clicks
 * and its tooltip joins both texts, and where an icon lead puts the label. Each case renders a
 * frame under recorded draw calls and reads them back.
 */
#include "ui/select.h"

#include <gtest/gtest.h>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

class Select : public testing::UiTest {};

TEST_F(Select, WidthAndLayout) {
  // The 18 is the 4-pixel gap plus the 14-pixel chevron box.
  EXPECT_FLOAT_EQ(SelectW("abc", 0), 2 * ButtonPadX() + TextWidthAt(13, "abc") + 18);
  EXPECT_FLOAT_EQ(SelectW("abc", 20), SelectW("abc", 0) + 20);
  const selectParts s = selectLayout({10, 0, 120, 24}, 20);
  // The expected rectangles take ButtonPadX as 8: chevron at 130 - 8 - 14 = 108, lead at 10 + 8 =
  // 18, text from 18 + 20 = 38.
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
  // With the lead dropped, width 30 puts the chevron at 8 and leaves the text -4 wide, so nothing
  // is drawn; width 60 leaves it 26.
  SelectBody("x", theme::Fg, {}, {0, 0, 30, 24}, 20);
  EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty());
  rl::ClearRecordedCalls();
  SelectBody("x", theme::Fg, {}, {0, 0, 60, 24}, 20);
  ASSERT_EQ(CallsOf(rl::CallKind::Text).size(), 1u);
  EXPECT_FLOAT_EQ(CallsOf(rl::CallKind::Text)[0].rec.x, ButtonPadX());
}

// The outline of a select button drawn this frame: (colour, width) of the
// last line drawn around r.
std::pair<rl::Color, float> outlineOf(rl::Rectangle r) {
  // Later calls overwrite earlier ones, so the last outline drawn around r wins.
  std::pair<rl::Color, float> out{};
  for (const rl::Call& c : rl::RecordedCalls()) {
    if ((c.kind == rl::CallKind::RectangleLines || c.kind == rl::CallKind::RectangleRoundedLines) &&
        testing::SameRect(c.rec, r)) {
      out = {c.color, c.thick};
    }
  }
  return out;
}

TEST_F(Select, TheSoftRingShowsOnlyOnHoverAndPressWhenTheBorderIsTransparent) {
  const rl::Rectangle r{100, 100, 120, 24};
  const auto frame = [&](const input::Frame& in) {
    rl::ClearRecordedCalls();
    bool clicked = false;
    Frame(in, [&] { clicked = ctx.SelectButton("sel", r, "Everything"); });
    return std::pair{clicked, outlineOf(r)};
  };
  const rl::Color clear{0, 0, 0, 0};
  struct Case {
    const char* name;
    bool transparent;
    input::Frame in;
    bool ring;
  };
  const Case cases[] = {
      {"rest, transparent border", true, At(10, 10), false},
      {"hover, transparent border", true, At(110, 110), true},
      {"held, transparent border", true, Hold(110, 110), true},
      {"hover, visible border", false, At(110, 110), false},
      {"held, visible border", false, Hold(110, 110), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Transparent cases clear all three button border roles; the others paint hover and held
    // borders pink so they can be told from the ring.
    theme::SetRoleOverrides(c.transparent ? theme::RoleMap{{"buttonRestBorder", clear},
                                                           {"buttonHoverBorder", clear},
                                                           {"buttonHeldBorder", clear}}
                                          : theme::RoleMap{{"buttonHoverBorder", theme::Pink},
                                                           {"buttonHeldBorder", theme::Pink}});
    // A frame at rest first ends any earlier hover or hold; a held case also needs a press frame
    // before it.
    frame(At(10, 10));
    if (c.in.BtnDown.Has(1)) frame(Press(110, 110));
    const auto [clicked, line] = frame(c.in);
    EXPECT_FALSE(clicked);
    // For visible borders the hover colour also serves the held case, as both roles are the same
    // pink.
    const rl::Color want = c.ring ? theme::RingSoft() : theme::ButtonControl(theme::State::Hover).Border;
    const float wantW = c.ring ? theme::shape.RingW : theme::shape.BorderW;
    // Only the rest case is off the button; there just the alpha is checked.
    if (c.ring || c.in.Mouse.X > 100) {
      EXPECT_EQ(line.first.r, want.r);
      EXPECT_EQ(line.first.a, want.a);
      EXPECT_EQ(line.second, wantW);
    } else {
      EXPECT_EQ(line.first.a, 0) << "at rest the transparent border stays transparent";
    }
  }
  // Clears the overrides so the click check and later tests see the plain theme.
  theme::SetRoleOverrides({});
  // A press and release on it is a click.
  frame(Press(110, 110));
  EXPECT_TRUE(frame(Release(110, 110)).first);
}

TEST_F(Select, ADisabledButtonNeverClicksAndItsTooltipSaysWhy) {
  const rl::Rectangle r{100, 100, 120, 24};
  const SelectOpts o{true, "which part of the library to show", "nothing to choose from", {}, 0};
  bool clicked = false;
  for (const input::Frame& in : {Press(110, 110), Release(110, 110)}) {
    Frame(in, [&] { clicked |= ctx.SelectButtonOpts("sel", r, "Everything", o); });
  }
  EXPECT_FALSE(clicked);
  // Rest on it until the tooltip is due, then read what it shows.
  rl::SetClock(100);
  input::Frame moved = At(110, 110);
  moved.Delta = {2, 0};
  Frame(moved, [&] { ctx.SelectButtonOpts("sel", r, "Everything", o); });
  rl::SetClock(101);
  rl::ClearRecordedCalls();
  Frame(At(110, 110), [&] { ctx.SelectButtonOpts("sel", r, "Everything", o); });
  EXPECT_EQ(ctx.TipUp(), "sel");
  std::string shown;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) shown += c.text + " ";
  // The tooltip text holds an em dash and words from both Why and Tip.
  EXPECT_NE(shown.find("\u2014"), std::string::npos) << shown;
  EXPECT_NE(shown.find("choose"), std::string::npos) << shown;
  EXPECT_NE(shown.find("which"), std::string::npos) << shown;
}

TEST_F(Select, TheIconLeadDrawsBeforeTheLabel) {
  // Both ends outside 1..kIconCount give an empty painter.
  EXPECT_FALSE(SelectIcon(0));
  EXPECT_FALSE(SelectIcon(kIconCount + 1));
  ASSERT_TRUE(SelectIcon(IconChevronDown));
  rl::ClearRecordedCalls();
  const rl::Rectangle r{0, 0, 160, 24};
  Frame(At(500, 500), [&] { ctx.SelectButton("sel", r, "By name", SelectIcon(IconChevronDown), 18); });
  // Two chevrons: the lead's and the chip's own; the label starts after the lead.
  const auto texts = CallsOf(rl::CallKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  // The label starts after the inset and the 18 pixels kept for the lead.
  EXPECT_FLOAT_EQ(texts[0].rec.x, ButtonPadX() + 18);
}

}  // namespace
}  // namespace ui
