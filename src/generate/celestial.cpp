// Celestial body: a planet, moon or asteroid.
#include <cmath>

#include "generate/shapes.h"
#include "i18n/i18n.h"

namespace generate {

namespace {

// Blocky value noise in [0, 1] on a lattice of s-cell squares, hashed from
// the seed (no draws).
float celNoise(uint64_t seed, int x, int y, int s) {
  // The hash mixes both lattice coordinates with the seed through multiply and xor-shift steps,
  // then keeps the low 16 bits. Each lattice corner therefore maps to one of 65536 evenly spaced
  // values in [0, 1], and the same seed and corner always give the same value.
  auto h = [seed](int64_t a, int64_t b) {
    uint64_t v = (uint64_t(a) * 0x9e3779b97f4a7c15ull) ^ seed ^ (uint64_t(b) * 0xc2b2ae3d27d4eb4full);
    v ^= v >> 29;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 32;
    return float(v & 0xFFFF) / 65535.0f;
  };
  // Integer division rounds toward zero, which gives the intended cells because every caller
  // passes non-negative x and y. With s = 3, pixels 0 to 2 share cell 0.
  const int64_t gx = x / s, gy = y / s;
  // The 2:1:1 weights over the cell's own corner and its right and lower neighbours, divided by 4,
  // keep the result in [0, 1]. For example, corners 0.5, 1 and 0 give (1 + 1 + 0) / 4 = 0.5. The
  // position inside the cell is never used, so the value is flat over each s × s block.
  return (2.0f * h(gx, gy) + h(gx + 1, gy) + h(gx, gy + 1)) * 0.25f;
}

// Maps noise n in [0, 1] to a ramp position for body style 0, 1 or 2 (Planet, Moon, Asteroid in
// the parameter table). Within a style, water never lies above land: style 2 water tops out at
// 0.52, which is where its land starts.
float celBaseTone(int style, bool water, float n) {
  switch (style) {
    case 1:
      return water ? 0.36f + 0.1f * n : 0.55f + 0.16f * n;
    case 2:
      return water ? 0.42f + 0.1f * n : 0.52f + 0.25f * n;
    default:
      return water ? 0.2f + 0.14f * n : 0.5f + 0.34f * n;
  }
}

// Each river tone lies inside the same style's water range (0.27 in [0.2, 0.34], 0.41 in [0.36,
// 0.46], 0.47 in [0.42, 0.52]), so rivers shade like water.
float riverTone(int style) { return style == 1 ? 0.41f : style == 2 ? 0.47f : 0.27f; }

// Per-pixel surface state stored row-major at W × H and indexed by at(). The tone vector holds
// ramp positions before lighting. The water vector flags cells that rivers leave alone.
struct terrain {
  mask body;
  std::vector<float> tone;
  std::vector<uint8_t> water;
  size_t at(int x, int y) const { return size_t(y) * size_t(body.W) + size_t(x); }
};

// Each river starts at a random column in the top third of the rows and walks one row down per
// step, drifting -1, 0 or +1 columns. It paints the body cells it crosses and marks them as water,
// so later rivers skip them.
void celRiversInto(terrain& t, const Request& r, PCG& rng) {
  const float rivers = r.F("rivers");
  // The negated comparison also returns early when the value is NaN.
  if (!(rivers > 0)) return;
  const int W = t.body.W, H = t.body.H;
  // The count is the truncation of rivers × 2.5, plus one: 1 river at the default 0.25, and 3 at
  // 1.0.
  const int64_t n = plus(toInt(rivers * 2.5f), 1);
  const float tone = riverTone(r.Choice("body", 3));
  for (int64_t k = 0; k < n; ++k) {
    int x = int(rng.Below(uint64_t(W)));
    // Taking max(H / 3, 1) keeps the bound above zero on sprites shorter than 3 rows.
    int y = int(rng.Below(uint64_t(std::max(H / 3, 1))));
    // The length is trunc(H × rivers) + 3 steps and is the same for every river. The loop also
    // stops at the bottom edge.
    const int64_t length = plus(toInt(float(H) * rivers), 3);
    for (int64_t step = 0; step < length && y < H; ++step) {
      if (t.body.at(x, y) && !t.water[t.at(x, y)]) {
        t.tone[t.at(x, y)] = tone;
        t.water[t.at(x, y)] = 1;
      }
      ++y;
      x += int(rng.Below(3)) - 1;
    }
  }
}

// Places trunc(craters × 6) + 1 centres anywhere in the sprite; at the default 0.3 that is 2. A
// centre that falls off the body is dropped before its radius is drawn.
void celCratersInto(terrain& t, const Request& r, PCG& rng) {
  const float craters = r.F("craters");
  if (!(craters > 0)) return;
  const int W = t.body.W, H = t.body.H;
  const int64_t n = plus(toInt(craters * 6.0f), 1);
  for (int64_t k = 0; k < n; ++k) {
    const int ccx = int(rng.Below(uint64_t(W)));
    const int ccy = int(rng.Below(uint64_t(H)));
    if (!t.body.at(ccx, ccy)) continue;
    // The radius is 1 + 0.11 × u × craters × W. For W = 16, craters 0.3 and u = 0.5, that gives 1
    // + 0.264 = 1.264.
    const float rad = 1.0f + 0.11f * rng.Float() * craters * float(W);
    // Every body pixel is tested against each crater, so craters stack. A pixel inside two floors
    // keeps 0.55² ≈ 0.30 of its tone.
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (!t.body.at(x, y)) continue;
        const float dx = float(x - ccx), dy = float(y - ccy);
        const float e = std::sqrt(dx * dx + dy * dy);
        float& tone = t.tone[t.at(x, y)];
        // The floor darkens to 55 %. A 0.9-pixel ring just outside the radius brightens, capped at
        // 1, only where 0.5·dx + 0.7·dy exceeds 0.3 × rad.
        if (e <= rad) {
          tone *= 0.55f;
        } else if (e <= rad + 0.9f && 0.5f * dx + 0.7f * dy > 0.3f * rad) {
          // The lower-right inner wall faces the light.
          tone = std::min(tone * 1.5f + 0.15f, 1.0f);
        }
      }
    }
  }
}

