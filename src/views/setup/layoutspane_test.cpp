// The Layout pane headless: the current line and Revert for hand-made,
// applied and changed workspaces, selection keys that keep the two lists
// apart, the buttons a selection enables, the two-click Delete, renames,
// the six-row user list and the entry suffixes.
#include "views/setup/layoutspane.h"

#include <optional>

#include "panedriver.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Shape stays empty; the defaults of one workspace and two panes give a suffix of "2" by
// entrySuffix's rule.
LayoutEntry entry(std::string_view id, std::string_view name, int spaces = 1, int panes = 2) {
  LayoutEntry e;
  e.ID = id;
  e.Name = name;
  e.Spaces = spaces;
  e.Panes = panes;
  return e;
}

class LayoutPaneTest : public testsupport::PaneDriver<LayoutAction> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // "default" appears in both lists so that the keys must tell them apart. "focus" (one
    // workspace, six panes) and "mine" (two workspaces, seven panes) produce both suffix forms.
    m.Builtin.push_back(entry("focus", "Focus 11", 1, 6));
    m.Builtin.push_back(entry("default", "Simple"));
    m.User.push_back(entry("default", "My simple"));
    m.User.push_back(entry("mine", "Mine", 2, 7));
    // A non-empty Dir means there is somewhere to save; the last test clears it to reach "Nowhere
    // to save".
    m.Dir = "/home/me/.config/vorlie/layouts";
    m.Aspect = 1.6f;
  }
  // The rows follow every change made by a test.
  LayoutAction DrawPane() override {
    // The rows are rebuilt only when the serial changes, so bumping it on every draw makes edits
    // made between frames show up.
    m.Serial = ++serial;
    return DrawLayoutPane(ctx, "pane9", {0, 0, 420, 1200}, st, m);
  }
  // The buttons come after the lists: a name is found where it was drawn last.
  std::optional<rl::Rectangle> textAt(std::string_view s) const { return Where(s, -1); }
  LayoutAction click(std::string_view s) { return Click(s, -1); }
  // True if any request flag is set; this checks that the first Delete click asks for nothing.
  static bool any(const LayoutAction& a) {
    return a.Apply || a.Duplicate || a.Update || a.Delete || a.Rename || a.SaveNew || a.Revert;
  }
  LayoutModel m;
  LayoutState st;
  uint64_t serial = 0;
};

