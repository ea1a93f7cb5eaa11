// Sections: head heights and layout, the rule, title case, asides, notes and
// gaps, and drawing into a stack.
#include "ui/card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// Each test drives a fresh UI context headlessly; Frame runs one frame of described widgets and
// Drew / CallsOf inspect what was drawn.
class Sections : public UiTest {};

// The head's height follows whichever aside was set last: 22 with none, 36 beside a full button,
// 30 beside a small one, and 22 again once a status text replaces the button.
TEST_F(Sections, HeadHeights) {
  Section s = NewSection("Grid");
  EXPECT_EQ(s.headH(), 22);
  ButtonOpts o;
  s.AsideButton(ctx, "b", "Reset", o, nullptr);
  EXPECT_EQ(s.headH(), 36);
  o.Small = true;
  s.AsideButton(ctx, "b", "Reset", o, nullptr);
  EXPECT_EQ(s.headH(), 30);
  s.Status("saved", theme::Green);
  EXPECT_EQ(s.headH(), 22) << "the last aside setter wins";
  EXPECT_EQ(s.aside.W, StatusW("saved"));
  // A status aside is 5 plus theme::Pad plus the text's width at size 13.
  EXPECT_EQ(StatusW("saved"), 5 + theme::Pad + TextWidthAt(13, "saved"));
}

TEST_F(Sections, AnEmptySectionIsItsHeadWithTheRule) {
  Stack st = NewStackIn({10, 20, 300, 500});
  rl::ClearRecordedCalls();
  Frame(At(-100, -100), [&] { NewSection("Grid").DrawIn(st); });
  // An empty section is its 22-pixel head with SectionPad above and below, and the stack's next
  // free y sits one theme::Gap below that.
  const float h = 22 + 2 * theme::SectionPad;
  EXPECT_EQ(st.Bottom(), 20 + h);
  EXPECT_EQ(st.Remaining().y, 20 + h + theme::Gap);
  bool rule = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) {
    // The rule is the 1-high rectangle whose top is the head's bottom (20 + SectionPad + 22), less
    // half a pixel and rounded up, as computed here.
    if (c.rec.height == 1 && c.rec.y == std::ceil(20 + theme::SectionPad + 22 - 0.5f)) rule = true;
  }
  EXPECT_TRUE(rule);
  EXPECT_TRUE(Drew("GRID")) << "titles are in heading case by default";
}

TEST_F(Sections, TitleCase) {
  // With SectionCaps on, NewSection upper-cases the title, accented letters included, while
  // NewSectionFor keeps it literal; with caps off the title shows as given.
  const struct {
    bool caps, literal;
    const char* shown;
  } cases[] = {{true, false, "LAYER ÉTÉ"}, {true, true, "Layer été"}, {false, false, "Layer été"}};
  for (const auto& c : cases) {
    theme::type.SectionCaps = c.caps;
    Stack st = NewStackIn({0, 0, 300, 500});
    rl::ClearRecordedCalls();
    Frame(At(-100, -100), [&] { (c.literal ? NewSectionFor("Layer été") : NewSection("Layer été")).DrawIn(st); });
    EXPECT_TRUE(Drew(c.shown)) << c.shown;
  }
  // SectionCaps is theme-wide state, so it is set back to its default for the tests that follow.
  theme::type.SectionCaps = true;
}

TEST_F(Sections, LongTitlesShrinkBesideButtonsAndStatusTextsShrinkBesideTitles) {
  const std::string longTitle(80, 'T');
  ButtonOpts o;
  AsideSlot button{ButtonWOpts("Reset", o), theme::WidgetH, {}};
  // An 80-character title beside a button gives up its width so it ends at or before the button,
  // and the button keeps its full width.
  auto [t, a] = SectionHead(longTitle, {0, 0, 300, 36}, button);
  EXPECT_EQ(a.width, button.W) << "the button keeps its width";
  EXPECT_LE(t.x + t.width, a.x);
  EXPECT_LT(t.width, TextWidthAt(13, longTitle));

  const std::string longStatus(80, 's');
  AsideSlot status{StatusW(longStatus), 0, {}};
  // Beside a short title it is the long status that narrows, and the title keeps its whole width.
  std::tie(t, a) = SectionHead("Grid", {0, 0, 300, 22}, status);
  EXPECT_EQ(t.width, TextWidthAt(13, "Grid")) << "the title keeps its width";
  EXPECT_LT(a.width, status.W);
}

TEST_F(Sections, NotesAndGaps) {
  const float inner = 300 - 2 * theme::SectionPad;
  // The loop below adds words until one more would wrap to a fourth line, so the note fills
  // exactly three lines of the inner width.
  std::string three = "word";
  while (BlockLines(three + " word", inner) <= 3) three += " word";
  Section s = NewSection("Notes");
  s.Note("short");
  s.Note(three);
  s.Gap(3);  // below GapRow: a row of no height
  const SectionPlan p = s.Solve(300);
  ASSERT_EQ(p.plan.inked.size(), 4u);
  ASSERT_EQ(BlockLines(three, inner), 3);
  // A one-line note inks RowH less twice its text slack; the three-line note inks 48, three
  // 16-pixel lines; a 3-pixel gap inks nothing.
  EXPECT_EQ(p.plan.inked[1].height, theme::RowH - 2 * TextSlack(theme::RowH));
  EXPECT_EQ(p.plan.inked[2].height, 48);
  EXPECT_EQ(p.plan.inked[3].height, 0);
}

TEST_F(Sections, AsideButtonsRunTheirAction) {
  int ran = 0;
  const float bw = ButtonWOpts("Reset", {});
  // The button is at the head's right: inside the card's pad.
  const float x = 300 - theme::SectionPad - bw / 2;
  // 18 is half the 36-pixel head that a full button gives, so the point is the button's middle.
  const float y = theme::SectionPad + 18;
  // Press and release each get their own frame with a freshly described section, and the action
  // must run exactly once over the pair.
  for (const auto& f : {Press(x, y), Release(x, y)}) {
    Stack st = NewStackIn({0, 0, 300, 500});
    // Described anew in every frame, as panes do.
    Frame(f, [&] {
      Section s = NewSection("Grid");
      s.AsideButton(ctx, "grid.reset", "Reset", {}, [&] { ++ran; });
      s.DrawIn(st);
    });
  }
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace ui
