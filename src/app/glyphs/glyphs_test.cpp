// The Glyph Stamp's application side on real fonts (DejaVu Sans and its
// bold, installed by the test set-up) in a font folder of the test's own:
// the order of preference, the remembered face (also from a complete face
// cache), faces that cannot be opened, and the recent glyphs.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "app/test_app.h"
#include "base/file.h"
#include "glyph/glyph.h"
#include "glyph/scan.h"

namespace app {
namespace {

const std::string kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

class Glyphs : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    if (!std::filesystem::exists(kDejaVuDir + "DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu-core is missing";
    fonts = dir.Path() + "/fonts";
    std::filesystem::create_directories(fonts);
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSerif-Bold.ttf"})
      if (std::filesystem::exists(kDejaVuDir + f)) std::filesystem::copy_file(kDejaVuDir + f, fonts + "/" + f);
    App::SetFontDirsForTesting(std::vector<std::string>{fonts});
  }
  void TearDown() override {
    App::SetPreviewClockForTesting(nullptr);
    HeadlessApp::TearDown();
  }
  std::string id(const char* file) const { return glyph::FaceID(fonts + "/" + file, 0); }
  void writeCfg(const std::string& extra) {
    std::filesystem::create_directories(dir.Path() + "/cfg/vorlie");
    std::ofstream(dir.Path() + "/cfg/vorlie/config.json") << R"({"version": 3, "language": "en")" << extra << "}";
  }
  // A scan run to its end, and the fonts it leads to opened, a frame at a
  // time as the shell steps it.
  static void scan(App& a) {
    a.ensureFontScan();
    for (int i = 0; i < 200 && a.fontWorkOwed(); i++) a.stepFontScan();
    a.stepFontScan();
  }
  std::string fonts;
};

TEST_F(Glyphs, TheOrderOfPreferenceAndTheRememberedFace) {
  struct row {
    std::string glyphFace;  // stored
    std::string want;       // the stamp font's file
  };
  std::filesystem::create_directories(dir.Path() + "/folder.ttf");
  mkfifo((dir.Path() + "/fifo.ttf").c_str(), 0600);
  const row rows[] = {
      {"", "DejaVuSans.ttf"},  // plain, with accented Latin: first in order
      {id("DejaVuSans-Bold.ttf"), "DejaVuSans-Bold.ttf"},
      {glyph::FaceID(dir.Path() + "/folder.ttf", 0), "DejaVuSans.ttf"},
      {glyph::FaceID(dir.Path() + "/fifo.ttf", 0), "DejaVuSans.ttf"},
      {glyph::FaceID("/dev/zero", 0), "DejaVuSans.ttf"},
      {glyph::FaceID(dir.Path() + "/missing.ttf", 0), "DejaVuSans.ttf"},
  };
  for (const row& r : rows) {
    writeCfg(r.glyphFace.empty() ? "" : R"(, "glyphFace": ")" + r.glyphFace + "\"");
    std::filesystem::remove(dir.Path() + "/cache/vorlie/fonts.json");
    auto a = App::New("", false);
    scan(*a);
    ASSERT_NE(a->StampFont(), nullptr) << r.glyphFace;
    EXPECT_EQ(a->StampFont()->Face().ID, id(r.want.c_str())) << r.glyphFace;
    EXPECT_EQ(a->Doc().Tool.Glyph, 'A');
    EXPECT_FALSE(a->fontScanBusy());
  }
}

TEST_F(Glyphs, ACompleteCacheStartRestoresTheChosenFace) {
  writeCfg("");
  {
    auto a = App::New("", false);
    scan(*a);
    a->useFace(id("DejaVuSans-Bold.ttf"));
    EXPECT_EQ(a->Status(), "stamping from DejaVu Sans Bold");
    EXPECT_EQ(a->Doc().Tool.Glyph, 0) << "no glyph until one is picked";
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/cache/vorlie/fonts.json"));
  }
  auto a = App::New("", false);
  a->ensureFontScan();
  EXPECT_FALSE(a->fontScanBusy()) << "every file fresh in the cache";
  a->stepFontScan();
  ASSERT_NE(a->StampFont(), nullptr);
  EXPECT_EQ(a->StampFont()->Face().ID, id("DejaVuSans-Bold.ttf"));
}

// A cache past its size limit is said in the status line, every font is
// read again, and the finished scan writes the cache anew.
TEST_F(Glyphs, ACacheOverItsLimitIsSaidAndMadeAnew) {
  writeCfg("");
  const std::string cache = dir.Path() + "/cache/vorlie/fonts.json";
  {
    auto a = App::New("", false);
    scan(*a);
  }
  const auto good = base::ReadFileText(cache);
  ASSERT_TRUE(good);
  std::ofstream(cache, std::ios::trunc) << "{" << std::string(size_t(glyph::kFaceCacheLimit), ' ') << good->substr(1);
  auto a = App::New("", false);
  a->ensureFontScan();
  EXPECT_EQ(a->Status(), "the font cache " + cache + " is larger than 16 MiB — reading the machine's fonts again");
  EXPECT_TRUE(a->fontScanBusy()) << "nothing was taken from it";
  scan(*a);
  const auto again = base::ReadFileText(cache);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *good);
}

