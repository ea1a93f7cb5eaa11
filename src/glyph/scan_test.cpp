// Font discovery and the face cache, checked against fc-scan, fontTools,
// jq and date reading the same files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/file.h"
#include "glyph/scan.h"
#include "testsupport.h"

namespace glyph {
namespace {

namespace fs = std::filesystem;
using testsupport::ShellQuote;

// Fixture fonts in the source tree, read in place or copied to temporary folders before their
// times or contents are changed.
const std::string kTestdata = std::string(VORLIE_SOURCE_DIR) + "/src/glyph/testdata/";
const std::string kPython = "/usr/bin/python3";  // fontTools is installed for the system Python

void Copy(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Sets access and modification time to the exact second and nanosecond; with AT_SYMLINK_NOFOLLOW a
// link gets its own time, not its target's. The ASSERT returns from this helper only, not from the
// test.
void SetTime(const std::string& path, int64_t sec, long nsec) {
  const timespec ts[2] = {{time_t(sec), nsec}, {time_t(sec), nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Runs a shell command through testsupport::Run, records a failure on a non-zero exit and strips
// trailing newlines so one-line output compares as a plain string.
std::string Sh(const std::string& command) {
  std::string out;
  EXPECT_EQ(testsupport::Run(command, &out), 0) << command;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Builds a scanner and steps it in 4 ms slices until StepFor reports nothing left, so every queued
// file has been read.
Scanner ScanAll(const std::vector<std::string>& dirs, const FaceCache& cache = {}) {
  Scanner s = newScannerIn(dirs, cache);
  while (s.StepFor(std::chrono::milliseconds(4))) {
  }
  return s;
}

// Each case feeds dirsFor a fixed home and a map for the environment, so all three platform lists
// are checked on any host.
TEST(Dirs, PerPlatform) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    std::string platform, home;
    Env env;
    std::vector<std::string> want;
  } cases[] = {
      {"linux", "/home/u", {}, {"/home/u/.local/share/fonts", "/home/u/.fonts", "/usr/local/share/fonts", "/usr/share/fonts"}},
      {"linux", "/home/u", {{"XDG_DATA_HOME", "/data"}}, {"/data/fonts", "/home/u/.fonts", "/usr/local/share/fonts", "/usr/share/fonts"}},
      {"linux", "", {{"XDG_DATA_HOME", "/data"}}, {"/data/fonts", "/usr/local/share/fonts", "/usr/share/fonts"}},
      {"linux", "", {}, {"/usr/local/share/fonts", "/usr/share/fonts"}},
      {"darwin", "/Users/u", {}, {"/Users/u/Library/Fonts", "/Library/Fonts", "/System/Library/Fonts", "/System/Library/AssetsV2", "/Network/Library/Fonts"}},
      {"darwin", "", {}, {"/Library/Fonts", "/System/Library/Fonts", "/System/Library/AssetsV2", "/Network/Library/Fonts"}},
      {"windows", "C:\\Users\\u", {{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}, {"WINDIR", "D:\\Win"}},
       {"C:\\Users\\u\\AppData\\Local\\Microsoft\\Windows\\Fonts", "D:\\Win\\Fonts"}},
      {"windows", "", {}, {"C:\\Windows\\Fonts"}},
  };
  for (const auto& c : cases) {
    // Variables missing from the map read as empty, as an unset one does for Dirs.
    auto env = [&](const std::string& k) { return c.env.contains(k) ? c.env.at(k) : std::string(); };
    EXPECT_EQ(dirsFor(c.platform, c.home, env), c.want) << c.platform << ' ' << c.home;
  }
  // Dirs reads the real environment, so HOME is set and XDG_DATA_HOME unset to get the linux list
  // with both home entries; unsetting HOME then drops both of them.
  testsupport::ScopedEnv env;
  env.Set("HOME", "/h");
  env.Unset("XDG_DATA_HOME");
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"/h/.local/share/fonts", "/h/.fonts", "/usr/local/share/fonts", "/usr/share/fonts"}));
  env.Unset("HOME");
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"/usr/local/share/fonts", "/usr/share/fonts"}));
}

