/*
 * Tests layout files and the layout library against a temporary config folder, which the fixture
 * reaches through XDG_CONFIG_HOME and HOME. The tests cover refused and damaged files, the depth
 * and size limits, and the notices left when reading cuts a file. They also cover the round trip
 * through add, reload, update, rename and delete, arrangement equality, built-in items, and ids or
 * files that must never touch anything outside the folder.
 */
#include "layout/layout.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/test_brokenjson.h"
#include "base/file.h"
#include "base/test_hostile.h"
#include "config/config.h"
#include "config/workspace.h"
#include "testsupport.h"

namespace layout {
namespace {

namespace fs = std::filesystem;
using config::Leaf;
using config::PaneLayout;
using config::Split;
using config::WorkspaceSet;

// Paint holds a split of three leaves, whose top ratio is the parameter, and Model holds one leaf.
// Active is 1. Leaf's first argument is the kind that the tests later read back.
WorkspaceSet Set(float ratio = 0.5f) {
  WorkspaceSet s;
  s.Workspaces.push_back({"Paint", Split(0, ratio, Leaf(1), Split(1, 0.25f, Leaf(2, 3), Leaf(0)))});
  s.Workspaces.push_back({"Model", Leaf(5)});
  s.Active = 1;
  return s;
}

class LayoutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // With these two variables set, New() resolves its folder to root + "/cfg/vorlie/layouts", the
    // same path as dir.
    env.Set("XDG_CONFIG_HOME", root + "/cfg");
    env.Set("HOME", root + "/home");
  }
  void Put(const std::string& name, std::string_view text) {
    fs::create_directories(dir);
    std::ofstream(dir + "/" + name) << text;
  }
  std::string Read(const std::string& name) { return base::ReadFileText(dir + "/" + name).value_or("<missing>"); }

  const testsupport::TempDir tmp{"vorlie-layout"};
  testsupport::ScopedEnv env;
  const std::string root = tmp.Path();
  const std::string dir = root + "/cfg/vorlie/layouts";
};

// Messages are matched by prefix, since the JSON parser's own text follows "is not valid JSON: ".
// A missing file fails on reading, before any decoding.
TEST_F(LayoutFolder, FileRefusals) {
  struct Case {
    const char* file;
    std::string text;
    std::string want;
  } cases[] = {
      {"future.json", R"({"version": 2, "workspaces": [{}]})",
       "layout: future.json is version 2, newer than this build understands (1)"},
      {"empty.json", R"({"version": 1, "workspaces": []})", "layout: empty.json has no workspaces in it"},
      {"none.json", R"({"version": 1, "name": "None"})", "layout: none.json has no workspaces in it"},
      {"bad.json", "{", "layout: bad.json is not valid JSON: "},
      {"type.json", R"({"workspaces": [{"panes": {"ratio": "half"}}]})",
       "layout: type.json is not valid JSON: \"workspaces[0].panes.ratio\" should be a number, not a text"},
      {"list.json", "[]", "layout: list.json is not valid JSON: it holds a list, not an object"},
  };
  for (const Case& c : cases) {
    Put(c.file, c.text);
    auto l = Load(dir + "/" + c.file);
    ASSERT_FALSE(l) << c.file;
    EXPECT_TRUE(l.error().msg.starts_with(c.want)) << l.error().msg;
  }
  auto missing = Load(dir + "/gone.json");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().msg.starts_with("layout: reading gone.json: ")) << missing.error().msg;

  // Refused files are skipped by the library's scan without a report.
  Library lib = NewIn(dir);
  // Refused files give no item and leave Err empty.
  EXPECT_TRUE(lib.All().empty());
  EXPECT_FALSE(lib.Err());
}

TEST_F(LayoutFolder, DamagedFilesAreReportedInOurWords) {
  for (const auto& b : base::testing::kBrokenJson) {
    Put("d.json", b.bytes);
    auto l = Load(dir + "/d.json");
    ASSERT_FALSE(l) << b.label;
    EXPECT_EQ(l.error().msg, "layout: d.json is not valid JSON: " + b.cause);
    // A failed load leaves the damaged file's bytes as they were.
    EXPECT_EQ(Read("d.json"), b.bytes);
  }
}

TEST_F(LayoutFolder, DeepTreesAreRefused) {
  // Builds splits nested along "a", each with an empty "b" leaf. With 24 splits the file decodes,
  // with 25 it is refused, and 400 must also be refused without exhausting the stack.
  auto file = [](int splits) {
    std::string s = R"({"workspaces": [{"panes": )";
    for (int i = 0; i < splits; ++i) s += R"({"dir": 1, "a": )";
    s += "{}";
    for (int i = 0; i < splits; ++i) s += R"(, "b": {}})";
    return s + "}]}";
  };
  EXPECT_TRUE(Decode(file(24), "ok.json"));
  auto deep = Decode(file(25), "deep.json");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().msg,
            "layout: deep.json is not valid JSON: \"workspaces[0].panes\" nests panes deeper than 25 levels");
  EXPECT_FALSE(Decode(file(400), "deeper.json"));
}

