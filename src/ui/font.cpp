/*
 * Bakes and caches the interface font per pixel size and weight. bakedFont looks up the (size,
 * bold) key; if PrebakeFonts left an atlas on another thread, it loads that one, otherwise it
 * bakes from fontBytes. When no glyphs come out, the window layer's default font stands in. Only
 * the prebaked map is shared across threads, behind its mutex; the cache and the filter belong to
 * the calling thread. SetAtlasFilterForTarget re-filters every cached atlas of the embedded font,
 * and UnloadFonts empties both maps.
 */
#include "ui/font.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "embed/embed.h"
#include "ui/bar.h"
#include "ui/text.h"

namespace ui {
namespace {

constexpr size_t kGlyphCount = 327;

// 95 code points from 0x20 to 0x7E, 224 from 0xA0 to 0x17F and 8 more make 327.
constexpr std::array<int, kGlyphCount> kGlyphs = [] {
  std::array<int, kGlyphCount> g{};
  size_t n = 0;
  for (int c = 0x20; c <= 0x7E; ++c) g[n++] = c;
  for (int c = 0xA0; c <= 0x17F; ++c) g[n++] = c;
  // Dashes, the ellipsis, arrows and the tick (the middle dot, the times
  // sign and the degree sign are in the range above already).
  for (int c : {0x2014, 0x2013, 0x2026, 0x2192, 0x2190, 0x2191, 0x2193, 0x2713}) g[n++] = c;
  return g;
}();
// Too many code points fail the constant evaluation by writing past the end; too few leave the
// last entry 0 and fail this check.
static_assert(kGlyphs[kGlyphCount - 1] == 0x2713);

using Key = std::pair<int, bool>;  // (size, bold)

std::map<Key, baked>& Cache() {
  // std::map keeps references to its values valid across inserts, which lets bakedFont hand out
  // references until UnloadFonts.
  static std::map<Key, baked> c;
  return c;
}

int filter = rl::TEXTURE_FILTER_BILINEAR;

// Atlases baked ahead by PrebakeFonts, waiting for their first use.
struct prebaked {
  std::mutex mu;
  std::map<Key, rl::FontAtlas> atlases;
};
prebaked& Prebaked() {
  static prebaked p;
  return p;
}

std::optional<rl::FontAtlas> takePrebaked(Key k) {
  prebaked& p = Prebaked();
  const std::lock_guard lock(p.mu);
  const auto it = p.atlases.find(k);
  if (it == p.atlases.end()) return std::nullopt;
  // Moved out and erased so each prebaked atlas is used once.
  rl::FontAtlas a = std::move(it->second);
  p.atlases.erase(it);
  return a;
}

}  // namespace

std::span<const uint8_t> DefaultFontBytes(bool bold) {
  const auto data = embed::Get(bold ? "ui/fonts/commit-mono-latin-700-normal.woff"
                                    : "ui/fonts/commit-mono-latin-400-normal.woff");
  if (!data) return {};
  return {reinterpret_cast<const uint8_t*>(data->data()), data->size()};
}

FontBytesFn fontBytes = DefaultFontBytes;

std::span<const int> GlyphSet() { return kGlyphs; }

const baked& bakedFont(int size, bool bold) {
  if (size <= 0) size = 1;
  auto& cache = Cache();
  const auto it = cache.find(Key{size, bold});
  if (it != cache.end()) return it->second;
  baked b;
  // FreeType reads the WOFF wrapper as it is.
  if (auto pre = takePrebaked(Key{size, bold})) {
    b.font = rl::LoadFontFromAtlas(std::move(*pre));
  } else {
    b.font = rl::LoadFontFromMemory(".woff", fontBytes(bold), size, kGlyphs);
  }
  if (b.font.glyphs.empty()) {
    b.font = rl::GetFontDefault();
    b.ours = false;
  } else {
    b.ours = true;
    if (b.font.texture.id != 0) rl::SetTextureFilter(b.font.texture, filter);
  }
  return cache.emplace(Key{size, bold}, std::move(b)).first->second;
}

const rl::Font& uiFont(int size, bool bold) { return bakedFont(size, bold).font; }

float CharWFor(int size) {
  if (size <= 0) size = 1;
  // Counted in 64 bits so size * 600 cannot overflow; size 13 gives 7800 / 1100, truncated to 7.
  return float(int64_t(size) * 600 / 1100);
}

void SetAtlasFilterForTarget(bool toTarget) {
  const int want = toTarget ? rl::TEXTURE_FILTER_POINT : rl::TEXTURE_FILTER_BILINEAR;
  if (want == filter) return;
  filter = want;
  for (auto& [key, b] : Cache()) {
    if (b.ours && b.font.texture.id != 0) rl::SetTextureFilter(b.font.texture, filter);
  }
}

int AtlasFilter() { return filter; }

void PrebakeFonts() {
  for (const Key& k : {Key{kTextSize, false}, Key{kCaptionSize, false}}) {
    // Baked outside the lock; the mutex is held only for the insert, which replaces an atlas
    // already waiting.
    rl::FontAtlas a = rl::BakeFontAtlas(fontBytes(k.second), k.first, kGlyphs);
    prebaked& p = Prebaked();
    const std::lock_guard lock(p.mu);
    p.atlases.insert_or_assign(k, std::move(a));
  }
}

void UnloadFonts() {
  {
    prebaked& p = Prebaked();
    const std::lock_guard lock(p.mu);
    p.atlases.clear();
  }
  for (auto& [key, b] : Cache()) rl::UnloadFont(b.font);
  Cache().clear();
}

int FontCacheSize() { return int(Cache().size()); }

}  // namespace ui
