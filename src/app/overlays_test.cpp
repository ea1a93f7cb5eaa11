// The overlays' list: the priority order, which step of the frame runs each,
// who owns the pointer and the keyboard, and that each family's rows call
// that family's members only.
#include "app/overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/test_source.h"

namespace app {
namespace {

// Checks the overlay list that firstOverlay walks. allRows gathers every row by passing
// firstOverlay a visitor that returns false, so the walk runs to the end and the rows come back in
// list order. PriorityOrder and StepsOfTheFrame read the fields of those rows: id, what, step,
// keyboard, pointer, open, process and flush. Owners gives pointerOwner and keyboardOwner a
// rowOpen predicate built by openRows. The last test reads every overlays.cpp under src/app in the
// source tree and matches the App members each one names against the header that declares them.
std::vector<const overlayRow*> allRows() {
  std::vector<const overlayRow*> rows;
  firstOverlay([&](const overlayRow& r) {
    rows.push_back(&r);
    return false;
  });
  return rows;
}

TEST(Overlays, PriorityOrder) {
  // What and id, first to last (a family's new menu may come between them,
  // in its group); every row takes the keyboard and the pointer but the
  // popped-out pane, which leaves the shortcuts working.
  const std::pair<std::string_view, std::string_view> want[] = {
      {"the quit dialog", "quitdialog"},
      {"the unsaved-changes dialog", "unsaveddialog"},
      {"the folder picker", "dirpicker"},
      {"the language menu", "langmenu"},
      {"the image editor", "imgeditor"},
      {"the launcher", "launcher"},
      {"the colour picker", "colorpick"},
      {"the media tag field", "mediatag"},
      {"the command palette", "cmdpalette"},
      {"the setup panel", "setup"},
      {"the knife", "knife"},
      {"a help card", "help"},
      {"the pane kind menu", "kindmenu"},
      {"the preset menu", "presetmenu"},
      {"the grid menu", "gridmenu"},
      {"the model menu", "modelmenu"},
      {"the image size menu", "imagesizemenu"},
      {"the shot shape menu", "shotshapemenu"},
      {"the record source menu", "recordsourcemenu"},
      {"the record size menu", "recordsizemenu"},
      {"the record shape menu", "recordshapemenu"},
      {"the record quality menu", "recordqualitymenu"},
      {"the record motion menu", "recordmotionmenu"},
      {"the window recording size menu", "recordwindowsizemenu"},
      {"the window recording quality menu", "recordwindowqualitymenu"},
      {"the layer menu", "layermenu"},
      {"the mirror axes panel", "axispanel"},
      {"the canvas options panel", "canvasoptions"},
      {"the layer opacity panel", "opacitypanel"},
      {"the reach panel", "reachpanel"},
      {"the insert panel", "insertpanel"},
      {"the sort menu", "sortmenu"},
      {"the scope menu", "scopemenu"},
      {"the theme role menu", "themerolemenu"},
      {"the role menu", "rolemenu"},
      {"the font picker", "fontpicker"},
      {"the palette installer", "paletteinstall"},
      {"the shader menu", "shadermenu"},
      {"the workspace menu", "wsmenu"},
      {"the vector menu", "vectormenu"},
      {"the generator choice menu", "genmenu"},
      {"a popped-out pane", "popout"},
  };
  // insert's second is false for an id already seen, so a repeated id fails at its second row.
  std::set<std::string_view> ids;
  // next counts how much of want has matched so far. Rows missing from want are passed over
  // without moving it, so want only has to appear in the list in this order. For example, a new
  // menu between "knife" and "help" leaves next unchanged.
  size_t next = 0;
  for (const overlayRow* row : allRows()) {
    const overlayRow& r = *row;
    EXPECT_TRUE(ids.insert(r.id).second) << "two rows of id " << r.id;
    if (next < std::size(want) && r.id == want[next].second) {
      EXPECT_EQ(r.what, want[next].first);
      ++next;
    }
    // keyboard must be true for every row except popout, and false for popout.
    EXPECT_EQ(r.keyboard, r.id != "popout") << r.id;
    EXPECT_TRUE(r.pointer) << r.id;
    EXPECT_NE(r.open, nullptr) << r.id;
    EXPECT_NE(r.process, nullptr) << r.id;
  }
  // If next stops short, the message names the first entry of want that never matched. The min
  // keeps the index inside the array when next equals its size.
  EXPECT_EQ(next, std::size(want)) << "out of order or missing: " << want[std::min(next, std::size(want) - 1)].second;
  EXPECT_EQ(allRows().back()->id, "popout");
}

TEST(Overlays, StepsOfTheFrame) {
  // The modal chain, first open first; the language menu after it; the
  // popped-out pane before the menus; every other row with the menus.
  std::vector<std::string_view> modal, last, popout, menus;
  for (const overlayRow* r : allRows()) {
    // Each row's step sorts its id into one of four lists, and each list keeps list order.
    switch (r->step) {
      case overlayStep::Modal: modal.push_back(r->id); break;
      case overlayStep::Last: last.push_back(r->id); break;
      case overlayStep::Popout: popout.push_back(r->id); break;
      case overlayStep::Menus: menus.push_back(r->id); break;
    }
  }
  // langmenu sits between dirpicker and imgeditor in priority, but its step is Last, so it is
  // absent from the modal list.
  EXPECT_EQ(modal, (std::vector<std::string_view>{"quitdialog", "unsaveddialog", "dirpicker", "imgeditor", "launcher",
                                                  "colorpick", "mediatag", "cmdpalette", "setup"}));
  EXPECT_EQ(last, std::vector<std::string_view>{"langmenu"});
  EXPECT_EQ(popout, std::vector<std::string_view>{"popout"});
  // Only the first menu-step row is pinned here: knife, which follows the modal chain in the list.
  EXPECT_EQ(menus.front(), "knife");
  // The families that hold writes back for a gesture flush them through
  // one row each.
  std::set<std::string_view> flushed;
  // A row counts as flushing when its flush pointer is non-null.
  for (const overlayRow* r : allRows())
    if (r->flush) flushed.insert(r->id);
  for (std::string_view id :
       {"setup", "recordsourcemenu", "themerolemenu", "paletteinstall", "shadermenu", "vectormenu", "genmenu"})
    EXPECT_TRUE(flushed.contains(id)) << id;
}

// The ids are copied into a vector owned by the lambda, because the initializer_list's array does
// not outlive this call. A row counts as open when its id is one of them.
rowOpen openRows(std::initializer_list<std::string_view> ids) {
  std::vector<std::string_view> v(ids);
  return [v](const overlayRow& r) {
    for (std::string_view id : v)
      if (r.id == id) return true;
    return false;
  };
}

TEST(Overlays, Owners) {
  // With both open, cmdpalette comes before help in the list, so it owns both the pointer and the
  // keyboard.
  EXPECT_EQ(pointerOwner(openRows({"help", "cmdpalette"})), "cmdpalette");
  EXPECT_EQ(keyboardOwner("", false, openRows({"help", "cmdpalette"})), "cmdpalette");
  // langmenu runs last in the frame, but it ranks before genmenu and knife in the list, so it wins
  // the pointer.
  EXPECT_EQ(pointerOwner(openRows({"genmenu", "langmenu", "knife"})), "langmenu");
  EXPECT_EQ(pointerOwner(openRows({"popout"})), "popout");
  EXPECT_EQ(keyboardOwner("", false, openRows({"popout"})), "") << "shortcuts still run over a popped-out pane";
  // A focused field name is returned as the keyboard owner even over the quit dialog.
  EXPECT_EQ(keyboardOwner("field.name", false, openRows({"quitdialog"})), "field.name");
  // With the second argument true, "keyspane.capture" owns the keyboard over an open help card.
  EXPECT_EQ(keyboardOwner("", true, openRows({"help"})), "keyspane.capture");
  EXPECT_EQ(pointerOwner(openRows({})), "");
  EXPECT_EQ(keyboardOwner("", false, openRows({})), "");
}

// Reads the whole file as text. A path that fails to open gives an empty string, because the
// iterator starts at its end.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The App members a file of rows names: a.member( and &App::member.
std::set<std::string> membersNamed(const std::string& code) {
  // Group 1 catches a.name( and group 2 catches &App::name. \b requires the a to begin a word, so
  // data.x( and b.other( are not caught.
  static const std::regex use(R"(\ba\.(\w+)\s*\(|&App::(\w+))");
  std::set<std::string> out;
  for (std::sregex_iterator it(code.begin(), code.end(), use), end; it != end; ++it)
    out.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  return out;
}

// Whether a header declares the member: its name after a type.
bool declares(const std::string& header, const std::string& name) {
  // The pattern needs a word character, >, & or * first, then spaces, then an optional & or *,
  // then the name and (. So "void processQuit(" matches, while "{ processQuit(" does not, because
  // { comes before the space.
  return std::regex_search(header, std::regex(R"([\w>&*]\s+[&*]?)" + name + R"(\s*\()"));
}

TEST(Overlays, EachFamilysRowsCallItsOwnMembers) {
  // Checks the two helpers on sample text before they are used on the real sources.
  EXPECT_EQ(membersNamed("  .process = [](App& a, rl::Rectangle r) { a.processQuit(r); a.Ctx(); },\n"
                         "  a.recorderMenuOpen(\"x\"); b.other(); &App::setRecordSize"),
            (std::set<std::string>{"processQuit", "Ctx", "recorderMenuOpen", "setRecordSize"}));
  EXPECT_TRUE(declares("  void processQuit(rl::Rectangle area);", "processQuit"));
  EXPECT_TRUE(declares("  bool QuitOpen() const { return q_.IsOpen(); }", "QuitOpen"));
  EXPECT_FALSE(declares("  void f() { processQuit(r); }", "processQuit"));

  namespace fs = std::filesystem;
  // The src/app folder of the source tree, whose location is given by the build macro.
  const fs::path dir = fs::path(VORLIE_SOURCE_DIR) / "src" / "app";
  // codeOnly is applied to every text before matching, both here and below.
  const std::string spine = codeOnly(readAll(dir / "app.h"));
  // Every group of the list is defined once, in a family's folder or the
  // shell's own file.
  std::set<std::string> groups;
  int files = 0;
  // The walk looks at every file under src/app and handles only those named overlays.cpp.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().filename() != "overlays.cpp") continue;
    ++files;
    const std::string code = codeOnly(readAll(e.path()));
    const fs::path folder = e.path().parent_path();
    // An overlays.cpp directly in src/app checks its members against app.h. One in a family's
    // folder checks them against that folder's members.h.
    const bool shell = folder == dir;
    const std::string own = shell ? spine : codeOnly(readAll(folder / "members.h"));
    // A member is accepted if the file's own header declares it, or if app.h declares it and its
    // name starts with an upper-case letter. Any other member fails the test.
    for (const std::string& m : membersNamed(code))
      EXPECT_TRUE(declares(own, m) || (declares(spine, m) && m[0] >= 'A' && m[0] <= 'Z'))
          << e.path() << " calls " << m << ", a member of another family";
    // A group definition is a name of the form k…Overlays followed by {, as in kPaletteOverlays{.
    // Each name may be defined only once across all the files.
    static const std::regex group(R"(\b(k\w+Overlays)\s*\{)");
    for (std::sregex_iterator it(code.begin(), code.end(), group), end; it != end; ++it)
      EXPECT_TRUE(groups.insert((*it)[1].str()).second) << (*it)[1].str();
  }
  // At least ten overlays.cpp files must be found.
  EXPECT_GE(files, 10);
  // The number of distinct group names must equal the number of entries in kOverlays.
  EXPECT_EQ(groups.size(), kOverlays.size());
}

}  // namespace
}  // namespace app
