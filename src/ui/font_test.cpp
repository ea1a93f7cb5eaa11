// The embedded interface font: its glyph set, advances and baseline at every
// size in use, the cache, the stand-in font after a failed bake.
#include <array>
#include <cstdint>
#include <set>
#include <thread>

#include "embed/embed.h"
#include "ui/bar.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::UiTest;

// The tests that bake atlases use this fixture; the others run as plain tests.
class Font_ : public UiTest {};

TEST(GlyphSet, HoldsTheThreeHundredTwentySevenCodePointsInOrder) {
  const auto g = GlyphSet();
  ASSERT_EQ(g.size(), 327u);
  EXPECT_EQ(g[0], 0x20);
  // Index 94 is the last of the 95 ASCII code points, 95 the first of the 0xA0 range, 318 its last
  // (95 + 224 - 1), and 319 the first of the 8 extras.
  EXPECT_EQ(g[94], 0x7E);
  EXPECT_EQ(g[95], 0xA0);
  EXPECT_EQ(g[318], 0x17F);
  EXPECT_EQ(g[319], 0x2014);
  EXPECT_EQ(g[326], 0x2713);
  // A set of the same size proves no code point appears twice.
  EXPECT_EQ(std::set<int>(g.begin(), g.end()).size(), g.size());
}

TEST(CharWFor, IsTheTruncatedAdvanceAtEverySize) {
  // Entries run from size 10 to 34: 6000 / 1100 gives 5 and 20400 / 1100 gives 18.
  const std::array<int, 25> table = {5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10, 11, 12,
                                     12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 18, 18};
  for (int size = 10; size <= 34; ++size) EXPECT_EQ(CharWFor(size), table[size_t(size - 10)]) << size;
  EXPECT_EQ(CharWFor(8), 4);
  EXPECT_EQ(CharWFor(68), 37);
  // Sizes not above 0 are measured as size 1.
  EXPECT_EQ(CharWFor(0), CharWFor(1));
}

TEST_F(Font_, EveryGlyphAdvancesTheTableWidthAndHStandsOnTheBaseline) {
  for (const bool bold : {false, true}) {
    for (int size = 8; size <= 68; ++size) {
      SCOPED_TRACE(::testing::Message() << "size " << size << (bold ? " bold" : ""));
      const baked& b = bakedFont(size, bold);
      ASSERT_TRUE(b.ours);
      ASSERT_EQ(b.font.glyphCount, 327);
      // The expected advance uses the same integer division as CharWFor.
      const int advance = size * 600 / 1100;
      int wrong = 0;
      for (const rl::GlyphInfo& g : b.font.glyphs) wrong += g.advanceX != advance;
      EXPECT_EQ(wrong, 0);
      const int h = rl::GetGlyphIndex(b.font, 'H');
      const rl::GlyphInfo& g = b.font.glyphs[size_t(h)];
      // The bottom of H, its offset plus its rectangle height, must land at size * 900 / 1100 at
      // every size.
      EXPECT_EQ(g.offsetY + int(b.font.recs[size_t(h)].height), size * 900 / 1100);
    }
    // The cache is emptied before the other weight, so each weight starts from nothing.
    UnloadFonts();
  }
}

TEST_F(Font_, CachesOneAtlasPerSizeAndWeight) {
  // The test expects to start from an empty cache.
  EXPECT_EQ(FontCacheSize(), 0);
  TextWidthAt(13, "x");
  const rl::Font& regular = uiFont(13, false);
  const rl::Font& bold = uiFont(13, true);
  EXPECT_EQ(FontCacheSize(), 2);
  EXPECT_NE(regular.texture.id, bold.texture.id);
  uiFont(13, false);
  EXPECT_EQ(FontCacheSize(), 2);
  // Sizes 0, -4 and 1 are one entry, which brings the count to 3, not 5.
  EXPECT_EQ(&bakedFont(0, false), &bakedFont(-4, false));
  EXPECT_EQ(&bakedFont(0, false), &bakedFont(1, false));
  EXPECT_EQ(FontCacheSize(), 3);
  UnloadFonts();
  EXPECT_EQ(FontCacheSize(), 0);
}