// Each named fixture checks one way a family is found: a Windows record, a Unicode record with a
// surrogate pair, a Mac Roman record with a byte above 0x7F, and a collection.
TEST(ScanFile, NamesAndFailures) {
  struct Named {
    std::string file;
    std::vector<std::pair<std::string, std::string>> faces;  // family, style
    std::vector<int> indices;
  } named[] = {
      {"names-win.ttf", {{"Fixture Win", "Bold"}}, {0}},
      {"names-uni.ttf", {{"Fixture \xF0\x9D\x93\x95" "ancy", "Bold"}}, {0}},
      {"names-mac.ttf", {{"Fixture Mac\xC3\xA9", "Mac Style"}}, {0}},
      {"three.ttc", {{"Fixture Sans", "Regular"}, {"Fixture Sans", "Bold"}}, {0, 2}},
  };
  // three.ttc expects indices 0 and 2: its face 1 gives no face, and the kept faces keep their
  // place in the file, which the ID path#index shows too.
  for (const auto& c : named) {
    const std::string path = kTestdata + c.file;
    auto faces = ScanFile(path);
    ASSERT_TRUE(faces) << faces.error().What();
    ASSERT_EQ(faces->size(), c.faces.size()) << c.file;
    for (size_t i = 0; i < c.faces.size(); ++i) {
      const Face& f = (*faces)[i];
      EXPECT_EQ(f.Family, c.faces[i].first) << c.file;
      EXPECT_EQ(f.Style, c.faces[i].second) << c.file;
      EXPECT_EQ(f.Index, c.indices[i]);
      EXPECT_EQ(f.Path, path);
      EXPECT_EQ(f.ID, path + "#" + std::to_string(c.indices[i]));
    }
  }

  testsupport::TempDir dir;
  // A FIFO named like a font: opening it for reading would block the test, so the regular-file
  // check must refuse it first.
  ASSERT_EQ(::mkfifo(dir.Join("x.ttf").c_str(), 0644), 0);
  // 4096 bytes of no font format, which pass the file checks and reach FreeType's own error.
  std::ofstream(dir.Join("garbage.ttf")) << std::string(4096, 'x');
  struct Bad {
    std::string path, want;
  } bad[] = {
      {kTestdata + "names-jp.ttf", "glyph: names-jp.ttf: no named faces"},
      {dir.Join("garbage.ttf"), "glyph: garbage.ttf: unknown file format"},
      {dir.Join("x.ttf"), "open " + dir.Join("x.ttf") + ": not a regular file"},
      {dir.Path(), "open " + dir.Path() + ": not a regular file"},
      {"/dev/zero", "open /dev/zero: not a regular file"},
      {dir.Join("none.ttf"), "open " + dir.Join("none.ttf") + ": No such file or directory"},
  };
  // Each bad path fails with its exact text: the open-stage errors carry the full path, the
  // FreeType and name errors only the base name.
  for (const auto& c : bad) {
    auto faces = ScanFile(c.path);
    ASSERT_FALSE(faces) << c.path;
    EXPECT_EQ(faces.error().What(), c.want);
  }
}

// sort.ttc holds four faces whose names differ in case and style, so the expected order shows byte
// order: the empty style first, capital S before small s.
TEST(Scanner, SortsFamilyStyleAndIdByteByByte) {
  testsupport::TempDir dir;
  Copy(kTestdata + "sort.ttc", dir.Join("sort.ttc"));
  Scanner s = ScanAll({dir.Path()});
  std::vector<std::string> got;
  for (const Face& f : s.Faces()) got.push_back(f.Family + "/" + f.Style);
  EXPECT_EQ(got, (std::vector<std::string>{"Sorty/", "Sorty/Bold", "Sorty/Italic", "sorty/Bold"}));
  // #1 is the face with the empty style, which Plain reports as true; #9 is past the faces the
  // file has.
  auto found = s.Find(dir.Join("sort.ttc") + "#1");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Style, "");
  EXPECT_TRUE(found->Plain());
  EXPECT_FALSE(s.Find(dir.Join("sort.ttc") + "#9"));
}

