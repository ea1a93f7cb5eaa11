// Glyph atlases, headless, on DejaVu Sans (installed by the test set-up):
// the cell size and layout, a glyph copied one to one, hits and builds,
// eviction, drawing into a rectangle and the refusal of textures above the
// GPU's limit.
#include "views/common/glyphatlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "views/common/test_fonts.h"

#include "rl/headless.h"
#include "rl/rl3d.h"
#include "ui/test_util.h"

namespace views {
namespace {

std::optional<glyph::Font> dejaVu() { return testing::dejaVuSans(); }

class Atlas : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UnloadGlyphAtlases();
    font = dejaVu();
    if (!font) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  void TearDown() override {
    UnloadGlyphAtlases();
    rl::SetMaxTextureSizeOverride(0);
    UiTest::TearDown();
  }
  std::optional<glyph::Font> font;
};

glyph::Mask maskOf(int w, int h) {
  glyph::Mask m;
  m.W = w;
  m.H = h;
  m.Cover.assign(size_t(w) * size_t(h), 255);
  return m;
}

TEST(AtlasCells, PercentileCellAndEvictionOrder) {
  std::vector<baked> one{{'a', maskOf(10, 14)}};
  EXPECT_EQ(glyphCellSize(one), (std::pair<int, int>{12, 16}));
  std::vector<baked> hundred;
  for (int w = 1; w <= 100; w++) hundred.push_back({char32_t(w), maskOf(w, 5)});
  EXPECT_EQ(glyphCellSize(hundred).first, 101) << "the second widest of 100";

  constexpr int64_t MiB = 1 << 20;
  struct row {
    std::vector<atlasEntry> es;
    std::vector<int> drop;
  };
  const row rows[] = {
      {{{12 * MiB, 1}, {12 * MiB, 2}, {12 * MiB, 3}}, {0}},     // A, B, C: A goes
      {{{12 * MiB, 3}, {12 * MiB, 2}, {12 * MiB, 4}}, {1}},     // A used after B: B goes
      {{{40 * MiB, 1}}, {}},                                   // the newest stays, over budget
      {{{30 * MiB, 9}, {1 * MiB, 1}, {2 * MiB, 2}}, {1}},       // oldest first, until within
      {{{31 * MiB, 9}, {1 * MiB, 1}, {2 * MiB, 2}}, {1, 2}},
      {{{1 * MiB, 1}, {1 * MiB, 2}}, {}},
  };
  for (const row& r : rows) EXPECT_EQ(evictOrder(r.es, kGlyphAtlasBudget), r.drop);
}

TEST_F(Atlas, LayoutAndPixels) {
  // One glyph: its mask at (1, 1) of a texture 2 larger, copied one to one.
  const auto [mask, ok] = font->MaskAtPPEM(U'A', 28);
  ASSERT_TRUE(ok);
  const char32_t a[] = {U'A'};
  auto one = buildGlyphAtlas(*font, 28, a);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->tex.width, mask.W + 2);
  EXPECT_EQ(one->tex.height, mask.H + 2);
  EXPECT_EQ(one->bytes, int64_t(mask.W + 2) * (mask.H + 2) * 4);
  const rl::Image img = rl::LoadImageFromTexture(one->tex);
  ASSERT_TRUE(img.Valid());
  int wrong = 0;
  for (int y = 0; y < img.height; y++)
    for (int x = 0; x < img.width; x++) {
      const uint8_t alpha = img.data[(size_t(y) * img.width + x) * 4 + 3];
      const bool inside = x >= 1 && y >= 1 && x <= mask.W && y <= mask.H;
      wrong += alpha != (inside ? mask.At(x - 1, y - 1) : 0);
    }
  EXPECT_EQ(wrong, 0);
  one->unload();
  one->unload();
  EXPECT_EQ(one->tex.id, 0u);

