// The palette pane's actions in the application: the document shares the
// library's palette record through every action, the configuration follows
// the active palette only when it moves, one request a frame with outranked
// edits kept, and every failure said in the status line with nothing else
// touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/picker/picker.h"
#include "app/test_app.h"
#include "i18n/i18n.h"
#include "palette/item.h"
#include "rl/headless.h"
#include "rl/rl.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Drives App's palette handlers on a test app built by WithApp. The Palettes fixture turns
// scripting off and saves every starting palette, so onDisk can read back whatever a handler
// wrote. Its helpers find another palette, write a palette file into the temporary folder, and
// build an Edited action. Tests call the handlers or applyPalette directly, sometimes run frame()
// or a flush so that carried or held writes happen, and then check the document's palette pointer,
// files on disk, the configuration generation and the status text. Unwritable replaces the
// palettes folder with a plain file, so every write fails.
class Palettes : public WithApp {
 protected:
  // A run that is not scripted, whose first palettes are on disk as such a
  // run finds them: what the tests read back is written.
  void SetUp() override {
    WithApp::SetUp();
    a->SetScriptedForTesting(false);
    for (const auto& it : lib().All()) ASSERT_TRUE(lib().Save(it->ID));
  }
  palette::Library& lib() { return a->Palettes(); }
  palette::Item* active() { return lib().Find(lib().ActiveID()); }
  // The palette file of an item read back from disk.
  std::vector<doc::Color> onDisk(std::string_view id) {
    auto it = palette::Load(lib().Store().PathFor(id));
    EXPECT_TRUE(it) << id;
    // A failed load yields an empty list, so the comparison fails with the id rather than
    // crashing.
    return it ? it->Pal->Colors : std::vector<doc::Color>{};
  }
  std::string other() {
    for (const auto& it : lib().All()) {
      // Returns the first palette that is not active, or an empty id when only one palette is
      // left.
      if (it->ID != lib().ActiveID()) return it->ID;
    }
    return {};
  }
  std::string gpl(std::string_view name, std::string_view body) {
    const std::string path = dir.Join(std::string(name));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the path is returned.
    std::ofstream(path) << body;
    return path;
  }
  views::PaletteAction edited(std::string id = {}) {
    views::PaletteAction act;
    act.Edited = true;
    act.EditedID = std::move(id);
    return act;
  }
};

TEST_F(Palettes, TheDocumentSharesTheLibrarysPalette) {
  const std::string file = gpl("warm.gpl", "GIMP Palette\nName: Warm\n#\n255 0 0 red\n0 0 255 blue\n");
  struct step {
    const char* what;
    std::function<void(App&)> run;
  };
  // The steps run in order on one app, and each one is followed by the same three checks.
  const step steps[] = {
      {"use", [&](App& app) { app.usePalette(other()); }},
      {"new", [](App& app) { app.newPalette(); }},
      {"duplicate", [](App& app) { app.duplicatePalette(app.Palettes().ActiveID()); }},
      {"import", [&](App& app) { app.importPalette(file); }},
      {"delete another", [&](App& app) { app.deletePalette(other()); }},
      {"delete the one in use", [](App& app) { app.deletePalette(app.Palettes().ActiveID()); }},
      {"restore the one in use",
       [](App& app) {
         app.usePalette("ceiling-bright");
         // Index 0 is changed and saved, so the restore below has something to undo.
         app.Doc().Palette->Colors[0] = {1, 2, 3, 255};
         app.savePalette("");
         app.restorePalette("ceiling-bright");
       }},
      {"keep a colour",
       [](App& app) {
         app.Doc().Palette->AddColor({9, 8, 7, 255});
         views::PaletteAction act;
         act.Edited = true;
         act.EditedID = app.Palettes().ActiveID();
         // With a null st, Edited is the only request here, so savePalette runs at once.
         app.applyPalette(nullptr, act);
       }},
      {"a colour edited in the manager",
       [](App& app) {
         palette::Item* it = app.Palettes().Find(app.Palettes().ActiveID());
         views::PaletteState st;
         // applySwatch builds the action an edited swatch produces.
         views::PaletteAction act = views::applySwatch({}, *it, 0, {4, 5, 6, 255}, &app.Doc());
         app.applyPalette(&st, act);
       }},
  };
  for (const step& s : steps) {
    s.run(*a);
    palette::Item* it = active();
    ASSERT_NE(it, nullptr) << s.what;
    EXPECT_EQ(a->Doc().Palette.get(), it->Pal.get()) << s.what << ": the same record, not a copy";
    EXPECT_EQ(a->Doc().PaletteID, it->ID) << s.what;
    EXPECT_EQ(onDisk(it->ID), a->Doc().Palette->Colors) << s.what << ": the file holds what the pane shows";
  }
  // No step after "keep a colour" removes colours, so the added colour stays last.
  EXPECT_EQ(a->Doc().Palette->Colors.back(), (doc::Color{9, 8, 7, 255})) << "the kept colour survives the restore";
}

