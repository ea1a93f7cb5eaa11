/*
 * Exercises a file-backed item store through the LibFolder fixture. Each test seeds the library
 * folder with files, builds a store that scans them, then checks the ids, order and in-memory
 * items it exposes against what ends up on disk. The tests cover id generation and collision
 * suffixes, refusing ids that are not plain file names, which files a scan loads or removes, the
 * item limit, time fields, writes, renames, deletes and kept errors. A last group covers stores
 * whose items live in a data file plus a metadata sidecar. Expected files are compared byte for
 * byte, so key order and indentation are part of the contract.
 */
#include "userlib/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/timefmt.h"
#include "userlib/test_codecs.h"

namespace userlib {
namespace {

namespace fs = std::filesystem;

// Ids come from the trimmed, lowercased name, and a taken id gets -2, -3 and so on. A name with
// nothing usable gives item, so the second one, "?", gets item-2. An empty name gives untitled,
// and untitled also becomes its Name. The stored Name is trimmed, so sunset-3 keeps the Name
// sunset.
TEST_F(LibFolder, NewIDs) {
  auto s = Notes();
  EXPECT_EQ(s.Add(Note("Sunset")).value()->ID, "sunset");
  EXPECT_EQ(s.Add(Note("Sunset")).value()->ID, "sunset-2");
  EXPECT_EQ(s.Add(Note("  sunset ")).value()->ID, "sunset-3");
  EXPECT_EQ(s.Add(Note("!!!")).value()->ID, "item");
  EXPECT_EQ(s.Add(Note("")).value()->ID, "untitled");
  EXPECT_EQ(s.Find("untitled")->Name, "untitled");
  EXPECT_EQ(s.Add(Note("?")).value()->ID, "item-2");
  EXPECT_EQ(s.Find("sunset-3")->Name, "sunset");

  // Reserved ids count as taken without being items, so Focus gets focus-2.
  s.Reserve({"focus", "paint"});
  EXPECT_EQ(s.NewID("Focus"), "focus-2");
  // A stray file that does not decode still holds its id.
  Put("night.json", "not json");
  ASSERT_TRUE(s.Scan());
  EXPECT_FALSE(s.Has("night"));
  EXPECT_EQ(s.NewID("Night"), "night-2");
  EXPECT_EQ(s.NewID("Focus"), "focus-2") << "reservations survive a scan";
}

// Ids reach the disk only as names of files in the library folder: ids that
// would name anything else are never loaded, written, renamed or deleted.
TEST_F(LibFolder, IdsThatAreNotPlainFileNamesNeverReachTheDisk) {
  // outside sits beside lib under tmp, so ../outside/victim taken relative to lib reaches it. Its
  // two files are what every bad id below points at.
  const std::string outside = tmp.Join("outside");
  ASSERT_TRUE(base::WriteFileAtomic(outside + "/victim.json", std::string_view(NoteJSON("Victim"))));
  ASSERT_TRUE(base::WriteFileAtomic(outside + "/victim.png", std::string_view("px")));
  const std::string lib = tmp.Join("lib");
  // A hidden file, a dot-only stem and an over-long stem must all be skipped by the scan, leaving
  // only ok.json.
  Put("lib/.hidden.json", NoteJSON("Hidden"));
  Put("lib/..json", NoteJSON("Dots"));
  // The stem is one byte over base::kMaxIDBytes, so it fails the id bound.
  Put("lib/" + std::string(base::kMaxIDBytes + 1, 'x') + ".json", NoteJSON("Long"));
  Put("lib/ok.json", NoteJSON("Ok"));
  auto notes = Notes(0, lib);
  ASSERT_EQ(notes.Count(), 1);
  EXPECT_EQ(notes.All()[0]->ID, "ok");
  // A sidecar store over the same folder, so both its data write and its metadata write are
  // checked against each bad id.
  auto pics = NewStore<Pic>(lib, std::make_unique<PicCodec>(), 200);

  // The list covers a parent traversal, a subpath, an absolute path and .. itself. It also has an
  // id of length 4 with an embedded NUL, kept because the string is built with an explicit size
  // rather than ending at ok.
  const std::string bad[] = {"../outside/victim", "outside/victim", outside + "/victim", std::string("ok\0x", 4), ".."};
  for (const std::string& id : bad) {
    EXPECT_EQ(notes.Find(id), nullptr) << id;
    EXPECT_FALSE(notes.Delete(id)) << id;
    EXPECT_FALSE(notes.Rename(id, "Taken")) << id;
    EXPECT_TRUE(notes.MarkUsed(id)) << "nothing to mark: " << id;
    Note n("Forged");
    n.ID = id;
    auto w = notes.Write(n);
    ASSERT_FALSE(w) << id;
    EXPECT_EQ(w.error().What(), base::Sprintf("userlib: %q cannot name a file in the library", id));
    Pic p("Forged");
    p.ID = id;
    EXPECT_FALSE(pics.Write(p)) << id;
    EXPECT_FALSE(pics.WriteMeta(p)) << "the sidecar too: " << id;
  }
  // The outside folder still holds exactly its two files with their original content. lib still
  // holds only its four seeded files.
  EXPECT_EQ(testsupport::ListDir(outside), (std::vector<std::string>{"victim.json", "victim.png"}));
  EXPECT_EQ(base::ReadFileText(outside + "/victim.json").value_or(""), NoteJSON("Victim"));
  EXPECT_EQ(testsupport::ListDir(lib).size(), 4u) << "nothing was added to the library either";

  // Ids made from long names stay within the bound.
  const std::string id = notes.Add(Note(std::string(300, 'n'))).value()->ID;
  // A 300-character name must yield an id that base::ValidID accepts, and so must the second one,
  // whose collision suffix must also fit.
  EXPECT_TRUE(base::ValidID(id));
  EXPECT_TRUE(base::ValidID(notes.Add(Note(std::string(300, 'n'))).value()->ID));
}

TEST_F(LibFolder, ScanPicksOnlyItemFiles) {
  Put("b.json", NoteJSON("Bee"));
  Put("a.JSON", NoteJSON("Ay"));
  Put("Sky.Json", NoteJSON("Sky"));
  Put("c.txt", NoteJSON("Cee"));
  Put("d.meta.json", NoteJSON("Dee"));
  Put(".json", NoteJSON("Nameless"));
  fs::create_directories(dir + "/e.json");
  Put("e.json/inner.json", NoteJSON("Inner"));
  Put("f.json", "{\"version\": 2, \"name\": \"Future\"}");
  Put("g.json", "{\"name\": 5}");
  auto s = Notes();
  ASSERT_FALSE(s.Err());
  std::vector<std::string> ids;
  for (const auto& it : s.All()) ids.push_back(it->ID);
  // Items are ordered by name (Ay, Bee, Sky), and each id keeps its file stem's case.
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "Sky"}));

  // The item loaded from a.JSON is rewritten and deleted in that same file.
  Note* a = s.Find("a");
  a->body = "changed";
  ASSERT_TRUE(s.Update(*a));
  // No lowercase a.json appears. Files() lists names in byte order, so the dot file comes first
  // and uppercase sorts before lowercase.
  EXPECT_EQ(Files(), (std::vector<std::string>{".json", "Sky.Json", "a.JSON", "b.json", "c.txt", "d.meta.json",
                                               "e.json", "f.json", "g.json"}));
  EXPECT_NE(Read("a.JSON").find("changed"), std::string::npos);
  EXPECT_TRUE(s.Delete("a"));
  EXPECT_FALSE(fs::exists(dir + "/a.JSON"));
  EXPECT_FALSE(s.Has("a"));
}

