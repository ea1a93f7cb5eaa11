/*
 * Tests the importer: each text reader chosen by content, the failure messages, the colour cap,
 * the hex colour forms, loading from disk, installed palettes checked against an independent
 * count, swatch files made by a fixture script, and special or oversized files that must be
 * refused before they are read. Tests that need an external tool or installed files skip
 * themselves when these are missing.
 */
#include "palette/import.h"
#include "palette/item.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/test_hostile.h"
#include "base/textcase.h"
#include "testsupport.h"

namespace palette {
namespace {

using doc::Color;

constexpr Color kRed{255, 0, 0, 255};

// Parses a string as file bytes; the default name gives the fallback name "warm".
base::Result<doc::Palette> Parse(std::string_view text, std::string_view name = "warm.gpl") {
  return ParsePalette(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), name);
}

// A temporary folder of palette files.
class PaletteDir : public ::testing::Test {
 protected:
  // A failed write marks the test as failed but still returns the path.
  std::string Put(const std::string& name, std::string_view data) {
    std::string path = dir + "/" + name;
    EXPECT_TRUE(base::WriteFileAtomic(path, data));
    return path;
  }
  const testsupport::TempDir tmp{"vorlie-palette"};
  const std::string dir = tmp.Path();
};

// Text formats: the reader is chosen by content, never by the extension.
TEST(PaletteImport, TextFormats) {
  struct Case {
    std::string what, file, text;
    std::vector<Color> colors;
    std::string name, description{}, author{};
    int columns = 0;
  };
  // Files named "x.txt" and "warm.gpl.txt" show that the extension is ignored. Among the colour
  // lines, 256 and -1 fail the range, "1 2" has too few fields and "3x" is not all digits, while
  // extra words and a '+' sign pass. In the hex list, "FF000080" reads as alpha FF with blue 0x80,
  // and "12345", a lone "#" and "xyz123" give no colour.
  const Case cases[] = {
      {"GIMP header in lower case, never a colour", "warm.gpl", "gimp palette\n255 0 0 Red\n", {kRed}, "warm"},
      {"GIMP header with CRLF and odd spacing", "x.txt",
       "  GIMP Palette\r\nName: Dawn\r\nColumns: 4\r\n#\r\n  0  10 255\tBlue-ish\r\n", {{0, 10, 255, 255}}, "Dawn", "",
       "", 4},
      {"GIMP lines that are no colour are skipped", "a.gpl",
       "GIMP Palette\n256 0 0 x\n1 2\nred green blue\n-1 0 0\n1 2 3x\n10 20 30 extra words\n+5 6 7\n",
       {{10, 20, 30, 255}, {5, 6, 7, 255}}, "a"},
      {"GIMP columns 0 is ignored", "a.gpl", "GIMP Palette\nColumns: 0\nColumns: x\n1 1 1\n", {{1, 1, 1, 255}}, "a"},
      {"GIMP Name replaces a comment name; a second comment changes nothing", "a.gpl",
       "GIMP Palette\n# Palette Name: First\n#Palette Name: Second\nName: Real\n## Description: Soft\n"
       "Author: Ana\ncreator: Bo\n1 2 3\n",
       {{1, 2, 3, 255}}, "Real", "Soft", "Ana"},
      {"JASC", "p.pal", "JASC-PAL\n0100\n2\n255 0 0\n0 0 255 9\n", {kRed, {0, 0, 255, 255}}, "p"},
      {"JASC keeps no metadata", "p.pal", "jasc-pal\n0100\n1\nName: x\n1 2 3\n", {{1, 2, 3, 255}}, "p"},
      {"hex list", "warm.gpl.txt", "#abc\nFF000080\n12345\n#ff8800 trailing\n\n#\nxyz123\n",
       {{170, 187, 204, 255}, {0, 0, 128, 255}, {255, 136, 0, 255}}, "warm.gpl"},
      {"hex entry with a comment offered as metadata", "h.hex", "ff0000 ; title: Fire\n;; by: Ana\n;Colors: 1\n",
       {kRed}, "Fire", "", "Ana"},
      {"Paint.NET as this program writes it", "p.txt",
       ";paint.net Palette File\n;Palette Name: Sea\n;Description: Waves\n;Author: Ana\n;Colors: 2\n"
       "FFFF8800\n80FF8800\n",
       {{255, 136, 0, 255}, {255, 136, 0, 128}}, "Sea", "Waves", "Ana"},
      {"CR-only line ends make one long line", "cr.hex", "ff0000\r00ff00\r0000ff", {kRed}, "cr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = Parse(c.text, c.file);
    ASSERT_TRUE(p) << p.error().What();
    EXPECT_EQ(p->Colors, c.colors);
    EXPECT_EQ(p->Name, c.name);
    EXPECT_EQ(p->Description, c.description);
    EXPECT_EQ(p->Author, c.author);
    EXPECT_EQ(p->Columns, c.columns);
    // Reading always clears OnKnife.
    EXPECT_FALSE(p->OnKnife);
  }
}

TEST(PaletteImport, Failures) {
  struct Case {
    std::string what, file, text, want;
  };
  // 65,536 bytes plus the LF is one byte over the limit.
  std::string longLine = "GIMP Palette\n1 2 3\n" + std::string(65536, 'a') + "\n";
  const Case cases[] = {
      {"JASC header only", "p.pal", "JASC-PAL\n0100\n0\n", "p.pal: no colours found"},
      {"empty file", "e.hex", "", "e.hex: no colours found"},
      {"GIMP without colours", "g.gpl", "GIMP Palette\nName: X\n", "g.gpl: no colours found"},
      {"line too long", "g.gpl", longLine, "g.gpl: a line is longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = Parse(c.text, c.file);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().What(), c.want);
  }
  // A line of exactly 65,536 bytes with its LF is still read.
  auto ok = Parse("GIMP Palette\n1 2 3 " + std::string(65536 - 7, 'a') + "\n");
  ASSERT_TRUE(ok) << ok.error().What();
  EXPECT_EQ(ok->Colors.size(), 1u);
}

TEST(PaletteImport, KeepsTheFirst512Colours) {
  std::string gpl = "GIMP Palette\n";
  // 600 lines whose red runs from 0 to 255 and starts again; colour 511 has red 511 % 256 = 255.
  for (int i = 0; i < 600; ++i) gpl += std::to_string(i % 256) + " 0 0\n";
  gpl += "Name: Late\n";
  auto p = Parse(gpl);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Colors.size(), 512u);
  EXPECT_EQ(p->Colors[511], (Color{255, 0, 0, 255}));
  // The Name: line after the cap is still read.
  EXPECT_EQ(p->Name, "Late");
}

TEST(PaletteImport, HexColor) {
  struct Case {
    std::string text;
    std::optional<Color> want;
  };
  // "abc" doubles each digit (0xaa = 170); "abcdef01" puts 0xab in alpha; "0xabc" fails on its
  // length and "+ab" on the '+'.
  const Case cases[] = {
      {"abc", Color{170, 187, 204, 255}},  {"ABCDEF", Color{171, 205, 239, 255}},
      {"80FF8800", Color{255, 136, 0, 128}}, {"12345", std::nullopt},
      {"1234567", std::nullopt},           {"0xabc", std::nullopt},
      {"ggg", std::nullopt},               {"", std::nullopt},
      {"+ab", std::nullopt},               {"abcdef01", Color{205, 239, 1, 171}},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::parseHexColor(c.text), c.want) << c.text;
}

TEST_F(PaletteDir, LoadPaletteFromDisk) {
  auto p = LoadPalette(Put("warm.gpl", "GIMP Palette\n1 2 3\n"));
  ASSERT_TRUE(p) << p.error().What();
  EXPECT_EQ(p->Name, "warm");

  auto missing = LoadPalette(dir + "/missing.gpl");
  ASSERT_FALSE(missing);
  // A missing file keeps the NotFound kind through LoadPalette.
  EXPECT_TRUE(missing.error().Is(base::ErrKind::NotFound)) << missing.error().What();
}

// Files shipped by another program (Debian's mypaint-data): every one reads
// with the colour count and name an independent count by awk gives.
TEST(PaletteImport, RealGimpPalettes) {
  const std::filesystem::path folder = "/usr/share/mypaint/palettes";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "mypaint-data is not installed";
  if (!testsupport::HaveTool("awk")) GTEST_SKIP() << "awk is missing";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() != ".gpl") continue;
    ++files;
    const std::string path = e.path().string();
    SCOPED_TRACE(path);
    std::string count;
    // The independent count takes every line after the first whose first three fields are whole
    // numbers up to 255, written without a sign.
    ASSERT_EQ(testsupport::Run({"awk",
                                "NR > 1 && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ && $3 ~ /^[0-9]+$/ && "
                                "$1 <= 255 && $2 <= 255 && $3 <= 255 { n++ } END { print n + 0 }",
                                path},
                               &count),
              0);
    const int want = std::atoi(count.c_str());
    ASSERT_GT(want, 0);

    auto p = LoadPalette(path);
    ASSERT_TRUE(p) << p.error().What();
    // The importer keeps at most 512 colours, so the expected count is capped the same way.
    EXPECT_EQ(p->Colors.size(), size_t(std::min(want, 512)));
    std::ifstream in(path);
    std::string line, name;
    while (std::getline(in, line)) {
      // The last Name: line is kept, as the reader also lets a later Name: line win.
      if (line.rfind("Name:", 0) == 0) name = line.substr(5);
    }
    if (!name.empty()) {
      EXPECT_EQ(p->Name, std::string(base::TrimSpace(name)));
    }
  }
  EXPECT_GT(files, 10);
}

