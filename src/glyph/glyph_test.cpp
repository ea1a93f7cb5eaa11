// Masks, fitting, cutting, opening and the code-point catalogue and text.
// Glyph geometry is checked against fontTools' reading of the same outlines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "base/file.h"
#include "base/sprintf.h"
#include "glyph/glyph.h"
#include "testsupport.h"

namespace glyph {
namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kNimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";  // CFF outlines
const std::string kTestdata = std::string(VORLIE_SOURCE_DIR) + "/src/glyph/testdata/";
// fontTools is installed for the system Python.
const std::string kPython = "/usr/bin/python3";

// The Face has ID from FaceID, family "F" and an empty style by default, so its label is just the
// family.
Face FaceOf(const std::string& path, int index = 0, std::string family = "F", std::string style = "") {
  return Face{FaceID(path, index), std::move(family), std::move(style), path, index};
}

// A failed open is recorded as a test failure with the error text.
Font MustOpen(const std::string& path) {
  auto f = Open(FaceOf(path));
  if (!f) ADD_FAILURE() << f.error().What();
  return std::move(*f);
}

// The exit status is 0 only when the system Python can import fontTools.
bool HaveFontTools() {
  return testsupport::Run(std::vector<std::string>{kPython, "-c", "import fontTools"}) == 0;
}

// Style matching is case-blind but covers the whole string, so "Regular Italic" is not plain and
// keeps its full style in the label.
TEST(Face, PlainAndLabel) {
  struct Case {
    std::string style;
    bool plain;
    std::string label;
  } cases[] = {{"", true, "Sans"},        {"Regular", true, "Sans"}, {"rEGULAR", true, "Sans"},
               {"BOOK", true, "Sans"},    {"Bold", false, "Sans Bold"},
               {"Regular Italic", false, "Sans Regular Italic"}};
  for (const auto& c : cases) {
    Face f = FaceOf("/x.ttf", 0, "Sans", c.style);
    EXPECT_EQ(f.Plain(), c.plain) << c.style;
    EXPECT_EQ(f.Label(), c.label) << c.style;
  }
  EXPECT_EQ(FaceID("/a/b.ttc", 2), "/a/b.ttc#2");
}

TEST(Mask, CutThresholds) {
  // A 4×1 mask with coverage 0, 1, 128 and 255 and advance 5. Cut thresholds: weight 0 gives
  // t=255, weight 50 gives 255−127=128, weight 100 gives t=0.
  Mask m{4, 1, {0, 1, 128, 255}, 5};
  struct Case {
    int weight;
    std::vector<bool> on;
  } cases[] = {
      {-5, {false, false, false, true}},  // acts as 0: only full coverage
      {0, {false, false, false, true}},
      {50, {false, false, true, true}},   // threshold 128
      {100, {false, true, true, true}},   // every touched pixel, never coverage 0
      {150, {false, true, true, true}},
  };
  for (const auto& c : cases) {
    doc::Stencil s = m.Cut(c.weight);
    EXPECT_EQ(s.W, 4);
    EXPECT_EQ(s.H, 1);
    EXPECT_EQ(s.On, c.on) << "weight " << c.weight;
  }
  // An empty mask cuts to a 0×0 stencil at any weight.
  doc::Stencil empty = Mask{}.Cut(100);
  EXPECT_EQ(empty.W, 0);
  EXPECT_EQ(empty.H, 0);
  EXPECT_TRUE(empty.On.empty());
  // At reads x across and y down, and returns 0 for any point off the 4×1 box.
  EXPECT_EQ(m.At(2, 0), 128);
  EXPECT_EQ(m.At(-1, 0), 0);
  EXPECT_EQ(m.At(4, 0), 0);
  EXPECT_EQ(m.At(0, 1), 0);
}

// Cases to note: "a" and "7" are single characters and stand for themselves, while "ab" is read as
// hex. Trimming after the prefix allows "U+ 263A". The second "0x" makes "0x0x41" non-hex. U+D800
// and U+0378 are not in a printable category. "U+100000041" overflows 32 bits. "\xFF" and a lone
// "\xC3" are not valid UTF-8.
TEST(Codepoint, Parse) {
  struct Case {
    std::string text;
    char32_t want;
    bool ok;
  } cases[] = {
      {"U+41", 0x41, true},       {"u+0041", 0x41, true},  {"0x41", 0x41, true},    {"\\u0041", 0x41, true},
      {"  41  ", 0x41, true},     {"A", 0x41, true},       {"7", '7', true},        {"a", 0x61, true},
      {"ab", 0xAB, true},         {"U+ 263A", 0x263A, true}, {"\t0X1F600\n", 0x1F600, true},
      {"\xC3\xA9", 0xE9, true},   {" ", 0, false},         {"", 0, false},          {"u+", 0, false},
      {"zz", 0, false},           {"U+D800", 0, false},    {"U+110000", 0, false},  {"0x0x41", 0, false},
      {"\x07", 0, false},         {"U+-41", 0, false},     {"U+100000041", 0, false}, {"U+0378", 0, false},
      {"U+20", 0x20, true},       {"\xFF", 0, false},      {"\xC3", 0, false},      {"U+41 x", 0, false},
  };
  for (const auto& c : cases) {
    auto [r, ok] = ParseCodepoint(c.text);
    EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    EXPECT_EQ(uint32_t(r), uint32_t(c.want)) << '"' << c.text << '"';
  }
}

TEST(Codepoint, Format) {
  // Upper-case hex without padding, so zero prints as "U+0".
  std::pair<char32_t, std::string> cases[] = {{0x41, "U+41"}, {0xE9, "U+E9"}, {0x1F600, "U+1F600"}, {0, "U+0"}};
  for (const auto& [r, want] : cases) EXPECT_EQ(FormatCodepoint(r), want);
  // Formatting and then parsing must give back the same code point.
  for (char32_t r : {char32_t(0x41), char32_t(0x263A), char32_t(0x1F600)}) {
    auto [back, ok] = ParseCodepoint(FormatCodepoint(r));
    EXPECT_TRUE(ok);
    EXPECT_EQ(uint32_t(back), uint32_t(r));
  }
}

// Every category is sorted and no code point appears in two categories. The eight counts add up to
// the 4954 of the joined list.
TEST(Catalogue, Categories) {
  const std::map<int, size_t> counts = {{1, 435}, {2, 160}, {3, 303}, {4, 283},
                                        {5, 946}, {6, 416}, {7, 455}, {8, 1956}};
  std::set<char32_t> seen;
  std::vector<char32_t> joined;
  for (const auto& [cat, n] : counts) {
    auto list = Candidates(cat);
    EXPECT_EQ(list.size(), n) << "category " << cat;
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "category " << cat;
    for (char32_t c : list) EXPECT_TRUE(seen.insert(c).second) << "U+" << std::hex << uint32_t(c) << " twice";
    joined.insert(joined.end(), list.begin(), list.end());
  }
  EXPECT_EQ(joined.size(), 4954u);
  // Any category outside 1..8, such as 0, 9 or −1, returns the whole catalogue in category order.
  for (int all : {0, 9, -1}) EXPECT_EQ(Candidates(all), joined) << all;
  auto letters = Candidates(1);
  EXPECT_EQ(letters.front(), U'A');
  EXPECT_EQ(letters.back(), char32_t(0x24E9));
  // × and ÷ sit inside the Latin-1 letter range but are skipped there and listed under maths.
  EXPECT_EQ(std::count(letters.begin(), letters.end(), U'\u00D7'), 0);
  EXPECT_EQ(std::count(letters.begin(), letters.end(), U'\u00F7'), 0);
}

// Each failure path of Open is checked: a face index past the end or negative, a font whose test
// characters draw nothing, bytes FreeType cannot parse, and non-regular or missing paths.
TEST(Open, Failures) {
  testsupport::TempDir dir;
  const std::string fifo = dir.Join("x.ttf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ::mkdir(dir.Join("folder.ttf").c_str(), 0755);
  const std::string garbage = dir.Join("garbage.ttf");
  // 4096 'x' bytes, which FreeType does not recognise as any font format.
  ASSERT_EQ(testsupport::Run("head -c 4096 /dev/zero | tr '\\0' x > " + testsupport::ShellQuote(garbage)), 0);

  struct Case {
    Face face;
    std::string want;  // the whole message, or its end after "…"
  } cases[] = {
      {FaceOf(kTestdata + "three.ttc", 3, "Fixture Sans"), "glyph: Fixture Sans: no face 3"},
      {FaceOf(kTestdata + "three.ttc", -1, "Fixture Sans", "Bold"), "glyph: Fixture Sans Bold: no face -1"},
      {FaceOf(kTestdata + "blank.ttf", 0, "Fixture Blank"), "glyph: Fixture Blank: no outlines to scale"},
      {FaceOf(garbage, 0, "Junk"), "glyph: Junk: unknown file format"},
      {FaceOf(fifo), "…: not a regular file"},
      {FaceOf(dir.Join("folder.ttf")), "…: not a regular file"},
      {FaceOf("/dev/zero"), "…: not a regular file"},
      {FaceOf(dir.Join("missing.ttf")), "…: No such file or directory"},
  };
  for (const auto& c : cases) {
    auto f = Open(c.face);
    ASSERT_FALSE(f) << c.face.ID;
    const std::string& msg = f.error().What();
    if (c.want.starts_with("…")) {
      // "…" is three bytes in UTF-8, so substr(3) leaves the expected ending.
      EXPECT_TRUE(msg.ends_with(c.want.substr(3))) << msg;
    } else {
      EXPECT_EQ(msg, c.want);
    }
  }
  auto missing = Open(FaceOf(dir.Join("missing.ttf")));
  EXPECT_TRUE(missing.error().Is(base::ErrKind::NotFound));

  for (int index : {0, 2}) {
    auto f = Open(FaceOf(kTestdata + "three.ttc", index));
    ASSERT_TRUE(f) << f.error().What();
    EXPECT_EQ(f->Face().Index, index);
    // Bytes is the whole file's length, so it is the same for every face of the collection.
    EXPECT_EQ(f->Bytes(), 1272);
  }
}

TEST(Font, CoverageTests) {
  Font dv = MustOpen(kDejaVu);
  EXPECT_TRUE(dv.Has(U'A'));
  // U+10FFFD, U+E000 and U+1F9FF are expected to be absent from DejaVu Sans, so Covered keeps only
  // A and é, in order.
  EXPECT_FALSE(dv.Has(char32_t(0x10FFFD)));
  EXPECT_TRUE(dv.HasLatin());
  EXPECT_TRUE(dv.HasLatinText());
  EXPECT_EQ(dv.Covered({U'A', char32_t(0xE000), U'\u00E9', char32_t(0x1F9FF)}),
            (std::vector<char32_t>{U'A', U'\u00E9'}));
  // The fixture has A, a, 0 and '.': no Latin letters beyond them.
  Font fx = std::move(*Open(FaceOf(kTestdata + "three.ttc")));
  EXPECT_TRUE(fx.Has(U'a'));
  EXPECT_FALSE(fx.HasLatin());
  EXPECT_FALSE(fx.HasLatinText());
}

// An outline far outside the em (a damaged font) is not drawn: drawing it
// took a bitmap tens of ems a side at every size searched, gigabytes for
// outlines at the edge of the format. The font's sound glyphs still draw.
TEST(Font, OutlineFarOutsideTheEm) {
  Font huge = MustOpen(kTestdata + "huge.ttf");
  // Every size fails, including size 1, whose limit is only 16 × 64 units.
  for (int size : {1, 32, 300}) EXPECT_FALSE(huge.MaskAtPPEM(U'A', size).second) << size;
  EXPECT_FALSE(huge.Mask(U'A', 16).second);
  // FitHeight returns the height unchanged when the mask cannot be drawn.
  EXPECT_EQ(huge.FitHeight(U'A', 8, 40), 40);
  auto [a, ok] = huge.Mask(U'a', 16);
  EXPECT_TRUE(ok);
  EXPECT_EQ(a.H, 16);
}

TEST(Font, SpaceAndHeights) {
  Font dv = MustOpen(kDejaVu);
  auto [space, ok] = dv.Mask(U' ', 16);
  EXPECT_TRUE(ok);
  // A space has no ink but keeps a positive advance and cuts to no cells.
  EXPECT_TRUE(space.Empty());
  EXPECT_GT(space.Advance, 0);
  EXPECT_TRUE(space.Cut(100).On.empty());

  // Height 0 acts as 1.
  auto [m0, ok0] = dv.Mask(U'A', 0);
  auto [m1, ok1] = dv.Mask(U'A', 1);
  EXPECT_TRUE(ok0 && ok1);
  EXPECT_EQ(m0.Cover, m1.Cover);
  EXPECT_EQ(m0.W, m1.W);

  // The largest size whose ink fits: one ppem more would be taller.
  for (char32_t r : {U'A', U'x', U'g'}) {
    for (int height : {16, 32}) {
      auto [m, mok] = dv.Mask(r, height);
      ASSERT_TRUE(mok);
      EXPECT_LE(m.H, height) << char(r) << height;
      EXPECT_GE(m.H, height - 2) << char(r) << height;
      // Find the size that made m, then show the next one is too tall.
      int size = 0;
      // Draws every size the search could have tried and keeps the last one that matches m
      // exactly.
      for (int s = 1; s <= 8 * height; ++s) {
        auto [t, tok] = dv.MaskAtPPEM(r, s);
        if (tok && t.W == m.W && t.H == m.H && t.Cover == m.Cover) size = s;
      }
      ASSERT_GT(size, 0) << char(r) << height;
      // The next size up must be too tall, which shows Mask found the largest fitting size rather
      // than just some fitting size.
      EXPECT_GT(dv.MaskAtPPEM(r, size + 1).first.H, height) << char(r) << height;
    }
  }
}

TEST(Font, FitHeight) {
  Font dv = MustOpen(kDejaVu);
  struct Case {
    char32_t r;
    int widest, height;
  } cases[] = {{U'W', 0, 2}, {U'W', 0, 40}, {U'W', 1, 40}, {U'W', 10, 40}, {U'W', 100, 40}, {U'i', 3, 64}, {U' ', 1, 20}};
  for (const auto& c : cases) {
    const int h = dv.FitHeight(c.r, c.widest, c.height);
    EXPECT_GE(h, 4);
    EXPECT_LE(h, std::max(c.height, 4));
    if (c.widest <= 0) {
      EXPECT_EQ(h, std::max(c.height, 4));
    }
    // At the floor of 4 the glyph may still be wider than widest, so only heights above 4 are
    // checked for width.
    if (h > 4 && c.widest > 0) {
      auto [m, ok] = dv.Mask(c.r, h);
      EXPECT_TRUE(ok);
      EXPECT_LE(m.W, c.widest) << char(c.r) << " widest " << c.widest;
    }
  }
}

// The ink box at 32 ppem against the glyph's bounds and advance as fontTools
// reads them from the same file.
TEST(Font, MasksAgainstOutlines) {
  if (!HaveFontTools()) GTEST_SKIP() << "python3-fonttools is not installed";
  const char* script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
cmap = f.getBestCmap()
upm = f["head"].unitsPerEm
for ch in "AxgW":
    name = cmap[ord(ch)]
    pen = BoundsPen(gs)
    gs[name].draw(pen)
    x0, y0, x1, y1 = pen.bounds
    print(ch, upm, x0, y0, x1, y1, f["hmtx"][name][0])
)";
  for (const std::string& path : {kDejaVu, kNimbus}) {
    if (!base::Exists(path)) {
      ADD_FAILURE() << path << " is missing (fonts-dejavu-core, fonts-urw-base35)";
      continue;
    }
    std::string out;
    ASSERT_EQ(testsupport::Run(std::vector<std::string>{kPython, "-c", script, path}, &out), 0);
    Font font = MustOpen(path);
    std::istringstream in(out);
    char ch;
    double upm, x0, y0, x1, y1, adv;
    int rows = 0;
    while (in >> ch >> upm >> x0 >> y0 >> x1 >> y1 >> adv) {
      ++rows;
      // Scales font units to pixels at 32 ppem: with 2048 units per em, k is 1/64.
      const double k = 32 / upm;
      auto [m, ok] = font.MaskAtPPEM(char32_t(ch), 32);
      ASSERT_TRUE(ok);
      // Anti-aliasing inks every pixel the outline touches: the box is the
      // outline's bounds widened to whole pixels.
      EXPECT_NEAR(m.W, std::ceil(x1 * k) - std::floor(x0 * k), 1.0) << path << ' ' << ch;
      EXPECT_NEAR(m.H, std::ceil(y1 * k) - std::floor(y0 * k), 1.0) << path << ' ' << ch;
      EXPECT_NEAR(m.Advance, adv * k, 1.0) << path << ' ' << ch;
    }
    // One row for each of A, x, g and W, or the script's output did not parse.
    EXPECT_EQ(rows, 4) << out;
  }
}

}  // namespace
}  // namespace glyph
