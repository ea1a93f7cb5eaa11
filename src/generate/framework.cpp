// The random source, requests, values and the registry.
#include <algorithm>
#include <array>
#include <cmath>

#include "generate/shapes.h"

namespace generate {

namespace {
// The LCG's 128-bit multiplier and increment are each assembled from two 64-bit halves; they are
// not meant to change.
constexpr unsigned __int128 kMul = (unsigned __int128)0x2360ed051fc65da4ull << 64 | 0x4385df649fccf645ull;
constexpr unsigned __int128 kInc = (unsigned __int128)0x5851f42d4c957f2dull << 64 | 0x14057b7ef767814full;
}  // namespace

// The one-word form derives the low word from the seed by xor, so a given seed always yields the
// same pair of state words.
PCG::PCG(uint64_t seed) : PCG(seed, seed ^ 0x9e3779b97f4a7c15ull) {}
PCG::PCG(uint64_t hi, uint64_t lo) : state_((unsigned __int128)hi << 64 | lo) {}

// Advances the state first, then mixes only the new state. The high half is xor-shifted and
// multiplied, then multiplied by the low half forced odd, so both halves shape every output.
uint64_t PCG::Uint64() {
  state_ = state_ * kMul + kInc;
  uint64_t hi = uint64_t(state_ >> 64);
  const uint64_t lo = uint64_t(state_);
  hi ^= hi >> 32;
  hi *= 0xda942042e4dd58b5ull;
  hi ^= hi >> 48;
  hi *= (lo | 1);
  return hi;
}

// Takes 24 bits (bits 32 to 55) of one draw and divides by 2^24. The result is k / 16777216 for k
// up to 16777215, so it is never 1.
float PCG::Float() { return float((Uint64() >> 32) & 0xFFFFFF) / 16777216.0f; }

uint64_t PCG::Below(uint64_t n) {
  if (n == 0) {
    // Even n = 0 consumes a draw, keeping later draws aligned.
    Uint64();
    return 0;
  }
  // Powers of two, including 1 (which yields 0), simply mask the low bits.
  if ((n & (n - 1)) == 0) return Uint64() & (n - 1);
  // The high 64 bits of draw × n fall in [0, n). Draws whose low half is below (2^64 − n) mod n
  // are redrawn to remove bias. For n = 10 that threshold is 6. The threshold is computed only
  // when the low half is below n, since it is always smaller than n.
  unsigned __int128 p = (unsigned __int128)Uint64() * n;
  if (uint64_t(p) < n) {
    const uint64_t thresh = (0 - n) % n;
    while (uint64_t(p) < thresh) p = (unsigned __int128)Uint64() * n;
  }
  return uint64_t(p >> 64);
}

// A missing key reads 0, so generators see 0 for any parameter a caller omits.
float Request::F(std::string_view key) const {
  auto it = Params.find(std::string(key));
  return it == Params.end() ? 0.0f : it->second;
}

int Request::I(std::string_view key) const { return toInt(F(key) + 0.5f); }

bool Request::On(std::string_view key) const { return F(key) >= 0.5f; }

int Request::Choice(std::string_view key, int n) const {
  const int v = I(key);
  // Out-of-range values, including negatives, fall back to 0, the first choice. For example, 2.6
  // rounds to 3, which reads 0 when n = 3.
  return v < 0 || v >= n ? 0 : v;
}

PCG Request::Rand() const { return PCG(Seed); }

doc::Color Request::ColorAt(float t) const {
  // The 2^30 cap keeps the count within an int. The band index is trunc(t × n), and t = 1 is
  // pulled into the last band. With 3 colours, t = 0.34 gives trunc(1.02) = 1.
  const int n = int(std::min<size_t>(Colors.size(), 1u << 30));
  if (n == 0) return doc::Color{};
  // Only NaN fails t == t, and it reads as 0.
  t = (t == t) ? clampf(t, 0.0f, 1.0f) : 0.0f;
  int i = toInt(t * float(n));
  if (i >= n) i = n - 1;
  return Colors[size_t(i)];
}

float quantise(float t, int n) {
  if (n < 2) return t;
  t = (t == t) ? clampf(t, 0.0f, 1.0f) : 0.0f;
  // For n = 4 and t = 0.26: trunc(1.04) = 1, giving 1/3. A t of 1 gives k = n, which is pulled
  // back to n − 1 so the result is 1.
  int k = toInt(t * float(n));
  if (k >= n) k = n - 1;
  return float(k) / float(n - 1);
}

builder::builder(int w, int h) {
  s.W = atLeast1(w);
  s.H = atLeast1(h);
  // Every pixel starts as doc::Color{}, the same value ColorAt returns for an empty ramp.
  s.Pixels.assign(size_t(s.W) * size_t(s.H), doc::Color{});
}

std::span<const Generator* const> All() {
  // ByID falls back to index 0, so grass must stay first.
  static const std::array<const Generator*, 6> list = {&grassGenerator(),     &toonGrassGenerator(),
                                                       &rockGenerator(),      &toonRockGenerator(),
                                                       &mushroomGenerator(),  &celestialGenerator()};
  return list;
}

// The comparison is exact and case-sensitive, and each lookup calls ID() on generators until one
// matches.
const Generator& ByID(std::string_view id) {
  for (const Generator* g : All()) {
    if (g->ID() == id) return *g;
  }
  return *All()[0];
}

std::optional<Param> ParamOf(const Generator& g, std::string_view key) {
  // Params() builds a new vector on each call, so the match is moved out of that temporary.
  for (Param& p : g.Params()) {
    if (p.Key == key) return std::move(p);
  }
  return std::nullopt;
}

namespace {

// A choice out of range reads as the default (it is not rounded); any other
// kind is clamped. Non-finite values read as the default.
float clampParam(const Param& p, float v) {
  if (!std::isfinite(v)) return p.Def;
  // A choice value in range keeps any fraction; it is not rounded.
  if (p.Kind == kChoice) return v < p.Min || v > p.Max ? p.Def : v;
  return clampf(v, p.Min, p.Max);
}

}  // namespace

// The output has exactly the table's keys, so stored extras are dropped. When stored is null, the
// default-constructed iterator is never compared or dereferenced.
ValueMap Values(const Generator& g, const ValueMap* stored) {
  ValueMap out;
  for (const Param& p : g.Params()) {
    auto it = stored ? stored->find(p.Key) : ValueMap::const_iterator{};
    out[p.Key] = stored && it != stored->end() ? clampParam(p, it->second) : p.Def;
  }
  return out;
}

std::optional<ValueMap> Stored(const Generator& g, const ValueMap& values) {
  ValueMap out;
  for (const Param& p : g.Params()) {
    auto it = values.find(p.Key);
    // Values already equal to the default are skipped before clamping.
    if (it == values.end() || it->second == p.Def) continue;
    const float v = clampParam(p, it->second);
    // Never store a default, even one reached by clamping.
    if (v != p.Def) out[p.Key] = v;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

namespace {
float valueOf(const ValueMap& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? 0.0f : it->second;
}
}  // namespace

std::pair<int, int> SizeFor(int size, const ValueMap& values) {
  const int h = std::max(size, 2);
  const float wv = valueOf(values, "width"), hv = valueOf(values, "height");
  int w = 1;
  // The width is round(h × wv / hv), at least 1. A size of 12 with width 10 and height 8 gives 15.
  // The > 0 tests also reject NaN.
  if (wv > 0 && hv > 0) w = std::max(toInt(float(h) * wv / hv + 0.5f), 1);
  return {w, h};
}

float Spacing(const ValueMap& values) {
  const float v = valueOf(values, "spacing");
  // NaN fails the comparison and reads as 1.
  return v >= 1 ? v : 1.0f;
}

float Scatter(const ValueMap& values) {
  const float v = valueOf(values, "scatter");
  // NaN fails the comparison and reads as 0.
  return v >= 0 ? v : 0.0f;
}

}  // namespace generate