// Swatch exchange files made by an independent script from the published
// layout.
class SwatchFiles : public PaletteDir {
 protected:
  void SetUp() override {
    // The script writes its .ase files into the fixture's folder before each test.
    if (!testsupport::HaveTool("python3")) GTEST_SKIP() << "python3 is missing";
    ASSERT_EQ(testsupport::Run({"python3", VORLIE_SOURCE_DIR "/tests/fixtures/palette/make_ase.py", dir}), 0);
  }
  base::Result<doc::Palette> Load(const std::string& name) { return LoadPalette(dir + "/" + name); }
};

TEST_F(SwatchFiles, ColourModels) {
  auto p = Load("models.ase");
  ASSERT_TRUE(p) << p.error().What();
  EXPECT_EQ(p->Name, "Sunset");
  EXPECT_EQ(p->Colors, (std::vector<Color>{
                           {255, 128, 0, 255},    // RGB 1 0.5 0
                           {128, 128, 128, 255},  // Gray 0.5
                           {255, 0, 0, 255},      // CMYK 0 1 1 0
                           {128, 128, 128, 255},  // CMYK 0 0 0 0.5
                           {119, 119, 119, 255},  // LAB 0.5 0 0
                           {255, 255, 255, 255},  // LAB 1 0 0
                           {0, 255, 51, 255},     // RGB -0.5 2 0.2, clamped
                           {0, 0, 255, 255},      // RGB in a second group
                       }));
}