TEST_F(Glyphs, RecentGlyphs) {
  // Stored: unparsable codes dropped.
  const auto read = App::readGlyphRecent({{"U+110000", ""}, {"", ""}, {"zz", ""}, {"U+41", "f"}, {"0x42", ""}});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (views::RecentGlyph{0x41, "f"}));
  EXPECT_EQ(read[1], (views::RecentGlyph{0x42, ""}));
  // A stored list of 100 is read as its last 64.
  std::vector<config::GlyphMark> many;
  for (int i = 0; i < 100; i++) many.push_back({glyph::FormatCodepoint(char32_t(0x100 + i)), ""});
  const auto last = App::readGlyphRecent(many);
  ASSERT_EQ(last.size(), 64u);
  EXPECT_EQ(last.front().Rune, 0x100 + 36);

  writeCfg("");
  auto a = App::New("", false);
  scan(*a);
  const std::string face = a->Doc().Tool.GlyphFace;
  a->pickGlyph('B', "");
  a->pickGlyph('C', "");
  a->pickGlyph('B', "");  // known: keeps its place
  ASSERT_EQ(a->GlyphRecent().size(), 2u);
  EXPECT_EQ(a->GlyphRecent()[0], (views::RecentGlyph{'B', face}));
  EXPECT_EQ(a->Config().RecentGlyphs[0].Code, "U+42");
  // A glyph the font lacks is picked anyway, and said.
  a->pickGlyph(0x4E00, "");
  EXPECT_EQ(a->Doc().Tool.Glyph, 0x4E00);
  EXPECT_EQ(a->Status(), "U+4E00 — this font does not carry it");
  // A face that is gone.
  a->pickGlyph('D', "/nowhere/x.ttf#0");
  EXPECT_EQ(a->Status(), "that font is not on this machine any more");
  EXPECT_EQ(a->Doc().Tool.Glyph, 0x4E00);
  // The 65th drops the oldest.
  for (int i = 0; i < 70; i++) a->pickGlyph(0x200 + i, "");
  ASSERT_EQ(a->GlyphRecent().size(), 64u);
  EXPECT_EQ(a->GlyphRecent().back().Rune, 0x200 + 69);
  a->forgetGlyph(0x200 + 69, face);
  EXPECT_EQ(a->GlyphRecent().size(), 63u);
  EXPECT_EQ(a->Config().RecentGlyphs.size(), 63u);
}

// A clock that moves 5 ms at every reading: each call opens one font.
std::chrono::steady_clock::time_point slowClock() {
  static std::chrono::steady_clock::time_point t{};
  t += std::chrono::milliseconds(5);
  return t;
}

TEST_F(Glyphs, ShelfAndPreviewFontsShareTheBudget) {
  if (!std::filesystem::exists(fonts + "/DejaVuSansMono.ttf") || !std::filesystem::exists(fonts + "/DejaVuSerif-Bold.ttf"))
    GTEST_SKIP() << "DejaVu Sans Mono or Serif Bold is missing";
  // A face whose file is larger than the whole budget (a sparse tail).
  std::filesystem::copy_file(fonts + "/DejaVuSans.ttf", fonts + "/Huge.ttf");
  std::filesystem::resize_file(fonts + "/Huge.ttf", 40u << 20);
  writeCfg("");
  auto a = App::New("", false);
  scan(*a);
  const std::string stamp = a->Doc().Tool.GlyphFace;
  ASSERT_EQ(stamp, id("DejaVuSans.ttf"));
  const std::string bold = id("DejaVuSans-Bold.ttf"), mono = id("DejaVuSansMono.ttf"),
                    serif = id("DejaVuSerif-Bold.ttf"), huge = id("Huge.ttf");
  ASSERT_TRUE(a->fontPickerModel().Faces.size() >= 5u);
  EXPECT_EQ(App::faceFileSize(glyph::Face{huge, "", "", fonts + "/Huge.ttf", 0}), int64_t(40) << 20);
  EXPECT_EQ(App::faceFileSize(glyph::Face{"x#0", "", "", fonts + "/none.ttf", 0}), int64_t(32) << 20);

  // The stamp's face and the oversized one are never opened as previews.
  const std::string_view rows[] = {stamp, huge, bold, mono, serif};
  // A clock that never moves: a call opens every font it may, however long
  // the machine takes to open one.
  App::SetPreviewClockForTesting(StoppedClock);
  a->openPreviewFonts(rows);
  EXPECT_EQ(a->ShelfOrder(), (std::vector<std::string>{bold, mono, serif}));
  // A slow disk: one font a call.
  a->rescanFonts();
  scan(*a);
  EXPECT_TRUE(a->ShelfFonts().empty()) << "a rescan drops the shelf";
  App::SetPreviewClockForTesting(slowClock);
  const std::string_view shown[] = {stamp, bold, mono, serif};
  a->openPreviewFonts(shown);
  EXPECT_EQ(a->ShelfOrder(), (std::vector<std::string>{bold}));
  a->openPreviewFonts(shown);
  EXPECT_EQ(a->ShelfOrder(), (std::vector<std::string>{bold, mono}));
  App::SetPreviewClockForTesting(StoppedClock);
  a->openPreviewFonts(rows);
  // Freeing: the oldest unwanted first; a wanted one stays.
  const int64_t freed = a->freeShelfFonts(1, {bold});
  EXPECT_GT(freed, 0);
  EXPECT_EQ(a->ShelfOrder(), (std::vector<std::string>{bold, serif}));
  EXPECT_EQ(a->freeShelfFonts(0, {}), 0);

  // Recent glyphs of other faces keep their fonts open.
  a->pickGlyph('Q', mono);
  EXPECT_EQ(a->StampFont()->Face().ID, mono);
  a->pickGlyph('R', stamp);
  EXPECT_TRUE(a->ShelfFonts().count(mono)) << "the recent Q of DejaVu Sans Mono";
  EXPECT_FALSE(a->ShelfFonts().count(stamp)) << "never the face the stamp uses";
  const views::GlyphModel& m = a->glyphModel();
  EXPECT_EQ(m.fontFor(mono), &a->ShelfFonts().at(mono));
  EXPECT_EQ(m.fontFor(""), a->StampFont());
}

