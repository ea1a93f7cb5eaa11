#pragma once
// The interface font: Commit Mono regular and bold, embedded as WOFF files
// and baked per pixel size and weight the first time a size is drawn or
// measured. Every glyph advances the same width, so text is measured from its
// character count, without the atlas. When a bake fails, the window layer's
// built-in font stands in for that size and weight (and is then measured by
// the window layer). Main thread only, but for PrebakeFonts: putting an
// atlas on the GPU needs the graphics context.
#include <cstdint>
#include <span>

#include "rl/rl.h"

namespace ui {

// The 327 code points every atlas holds, in bake order.
std::span<const int> GlyphSet();

struct baked {
  rl::Font font;
  bool ours = false;  // the embedded font; false when the built-in one stands in
};

// The cached or newly baked font; a size not above 0 is size 1. A failed
// bake is cached too and never retried. The reference stays valid until
// UnloadFonts.
const baked& bakedFont(int size, bool bold);
// bakedFont(size, bold).font.
const rl::Font& uiFont(int size, bool bold);

// The advance of one character of the embedded font at a pixel size:
// trunc(size * 600 / 1100), the font being 600 units wide on a line of
// ascent minus descent = 1100 units.
float CharWFor(int size);

// Point filtering (true) for atlases drawn into a render target, bilinear
// (false) otherwise. Applied to every atlas of the embedded font, and to the
// atlases baked later; a repeated value does nothing.
void SetAtlasFilterForTarget(bool toTarget);
// The filter in force (rl::TEXTURE_FILTER_POINT or _BILINEAR).
int AtlasFilter();

// Bakes the atlases of the sizes every window's first frame draws (the
// interface text and the toolbar captions, regular), without the graphics
// context: on any thread, while the window opens. The first bakedFont of such
// a size then only puts its atlas on the GPU.
void PrebakeFonts();

// Unloads every baked font and empties the cache; the next text bakes anew.
void UnloadFonts();

// Number of cached (size, weight) entries.
int FontCacheSize();

// Where the font files come from: a replaceable function so that tests can
// hand the baker broken bytes. Put back with DefaultFontBytes.
using FontBytesFn = std::span<const uint8_t> (*)(bool bold);
extern FontBytesFn fontBytes;
std::span<const uint8_t> DefaultFontBytes(bool bold);

}  // namespace ui