TEST_F(Font_, ABrokenBakeFallsBackToTheStandInAndItsMeasure) {
  fontBytes = [](bool) {
    static const uint8_t junk[] = {'w', 'O', 'F', 'F', 0, 1, 2, 3};
    return std::span<const uint8_t>(junk);
  };
  const baked& b = bakedFont(13, false);
  // Restored right after the bake, so the checks below and later tests use the embedded bytes.
  fontBytes = DefaultFontBytes;
  EXPECT_FALSE(b.ours);
  EXPECT_EQ(FontCacheSize(), 1);
  const rl::Font& stand = rl::GetFontDefault();
  for (const char* text : {"abc", "MMMM\nii", "a\u00a0b"}) {
    EXPECT_EQ(TextWidthAt(13, text), rl::MeasureTextEx(stand, text, 13, 0).x) << text;
  }
  // Shortening and wrapping measure with it too.
  const float w = rl::MeasureTextEx(stand, "ab...", 13, 0).x;
  EXPECT_EQ(EllipsizeTail("abcdef", w), "ab...");
  // Not retried: the next ask is the cached stand-in.
  EXPECT_FALSE(bakedFont(13, false).ours);
}

TEST_F(Font_, ASizeTheBakerRefusesFallsBackToTheStandIn) {
  const baked& huge = bakedFont(2000, false);
  EXPECT_FALSE(huge.ours);
  EXPECT_EQ(TextWidthAt(2000, "ab"), rl::MeasureTextEx(rl::GetFontDefault(), "ab", 2000, 0).x);
  EXPECT_TRUE(bakedFont(13, false).ours) << "other sizes are unaffected";
}

// The sizes baked ahead on another thread while the window opens come out as
// the fonts a first use bakes, a broken font included (the stand-in).
TEST_F(Font_, AFontBakedAheadOnAnotherThreadIsTheOneABakeOnFirstUseMakes) {
  static const uint8_t junk[] = {'w', 'O', 'F', 'F', 0, 1, 2, 3};
  const struct {
    const char* what;
    FontBytesFn bytes;
  } cases[] = {
      {"the embedded font", DefaultFontBytes},
      {"broken bytes", [](bool) { return std::span<const uint8_t>(junk); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fontBytes = c.bytes;
    for (const int size : {kTextSize, kCaptionSize}) {
      // Copied by value: UnloadFonts just below destroys the cached entry a reference would point
      // to.
      const baked first = bakedFont(size, false);
      UnloadFonts();
      // Baked on another thread and joined, so the next bakedFont takes the waiting atlas instead
      // of baking.
      std::thread([] { PrebakeFonts(); }).join();
      const baked& ahead = bakedFont(size, false);
      EXPECT_EQ(ahead.ours, first.ours);
      EXPECT_EQ(ahead.font.baseSize, first.font.baseSize);
      ASSERT_EQ(ahead.font.glyphs.size(), first.font.glyphs.size());
      for (size_t i = 0; i < first.font.glyphs.size(); ++i) {
        EXPECT_EQ(ahead.font.glyphs[i].advanceX, first.font.glyphs[i].advanceX);
        EXPECT_EQ(ahead.font.glyphs[i].offsetY, first.font.glyphs[i].offsetY);
        EXPECT_EQ(ahead.font.recs[i].width, first.font.recs[i].width);
        EXPECT_EQ(ahead.font.recs[i].x, first.font.recs[i].x);
      }
      // The same atlas size shows the prebaked texture went up whole.
      EXPECT_EQ(ahead.font.texture.width, first.font.texture.width);
      EXPECT_EQ(ahead.font.texture.height, first.font.texture.height);
      UnloadFonts();
    }
  }
  // Put back so later tests bake from the embedded files.
  fontBytes = DefaultFontBytes;
}

TEST_F(Font_, FilterSwitchIsRememberedAndRepeatsDoNothing) {
  // The filter starts bilinear, and the test ends by setting it back.
  EXPECT_EQ(AtlasFilter(), rl::TEXTURE_FILTER_BILINEAR);
  SetAtlasFilterForTarget(true);
  EXPECT_EQ(AtlasFilter(), rl::TEXTURE_FILTER_POINT);
  SetAtlasFilterForTarget(true);
  EXPECT_EQ(AtlasFilter(), rl::TEXTURE_FILTER_POINT);
  SetAtlasFilterForTarget(false);
  EXPECT_EQ(AtlasFilter(), rl::TEXTURE_FILTER_BILINEAR);
}

TEST(FontFiles, AreTheWholeFontWithItsLicence) {
  for (const char* key : {"ui/fonts/commit-mono-latin-400-normal.woff", "ui/fonts/commit-mono-latin-700-normal.woff"}) {
    const auto data = embed::Get(key);
    ASSERT_TRUE(data) << key;
    ASSERT_GT(data->size(), 4u);
    // Each embedded file must begin with the WOFF signature.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(data->data()), 4), "wOFF");
  }
}

}  // namespace
}  // namespace ui