TEST_F(Palettes, DeletingThePaletteInUseLeavesNothingDangling) {
  // The weak_ptr expires only once no owner of the old record is left.
  std::weak_ptr<doc::Palette> was = a->Doc().Palette;
  const std::string id = lib().ActiveID();
  a->deletePalette(id);
  EXPECT_EQ(lib().Find(id), nullptr);
  EXPECT_TRUE(was.expired()) << "nothing holds the deleted palette";
  EXPECT_EQ(a->Doc().Palette.get(), active()->Pal.get());
  EXPECT_EQ(a->Status(), "deleted \"Ceiling Bright\"");
}

TEST_F(Palettes, TheConfigurationFollowsOnlyARealMove) {
  a->SetScriptedForTesting(true);
  // Settles any move made at start-up, so gen is a clean baseline.
  a->saveActivePalette();  // whatever the start-up chose
  const uint64_t gen = a->CfgGen();
  for (int i = 0; i < 10; ++i) a->saveActivePalette();
  EXPECT_EQ(a->CfgGen(), gen) << "no move, no write";
  a->usePalette(lib().ActiveID());
  EXPECT_EQ(a->CfgGen(), gen) << "using the palette in use changes nothing";
  const std::string before = a->Status();
  // A real move counts exactly one configuration generation.
  a->usePalette(other());
  EXPECT_EQ(a->CfgGen(), gen + 1);
  EXPECT_EQ(a->Config().ActivePaletteID(), lib().ActiveID());
  EXPECT_NE(a->Status(), before);
  // A scripted run counts generations but writes no file.
  EXPECT_FALSE(fs::exists(dir.Join("cfg/vorlie/config.json"))) << "a scripted run writes no configuration";
  const uint64_t restored = a->CfgGen();
  a->restorePalette("ceiling-bright");
  EXPECT_EQ(a->CfgGen(), restored) << "a restore does not move the palette in use";
}

TEST_F(Palettes, RestoringThePaletteInUseRaisesOnlyTheDisplayRevision) {
  a->usePalette("ceiling-bright");
  a->Doc().Palette->Colors[0] = {1, 2, 3, 255};
  a->savePalette("ceiling-bright");
  // syncModel brings the model up to date first, so ModelGen is a baseline.
  a->syncModel();
  const uint64_t gen = a->ModelGen(), rev = a->Doc().Rev(), shape = a->Doc().ShapeRev();
  const uint64_t disp = a->Doc().DisplayRev();
  const bool dirty = a->Doc().Dirty();
  a->restorePalette("ceiling-bright");
  EXPECT_EQ(a->Status(), "\"Ceiling Bright\" is back the way it shipped");
  EXPECT_NE(a->Doc().Palette->Colors[0], (doc::Color{1, 2, 3, 255}));
  EXPECT_EQ(a->Doc().Rev(), rev);
  EXPECT_EQ(a->Doc().ShapeRev(), shape);
  EXPECT_GT(a->Doc().DisplayRev(), disp);
  EXPECT_EQ(a->Doc().HistoryUse().steps, 0);
  EXPECT_EQ(a->syncKind(), 0) << "no model rebuild";
  a->syncModel();
  EXPECT_EQ(a->ModelGen(), gen);
  // The check passes if quitting would ask now, or if the document was already dirty before the
  // restore.
  EXPECT_TRUE(a->wouldLoseWork() || dirty) << "quitting asks";

  const uint64_t after = a->Doc().DisplayRev();
  // Once another palette is active, restoring ceiling-bright does not touch the document.
  a->usePalette(other());
  a->restorePalette("ceiling-bright");
  EXPECT_EQ(a->Doc().DisplayRev(), after) << "restoring another palette leaves the document alone";
}

