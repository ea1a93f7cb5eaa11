// The library panes' filter menus and the tag field, headless: where a menu
// opens, which pane's filter a pick reaches (none once the pane is gone),
// the four tag jobs on a real palette store, the suggestions, and the tag
// chips a job takes out of every pane's filter.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "app/overlays.h"
#include "app/test_app.h"
#include "keys/keys.h"
#include "rl/headless.h"
#include "theme/theme.h"
#include "views/common/pane.h"

namespace app {
namespace {

// A library pane's record as the shell sees it: a filter.
struct libPane : views::PaneState, views::LibraryPane {
  userlib::Filter f;
  userlib::Filter& LibraryFilter() override { return f; }
};

class LibMenus : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    a->Ctx().NoHover = false;
  }
  // The shared frame, then one more with everything released (the device
  // reports injected input a frame late).
  void frameAt(rl::Vector2 p, bool press = false) {
    WithApp::frameAt(p, press);
    a->frame();
  }
  std::vector<ui::Node*> leaves() { return a->Spaces().Panes().Leaves(); }
  // Makes pane n a palette pane with a filter of its own.
  userlib::Filter& libraryPane(ui::Node& n, Kind k = kKindPalette) {
    a->setKind(n, k);
    auto* st = static_cast<libPane*>(a->PaneStates().Put(n.ID(), k, std::make_unique<libPane>()));
    return st->f;
  }
  // Clicks row i of the open menu id.
  void pickRow(std::string_view id, int i) {
    const ui::Menu* m = id == "rolemenu" ? &a->RoleMenu() : a->libraryMenu(id);
    const rl::Rectangle r = m->popup().Rect();
    frameAt({r.x + 20, r.y + theme::Pad + (float(i) + 0.5f) * theme::RowH}, true);
  }
};

TEST_F(LibMenus, AMenuOpensBelowItsButtonOrAboveWhenThereIsNoRoomAndOwnsThePointer) {
  userlib::Filter& f = libraryPane(*leaves()[0]);
  const float H = float(rl::GetScreenHeight());
  struct Case {
    const char* name;
    rl::Rectangle at;
    bool below;
  } cases[] = {{"room below", {30, 100, 80, 24}, true}, {"near the bottom", {30, H - 40, 80, 24}, false}};
  for (const Case& c : cases) {
    a->openSortMenu(f, c.at);
    const rl::Rectangle m = a->libraryMenu("sortmenu")->popup().Rect();
    EXPECT_EQ(m.x, c.at.x) << c.name;
    EXPECT_EQ(m.y, c.below ? c.at.y + c.at.height : c.at.y - m.height) << c.name;
    EXPECT_EQ(m.height, 3 * theme::RowH + 2 * theme::Pad) << c.name;
  }
  EXPECT_EQ(pointerOwner(openIn(*a)), "sortmenu");
}

TEST_F(LibMenus, APickReachesOnlyThePaneThatAskedAndIsDroppedOnceThatPaneIsGone) {
  a->Spaces().Panes().Split(leaves()[0], 0, kKindPalette);
  userlib::Filter& one = libraryPane(*leaves()[0]);
  userlib::Filter& two = libraryPane(*leaves()[1], kKindMedia);
  a->openSortMenu(one, {30, 100, 80, 24});
  a->frame();
  pickRow("sortmenu", 2);
  EXPECT_EQ(one.Sort, userlib::Sort::RecentlyUsed);
  EXPECT_EQ(two.Sort, userlib::Sort::ByName) << "the other pane's filter is left alone";
  EXPECT_FALSE(a->libraryMenuOpen("sortmenu"));

  a->openScopeMenu(two, {30, 100, 80, 24});
  a->frame();
  pickRow("scopemenu", 3);
  EXPECT_EQ(two.Scope, userlib::Scope::Unused);
  EXPECT_EQ(one.Scope, userlib::Scope::Everything);

  // The pane closes while its menu is open: the pick goes nowhere.
  a->openScopeMenu(one, {30, 100, 80, 24});
  a->frame();
  a->PaneStates().Drop(leaves()[0]->ID());
  pickRow("scopemenu", 1);
  EXPECT_FALSE(a->libraryMenuOpen("scopemenu"));
  EXPECT_EQ(two.Scope, userlib::Scope::Unused);
}