  // Columns and rows: a near-square grid.
  const char32_t letters[] = {U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J'};
  struct shape {
    size_t n;
    int cols, rows;
  };
  for (const shape s : {shape{2, 2, 1}, shape{5, 3, 2}, shape{10, 4, 3}}) {
    auto at = buildGlyphAtlas(*font, 28, std::span<const char32_t>(letters, s.n));
    ASSERT_TRUE(at);
    const rl::Rectangle* c = at->cell(U'A');
    ASSERT_TRUE(c);
    EXPECT_EQ(at->tex.width, s.cols * int(c->width)) << s.n;
    EXPECT_EQ(at->tex.height, s.rows * int(c->height)) << s.n;
    at->unload();
  }
  // Nothing that draws: no atlas.
  const char32_t blank[] = {U' ', 0x4E00};
  EXPECT_FALSE(buildGlyphAtlas(*font, 28, blank));
}

TEST_F(Atlas, HitsBuildsAndDrawing) {
  const int64_t before = GlyphAtlasBuilds();
  const std::vector<char32_t> blocks = glyph::Candidates(6);
  const std::vector<char32_t> has = font->Covered(blocks);
  ASSERT_FALSE(has.empty());
  for (int i = 0; i < 100; i++) {
    auto a = glyphAtlasFor(&*font, 28, has);
    ASSERT_TRUE(a);
    a->draw(has.front(), {0, 0, 32, 32}, rl::WHITE);
  }
  EXPECT_EQ(GlyphAtlasBuilds() - before, 1) << "Blocks drawn 100 times build one atlas";
  // Braille's blank pattern has no ink: tried once, then a hit.
  const char32_t withInkless[] = {U'A', 0x2800};
  auto x = glyphAtlasFor(&*font, 28, withInkless);
  ASSERT_TRUE(x);
  EXPECT_FALSE(x->cell(0x2800));
  EXPECT_EQ(glyphAtlasFor(&*font, 28, withInkless), x);
  EXPECT_EQ(GlyphAtlasBuilds() - before, 2);
  // Another size is another atlas; a smaller list is answered by the big one.
  EXPECT_NE(glyphAtlasFor(&*font, 22, withInkless), x);
  const char32_t justA[] = {U'A'};
  EXPECT_EQ(glyphAtlasFor(&*font, 28, justA), x);
  EXPECT_EQ(GlyphAtlasBuilds() - before, 3);
  EXPECT_FALSE(glyphAtlasFor(nullptr, 28, justA));
  EXPECT_FALSE(glyphAtlasFor(&*font, 0, justA));
  EXPECT_FALSE(glyphAtlasFor(&*font, 28, {}));

  // A 20 x 40 cell into 32 x 32: scaled by 0.8, 8 pixels in from the left.
  glyphAtlas fake;
  fake.tex.id = 99;
  fake.tex.width = 20;
  fake.tex.height = 40;
  fake.cells = {{U'q', {0, 0, 20, 40}}};
  rl::ClearRecordedCalls();
  EXPECT_TRUE(fake.draw(U'q', {100, 50, 32, 32}, rl::RED));
  EXPECT_FALSE(fake.draw(U'z', {100, 50, 32, 32}, rl::RED));
  const auto calls = CallsOf(rl::CallKind::Texture);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(ui::testing::SameRect(calls[0].rec, {108, 50, 16, 32}));
  EXPECT_EQ(calls[0].color, rl::RED);

  EXPECT_GT(GlyphAtlasCount(), 0);
  UnloadGlyphAtlases();
  EXPECT_EQ(GlyphAtlasCount(), 0);
  EXPECT_EQ(x->tex.id, 0u) << "a held atlas lost its texture with the list";
}

TEST_F(Atlas, TooLargeForTheGPUIsRefusedOnce) {
  rl::SetMaxTextureSizeOverride(64);
  const std::vector<char32_t> all = font->Covered(glyph::Candidates(1));
  const int64_t builds = GlyphAtlasBuilds(), refusals = GlyphAtlasRefusals();
  for (int i = 0; i < 100; i++) EXPECT_FALSE(glyphAtlasFor(&*font, 28, all));
  EXPECT_EQ(GlyphAtlasRefusals() - refusals, 1) << "tried once, then remembered";
  EXPECT_EQ(GlyphAtlasBuilds(), builds);
  // A small request of the same face still builds.
  const char32_t a[] = {U'A'};
  EXPECT_TRUE(glyphAtlasFor(&*font, 28, a));
  // Another face choice tries again: with the limit back it builds.
  rl::SetMaxTextureSizeOverride(0);
  EXPECT_FALSE(glyphAtlasFor(&*font, 28, all));
  ForgetGlyphAtlasRefusals();
  EXPECT_TRUE(glyphAtlasFor(&*font, 28, all));
}

}  // namespace
}  // namespace views