TEST_F(Palettes, OneRequestAFrameAndAnOutrankedEditIsKept) {
  palette::Item* it = active();
  const std::string first = it->ID, second = other();
  it->Pal->Colors[0] = {10, 20, 30, 255};  // edited in memory, as a committed field does
  views::PaletteAction act;
  act.Use = true;
  act.UseID = second;
  act.Edited = true;
  act.EditedID = first;
  act.CopyHex = true;
  act.Hex = "#FFFFFF";
  // Use (8) outranks CopyHex (16) and Edited (17).
  a->applyPalette(nullptr, act);
  EXPECT_EQ(lib().ActiveID(), second) << "Use acts";
  EXPECT_NE(a->Status().find("painting with"), std::string::npos) << "CopyHex does not";
  EXPECT_NE(onDisk(first)[0], (doc::Color{10, 20, 30, 255})) << "the edit waits for the next frame";
  // The frame runs the carried save.
  a->frame();
  EXPECT_EQ(onDisk(first)[0], (doc::Color{10, 20, 30, 255})) << "and is written then";

  // A name committed by the click on Delete is carried out too.
  views::PaletteAction del;
  del.Delete = true;
  del.DeleteID = second;
  del.Rename = true;
  del.RenameID = first;
  del.NewName = "Renamed";
  // Delete (5) outranks Rename (9), so the rename is carried to the next frame.
  a->applyPalette(nullptr, del);
  EXPECT_EQ(lib().Find(second), nullptr);
  EXPECT_NE(lib().Find(first)->Name, "Renamed");
  a->frame();
  EXPECT_EQ(lib().Find(first)->Name, "Renamed");
  EXPECT_EQ(a->Status(), "renamed to \"Renamed\"");
}

TEST_F(Palettes, StatusesOfTheActions) {
  struct row {
    const char* what;
    std::function<void(App&)> run;
    std::string status;  // a prefix
  };
  const std::string file = gpl("sea.gpl", "GIMP Palette\nName: Sea\n#\n0 0 255\n0 128 255\n0 255 255\n");
  const std::string out = dir.Join("out.pal");
  // The rows run in order on one app. The second new palette becomes "untitled 2" because
  // "untitled" exists, and the id "sea" comes from the palette imported as "Sea".
  const row rows[] = {
      {"new", [](App& app) { app.newPalette(); }, "new palette \"untitled\" — edit its colours below"},
      {"second new", [](App& app) { app.newPalette(); }, "new palette \"untitled 2\" — edit its colours below"},
      {"copy", [](App& app) { app.duplicatePalette("ceiling-bright"); }, "copied to \"Ceiling Bright copy\""},
      {"import", [&](App& app) { app.importPalette(file); }, "imported \"Sea\" — 3 colours"},
      {"use", [](App& app) { app.usePalette("ceiling-bright"); }, "painting with \"Ceiling Bright\" — "},
      {"rename", [](App& app) { app.renamePalette("sea", "  Deep sea "); }, "renamed to \"Deep sea\""},
      {"copy hex", [](App& app) { app.copyHex("#12AB34"); }, "#12AB34 copied"},
      {"own palette", [](App& app) { app.restorePalette("sea"); },
       "this palette is your own — the app never shipped one to go back to"},
      {"export", [&](App& app) { app.exportPalette("sea", out); }, "wrote " + out},
      {"missing file", [&](App& app) { app.importPalette(dir.Join("none.gpl")); }, "palette import failed: "},
  };
  for (const row& r : rows) {
    r.run(*a);
    // rfind(prefix, 0) == 0 means the status starts with the prefix.
    EXPECT_EQ(a->Status().rfind(r.status, 0), 0u) << r.what << ": " << a->Status();
  }
  EXPECT_EQ(a->LastWrite(), "wrote out.pal");
  std::ifstream in(out);
  std::string head;
  std::getline(in, head);
  // An .pal path produces a JASC file.
  EXPECT_EQ(head, "JASC-PAL") << "the extension picks the format";

  // Nothing to act on: nothing happens and nothing is said.
  const std::string was = a->Status();
  // Each of these four calls has nothing to act on: an unknown id, an empty hex, the palette
  // already in use, and an unknown export id.
  a->deletePalette("no-such-palette");
  a->copyHex("");
  a->usePalette(lib().ActiveID());
  a->openPaletteExport("no-such-palette");
  EXPECT_EQ(a->Status(), was);
  EXPECT_FALSE(a->DirPickerOpen());
}

