// The in-app picker, driven headless: targets and notes per mode, listing
// failures, sorting, the keys of the list, waiting for the system dialog,
// the new-folder row, reopening, the sidebar and the preview.
#include "views/picker/dirpicker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/file.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "ui/keyroles.h"
#include "rl/core/image.h"
#include "testsupport.h"
#include "ui/filelist.h"
#include "ui/test_util.h"
#include "views/common/forms.h"

namespace views {
namespace {

// Creates the file or empties an existing one, then writes text, so calling it twice on a path
// leaves only the second text.
void Touch(const std::string& path, const std::string& text = "") { std::ofstream(path) << text; }
// A width of 0 asks for the default sidebar width (180, as the preferences test shows); sort names
// other than exactly "modified" fall back to sorting by name.
PickerModel Model(std::vector<std::string> recents, float w = 0, std::string sort = "", bool desc = false) {
  PickerModel m;
  m.Recents = std::move(recents);
  m.SidebarW = w;
  m.SortBy = std::move(sort);
  m.SortDesc = desc;
  return m;
}
// The ASSERT only stops this helper, so callers go on after a failed MakeDirs.
void Dir(const std::string& path) { ASSERT_TRUE(base::MakeDirs(path)); }

class DirPickerTest : public ui::testing::UiTest {
 protected:
  // Each test gets a fresh home holding work/ with a project folder, an empty folder, one with
  // only a hidden file, a plain folder, a picture and a text file.
  void SetUp() override {
    UiTest::SetUp();
    // HOME points into the temporary folder and XDG_CONFIG_HOME is dropped, so the home row, "up"
    // from work/ and any settings all resolve inside the test's own tree.
    env.Set("HOME", home.Path());
    env.Unset("XDG_CONFIG_HOME");
    env.Set("PATH", "");  // no system dialog
    root = home.Join("work");
    Dir(root + "/proj");
    Touch(root + "/proj/project.vorle", "{}");
    Dir(root + "/empty");
    Dir(root + "/full");
    Touch(root + "/full/.hidden");
    Dir(root + "/plain");
    Touch(root + "/a.png");
    Touch(root + "/notes.txt");
  }
  // Draws one frame with the given input and hands back what Draw returned for that frame.
  DirPickerResult Run(const input::Frame& in) {
    DirPickerResult r;
    Frame(in, [&] { r = p.Draw(ctx, area); });
    return r;
  }
  // The layout of the picker's body within the test area, for aiming clicks the way Draw places
  // its parts.
  pickerLayout L() const { return p.layoutIn(p.modalBody(area)); }
  // The middle of list row i (0 is the first row under the header).
  rl::Vector2 Row(int i) const {
    // x skips the sidebar and its divider; y skips the column header and adds half a row, so row 0
    // is hit at its vertical centre and row 2 at 2.5 row heights below the header.
    const pickerLayout l = L();
    const float x = l.body.x + p.SidebarW() + theme::DividerSize;
    const rl::Rectangle inner = ui::FieldInner({x, l.body.y, l.body.width - (x - l.body.x), l.body.height});
    return {inner.x + 80, inner.y + ui::kFileHeadH + (float(i) + 0.5f) * ui::FileRowH()};
  }
  // Maps a row key such as "f/a.png" to its index in the current listing.
  int RowOf(const std::string& key) const {
    const auto rows = p.listRows();
    for (size_t i = 0; i < rows.size(); i++) {
      if (rows[i].Key == key) return int(i);
    }
    // Falls back to row 0 so the test keeps running and reports the failure instead of indexing
    // out of range.
    ADD_FAILURE() << "no row " << key;
    return 0;
  }
  // A press frame then a release frame; only the release frame's result is returned, since that is
  // where an activation shows.
  DirPickerResult Click(rl::Vector2 at) {
    Run(Press(at.x, at.y));
    return Run(Release(at.x, at.y));
  }
  // Two clicks in successive frames at one point, which the picker treats as activating the row.
  DirPickerResult DoubleClick(rl::Vector2 at) {
    Click(at);
    return Click(at);
  }
  // A key of 0 sends no key press, only the typed characters; the pointer sits at (1, 1), away
  // from the list.
  DirPickerResult Key(keys::Key k, std::u32string chars = {}) {
    input::Frame f = At(1, 1);
    if (k) f.Pressed.Add(k);
    f.Chars.assign(chars.begin(), chars.end());
    return Run(f);
  }
  // Empties the field being edited, one key a frame.
  void ClearField(int n) {
    // End first, so each Backspace removes the last character; n Backspaces then empty a field of
    // n characters.
    Key(keys::KeyEnd);
    for (int i = 0; i < n; i++) {
      input::Frame f = At(1, 1);
      f.Repeated.Add(keys::KeyBackspace);
      Run(f);
    }
  }
  // Where the widget id takes the pointer, scanning across r's middle.
  rl::Vector2 Find(std::string_view id, rl::Rectangle r) {
    // Hovers every 4 pixels from 2 pixels in, reading the hot widget after each frame, and stops
    // at the first x where id is hot.
    for (float x = r.x + 2; x < r.x + r.width; x += 4) {
      Run(At(x, r.y + r.height / 2));
      if (ctx.HotID() == id) return {x, r.y + r.height / 2};
    }
    ADD_FAILURE() << "no " << id;
    return {};
  }