TEST_F(LayoutPaneTest, TheCurrentLineAndRevertFollowTheWorkspaces) {
  struct Case {
    const char* name;
    std::string_view id;
    bool modified;
    std::string_view line;
    bool revert;
  } cases[] = {
      {"by hand", "", false, "not from a layout", false},
      {"applied", "default", false, "Simple", false},
      {"changed", "default", true, "Simple — modified", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.CurrentID = c.id;
    // The hand-made case leaves both the id and the name empty.
    m.CurrentName = c.id.empty() ? "" : "Simple";
    m.Modified = c.modified;
    // Revert is requested only in the "changed" case, where Modified is set.
    EXPECT_EQ(click("Revert").Revert, c.revert);
    EXPECT_TRUE(textAt(c.line));
    EXPECT_TRUE(click("Save as new").SaveNew) << "always enabled";
  }
}

TEST_F(LayoutPaneTest, OneIDInBothListsIsTwoEntriesAndBothLightWhenCurrent) {
  m.CurrentID = "default";
  m.CurrentName = "Simple";
  // One frame with the mouse parked at the origin builds the rows before the state is inspected.
  Run(At(0, 0));
  ASSERT_EQ(st.builtinRows.size(), 2u);
  ASSERT_EQ(st.userRows.size(), 2u);
  // The built-in "default" is row 1 and the user "default" is row 0. Both are lit because
  // CurrentID matches the bare id in either list.
  EXPECT_TRUE(st.builtinRows[1].Active);
  EXPECT_TRUE(st.userRows[0].Active);
  EXPECT_FALSE(st.userRows[1].Active);
  EXPECT_EQ(st.builtinRows[1].Key, "b:default");
  EXPECT_EQ(st.userRows[0].Key, "u:default");
  click("Simple");
  EXPECT_EQ(st.SelectedID, "b:default");
  // The lookup goes by the prefixed key, so the same id reaches two different entries.
  EXPECT_EQ(selectedEntry(m, st.SelectedID)->Name, "Simple");
  click("My simple");
  EXPECT_EQ(st.SelectedID, "u:default");
  EXPECT_EQ(selectedEntry(m, st.SelectedID)->Name, "My simple");
}

TEST_F(LayoutPaneTest, ASelectionEnablesWhatItsListAllows) {
  struct Case {
    const char* name;
    std::string_view key;
    bool apply, copy, update, del;
  } cases[] = {
      {"nothing", "", false, false, false, false},
      {"built in", "b:focus", true, true, false, false},
      {"user", "u:mine", true, true, true, true},
      {"gone", "u:deleted-since", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "gone" key names no entry, so selectedEntry is null and no button is enabled.
    st.SelectedID = c.key;
    const LayoutAction apply = click("Apply");
    EXPECT_EQ(apply.Apply, c.apply);
    if (c.apply) {
      EXPECT_EQ(apply.ApplyID, splitSelection(c.key).ID);
      EXPECT_EQ(apply.ApplyBuiltin, splitSelection(c.key).Builtin);
    }
    EXPECT_EQ(click("Copy").Duplicate, c.copy);
    EXPECT_EQ(click("Update").Update, c.update);
    EXPECT_FALSE(any(click("Delete"))) << "the first click only arms";
    // Only a user selection arms deletion; a built-in or missing selection leaves the key empty.
    EXPECT_EQ(!st.confirmDelete.empty(), c.del);
    // Disarm so that the next case starts clean.
    st.confirmDelete.clear();
  }
  EXPECT_EQ(builtinExcuse(&m.Builtin[0], true),
            "a built-in layout belongs to the app and cannot be overwritten — copy it first");
  EXPECT_EQ(builtinExcuse(nullptr, false), "pick one of your own layouts above");
}

TEST_F(LayoutPaneTest, DeleteTakesTwoClicksAndPickingARowDisarmsIt) {
  st.SelectedID = "u:mine";
  click("Delete");
  EXPECT_EQ(st.confirmDelete, "u:mine");
  Run(At(0, 0));
  EXPECT_TRUE(textAt("Sure?"));
  // Picking another row and then "Mine" again returns the selection to u:mine, but with Delete
  // disarmed.
  click("Focus 11");
  click("Mine");
  EXPECT_TRUE(st.confirmDelete.empty());
  EXPECT_TRUE(textAt("Delete"));
  click("Delete");
  // The second click, on the button now labelled "Sure?", requests the bare id "mine" and clears
  // the armed key.
  const LayoutAction a = click("Sure?");
  EXPECT_TRUE(a.Delete);
  EXPECT_EQ(a.DeleteID, "mine");
  EXPECT_TRUE(st.confirmDelete.empty());
}

TEST(LayoutKeys, RenamesKeysAndSuffixes) {
  struct Rename {
    std::string_view key, text;
    bool asked;
    std::string_view name;
  } renames[] = {
      {"u:mine", "  Evening  ", true, "Evening"},
      // A blank name reaches the shell, which says why it is refused.
      {"u:mine", "   ", true, ""},
      {"b:focus", "Mine now", false, ""},
      {"x:mine", "Other", false, ""},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.text);
    LayoutAction a;
    // Only the u: prefix asks for a rename. Text is trimmed ("  Evening  " becomes "Evening"), and
    // blank text still asks, with an empty name.
    EXPECT_EQ(renameRequest(r.key, r.text, a), r.asked);
    EXPECT_EQ(a.Rename, r.asked);
    EXPECT_EQ(a.NewName, r.name);
  }
  EXPECT_EQ(entrySuffix(entry("a", "A", 1, 3)), "3");
  EXPECT_EQ(entrySuffix(entry("a", "A", 2, 7)), "2 / 7");
  EXPECT_EQ(UserLayoutKey("x"), "u:x");
  EXPECT_FALSE(splitSelection("").OK);
  // A prefix alone parses as OK with an empty id; only the empty key fails.
  EXPECT_TRUE(splitSelection("b:").OK);
  // The preview is the thumbnail's width centred, or the whole narrow row.
  const rl::Rectangle wide = layoutPreviewBox({0, 0, 400, 44}, 1.6f);
  EXPECT_EQ(wide.width, ThumbW(1.6f));
  // The box is centred and truncated: a thumbnail 101 wide in this 400-wide row would start at
  // trunc(149.5) = 149.
  EXPECT_EQ(wide.x, std::trunc((400 - wide.width) / 2));
  const rl::Rectangle narrow = layoutPreviewBox({5, 0, 20, 44}, 1.6f);
  // A 20-wide row is narrower than the thumbnail, so the box keeps the row's own x and width.
  EXPECT_EQ(narrow.x, 5);
  EXPECT_EQ(narrow.width, 20);
}

TEST_F(LayoutPaneTest, MyLayoutsShowsSixRowsTheEmptyLineOrTheLibraryError) {
  m.User.clear();
  // Seven entries, one more than kUserLayoutRows.
  for (int i = 1; i <= 7; ++i) m.User.push_back(entry("l" + std::to_string(i), "Layout " + std::to_string(i)));
  Run(At(0, 0));
  EXPECT_TRUE(textAt("Layout 6"));
  EXPECT_FALSE(textAt("Layout 7")) << "the seventh row scrolls";
  m.User.clear();
  Run(At(0, 0));
  EXPECT_TRUE(textAt("none yet — Save keeps the arrangement on screen"));
  // The library error replaces the user list's line, while the built-in list is still drawn.
  m.Err = "layout: broken.json: not a layout";
  Run(At(0, 0));
  EXPECT_TRUE(textAt("layout: broken.json: not a layout"));
  EXPECT_TRUE(textAt("Focus 11")) << "the built-ins stay";
  m.Dir.clear();
  Run(At(0, 0));
  EXPECT_TRUE(textAt("Nowhere to save"));
}

}  // namespace
}  // namespace views
