/*
 * Tests the palette library against real folders under a temporary configuration home. It covers
 * first-run seeding and rereading, when seeding is skipped, how the active palette falls back,
 * installing built-ins, and adding, duplicating, deleting, restoring, renaming, importing and
 * exporting palettes. It also checks that ids naming no palette reach no file. Each test gets a
 * fresh folder tree and a counting clock, so items' Added times rise strictly in the order they
 * were stamped. Libraries come from New, which finds the folder from the environment, or from
 * NewIn with a folder given directly; Only writes small palette files first and then opens them
 * with NewIn.
 */
#include "palette/library.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/file.h"
#include "palette/export.h"
#include "testsupport.h"

namespace palette {
namespace {

using doc::Color;

// Counter behind the test clock; SetUp resets it so every test sees the same run of times from
// 1001 up.
userlib::Time clockNow = 1000;
// Each call returns one more than the last, so two stamps taken one after another are never equal;
// the seeding test relies on this to see the order palettes were written in.
userlib::Time Tick() { return ++clockNow; }

// A temporary XDG configuration folder (and home) for each test.
class PaletteLib : public ::testing::Test {
 protected:
  // Both variables point into the temporary tree, so New resolves its folder to `dir` and never
  // reaches the real user's configuration; HOME covers the tests that unset XDG_CONFIG_HOME.
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", root + "/config");
    env.Set("HOME", root + "/home");
    clockNow = 1000;
    userlib::SetClock(Tick);
  }
  // Unhooks the counter installed in SetUp so it does not carry into other tests.
  void TearDown() override { userlib::SetClock(nullptr); }
  // The ids in All's order, which the header gives as sorted by name.
  std::vector<std::string> Ids(const Library& lib) {
    std::vector<std::string> out;
    for (const auto& it : lib.All()) out.push_back(it->ID);
    return out;
  }
  // A library holding only the palettes named, in a folder of its own.
  Library Only(std::initializer_list<std::string> names) {
    // Each file's id is its name in lower case, so Only({"A","B"}) gives ids "a" and "b"; one
    // colour per file makes each decode as a valid palette.
    std::string own = root + "/own";
    for (const std::string& n : names) {
      std::string id = n;
      for (char& c : id) c = char(std::tolower(c));
      EXPECT_TRUE(base::WriteFileAtomic(own + "/" + id + ".json", "{\"name\":\"" + n + "\",\"colors\":[\"#123\"]}"));
    }
    // An empty saved id makes the library choose the first palette by name, which is "a" in the
    // Delete test.
    return NewIn(own, "");
  }