// A scan removes what writes cut short left behind, once it is old enough
// that no writer can still be at work on it, and nothing else.
TEST_F(LibFolder, ScanRemovesStaleTemporaries) {
  Put("b.json", NoteJSON("Bee"));
  Put(".b.json.tmp-0badc0de", NoteJSON("half"));
  Put(".new.json.tmp-12345678", NoteJSON("half"));
  Put(".b.json.tmp-9abcdef0", NoteJSON("fresh"));
  // Two temporaries are back-dated by an hour, one of them for a file that has no item. The third
  // keeps its fresh time and must survive the scan, as must b.json.
  for (const char* name : {".b.json.tmp-0badc0de", ".new.json.tmp-12345678"}) {
    // Both the access and modification times are set. utimensat is called with flags 0, and any
    // failure stops the test.
    const struct timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/" + name).c_str(), old, 0), 0);
  }
  auto s = Notes();
  EXPECT_EQ(s.All().size(), 1u);
  EXPECT_EQ(Files(), (std::vector<std::string>{".b.json.tmp-9abcdef0", "b.json"}));
}

// Both files map to id x. x.JSON sorts first because 'J' precedes 'j' in byte order. The other
// file gets no suffixed id; it is dropped, so Count stays 1.
TEST_F(LibFolder, DuplicateIdsFromExtensionCase) {
  Put("x.JSON", NoteJSON("Upper"));
  Put("x.json", NoteJSON("Lower"));
  auto s = Notes();
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Find("x")->Name, "Upper");  // the first file in name order wins
}