TEST_F(SwatchFiles, DamagedAndSpecialFiles) {
  auto cut = Load("truncated.ase");
  ASSERT_TRUE(cut) << cut.error().What();
  // The colours read before the cut are kept, and the name comes from the file name.
  EXPECT_EQ(cut->Colors, (std::vector<Color>{kRed, {0, 255, 0, 255}}));
  EXPECT_EQ(cut->Name, "truncated");

  auto many = Load("many.ase");
  ASSERT_TRUE(many) << many.error().What();
  // The 512-colour cap applies to swatch files too.
  EXPECT_EQ(many->Colors.size(), 512u);
  EXPECT_EQ(many->Name, "Sunset");

  auto names = Load("names.ase");
  ASSERT_TRUE(names) << names.error().What();
  EXPECT_EQ(names->Name, "Sky \U0001F305 \uFFFD");

  struct Case {
    std::string file, want;
  };
  const Case cases[] = {
      {"short.ase", "short.ase: truncated: not even a header"},
      {"no_colours.ase", "no_colours.ase: no colours found"},
      {"sprite.ase",
       "sprite.ase: this is an Aseprite sprite, not an Adobe swatch file — both use .ase. Export it from Aseprite as "
       ".gpl, .pal or .hex"},
  };
  for (const Case& c : cases) {
    auto p = Load(c.file);
    ASSERT_FALSE(p) << c.file;
    EXPECT_EQ(p.error().What(), c.want);
  }
}

TEST(PaletteImport, SwatchSignatureWinsOverSpriteMagic) {
  std::string data = "ASEF";
  // "ASEF" is tested first, so these two bytes do not bring the sprite refusal.
  data += std::string("\xE0\xA5", 2);  // bytes 4 and 5 hold the sprite magic
  data += std::string(6, '\0');
  auto p = Parse(data, "x.ase");
  ASSERT_FALSE(p);
  // The swatch reader ran and found no colours, instead of the sprite refusal.
  EXPECT_EQ(p.error().What(), "x.ase: no colours found");
}

TEST(PaletteImport, LabToRGB) {
  EXPECT_EQ(detail::labToRGB(50, 0, 0), (Color{119, 119, 119, 255}));
  EXPECT_EQ(detail::labToRGB(100, 0, 0), (Color{255, 255, 255, 255}));
  EXPECT_EQ(detail::labToRGB(0, 0, 0), (Color{0, 0, 0, 255}));
  // Values that overflow to infinity and NaN still give a colour (NaN reads
  // as 0) instead of an undefined conversion.
  Color c = detail::labToRGB(1e300, -1e300, 1e300);
  EXPECT_EQ(c.a, 255);
}

TEST_F(PaletteDir, SpecialAndOversizedFilesAreRefusedAtOnce) {
  // Four hostile files: one a byte over kMaxFileBytes, the others not regular files.
  const auto files = testhostile::Make(dir, "warm", ".gpl", kMaxFileBytes + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("palette readers on hostile files");
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    // 4,194,305 is kMaxFileBytes + 1, with kMaxFileBytes at 4 MiB (4,194,304).
    const std::string why = f.path + (std::string_view(f.what) == "an oversized file"
                                          ? " is too large to read (4194305 bytes, at most 4 MiB)"
                                          : " is not a regular file");
    auto p = LoadPalette(f.path);
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(p.error().What(), why);
    auto item = Load(f.path);
    ASSERT_FALSE(item.has_value());
    // The item loader puts its own prefix before the same message.
    EXPECT_EQ(item.error().What(), "palette: reading " + base::BaseName(f.path) + ": " + why);
  }
}

}  // namespace
}  // namespace palette
