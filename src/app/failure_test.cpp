// Library failures as the user reads them: a known one translated whole,
// any other without the package names, and the formats read back into their
// arguments; the system's common reasons by their errno; and every notice
// the readers write and every way a picture fails to open, in each
// language.
#include "app/failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "app/test_app.h"
#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "config/config.h"
#include "doc/document.h"
#include "i18n/i18n.h"
#include "imgedit/imgedit.h"
#include "layout/layout.h"
#include "media/thumb.h"
#include "project/file.h"
#include "project/folder.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace app {
namespace {

TEST(Failure, TheArgumentsOfAFormat) {
  using args = std::vector<std::string>;
  const struct {
    const char* format;
    const char* text;
    std::optional<args> want;
  } cases[] = {
      {"the library is full (%d is the limit)", "the library is full (500 is the limit)", args{"500"}},
      {"%s is %dx%d, past the %d-pixel limit", "a b.png is 600x2, past the 512-pixel limit",
       args{"a b.png", "600", "2", "512"}},
      {"%q is not a tag", R"("say \"hi\"\t\u00e9\x41" is not a tag)", args{"say \"hi\"\t\xC3\xA9" "A"}},
      {"deleting %s: %w", "deleting x: remove /a: b: Is a directory", args{"x", "remove /a: b: Is a directory"}},
      {"%d%%", "-7%", args{"-7"}},
      {"%s is version %d, newer than this build understands (%d)", "t.json is version 2, newer", std::nullopt},
      {"%q is not a tag", "x is not a tag", std::nullopt},
      {"%q is not a tag", R"("open is not a tag)", std::nullopt},
      {"the library is full (%d is the limit)", "the library is full (many is the limit)", std::nullopt},
      {"there is nowhere to keep these", "there is nowhere to keep these, really", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(unformat(c.format, c.text), c.want) << c.format << " / " << c.text;
}

TEST(Failure, PackageNamesComeOutAtTheStartAndBeforeEachCause) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"uitheme: reading a.json: open /x/a.json: No such file", "reading a.json: open /x/a.json: No such file"},
      {"palette: reading p.json: userlib: deleting p: remove /p: Busy", "reading p.json: deleting p: remove /p: Busy"},
      {"not a theme: uitheme: t.json is not a regular file", "not a theme: t.json is not a regular file"},
      {"media: photo: media: x", "photo: x"},
      {"a file called userlib: here", "a file called userlib: here"},
      {"mediamix: stays", "mediamix: stays"},
      {"open /home/userlib: x", "open /home/userlib: x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withoutPackages(c.in), c.out) << c.in;
}

