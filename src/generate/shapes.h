#pragma once
// The pieces the generators are built from (package-internal): the sprite
// builder, the blade, the blob, the on/off mask and the ellipse form.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "generate/generate.h"

namespace generate {

// v truncated toward zero, saturating at the int range (NaN gives 0), so
// no float from a request or a computation is ever undefined as an int.
inline int toInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(v);
}

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// v + k in 64 bits, so counts built from huge values never overflow.
inline int64_t plus(int v, int k) { return int64_t(v) + k; }

// The columns lo..hi that fall inside 0..w−1 (an empty range when none):
// cells outside are never written, so loops need not visit them.
inline std::pair<int, int> clip(int lo, int hi, int w) { return {lo < 0 ? 0 : lo, hi > w - 1 ? w - 1 : hi}; }

// Sizes below 1 count as 1.
inline int atLeast1(int v) { return v < 1 ? 1 : v; }

// One sprite while it is grown.
struct builder {
  doc::Sprite s;
  builder(int w, int h);
  // Writes c at (x, y) inside the sprite (no blending); ignores the rest.
  void set(int x, int y, doc::Color c) {
    if (x < 0 || y < 0 || x >= s.W || y >= s.H) return;
    s.Pixels[size_t(y) * size_t(s.W) + size_t(x)] = c;
  }
};

// A vertical stroke growing from the bottom row up.
struct blade {
  int H = 1;       // sprite height
  int h = 1;       // blade length in rows
  float cx = 0;    // base centre
  float half = 0;  // base half-width
  float drift = 0, curl = 0, taper = 0;
  int style = 0;  // 0 Leaf, 1 Reed, 2 Sprout

  struct Span {
    int lo, hi;
    float c, hw;
  };
  // Position along the blade: 0 at the base, 1 at the tip.
  float t(int i) const { return h <= 1 ? 0.0f : float(i) / float(h - 1); }
  Span span(int i) const;
};
blade newBlade(int w, int h, float lean, float curl, float taper, float sway, PCG& rng);
blade newBladeStyled(int w, int h, float lean, float curl, float taper, float sway, int style, PCG& rng);

// A rough, lumpy ellipse.
struct blob {
  int W = 1, H = 1;
  float cx = 0, rx = 0, ry = 0, rough = 0, skew = 0;
  std::vector<float> jl, jr;  // per-row jitter of the left and right edges

  struct Span {
    int lo, hi;
    bool ok;
  };
  Span span(int y) const;
};
blob newBlob(int w, int h, float rough, float flatten, float tilt, PCG& rng);
blob newBlobStyled(int w, int h, float rough, float flatten, float tilt, int style, PCG& rng);

// On/off cells.
struct mask {
  int W = 0, H = 0;
  std::vector<uint8_t> on;
  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < W && y < H) on[size_t(y) * size_t(W) + size_t(x)] = 1;
  }
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < W && y < H && on[size_t(y) * size_t(W) + size_t(x)] != 0;
  }
  // On, with a neighbour (left, right, up, down) off or outside.
  bool boundary(int x, int y) const {
    return at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1));
  }
};
mask newMask(int w, int h);

// An ellipse lit as a dome.
struct form {
  float cx, cy, rx, ry;
  float dist2(float x, float y) const {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy;
  }
  struct Normal {
    float x, y, z;
  };
  Normal normalAt(float x, float y) const;
};
// The normal of a unit dome at (nx, ny): points beyond the rim are pulled
// onto it, and nz = √(max(0, 1 − nx² − ny²)).
form::Normal domeNormal(float nx, float ny);
// The form with the smallest dist2 (the earlier on a tie); list not empty.
const form& nearestForm(const std::vector<form>& forms, float x, float y);

// Light from the left, above and in front (rows grow downward).
inline float lightOf(form::Normal n) { return -0.5f * n.x - 0.7f * n.y + 0.51f * n.z; }

// The six generators.
const Generator& grassGenerator();
const Generator& toonGrassGenerator();
const Generator& rockGenerator();
const Generator& toonRockGenerator();
const Generator& mushroomGenerator();
const Generator& celestialGenerator();

}  // namespace generate
