// Picture prints: a running 64-bit hash of everything drawn into one target,
// with what it depends on outside the draws (texture contents and filters,
// shader uniforms) followed by generations.
#include <cstring>
#include <unordered_map>

#include "rl/internal.h"

namespace rl {
namespace detail {
namespace {

struct texRecord {
  uint64_t gen = 0;
  int filter = 0;
};

struct Prints {
  bool on = false, dry = false;
  unsigned fbo = 0;
  uint64_t h = 0;
  uint64_t gens = 0;    // the last generation handed out
  uint64_t unique = 0;  // draws no print can follow
  std::unordered_map<unsigned, texRecord> textures;
  std::unordered_map<uint64_t, uint64_t> uniformValues;  // shader << 32 | location -> hash of the value
  std::unordered_map<unsigned, uint64_t> uniformSums;    // shader -> the values of all its locations
};

Prints& P() {
  static Prints p;
  return p;
}

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

uint64_t mixWord(uint64_t h, uint64_t w) {
  h ^= w + kMul + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

// Word at a time: a redraw of a big pane mixes megabytes of vertices.
uint64_t hashBytes(uint64_t h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, b + i, 8);
    h = mixWord(h, w);
  }
  uint64_t tail = n;
  for (; i < n; ++i) tail = (tail << 8) | b[i];
  return mixWord(h, tail);
}

template <class T>
void mixValue(const T& v) {
  PrintMix(&v, sizeof v);
}

}  // namespace

bool Printing() { return P().on && S().boundFbo == P().fbo; }
bool PrintDrops() { return Printing() && P().dry; }

void PrintMix(const void* p, size_t n) { P().h = hashBytes(P().h, p, n); }

void PrintTexture(unsigned id) {
  Prints& p = P();
  p.h = mixWord(p.h, id);
  if (auto it = p.textures.find(id); it != p.textures.end()) {
    p.h = mixWord(p.h, it->second.gen);
    p.h = mixWord(p.h, uint64_t(it->second.filter));
  }
}

void PrintCall(const Call& c) {
  mixValue(c.kind);
  mixValue(c.rec);
  mixValue(c.source);
  PrintMix(c.points.data(), c.points.size() * sizeof(Vector2));
  mixValue(c.color);
  PrintTexture(c.texture);
  const float nums[] = {c.thick, c.roundness, c.radius, c.radius2, c.angle0, c.angle1, c.rotation, c.fontSize,
                        c.spacing, c.origin.x, c.origin.y};
  PrintMix(nums, sizeof nums);
  mixValue(c.segments);
  mixValue(c.mode);
  PrintMix(c.text.data(), c.text.size());
  PrintMix(c.points3.data(), c.points3.size() * sizeof(Vector3));
  mixValue(c.shader);
  mixValue(c.transform);
  // The shader in use and its uniform values.
  const unsigned shader = CurrentShader().id;
  mixValue(shader);
  mixValue(UniformValues(shader));
}

void PrintUnique() {
  Prints& p = P();
  p.h = mixWord(p.h, ++p.unique ^ 0xA5A5A5A5ull);
}

uint64_t UniformValues(unsigned shader) {
  auto it = P().uniformSums.find(shader);
  return it == P().uniformSums.end() ? 0 : it->second;
}

void TextureWritten(unsigned id) {
  if (id == 0) return;
  Prints& p = P();
  p.textures[id].gen = ++p.gens;
}

void TextureFiltered(unsigned id, int filter, int) {
  if (id == 0) return;
  texRecord& t = P().textures[id];
  if (filter >= 0) t.filter = filter;
}

void TextureGone(unsigned id) { P().textures.erase(id); }

void UniformSet(unsigned shader, int loc, const void* value, size_t bytes) {
  Prints& p = P();
  // Each location's value is mixed with the location, and the shader's
  // number is the sum of those: setting a value back restores the number.
  const uint64_t v = mixWord(hashBytes(0, value, bytes), uint64_t(uint32_t(loc)));
  const uint64_t key = (uint64_t(shader) << 32) | uint32_t(loc);
  auto it = p.uniformValues.find(key);
  uint64_t& sum = p.uniformSums[shader];
  if (it != p.uniformValues.end()) {
    sum -= it->second;
    it->second = v;
  } else {
    p.uniformValues.emplace(key, v);
  }
  sum += v;
}

}  // namespace detail

using namespace detail;

void BeginPicturePrint(bool dry) {
  Flush();  // what was queued before belongs to no print
  Prints& p = P();
  p.on = true;
  p.dry = dry;
  p.fbo = S().boundFbo;
  p.h = 0xcbf29ce484222325ull;
}

uint64_t EndPicturePrint() {
  Prints& p = P();
  if (S().boundFbo == p.fbo) Flush();
  p.on = false;
  p.dry = false;
  return p.h;
}

}  // namespace rl