// Builds one terrain in stages: rim mask and base tones, then rivers, then craters. Next it writes
// an atmosphere ring straight into the builder, and finally lights each body pixel. Rivers and
// craters draw from the one rng in that order, so swapping them changes every later draw.
class celestial final : public Generator {
 public:
  std::string ID() const override { return "celestial"; }
  std::string Name() const override { return i18n::T("Celestial body"); }
  std::vector<Param> Params() const override {
    return {
        {"width", "Width", "Shape", kInteger, 6, 48, 16, {}},
        {"height", "Height", "Shape", kInteger, 6, 48, 16, {}},
        {"body", "Body", "Shape", kChoice, 0, 2, 0, {"Planet", "Moon", "Asteroid"}},
        {"squash", "Squash", "Shape", kSlider, 0, 1, 0, {}},
        {"rugged", "Rugged", "Shape", kSlider, 0, 1, 0.1f, {}},
        {"ocean", "Ocean", "Surface", kSlider, 0, 1, 0.5f, {}},
        {"rivers", "Rivers", "Surface", kSlider, 0, 1, 0.25f, {}},
        {"craters", "Craters", "Surface", kSlider, 0, 1, 0.3f, {}},
        {"ink", "Ink", "Toon", kToggle, 0, 1, 1, {}},
        {"bands", "Tones", "Toon", kInteger, 2, 5, 3, {}},
        {"highlight", "Highlight", "Toon", kSlider, 0, 1, 0.45f, {}},
        {"night", "Night", "Toon", kSlider, 0, 1, 0.5f, {}},
        {"atmosphere", "Atmosphere", "Sky", kSlider, 0, 1, 0.35f, {}},
        {"spacing", "Spacing", "Sowing", kSlider, 1, 64, 20, {}},
        {"scatter", "Scatter", "Sowing", kSlider, 0, 16, 5, {}},
    };
  }