// Restore in the installer does what the Palette pane's Restore does: the
// palette in use takes the shipped colours and the project counts as
// changed, so quitting asks.
TEST_F(LibMenus, RestoringFromTheInstallerCountsAsAChange) {
  a->usePalette("ceiling-bright");
  a->Doc().Palette->Colors[0] = {1, 2, 3, 255};
  a->savePalette("ceiling-bright");
  const uint64_t disp = a->Doc().DisplayRev();
  a->ShowPaletteInstall();
  for (char c : std::string("ceiling")) rl::InjectChar(c);
  // Where the last frame that showed anything drew the button (a frame
  // with nothing new to show draws nothing to the window).
  rl::ClearRecordedCalls();
  for (int i = 0; i < 3; ++i) a->frame();
  rl::Rectangle restore{};
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Text && c.text == "Restore") restore = c.rec;
  ASSERT_GT(restore.width, 0) << "the card offers Restore";
  frameAt({restore.x + restore.width / 2, restore.y + restore.height / 2}, true);
  EXPECT_NE(a->Doc().Palette->Colors[0], (doc::Color{1, 2, 3, 255})) << "the shipped colours are back";
  EXPECT_GT(a->Doc().DisplayRev(), disp) << "the project counts as changed";
  EXPECT_EQ(a->Status(), "\"Ceiling Bright\" is back the way it shipped");
}

TEST_F(LibMenus, TheRoleMenuSetsAFiltersRoleOrAPicturesRole) {
  userlib::Filter& f = libraryPane(*leaves()[0], kKindMedia);
  a->openRoleMenu("", &f, {30, 100, 80, 24});
  a->frame();
  pickRow("rolemenu", 2);
  EXPECT_EQ(f.Role, 2);
  // About a picture the library does not hold: its own error, the filter
  // left alone.
  a->openRoleMenu("nothing-such", &f, {30, 100, 80, 24});
  a->frame();
  pickRow("rolemenu", 1);
  EXPECT_NE(a->Status().find("nothing-such"), std::string::npos) << a->Status();
  EXPECT_EQ(f.Role, 2);
}

class TagField : public LibMenus {
 protected:
  void SetUp() override {
    LibMenus::SetUp();
    // Not scripted, so that the store writes what it is asked to.
    a->SetScriptedForTesting(false);
    // Three palettes of the user's own, two tagged.
    palette::Library& lib = a->Palettes();
    for (const char* name : {"dusk", "moss", "sand"}) {
      auto made = lib.NewPalette(name);
      ASSERT_TRUE(made) << made.error().What();
      ids.push_back((*made)->Metadata().ID);
    }
    userlib::Store<palette::Item>& s = lib.Store();
    const std::string tags[] = {"Old Trees", "sky", "warm", "wet", "dry", "dark", "dim", "dull", "deep"};
    ASSERT_TRUE(s.TagAll(std::span(ids).first(2), std::span(tags).first(1)));
    ASSERT_TRUE(s.TagAll(std::span(ids).first(1), std::span(tags).subspan(1)));
  }
  int carrying(std::string_view tag) {
    int n = 0;
    for (const auto& it : a->Palettes().All()) n += userlib::HasTag(it->Metadata(), tag);
    return n;
  }
  std::vector<std::string> ids;
};

TEST_F(TagField, EachJobOnARealStoreSaysWhatItDid) {
  struct Case {
    const char* name;
    int job;
    std::vector<std::string> ids;
    std::string old, text, status;
    std::string tag;
    int carriers;
  } cases[] = {
      {"tag two", kTagJobTag, {}, "", "  forest, rough ", "tagged 2 with \"forest, rough\"", "forest, rough", 2},
      {"untag one", kTagJobUntag, {}, "", "forest, rough", "took \"forest, rough\" off 1", "forest, rough", 1},
      {"respell", kTagJobRespell, {}, "Old Trees", "Ancient trees", "\"Old Trees\" is \"Ancient trees\" now, on 2",
       "ancient trees", 2},
      {"remove everywhere", kTagJobDrop, {}, "sky", "", "removed \"sky\" from 1", "sky", 0},
  };
  cases[0].ids = {ids[0], ids[1]};
  cases[1].ids = {ids[1]};
  for (const Case& c : cases) {
    a->startTagEntry(tagLibrary::Palettes, c.job, c.ids, c.old);
    ASSERT_TRUE(a->TagFieldOpen()) << c.name;
    a->finishTagJob(c.job, c.text);
    EXPECT_FALSE(a->TagFieldOpen()) << c.name;
    EXPECT_EQ(a->Status(), c.status) << c.name;
    EXPECT_EQ(carrying(c.tag), c.carriers) << c.name;
  }
  EXPECT_EQ(carrying("old trees"), 0);
  // Reopened from disk, the store holds the same.
  const palette::Library again = palette::New("");
  int ancient = 0;
  for (const auto& it : again.All()) ancient += userlib::HasTag(it->Metadata(), "Ancient trees");
  EXPECT_EQ(ancient, 2);
}

