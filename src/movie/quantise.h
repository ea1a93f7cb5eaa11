#pragma once
// Colour reduction for GIF: a census of the colours of every frame, one
// palette for the whole recording (the exact colours when they fit, median
// cut otherwise), and the mapping of each frame to palette indices (exact
// lookup, or Floyd-Steinberg error diffusion). Deterministic: the same frames
// always give the same palette and indices.
#include <cstdint>
#include <span>
#include <vector>

#include "rl/core/types.h"

namespace movie {

// A flat open-addressing table from an opaque colour (0xFFRRGGBB, never 0)
// to a number, for the per-pixel paths where a node-based map would cost an
// allocation per colour.
class colorTable {
 public:
  explicit colorTable(size_t capacityPow2 = 16);
  // The value slot of key, entered with 0 when new (the caller keeps the
  // load below one half).
  uint32_t& at(uint32_t key);
  // The value of key, or nullptr.
  const uint32_t* find(uint32_t key) const;
  uint32_t* find(uint32_t key);
  size_t size() const { return size_; }
  template <class F>
  void each(F f) const {
    for (size_t i = 0; i < keys_.size(); i++)
      if (keys_[i]) f(keys_[i], vals_[i]);
  }

 private:
  size_t slot(uint32_t key) const;
  std::vector<uint32_t> keys_, vals_;
  size_t mask_;
  size_t size_ = 0;
};

struct swatch {
  rl::Color col;
  uint32_t n = 0;
};

struct box {
  size_t lo = 0, hi = 0;
  uint32_t n = 0;
};

inline constexpr size_t kExactColors = 4096;
inline constexpr size_t kBuckets = 32768;

// 5 bits per channel.
inline uint32_t bucketOf(rl::Color c) { return uint32_t(c.r >> 3) * 1024 + uint32_t(c.g >> 3) * 32 + (c.b >> 3); }
rl::Color colorOfBucket(uint32_t b);

struct palette {
  std::vector<rl::Color> colors;
  int transparent = -1;  // index of the transparent entry, or -1
  bool exact = false;    // every colour of the recording is in colors
};

class census {
 public:
  census();
  // Counts the frame's pixels (4 bytes R, G, B, A each, in storage order);
  // alpha below 128 is transparent and not counted.
  void take(std::span<const uint8_t> rgba);
  void add(rl::Color c);
  bool exactMode() const { return bucket_.empty(); }
  bool clear() const { return clear_; }
  std::vector<swatch> swatches() const;
  palette Palette() const;

 private:
  void addKey(uint32_t key, uint32_t n);
  void spill();
  colorTable exact_;
  std::vector<uint32_t> bucket_;
  bool clear_ = false;
};

int channel(rl::Color c, int axis);
uint32_t countOf(std::span<const swatch> s);
swatch averageOf(std::span<const swatch> s);
int widestAxis(std::span<const swatch> s);
std::vector<swatch> medianCut(std::vector<swatch> s, int limit);

class mapper {
 public:
  mapper(std::vector<rl::Color> pal, bool exact);
  // The palette index for an opaque colour. Outside exact mode every colour
  // of a 4 x 4 x 4 cube gets the index found for the first one looked up.
  int of(int r, int g, int b) {
    if (exact_) return ofExact(r, g, b);
    int16_t& c = cache_[size_t(r >> 2) * 4096 + size_t(g >> 2) * 64 + size_t(b >> 2)];
    if (c < 0) c = int16_t(search(r, g, b));
    return c;
  }
  int search(int r, int g, int b) const;
  bool exact() const { return exact_; }
  const std::vector<rl::Color>& colors() const { return pal_; }

 private:
  int ofExact(int r, int g, int b) const;
  std::vector<rl::Color> pal_;
  bool exact_;
  colorTable table_;
  std::vector<int16_t> cache_;
};

// Palette indices of one frame, row by row.
struct paletted {
  int w = 0, h = 0;
  std::vector<uint8_t> pix;
};

inline int clamp8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Fills dst (resized to w x h) from the RGBA frame: exact lookup when the
// mapper is exact, error diffusion otherwise. errRows is scratch space kept
// by the caller so that frames allocate nothing.
void quantise(std::span<const uint8_t> rgba, int w, int h, mapper& m, int transparent, paletted& dst,
              std::vector<int32_t>& errRows);
void mapInto(paletted& dst, std::span<const uint8_t> rgba, mapper& m, int transparent);
void ditherInto(paletted& dst, std::span<const uint8_t> rgba, mapper& m, int transparent,
                std::vector<int32_t>& errRows);

}  // namespace movie