// The Debian fonts copied into one flat folder, scanned with odd entries
// beside them, and compared with fc-scan and fontTools.
TEST(Scanner, DebianFontsAgainstIndependentTools) {
  // Needs fontconfig's fc-scan and jq; the fonts come from Debian packages, and a missing one
  // fails below with the package names.
  if (!testsupport::HaveTool("fc-scan") || !testsupport::HaveTool("jq")) GTEST_SKIP() << "fontconfig or jq missing";
  const std::string out = std::string(VORLIE_BINARY_DIR) + "/test-output/glyph";
  const std::string flat = out + "/fonts";
  // The output folder lives in the build tree and is emptied first, so files from an earlier run
  // cannot add faces.
  fs::remove_all(flat);
  fs::create_directories(flat);
  std::vector<std::string> sources;
  for (const auto& e : fs::directory_iterator("/usr/share/fonts/truetype/dejavu")) sources.push_back(e.path());
  sources.push_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  for (const char* f : {"NimbusSans-Regular.otf", "NimbusSans-Bold.otf", "NimbusSans-Italic.otf",
                        "NimbusRoman-Regular.otf", "C059-Roman.otf", "D050000L.otf", "URWGothic-Book.otf"})
    sources.push_back(std::string("/usr/share/fonts/opentype/urw-base35/") + f);
  for (const std::string& src : sources) {
    ASSERT_TRUE(base::Exists(src)) << src << " (fonts-dejavu-core, fonts-wqy-microhei, fonts-urw-base35)";
    Copy(src, flat + "/" + base::BaseName(src));
  }
  // A copy under an upper-case extension, showing the extension test ignores case; it is the one
  // file beyond sources.
  Copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", flat + "/A.TTF");

  // Beside them: a web font, a FIFO named like a font and a link to a
  // folder of fonts; none of them adds a face, and the scan still ends.
  testsupport::TempDir odd, elsewhere;
  Copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", odd.Join("web.woff"));
  ASSERT_EQ(::mkfifo(odd.Join("x.ttf").c_str(), 0644), 0);
  Copy(kTestdata + "three.ttc", elsewhere.Join("three.ttc"));
  // A link to a folder holding a real collection: if the walk followed it, three.ttc's faces would
  // appear outside flat.
  fs::create_directory_symlink(elsewhere.Path(), odd.Join("linked"));

  Scanner s = ScanAll({flat, odd.Path()});
  EXPECT_EQ(s.Failed(), 0);
  // Both numbers count the flat files alone: web.woff fails the extension test, the FIFO is not
  // regular and the link is not entered, so none is queued.
  EXPECT_EQ(s.Progress(), std::make_pair(int(sources.size() + 1), int(sources.size() + 1)));
  std::map<std::string, std::vector<int>> indices;  // file → face indices
  std::map<std::string, std::string> familyOf, styleOf;
  for (const Face& f : s.Faces()) {
    indices[f.Path].push_back(f.Index);
    familyOf[f.ID] = f.Family;
    styleOf[f.ID] = f.Style;
  }
  // Every face comes from flat, confirming the linked folder added nothing.
  for (const auto& [path, list] : indices) EXPECT_TRUE(path.starts_with(flat + "/")) << path;
  EXPECT_EQ(indices.size(), sources.size() + 1);

  // Face indices as fc-scan finds them.
  for (auto& [path, list] : indices) {
    std::sort(list.begin(), list.end());
    std::vector<int> want;
    // fc-scan prints one index per face it finds; its sorted list must equal the indices this
    // scanner kept for the same file.
    std::istringstream in(Sh("fc-scan --format '%{index}\\n' " + ShellQuote(path)));
    for (int i; in >> i;) want.push_back(i);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(list, want) << path;
  }

  // Family and style among the name records fontTools reads for that face.
  if (testsupport::Run(std::vector<std::string>{kPython, "-c", "import fontTools"}) == 0) {
    // Runs only when the system Python can import fontTools. The script lists every family and
    // style record of each face, whatever its platform, keyed path#index like the scanner's IDs,
    // so a chosen name must be among them.
    const char* script = R"(
import json, sys
from fontTools.ttLib import TTFont, TTCollection
out = {}
for path in sys.argv[1:]:
    fonts = TTCollection(path).fonts if path.lower().endswith((".ttc", ".otc")) else [TTFont(path)]
    for i, f in enumerate(fonts):
        names = {1: [], 2: []}
        for r in f["name"].names:
            if r.nameID in names:
                names[r.nameID].append(r.toUnicode(errors="replace"))
        out["%s#%d" % (path, i)] = names
print(json.dumps(out))
)";
    std::vector<std::string> argv = {kPython, "-c", script};
    for (const auto& [path, list] : indices) argv.push_back(path);
    std::string text;
    ASSERT_EQ(testsupport::Run(argv, &text), 0);
    auto names = nlohmann::json::parse(text);
    for (const auto& [id, family] : familyOf) {
      // Faces fontTools did not list are not compared.
      if (!names.contains(id)) continue;
      auto fams = names[id]["1"].get<std::vector<std::string>>();
      auto styles = names[id]["2"].get<std::vector<std::string>>();
      EXPECT_NE(std::find(fams.begin(), fams.end(), family), fams.end()) << id << ' ' << family;
      // An empty style means no usable record was found, so there is nothing to look up.
      if (!styleOf[id].empty()) {
        EXPECT_NE(std::find(styles.begin(), styles.end(), styleOf[id]), styles.end()) << id;
      }
    }
  }

  // The cache of this scan, in its own form.
  const std::string cache = out + "/fonts.json";
  // The saved cache is checked from outside: its last byte is the closing brace and it holds no
  // newline, so it is one line without a final newline.
  ASSERT_TRUE(SaveFaceCache(cache, s.Cache())) << cache;
  const std::string q = ShellQuote(cache);
  EXPECT_EQ(Sh("tail -c1 " + q), "}");
  EXPECT_EQ(Sh("wc -l < " + q), "0");
  // keys_unsorted keeps the written order, so these lines fix the key order of the top level, of
  // each file and of each face.
  EXPECT_EQ(Sh("jq -c keys_unsorted " + q), R"(["version","files"])");
  EXPECT_EQ(Sh("jq -c '[.files[] | keys_unsorted] | unique' " + q), R"([["path","size","modTime","faces"]])");
  // Two face key lists appear, one without index; with no face below having index 0, index is
  // written only when non-zero.
  EXPECT_EQ(Sh("jq -c '[.files[].faces[] | keys_unsorted] | unique' " + q),
            R"([["id","family","style","path"],["id","family","style","path","index"]])");
  EXPECT_EQ(Sh("jq '[.files[].faces[] | select(.index == 0 or .style == \"\")] | length' " + q), "0");
}