  // Members initialise in declaration order: tmp must come before root, and root before dir, or
  // the paths would be built from empty strings.
  const testsupport::TempDir tmp{"vorlie-palette-lib"};
  testsupport::ScopedEnv env;
  const std::string root = tmp.Path();
  // The folder New is expected to pick: XDG_CONFIG_HOME, then the program's folder, then
  // "palettes".
  const std::string dir = root + "/config/vorlie/palettes";
};

// First run on an empty folder: ten seeds written, the default active chosen, and ActiveMoved true
// once, then cleared by that read.
TEST_F(PaletteLib, FirstRunSeedsTenPalettes) {
  Library lib = New("");
  ASSERT_EQ(lib.Dir(), dir);
  ASSERT_EQ(lib.All().size(), 10u);
  EXPECT_EQ(lib.ActiveID(), "ceiling-bright");
  EXPECT_TRUE(lib.ActiveMoved());
  EXPECT_FALSE(lib.ActiveMoved());
  EXPECT_EQ(lib.Active().Name, "Ceiling Bright");
  EXPECT_EQ(lib.Active().Colors.size(), 16u);

  // Starting below every stamp, each seed's Added must exceed the one before, which proves they
  // were written in kSeedIDs order.
  userlib::Time last = 0;
  for (std::string_view id : kSeedIDs) {
    SCOPED_TRACE(id);
    Item* it = lib.Find(id);
    ASSERT_NE(it, nullptr);
    EXPECT_GT(it->Added, last) << "seeded in order";
    last = it->Added;
    EXPECT_TRUE(it->Pal->OnKnife);
    ASSERT_TRUE(it->Installed());
    EXPECT_EQ(it->Origin->Builtin, id);
    EXPECT_EQ(it->Origin->Rev, BuiltinRev(id));
    EXPECT_EQ(it->Pal->Name, it->Name);
    EXPECT_EQ(it->Name, FindBuiltin(id)->Name);
    EXPECT_EQ(it->Tags, FindBuiltin(id)->Tags);
    EXPECT_TRUE(base::Exists(dir + "/" + std::string(id) + ".json"));
  }

  // One entry per shipped palette; the ten seeded ones point at their installed copies and read
  // AsShipped, all others NotOurs.
  auto cat = lib.Catalogue();
  ASSERT_EQ(cat.size(), 87u);
  int installed = 0;
  for (const CatalogueEntry& e : cat) {
    if (!e.Installed) {
      EXPECT_EQ(e.State, State::NotOurs);
      continue;
    }
    ++installed;
    EXPECT_EQ(e.Installed->Origin->Builtin, e.Builtin.ID);
    EXPECT_EQ(e.State, State::AsShipped) << e.Builtin.ID;
  }
  EXPECT_EQ(installed, 10);

  // A second run reads the same palettes back and seeds nothing.
  ASSERT_TRUE(lib.Find("ink-wash"));
  // Removing one file and opening again proves a non-empty folder is not seeded again: nine
  // palettes rather than ten.
  ASSERT_TRUE(std::filesystem::remove(dir + "/ink-wash.json"));
  Library again = New("cloud-study");
  EXPECT_EQ(again.All().size(), 9u);
  EXPECT_EQ(again.ActiveID(), "cloud-study");
  // The saved id names a palette here, so it is kept and ActiveMoved stays false; the flag rose
  // above only because the empty saved id could not be used.
  EXPECT_FALSE(again.ActiveMoved());
  Item* cb = again.Find("ceiling-bright");
  ASSERT_NE(cb, nullptr);
  EXPECT_TRUE(cb->Pal->OnKnife);
  EXPECT_EQ(StateOf(cb, BuiltinRev("ceiling-bright")), State::AsShipped);
}

// A folder whose only file fails to decode is treated as empty and seeded, and the undecodable
// file is left where it was.
TEST_F(PaletteLib, WhenSeedingHappens) {
  // Only a file that fails to decode: counts as empty.
  ASSERT_TRUE(base::WriteFileAtomic(dir + "/broken.json", "{ not json"));
  Library lib = New("");
  EXPECT_EQ(lib.All().size(), 10u);
  EXPECT_TRUE(base::Exists(dir + "/broken.json"));

  // A folder that cannot be listed: nothing seeded, nothing active.
  std::filesystem::remove_all(root + "/config");
  // A plain file where the palettes folder should be makes listing fail, so nothing is seeded.
  ASSERT_TRUE(base::WriteFileAtomic(root + "/config/vorlie/palettes", "a file, not a folder"));
  Library blocked = New("ceiling-bright");
  EXPECT_TRUE(blocked.All().empty());
  EXPECT_EQ(blocked.ActiveID(), "");
  // The saved id could not be kept, so the flag rises even though the active id is now empty;
  // Active still returns the program's fallback palette.
  EXPECT_TRUE(blocked.ActiveMoved());
  EXPECT_EQ(blocked.Active().Colors, doc::FallbackPalette().Colors);
  EXPECT_FALSE(blocked.NewPalette("Mine"));

  // No user folder at all: writes fail with the folder error.
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("HOME");
  Library nowhere = New("");
  EXPECT_TRUE(nowhere.All().empty());
  auto add = nowhere.NewPalette("Mine");
  ASSERT_FALSE(add);
  EXPECT_NE(add.error().What().find("neither $XDG_CONFIG_HOME nor $HOME is set"), std::string::npos)
      << add.error().What();
  EXPECT_FALSE(nowhere.Install("grid"));
}

TEST_F(PaletteLib, ActiveFallsBack) {
  { Library first = New(""); }
  // "gone" names no palette, so the default active id is chosen instead.
  Library lib = New("gone");
  EXPECT_EQ(lib.ActiveID(), "ceiling-bright");
  EXPECT_TRUE(lib.ActiveMoved());

  // Delete also removes the file, so the next library reads nine palettes; without
  // "ceiling-bright" the fallback is the first by name, "apple-cart".
  ASSERT_TRUE(lib.Delete("ceiling-bright"));
  Library next = New("gone");
  EXPECT_EQ(next.ActiveID(), "apple-cart") << "the first by name";
  EXPECT_TRUE(next.ActiveMoved());

  // SetActive refuses both the id already active and an unknown id, and neither refusal raises the
  // ActiveMoved flag.
  EXPECT_FALSE(next.SetActive("apple-cart")) << "already active";
  EXPECT_FALSE(next.SetActive("gone"));
  EXPECT_FALSE(next.ActiveMoved());
  EXPECT_TRUE(next.SetActive("ink-wash"));
  EXPECT_TRUE(next.ActiveMoved());
  EXPECT_EQ(next.Active().Name, "Ink Wash");
}

TEST_F(PaletteLib, Install) {
  Library lib = New("");
  (void)lib.ActiveMoved();
  auto a = lib.Install("ceiling-bright");
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, lib.Find("ceiling-bright")) << "already installed: the same palette";
  EXPECT_EQ(lib.All().size(), 10u);

