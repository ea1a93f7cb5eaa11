// The credits pane: the list's size rule, separate state per pane, and the
// home link that only reacts when there is a browser.
#include "views/setup/credits.h"

#include "theme/theme.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace views {
namespace {

using ui::testing::UiTest;

class CreditsTest : public UiTest {};

TEST_F(CreditsTest, TheListIsItsContentUpTo448AndThenScrollsWithNarrowerEntries) {
  // Wide: every description on one line, 32 high, 10 between entries.
  const float n = float(credits().size());
  const float oneLine = n * 32 + (n - 1) * 10;
  EXPECT_EQ(creditsListContentH(2000), oneLine);
  const creditsListPlan wide = creditsListLayout(2000);
  EXPECT_EQ(wide.boxH, std::min(oneLine, 448.0f));
  EXPECT_EQ(wide.entryW, oneLine > 448 ? 1988 : 2000);
  // Narrow: the content outgrows the cap; entries leave the bar's lane.
  const creditsListPlan narrow = creditsListLayout(120);
  EXPECT_EQ(narrow.boxH, 448);
  EXPECT_EQ(narrow.entryW, 108);
  EXPECT_EQ(narrow.contentH, creditsListContentH(108));
  EXPECT_GT(narrow.contentH, 448);
}

TEST_F(CreditsTest, EveryEntryHasANameADescriptionAndALicence) {
  for (const Credit& c : credits()) {
    EXPECT_FALSE(c.name.empty());
    EXPECT_FALSE(c.what.empty()) << c.name;
    EXPECT_FALSE(c.licence.empty()) << c.name;
    EXPECT_EQ(creditsRowH(c, 4000), 32) << c.name;
  }
}

// Draws two credits panes side by side for one frame of input.
struct TwoPanes {
  CreditsState a, b;
  CreditsAction actA, actB;
};

TEST_F(CreditsTest, TwoPanesKeepTheirOwnListsAndLinks) {
  // Narrow panes so that each list scrolls on its own.
  const rl::Rectangle ra{0, 0, 200, 800}, rb{600, 0, 200, 800};
  TwoPanes p;
  auto frame = [&](const input::Frame& in, bool canOpen) {
    Frame(in, [&] {
      p.actA = DrawCreditsPane(ctx, "pane.1", ra, p.a, canOpen);
      p.actB = DrawCreditsPane(ctx, "pane.2", rb, p.b, canOpen);
    });
  };
  frame(At(0, 0), true);
  frame(At(0, 0), true);
  // The home link row of pane b: its 16-pixel box is at the link's left.
  // Find it by sweeping a click down the left edge of the card until a
  // click opens the page.
  float linkY = -1;
  for (float y = 0; y < 400 && linkY < 0; y += 2) {
    frame(Press(rb.x + 20, y), true);
    frame(Release(rb.x + 20, y), true);
    if (p.actB.OpenHome) linkY = y;
    EXPECT_FALSE(p.actA.OpenHome);
  }
  ASSERT_GE(linkY, 0) << "the home link was never clicked";
  // Without a browser the same click opens nothing.
  frame(Press(rb.x + 20, linkY), false);
  frame(Release(rb.x + 20, linkY), false);
  EXPECT_FALSE(p.actB.OpenHome);
  // A wheel over the lower part of pane a moves a's page or list, never b's.
  input::Frame wheel = At(ra.x + 100, 600);
  wheel.Wheel = {0, -1};
  frame(wheel, true);
  EXPECT_TRUE(p.a.list.off > 0 || p.a.scroll.off > 0);
  EXPECT_EQ(p.b.list.off, 0);
  EXPECT_EQ(p.b.scroll.off, 0);
}

}  // namespace
}  // namespace views