// A folder of small fonts with known times.
struct cacheFixture {
  testsupport::TempDir dir;
  std::string a, b, c;  // three.ttc, sort.ttc, names-win.ttf copies
  cacheFixture() {
    a = dir.Join("a.ttc");
    b = dir.Join("b.ttc");
    c = dir.Join("c.ttf");
    Copy(kTestdata + "three.ttc", a);
    Copy(kTestdata + "sort.ttc", b);
    Copy(kTestdata + "names-win.ttf", c);
    // Nanosecond parts of many digits, a half and zero cover each way a fraction is written.
    SetTime(a, 1700000000, 123456789);
    SetTime(b, 1700000001, 500000000);
    SetTime(c, 1700000002, 0);
  }
};

// The modTime text jq reads from the cache entry with the given path.
std::string ModTimeIn(const std::string& cacheFile, const std::string& path) {
  return Sh("jq -r --arg p " + ShellQuote(path) + " '.files[] | select(.path == $p) | .modTime' " + ShellQuote(cacheFile));
}

// date's view of a file time, written as the cache writes it.
std::string DateOf(const std::string& tz, const std::string& path) {
  // date prints nine fraction digits and a +hh:mm offset; the lines below trim trailing zeros,
  // drop an empty fraction and write +00:00 as Z, e.g. 2023-11-14T22:13:21.500000000+00:00 becomes
  // 2023-11-14T22:13:21.5Z.
  std::string t = Sh("TZ=" + tz + " date -r " + ShellQuote(path) + " +%Y-%m-%dT%H:%M:%S.%N%:z");
  const size_t dot = t.find('.'), zone = t.find_first_of("+-", dot);
  std::string frac = t.substr(dot + 1, zone - dot - 1), off = t.substr(zone);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return t.substr(0, dot) + (frac.empty() ? "" : "." + frac) + (off == "+00:00" ? "Z" : off);
}

// Scanned and saved once per zone: each written time must match date's in that zone, offset
// included, to the nanosecond.
TEST(FaceCache, TimesAreTheFilesToTheNanosecond) {
  cacheFixture fx;
  testsupport::ScopedEnv env;
  const std::string cacheFile = fx.dir.Join("cache/fonts.json");
  for (const char* tz : {"Europe/Warsaw", "UTC"}) {
    env.Set("TZ", tz);
    Scanner s = ScanAll({fx.dir.Path()});
    ASSERT_TRUE(SaveFaceCache(cacheFile, s.Cache()));
    for (const std::string& p : {fx.a, fx.b, fx.c}) EXPECT_EQ(ModTimeIn(cacheFile, p), DateOf(tz, p)) << tz;
  }
  // After the UTC pass the texts are fixed: 1700000000 seconds is 2023-11-14T22:13:20Z, and the
  // fractions .123456789, .5 and none come from the fixture's nanoseconds.
  EXPECT_EQ(ModTimeIn(cacheFile, fx.a), "2023-11-14T22:13:20.123456789Z");
  EXPECT_EQ(ModTimeIn(cacheFile, fx.b), "2023-11-14T22:13:21.5Z");
  EXPECT_EQ(ModTimeIn(cacheFile, fx.c), "2023-11-14T22:13:22Z");
}