  auto bad = lib.Install("nope");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().What(), "the app ships no palette \"nope\"");

  // A palette of the user's already has the built-in's name.
  ASSERT_TRUE(lib.NewPalette("grid"));
  auto grid = lib.Install("grid");
  ASSERT_TRUE(grid) << grid.error().What();
  EXPECT_EQ((*grid)->Name, "Grid 2");
  EXPECT_EQ((*grid)->Pal->Name, "Grid 2");
  EXPECT_EQ((*grid)->ID, "grid-2");
  EXPECT_FALSE((*grid)->Pal->OnKnife);
  EXPECT_EQ((*grid)->Origin->Builtin, "grid");
  EXPECT_EQ(lib.InstalledFrom("grid"), *grid);
  EXPECT_EQ(lib.ActiveID(), "grid") << "installing leaves the active palette";
  // The name is part of the fingerprint: the renamed copy counts as edited.
  EXPECT_EQ(StateOf(*grid, BuiltinRev("grid")), State::Edited);
}

// Add trims the name, cuts the colours to 512, writes the file under the id, and makes the palette
// active.
TEST_F(PaletteLib, AddNewAndDuplicate) {
  Library lib = New("");
  (void)lib.ActiveMoved();

  doc::Palette big;
  big.Name = "  Big ";
  // i and i >> 8 in two channels make all 700 colours differ, for i from 0 to 699.
  for (int i = 0; i < 700; ++i) big.Colors.push_back(Color{uint8_t(i), uint8_t(i >> 8), 0, 255});
  auto added = lib.Add(big);
  ASSERT_TRUE(added) << added.error().What();
  EXPECT_EQ((*added)->Pal->Colors.size(), 512u);
  EXPECT_EQ((*added)->Name, "Big");
  EXPECT_EQ((*added)->Pal->Name, "Big");
  EXPECT_EQ(lib.ActiveID(), (*added)->ID);
  EXPECT_TRUE(lib.ActiveMoved());
  auto onDisk = Load(dir + "/big.json");
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->Pal->Colors.size(), 512u);

  // A rejected Add leaves the active palette where it was.
  auto none = lib.Add(doc::Palette{});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().What(), "a palette needs at least one colour");
  EXPECT_EQ(lib.ActiveID(), "big");

  auto fresh = lib.NewPalette("");
  ASSERT_TRUE(fresh);
  EXPECT_EQ((*fresh)->Name, "untitled");
  EXPECT_EQ((*fresh)->Pal->Colors, (std::vector<Color>{{0, 0, 0, 255}, {255, 255, 255, 255}}));

  doc::Palette sun;
  sun.Name = "Sunset";
  sun.Description = "Evening";
  sun.Author = "Ana";
  sun.Columns = 4;
  sun.OnKnife = true;
  sun.Colors = {Color{200, 80, 20, 255}};
  auto s = lib.Add(sun);
  ASSERT_TRUE(s);
  const std::vector<std::string> ids{"sunset"}, tags{"warm"};
  ASSERT_TRUE(lib.Store().TagAll(ids, tags).Err.has_value());
  auto sameName = lib.Add(sun);
  ASSERT_TRUE(sameName);
  EXPECT_EQ((*sameName)->Name, "Sunset 2");
  // "SUNSET" clashes with "Sunset" and "Sunset 2" ignoring case, so it gets the next suffix, 3.
  auto lower = lib.NewPalette("SUNSET");
  ASSERT_TRUE(lower);
  EXPECT_EQ((*lower)->Name, "SUNSET 3") << "names compare without letter case";

  // Copies take " copy", then " copy 2"; they drop tags and origin but keep the palette's other
  // fields, and the last copy made becomes active.
  auto c1 = lib.Duplicate("sunset");
  ASSERT_TRUE(c1);
  auto c2 = lib.Duplicate("sunset");
  ASSERT_TRUE(c2);
  EXPECT_EQ((*c1)->Name, "Sunset copy");
  EXPECT_EQ((*c2)->Name, "Sunset copy 2");
  EXPECT_EQ(lib.ActiveID(), (*c2)->ID);
  for (Item* c : {*c1, *c2}) {
    EXPECT_TRUE(c->Tags.empty());
    EXPECT_FALSE(c->Origin);
    EXPECT_TRUE(c->Pal->OnKnife);
    EXPECT_EQ(c->Pal->Description, "Evening");
    EXPECT_EQ(c->Pal->Author, "Ana");
    EXPECT_EQ(c->Pal->Columns, 4);
    EXPECT_EQ(c->Pal->Colors, sun.Colors);
  }
  auto dup = lib.Duplicate("gone");
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().What(), "no palette \"gone\" to copy");
}