// A file past the workspace or the pane limit is cut on reading, and the
// layout keeps a notice saying so under its name, until it is overwritten.
TEST_F(LayoutFolder, ALayoutPastTheLimitsIsCutAndSaysSo) {
  std::string many;
  // Two past kMaxWorkspaces empty workspaces, which the notice counts as 66 of 64.
  for (int i = 0; i < config::kMaxWorkspaces + 2; ++i) many += std::string(i ? "," : "") + "{}";
  std::string wide = "{}";
  // Each round doubles the leaves, so ten rounds give 2^10 = 1,024 panes, over the 1000-pane
  // limit. Only the first workspace, placed before it, is kept.
  for (int i = 0; i < 10; ++i) wide = R"({"a": )" + wide + R"(, "b": )" + wide + "}";  // 1,024 panes
  Put("big.json", R"({"version": 1, "name": "Big", "workspaces": [)" + many + "]}");
  Put("wide.json", R"({"version": 1, "workspaces": [{"panes": {}}, {"panes": )" + wide + "}]}");
  Put("fine.json", R"({"version": 1, "workspaces": [{}]})");
  Library lib = New();
  const struct {
    const char* id;
    size_t spaces;
    std::vector<std::string> notices;
  } cases[] = {
      {"big", size_t(config::kMaxWorkspaces), {"\"Big\" holds 66 workspaces; only the first 64 were read"}},
      {"wide", 1, {"\"wide\" holds more than 1000 panes; only its first 1 workspace was read"}},
      {"fine", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const Layout* l = lib.Find(c.id);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Set->Workspaces.size(), c.spaces);
    EXPECT_EQ(l->Notices, c.notices);
  }
  // Update rewrites the file whole, so the notice is gone both in memory and for a fresh library
  // reading the folder.
  ASSERT_TRUE(lib.Update("big", Set()));
  EXPECT_TRUE(lib.Find("big")->Notices.empty()) << "what is stored now is whole";
  EXPECT_TRUE(New().Find("big")->Notices.empty());
}

TEST_F(LayoutFolder, NameDefaultsToTheId) {
  // Active 3 points past the only workspace yet is kept. "from" is dropped, and an empty panes
  // object reads as a kind-0 leaf with option 0.
  Put("night.json", R"({"version": 1, "workspaces": [{"name": "Only", "panes": {}}], "active": 3, "from": "focus"})");
  auto l = Load(dir + "/night.json");
  ASSERT_TRUE(l) << l.error().msg;
  EXPECT_EQ(l->ID, "night");
  EXPECT_EQ(l->Name, "night");
  EXPECT_EQ(l->Set->Active, 3) << "the active index is taken as stored";
  EXPECT_EQ(l->Set->From, "");
  ASSERT_TRUE(l->Set->Workspaces[0].Panes);
  EXPECT_EQ(l->Set->Workspaces[0].Panes->Kind, 0);
  EXPECT_EQ(l->Set->Workspaces[0].Panes->Opt, 0);
}