TEST_F(LibFolder, LimitStopsScanAndAdd) {
  // The files are written in reverse, so keeping a, b and c shows the scan takes names in sorted
  // order, not creation order.
  for (const char* n : {"e", "d", "c", "b", "a"}) Put(std::string(n) + ".json", NoteJSON(n));
  auto s = Notes(3);
  std::vector<std::string> ids;
  for (const auto& it : s.All()) ids.push_back(it->ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
  // An Add at the limit fails before any file is written.
  auto r = s.Add(Note("more"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().msg, "userlib: the library is full (3 is the limit)");
  EXPECT_FALSE(fs::exists(dir + "/more.json"));
}

TEST_F(LibFolder, AddedTimeFallsBackToModificationTime) {
  // p.json has no added field and q.json has one that does not parse, so both fall back to the
  // modification time, which utime sets to 1700000000. r.json's +01:00 offset is normalised, so
  // 16:04:05 reads back as 15:04:05Z.
  Put("p.json", NoteJSON("P"));
  Put("q.json", R"({"name": "Q", "added": "last tuesday"})");
  Put("r.json", R"({"name": "R", "added": "2026-01-02T16:04:05+01:00", "used": "2026-01-03T00:00:00Z"})");
  struct utimbuf t {1700000000, 1700000000};
  for (const char* f : {"p.json", "q.json", "r.json"}) utime((dir + "/" + f).c_str(), &t);
  auto s = Notes();
  EXPECT_EQ(s.Find("p")->Added, 1700000000);
  EXPECT_EQ(s.Find("q")->Added, 1700000000);
  EXPECT_EQ(base::FormatRFC3339(s.Find("r")->Added), "2026-01-02T15:04:05Z");
  EXPECT_EQ(base::FormatRFC3339(s.Find("r")->Used), "2026-01-03T00:00:00Z");
}

TEST_F(LibFolder, NameOrder) {
  auto s = Notes();
  ASSERT_TRUE(s.Add(Note("alpha")));
  ASSERT_TRUE(s.Add(Note("beta")));
  // Ordering ignores case, so both alphas sort before beta; between them, alpha comes out ahead of
  // alpha-2.
  ASSERT_TRUE(s.Add(Note("Alpha")));  // id alpha-2
  std::vector<std::string> order;
  for (const auto& it : s.All()) order.push_back(it->Name + "/" + it->ID);
  EXPECT_EQ(order, (std::vector<std::string>{"alpha/alpha", "Alpha/alpha-2", "beta/beta"}));
}

TEST_F(LibFolder, RoundTripThroughFiles) {
  SetClock([] { return Time(1767366245); });  // 2026-01-02T15:04:05Z
  auto s = Notes();
  Note n("Night Sky");
  // Tags are trimmed, empties are dropped, and duplicates that differ only in case keep the first
  // spelling: Stars, then Blue.
  n.Tags = {" Stars ", "stars", "", "Blue"};
  n.body = "twinkle";
  Note* got = s.Add(n).value();
  EXPECT_EQ(got->ID, "night-sky");
  EXPECT_EQ(got->Tags, (std::vector<std::string>{"Stars", "Blue"}));
  // The exact bytes fix the encoding: a two-space indent, version and generator first, used left
  // out while zero, and a trailing newline.
  EXPECT_EQ(Read("night-sky.json"),
            "{\n  \"version\": 1,\n  \"generator\": \"Vorlie\",\n  \"name\": \"Night Sky\",\n  \"tags\": [\n"
            "    \"Stars\",\n    \"Blue\"\n  ],\n  \"added\": \"2026-01-02T15:04:05Z\",\n  \"body\": \"twinkle\"\n}\n");
  // A fresh store rescans the folder, so every field must survive encoding and decoding. Used
  // comes back 0 because it was never written.
  auto again = Notes();
  Note* back = again.Find("night-sky");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name, "Night Sky");
  EXPECT_EQ(back->Tags, got->Tags);
  EXPECT_EQ(back->Added, 1767366245);
  EXPECT_EQ(back->Used, 0);
  EXPECT_EQ(back->body, "twinkle");
}

TEST_F(LibFolder, Rename) {
  auto s = Notes();
  ASSERT_TRUE(s.Add(Note("Zed")));
  ASSERT_TRUE(s.Add(Note("Mid")));
  std::string before = Read("zed.json");
  // A name that is only whitespace leaves both the item and its file untouched, and the item is
  // still returned.
  Note* same = s.Rename("zed", "   ").value();
  EXPECT_EQ(same->Name, "Zed");
  EXPECT_EQ(Read("zed.json"), before);

  // Renaming changes only Name. The id and the file stay zed, and the item moves to the front
  // because Aardvark now sorts first.
  Note* r = s.Rename("zed", "  Aardvark ").value();
  EXPECT_EQ(r->Name, "Aardvark");
  EXPECT_EQ(r->ID, "zed");
  EXPECT_EQ(s.All().front()->ID, "zed") << "renaming re-sorts";
  EXPECT_NE(Read("zed.json").find("\"Aardvark\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "/aardvark.json"));

  EXPECT_EQ(s.Rename("nope", "x").error().msg, "userlib: no asset \"nope\" to rename");
}

TEST_F(LibFolder, UpdateNeedsAMember) {
  auto s = Notes();
  Note stray("Stray");
  stray.ID = "stray";
  // Update and UpdateMeta both refuse an id that is not a member, with the same message.
  EXPECT_EQ(s.Update(stray).error().msg, "userlib: \"stray\" is not in this library");
  EXPECT_EQ(s.UpdateMeta(stray).error().msg, "userlib: \"stray\" is not in this library");

  ASSERT_TRUE(s.Add(Note("B")));
  ASSERT_TRUE(s.Add(Note("C")));
  // Update takes a copy, not a pointer into the store. The stored item is replaced from it,
  // re-sorted under the new name A, and written to c.json.
  Note copy = *s.Find("c");
  copy.Name = "A";
  copy.body = "new";
  ASSERT_TRUE(s.Update(copy));
  EXPECT_EQ(s.All().front()->ID, "c");
  EXPECT_EQ(s.Find("c")->body, "new");
  EXPECT_NE(Read("c.json").find("\"new\""), std::string::npos);
}

TEST_F(LibFolder, Delete) {
  auto s = Notes();
  ASSERT_TRUE(s.Add(Note("One")));
  ASSERT_TRUE(s.Add(Note("Two")));
  EXPECT_FALSE(s.Delete("three"));

  fs::remove(dir + "/one.json");
  EXPECT_TRUE(s.Delete("one")) << "a file that is already gone is no failure";
  EXPECT_FALSE(s.Err());

  // A file that cannot be removed (here a folder took its place).
  fs::remove(dir + "/two.json");
  // A non-empty folder named two.json cannot be removed as a file. Delete fails, keeps the item in
  // memory and holds the error in Err until a later successful Scan.
  fs::create_directories(dir + "/two.json/x");
  EXPECT_FALSE(s.Delete("two"));
  EXPECT_TRUE(s.Has("two"));
  ASSERT_TRUE(s.Err());
  EXPECT_TRUE(s.Err()->msg.starts_with("userlib: deleting two: ")) << s.Err()->msg;
  ASSERT_TRUE(s.Scan());
  EXPECT_FALSE(s.Err()) << "a good scan clears the kept error";
}

TEST_F(LibFolder, MissingFolderAndFailedStore) {
  // A folder that does not exist yet is an empty library, not an error. The first Add creates the
  // missing parents.
  auto s = Notes(0, dir + "/not/yet");
  EXPECT_EQ(s.Count(), 0);
  EXPECT_FALSE(s.Err());
  ASSERT_TRUE(s.Add(Note("First")));
  EXPECT_TRUE(fs::exists(dir + "/not/yet/first.json"));

  // NewFailed builds a store that holds an error and no folder. Scan, Add and Write each return
  // that stored error unchanged.
  auto failed = NewFailed<Note>(base::Error("config: locating the user config directory: no home"),
                                std::make_unique<NoteCodec>());
  EXPECT_EQ(failed.Count(), 0);
  EXPECT_EQ(failed.Dir(), "");
  EXPECT_EQ(failed.Scan().error().msg, "config: locating the user config directory: no home");
  EXPECT_EQ(failed.Add(Note("x")).error().msg, "config: locating the user config directory: no home");
  Note n("x");
  n.ID = "x";
  EXPECT_EQ(failed.Write(n).error().msg, "config: locating the user config directory: no home");

  // A store made without a folder and without an error.
  auto bare = NewStore<Note>("", std::make_unique<NoteCodec>(), 0);
  EXPECT_EQ(bare.Add(Note("x")).error().msg, "userlib: there is nowhere to keep these");
}

TEST_F(LibFolder, ListingFailureIsKept) {
  Put("plain", "a file, not a folder");
  // Pointing the store at a regular file makes the listing fail. The error is kept in Err with the
  // path in its message rather than ending construction.
  auto s = Notes(0, dir + "/plain");
  ASSERT_TRUE(s.Err());
  EXPECT_TRUE(s.Err()->msg.starts_with("userlib: reading " + dir + "/plain: ")) << s.Err()->msg;
}

TEST_F(LibFolder, WriteFailureLeavesOldFile) {
  auto s = Notes();
  ASSERT_TRUE(s.Add(Note("Keep")));
  std::string before = Read("keep.json");
  Note* k = s.Find("keep");
  k->body = std::string("\xFF", 1);  // invalid UTF-8 is replaced, so it encodes
  // A non-empty folder named blocked.json makes the final replace fail. keep.json must be
  // unchanged, since only b is written, and no .tmp file may be left behind.
  fs::create_directories(dir + "/blocked.json/x");
  Note b("blocked");
  b.ID = "blocked";
  auto st = s.Write(b);
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().msg.starts_with("config: replacing ")) << st.error().msg;
  EXPECT_EQ(Read("keep.json"), before);
  for (const std::string& f : Files()) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
}

// ---- sidecar codec

TEST_F(LibFolder, Sidecars) {
  SetClock([] { return Time(1767366245); });
  // Pic items keep their raw bytes in <id>.png and their metadata in <id>.meta.json.
  auto s = Pics();
  Pic p("Brush");
  p.role = 2;
  p.Tags = {"soft"};
  std::string png = "PIXELS";
  // AddBytes writes the bytes verbatim and puts the codec-specific role under extra in the
  // sidecar.
  Pic* got = s.AddBytes(p, std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size())).value();
  EXPECT_EQ(got->ID, "brush");
  EXPECT_EQ(Read("brush.png"), "PIXELS");
  EXPECT_EQ(Read("brush.meta.json"),
            "{\n  \"version\": 1,\n  \"generator\": \"Vorlie\",\n  \"name\": \"Brush\",\n  \"tags\": [\n"
            "    \"soft\"\n  ],\n  \"added\": \"2026-01-02T15:04:05Z\",\n  \"extra\": {\n    \"role\": 2\n  }\n}\n");

  // Reloading rebuilds Name, role and Tags from the sidecar alone.
  auto again = Pics();
  Pic* back = again.Find("brush");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name, "Brush");
  EXPECT_EQ(back->role, 2);
  EXPECT_EQ(back->Tags, std::vector<std::string>{"soft"});

  // Metadata writes touch only the sidecar.
  ASSERT_TRUE(again.Rename("brush", "Soft brush"));
  EXPECT_EQ(Read("brush.png"), "PIXELS");
  EXPECT_NE(Read("brush.meta.json").find("Soft brush"), std::string::npos);

  // A newer sidecar is ignored; a sidecar with an empty name keeps the file's name.
  Put("new.png", "X");
  Put("new.meta.json", R"({"version": 2, "name": "Future", "tags": ["t"]})");
  Put("blank.png", "X");
  Put("blank.meta.json", R"({"version": 1, "name": "  ", "tags": ["kept"], "extra": {"role": 1}})");
  // A sidecar that does not parse also falls back, and the item still loads from its .png.
  Put("broken.png", "X");
  Put("broken.meta.json", "{");
  auto third = Pics();
  // "from file" is the name the Pic codec uses when no sidecar supplies one. A version-2 sidecar
  // contributes no tags, while the blank-name sidecar still contributes its tags and role.
  EXPECT_EQ(third.Find("new")->Name, "from file");
  EXPECT_TRUE(third.Find("new")->Tags.empty());
  EXPECT_EQ(third.Find("blank")->Name, "from file");
  EXPECT_EQ(third.Find("blank")->Tags, std::vector<std::string>{"kept"});
  EXPECT_EQ(third.Find("blank")->role, 1);
  EXPECT_EQ(third.Find("broken")->Name, "from file");

  // Deleting removes both the data file and its sidecar.
  EXPECT_TRUE(third.Delete("brush"));
  EXPECT_FALSE(fs::exists(dir + "/brush.png"));
  EXPECT_FALSE(fs::exists(dir + "/brush.meta.json"));
}

}  // namespace
}  // namespace userlib