// The last palette cannot be deleted; each sub-case removes its folder so Only starts from
// nothing.
TEST_F(PaletteLib, Delete) {
  Library one = Only({"A"});
  EXPECT_FALSE(one.Delete("a")) << "the last palette stays";
  EXPECT_EQ(one.All().size(), 1u);
  std::filesystem::remove_all(root + "/own");

  Library lib = Only({"A", "B", "C"});
  EXPECT_EQ(lib.ActiveID(), "a");
  ASSERT_TRUE(lib.SetActive("b"));
  (void)lib.ActiveMoved();
  EXPECT_FALSE(lib.Delete("zz"));
  // Deleting the active "b" moves the active id to "c", the next by name; below, deleting "c", the
  // last by name, moves it to "b".
  ASSERT_TRUE(lib.Delete(lib.ActiveID()));
  EXPECT_EQ(lib.ActiveID(), "c");
  EXPECT_TRUE(lib.ActiveMoved());
  EXPECT_FALSE(base::Exists(root + "/own/b.json"));
  ASSERT_TRUE(lib.Delete("a"));
  EXPECT_EQ(lib.ActiveID(), "c");
  EXPECT_FALSE(lib.ActiveMoved()) << "deleting another palette leaves the active one";
  EXPECT_FALSE(lib.Delete("c"));
  std::filesystem::remove_all(root + "/own");

  Library last = Only({"A", "B", "C"});
  ASSERT_TRUE(last.SetActive("c"));
  ASSERT_TRUE(last.Delete("c"));
  EXPECT_EQ(last.ActiveID(), "b");
}