TEST(Failure, KnownFailuresReadInTheUsersLanguage) {
  i18n::Set("en");
  EXPECT_EQ(userError(base::Error("userlib: the library is full (500 is the limit)")),
            "the library is full (500 is the limit)");
  EXPECT_EQ(userError(base::Error("uitheme: parsing a.json: open a.json: Input/output error")),
            "parsing a.json: open a.json: Input/output error")
      << "an unknown failure keeps its detail";
  for (const char* lang : {"de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    i18n::Set(lang);
    EXPECT_EQ(userError(base::Error("userlib: the library is full (500 is the limit)")),
              i18n::Tf("the library is full (%d is the limit)", 500));
    EXPECT_EQ(userError(base::Error(R"(media: there is nothing called "a\"b")")),
              i18n::Tf("there is nothing called %q", "a\"b"));
    EXPECT_EQ(userError(base::Error("uitheme: big.json is too large to be a theme")),
              i18n::Tf("%s is too large to be a theme", "big.json"));
    EXPECT_EQ(userError(base::Error("media: tall.png is 10x513, past the 512-pixel limit")),
              i18n::Tf("%s is %dx%d, past the %d-pixel limit", "tall.png", 10, 513, 512));
    EXPECT_NE(userError(base::Error("userlib: the library is full (500 is the limit)")),
              "the library is full (500 is the limit)")
        << "translated";
  }
  i18n::Set("en");
}

// A file past a reader's limit, as the safe reader refuses it: the sentence
// in the user's words, the sizes as the reader gave them.
TEST(Failure, AFileTooLargeToReadReadsInEachLanguage) {
  testsupport::TempDir dir("vorlie-failure-big");
  const std::string path = dir.Join("big.json");
  { std::ofstream(path) << std::string(5000, 'x'); }
  const auto read = base::ReadFile(path, 4096);
  ASSERT_FALSE(read.has_value());
  i18n::Set("en");
  const std::string english = userError(read.error());
  EXPECT_EQ(english, path + " is too large to read (5000 bytes, at most 4 KiB)");
  for (const char* lang : {"de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    i18n::Set(lang);
    EXPECT_EQ(userError(read.error()),
              i18n::Tf("%s is too large to read (%s, at most %s)", path, "5000 bytes", "4 KiB"));
    EXPECT_NE(userError(read.error()), english) << "translated";
  }
  i18n::Set("en");
}

// The system's reason by its errno, in each language; the system's own
// words only where they say more, and the name of the call that failed out
// of the way of the path.
TEST(Failure, TheSystemsReasonsReadInTheUsersLanguage) {
  auto sys = [](int err) { return std::string(std::strerror(err)); };
  const struct {
    base::Error in;
    std::string_view reason;  // the key of the reason's words
    std::string more;         // what follows them
    std::string_view at;      // the path said before them
    std::string_view read;    // the file a "reading" around it names
  } cases[] = {
      // The path the wrapping failure names already is said once.
      {base::Errorf("uitheme: reading a.json: %w", base::ErrnoError("open /x/a.json", ENOENT)),
       "no such file or folder", "", "", "a.json"},
      {base::Errorf("config: reading /c/config.json: %w", base::ErrnoError("open /c/config.json", EACCES)),
       "permission denied", "", "", "/c/config.json"},
      {base::Errorf("reading a.json: %w", base::ErrnoError("read /x/b.json", EACCES)), "permission denied", "",
       "/x/b.json", "a.json"},
      {base::ErrnoError("create /p/.project.vorle.tmp", ENOSPC), "no space left on the disc", "",
       "/p/.project.vorle.tmp", ""},
      {base::ErrnoError("", EROFS), "the disc is read-only", "", "", ""},
      {base::ErrnoError("mkdir /p/file/sub", ENOTDIR), "not a folder", "", "/p/file/sub", ""},
      {base::ErrnoError("write /e/model.stl", EFBIG), "the file is too large", "", "/e/model.stl", ""},
      // Reasons the words stand for with something more to say.
      {base::ErrnoError("open /x", EPERM), "permission denied", " (" + sys(EPERM) + ")", "/x", ""},
      {base::ErrnoError("write /x", EDQUOT), "no space left on the disc", " (" + sys(EDQUOT) + ")", "/x", ""},
      // What is not a call of the system's keeps its words.
      {base::ErrnoError("keeping a as b", EACCES), "permission denied", "", "keeping a as b", ""},
  };
  for (const char* lang : {"en", "de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    i18n::Set(lang);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.in.What());
      std::string want = i18n::T(c.reason) + c.more;
      if (!c.at.empty()) want = std::string(c.at) + ": " + want;
      if (!c.read.empty()) want = i18n::Tf("reading %s: %s", c.read, want);
      EXPECT_EQ(userError(c.in), want);
      if (c.more.empty()) {
        EXPECT_EQ(userError(c.in).find(sys(c.in.sys)), std::string::npos);
      }
    }
    // A reason outside the common ones is left as the system gives it.
    const base::Error io = base::ErrnoError("write /x", EIO);
    EXPECT_EQ(userError(io), io.What());
  }
  i18n::Set("en");
}

// Every notice the readers of the configuration, a layout, the thumbnail
// index and a project write, made by the readers themselves: each reads as
// its own text in English and in the words of each other language, so a
// reader's wording that drifts from the catalog's key fails here.
TEST(Failure, EveryNoticeOfTheReadersReadsInEachLanguage) {
  std::vector<std::string> notices;
  auto spaces = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += base::Sprintf("%s{\"name\": \"w%d\"}", i ? "," : "", i);
    return s;
  };
  std::string wide = "{}";
  for (int i = 0; i < 10; ++i) wide = "{\"a\":" + wide + ",\"b\":" + wide + "}";  // 1,024 panes
  std::string bindings;
  for (size_t i = 0; i <= config::kMaxBindings; ++i) bindings += base::Sprintf("%s\"a.%d\": \"K\"", i ? "," : "", i);
  // 70 workspaces, too many bindings, two ids that name no file; then one
  // workspace before a tree past the pane limit, and one such id.
  for (const std::string& text :
       {"{\"session\": {\"workspaces\": [" + spaces(70) + "]}, \"keys\": {\"bindings\": {" + bindings +
            "}}, \"recentLayouts\": [{\"id\": \"../x\"}, {\"id\": \"a/b\"}]}",
        "{\"session\": {\"workspaces\": [{}, {\"panes\": " + wide + "}]}, \"activeTheme\": \"/t\"}"}) {
    auto c = config::Decode(text, "/c/config.json");
    ASSERT_TRUE(c) << c.error().What();
    notices.insert(notices.end(), c->Notices.begin(), c->Notices.end());
  }
  auto big = layout::Decode("{\"version\": 1, \"name\": \"Big\", \"workspaces\": [" + spaces(65) + "]}", "big.json");
  ASSERT_TRUE(big) << big.error().What();
  notices.insert(notices.end(), big->Notices.begin(), big->Notices.end());
  for (int bad : {1, 3}) {
    base::Json entries = base::Json::array();
    for (int i = 0; i < bad; ++i)
      entries.push_back({{"id", "../" + std::to_string(i)}, {"srcSize", 1}, {"srcTime", "2026-01-02T03:04:05Z"},
                         {"w", 8}, {"h", 8}});
    media::detail::ParseIndex(base::DumpJsonCompact(base::Json{{"version", 1}, {"entries", entries}}).value(),
                              "/k/thumbs/index.json", &notices);
  }
  notices.push_back(base::Sprintf("thumbnails: %s", base::ErrnoError("open /k/thumbs/index.json", EACCES).What()));
  // A project with every value past its bounds, a layer that does not say
  // how it shows, library references that name no file and a damaged name.
  auto d = doc::New(4, 4);
  d->AddLayer("two", 2);
  auto text = project::Encode(*d);
  ASSERT_TRUE(text) << text.error().What();
  base::Json j = base::ParseJson(*text).value();
  j["symmetry"] = {{"axisX2", INT_MAX}, {"axisY2", 0}};
  j["layers"][0]["depth"] = INT_MAX;
  j["layers"][0]["zOffset"] = INT_MIN;
  j["layers"][1].erase("visible");
  j["anim"] = {{"bpm", 90}, {"beatsPerBar", INT_MAX}, {"phrases", {{{"name", "a"}, {"bars", INT_MAX}}}}};
  j["library"] = {{"items", {"../a"}}, {"usedMedia", {"/b", "c/d"}}, {"usedPalettes", base::Json::array()}};
  j["title"] = "boat\x01";
  std::string bytes = j.dump();
  bytes.replace(bytes.find("\\u0001"), 6, "\xff");
  const std::vector<uint8_t> raw(bytes.begin(), bytes.end());
  auto read = project::Decode(raw, "/p/project.vorle", &notices);
  ASSERT_TRUE(read) << read.error().What();
  ASSERT_EQ(notices.size(), 17u) << "every reader said what it cut, repaired or left out";

  for (const std::string& n : notices) {
    SCOPED_TRACE(n);
    i18n::Set("en");
    const std::string english = userError(n);
    if (!n.starts_with("thumbnails: ")) {
      EXPECT_EQ(english, withoutPackages(n)) << "the key is the reader's own text";
    }
    for (const char* lang : {"de", "es", "pl", "pt"}) {
      i18n::Set(lang);
      EXPECT_NE(userError(n), english) << lang;
    }
  }
  i18n::Set("en");
}

// Every way a picture fails to open, as imgedit words it, reads in each
// language; a decoder's detail the catalogs have no words for follows the
// failure in parentheses.
TEST(Failure, PicturesThatDoNotOpenReadInEachLanguage) {
  testsupport::TempDir t;
  rl::Image img = rl::GenImageColor(40, 30, rl::Color{10, 20, 30, 255});
  std::vector<uint8_t> png = rl::EncodePNG(img).value();
  ASSERT_TRUE(base::WriteFileAtomic(t.Join("ok.png"), png));
  std::vector<uint8_t> half(png.begin(), png.begin() + long(png.size() / 2));
  ASSERT_TRUE(base::WriteFileAtomic(t.Join("half.png"), half));
  std::vector<uint8_t> broken = png;
  broken[broken.size() - 20] ^= 0xff;  // inside the compressed pixels
  ASSERT_TRUE(base::WriteFileAtomic(t.Join("broken.png"), broken));
  ASSERT_TRUE(base::WriteFileAtomic(t.Join("notes.txt"), std::string_view("just words\n")));
  ASSERT_TRUE(base::MakeDirs(t.Join("folder.png")));
  ASSERT_TRUE(imgedit::Load(t.Join("ok.png")));

  const struct {
    const char* file;
    std::function<std::string()> want;
  } cases[] = {
      {"missing.png", [] { return i18n::Tf("cannot read %s: %s", "missing.png", i18n::T("no such file or folder")); }},
      {"notes.txt", [] { return i18n::Tf("%s is not an image this build can read", "notes.txt"); }},
      {"folder.png", [] { return i18n::Tf("%s is not a regular file", "folder.png"); }},
      {"half.png", [] { return i18n::Tf("%s is damaged: %s", "half.png", i18n::T("the file ends early")); }},
      // zlib's words, which no catalog holds.
      {"broken.png", [] { return i18n::Tf("%s is damaged", "broken.png") + " (IDAT: incorrect data check)"; }},
  };
  for (const auto& c : cases) {
    auto src = imgedit::Load(t.Join(c.file));
    ASSERT_FALSE(src) << c.file;
    for (const char* lang : {"en", "de", "es", "pl", "pt"}) {
      SCOPED_TRACE(std::string(c.file) + " " + lang);
      i18n::Set(lang);
      EXPECT_EQ(userError(src.error()), c.want());
    }
  }
  // A render that cannot be made reads in the user's words too; the
  // source's failure is its own text, not "%s has no pixels in it".
  i18n::Set("de");
  const rl::Image empty;
  for (const auto& [from, says] : {std::pair<const rl::Image*, const char*>{&img, "the crop encloses nothing"},
                                   std::pair{&empty, "the source has no pixels in it"}}) {
    auto none = imgedit::Render(from, imgedit::Transform{});
    ASSERT_FALSE(none) << says;
    EXPECT_EQ(userError(none.error()), i18n::T(says));
    EXPECT_NE(userError(none.error()), says);
  }
  i18n::Set("en");
}

// What a user meets when something fails reads in their language, each
// reason included: a palette file that does not import, a folder the
// picker cannot read (and what the picker says a project is), a save that
// fails (the project file named, never the temporary file beside it, and
// the advice after it), and the mirror's count in its plural form. An
// English reason left in any of them fails here.
class FailuresTheUserMeets : public WithApp {};

TEST_F(FailuresTheUserMeets, ReadInEachLanguage) {
  // Palette files that do not import.
  const std::string sprite = std::string("\x10\0\0\0\xE0\xA5", 6) + std::string(122, '\0');
  const struct {
    std::string name, bytes;
    std::function<std::string(const std::string&)> reason;  // of the file's path
  } palettes[] = {
      {"empty.hex", "", [](const std::string&) { return i18n::Tf("%s: no colours found", "empty.hex"); }},
      {"short.ase", "ASEF", [](const std::string&) { return i18n::Tf("%s: truncated: not even a header", "short.ase"); }},
      {"long.gpl", "GIMP Palette\n" + std::string(70000, 'x') + "\n",
       [](const std::string&) { return i18n::Tf("%s: a line is longer than %d bytes", "long.gpl", 65536); }},
      {"sprite.ase", sprite,
       [](const std::string&) {
         return i18n::Tf("%s: this is an Aseprite sprite, not an Adobe swatch file — both use .ase. Export it from "
                         "Aseprite as .gpl, .pal or .hex",
                         "sprite.ase");
       }},
      {"missing.gpl", "", [](const std::string& p) { return p + ": " + i18n::T("no such file or folder"); }},
  };
  for (const auto& p : palettes) {
    if (p.name != "missing.gpl") {
      ASSERT_TRUE(base::WriteFileAtomic(dir.Join(p.name), std::string_view(p.bytes)));
    }
  }

  // A project whose folder cannot be written: its save fails.
  const std::string boat = dir.Join("boat"), file = boat + "/project.vorle";
  ASSERT_TRUE(project::SaveTo(boat, *doc::New(4, 3)));
  ASSERT_TRUE(a->OpenProject(boat));
  ASSERT_EQ(::chmod(boat.c_str(), 0555), 0);
  testsupport::NoPermissionOverride asAnyone;

  std::map<std::string, std::vector<std::string>> shown;  // by language
  for (const char* lang : {"en", "de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    i18n::Set(lang);
    std::vector<std::string>& out = shown[lang];
    for (const auto& p : palettes) {
      SCOPED_TRACE(p.name);
      a->LoadPalette(dir.Join(p.name));
      EXPECT_EQ(a->Status(), i18n::Tf("palette import failed: %s", p.reason(dir.Join(p.name))));
      out.push_back(a->Status());
    }

    a->ShowPicker();
    EXPECT_EQ(a->FolderPicker().Hint(), i18n::Tf("a project is any folder holding %s", "project.vorle"));
    out.push_back(a->FolderPicker().Hint());
    a->FolderPicker().goTo(dir.Join("nope"));
    EXPECT_EQ(a->FolderPicker().Err(), dir.Join("nope") + ": " + i18n::T("no such file or folder"));
    out.push_back(a->FolderPicker().Err());
    a->FolderPicker().Close();

    a->Doc().Paint(0, 0, {9, 9, 9, 255});
    a->SaveProject();
    EXPECT_EQ(a->Status(), i18n::Tf("save failed: %s", i18n::Tf("writing %s: %s", file, i18n::T("permission denied"))) +
                               " — " + i18n::T("Save as... in the Project pane keeps your work in another folder"));
    EXPECT_EQ(a->Status().find(".tmp-"), std::string::npos) << a->Status();
    out.push_back(a->Status());

    a->Doc().Sym.Clear();
    for (int n : {1, 2}) {
      a->cycleSymmetry();
      EXPECT_EQ(a->Status(), i18n::N("mirror: %d axis", "mirror: %d axes", n));
      out.push_back(a->Status());
    }
  }
  EXPECT_EQ(shown["en"].end()[-2], "mirror: 1 axis");
  EXPECT_EQ(shown["pl"].end()[-2], "lustro: 1 oś");
  EXPECT_EQ(shown["pl"].back(), "lustro: 2 osie");
  // No English reason, verb or count is left in another language's words.
  const char* english[] = {"no colours", "truncated", "longer than", "Aseprite sprite", "No such", "no such",
                           "writing", "ermission denied", "any folder", "axes", "axis"};
  for (const char* lang : {"de", "es", "pl", "pt"}) {
    SCOPED_TRACE(lang);
    ASSERT_EQ(shown[lang].size(), shown["en"].size());
    for (size_t i = 0; i < shown[lang].size(); ++i) {
      const std::string& t = shown[lang][i];
      EXPECT_NE(t, shown["en"][i]);
      for (const char* e : english) EXPECT_EQ(t.find(e), std::string::npos) << e << " in " << t;
    }
  }
  ASSERT_EQ(::chmod(boat.c_str(), 0755), 0);
}

// A failure longer than the status bar holds (a save refused, with the
// advice after it) is cut in the bar and read whole in its tooltip.
TEST_F(FailuresTheUserMeets, ALongFailureIsReadWholeInTheStatusBarsTooltip) {
  const std::string boat = dir.Join("a folder with a rather long name for the status bar to hold"),
                    file = boat + "/project.vorle";
  ASSERT_TRUE(project::SaveTo(boat, *doc::New(4, 3)));
  ASSERT_TRUE(a->OpenProject(boat));
  ASSERT_EQ(::chmod(boat.c_str(), 0555), 0);
  {
    testsupport::NoPermissionOverride asAnyone;
    i18n::Set("de");
    a->Doc().Paint(0, 0, {9, 9, 9, 255});
    a->SaveProject();
  }
  ASSERT_EQ(::chmod(boat.c_str(), 0755), 0);
  const std::string said = a->Status();
  ASSERT_TRUE(said.ends_with(i18n::T("Save as... in the Project pane keeps your work in another folder"))) << said;
  rl::SetTargetFPS(30);  // each frame moves the headless clock by 1/30 s
  rl::InjectMouseMove({640, 785});
  int frames = 0;
  for (; frames < 60 && a->Ctx().TipShown() != "status.message"; ++frames) a->frame();
  ASSERT_EQ(a->Ctx().TipShown(), "status.message") << "after " << frames << " frames";
  EXPECT_EQ(a->Ctx().TipBody(), said);
  // A line the bar holds whole has no tooltip.
  a->cycleSymmetry();
  for (int i = 0; i < 30; ++i) a->frame();
  EXPECT_EQ(a->Ctx().TipShown(), "");
}

}  // namespace
}  // namespace app