TEST(FaceCache, FreshFilesAreNeverOpened) {
  cacheFixture fx;
  testsupport::ScopedEnv env;
  env.Set("TZ", "Europe/Warsaw");
  const std::string cacheFile = fx.dir.Join("fonts.json");
  Scanner first = ScanAll({fx.dir.Path()});
  const auto faces = first.Faces();
  // three.ttc gives 2 named faces, sort.ttc 4 and names-win.ttf 1.
  ASSERT_EQ(faces.size(), 7u);  // 2 + 4 + 1
  ASSERT_TRUE(SaveFaceCache(cacheFile, first.Cache()));

  // Read under another zone, with every font turned to garbage of the same
  // size and time: the faces still come back, and nothing is read.
  env.Set("TZ", "UTC");
  // Each font is overwritten with 0xAA bytes of the same length and its time put back, so only
  // opening it could show the change, and FreeType would reject it.
  for (const std::string& p : {fx.a, fx.b, fx.c}) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    std::ofstream(p, std::ios::trunc) << std::string(size_t(st.st_size), '\xAA');
    SetTime(p, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  }
  // Loaded under another zone than the save: freshness compares instants, so the offset written in
  // the cache does not matter.
  Scanner again = newScannerIn({fx.dir.Path()}, LoadFaceCache(cacheFile));
  // Nothing queued means every file was adopted from the cache unopened.
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(again.Progress(), std::make_pair(0, 0));
  // With nothing queued StepFor reads nothing and returns false even with a zero budget.
  EXPECT_FALSE(again.StepFor(std::chrono::nanoseconds(0)));
  EXPECT_EQ(again.Faces(), faces);
  EXPECT_EQ(again.Cache().size(), 3u);
}

TEST(FaceCache, ChangedMovedAndRelinkedFilesAreReadAgain) {
  cacheFixture fx;
  const std::string cacheFile = fx.dir.Join("fonts.json");
  // A link to c, cached under the link's own path with c's size and time.
  fs::create_symlink(fx.c, fx.dir.Join("link.ttf"));
  ASSERT_TRUE(SaveFaceCache(cacheFile, ScanAll({fx.dir.Path()}).Cache()));

  // Each change defeats one part of freshness: a's time, b's size, c's path, and the link's
  // target, whose stat now gives a's size and time.
  SetTime(fx.a, 1700000000, 123456790);      // a nanosecond later
  std::ofstream(fx.b, std::ios::app) << "x";  // a byte longer (same time put back)
  SetTime(fx.b, 1700000001, 500000000);
  fs::rename(fx.c, fx.dir.Join("moved.ttf"));
  fs::remove(fx.dir.Join("link.ttf"));
  fs::create_symlink(fx.a, fx.dir.Join("link.ttf"));  // same link, another target
  Scanner s = newScannerIn({fx.dir.Path()}, LoadFaceCache(cacheFile));
  // Four files are queued: a, b, the moved file and the relinked link; nothing else matched the
  // cache.
  EXPECT_EQ(s.Progress(), std::make_pair(0, 4));
  while (s.StepFor(std::chrono::milliseconds(4))) {
  }
  EXPECT_TRUE(s.Find(fx.dir.Join("moved.ttf") + "#0"));
  // The old path is gone from disk, so its cache entry is not adopted.
  EXPECT_FALSE(s.Find(fx.c + "#0"));
  auto linked = s.Find(fx.dir.Join("link.ttf") + "#2");
  ASSERT_TRUE(linked);
  // Face 2 through the link has three.ttc's family, so the link was read anew, not taken from c's
  // cache entry.
  EXPECT_EQ(linked->Family, "Fixture Sans");
}