TEST_F(Palettes, RequestsThatOpenSomething) {
  views::PaletteAction tag;
  tag.Tag = true;
  tag.TagIDs = {lib().ActiveID()};
  a->applyPalette(nullptr, tag);
  EXPECT_TRUE(a->TagFieldOpen());
  a->closeTagField();

  views::PaletteAction install;
  install.Install = true;
  a->applyPalette(nullptr, install);
  EXPECT_TRUE(a->PaletteInstallOpen()) << "Install opens the installer of the shipped palettes";

  // The wheel for the Secondary slot opens the colour picker aimed at the second colour.
  a->Doc().Secondary = {1, 2, 3, 255};
  views::PaletteAction wheel;
  wheel.OpenWheel = true;
  wheel.WheelSlot = doc::Slot::Secondary;
  wheel.WheelAt = {10, 20, 30, 40};
  a->applyPalette(nullptr, wheel);
  ASSERT_TRUE(a->PickerOpen());
  EXPECT_EQ(a->Picker().Target(), views::ColorTarget::Second) << "the second colour";
}

TEST_F(Palettes, TheLastPaletteStays) {
  while (lib().All().size() > 1) a->deletePalette(other());
  const std::string last = lib().ActiveID();
  // The last palette cannot be deleted, so it is still found afterwards.
  a->deletePalette(last);
  EXPECT_NE(lib().Find(last), nullptr);
  EXPECT_EQ(a->Status(), "this is your last palette — the library cannot be left empty");
}

TEST_F(Palettes, PickerJobsImportAndExport) {
  a->openPaletteImport();
  EXPECT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::ImportPalette);
  const std::string file = gpl("two.gpl", "GIMP Palette\nName: Two\n#\n1 2 3\n4 5 6\n");
  // dispatchPick routes the path by PickerJob, here to importPalette.
  a->dispatchPick(file);
  EXPECT_EQ(a->Status(), "imported \"Two\" — 2 colours");
  a->FolderPicker().Close();

  a->openPaletteExport("two");
  EXPECT_EQ(a->PickerJob(), pickerJob::ExportPalette);
  EXPECT_EQ(a->ExportID(), "two");
  // With a .hex path, the first line holds colour 1 2 3 as 010203.
  a->dispatchPick(dir.Join("two.hex"));
  EXPECT_EQ(a->Status(), "wrote " + dir.Join("two.hex"));
  std::ifstream in(dir.Join("two.hex"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "010203");
}

// The palettes folder turned into a plain file once the library was read:
// no write can land there (also for a user who may write anywhere).
class Unwritable : public Palettes {
 protected:
  void block() {
    const std::string folder = lib().Dir();
    // The folder is moved away and a plain file is put at its path.
    fs::rename(folder, folder + ".away");
    std::ofstream(folder) << "not a folder\n";
  }
};

