// The command palette: rows and headings, steering by keys (headings
// skipped, no wrap-around), accept and click on enabled and disabled rows,
// and the panel's width.
#include "views/dialogs/commandpalette.h"

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "ui/modal.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::KeyedUiTest;

// Name and ID are the same string. The test list gives a non-empty why only to its disabled
// command.
command::Item Cmd(std::string id, std::string group, std::string why = "") {
  command::Item it;
  it.Name = id;
  it.ID = std::move(id);
  it.Group = std::move(group);
  it.Why = std::move(why);
  return it;
}

// Two groups; the last command is disabled.
const std::vector<command::Item> kItems = {Cmd("alpha", "G1"), Cmd("beta", "G1"), Cmd("gamma", "G2"),
                                           Cmd("delta", "G2", "not now")};

class PaletteTest : public KeyedUiTest {
 protected:
  static constexpr rl::Rectangle kScreen{0, 0, 1280, 800};
  CommandPalette pal;
  // Draws one palette frame over kItems and returns its answer.
  PaletteAnswer Run(const input::Frame& in, rl::Rectangle screen = kScreen) {
    PaletteAnswer a;
    Frame(in, [&] { a = pal.Draw(ctx, screen, kItems); });
    return a;
  }
  // The key is only marked Pressed, with the mouse at the origin.
  static input::Frame Key(keys::Key k) {
    input::Frame f = At(0, 0);
    f.Pressed.Add(k);
    return f;
  }
};

TEST(PaletteRows, HeadingsOnlyForAnEmptyQuery) {
  const auto ranked = command::Rank(kItems, "");
  const auto rows = paletteRows(ranked, true);
  std::vector<std::string> got;
  for (const auto& r : rows) got.push_back(r.heading.empty() ? r.res.Item.ID : "#" + r.heading);
  EXPECT_EQ(got, (std::vector<std::string>{"#G1", "alpha", "beta", "#G2", "gamma", "delta"}));
  EXPECT_EQ(firstCommand(rows), 1);
  // "a" occurs in all four names, and a non-empty query gets no headings, so four rows remain.
  EXPECT_EQ(paletteRows(command::Rank(kItems, "a"), false).size(), 4u);
  EXPECT_EQ(firstCommand({}), -1);
}

// Row indices count headings: 1 is alpha, 2 beta, 3 the G2 heading, 4 gamma, 5 delta. Two Downs
// from alpha go to beta and then past the heading to gamma.
TEST_F(PaletteTest, KeysSkipHeadingsAndNeverWrap) {
  // Open runs inside a frame because it starts an edit on the context.
  Frame(At(0, 0), [&] { pal.Open(ctx); });
  Run(At(0, 0));
  EXPECT_EQ(pal.Sel(), 1) << "opening selects the first command, not the heading";
  Run(Key(keys::KeyUp));
  EXPECT_EQ(pal.Sel(), 1) << "no wrap-around";
  Run(Key(keys::KeyDown));
  Run(Key(keys::KeyDown));
  EXPECT_EQ(pal.Sel(), 4) << "the heading between is skipped";
  Run(Key(keys::KeyDown));
  Run(Key(keys::KeyDown));
  EXPECT_EQ(pal.Sel(), 5) << "the end of the list stays put";
  // Accept on the disabled command does nothing.
  PaletteAnswer a = Run(Key(keys::KeyEnter));
  EXPECT_FALSE(a.chosen);
  EXPECT_FALSE(a.close);
  // Up from delta reaches gamma, which is runnable, so Enter chooses it.
  Run(Key(keys::KeyUp));
  a = Run(Key(keys::KeyEnter));
  EXPECT_TRUE(a.chosen);
  EXPECT_EQ(a.id, "gamma");
  EXPECT_TRUE(a.close);
  a = Run(Key(keys::KeyEscape));
  EXPECT_FALSE(a.chosen);
  EXPECT_TRUE(a.close);
}

TEST_F(PaletteTest, TypingSelectsTheBestMatch) {
  Frame(At(0, 0), [&] { pal.Open(ctx); });
  Run(At(0, 0));
  ASSERT_EQ(pal.Sel(), 1);
  // "ta" ranks two rows, so the old index still names one of them; Enter
  // must run the best match all the same.
  const auto ranked = command::Rank(kItems, "ta");
  ASSERT_EQ(ranked.size(), 2u);
  // Each character is typed in a frame of its own.
  for (char32_t c : std::u32string(U"ta")) {
    input::Frame f = At(0, 0);
    f.Chars.push_back(c);
    Run(f);
  }
  // One more frame is needed because the rows are ranked before the field takes that frame's
  // typing.
  Run(At(0, 0));
  EXPECT_EQ(pal.Sel(), 0);
  PaletteAnswer a = Run(Key(keys::KeyEnter));
  EXPECT_TRUE(a.chosen);
  EXPECT_EQ(a.id, ranked[0].Item.ID);
}

TEST_F(PaletteTest, ClosedDrawsNothingAndClickAwayCloses) {
  EXPECT_FALSE(Run(At(0, 0)).close);
  Frame(At(0, 0), [&] { pal.Open(ctx); });
  Run(At(0, 0));
  // (5, 5) lies left of the centred 720-wide panel, so the press is outside it.
  PaletteAnswer a = Run(Press(5, 5));
  EXPECT_TRUE(a.close);
  EXPECT_FALSE(a.chosen);
  // Close runs inside a frame because it may stop the edit on the context.
  Frame(At(0, 0), [&] { pal.Close(ctx); });
  EXPECT_FALSE(pal.IsOpen());
  EXPECT_FALSE(ctx.EditingAny()) << "closing stops the query edit";
}

TEST_F(PaletteTest, WidthFollowsTheWindow) {
  ui::ModalSpec s;
  s.W = kPaletteW;
  s.FracW = 0.5f;
  struct Case {
    float screenW, want;
  } cases[] = {{800, 680}, {1280, 720}, {2000, 1000}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ui::modalSize({0, 0, c.screenW, 800}, s).x, c.want) << c.screenW;
}

}  // namespace
}  // namespace views