TEST(FaceCache, UnusableCachesMeanAFullScan) {
  cacheFixture fx;
  const std::string cacheFile = fx.dir.Join("cache.json");
  ASSERT_TRUE(SaveFaceCache(cacheFile, ScanAll({fx.dir.Path()}).Cache()));
  const std::string good = *base::ReadFileText(cacheFile);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const size_t at = t.find(from);
    // A pattern missing from the saved text would leave the good text, which then fails the
    // empty-cache check.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  // Each text breaks the cache one way: another version, cut short, wrong value types, a
  // fractional size, an index too large, an impossible date, faces as an object, not an object at
  // all, empty, and a non-object entry.
  const std::string cases[] = {
      replaced("\"version\":1", "\"version\":2"),
      good.substr(0, good.size() - 1),
      replaced("\"size\":1272", "\"size\":\"1272\""),
      replaced("\"size\":1272", "\"size\":1272.5"),
      replaced("\"index\":2", "\"index\":\"2\""),
      replaced("\"index\":2", "\"index\":99999999999"),
      replaced("\"family\":\"Fixture Sans\"", "\"family\":7"),
      replaced("\"faces\":[", "\"faces\":{\"x\":[") ,
      replaced("2023-11-14", "2023-11-34"),
      "[]",
      "",
      "{\"version\":1,\"files\":[1]}",
  };
  for (const std::string& text : cases) {
    std::ofstream(cacheFile, std::ios::trunc) << text;
    FaceCache c = LoadFaceCache(cacheFile);
    EXPECT_TRUE(c.Files.empty()) << text;
    // Whatever the defect, the whole cache is dropped and all three files are queued, not just the
    // broken entry.
    EXPECT_EQ(newScannerIn({fx.dir.Path()}, c).Progress(), std::make_pair(0, 3)) << text;
  }
  EXPECT_TRUE(LoadFaceCache(fx.dir.Join("missing.json")).Files.empty());
  // A folder path reads as no cache, not as an error.
  EXPECT_TRUE(LoadFaceCache(fx.dir.Path()).Files.empty());
  // Unknown keys are ignored; a null list is an empty cache.
  std::ofstream(cacheFile, std::ios::trunc) << replaced("{\"version\":1", "{\"version\":1,\"extra\":[true]");
  // An unknown top-level key leaves the cache valid: all three entries load.
  EXPECT_EQ(LoadFaceCache(cacheFile).Files.size(), 3u);
  ASSERT_TRUE(SaveFaceCache(cacheFile, {}));
  // An empty list is written as null, and null reads back as an empty cache.
  EXPECT_EQ(*base::ReadFileText(cacheFile), R"({"version":1,"files":null})");
  EXPECT_TRUE(LoadFaceCache(cacheFile).Files.empty());
}

TEST(FaceCache, AnIndexTheFileLacksFailsWhenOpened) {
  cacheFixture fx;
  const std::string cacheFile = fx.dir.Join("fonts.json");
  ASSERT_TRUE(SaveFaceCache(cacheFile, ScanAll({fx.dir.Path()}).Cache()));
  std::string text = *base::ReadFileText(cacheFile);
  // Rewrites every index 2 to 5, a face a.ttc does not have; 9 is the length of the replaced
  // pattern.
  for (size_t at; (at = text.find("\"index\":2")) != std::string::npos;) text.replace(at, 9, "\"index\":5");
  std::ofstream(cacheFile, std::ios::trunc) << text;
  Scanner s = newScannerIn({fx.dir.Path()}, LoadFaceCache(cacheFile));
  // The altered entry is still fresh, so it is adopted unopened; the bad index shows only when
  // Open asks FreeType for face 5.
  EXPECT_TRUE(s.Done());
  auto face = s.Find(fx.a + "#2");
  ASSERT_TRUE(face);
  auto font = Open(*face);
  ASSERT_FALSE(font);
  EXPECT_EQ(font.error().What(), "glyph: Fixture Sans Bold: no face 5");
}

TEST(Scanner, ABudgetOfZeroStillReadsOneFile) {
  cacheFixture fx;
  Scanner s = newScannerIn({fx.dir.Path()}, {});
  EXPECT_EQ(s.Progress(), std::make_pair(0, 3));
  // A zero budget is spent at once, yet one file is read; a.ttc comes first because the walk
  // visits entries in byte order.
  EXPECT_TRUE(s.StepFor(std::chrono::nanoseconds(0)));
  EXPECT_EQ(s.Progress(), std::make_pair(1, 3));
  EXPECT_EQ(s.Cache().size(), 1u);
  EXPECT_EQ(s.Cache()[0].Path, fx.a);
}

