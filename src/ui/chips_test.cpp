// Split buttons, tiles and links, headless.
#include "ui/chips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

class Chips : public UiTest {
 protected:
  // Split runs one frame; ClickSplit presses in one frame and releases in the next at the same
  // point 5 pixels below the top, returning the release frame's result.
  int Split(const input::Frame& in, rl::Rectangle r, const SplitOpts& o = {}) {
    int out = 0;
    Frame(in, [&] { out = ctx.SplitButton("sp", r, IconCheck, o); });
    return out;
  }
  int ClickSplit(float x, rl::Rectangle r, const SplitOpts& o = {}) {
    Split(Press(x, r.y + 5), r, o);
    return Split(Release(x, r.y + 5), r, o);
  }
  bool Link(const input::Frame& in, rl::Rectangle r, std::string_view text, const LinkOpts& o = {}) {
    bool out = false;
    Frame(in, [&] { out = ctx.LinkOpts("ln", r, text, o); });
    return out;
  }
};

TEST_F(Chips, SplitButtonParts) {
  EXPECT_EQ(SplitMenuW(), 17);
  EXPECT_EQ(SplitButtonW(), 43);
  // At x 100 and 43 wide the main part covers 100..126 and the menu part 126..143, so 110 hits the
  // main part and 140 the menu part.
  const rl::Rectangle r{100, 100, 43, 24};
  EXPECT_EQ(ClickSplit(110, r), 1);
  EXPECT_EQ(ClickSplit(140, r), 2);
  // With the whole button disabled neither part returns a click.
  EXPECT_EQ(ClickSplit(110, r, {true, "Run", "More", "Not now", false, {}}), 0);
  EXPECT_EQ(ClickSplit(140, r, {true, "Run", "More", "Not now", false, {}}), 0);
  // Only the menu part off: the main part still acts, and the menu part
  // explains itself with its own reason.
  const SplitOpts menuOff{false, "Run", "More", "", true, "Not yet"};
  EXPECT_EQ(ClickSplit(110, r, menuOff), 1);
  EXPECT_EQ(ClickSplit(140, r, menuOff), 0);
  // Hovering the menu part over two frames a clock second apart brings up its tip, whose body
  // joins the menu tip and its own reason.
  rl::SetClock(100);
  Split(At(140, r.y + 5), r, menuOff);
  rl::SetClock(101);
  Split(At(140, r.y + 5), r, menuOff);
  EXPECT_EQ(ctx.TipUp(), "sp.menu");
  EXPECT_EQ(ctx.TipBody(), "More \u2014 Not yet");
  // Narrower than its menu part: all menu part.
  const rl::Rectangle narrow{100, 100, 12, 24};
  // The empty main part gets an empty hit rectangle, so clicks at both ends of the narrow button
  // reach the menu part.
  EXPECT_TRUE(SameRect(splitLayout(narrow).first, {100, 100, 0, 24}));
  EXPECT_EQ(ClickSplit(100, narrow), 2);
  EXPECT_EQ(ClickSplit(111, narrow), 2);
}

TEST_F(Chips, HoveringTheMenuPartLightsTheWholeButton) {
  EXPECT_EQ(louder(theme::State::Rest, theme::State::Hover), theme::State::Hover);
  EXPECT_EQ(louder(theme::State::Held, theme::State::Hover), theme::State::Held);
  EXPECT_EQ(louder(theme::State::Hover, theme::State::Inert), theme::State::Inert);
  rl::ClearRecordedCalls();
  Split(At(140, 105), {100, 100, 43, 24});
  const rl::Color hover = theme::IconControl(theme::State::Hover).Bg;
  bool lit = false;
  for (const rl::Call& c : rl::RecordedCalls()) {
    // The first 43-wide rectangle is taken as the key; hovering only the menu part must paint it
    // in the hover colour.
    if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) && c.rec.width == 43) {
      lit = c.color.r == hover.r && c.color.g == hover.g && c.color.b == hover.b && c.color.a == hover.a;
      break;
    }
  }
  EXPECT_TRUE(lit);
}

TEST_F(Chips, OnlyTheLinkBoxReacts) {
  const std::string longText(60, 'x');  // wider than the rectangle
  const rl::Rectangle r{100, 100, 200, 40};
  // Sixty x's are wider than 200, so the box is clipped to the rectangle's full width.
  EXPECT_TRUE(SameRect(linkBox(r, longText), {100, 100, 200, 16}));
  Link(Press(150, 130), r, longText);
  // y 130 lies inside r but below the box, which covers 100..116.
  EXPECT_FALSE(Link(Release(150, 130), r, longText)) << "below the 16-pixel box";
  Link(Press(150, 108), r, longText);
  rl::ClearRecordedCalls();
  EXPECT_TRUE(Link(Release(150, 108), r, longText));
  bool underline = false;
  // The underline sits at 100 + 15 across the clipped box.
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) underline |= SameRect(c.rec, {100, 115, 200, 1});
  EXPECT_TRUE(underline);
  // Only the box is clipped; the text is drawn whole.
  EXPECT_EQ(CallsOf(rl::CallKind::Text).at(0).text, longText) << "the text itself is drawn whole";
  const rl::Rectangle box = linkBox(r, "home");
  EXPECT_EQ(box.x, 100 + (200 - TextWidthAt(13, "home")) / 2);
  // A disabled link with a reason returns no click even for a press and release inside its box.
  Link(Press(box.x + 2, 108), r, "home", {true, "No browser", ""});
  EXPECT_FALSE(Link(Release(box.x + 2, 108), r, "home", {true, "No browser", ""}));
}

TEST(Tiles, Sizes) {
  const std::string_view shortOnes[] = {"New", "Open"};
  // Short labels keep the TileSize floor, and a 60-character word hits the cap of twice TileSize.
  EXPECT_EQ(TileW(shortOnes), theme::TileSize);
  const std::string word(60, 'w');
  const std::string_view longOne[] = {word};
  EXPECT_EQ(TileW(longOne), 2 * theme::TileSize);
  const std::string_view middle[] = {"A Remarkably"};
  // Only the longest word counts, so "A Remarkably" is sized by "Remarkably".
  EXPECT_EQ(TileW(middle), std::trunc(std::max(theme::TileSize, TextWidthAt(13, "Remarkably") + 2 * theme::Pad)));
  EXPECT_EQ(longestWordW("  "), 0);
  EXPECT_EQ(TileH(2), theme::TileSize + theme::GapTight + 32 + theme::Pad);
}

}  // namespace
}  // namespace ui
