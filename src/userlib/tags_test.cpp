/*
 * Tests tag normalisation, the store's bulk tag operations, and the filter and sort logic over
 * plain Meta records. Tags compare by a key that ignores case, outer space and the choice of
 * space, hyphen or underscore between words, so spellings that differ only in those collapse to
 * the first one seen. TagStore puts a Store<Note> over the LibFolder fixture, so bulk results can
 * be checked both in memory and in each item's JSON file. The filter tests build Meta values by
 * hand and pass pointers into a local vector, so they need no store.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "base/timefmt.h"
#include "userlib/filter.h"
#include "userlib/store.h"
#include "userlib/test_codecs.h"

namespace userlib {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(Tags, CleanTags) {
  // "!!" has an empty key and is dropped like the empty string. "red" and "blue" repeat earlier
  // keys, so the first spelling wins.
  EXPECT_EQ(CleanTags({"Red", "  red  ", "", "!!", "Blue", "blue"}), (Strings{"Red", "Blue"}));
  // Space, hyphen and underscore separate words alike, so all three spellings share one key.
  EXPECT_EQ(CleanTags({"dark blue", "dark-blue", " Dark_Blue"}), (Strings{"dark blue"}));
  EXPECT_TRUE(CleanTags({}).empty());
}

TEST(Tags, AddRemoveHas) {
  Meta m;
  m.Tags = {"Sky"};
  // Lookups compare keys, so " SKY " matches Sky, while a tag whose key is empty never matches.
  EXPECT_TRUE(HasTag(m, " SKY "));
  EXPECT_FALSE(HasTag(m, "??"));
  // addTag returns false when the key is empty or already present; otherwise it appends the
  // trimmed spelling.
  EXPECT_FALSE(addTag(m, "sky"));
  EXPECT_FALSE(addTag(m, " ?? "));
  EXPECT_TRUE(addTag(m, "  Sea "));
  EXPECT_EQ(m.Tags, (Strings{"Sky", "Sea"}));
  EXPECT_FALSE(removeTag(m, "--"));
  EXPECT_FALSE(removeTag(m, "land"));
  EXPECT_TRUE(removeTag(m, "SKY"));
  EXPECT_EQ(m.Tags, (Strings{"Sea"}));
}

// Fixture that opens a note store in SetUp after the base fixture is ready. Add stores a note with
// the given tags and stops the test through value() if the add fails. TagsOnDisk reads the tags
// back from the item's JSON file and returns an empty list when the file does not parse or has no
// tags key.
class TagStore : public LibFolder {
 protected:
  void SetUp() override {
    LibFolder::SetUp();
    store.emplace(Notes());
  }
  Note* Add(const std::string& name, Strings tags) {
    Note n(name);
    n.Tags = std::move(tags);
    return store->Add(n).value();
  }
  Strings TagsOnDisk(const std::string& id) {
    auto j = base::ParseJson(Read(id + ".json"));
    if (!j || !j->contains("tags")) return {};
    return (*j)["tags"].get<Strings>();
  }
  std::optional<Store<Note>> store;
};

TEST_F(TagStore, TagAllAndUntagAll) {
  Add("One", {"Sky"});
  Add("Two", {});
  // ghost is not in the store and is skipped without error. one already has the key sky, so
  // nothing is written and N is 0.
  auto r = store->TagAll(Strings{"one", "ghost"}, Strings{"sky"});
  EXPECT_TRUE(r);
  EXPECT_EQ(r.N, 0) << "an item that already carries the tag is not written";

  // Only missing keys are appended, in the requested spelling. one gains Sea after Sky, while two
  // gains both Sea and sky.
  r = store->TagAll(Strings{"one", "two"}, Strings{"Sea", "sky"});
  EXPECT_EQ(r.N, 2);
  EXPECT_EQ(store->Find("one")->Tags, (Strings{"Sky", "Sea"}));
  EXPECT_EQ(TagsOnDisk("one"), (Strings{"Sky", "Sea"}));
  EXPECT_EQ(TagsOnDisk("two"), (Strings{"Sea", "sky"}));

  r = store->UntagAll(Strings{"one"}, Strings{"SKY"});
  EXPECT_EQ(r.N, 1);
  EXPECT_EQ(TagsOnDisk("one"), (Strings{"Sea"}));
  r = store->UntagAll(Strings{"one"}, Strings{"land"});
  EXPECT_EQ(r.N, 0);
}

TEST_F(TagStore, BulkWriteFailureStopsTheWalk) {
  Add("A", {});
  Add("B", {});
  Add("C", {});
  fs::remove(dir + "/b.json");
  fs::create_directories(dir + "/b.json/x");  // b's file can no longer be replaced
  // a is written, b's replace fails, and the walk stops there, so N counts only a.
  auto r = store->TagAll(Strings{"a", "b", "c"}, Strings{"red"});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.N, 1);
  EXPECT_TRUE(r.Err.error().msg.starts_with("config: replacing ")) << r.Err.error().msg;
  EXPECT_EQ(store->Find("b")->Tags, Strings{"red"}) << "the failing item keeps its tags in memory";
  EXPECT_TRUE(store->Find("c")->Tags.empty()) << "later items are not touched";
}

TEST_F(TagStore, RenameTag) {
  Add("One", {"Sky", "Cloud"});
  Add("Two", {"Sea", "Sky"});
  Add("Three", {"Sea"});

  // Renaming to the same key only changes the spelling, for both holders.
  auto r = store->RenameTag("sky", "SKY");
  EXPECT_EQ(r.N, 2);
  EXPECT_EQ(store->Find("one")->Tags, (Strings{"SKY", "Cloud"}));

  // When the new key is already present, the old tag is removed rather than duplicated, so two
  // keeps only Sea. one had no sea, so sea is appended after Cloud.
  r = store->RenameTag("sky", "sea");
  EXPECT_EQ(r.N, 2);
  EXPECT_EQ(store->Find("one")->Tags, (Strings{"Cloud", "sea"}));
  EXPECT_EQ(store->Find("two")->Tags, (Strings{"Sea"}));
  EXPECT_EQ(TagsOnDisk("two"), (Strings{"Sea"}));

  // one, two and three all carry sea by now, so N is 3.
  r = store->RenameTag("sea", "Deep Sea");
  EXPECT_EQ(r.N, 3);
  EXPECT_EQ(store->Find("three")->Tags, (Strings{"Deep Sea"}));

  // A new or old name with an empty key fails before any item changes.
  r = store->RenameTag("cloud", "??");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Err.error().msg, "userlib: \"??\" is not a tag");
  r = store->RenameTag("!!", "??");
  EXPECT_EQ(r.Err.error().msg, "userlib: \"!!\" is not a tag");
  EXPECT_EQ(store->Find("one")->Tags, (Strings{"Cloud", "Deep Sea"}));
}

TEST_F(TagStore, DeleteTagAndVocabulary) {
  Add("One", {"b", "a"});
  Add("Two", {"A"});
  // Tags() merges spellings by key and counts their holders. a and A form one entry with N 2,
  // shown here as a, and the entries are sorted by key.
  auto v = store->Tags();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].Tag, "a");
  EXPECT_EQ(v[0].Key, "a");
  EXPECT_EQ(v[0].N, 2);
  EXPECT_EQ(v[1].Tag, "b");
  EXPECT_EQ(v[1].N, 1);

  auto r = store->DeleteTag(" A ");
  EXPECT_EQ(r.N, 2);
  EXPECT_EQ(store->Find("one")->Tags, Strings{"b"});
  EXPECT_TRUE(store->Find("two")->Tags.empty());
  EXPECT_TRUE(TagsOnDisk("two").empty());
  EXPECT_EQ(store->Tags().size(), 1u);
}

// Global, so the captureless clock lambda can read it and the test can move time between calls.
Time gNow = 0;

TEST_F(TagStore, MarkUsed) {
  SetClock([] { return gNow; });
  gNow = 1767366245;
  Add("One", {});
  // An unknown id counts as success with nothing to write.
  EXPECT_TRUE(store->MarkUsed("nobody"));
  ASSERT_TRUE(store->MarkUsed("one"));
  EXPECT_NE(Read("one.json").find("\"used\": \"2026-01-02T15:04:05Z\""), std::string::npos);

  // A second mark within the same second writes nothing.
  fs::remove(dir + "/one.json");
  // The file was deleted first, so its absence afterwards shows no write happened.
  ASSERT_TRUE(store->MarkUsed("one"));
  EXPECT_FALSE(fs::exists(dir + "/one.json"));
  // A clock that went backwards counts the same.
  gNow -= 10;
  ASSERT_TRUE(store->MarkUsed("one"));
  EXPECT_EQ(store->Find("one")->Used, 1767366245);
  EXPECT_FALSE(fs::exists(dir + "/one.json"));

  // One second later the mark is newer, so the file is written again.
  gNow = 1767366245 + 1;
  ASSERT_TRUE(store->MarkUsed("one"));
  EXPECT_NE(Read("one.json").find("\"used\": \"2026-01-02T15:04:06Z\""), std::string::npos);
}

// ---- filters and ordering over plain metadata

Meta M(std::string id, std::string name, Strings tags = {}, Time added = 0, Time used = 0) {
  Meta m;
  m.ID = std::move(id);
  m.Name = std::move(name);
  m.Tags = std::move(tags);
  m.Added = added;
  m.Used = used;
  return m;
}

Strings Ids(const std::vector<Meta*>& items) {
  Strings out;
  for (const Meta* m : items) out.push_back(m->ID);
  return out;
}

// The pointers stay valid only while v is not resized; each test leaves its vector fixed after
// taking them.
std::vector<Meta*> Ptrs(std::vector<Meta>& v) {
  std::vector<Meta*> out;
  for (Meta& m : v) out.push_back(&m);
  return out;
}

TEST(Filter, PinnedFirstOnlyInProjectScope) {
  std::vector<Meta> items = {M("zebra", "Zebra"), M("apple", "Apple")};
  auto p = Ptrs(items);
  ProjectRefs refs;
  // In project scope, items named in refs.Items come before the rest whatever their names. In
  // Everything scope plain name order applies, and UsedIDs alone pins nothing.
  refs.Items = {"zebra"};
  refs.UsedIDs = {"apple"};
  Filter f;
  f.Scope = Scope::Project;
  EXPECT_EQ(Ids(Apply<Meta>(p, nullptr, f, refs)), (Strings{"zebra", "apple"}));
  f.Scope = Scope::Everything;
  EXPECT_EQ(Ids(Apply<Meta>(p, nullptr, f, refs)), (Strings{"apple", "zebra"}));
}

TEST(Filter, SortOrders) {
  // The default order is by name, and d sorts last despite its empty name. Newest puts larger
  // Added first, and a and b, tied at seven days old, keep name order. RecentlyUsed puts larger
  // Used first, so never-used a follows c. An unknown Sort falls back to name order.
  const Time day = 86400, today = 1767366245;
  std::vector<Meta> items = {M("b", "Bee", {}, today - 7 * day, today), M("a", "Ay", {}, today - 7 * day, 0),
                             M("c", "Cee", {}, today, today - day), M("d", "", {}, 0, 0)};
  auto p = Ptrs(items);
  Filter f;
  EXPECT_EQ(Ids(Apply<Meta>(p, nullptr, f, {})), (Strings{"a", "b", "c", "d"}));
  f.Sort = Sort::Newest;
  EXPECT_EQ(Ids(Apply<Meta>(p, nullptr, f, {})), (Strings{"c", "a", "b", "d"}));
  f.Sort = Sort::RecentlyUsed;
  EXPECT_EQ(Ids(Apply<Meta>(p, nullptr, f, {})), (Strings{"b", "c", "a", "d"}));
  f.Sort = static_cast<Sort>(9);
  EXPECT_EQ(Ids(Apply<Meta>(p, nullptr, f, {})), (Strings{"a", "b", "c", "d"}));
}

TEST(Filter, Match) {
  std::vector<Meta> items = {M("sunset", "Sunset", {"Warm"}), M("mid", "Midsummer Sun", {}),
                             M("moon", "Moon", {"Cold", "night"}, 0, 5), M("tagged", "Tagged", {"Pinned Tag"}),
                             M("pinned", "Pinned", {})};
  auto p = Ptrs(items);
  ProjectRefs refs;
  refs.Items = {"pinned"};
  refs.Tags = {"pinned-tag"};
  std::vector<int> roles = {1, 2, 1, 0, 0};
  // The role callback finds an item's index from its address within items, so roles line up by
  // position.
  auto role = [&](const Meta& m) { return roles[size_t(&m - items.data())]; };

  // Text is a trimmed, case-insensitive substring of the name, so SUN finds Sunset and Midsummer
  // Sun, and Tags requires every key. Untagged keeps items with no tags. Unused leaves out moon,
  // which has a Used time, and both project items. Project keeps pinned through refs.Items and
  // tagged through refs.Tags. An unknown scope keeps everything, in name order.
  struct Case {
    const char* name;
    std::function<void(Filter&)> set;
    Strings want;
  } cases[] = {
      {"text", [](Filter& f) { f.Text = "  SUN "; }, {"mid", "sunset"}},
      {"text no match", [](Filter& f) { f.Text = "ee"; }, {}},
      {"tags all required", [](Filter& f) { f.Tags = {"cold", "NIGHT"}; }, {"moon"}},
      {"empty tag key finds nothing", [](Filter& f) { f.Tags = {"??"}; }, {}},
      {"role", [](Filter& f) { f.Role = 2; }, {"mid"}},
      {"untagged", [](Filter& f) { f.Scope = Scope::Untagged; }, {"mid", "pinned"}},
      {"unused", [](Filter& f) { f.Scope = Scope::Unused; }, {"mid", "sunset"}},
      {"project", [](Filter& f) { f.Scope = Scope::Project; }, {"pinned", "tagged"}},
      {"missing", [](Filter& f) { f.Scope = Scope::Missing; }, {}},
      {"other scope", [](Filter& f) { f.Scope = static_cast<Scope>(7); },
       {"mid", "moon", "pinned", "sunset", "tagged"}},
  };
  for (const Case& c : cases) {
    Filter f;
    c.set(f);
    EXPECT_EQ(Ids(Apply<Meta>(p, role, f, refs)), c.want) << c.name;
  }
  // The name is blank after trimming, so the text search falls back to the id green-ee.
  Meta unnamed = M("green-ee", "  ");
  Filter byText;
  byText.Text = "EE";
  EXPECT_TRUE(byText.Match(unnamed, 0, refs)) << "an unnamed item is found by its id";
}

TEST(Filter, Missing) {
  ProjectRefs refs;
  // Missing returns the referenced ids for which has is false, skipping empties and repeats, in
  // sorted order: a and c.
  refs.Items = {"c", "", "a", "b", "a"};
  auto has = [](std::string_view id) { return id == "b"; };
  EXPECT_EQ(refs.Missing(has), (Strings{"a", "c"}));
  EXPECT_TRUE(ProjectRefs{}.Missing(has).empty());
}

// Filtered applies the filter to the store's own items. Tags match by key, so Warm finds warm.
TEST_F(TagStore, FilteredOverTheStore) {
  Add("Sunset", {"warm"});
  Add("Moon", {"cold"});
  Filter f;
  f.Tags = {"Warm"};
  auto got = store->Filtered(f, {});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->ID, "sunset");
}

}  // namespace
}  // namespace userlib