TEST(FaceCache, FailedSavesLeaveWhatWasThere) {
  cacheFixture fx;
  const auto files = ScanAll({fx.dir.Path()}).Cache();
  // The target is a non-empty folder: the rename fails and the temporary
  // file goes.
  const std::string folder = fx.dir.Join("out/fonts.json");
  // A non-empty folder where the cache should go makes the final rename fail.
  fs::create_directories(folder);
  std::ofstream(folder + "/keep") << "kept";
  auto st = SaveFaceCache(folder, files);
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().What().starts_with("glyph: replacing " + folder + ": ")) << st.error().What();
  // Only the folder is left in out: the temporary file written beside it was removed after the
  // failed rename.
  EXPECT_EQ(testsupport::ListDir(fx.dir.Join("out")), std::vector<std::string>{"fonts.json"});
  EXPECT_EQ(testsupport::ListDir(folder), std::vector<std::string>{"keep"});

  // The folder cannot be made.
  std::ofstream(fx.dir.Join("plain")) << "x";
  // A regular file used as a path component, so the cache's folder cannot be made.
  st = SaveFaceCache(fx.dir.Join("plain/sub/fonts.json"), files);
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().What().starts_with("glyph: making the cache directory: ")) << st.error().What();
}

// The cache goes through a temporary file of its own, as every file of ours
// does: another run's write in flight (under the old fixed name, or under a
// name of its own, locked) is left alone, and a temporary file a killed run
// left is swept.
TEST(FaceCache, ASaveWritesThroughATemporaryFileOfItsOwn) {
  cacheFixture fx;
  const auto files = ScanAll({fx.dir.Path()}).Cache();
  testsupport::TempDir dir;
  const std::string cacheFile = dir.Join("fonts.json");
  const std::string fixed = dir.Join("fonts.json.tmp"), killed = dir.Join(".fonts.json.tmp-0badc0de"),
                    live = dir.Join(".fonts.json.tmp-12345678");
  // Three leftovers: the older fixed temporary name, and two per-run names, one left by a killed
  // run and one still in use.
  for (const std::string& p : {fixed, killed, live}) std::ofstream(p) << "another run's bytes";
  // Both older than a minute; only the killed run's has no lock.
  const struct timeval old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimes(killed.c_str(), old), 0);
  ASSERT_EQ(::utimes(live.c_str(), old), 0);
  const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // An exclusive non-blocking flock marks the live file as held by a running writer.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  ASSERT_TRUE(SaveFaceCache(cacheFile, files));
  EXPECT_EQ(LoadFaceCache(cacheFile).Files.size(), files.size());
  // After the save the killed run's file is gone, while the fixed-name file and the locked one
  // stay with their bytes.
  EXPECT_EQ(testsupport::ListDir(dir.Path()),
            (std::vector<std::string>{".fonts.json.tmp-12345678", "fonts.json", "fonts.json.tmp"}));
  EXPECT_EQ(*base::ReadFileText(fixed), "another run's bytes");
  EXPECT_EQ(*base::ReadFileText(live), "another run's bytes");
  ::close(held);
}