TEST_F(TagField, NothingToDoClosesQuietly) {
  a->startTagEntry(tagLibrary::Palettes, kTagJobTag, std::span<const std::string>(), "");
  EXPECT_FALSE(a->TagFieldOpen()) << "tagging nothing does not open the field";
  const std::string before = a->Status();
  struct Case {
    int job;
    std::string old, text;
  } cases[] = {{kTagJobTag, "", "   "}, {kTagJobUntag, "", ""}, {kTagJobRespell, "sky", "sky"}, {kTagJobRespell, "sky", " "}};
  for (const Case& c : cases) {
    a->startTagEntry(tagLibrary::Palettes, c.job, ids, c.old);
    a->finishTagJob(c.job, c.text);
    EXPECT_FALSE(a->TagFieldOpen());
    EXPECT_EQ(a->Status(), before) << c.job << " " << c.text;
  }
  EXPECT_EQ(carrying("sky"), 1);
}

TEST_F(TagField, SuggestionsMatchAnyCaseLeaveTheRespelledKeyOutAndStopAtEight) {
  const auto tags = [&](std::string_view typed) {
    std::vector<std::string> out;
    for (const auto& t : a->tagSuggestions(typed)) out.push_back(t.Tag);
    return out;
  };
  a->startTagEntry(tagLibrary::Palettes, kTagJobTag, ids, "");
  EXPECT_EQ(tags("").size(), 8u) << "nine tags, eight offered";
  EXPECT_EQ(tags(" TREE "), std::vector<std::string>{"Old Trees"});
  EXPECT_EQ(tags("D").size(), 6u);  // dark, deep, dim, dry, dull, Old Trees
  a->closeTagField();
  a->startTagEntry(tagLibrary::Palettes, kTagJobRespell, std::span<const std::string>(), "old-TREES");
  const auto respell = tags("");
  EXPECT_EQ(std::count(respell.begin(), respell.end(), "Old Trees"), 0);
  EXPECT_EQ(respell.size(), 8u);
  a->closeTagField();
  a->startTagEntry(tagLibrary::None, kTagJobTag, ids, "");
  EXPECT_TRUE(tags("").empty()) << "no library, no suggestions";
  a->closeTagField();
}

TEST_F(TagField, APressOutsideClosesWithoutTheJobAndAChipDoesIt) {
  a->startTagEntry(tagLibrary::Palettes, kTagJobTag, std::span(ids).subspan(2), "");
  a->frame();
  ASSERT_TRUE(a->TagFieldOpen());
  frameAt({5, 5}, true);
  EXPECT_FALSE(a->TagFieldOpen());
  EXPECT_EQ(carrying("warm"), 1);
  // The first chip of the row (with nothing typed, the store's first tag).
  a->startTagEntry(tagLibrary::Palettes, kTagJobTag, std::span(ids).subspan(2), "");
  rl::ClearRecordedCalls();
  a->frame();
  const std::string first = a->tagSuggestions("").at(0).Tag;
  rl::Vector2 at{};
  for (const rl::Call& c : rl::RecordedCalls()) {
    if (c.kind == rl::CallKind::Text && c.text == first) at = {c.rec.x + 2, c.rec.y + 4};
  }
  ASSERT_GT(at.x, 0);
  frameAt(at, true);
  EXPECT_FALSE(a->TagFieldOpen());
  EXPECT_EQ(a->Status(), "tagged 1 with \"" + first + "\"");
}

TEST_F(TagField, ARemovedTagLeavesTheFilterOfEveryLibraryPane) {
  userlib::Filter& here = libraryPane(*leaves()[0]);
  here.Tags = {"sky", "Old Trees"};
  a->ShowWorkspaces(2);
  a->showPane(kKindMedia, "");
  a->applyPending();
  userlib::Filter& there = libraryPane(*leaves()[0], kKindMedia);
  there.Tags = {"SKY!", "wet"};
  a->popOutPane(kKindPalette);
  auto* pop = static_cast<libPane*>(
      a->PaneStates().Put(a->Popout().Node()->ID(), kKindPalette, std::make_unique<libPane>()));
  pop->f.Tags = {"sky"};
  a->startTagEntry(tagLibrary::Palettes, kTagJobDrop, std::span<const std::string>(), "Sky");
  a->finishTagJob(kTagJobDrop, "");
  EXPECT_EQ(here.Tags, std::vector<std::string>{"Old Trees"});
  EXPECT_EQ(there.Tags, std::vector<std::string>{"wet"});
  EXPECT_TRUE(pop->f.Tags.empty());
}

}  // namespace
}  // namespace app
