#pragma once
// Glyph atlases: many characters of one face at one size drawn into one
// texture, a cell each of a common size, so that a pane draws hundreds of
// glyphs from one texture. Every atlas lives in one list for the whole
// program; after each build the least recently used ones are dropped while
// the list holds more than 32 MiB of textures (the newest always stays).
//
// A request is answered by an atlas of the same face and size that has
// already tried every asked code point, whether or not each one drew, so an
// inkless character never costs a rebuild. An atlas whose texture would be
// wider or taller than the GPU allows is not built; that refusal is kept for
// the face, size and list until the stamping face changes
// (ForgetGlyphAtlasRefusals), so it is not tried again every frame.
//
// Main thread only: building, drawing and releasing touch the GPU.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "glyph/glyph.h"
#include "rl/rl.h"

namespace views {

struct glyphAtlas {
  std::string faceID;
  int ppem = 0;
  rl::Texture2D tex{};
  // The cells of the code points that drew, by code point (sorted).
  std::vector<std::pair<char32_t, rl::Rectangle>> cells;
  // Every code point the build tried, sorted.
  std::vector<char32_t> attempted;
  int64_t bytes = 0;
  uint64_t used = 0;

  // The cell of r, or null.
  const rl::Rectangle* cell(char32_t r) const;
  // Every code point of rs was tried by this atlas's build.
  bool covers(std::span<const char32_t> rs) const;
  // Draws r's cell scaled to fit d (centred, proportions kept), tinted.
  // False, drawing nothing, when there is no cell for r or the texture is
  // gone.
  bool draw(char32_t r, rl::Rectangle d, rl::Color tint) const;
  // Releases the texture once.
  void unload();
};

// One code point drawn for an atlas.
struct baked {
  char32_t r = 0;
  glyph::Mask mask;
};

struct atlasEntry {
  int64_t bytes = 0;
  uint64_t used = 0;
};

inline constexpr int64_t kGlyphAtlasBudget = 32 << 20;

// The atlas of font at ppem holding every code point of rs the face can
// draw; null without a font, for ppem <= 0, an empty list, a list of which
// nothing draws, or a texture over the GPU's limit. The atlas stays valid
// while the caller holds it, even if it is evicted meanwhile.
std::shared_ptr<const glyphAtlas> glyphAtlasFor(const glyph::Font* font, int ppem, std::span<const char32_t> rs);
// A new atlas (not listed), or null when nothing drew or the texture would
// exceed rl::GetMaxTextureSize.
std::unique_ptr<glyphAtlas> buildGlyphAtlas(const glyph::Font& font, int ppem, std::span<const char32_t> rs);
// The common cell of the baked masks: the 98th-percentile width and height,
// plus 2 each.
std::pair<int, int> glyphCellSize(std::span<const baked> bs);
// The indexes to drop, in dropping order: the least recently used first
// while the total is over the budget; never the newest (largest used).
std::vector<int> evictOrder(std::span<const atlasEntry> es, int64_t budget);
// Drops atlases over the budget (run after every build).
void evictGlyphAtlases();
// Releases every atlas and empties the list (shutdown).
void UnloadGlyphAtlases();
// Forgets the atlases refused as too large (the stamping face changed).
void ForgetGlyphAtlasRefusals();

// For tests and benchmarks: the atlases listed, the builds so far and the
// builds refused as too large.
int GlyphAtlasCount();
int64_t GlyphAtlasBuilds();
int64_t GlyphAtlasRefusals();

}  // namespace views