  doc::Sprite Grow(const Request& r) const override {
    const int W = atLeast1(r.W), H = atLeast1(r.H);
    builder b(W, H);
    PCG rng = r.Rand();
    const uint64_t seed = r.Seed;
    const int style = r.Choice("body", 3);
    // Asteroids get 0.35 extra ruggedness. At the default rugged 0.1 this makes 0.45, so the rim
    // can cut up to about 16 % of the radius deep.
    const float rugged = r.F("rugged") + (style == 2 ? 0.35f : 0.0f);
    const float ocean = r.F("ocean");
    const bool ink = r.On("ink");
    const int tones = r.I("bands");
    const float highlight = r.F("highlight"), night = r.F("night");
    // When a highlight is on, shaded tones are scaled to at most 0.72 of the ramp.
    const float k = highlight > 0 ? 0.72f : 1.0f;

    // The haze thickness in cells is atmosphere × 2.2 rounded: the default 0.35 gives toInt(1.27)
    // = 1, and 1.0 gives 2.
    const int a = toInt(r.F("atmosphere") * 2.2f + 0.5f);
    const float cx = float(W - 1) * 0.5f, cy = float(H - 1) * 0.5f;
    // The radii leave a cells of room for haze on each side and never drop below 2. Squash shrinks
    // only the vertical radius, by up to 30 %. For W = 16 and a = 1, rx = 7.
    const float rx = std::max(float(W) * 0.5f - float(a), 2.0f);
    const float ry = std::max((1.0f - 0.3f * r.F("squash")) * (float(H) * 0.5f - float(a)), 2.0f);
    // Elliptical distance: 1.0 on the nominal rim, less inside the body.
    auto dist = [&](int x, int y) {
      const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
      return std::sqrt(dx * dx + dy * dy);
    };

    terrain t{newMask(W, H), std::vector<float>(size_t(W) * size_t(H), 0.0f),
              std::vector<uint8_t>(size_t(W) * size_t(H), 0)};
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        // A ragged rim, up to 35 % of the radius deep.
        if (!(dist(x, y) <= 1.0f - celNoise(seed, x, y, 2) * 0.35f * rugged)) continue;
        t.body.set(x, y);
        // A second noise field, decorrelated by xoring the seed and laid on 3-cell blocks, decides
        // water and sets the shade. Because one n feeds both, water cells get the low end of that
        // field.
        const float n = celNoise(seed ^ 0x5eed, x, y, 3);
        // An ocean of 0 gives no water. An ocean of 1 makes water of every cell whose noise is
        // below 1.
        const bool water = n < ocean;
        t.water[t.at(x, y)] = water;
        t.tone[t.at(x, y)] = celBaseTone(style, water, n);
      }
    }
    celRiversInto(t, r, rng);
    celCratersInto(t, r, rng);

    // No haze is drawn when a rounds to 0.
    if (a >= 1) {
      // The ring thickness is expressed in dist units. With a = 1 and both radii 7, the haze
      // covers dist in (1, 1.143].
      const float ratio = float(a) / std::min(rx, ry);
      const doc::Color haze = r.ColorAt(0.9f);
      for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
          if (t.body.at(x, y)) continue;
          const float d = dist(x, y);
          if (!(d > 1.0f && d <= 1.0f + ratio)) continue;
          // The outer half fades as a checkerboard.
          if (d > 1.0f + 0.5f * ratio && (x + y) % 2 != 0) continue;
          b.set(x, y, haze);
        }
      }
    }

    // The dome uses the ideal ellipse with the nominal radii, so lighting ignores the ragged rim
    // and the noise.
    const form dome{cx, cy, rx, ry};
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (!t.body.at(x, y)) continue;
        // With ink on, body pixels on the mask boundary take the darkest colour and skip lighting.
        if (ink && t.body.boundary(x, y)) {
          b.set(x, y, r.ColorAt(0));
          continue;
        }
        const float l = lightOf(dome.normalAt(float(x), float(y)));
        // At a highlight of 0.45, pixels with light above 0.955 take the lightest colour.
        if (highlight > 0 && l > 1.0f - 0.1f * highlight) {
          b.set(x, y, r.ColorAt(1));
          continue;
        }
        float tone = t.tone[t.at(x, y)];
        // Two night bands apply. Light below -0.45 keeps 1 - 0.7·night of the tone, and light from
        // -0.45 up to 0.05 keeps 1 - 0.45·night. At night 0.5, a tone of 0.6 becomes 0.39 or
        // 0.465.
        if (l < -0.45f) {
          tone *= 1.0f - 0.7f * night;
        } else if (l < 0.05f) {
          tone *= 1.0f - 0.45f * night;
        }
        // Snapping to the tone steps before scaling by k gives flat bands of colour.
        b.set(x, y, r.ColorAt(quantise(tone, tones) * k));
      }
    }
    return std::move(b.s);
  }
};

}  // namespace

// The function-local static builds the single instance on first call. The registry stores its
// address.
const Generator& celestialGenerator() {
  static const celestial g;
  return g;
}

}  // namespace generate