TEST_F(Unwritable, FailuresLeaveEverythingElseAlone) {
  const std::string id = lib().ActiveID();
  doc::Palette* shared = a->Doc().Palette.get();
  const size_t count = lib().All().size();
  block();
  const uint64_t gen = a->CfgGen();

  a->Doc().Palette->Colors[0] = {7, 7, 7, 255};
  a->savePalette(id);
  EXPECT_EQ(a->Status().rfind("could not save that palette: ", 0), 0u) << a->Status();
  EXPECT_EQ(a->Doc().Palette->Colors[0], (doc::Color{7, 7, 7, 255})) << "the edit stays in memory";

  a->newPalette();
  EXPECT_EQ(a->Status().rfind("could not make a new palette: ", 0), 0u) << a->Status();
  EXPECT_EQ(a->Status().find("new palette \""), std::string::npos) << a->Status();
  // The export target lies under a path that is now a file.
  a->exportPalette(id, lib().Dir() + "/out.gpl");
  EXPECT_EQ(a->Status().rfind("palette export failed: ", 0), 0u) << a->Status();
  a->deletePalette(other());
  EXPECT_EQ(a->Status().find("deleted"), std::string::npos) << a->Status();

  // None of the failures changed the count, the active palette, the shared record or the
  // configuration.
  EXPECT_EQ(lib().All().size(), count);
  EXPECT_EQ(lib().ActiveID(), id);
  EXPECT_EQ(a->Doc().Palette.get(), shared);
  EXPECT_EQ(a->CfgGen(), gen);
}

TEST_F(Palettes, AFullLibraryRefusesWithItsOwnText) {
  while (int(lib().All().size()) < palette::kLibraryMax) ASSERT_TRUE(lib().NewPalette("filler"));
  a->usePalette("ceiling-bright");
  const uint64_t gen = a->CfgGen();
  const std::string file = gpl("one.gpl", "GIMP Palette\nName: One\n#\n1 2 3\n");
  // Unary + turns each capture-free lambda into a plain function pointer, so the braced list has a
  // single element type.
  for (auto run : {+[](App& app, const std::string&) { app.newPalette(); },
                   +[](App& app, const std::string&) { app.duplicatePalette("ceiling-bright"); },
                   +[](App& app, const std::string& f) { app.importPalette(f); }}) {
    run(*a, file);
    EXPECT_NE(a->Status().find("the library is full (500 is the limit)"), std::string::npos) << a->Status();
    EXPECT_EQ(int(lib().All().size()), palette::kLibraryMax);
    EXPECT_EQ(lib().ActiveID(), "ceiling-bright");
    EXPECT_EQ(a->Doc().Palette.get(), active()->Pal.get());
  }
  EXPECT_EQ(a->CfgGen(), gen);
}

// A blank name is refused as a picture's is, and the palette keeps its
// name; a name from the list and one from the details field alike.
TEST_F(Palettes, ABlankNameIsRefused) {
  const std::string id = lib().ActiveID();
  const std::string was = lib().Find(id)->Name;
  for (const char* blank : {"", "   ", "\t "}) {
    SCOPED_TRACE(blank);
    views::PaletteAction act;
    act.Rename = true;
    act.RenameID = id;
    act.NewName = blank;
    a->applyPalette(nullptr, act);
    EXPECT_EQ(a->Status(), "could not rename it: a palette needs a name");
    EXPECT_EQ(lib().Find(id)->Name, was);
  }
}

