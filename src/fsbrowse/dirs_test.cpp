// Folders and names: listing, sorting, parents, making folders, the write
// test, names and the desktop's known folders.
#include "fsbrowse/dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/file.h"
#include "testsupport.h"

namespace fsbrowse {
namespace {

using namespace std::chrono_literals;

// Creates or truncates path and writes text.
void Touch(const std::string& path, const std::string& text = "") { std::ofstream(path) << text; }

// Joins names with spaces and marks folders with a trailing '/', so a whole listing compares as
// one string.
std::string Names(const std::vector<Entry>& es) {
  std::string out;
  for (const Entry& e : es) out += (out.empty() ? "" : " ") + e.Name + (e.IsDir ? "/" : "");
  return out;
}

TEST(List, HiddenExtensionsFoldersOnlyAndLinks) {
  testsupport::TempDir d;
  ::mkdir(d.Join(".git").c_str(), 0755);
  ::mkdir(d.Join("sub").c_str(), 0755);
  // "A.PNG" and "a.png" test the lower-case extension match; ".hidden.png" shows that the hidden
  // rule applies before extensions.
  for (const char* f : {"a.png", "A.PNG", "b.jpg", "c.gif", "notes", ".hidden.png"}) Touch(d.Join(f));
  // to-sub points at a folder and lists as one; broken.png points nowhere and is never listed,
  // though its extension matches.
  ASSERT_EQ(::symlink("sub", d.Join("to-sub").c_str()), 0);
  ASSERT_EQ(::symlink("missing", d.Join("broken.png").c_str()), 0);
  struct Case {
    std::vector<std::string> exts;
    bool hidden, dirsOnly;
    const char* want;
  } cases[] = {
      {{}, false, false, "A.PNG a.png b.jpg c.gif notes sub/ to-sub/"},
      {{}, true, false, ".git/ .hidden.png A.PNG a.png b.jpg c.gif notes sub/ to-sub/"},
      {{".png", ".JPG"}, false, false, "A.PNG a.png b.jpg sub/ to-sub/"},
      {{}, false, true, "sub/ to-sub/"},
      {{".png"}, true, true, ".git/ sub/ to-sub/"},
  };
  // The last case pairs dirsOnly with a ".png" filter and still lists every folder, hidden ".git"
  // included, since extensions never filter folders.
  for (const Case& c : cases) {
    auto got = List(d.Path(), c.exts, c.hidden, c.dirsOnly);
    ASSERT_TRUE(got) << got.error().What();
    EXPECT_EQ(Names(*got), c.want) << c.hidden << c.dirsOnly << c.exts.size();
  }
}

TEST(List, PipesAndDevicesAreListedAsSpecial) {
  testsupport::TempDir d;
  ASSERT_TRUE(base::WriteFileAtomic(d.Join("plain.png"), std::string_view("x")));
  ASSERT_EQ(::mkfifo(d.Join("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", d.Join("zero.png").c_str()), 0);
  ASSERT_EQ(::symlink(d.Join("plain.png").c_str(), d.Join("link.png").c_str()), 0);
  ASSERT_TRUE(base::MakeDirs(d.Join("folder")));
  auto got = List(d.Path(), {".png"}, false, false);
  ASSERT_TRUE(got.has_value());
  std::vector<std::string> special, plain;
  for (const Entry& e : *got) (e.Special ? special : plain).push_back(e.Name);
  std::sort(special.begin(), special.end());
  std::sort(plain.begin(), plain.end());
  EXPECT_EQ(special, (std::vector<std::string>{"pipe.png", "zero.png"}));
  EXPECT_EQ(plain, (std::vector<std::string>{"folder", "link.png", "plain.png"}));
}

// A missing path, a file and a link to itself all fail to open as folders, and each error must
// name the path.
TEST(List, FailsOnWhatIsNoReadableFolder) {
  testsupport::TempDir d;
  Touch(d.Join("file"));
  ASSERT_EQ(::symlink("loop", d.Join("loop").c_str()), 0);
  for (const std::string& p : {d.Join("missing"), d.Join("file"), d.Join("loop")}) {
    auto got = List(p, {}, false, false);
    ASSERT_FALSE(got) << p;
    EXPECT_NE(got.error().What().find(p), std::string::npos) << got.error().What();
  }
}

// Two folders and five files; x and y share the time t0+5s, so only names can order them.
TEST(SortEntries, FoldersFirstAndOnlyADecidingKeyReverses) {
  const auto t0 = std::chrono::system_clock::time_point{} + 1000s;
  auto files = [&] {
    return std::vector<Entry>{{"b", false, 0, t0 + 2s}, {"A", false, 0, t0 + 1s}, {"z", true, 0, t0},
                              {"a", false, 0, t0 + 3s}, {"y", false, 0, t0 + 5s}, {"x", false, 0, t0 + 5s},
                              {"d", true, 0, t0 + 9s}};
  };
  // Tracing modified descending: folders first, d (9s) before z (0s); then x and y (5s, names
  // ascending), a (3s), b (2s), A (1s).
  struct Case {
    SortKey key;
    bool desc;
    const char* want;
  } cases[] = {
      {SortByName, false, "d/ z/ A a b x y"},
      {SortByName, true, "z/ d/ y x b a A"},
      {SortByModified, false, "z/ d/ A b a x y"},
      {SortByModified, true, "d/ z/ x y a b A"},  // x and y share a time: names ascending
  };
  for (const Case& c : cases) {
    auto es = files();
    SortEntries(es, c.key, c.desc);
    EXPECT_EQ(Names(es), c.want) << c.key << c.desc;
  }
}

// "//x" cleans to "/x", whose parent is "/"; "/" is its own parent.
TEST(Paths, ParentStartAndRoots) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/user/", "/home"}, {"/home/user", "/home"}, {"/", "/"}, {"/a/./b/../c", "/a"}, {"//x", "/"}};
  for (auto [in, want] : cases) EXPECT_EQ(Parent(in), want) << in;
  testsupport::ScopedEnv env;
  // With HOME unset, Home is empty, StartDir falls back to "/", and KnownPlaces has no home and
  // returns nothing.
  env.Unset("HOME");
  EXPECT_EQ(Home(), "");
  EXPECT_EQ(StartDir(), "/");
  EXPECT_TRUE(KnownPlaces().empty());
  env.Set("HOME", "/home/someone");
  EXPECT_EQ(StartDir(), "/home/someone");
  ASSERT_EQ(Roots().size(), 1u);
  EXPECT_EQ(Roots()[0].Label, "/");
  EXPECT_EQ(Roots()[0].Path, "/");
}

// A browser meant for a folder not made yet opens on the closest one that
// is there: the folder itself, a parent, or home when nothing on the way is
// a folder.
TEST(Paths, NearestFolderIsTheClosestThatExists) {
  testsupport::TempDir d;
  std::filesystem::create_directories(d.Join("home/art"));
  std::ofstream(d.Join("home/file")) << "x";
  testsupport::ScopedEnv env;
  env.Set("HOME", d.Join("home"));
  // A file on the path is not a folder, so both "file" and "file/under" climb to home; the empty
  // path gives StartDir, which is home here.
  const std::pair<std::string, std::string> cases[] = {
      {d.Join("home/art"), d.Join("home/art")},
      {d.Join("home/art/"), d.Join("home/art")},
      {d.Join("home/Vorlie"), d.Join("home")},
      {d.Join("home/art/not/yet/made"), d.Join("home/art")},
      {d.Join("home/file"), d.Join("home")},
      {d.Join("home/file/under"), d.Join("home")},
      {"", d.Join("home")},
      {"/", "/"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(NearestFolder(in), want) << in;
}

TEST(ValidName, FirstRuleDecides) {
  // "a/b:c" holds both a separator and a colon; the separator is reported because its rule runs
  // first. Tabs and "..." pass, since only the listed characters and exact "." and ".." are
  // refused.
  const std::pair<std::string, const char*> cases[] = {
      {"", "the name is empty"},
      {".", "that name is reserved"},
      {"..", "that name is reserved"},
      {"a/b:c", "the name cannot contain a path separator"},
      {"a:b", "the name cannot contain ':'"},
      {"x*?", "the name cannot contain '*'"},
      {"a\\b", "the name cannot contain '\\\\'"},
      {"say \"hi\"", "the name cannot contain '\"'"},
      {std::string("nul\0byte", 8), "the name cannot contain '\\x00'"},
      {"my art", ""},
      {"tab\there", ""},
      {"...", ""},
  };
  for (const auto& [name, want] : cases) {
    auto st = ValidName(name);
    EXPECT_EQ(st ? std::string() : st.error().What(), want) << name;
  }
}

TEST(EnsureDir, MakesEachLevel0755WhateverTheUmask) {
  testsupport::TempDir d;
  // With the umask cleared, nothing would narrow a broader mode, so each level showing exactly
  // 0755 proves that mode was requested.
  const mode_t old = ::umask(0);
  auto st = EnsureDir(d.Join("a/b/c"));
  ::umask(old);
  ASSERT_TRUE(st) << st.error().What();
  for (const char* p : {"a", "a/b", "a/b/c"}) {
    struct stat s {};
    ASSERT_EQ(::stat(d.Join(p).c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, 0755u) << p;
  }
  EXPECT_TRUE(EnsureDir(d.Join("a/b"))) << "an existing folder is no error";
  Touch(d.Join("file"));
  // The parent is a file, so the error must start with the translated "creating <path>: " prefix.
  auto bad = EnsureDir(d.Join("file/x"));
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().What().starts_with("creating " + d.Join("file/x") + ": ")) << bad.error().What();
  // A single 300-byte name component, longer than the usual file-system limit of 255, must fail
  // with a "too long" message.
  auto tooLong = EnsureDir(d.Join(std::string(300, 'n')));
  ASSERT_FALSE(tooLong);
  EXPECT_NE(tooLong.error().What().find("too long"), std::string::npos) << tooLong.error().What();
}

TEST(DirHasEntries, CountsHiddenAndTreatsUnreadableAsFull) {
  testsupport::TempDir d;
  ::mkdir(d.Join("empty").c_str(), 0755);
  ::mkdir(d.Join("hidden").c_str(), 0755);
  Touch(d.Join("hidden/.x"));
  Touch(d.Join("file"));
  EXPECT_FALSE(DirHasEntries(d.Join("missing")));
  EXPECT_FALSE(DirHasEntries(d.Join("empty")));
  EXPECT_TRUE(DirHasEntries(d.Join("hidden")));
  // opendir on a file fails with something other than ENOENT, so the answer is true.
  EXPECT_TRUE(DirHasEntries(d.Join("file"))) << "unreadable as a folder, but there";
}

// Restores writeProbeName after each test, since tests here replace it.
class WriteProbe : public ::testing::Test {
 protected:
  void TearDown() override { writeProbeName = saved; }
  std::function<std::string()> saved = writeProbeName;
  testsupport::TempDir d;
};

TEST_F(WriteProbe, LeavesNothingAndRefusesFilesAndMissingFolders) {
  EXPECT_TRUE(CheckWritable(d.Path()));
  EXPECT_TRUE(testsupport::ListDir(d.Path()).empty()) << "the probe is removed";
  Touch(d.Join("file"));
  auto st = CheckWritable(d.Join("file"));
  ASSERT_FALSE(st);
  // The message is exact: the path followed by " is not a directory", with no errno text.
  EXPECT_EQ(st.error().What(), d.Join("file") + " is not a directory");
  EXPECT_FALSE(CheckWritable(d.Join("missing")));
}

TEST_F(WriteProbe, APlantedLinkIsNeitherFollowedNorTruncated) {
  testsupport::TempDir elsewhere;
  const std::string victim = elsewhere.Join("victim");
  Touch(victim, "keep me");
  // The probe name is fixed to a name where a link to victim already sits, so each of the 16
  // attempts hits EEXIST and the check fails.
  writeProbeName = [] { return std::string(".vorlie-write-test-1"); };
  ASSERT_EQ(::symlink(victim.c_str(), d.Join(".vorlie-write-test-1").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.Join("new").c_str(), d.Join(".vorlie-write-test-2").c_str()), 0);
  auto st = CheckWritable(d.Path());
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().What().starts_with(d.Path() + " is not writable: ")) << st.error().What();
  EXPECT_EQ(*base::ReadFileText(victim), "keep me");
  struct stat s {};
  EXPECT_EQ(::lstat(d.Join(".vorlie-write-test-1").c_str(), &s), 0);
  EXPECT_TRUE(S_ISLNK(s.st_mode)) << "the link is left alone";
  // This name is a dangling link; O_EXCL refuses it too, so its target is never created.
  writeProbeName = [] { return std::string(".vorlie-write-test-2"); };
  EXPECT_FALSE(CheckWritable(d.Path())) << "a dangling link is not followed either";
  EXPECT_FALSE(base::Exists(elsewhere.Join("new")));
}

TEST(UserDirs, ParsesKeysValuesAndHome) {
  // Covers a comment, spaces around the key and '=', a relative value, a repeated key, an unquoted
  // value, keys without the XDG_ prefix or _DIR suffix, a line without '=', an empty key, and a
  // line of raw bytes.
  const std::string text =
      "# comment\n"
      "XDG_DESKTOP_DIR=\"$HOME\"\n"
      "  XDG_DOWNLOAD_DIR = \"$HOME/Pobrane\"  \n"
      "XDG_DOCUMENTS_DIR=\"docs\"\n"
      "XDG_PICTURES_DIR=\"/srv/pics\"\n"
      "XDG_PICTURES_DIR=\"/srv/pics2\"\n"
      "XDG_MUSIC_DIR=/m\n"
      "OTHER_DIR=/x\nXDG_THING=/y\nno equals\n=\n\xff\xfe=\x01\n";
  // DOCUMENTS is absent because "docs" is relative; PICTURES takes the later line.
  const std::map<std::string, std::string> want = {
      {"DESKTOP", "/h"}, {"DOWNLOAD", "/h/Pobrane"}, {"PICTURES", "/srv/pics2"}, {"MUSIC", "/m"}};
  EXPECT_EQ(parseUserDirs(text, "/h"), want);
}

TEST(UserDirs, KnownPlacesFollowTheConfigurationFolderRule) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env;
  env.Set("HOME", home.Path());
  ASSERT_TRUE(base::MakeDirs(home.Join(".config")));
  for (const char* f : {"Pobrane", "Documents", "Desktop", "Music"}) ::mkdir(home.Join(f).c_str(), 0755);
  // DESKTOP is home itself and is dropped; DOCUMENTS is relative, so the default "Documents" at
  // home is used; MUSIC is not one of the four places.
  Touch(home.Join(".config/user-dirs.dirs"),
        "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_DOWNLOAD_DIR=\"$HOME/Pobrane\"\nXDG_DOCUMENTS_DIR=\"Documents\"\n"
        "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  auto labels = [] {
    std::string out;
    for (const Place& p : KnownPlaces()) out += (out.empty() ? "" : " ") + p.Label + "=" + p.Path;
    return out;
  };
  const std::string want = "Pobrane=" + home.Join("Pobrane") + " Documents=" + home.Join("Documents");
  // An empty and a relative XDG_CONFIG_HOME both resolve to ~/.config, so the file written there
  // is read.
  for (const char* cfg : {"", "relative/cfg"}) {
    env.Set("XDG_CONFIG_HOME", cfg);
    EXPECT_EQ(labels(), want) << "XDG_CONFIG_HOME=" << cfg;
  }
  testsupport::TempDir other;
  env.Set("XDG_CONFIG_HOME", other.Path());
  // The absolute configuration folder has no user-dirs file, so defaults apply: only Desktop and
  // Documents exist at home.
  EXPECT_EQ(labels(), "Desktop=" + home.Join("Desktop") + " Documents=" + home.Join("Documents"))
      << "no file there: the default names";
  // A file of garbage parses to no entries, so the defaults apply again.
  Touch(other.Join("user-dirs.dirs"), std::string("\0\xff garbage\nXDG_=\n", 17));
  EXPECT_EQ(labels(), "Desktop=" + home.Join("Desktop") + " Documents=" + home.Join("Documents"));
}

}  // namespace
}  // namespace fsbrowse
