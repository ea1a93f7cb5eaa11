// The group menu, headless: size, looks, a pick answered once, placement and
// the closing rules.
#include "ui/groupmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flex/ui_layout.h"
#include "ui/listrow.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::KeyedUiTest;

constexpr rl::Rectangle kScreen{0, 0, 1280, 800};

// One group per count, named "Group 0", "Group 1" and so on. Ids run on from 100 across all
// groups, so Groups({2, 2}) gives 100, 101, then 102, 103, while labels restart at "Item 0" in
// each group.
std::vector<MenuGroup> Groups(std::initializer_list<int> counts) {
  std::vector<MenuGroup> out;
  int id = 100;
  for (int n : counts) {
    MenuGroup g{"Group " + std::to_string(out.size()), {}};
    for (int i = 0; i < n; ++i) g.Items.push_back({"Item " + std::to_string(i), id++, IconExpanded, false});
    out.push_back(std::move(g));
  }
  return out;
}

class GroupMenus : public KeyedUiTest {
 protected:
  // Runs one frame with Process inside and returns what it answered in that frame.
  std::pair<int, bool> Run(const input::Frame& in) {
    std::pair<int, bool> out;
    Frame(in, [&] { out = menu.Process(ctx); });
    return out;
  }
  // The centre of item i of group g in the last plan.
  rl::Vector2 ItemAt(int g, int i) const {
    // Item boxes are keyed "g<group>.i<item>", so ItemAt(1, 1) reads box "g1.i1".
    const rl::Rectangle r = flex::Box(menu.plan, "g" + std::to_string(g) + ".i" + std::to_string(i));
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  GroupMenu menu;
};

TEST_F(GroupMenus, SizeAndColumns) {
  menu.OpenGroups("gm", {100, 100}, Groups({3, 5, 2}), kScreen);
  // The tallest group has 5 items, so 6 rows (its heading included) with 5 tight gaps between
  // them, plus Pad above and below.
  EXPECT_EQ(menu.popup.Rect().height, 154);
  EXPECT_EQ(menu.popup.Rect().height, 6 * theme::RowH + 5 * theme::GapTight + 2 * theme::Pad);
  // A column as wide as its name when the name is the widest.
  std::vector<MenuGroup> g = {{"A very long group heading", {{"x", 1, 0, false}}}};
  EXPECT_EQ(groupColW(g[0]), TextWidth("A very long group heading"));
  g[0].Name = "A";
  EXPECT_EQ(groupColW(g[0]), MenuIconW() + TextWidth("x") + theme::Pad);
  // With no groups both sizes are only the padding, since groupHeight gives 0 for none.
  menu.OpenGroups("gm", {100, 100}, {}, kScreen);
  EXPECT_EQ(menu.popup.Rect().width, 2 * theme::Pad);
  EXPECT_EQ(menu.popup.Rect().height, 2 * theme::Pad);
  // Near the bottom-right corner: moved up and left, inside the bounds.
  menu.OpenGroups("gm", {1270, 790}, Groups({3, 5, 2}), kScreen);
  const rl::Rectangle r = menu.popup.Rect();
  EXPECT_EQ(r.x + r.width, 1280);
  EXPECT_EQ(r.y + r.height, 800);
}

TEST_F(GroupMenus, LooksPickAndClose) {
  auto groups = Groups({2, 2});
  groups[1].Items[1].Current = true;
  menu.OpenGroups("gm", {100, 100}, groups, kScreen);
  // This first frame, outside the menu, is the opening frame and fills the plan that ItemAt reads.
  Run(At(0, 0));
  // The current item: rowActive behind, textPrimary label; hovered: lit.
  const rl::Vector2 cur = ItemAt(1, 1);
  const auto look = [&](const input::Frame& f) {
    rl::ClearRecordedCalls();
    Run(f);
    rl::Color bg{}, text{};
    for (const auto& c : rl::RecordedCalls()) {
      // The background is any row-high rectangle covering the item's centre. The label is the
      // "Item 1" text in the row above that centre, and the x test skips group 0's "Item 1" in the
      // left column.
      if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) && Inside(cur, c.rec) &&
          c.rec.height == theme::RowH)
        bg = c.color;
      if (c.kind == rl::CallKind::Text && c.text == "Item 1" && c.rec.y > cur.y - theme::RowH && c.rec.y < cur.y &&
          c.rec.x > cur.x - 100)
        text = c.color;
    }
    return std::make_pair(bg, text);
  };
  const auto same = [](rl::Color a, rl::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // At (0, 0) the pointer is off the menu, so the item shows only its current look.
  auto [bg, text] = look(At(0, 0));
  EXPECT_TRUE(same(bg, theme::RowActive()));
  EXPECT_TRUE(same(text, theme::TextPrimary()));
  std::tie(bg, text) = look(At(cur.x, cur.y));
  EXPECT_TRUE(same(bg, theme::Selection));
  EXPECT_TRUE(same(text, theme::Accent));

  const rl::Vector2 p = ItemAt(0, 1);
  // A pick takes a press and then a release on the item. The release frame answers 101, group 0's
  // second id.
  Run(Press(p.x, p.y));
  EXPECT_EQ(Run(Release(p.x, p.y)), std::make_pair(101, true));
  EXPECT_FALSE(menu.popup.IsOpen());
  // The next frame answers (0, false) again, so each pick is reported once.
  EXPECT_EQ(Run(At(p.x, p.y)), std::make_pair(0, false));
}

TEST_F(GroupMenus, DismissedByCancelOrAPressOutsideButNotInTheOpeningFrame) {
  input::Frame esc = At(0, 0);
  esc.Pressed.Add(keys::KeyEscape);
  // Three ways to dismiss: Escape, a press outside at (5, 5), and the same press with a third
  // argument of 2.
  for (const input::Frame& close : {esc, Press(5, 5), Press(5, 5, 2)}) {
    menu.OpenGroups("gm", {100, 100}, Groups({1, 2}), kScreen);
    EXPECT_EQ(Run(close), std::make_pair(0, false));
    EXPECT_TRUE(menu.popup.IsOpen());  // the opening frame closes nothing
    // The second frame carries out the dismissal, still answering no pick.
    EXPECT_EQ(Run(close), std::make_pair(0, false));
    EXPECT_FALSE(menu.popup.IsOpen());
  }
}

}  // namespace
}  // namespace ui