// What the library makes and refuses reads in the user's language: a new
// palette's "untitled", a copy's name, and a full library.
TEST_F(Palettes, NewItemsAndRefusalsInTheUsersLanguage) {
  // Switches to Polish, so the texts can be told apart from English.
  i18n::Set("pl");
  a->newPalette();
  EXPECT_EQ(active()->Name, i18n::T("untitled"));
  EXPECT_NE(active()->Name, "untitled");
  a->duplicatePalette("ceiling-bright");
  EXPECT_EQ(active()->Name, i18n::Tf("%s copy", "Ceiling Bright"));
  while (int(lib().All().size()) < palette::kLibraryMax) ASSERT_TRUE(lib().NewPalette("filler"));
  a->newPalette();
  EXPECT_EQ(a->Status(), i18n::Tf("could not make a new palette: %s",
                                  i18n::Tf("the library is full (%d is the limit)", palette::kLibraryMax)));
  EXPECT_EQ(a->Status().find("userlib"), std::string::npos) << a->Status();
  EXPECT_EQ(a->Status().find("library is full"), std::string::npos) << "not English: " << a->Status();
  // Restores English for the tests that follow.
  i18n::Set("en");
}

TEST_F(Palettes, AHeldSliderWritesOnceWhenLetGo) {
  palette::Item* it = active();
  const std::string path = lib().Store().PathFor(it->ID);
  const auto stamp = [&] { return fs::last_write_time(path); };
  // The file's time is set an hour back, so any later write is sure to show as a newer time.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto old = stamp();
  // A non-empty drag id stands for a held slider.
  a->Ctx().SetDrag("palette.ch0", 0, 0, 0, false);
  for (int v = 1; v <= 5; ++v) {
    a->applyPalette(nullptr, views::applySwatch({}, *it, 0, {uint8_t(v), 0, 0, 255}, &a->Doc()));
    EXPECT_EQ(stamp(), old) << "no write while the slider is held";
  }
  a->Ctx().SetDrag("", 0, 0, 0, false);
  // With the drag cleared, a normal flush writes the last value, 5.
  a->flushPaletteWrites(false);
  EXPECT_NE(stamp(), old);
  EXPECT_EQ(onDisk(it->ID)[0], (doc::Color{5, 0, 0, 255}));

  // Still held when the program ends: the flush shutdown makes writes it,
  // with its last value.
  a->Ctx().SetDrag("palette.ch0", 0, 0, 0, false);
  a->applyPalette(nullptr, views::applySwatch({}, *it, 0, {9, 0, 0, 255}, &a->Doc()));
  // With now false and the drag still set, nothing is written.
  a->flushOverlayWrites(false);
  EXPECT_EQ(onDisk(it->ID)[0], (doc::Color{5, 0, 0, 255})) << "no write while the slider is held";
  // now true forces the held write despite the drag.
  a->flushOverlayWrites(true);
  EXPECT_EQ(onDisk(it->ID)[0], (doc::Color{9, 0, 0, 255}));
}

TEST_F(Palettes, ProjectReferences) {
  a->Doc().PinnedTags = {"warm"};
  a->Doc().PinnedItems = {"p1"};
  a->Doc().UsedMedia = std::set<std::string>{"m1"};
  a->Doc().UsedPalettes = std::set<std::string>{"u1"};
  const userlib::ProjectRefs r = a->projectRefs();
  EXPECT_EQ(r.Tags, std::vector<std::string>{"warm"});
  EXPECT_EQ(r.Items, std::vector<std::string>{"p1"});
  // UsedIDs joins the used media, then the used palettes, then the current PaletteID.
  EXPECT_EQ(r.UsedIDs, (std::vector<std::string>{"m1", "u1", a->Doc().PaletteID}));

  userlib::Filter f;
  f.Scope = userlib::Scope::Project;
  const auto items = a->paletteItems(f);
  // With the Project scope, only the palette in use counts as referenced.
  ASSERT_EQ(items.size(), 1u) << "only the palette in use belongs to the project";
  EXPECT_EQ(items[0]->ID, lib().ActiveID());
  f.Scope = userlib::Scope::Everything;
  // A text filter over every palette finds only the one whose name matches.
  f.Text = "ceil";
  ASSERT_EQ(a->paletteItems(f).size(), 1u);
}

}  // namespace
}  // namespace app
