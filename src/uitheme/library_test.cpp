/*
 * Tests the theme library over a temporary folder. Each test builds a Library on the folder with
 * NewIn or New, changes it through Add, Update and Delete, then checks both the records in memory
 * and the JSON files on disk. Building a second Library on the same folder proves that what was
 * written reads back.
 */
#include "uitheme/library.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/file.h"
#include "testsupport.h"

namespace uitheme {
namespace {

namespace fs = std::filesystem;

class LibraryTest : public ::testing::Test {
 protected:
  const testsupport::TempDir tmp_{"uitheme-lib"};
  const std::string root_ = tmp_.Path();
  // The library works in this folder, one level below the temporary root, so
  // IdsThatAreNotThemesTouchNoFile has a file outside it to guard.
  const std::string dir_ = root_ + "/themes";
};

TEST_F(LibraryTest, AddWritesAFileThatReadsBack) {
  Library lib = NewIn(dir_);
  EXPECT_FALSE(lib.Err().has_value());
  EXPECT_TRUE(lib.All().empty());
  // Reserving the built-in ids keeps user files off them. The id derived from "Night Wave" is
  // "night-wave", which is reserved, so Add falls back to the -2 suffix.
  lib.Reserve({"organic", "night-wave"});

  Theme nw = *FindBuiltin("night-wave");
  // The padded name shows that Add trims surrounding spaces before it stores the name and derives
  // the id.
  auto added = lib.Add("  Night Wave  ", nw);
  ASSERT_TRUE(added.has_value()) << added.error().msg;
  Theme* t = *added;
  EXPECT_EQ(t->Meta.ID, "night-wave-2") << "the built-in id is reserved";
  EXPECT_EQ(t->Meta.Name, "Night Wave");
  EXPECT_FALSE(t->Builtin);
  // Add stamps a non-zero time, which the rescan below must reproduce exactly.
  EXPECT_NE(t->Meta.Added, 0);
  EXPECT_TRUE(fs::exists(dir_ + "/night-wave-2.json"));

  auto organic = lib.Add("", *FindBuiltin("organic"));
  ASSERT_TRUE(organic.has_value());
  EXPECT_EQ((*organic)->Meta.Name, "untitled");

  // A second Library on the same folder sees only what Add wrote to disk, so the equalities below
  // test the file format rather than shared memory.
  Library again = NewIn(dir_);
  ASSERT_EQ(again.All().size(), 2u);
  Theme* back = again.Find("night-wave-2");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Meta.Name, "Night Wave");
  EXPECT_EQ(back->Meta.Added, t->Meta.Added);
  EXPECT_EQ(back->Palette, nw.Palette);
  EXPECT_EQ(back->Roles, nw.Roles);
  EXPECT_EQ(back->Shape, nw.Shape);
  EXPECT_EQ(back->Space, nw.Space);
  EXPECT_FALSE(back->Builtin);
  // Ordered by name: "Night Wave" before "untitled".
  EXPECT_EQ(again.All()[0]->Meta.ID, "night-wave-2");
}

TEST_F(LibraryTest, UpdateKeepsTheStoredMetadata) {
  Library lib = NewIn(dir_);
  auto added = lib.Add("Mine", *FindBuiltin("organic"));
  ASSERT_TRUE(added.has_value());
  (*added)->Meta.Tags = {"warm"};
  const userlib::Meta meta = (*added)->Meta;

  Theme edit = *FindBuiltin("night-wave");  // carries another id, name, and Builtin
  edit.Meta.Name = "Other";
  edit.Meta.Tags = {"cold"};
  edit.Palette.Bg = {1, 2, 3, 255};
  auto updated = lib.Update("mine", edit);
  ASSERT_TRUE(updated.has_value()) << updated.error().msg;
  EXPECT_EQ(*updated, lib.Find("mine")) << "the stored record is updated in place";
  EXPECT_EQ((*updated)->Meta.ID, meta.ID);
  EXPECT_EQ((*updated)->Meta.Name, "Mine");
  EXPECT_EQ((*updated)->Meta.Tags, meta.Tags);
  EXPECT_EQ((*updated)->Meta.Added, meta.Added);
  EXPECT_FALSE((*updated)->Builtin);
  EXPECT_EQ((*updated)->Palette.Bg, (rl::Color{1, 2, 3, 255}));

  auto reread = Load(dir_ + "/mine.json");
  ASSERT_TRUE(reread.has_value());
  EXPECT_EQ(reread->Palette.Bg, (rl::Color{1, 2, 3, 255}));
  EXPECT_EQ(reread->Meta.Name, "Mine");
  EXPECT_EQ(reread->Meta.Tags, std::vector<std::string>{"warm"});

  auto missing = lib.Update("nope", edit);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().msg, "uitheme: no theme \"nope\" to update");
}