// The cache has a size limit of its own: a file up to it is read, one past
// it is passed over (and said to be, for the shell's message) and every
// font is read again; a cache that would grow past it is not written, and
// the earlier file stays.
TEST(FaceCache, ALimitOfItsOwn) {
  cacheFixture fx;
  const std::string cacheFile = fx.dir.Join("fonts.json");
  const auto files = ScanAll({fx.dir.Path()}).Cache();
  ASSERT_TRUE(SaveFaceCache(cacheFile, files));
  const std::string good = *base::ReadFileText(cacheFile);
  // The same entries, with blanks after the opening brace up to the size.
  const auto padded = [&](int64_t size) {
    // Spaces after the opening brace pad the valid text to an exact byte size without changing its
    // meaning.
    return "{" + std::string(size_t(size) - good.size(), ' ') + good.substr(1);
  };
  struct Case {
    int64_t size;
    size_t files;  // entries read
    bool tooLarge;
    std::pair<int, int> progress;  // the scan made from it
  } cases[] = {
      {kFaceCacheLimit, 3, false, {0, 0}},
      {kFaceCacheLimit + 1, 0, true, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::ofstream(cacheFile, std::ios::trunc) << padded(c.size);
    ASSERT_EQ(int64_t(fs::file_size(cacheFile)), c.size);
    // Starts opposite to the expected value, so the check proves LoadFaceCache set it.
    bool tooLarge = !c.tooLarge;
    const FaceCache cache = LoadFaceCache(cacheFile, &tooLarge);
    EXPECT_EQ(cache.Files.size(), c.files);
    EXPECT_EQ(tooLarge, c.tooLarge);
    // A cache at the limit is fully used and nothing is queued; one byte over drops it and all
    // three files are read.
    EXPECT_EQ(newScannerIn({fx.dir.Path()}, cache).Progress(), c.progress);
  }
  // Any other failure is not a size: no message for it.
  bool tooLarge = true;
  // A missing file is not too large, so tooLarge is set back to false.
  EXPECT_TRUE(LoadFaceCache(fx.dir.Join("missing.json"), &tooLarge).Files.empty());
  EXPECT_FALSE(tooLarge);

  // A cache whose text would pass the limit is refused before it is written.
  ASSERT_TRUE(SaveFaceCache(cacheFile, files));
  const std::vector<std::string> before = testsupport::ListDir(fx.dir.Path());
  std::vector<FileFaces> huge = files;
  // One family of kFaceCacheLimit bytes alone puts the text past the limit; 16 << 20 is 16777216,
  // so the byte count in the message starts with 167.
  huge[0].Faces[0].Family = std::string(size_t(kFaceCacheLimit), 'x');
  const base::Status st = SaveFaceCache(cacheFile, huge);
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().Is(base::ErrKind::TooLarge));
  EXPECT_TRUE(st.error().What().starts_with("glyph: the font cache would take 167")) << st.error().What();
  EXPECT_TRUE(st.error().What().ends_with(" bytes, more than its limit of 16 MiB")) << st.error().What();
  // The refused save leaves the earlier cache text and no temporary file.
  EXPECT_EQ(*base::ReadFileText(cacheFile), good);
  EXPECT_EQ(testsupport::ListDir(fx.dir.Path()), before) << "no temporary file is left";
}

TEST(FaceCache, ATimeBeyondTheYear9999LeavesOnlyThatFileOut) {
  cacheFixture fx;
  const std::string cacheFile = fx.dir.Join("fonts.json");
  std::vector<FileFaces> files = ScanAll({fx.dir.Path()}).Cache();
  ASSERT_EQ(files.size(), 3u);
  // One day into the year 10000, past the four-digit years RFC 3339 allows; only b's entry gets
  // this time.
  files[1].ModTime = base::Time{253402300800 + 86400, 0, 0};  // 10000-01-02
  ASSERT_TRUE(SaveFaceCache(cacheFile, files));
  FaceCache c = LoadFaceCache(cacheFile);
  ASSERT_EQ(c.Files.size(), 2u);
  // Only b is left out; a and c keep their order.
  EXPECT_EQ(c.Files[0].Path, fx.a);
  EXPECT_EQ(c.Files[1].Path, fx.c);
  // The file left out is read again next time; the others are not.
  EXPECT_EQ(newScannerIn({fx.dir.Path()}, c).Progress(), std::make_pair(0, 1));
}

// A cache that cannot be written fails with the system's errno, so the
// status line can give the reason in the user's words.
TEST(FaceCache, AFailedSaveKeepsTheSystemsReason) {
  testsupport::TempDir dir;
  std::ofstream(dir.Join("file")) << "x";
  fs::create_directories(dir.Join("cache/fonts.json/x"));
  const struct {
    const char* name;
    std::string path;
    int sys;
  } cases[] = {
      {"a folder that cannot be made", dir.Join("file/sub/fonts.json"), ENOTDIR},
      {"a cache that cannot be replaced", dir.Join("cache/fonts.json"), EISDIR},
  };
  // A file used as a folder gives ENOTDIR while making the cache folder, and renaming onto a
  // non-empty folder gives EISDIR; each error keeps that errno in sys.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const base::Status st = SaveFaceCache(c.path, {});
    ASSERT_FALSE(st.has_value());
    EXPECT_EQ(st.error().sys, c.sys) << st.error().What();
    // rfind at position 0 checks that the message starts with "glyph: ".
    EXPECT_EQ(st.error().What().rfind("glyph: ", 0), 0u) << st.error().What();
  }
}

}  // namespace
}  // namespace glyph