TEST_F(LayoutFolder, LibraryRoundTrip) {
  Library lib = New();
  EXPECT_EQ(lib.Dir(), dir);
  EXPECT_FALSE(lib.Err());
  // With "focus" reserved for a built-in, adding "Focus" takes the id "focus-2".
  lib.Reserve({"focus", "paint", "model", "animate"});

  WorkspaceSet s = Set(0.3f);
  s.From = "focus";
  // The name is trimmed, and the stored copy loses From while the caller's set keeps it.
  Layout* got = lib.Add("  Focus  ", s).value();
  EXPECT_EQ(got->ID, "focus-2");
  EXPECT_EQ(got->Name, "Focus");
  EXPECT_EQ(s.From, "focus") << "the caller's set keeps its From";
  EXPECT_EQ(got->Set->From, "");
  EXPECT_EQ(Read("focus-2.json").find("\"from\""), std::string::npos);

  // The stored copy shares nothing with the caller's set.
  s.Workspaces[0].Panes->B->A->Kind = 9;
  s.Workspaces[0].Name = "Changed";
  EXPECT_EQ(got->Set->Workspaces[0].Panes->B->A->Kind, 2);
  EXPECT_EQ(got->Set->Workspaces[0].Name, "Paint");

  std::string text = Read("focus-2.json");
  // Fixes the key order and indentation of the written file: version, generator, then the store's
  // metadata starting with name and added.
  EXPECT_NE(text.find("\"version\": 1,\n  \"generator\": \"Vorlie\",\n  \"name\": \"Focus\",\n  \"added\": "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"b\": {}"), std::string::npos) << "a kind-0 leaf is an empty object";
  EXPECT_NE(text.find("\"active\": 1\n}\n"), std::string::npos) << text;

  // A second library reads the same folder back from disk.
  Library again = NewIn(dir);
  Layout* back = again.Find("focus-2");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name, "Focus");
  EXPECT_EQ(back->Added, got->Added);
  EXPECT_TRUE(Equal(back->Set, got->Set));
  EXPECT_EQ(back->Set->Active, 1);
  // Exact float equality holds because the ratio survives the JSON round trip unchanged.
  EXPECT_EQ(back->Set->Workspaces[0].Panes->Ratio, 0.3f);
  EXPECT_EQ(back->Set->Workspaces[0].Panes->B->B->Kind, 0);
  EXPECT_FALSE(back->Set->Workspaces[0].Panes->B->B->A);

  // Update replaces the arrangement with a copy; From is dropped again.
  WorkspaceSet u;
  u.Workspaces.push_back({"Solo", Leaf(7)});
  u.From = "paint";
  Layout* up = again.Update("focus-2", u).value();
  // Changing u after Update must not reach the stored copy.
  u.Workspaces[0].Panes->Kind = 8;
  EXPECT_EQ(up->Set->Workspaces[0].Panes->Kind, 7);
  EXPECT_EQ(up->Set->From, "");
  EXPECT_EQ(NewIn(dir).Find("focus-2")->Set->Workspaces[0].Name, "Solo");

  EXPECT_EQ(again.Update("nope", u).error().msg, "layout: no layout \"nope\" to update");
  EXPECT_EQ(again.Rename("nope", "x").error().msg, "layout: no layout \"nope\" to rename");
  // Rename changes the name and rewrites the file, but keeps the id and so the file name.
  Layout* renamed = again.Rename("focus-2", "Wide").value();
  EXPECT_EQ(renamed->Name, "Wide");
  EXPECT_EQ(renamed->ID, "focus-2");
  EXPECT_NE(Read("focus-2.json").find("\"name\": \"Wide\""), std::string::npos);

  // Delete removes the file, and a second Delete of the same id fails.
  EXPECT_TRUE(again.Delete("focus-2"));
  EXPECT_FALSE(fs::exists(dir + "/focus-2.json"));
  EXPECT_FALSE(again.Delete("focus-2"));
}

TEST_F(LayoutFolder, LimitOf200) {
  // 250 files, named so that their order runs l000 to l249.
  for (int i = 0; i < 250; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "l%03d.json", i);
    Put(name, R"({"workspaces": [{}]})");
  }
  Library lib = NewIn(dir);
  // Only 200 are loaded: l199 is present, l200 is not, and Add then fails as full.
  ASSERT_EQ(lib.All().size(), 200u);
  EXPECT_TRUE(lib.Find("l199"));
  EXPECT_FALSE(lib.Find("l200"));
  auto r = lib.Add("one more", Set());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().msg, "userlib: the library is full (200 is the limit)");
}

TEST_F(LayoutFolder, NoFolderMeansAFailedLibrary) {
  // With neither variable set, the config folder cannot be located.
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("HOME");
  Library lib = New();
  EXPECT_TRUE(lib.All().empty());
  ASSERT_TRUE(lib.Err());
  auto r = lib.Add("x", Set());
  ASSERT_FALSE(r);
  // Add fails with the very error the library reports from Err.
  EXPECT_EQ(r.error().msg, lib.Err()->msg);
  EXPECT_TRUE(r.error().msg.starts_with("config: locating the user config directory: ")) << r.error().msg;
}

