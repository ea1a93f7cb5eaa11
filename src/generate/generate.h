#pragma once
// Procedural sprites for the Generator tool: grass, rocks, mushrooms and
// planets grown from a seed. The same request always gives the same pixels,
// on every machine and in every build: all randomness comes from one PCG-DXSM
// source per grow, and the arithmetic is 32-bit float throughout (double only
// for the few powers and cosines that ask for it), with no fused
// multiply-adds.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/sprite.h"
#include "doc/types.h"

namespace generate {

// A permuted congruential generator: 128-bit LCG state, DXSM output.
class PCG {
 public:
  // High state word = seed, low = seed ^ 0x9e3779b97f4a7c15.
  explicit PCG(uint64_t seed);
  // Both state words given (for checking against known answers).
  PCG(uint64_t hi, uint64_t lo);

  uint64_t Uint64();
  // u in [0, 1) with 24 significant bits; one draw.
  float Float();
  // A whole number below n (n > 0; 0 gives 0). Powers of two mask one
  // draw; other n multiply and reject, drawing again rarely.
  uint64_t Below(uint64_t n);

 private:
  unsigned __int128 state_;
};

// 0 slider, 1 integer, 2 toggle, 3 choice.
using ParamKind = int;
inline constexpr ParamKind kSlider = 0, kInteger = 1, kToggle = 2, kChoice = 3;

// One tunable parameter. Label, Group and Choices are English: the settings
// panel shows them as they are.
struct Param {
  std::string Key;
  std::string Label;
  std::string Group;  // "Shape", "Growth", "Surface", "Toon", "Sky", "Detail" or "Sowing"
  ParamKind Kind = kSlider;
  float Min = 0, Max = 0, Def = 0;
  std::vector<std::string> Choices;
};

using ValueMap = std::map<std::string, float>;

// The input of one grow.
struct Request {
  int W = 0, H = 0;
  uint64_t Seed = 0;
  std::vector<doc::Color> Colors;  // the ramp: shadow / outline end first, light end last
  ValueMap Params;

  // The value of key; 0 when missing.
  float F(std::string_view key) const;
  // F + 0.5 truncated (saturating, NaN gives 0).
  int I(std::string_view key) const;
  // F ≥ 0.5.
  bool On(std::string_view key) const;
  // F + 0.5 truncated; 0 when outside [0, n).
  int Choice(std::string_view key, int n) const;
  // A fresh source seeded from Seed.
  PCG Rand() const;
  // The ramp cut into equal bands: t (clamped to [0, 1]) picks one;
  // transparent black when there are no colours.
  doc::Color ColorAt(float t) const;
};

class Generator {
 public:
  virtual ~Generator() = default;
  // A W × H sprite (sizes below 1 count as 1).
  virtual doc::Sprite Grow(const Request& r) const = 0;
  // The stable id, used as the configuration key.
  virtual std::string ID() const = 0;
  // The display name, translated.
  virtual std::string Name() const = 0;
  // A fresh copy of the parameter table.
  virtual std::vector<Param> Params() const = 0;
};

// grass, toon-grass, rock, toon-rock, mushroom, celestial.
std::span<const Generator* const> All();
// The generator with that id; grass for any other id.
const Generator& ByID(std::string_view id);

// The row with that key (first in table order).
std::optional<Param> ParamOf(const Generator& g, std::string_view key);
// A value for every row: the stored one clamped (a choice out of range and
// any non-finite value read as the default), else the default. Keys that
// are not rows are dropped; nullptr means nothing stored.
ValueMap Values(const Generator& g, const ValueMap* stored);
// The values worth keeping: rows whose value differs from the default,
// clamped, and still different after clamping. Absent when none differ.
std::optional<ValueMap> Stored(const Generator& g, const ValueMap& values);

// The sprite size for a mark size: the height is max(size, 2), and
// "width" / "height" set only the aspect (width 1 when either is missing).
std::pair<int, int> SizeFor(int size, const ValueMap& values);
inline std::pair<int, int> SizeFor(const ValueMap& values, int size) { return SizeFor(size, values); }
// Cells between sown sprites along a drag: max("spacing", 1).
float Spacing(const ValueMap& values);
// How far a sown sprite may be pushed off the drag line: max("scatter", 0).
float Scatter(const ValueMap& values);

// n tones: t snapped to 0, 1/(n−1), …, 1 (t unchanged when n < 2).
float quantise(float t, int n);

}  // namespace generate