// The palette is edited in place and saved, and its origin stamped with a revision other than the
// one shipped, so its state reads EditedNewer.
TEST_F(PaletteLib, RestoreRenameAndSave) {
  Library lib = New("");
  Item* cb = lib.Find("ceiling-bright");
  ASSERT_NE(cb, nullptr);
  const std::string shippedRev = BuiltinRev("ceiling-bright");

  // Edited by the user, and installed from an older version than the one
  // now shipped.
  cb->Pal->Colors[0] = Color{1, 2, 3, 255};
  cb->Origin->Rev = "000000000000";
  ASSERT_TRUE(lib.Save("ceiling-bright"));
  auto renamed = lib.Rename("ceiling-bright", "  My Ceiling ");
  ASSERT_TRUE(renamed);
  EXPECT_EQ((*renamed)->Name, "My Ceiling");
  EXPECT_EQ((*renamed)->Pal->Name, "My Ceiling");
  const std::vector<std::string> ids{"ceiling-bright"}, tags{"mine"};
  ASSERT_TRUE(lib.Store().TagAll(ids, tags).Err.has_value());
  {
    // A fresh library reading the same folder proves Save and Rename reached the file.
    Library reread = NewIn(dir, "");
    Item* r = reread.Find("ceiling-bright");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name, "My Ceiling");
    EXPECT_EQ(r->Pal->Colors[0], (Color{1, 2, 3, 255}));
    EXPECT_EQ(StateOf(r, shippedRev), State::EditedNewer);
  }
  for (const CatalogueEntry& e : lib.Catalogue()) {
    if (e.Builtin.ID == "ceiling-bright") {
      EXPECT_EQ(e.State, State::EditedNewer);
    }
  }

  // Restore keeps the same item object but puts back the shipped name, colours and tags, clears
  // OnKnife and stamps the shipped revision.
  auto restored = lib.Restore("ceiling-bright");
  ASSERT_TRUE(restored) << restored.error().What();
  EXPECT_EQ(*restored, cb);
  EXPECT_EQ(cb->Name, "Ceiling Bright");
  EXPECT_EQ(cb->Pal->Name, "Ceiling Bright");
  EXPECT_EQ(cb->Pal->Colors, FindBuiltin("ceiling-bright")->Pal->Colors);
  EXPECT_FALSE(cb->Pal->OnKnife);
  EXPECT_EQ(cb->Tags, std::vector<std::string>{"painters"});
  EXPECT_EQ(cb->Origin->Rev, shippedRev);
  EXPECT_EQ(StateOf(cb, shippedRev), State::AsShipped);
  {
    Library reread = NewIn(dir, "");
    EXPECT_EQ(StateOf(reread.Find("ceiling-bright"), shippedRev), State::AsShipped);
    EXPECT_FALSE(reread.Find("ceiling-bright")->Pal->OnKnife);
  }

  struct Case {
    std::string id, want;
  };
  ASSERT_TRUE(lib.NewPalette("Mine"));
  Item* retired = lib.Find("ink-wash");
  // Pointing the origin in memory at an id the program does not ship gives the third error case.
  retired->Origin->Builtin = "retired-palette";
  const Case cases[] = {
      {"mine", "palette \"mine\" did not come from the app, so there is nothing to go back to"},
      {"gone", "no palette \"gone\" to restore"},
      {"ink-wash", "the app no longer ships the palette \"Ink Wash\" came from"},
  };
  for (const Case& c : cases) {
    auto r = lib.Restore(c.id);
    ASSERT_FALSE(r) << c.id;
    EXPECT_EQ(r.error().What(), c.want);
  }

  auto rn = lib.Rename("gone", "x");
  ASSERT_FALSE(rn);
  EXPECT_EQ(rn.error().What(), "no palette \"gone\" to rename");
  EXPECT_TRUE(lib.Save("gone")) << "saving a palette that is not there does nothing";
}