// Choosing the stamp's face by the order of preference opens at most one
// font file a step, each face once to learn its tests and the chosen one
// once more; a face that cannot be opened is not tried again. Here no face
// passes the first test (none is plain): every face is tried before the
// first bold one with Latin text wins.
TEST_F(Glyphs, TheChoiceOpensOneFontAStepAndEachFaceOnce) {
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"}) std::filesystem::remove(fonts + "/" + f);
  // A face the scan takes (its header is whole) but that cannot be opened.
  std::filesystem::copy_file(fonts + "/DejaVuSans-Bold.ttf", fonts + "/Broken.ttf");
  std::filesystem::resize_file(fonts + "/Broken.ttf", 4096);
  writeCfg("");
  auto a = App::New("", false);
  a->ensureFontScan();
  for (int i = 0; i < 200 && a->fontScanBusy(); i++) a->stepFontScan();
  const int faces = int(a->fontPickerModel().Faces.size());
  ASSERT_GE(faces, 2);
  int steps = 0;
  const int before = a->FontOpens();
  for (; steps < 50 && a->fontWorkOwed(); ++steps) {
    const int opens = a->FontOpens();
    a->stepFontScan();
    EXPECT_LE(a->FontOpens() - opens, 1) << "step " << steps;
  }
  EXPECT_FALSE(a->fontWorkOwed());
  ASSERT_NE(a->StampFont(), nullptr);
  EXPECT_TRUE(a->StampFont()->Face().ID == id("DejaVuSans-Bold.ttf") ||
              a->StampFont()->Face().ID == id("DejaVuSerif-Bold.ttf"))
      << a->StampFont()->Face().ID;
  EXPECT_LE(a->FontOpens() - before, faces + 1) << "each face once, the chosen one twice";
  // The broken face is not opened again by later steps.
  const int after = a->FontOpens();
  for (int i = 0; i < 5; ++i) a->stepFontScan();
  EXPECT_EQ(a->FontOpens(), after);
}

TEST_F(Glyphs, OpeningThePicker) {
  views::GlyphAction openMenu;
  openMenu.OpenFontMenu = true;
  writeCfg("");
  {
    App::SetFontDirsForTesting(std::vector<std::string>{dir.Path() + "/empty"});
    auto a = App::New("", false);
    scan(*a);
    a->applyGlyphs(openMenu);
    EXPECT_EQ(a->Status(), "no fonts found on this machine");
    EXPECT_FALSE(a->FontPickerOpen());
  }
  App::SetFontDirsForTesting(std::vector<std::string>{fonts});
  auto a = App::New("", false);
  scan(*a);
  a->useFace(id("DejaVuSans-Bold.ttf"));
  a->applyGlyphs(openMenu);
  ASSERT_TRUE(a->FontPickerOpen());
  const views::FontPickerModel m = a->fontPickerModel();
  EXPECT_EQ(m.Faces[size_t(a->FontPickerState().cursor)].ID, id("DejaVuSans-Bold.ttf"));
  EXPECT_EQ(m.Current, id("DejaVuSans-Bold.ttf"));
  a->FontPickerState().Close();
  a->Doc().Tool.GlyphFace = "/gone#0";
  a->openFontPicker();
  EXPECT_EQ(a->FontPickerState().cursor, 0);
}

}  // namespace
}  // namespace app