TEST_F(LibraryTest, ScanSkipsBrokenFilesAndDeleteRemoves) {
  ASSERT_TRUE(base::WriteFileAtomic(dir_ + "/good.json", std::string_view(R"({"palette": {"bg": "#010203"}})")));
  ASSERT_TRUE(base::WriteFileAtomic(dir_ + "/newer.json", std::string_view(R"({"version": 2})")));
  ASSERT_TRUE(base::WriteFileAtomic(dir_ + "/bad.json", std::string_view("{")));
  // Only good.json survives the scan: newer.json has a version this build refuses and bad.json is
  // not JSON, and neither stops the scan.
  Library lib = NewIn(dir_);
  ASSERT_EQ(lib.All().size(), 1u);
  EXPECT_EQ(lib.All()[0]->Meta.ID, "good");
  EXPECT_EQ(lib.All()[0]->Meta.Name, "good");
  // A file that failed to load still holds its id.
  auto added = lib.Add("bad", *FindBuiltin("organic"));
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ((*added)->Meta.ID, "bad-2");
  EXPECT_TRUE(lib.Delete("good"));
  EXPECT_FALSE(fs::exists(dir_ + "/good.json"));
  // Deleting the same id again finds nothing and reports false.
  EXPECT_FALSE(lib.Delete("good"));
}

TEST_F(LibraryTest, FullLibraryRefusesAdd) {
  fs::create_directories(dir_);
  // Each file holds an empty object, which reads as a theme, so the scan fills the library to
  // exactly kLibraryMax.
  for (int i = 0; i < kLibraryMax; ++i) std::ofstream(dir_ + "/t" + std::to_string(1000 + i) + ".json") << "{}";
  Library lib = NewIn(dir_);
  EXPECT_EQ(lib.All().size(), size_t(kLibraryMax));
  auto r = lib.Add("one more", *FindBuiltin("organic"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().msg, "userlib: the library is full (200 is the limit)");
}

// Sets an environment variable for the life of the object.
TEST_F(LibraryTest, NewUsesTheUserThemesFolder) {
  testsupport::ScopedEnv env;
  // Pointing the config folder at the temporary root keeps New inside root_, where it places the
  // themes folder.
  env.Set("XDG_CONFIG_HOME", root_);
  Library lib = New();
  EXPECT_FALSE(lib.Err().has_value());
  EXPECT_TRUE(lib.Dir().starts_with(root_)) << lib.Dir();
  EXPECT_TRUE(lib.Dir().ends_with("/themes")) << lib.Dir();
}

TEST_F(LibraryTest, NewWithoutAFolderKeepsTheError) {
  testsupport::ScopedEnv env;
  // With neither variable set, New has no folder to use. It keeps the config error, and Add
  // returns that same error instead of writing.
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("HOME");
  Library lib = New();
  ASSERT_TRUE(lib.Err().has_value());
  EXPECT_TRUE(lib.Err()->msg.starts_with("config: ")) << lib.Err()->msg;
  EXPECT_TRUE(lib.All().empty());
  EXPECT_TRUE(lib.Dir().empty());
  auto r = lib.Add("x", *FindBuiltin("organic"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().msg, lib.Err()->msg);
}

TEST_F(LibraryTest, IdsThatAreNotThemesTouchNoFile) {
  Library lib = NewIn(dir_);
  ASSERT_TRUE(lib.Add("Mine", Default()).has_value());
  const std::string victim = root_ + "/victim.json";
  ASSERT_TRUE(base::WriteFileAtomic(victim, std::string_view("{}")));
  // These ids climb out of the themes folder, give an absolute path minus its 5-character ".json",
  // carry an embedded NUL after the real id "mine", or are "..". None may match a record or reach
  // a file.
  const std::string bad[] = {"../victim", "themes/../../victim", victim.substr(0, victim.size() - 5),
                             std::string("mine\0x", 6), ".."};
  for (const std::string& id : bad) {
    SCOPED_TRACE(id);
    EXPECT_EQ(lib.Find(id), nullptr);
    EXPECT_FALSE(lib.Delete(id));
    EXPECT_FALSE(lib.Update(id, Default()).has_value());
    EXPECT_FALSE(lib.Store().Rename(id, "Taken").has_value());
  }
  // Nothing was deleted, renamed or created, and the file outside the folder is unchanged.
  EXPECT_EQ(testsupport::ListDir(dir_), std::vector<std::string>{"mine.json"});
  EXPECT_EQ(base::ReadFileText(victim).value_or(""), "{}");
}

}  // namespace
}  // namespace uitheme