  testsupport::TempDir home;
  testsupport::ScopedEnv env;
  std::string root;
  DirPicker p;
  rl::Rectangle area{0, 0, 1280, 770};
};

// Each case opens the picker in a mode, selects a row key ("d/" for a folder, "f/" for a file) and
// checks the target it would choose, or the note shown when it has none.
TEST_F(DirPickerTest, TargetsAndNotesPerMode) {
  struct Case {
    PickMode mode;
    std::string start, name, selected;
    std::string target;  // empty: none
    std::string note;    // the not-ready note when there is no target
  } cases[] = {
      {PickFolder, root, "", "", root, ""},
      {PickFolder, root, "", "d/plain", root + "/plain", ""},
      {PickFile, root, "", "", "", "pick a file from the list"},
      {PickFile, root, "", "f/a.png", root + "/a.png", ""},
      {PickSave, root, " ", "", "", "type a file name below"},
      {PickSave, root, " x.gpl ", "", root + "/x.gpl", ""},
      {PickSave, root, "/etc/x", "", root + "/etc/x", ""},  // joined as text: stays inside
      {PickProject, root, "", "d/proj", root + "/proj", ""},
      {PickProject, root, "", "d/plain", "", "plain/ holds no project.vorle"},
      {PickProject, root, "", "", "", "pick a project folder, or open one and press Open"},
      {PickProject, root + "/proj", "", "", root + "/proj", ""},
      {PickNewProject, root, "", "", "", "type a name for the project below"},
      {PickNewProject, root, ".", "", "", "that name will not do: that name is reserved"},
      {PickNewProject, root, "a:b", "", "", "that name will not do: the name cannot contain ':'"},
      {PickNewProject, root, "proj", "", "", "proj/ already holds a project — pick another name"},
      {PickNewProject, root, "full", "", "", "full/ already has files in it — pick another name"},
      {PickNewProject, root, " empty ", "", root + "/empty", ""},
      {PickNewProject, root, "new", "", root + "/new", ""},
  };
  // Reopening the same picker for every case, so each case also checks that nothing from the
  // previous mode leaks into target().
  for (const Case& c : cases) {
    switch (c.mode) {
      case PickSave:
        p.OpenSave("T", "H", c.start, c.name, {});
        break;
      case PickNewProject:
        p.OpenNewProject(c.start, "T", c.name, {});
        break;
      case PickProject:
        p.OpenProject(c.start, {});
        break;
      case PickFile:
        p.OpenFile("T", "H", c.start, {}, {});
        break;
      case PickFolder:
        p.OpenTarget("T", "H", c.start, {});
        break;
    }
    // Selection is set directly, without drawing, so target() is tested on its own.
    p.List().Selected = c.selected;
    const auto [t, ok] = p.target();
    // A target that is not ready reads as empty here, matching the empty target in the table.
    EXPECT_EQ(ok ? t : "", c.target) << c.mode << " " << c.name << " " << c.selected;
    if (!ok) {
      EXPECT_EQ(p.notReadyNote(), c.note) << c.mode << " " << c.name << " " << c.selected;
    }
  }
  // The "new" case yields a target for a folder that does not exist yet; computing it must not
  // create it.
  EXPECT_FALSE(base::Exists(root + "/new")) << "nothing is made by looking";
}

// Names ending in .png that are a pipe or a link to a device get an "s/" key and a note, so they
// show up but can never become a target or a preview.
TEST_F(DirPickerTest, PipesAndDevicesAreShownButNeverPicked) {
  ASSERT_EQ(::mkfifo((root + "/pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (root + "/zero.png").c_str()), 0);
  // A project folder whose file is a pipe is no project.
  ASSERT_EQ(::mkfifo((root + "/plain/project.vorle").c_str(), 0600), 0);
  p.OpenFile("T", "H", root, {".png"}, {});
  std::string keys;
  // Each row is its key, with its note in parentheses when it has one, so one string holds the
  // whole listing in order: "up", folders, files, then special entries.
  for (const ui::FileRow& r : p.listRows()) keys += r.Key + (r.Note.empty() ? "" : "(" + r.Note + ")") + " ";
  EXPECT_EQ(keys, "up d/empty d/full d/plain d/proj f/a.png s/pipe.png(not a file that can be opened) "
                  "s/zero.png(not a file that can be opened) ");
  // Both special rows are checked as selections: no target and no preview request.
  for (const char* key : {"s/pipe.png", "s/zero.png"}) {
    p.List().Selected = key;
    EXPECT_FALSE(p.target().second) << key;
    EXPECT_EQ(p.wantsPreview(), "") << key;
  }
  // In project mode a folder whose project.vorle is a pipe gives no target.
  p.OpenProject(root, {});
  p.List().Selected = "d/plain";
  EXPECT_FALSE(p.target().second);
}

// Project mode lists only folders and notes the project; file mode with the filter ".PNG" still
// shows a.png, so the filter ignores case, and hides notes.txt.
TEST_F(DirPickerTest, RowsPerMode) {
  p.OpenProject(root, {});
  std::string keys;
  for (const ui::FileRow& r : p.listRows()) keys += r.Key + (r.Note.empty() ? "" : "(" + r.Note + ")") + " ";
  EXPECT_EQ(keys, "up d/empty d/full d/plain d/proj(project) ");
  p.OpenFile("T", "H", root, {".PNG"}, {});
  keys.clear();
  for (const ui::FileRow& r : p.listRows()) keys += r.Key + " ";
  EXPECT_EQ(keys, "up d/empty d/full d/plain d/proj f/a.png ");
  // At the filesystem root there is no parent, so the first row is a real entry.
  p.OpenTarget("T", "H", "/", {});
  ASSERT_FALSE(p.listRows().empty());
  EXPECT_NE(p.listRows()[0].Key, "up") << "the top has no parent row";
  // Outside project mode a visited folder is reported as itself; in project mode a project folder
  // is reported as its parent, the folder that holds it.
  EXPECT_EQ(p.VisitedFor("/a/b"), "/a/b");
  p.OpenProject(root, {});
  EXPECT_EQ(p.VisitedFor(root + "/proj"), root);
  // The request for the system dialog starts in the current folder and asks for folders, not
  // files, in project mode.
  const fsbrowse::NativeRequest req = p.NativeRequest("Choose");
  EXPECT_EQ(req.Start, root);
  EXPECT_FALSE(req.Files);
}

// A folder whose project file is cut short or is not JSON is listed as a
// damaged project, not as a project; the notes are in the user's language.
TEST_F(DirPickerTest, ADamagedProjectIsNotCalledAProject) {
  // Three broken project files: JSON cut off after a comma, an empty file, and plain text.
  Dir(root + "/cut");
  Touch(root + "/cut/project.vorle", "{\"version\": 1, \"width\": 8,");
  Dir(root + "/void");
  Touch(root + "/void/project.vorle");
  Dir(root + "/text");
  Touch(root + "/text/project.vorle", "hello");
  p.OpenProject(root, {});
  std::string keys;
  for (const ui::FileRow& r : p.listRows()) keys += r.Key + (r.Note.empty() ? "" : "(" + r.Note + ")") + " ";
  EXPECT_EQ(keys,
            "up d/cut(damaged project) d/empty d/full d/plain d/proj(project) d/text(damaged project) "
            "d/void(damaged project) ");
  i18n::Set("pl");
  p.OpenProject(root, {});
  for (const ui::FileRow& r : p.listRows()) {
    if (r.Key == "d/cut") {
      EXPECT_EQ(r.Note, i18n::T("damaged project"));
    } else if (r.Key == "d/proj") {
      EXPECT_EQ(r.Note, i18n::T("project"));
    }
  }
  EXPECT_NE(i18n::T("damaged project"), "damaged project");
  // Restores English so later tests compare against English notes.
  i18n::Set("en");
}

// A failed GoTo leaves the path and entries as they were and puts the failing path into Err.
TEST_F(DirPickerTest, AFailedListingKeepsTheLastGoodOne) {
  p.OpenTarget("T", "H", root, {});
  const size_t n = p.Entries().size();
  // One path that does not exist and one that is a file, not a folder.
  for (const std::string& bad : {root + "/missing", root + "/a.png"}) {
    p.GoTo(bad);
    EXPECT_EQ(p.Path(), root);
    EXPECT_EQ(p.Entries().size(), n);
    EXPECT_NE(p.Err().find(bad), std::string::npos) << p.Err();
  }
  // A good listing clears the error.
  p.GoTo(root + "/plain");
  EXPECT_EQ(p.Err(), "");
  // With no earlier listing to keep, the failed path becomes the current one and the entries stay
  // empty.
  p.OpenTarget("T", "H", root + "/missing", {});
  EXPECT_EQ(p.Path(), root + "/missing") << "the very first listing failed";
  EXPECT_TRUE(p.Entries().empty());
  p.OpenTarget("T", "H", "", {});
  EXPECT_EQ(p.Path(), home.Path()) << "an empty start is the home folder";
}

// Clicking near the left of the path bar starts editing it; the typed path is tried on Enter.
TEST_F(DirPickerTest, TypingAPathGoesThereAndReportsIt) {
  p.OpenTarget("T", "H", root, {});
  const pickerLayout l = L();
  Click({l.path.x + 20, l.path.y + 5});
  ASSERT_TRUE(ctx.Editing("dirpicker.path"));
  // The field starts holding root, so root.size() Backspaces empty it (the path is plain ASCII,
  // one character per byte).
  ClearField(int(root.size()));
  Key(0, std::u32string(U"/nowhere/x"));
  DirPickerResult r = Key(keys::KeyEnter);
  // The Enter is consumed by the field, so it cannot also activate a row or accept.
  EXPECT_FALSE(r.Done) << "the Enter that ends the edit never reaches the list";
  EXPECT_EQ(p.Path(), root);
  // The error is the failing call, the path and the system's error text.
  EXPECT_EQ(p.Err(), "open /nowhere/x: No such file or directory");
  // Visited is only filled when the listing succeeds, as with "/" below.
  EXPECT_EQ(r.Visited, "");
  Click({l.path.x + 20, l.path.y + 5});
  ClearField(int(root.size()));
  Key(0, std::u32string(U"/"));
  // The keypad Enter ends the edit the same way.
  r = Key(keys::KeyKpEnter);
  EXPECT_EQ(p.Path(), "/");
  EXPECT_EQ(p.Err(), "");
  EXPECT_EQ(r.Visited, "/");
}

// A typed path that cannot be listed stays in the field the error names it
// in, so it can be mended; going anywhere shows the folder again.
TEST_F(DirPickerTest, ATypedPathThatFailsStaysInTheField) {
  p.OpenTarget("T", "H", root, {});
  const pickerLayout l = L();
  Click({l.path.x + 20, l.path.y + 5});
  ClearField(int(root.size()));
  Key(0, std::u32string(U"/nowhere/y"));
  Key(keys::KeyEnter);
  // Path stays at root while ShownPath keeps the typed text, so the field shows what failed.
  EXPECT_EQ(p.Path(), root);
  EXPECT_EQ(p.ShownPath(), "/nowhere/y");
  EXPECT_NE(p.Err().find("/nowhere/y"), std::string::npos) << p.Err();
  // Any successful navigation puts the real path back in the field.
  p.GoTo(root);
  EXPECT_EQ(p.ShownPath(), root);
}

TEST_F(DirPickerTest, HeaderClicksAndPreferences) {
  // Preferences come from the model: "modified" sorts by date, descending, and a width of 0
  // becomes 180.
  p.OpenTarget("T", "H", root, Model({}, 0, "modified", true));
  EXPECT_EQ(p.SortBy(), fsbrowse::SortByModified);
  EXPECT_TRUE(p.SortDesc());
  EXPECT_EQ(p.SidebarW(), 180);
  // Options given at opening are not changes, so the first frame reports none.
  EXPECT_FALSE(Run(At(1, 1)).PrefsChanged);
  // "Modified" with a capital letter is not recognised.
  p.OpenTarget("T", "H", root, Model({}, 200, "Modified", false));
  EXPECT_EQ(p.SortBy(), fsbrowse::SortByName) << "only exactly \"modified\"";
  EXPECT_EQ(p.SidebarW(), 200);
  // Clicking the active column flips direction (name ascending to descending); clicking another
  // column switches to it ascending; clicking it again flips it to descending.
  const std::pair<int, std::pair<fsbrowse::SortKey, bool>> clicks[] = {
      {0, {fsbrowse::SortByName, true}}, {1, {fsbrowse::SortByModified, false}}, {1, {fsbrowse::SortByModified, true}}};
  for (auto [col, want] : clicks) {
    p.applySortHit(col);
    EXPECT_EQ(p.SortBy(), want.first);
    EXPECT_EQ(p.SortDesc(), want.second);
  }
  // The next frame reports the changed sort with the width, for the caller to store.
  const DirPickerResult r = Run(At(1, 1));
  EXPECT_TRUE(r.PrefsChanged);
  EXPECT_EQ(r.SortBy, "modified");
  EXPECT_TRUE(r.SortDesc);
  EXPECT_EQ(r.SidebarW, 200);
}

// The up button's position is found once at "/" and reused, since the bar layout does not depend
// on the folder.
TEST_F(DirPickerTest, GoUpIsDisabledAtTheTop) {
  p.OpenTarget("T", "H", "/", {});
  const rl::Vector2 up = Find("dirpicker.up", L().bar);
  // At "/" the button is disabled, so the click leaves the path alone.
  Click(up);
  EXPECT_EQ(p.Path(), "/");
  p.OpenTarget("T", "H", root, {});
  // From work/ the same spot goes to its parent, the temporary home.
  Click(up);
  EXPECT_EQ(p.Path(), home.Path());
}

TEST_F(DirPickerTest, EscapeClearsTypeAheadFirstThenCancels) {
  p.OpenTarget("T", "H", root, {});
  // One frame first so the list is drawn and can take the typed key.
  Run(At(1, 1));
  // Type-ahead selects the first row whose name starts with the search: "plain" sorts before
  // "proj".
  Key(0, U"p");
  EXPECT_EQ(p.List().Search(), "p");
  EXPECT_EQ(p.List().Selected, "d/plain");
  // The first Escape only clears the search.
  EXPECT_FALSE(Key(keys::KeyEscape).Done);
  EXPECT_EQ(p.List().Search(), "");
  // The second Escape cancels: Done with no chosen path.
  const DirPickerResult r = Key(keys::KeyEscape);
  EXPECT_TRUE(r.Done);
  EXPECT_EQ(r.Chosen, "");
  EXPECT_TRUE(p.IsOpen()) << "the picker never closes itself";
}

// With no list drawn, Escape must still cancel, unless a system dialog is being waited for.
TEST_F(DirPickerTest, EscapeCancelsOverAFolderWithNoList) {
  // An empty folder and one that cannot be read draw no list to take the key.
  for (const std::string& dir : {root + "/empty", root + "/missing"}) {
    SCOPED_TRACE(dir);
    p.OpenTarget("T", "H", root, {});
    p.GoTo(dir);
    Run(At(1, 1));
    p.SetWaiting(true);
    EXPECT_FALSE(Key(keys::KeyEscape).Done) << "a wait blocks it";
    p.SetWaiting(false);
    const DirPickerResult r = Key(keys::KeyEscape);
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(r.Chosen, "");
  }
}

// While waiting for the system dialog, Escape, double-clicking a file and both buttons end
// nothing, yet opening folders still works.
TEST_F(DirPickerTest, WaitingBlocksEveryEndButBrowsingGoesOn) {
  p.OpenFile("T", "H", root, {}, {});
  p.SetWaiting(true);
  Run(At(1, 1));
  EXPECT_FALSE(Key(keys::KeyEscape).Done);
  EXPECT_FALSE(DoubleClick(Row(RowOf("f/a.png"))).Done);
  const pickerLayout l = L();
  // The buttons sit at the right of the actions strip: Cancel about 20 pixels from its end, Open
  // about 120.
  EXPECT_FALSE(Click({l.actions.x + l.actions.width - 20, l.actions.y + 10}).Done) << "Cancel";
  EXPECT_FALSE(Click({l.actions.x + l.actions.width - 120, l.actions.y + 10}).Done) << "Open";
  DoubleClick(Row(RowOf("d/plain")));
  EXPECT_EQ(p.Path(), root + "/plain");
  p.SetWaiting(false);
  // Back to root, where a.png is listed again.
  p.GoTo(root);
  const DirPickerResult r = DoubleClick(Row(RowOf("f/a.png")));
  EXPECT_TRUE(r.Done);
  EXPECT_EQ(r.Chosen, root + "/a.png");
  EXPECT_EQ(r.Visited, root);
}

// Double-clicking a project chooses it; a plain folder or "up" only navigates.
TEST_F(DirPickerTest, ActivatingRowsPerMode) {
  p.OpenProject(root, {});
  Run(At(1, 1));
  DirPickerResult r = DoubleClick(Row(RowOf("d/proj")));
  EXPECT_TRUE(r.Done);
  EXPECT_EQ(r.Chosen, root + "/proj");
  p.OpenProject(root, {});
  Run(At(1, 1));
  EXPECT_FALSE(DoubleClick(Row(RowOf("d/plain"))).Done);
  EXPECT_EQ(p.Path(), root + "/plain");
  p.GoTo(root);
  Run(At(1, 1));
  EXPECT_FALSE(DoubleClick(Row(RowOf("up"))).Done);
  // The parent of work/ is the temporary home.
  EXPECT_EQ(p.Path(), home.Path());

  // Save mode: a single click on a file copies its name into the name field.
  p.OpenSave("T", "H", root, "", {});
  Run(At(1, 1));
  Click(Row(RowOf("f/notes.txt")));
  EXPECT_EQ(p.Name(), "notes.txt");
  // The second click on the already-selected row chooses it.
  r = Click(Row(RowOf("f/notes.txt")));
  EXPECT_TRUE(r.Done);
  EXPECT_EQ(r.Chosen, root + "/notes.txt");

  // Choosing a folder accepts the current folder even when it is empty.
  p.OpenTarget("T", "H", root + "/empty", {});
  const pickerLayout l = L();
  r = Click({l.actions.x + l.actions.width - 120, l.actions.y + 10});
  EXPECT_TRUE(r.Done) << "select-folder always answers";
  EXPECT_EQ(r.Chosen, root + "/empty");
  EXPECT_EQ(r.Visited, root + "/empty");
}

// Enter (or the keypad's) does what the accept button does while no row is
// picked and it is enabled; with a row picked, it opens that row instead,
// and the Enter that ends a field's edit is that field's alone.
TEST_F(DirPickerTest, EnterAcceptsLikeThePrimaryButton) {
  // A keymap built from the Linux defaults is installed so Enter has its accept binding; it is
  // removed at the end so other tests see none.
  keys::Map map = keys::NewMap(keys::Defaults("linux"));
  ui::SetKeymap(&map);
  for (keys::Key k : {keys::KeyEnter, keys::KeyKpEnter}) {
    SCOPED_TRACE(int(k));
    p.OpenTarget("T", "H", root + "/empty", {});
    Run(At(1, 1));
    DirPickerResult r = Key(k);
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(r.Chosen, root + "/empty");

    // In project mode Enter stays inert at root, opens a picked folder, and chooses the current
    // folder once inside a project.
    p.OpenProject(root, {});
    Run(At(1, 1));
    EXPECT_FALSE(Key(k).Done) << "no project here: Open is disabled";
    Click(Row(RowOf("d/plain")));
    EXPECT_FALSE(Key(k).Done) << "a picked folder is opened, not chosen";
    EXPECT_EQ(p.Path(), root + "/plain");
    p.GoTo(root + "/proj");
    Run(At(1, 1));
    r = Key(k);
    EXPECT_TRUE(r.Done) << "inside a project, Open is enabled";
    EXPECT_EQ(r.Chosen, root + "/proj");

    p.OpenSave("T", "H", root, "", {});
    Run(At(1, 1));
    EXPECT_FALSE(Key(k).Done) << "no file name yet";
    // Starts the name edit directly; the first Enter then only ends the edit and the second
    // accepts.
    ctx.StartEdit("dirpicker.name", "");
    Key(0, U"x.gpl");
    EXPECT_FALSE(Key(k).Done) << "the Enter that ends the name's edit only ends it";
    r = Key(k);
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(r.Chosen, root + "/x.gpl");

    // The wait check runs last in each pass so the loop restarts with waiting off.
    p.OpenTarget("T", "H", root + "/empty", {});
    Run(At(1, 1));
    p.SetWaiting(true);
    EXPECT_FALSE(Key(k).Done) << "a wait for the system dialog blocks it";
    p.SetWaiting(false);
  }
  ui::SetKeymap(nullptr);
}

// The new-folder row: a bad name keeps the row open with a notice; a good name creates the folder
// and goes into it.
TEST_F(DirPickerTest, TheNewFolderRow) {
  p.OpenTarget("T", "H", root, {});
  Click(Find("dirpicker.newdir", L().bar));
  ASSERT_TRUE(p.Creating());
  EXPECT_TRUE(ctx.Editing("dirpicker.newname"));
  Key(0, U"a:b");
  Key(keys::KeyEnter);
  EXPECT_TRUE(p.Creating());
  EXPECT_EQ(p.Notice(), "cannot create that folder: the name cannot contain ':'");
  EXPECT_EQ(p.Path(), root);
  const pickerLayout l = L();
  // The name field starts after the label width, within the new row.
  const rl::Vector2 field{l.newRow.x + fieldLabelW() + 20, l.newRow.y + 10};
  Click(field);
  ASSERT_TRUE(ctx.Editing("dirpicker.newname"));
  // Three Backspaces remove the earlier "a:b".
  ClearField(3);
  Key(0, U"made");
  Key(keys::KeyEnter);
  EXPECT_FALSE(p.Creating()) << p.Notice();
  EXPECT_EQ(p.Path(), root + "/made");
  struct stat st {};
  ASSERT_EQ(::stat((root + "/made").c_str(), &st), 0);
  // umask can only be read by setting it, so it is set to 0 and put straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The folder is created as 0755 less the process umask.
  EXPECT_EQ(st.st_mode & 0777, 0755u & ~mask);

  Click(Find("dirpicker.newdir", L().bar));
  ASSERT_TRUE(p.Creating());
  // Closing needs both an empty name and a press outside the row.
  Click({1, 1});  // a press elsewhere with an empty name closes the row
  EXPECT_FALSE(p.Creating());
}

// full/ holds only .hidden, so it lists nothing until hidden entries are shown.
TEST_F(DirPickerTest, ReopeningKeepsOnlyTheHiddenFoldersChoice) {
  p.OpenTarget("T", "H", root + "/full", {});
  EXPECT_TRUE(p.Entries().empty());
  Run(At(1, 1));
  Click(Find("dirpicker.hidden", L().bar));
  EXPECT_TRUE(p.ShowHidden());
  // Makes the sort descending, which reopening must reset.
  p.applySortHit(0);
  p.OpenFile("T2", "H2", root + "/full", {}, {});
  EXPECT_TRUE(p.ShowHidden());
  ASSERT_EQ(p.Entries().size(), 1u);
  EXPECT_EQ(p.Entries()[0].Name, ".hidden");
  EXPECT_FALSE(p.SortDesc());
  EXPECT_EQ(p.Title(), "T2");
  // Reopening does not count as a preference change.
  EXPECT_FALSE(Run(At(1, 1)).PrefsChanged);
}

// Places come first (home, Pictures when it exists, the filesystem root), then recent folders;
// missing recents get "(x)", and recents are marked "*".
TEST_F(DirPickerTest, SidebarGroupsHighlightAndMissingRows) {
  Dir(home.Join("Pictures"));
  const std::string gone = home.Join("gone");
  auto rows = buildSidebar({root, gone, "/"});
  std::string got;
  for (const sideEntry& e : rows) got += e.label + (e.ok ? "" : "(x)") + (e.kind == sideRecent ? "*" : "") + " ";
  EXPECT_EQ(got, "Home folder Pictures Filesystem work* gone(x)* /* ");
  // Six rows, two group headings and one gap between the groups; with no recents, three rows under
  // one heading and no gap.
  EXPECT_EQ(sidebarHeight(rows), 6 * kSideRowH + 2 * kSideHeadH + kSideGroupGap);
  EXPECT_EQ(sidebarHeight(buildSidebar({})), 3 * kSideRowH + kSideHeadH);
  // Without HOME there is no home row, so the filesystem root comes first.
  env.Unset("HOME");
  EXPECT_EQ(buildSidebar({}).front().label, "Filesystem");
  env.Set("HOME", home.Path());

  p.OpenTarget("T", "H", home.Path(), Model({root, gone}));
  Run(At(1, 1));
  const pickerLayout l = L();
  const float x = l.body.x + 40;
  // Sidebar row i counted across both groups, below the given number of headings and gaps, hit at
  // its middle.
  auto rowY = [&](int i, int headings, int gaps) {
    return l.body.y + headings * kSideHeadH + gaps * kSideGroupGap + (i + 0.5f) * kSideRowH;
  };
  // Row 4 is the missing recent (home 0, Pictures 1, Filesystem 2, work 3, gone 4): clicking it
  // neither moves nor reports a visit.
  DirPickerResult r = Click({x, rowY(4, 2, 1)});  // the missing recent folder
  EXPECT_EQ(p.Path(), home.Path());
  EXPECT_EQ(r.Visited, "");
  r = Click({x, rowY(3, 2, 1)});
  EXPECT_EQ(p.Path(), root);
  EXPECT_EQ(r.Visited, root);
  // The current folder's rows (a place and a recent one alike) are filled.
  rl::ClearRecordedCalls();
  Run(At(1, 1));
  int filled = 0;
  for (const rl::Call& c : rl::RecordedCalls()) {
    if ((c.kind == rl::CallKind::RectangleRounded || c.kind == rl::CallKind::Rectangle) && c.color == theme::Selection &&
        c.rec.x == l.body.x && c.rec.height == kSideRowH) {
      filled++;
    }
  }
  EXPECT_EQ(filled, 1);
}

TEST_F(DirPickerTest, SidebarScrollsByTheWheel) {
  std::vector<std::string> many;
  // Forty recents make the sidebar taller than the body, so it can scroll.
  for (int i = 0; i < 40; i++) many.push_back(root);
  p.OpenTarget("T", "H", root, Model(many));
  const pickerLayout l = L();
  input::Frame f = At(l.body.x + 20, l.body.y + 50);
  // One notch down scrolls 72 pixels; a large upward turn clamps at 0.
  f.Wheel = {0, -1};
  Run(f);
  EXPECT_EQ(p.SideScroll(), 72);
  f.Wheel = {0, 100};
  Run(f);
  EXPECT_EQ(p.SideScroll(), 0);
}

// ---- the preview ----

uint32_t Crc(const uint8_t* p, size_t n) {
  // Bitwise CRC-32: the mask is all ones when the low bit is set, so the polynomial is XORed in
  // only then; the result is inverted at the end.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A PNG signature and header chunk only: no pixel data at all.
void HeaderOnlyPNG(const std::string& path, uint32_t w, uint32_t h) {
  // Eight signature bytes, then the chunk length 13 and its type, so the chunk data starts at
  // offset 16.
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h}) {
    // Width then height, each as four bytes, high byte first.
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
  }
  for (uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
  // The checksum covers the 4-byte type and 13 data bytes, 17 bytes starting at offset 12.
  const uint32_t crc = Crc(b.data() + 12, 17);
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(crc >> s));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void RealPNG(const std::string& path, int w, int h) {
  rl::Image img;
  img.width = w;
  img.height = h;
  // Every byte, alpha included, is 200.
  img.data.assign(size_t(w) * h * 4, 200);
  ASSERT_TRUE(rl::ExportImage(img, path));
}

// big.png passes the size check, since 6000 x 6990 is under the limit and 6000 x 7000 is not, then
// fails to decode for want of pixel data.
TEST_F(DirPickerTest, PreviewNotesSizesAndFilters) {
  HeaderOnlyPNG(root + "/huge.png", 6000, 7000);
  HeaderOnlyPNG(root + "/big.png", 6000, 6990);
  Touch(root + "/x.webp", "RIFF");
  Touch(root + "/fake.png", "not a picture");
  RealPNG(root + "/wide.png", 1024, 512);
  RealPNG(root + "/SPRITE.PNG", 16, 16);
  // Headers of 65535 x 65535 pictures: too large to preview, as a PNG is.
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  // The existing comment gives what these headers declare; the checks below expect that size in
  // the note.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  Touch(root + "/huge.jpg", std::string(jpeg.begin(), jpeg.end()));
  Touch(root + "/huge.gif", std::string(gif.begin(), gif.end()));
  ASSERT_EQ(::mkfifo((root + "/pipe.png").c_str(), 0600), 0);
  struct Case {
    const char* file;
    const char* note;
    int texW, texH, w, h, filter;
  } cases[] = {
      {"huge.png", "too large to preview (6000 x 7000)", 0, 0, 0, 0, 0},
      {"big.png", "not a readable image", 0, 0, 0, 0, 0},
      {"x.webp", "no preview for .webp files", 0, 0, 0, 0, 0},
      {"fake.png", "not a readable image", 0, 0, 0, 0, 0},
      {"missing.png", "cannot read this file", 0, 0, 0, 0, 0},
      {"huge.jpg", "too large to preview (65535 x 65535)", 0, 0, 0, 0, 0},
      {"huge.gif", "too large to preview (65535 x 65535)", 0, 0, 0, 0, 0},
      {"pipe.png", "cannot read this file", 0, 0, 0, 0, 0},
      {"wide.png", "", 440, 220, 1024, 512, rl::TEXTURE_FILTER_BILINEAR},
      {"SPRITE.PNG", "", 16, 16, 16, 16, rl::TEXTURE_FILTER_POINT},
  };
  // No filter, so every file is offered; SPRITE.PNG also checks that the extension matches
  // regardless of case.
  p.OpenFile("T", "H", root, {}, {});
  for (const Case& c : cases) {
    // wide.png is scaled to 440 x 220, keeping its 2:1 shape, and gets a bilinear filter; the 16 x
    // 16 sprite stays at full size with point filtering.
    p.syncPreview(root + "/" + c.file);
    const preview& v = p.Preview();
    EXPECT_EQ(v.note, c.note) << c.file;
    EXPECT_EQ(v.tex.width, c.texW) << c.file;
    EXPECT_EQ(v.tex.height, c.texH) << c.file;
    EXPECT_EQ(v.w, c.w) << c.file;
    EXPECT_EQ(v.h, c.h) << c.file;
    if (c.texW) {
      EXPECT_EQ(v.filter, c.filter) << c.file;
    }
    // Every case, note or picture, takes some height under the sidebar.
    EXPECT_GT(previewH(v, 180), 0) << c.file;
  }
}

// The preview decodes when the selection moves to a new file and keeps its texture while the same
// file stays selected.
TEST_F(DirPickerTest, PreviewFollowsTheSelectionAndDecodesOnce) {
  RealPNG(root + "/a.png", 16, 16);
  p.OpenFile("T", "H", root, {}, {});
  Run(At(1, 1));
  Click(Row(RowOf("f/a.png")));
  Run(At(1, 1));
  const unsigned id = p.Preview().tex.id;
  ASSERT_NE(id, 0u);
  // The file is spoiled after the first decode; an unchanged texture id and empty note show it was
  // not decoded again.
  Touch(root + "/a.png", "now broken");  // decoding again would say so
  Run(At(1, 1));
  Click(Row(RowOf("f/a.png")));
  EXPECT_EQ(p.Preview().tex.id, id);
  EXPECT_EQ(p.Preview().note, "");
  // Selecting a folder drops the preview, so it takes no height.
  Click(Row(RowOf("d/plain")));
  Run(At(1, 1));
  EXPECT_EQ(p.Preview().path, "");
  EXPECT_EQ(previewH(p.Preview(), 180), 0);
  p.List().Selected = "f/a.png";
  p.OpenTarget("T", "H", root, {});
  EXPECT_EQ(p.wantsPreview(), "") << "no preview when choosing a folder";
  // Closing frees the texture, leaving id 0.
  p.Close();
  EXPECT_EQ(p.Preview().tex.id, 0u);
}

}  // namespace
}  // namespace views