TEST_F(PaletteLib, ImportAndExport) {
  Library lib = New("");
  (void)lib.ActiveMoved();
  // The ".txt" extension selects the format whose header lines the next check reads.
  const std::string out = root + "/out/ceiling.txt";
  ASSERT_TRUE(lib.Export("ceiling-bright", out));
  const std::string text = base::ReadFileText(out).value_or("");
  EXPECT_EQ(text.rfind(";paint.net Palette File\n;Palette Name: Ceiling Bright\n;Description: ", 0), 0u) << text;

  // Importing what was just exported gives the same colours and description, a name with a suffix
  // because the original's is taken, no origin, and the active palette.
  auto imported = lib.Import(out);
  ASSERT_TRUE(imported) << imported.error().What();
  EXPECT_EQ((*imported)->Name, "Ceiling Bright 2");
  EXPECT_EQ((*imported)->Pal->Colors, lib.Find("ceiling-bright")->Pal->Colors);
  EXPECT_EQ((*imported)->Pal->Description, lib.Find("ceiling-bright")->Pal->Description);
  EXPECT_FALSE((*imported)->Origin);
  EXPECT_EQ(lib.ActiveID(), (*imported)->ID);
  EXPECT_TRUE(lib.ActiveMoved());

  auto ex = lib.Export("gone", root + "/x.gpl");
  ASSERT_FALSE(ex);
  EXPECT_EQ(ex.error().What(), "no palette \"gone\" to export");

  // A palette file listing zero colours: the error names the file before the reason.
  ASSERT_TRUE(base::WriteFileAtomic(root + "/empty.pal", "JASC-PAL\n0100\n0\n"));
  auto bad = lib.Import(root + "/empty.pal");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().What(), "empty.pal: no colours found");
  auto missing = lib.Import(root + "/missing.gpl");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Is(base::ErrKind::NotFound));
  // Ten seeds plus the one import; the failed calls added nothing.
  EXPECT_EQ(lib.All().size(), 11u);
}

// Ids reach the library from stored data (the active palette, a project's
// references): one that is not a palette of the library touches no file.
TEST_F(PaletteLib, IdsThatAreNotPalettesTouchNoFile) {
  // A valid palette file outside the library folder, so a call that followed an id as a path could
  // reach it.
  const std::string victim = root + "/victim.json";
  ASSERT_TRUE(base::WriteFileAtomic(victim, std::string_view("{\"name\":\"V\",\"colors\":[\"#123\"]}")));
  Library lib = Only({"Warm", "Cold"});
  const std::string bad[] = {"../victim", "own/../../victim", victim.substr(0, victim.size() - 5),
                             std::string("warm\0x", 6), ".."};
  for (const std::string& id : bad) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(lib.SetActive(id));
    EXPECT_FALSE(lib.Delete(id));
    EXPECT_FALSE(lib.Rename(id, "Mine").has_value());
    EXPECT_FALSE(lib.Duplicate(id).has_value());
    EXPECT_FALSE(lib.Restore(id).has_value());
    EXPECT_FALSE(lib.Export(id, root + "/out.gpl"));
    EXPECT_TRUE(lib.Save(id)) << "nothing to save";
  }
  // A stored active id that walks out of the folder is not used, and the folder and the outside
  // file stay as they were.
  Library saved = NewIn(root + "/own", "../victim");
  EXPECT_NE(saved.ActiveID(), "../victim") << "a stored active id that names no palette falls back";
  EXPECT_EQ(testsupport::ListDir(root + "/own"), (std::vector<std::string>{"cold.json", "warm.json"}));
  EXPECT_EQ(base::ReadFileText(victim).value_or(""), "{\"name\":\"V\",\"colors\":[\"#123\"]}");
}

}  // namespace
}  // namespace palette