TEST(Equal, Arrangements) {
  WorkspaceSet base = Set(0.5f);
  // Copies base and applies one change, so each case differs from base in that change alone.
  auto with = [&](auto change) {
    WorkspaceSet s = base;
    change(s);
    return s;
  };
  struct Case {
    const char* name;
    WorkspaceSet other;
    bool want;
  } cases[] = {
      {"same", base, true},
      {"active and from", with([](WorkspaceSet& s) { s.Active = 0; s.From = "focus"; }), true},
      {"ratio off by 0.004", with([](WorkspaceSet& s) { s.Workspaces[0].Panes->Ratio = 0.504f; }), true},
      {"ratio off by 0.006", with([](WorkspaceSet& s) { s.Workspaces[0].Panes->Ratio = 0.506f; }), false},
      {"leaf dir and ratio", with([](WorkspaceSet& s) { s.Workspaces[1].Panes->Dir = 1; s.Workspaces[1].Panes->Ratio = 0.9f; }), true},
      {"folded leaf", with([](WorkspaceSet& s) { s.Workspaces[1].Panes->Collapsed = true; }), false},
      {"split direction", with([](WorkspaceSet& s) { s.Workspaces[0].Panes->Dir = 1; }), false},
      {"option", with([](WorkspaceSet& s) { s.Workspaces[0].Panes->B->A->Opt = 4; }), false},
      {"kind", with([](WorkspaceSet& s) { s.Workspaces[0].Panes->B->B->Kind = 4; }), false},
      {"workspace name", with([](WorkspaceSet& s) { s.Workspaces[1].Name = "model"; }), false},
      {"one workspace fewer", with([](WorkspaceSet& s) { s.Workspaces.pop_back(); }), false},
      {"tree absent", with([](WorkspaceSet& s) { s.Workspaces[1].Panes.reset(); }), false},
      {"leaf became a split", with([](WorkspaceSet& s) { *s.Workspaces[1].Panes = Split(0, 0.5f, Leaf(5), Leaf(5)); }), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Equal(&base, &c.other), c.want) << c.name;
    // Comparing in both orders checks that equality is symmetric.
    EXPECT_EQ(Equal(&c.other, &base), c.want) << c.name << " (swapped)";
  }
  EXPECT_TRUE(Equal(nullptr, nullptr));
  EXPECT_FALSE(Equal(&base, nullptr));
  // The optional overload treats two absent sets as equal, and absent against present as unequal.
  EXPECT_TRUE(Equal(std::optional<WorkspaceSet>(), std::optional<WorkspaceSet>()));
  EXPECT_FALSE(Equal(std::optional<WorkspaceSet>(base), std::optional<WorkspaceSet>()));
}

TEST(Builtin, IsNotStored) {
  Layout b = Builtin("focus", "Focus", Set());
  EXPECT_TRUE(b.Builtin);
  EXPECT_EQ(b.ID, "focus");
  EXPECT_EQ(b.Name, "Focus");
  auto c = Clone(b.Set);
  ASSERT_TRUE(c);
  // Clone gives a set with its own nodes that still compares equal.
  EXPECT_NE(c->Workspaces[0].Panes->A.get(), b.Set->Workspaces[0].Panes->A.get());
  EXPECT_TRUE(Equal(c, b.Set));
}

TEST_F(LayoutFolder, IdsThatAreNotLayoutsTouchNoFile) {
  const std::string victim = root + "/victim.json";
  Put("mine.json", R"({"version": 1, "name": "Mine", "workspaces": [{"name": "a"}]})");
  ASSERT_TRUE(base::WriteFileAtomic(victim, std::string_view("{}")));
  Library lib = NewIn(dir);
  ASSERT_EQ(lib.All().size(), 1u);
  config::WorkspaceSet set;
  set.Workspaces.push_back(config::Workspace{"w", std::nullopt});
  // Ids with path parts, an absolute path without ".json", an embedded NUL and ".." are all
  // refused by Delete, Update and Rename. Afterwards the folder still holds only mine.json, and
  // victim.json outside it still reads "{}".
  const std::string bad[] = {"../../../victim", "a/b", victim.substr(0, victim.size() - 5), std::string("mine\0x", 6),
                             ".."};
  for (const std::string& id : bad) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(lib.Delete(id));
    EXPECT_FALSE(lib.Update(id, set).has_value());
    EXPECT_FALSE(lib.Rename(id, "Taken").has_value());
  }
  EXPECT_EQ(testsupport::ListDir(dir), std::vector<std::string>{"mine.json"});
  EXPECT_EQ(base::ReadFileText(victim).value_or(""), "{}");
}

TEST_F(LayoutFolder, SpecialAndOversizedFilesAreRefusedAtOnce) {
  fs::create_directories(dir);
  // Makes four special or oversized files, the largest one byte over kMaxFileBytes. The Watchdog
  // bounds how long the reads may take, so a reader that blocks on one of them fails the test.
  const auto files = testhostile::Make(dir, "hostile", ".json", kMaxFileBytes + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("layout readers on hostile files");
  for (const auto& f : files) {
    auto l = Load(f.path);
    ASSERT_FALSE(l.has_value()) << f.what;
    // The error gives the base name, then the full path and what the file is.
    EXPECT_TRUE(l.error().What().starts_with("layout: reading " + base::BaseName(f.path) + ": " + f.path + " is "))
        << l.error().What();
  }
  // The library's scan passes them all over.
  Put("mine.json", R"({"version": 1, "name": "Mine", "workspaces": [{"name": "a"}]})");
  Library lib = NewIn(dir);
  // The scan keeps only mine.json and skips every hostile file.
  ASSERT_EQ(lib.All().size(), 1u);
  EXPECT_EQ(lib.All()[0]->ID, "mine");
}

}  // namespace
}  // namespace layout
