// Grass blade and toon grass.
#include "generate/shapes.h"
#include "i18n/i18n.h"

namespace generate {

namespace {

// Plain grass draws one blade from newBlade. Row i, counted from the sprite's bottom, is filled
// across its clipped span with the ramp colour at bl.t(i).
class grass final : public Generator {
 public:
  std::string ID() const override { return "grass"; }
  std::string Name() const override { return i18n::T("Grass blade"); }
  std::vector<Param> Params() const override {
    return {
        {"width", "Width", "Shape", kInteger, 1, 16, 3, {}},
        {"height", "Height", "Shape", kInteger, 2, 64, 12, {}},
        {"taper", "Taper", "Shape", kSlider, 0, 1, 0.85f, {}},
        {"lean", "Lean", "Growth", kSlider, 0, 1, 0.35f, {}},
        {"curl", "Curl", "Growth", kSlider, 0, 1, 0.2f, {}},
        {"sway", "Sway", "Growth", kSlider, 0, 1, 0.3f, {}},
        {"spacing", "Spacing", "Sowing", kSlider, 1, 32, 3, {}},
        {"scatter", "Scatter", "Sowing", kSlider, 0, 16, 0, {}},
    };
  }

  doc::Sprite Grow(const Request& r) const override {
    const int W = atLeast1(r.W), H = atLeast1(r.H);
    builder b(W, H);
    PCG rng = r.Rand();
    const blade bl = newBlade(W, H, r.F("lean"), r.F("curl"), r.F("taper"), r.F("sway"), rng);
    for (int i = 0; i < bl.h; ++i) {
      const auto sp = bl.span(i);
      const doc::Color c = r.ColorAt(bl.t(i));
      const auto [x0, x1] = clip(sp.lo, sp.hi, W);
      // Drawing row i at y = H − i − 1 puts row 0 on the bottom line.
      for (int x = x0; x <= x1; ++x) b.set(x, H - i - 1, c);
    }
    return std::move(b.s);
  }
};

// Shading settings shared by every blade of one grow: tone count, sheen strength, along weight,
// ramp scale k and the outline flag.
struct toonLook {
  int tones;
  float sheen, along, k;
  bool ink;
};

// One toon blade: outline, glossy stripe down the left edge, and a body
// shaded along and across the blade in flat tones.
void grassBlade(builder& b, const Request& r, const blade& bl, const toonLook& look) {
  for (int i = 0; i < bl.h; ++i) {
    const auto sp = bl.span(i);
    const float t = bl.t(i);
    const int y = bl.H - i - 1;
    // The last row is treated as the tip: it is fully inked and never gets sheen.
    const bool tip = i == bl.h - 1;
    const auto [x0, x1] = clip(sp.lo, sp.hi, b.s.W);
    for (int x = x0; x <= x1; ++x) {
      if (look.ink && (x == sp.lo || x == sp.hi || tip)) {
        b.set(x, y, r.ColorAt(0));
        continue;
      }
      // Across runs from 0 at c − hw to 1 at c + hw, and a zero half-width uses the middle value
      // 0.5. Since d = 1 − across, d is 1 at the left edge. At the default sheen of 0.5, the
      // stripe covers d > 0.775, the leftmost 22.5 % of the span.
      const float across = sp.hw > 0 ? ((float(x) - sp.c) / sp.hw + 1.0f) * 0.5f : 0.5f;
      const float d = 1.0f - across;
      if (look.sheen > 0 && d > 1.0f - 0.45f * look.sheen && !tip) {
        b.set(x, y, r.ColorAt(1));
        continue;
      }
      // Blends position along the blade, weighted by along, with d across it. With along 0.4, t
      // 0.5 and d 0.25 this gives 0.35, which two tones snap to 0 before scaling by k.
      const float s = look.along * t + (1.0f - look.along) * d;
      b.set(x, y, r.ColorAt(quantise(s, look.tones) * look.k));
    }
  }
}

// A disc of the lightest colour on the tip.
void grassSeedhead(builder& b, const Request& r, const blade& bl, float seedhead) {
  // Uses the span of the last row, the same row grassBlade treats as the tip.
  const auto sp = bl.span(bl.h - 1);
  // This equals the y that grassBlade gives row bl.h − 1.
  const int y0 = bl.H - bl.h;
  // The radius is trunc(1.9 × seedhead + 0.5). Below about 0.26 it is 0 and the disc is a single
  // cell; at 0.5 it is 1, and at 1 it is 2.
  const int64_t rad = toInt(1.9f * seedhead + 0.5f);
  const int64_t cx = toInt(sp.c);
  const doc::Color c = r.ColorAt(1);
  // The disc's cells inside the sprite.
  for (int64_t y = std::max<int64_t>(y0 - rad, 0); y <= std::min<int64_t>(y0 + rad, b.s.H - 1); ++y) {
    for (int64_t x = std::max<int64_t>(cx - rad, 0); x <= std::min<int64_t>(cx + rad, b.s.W - 1); ++x) {
      const int64_t dx = x - cx, dy = y - y0;
      // 64-bit arithmetic keeps the squared distance exact.
      if (dx * dx + dy * dy <= rad * rad) b.set(int(x), int(y), c);
    }
  }
}

class toonGrass final : public Generator {
 public:
  std::string ID() const override { return "toon-grass"; }
  std::string Name() const override { return i18n::T("Toon grass"); }
  std::vector<Param> Params() const override {
    return {
        {"width", "Width", "Shape", kInteger, 1, 16, 6, {}},
        {"height", "Height", "Shape", kInteger, 2, 64, 14, {}},
        {"taper", "Taper", "Shape", kSlider, 0, 1, 0.55f, {}},
        {"blade", "Blade", "Shape", kChoice, 0, 2, 0, {"Leaf", "Reed", "Sprout"}},
        {"lean", "Lean", "Growth", kSlider, 0, 1, 0.4f, {}},
        {"curl", "Curl", "Growth", kSlider, 0, 1, 0.3f, {}},
        {"sway", "Sway", "Growth", kSlider, 0, 1, 0.3f, {}},
        {"tuft", "Tuft", "Growth", kInteger, 1, 7, 1, {}},
        {"seedhead", "Seedhead", "Detail", kSlider, 0, 1, 0, {}},
        {"vary", "Vary", "Detail", kSlider, 0, 1, 0, {}},
        {"ink", "Ink", "Toon", kToggle, 0, 1, 1, {}},
        {"bands", "Tones", "Toon", kInteger, 2, 5, 2, {}},
        {"sheen", "Sheen", "Toon", kSlider, 0, 1, 0.5f, {}},
        {"along", "Along", "Toon", kSlider, 0, 1, 0.4f, {}},
        {"spacing", "Spacing", "Sowing", kSlider, 1, 32, 6, {}},
        {"scatter", "Scatter", "Sowing", kSlider, 0, 16, 1.5f, {}},
    };
  }

  doc::Sprite Grow(const Request& r) const override {
    const int W = atLeast1(r.W), H = atLeast1(r.H);
    builder b(W, H);
    PCG rng = r.Rand();
    // Styles 0 to 2 name Leaf, Reed and Sprout, and out-of-range values read as Leaf.
    const int style = r.Choice("blade", 3);
    const int n = r.I("tuft");
    const float vary = r.F("vary"), seedhead = r.F("seedhead");
    toonLook look;
    look.ink = r.On("ink") && W >= 4;  // narrower blades get no outline
    look.tones = r.I("bands");
    look.sheen = r.F("sheen");
    look.along = r.F("along");
    look.k = look.sheen > 0 ? 0.7f : 1.0f;
    const float curl = r.F("curl"), taper = r.F("taper");
    // With several blades in a tuft, each is laid out 55 % as wide, at least 2. For W = 6 that is
    // toInt(3.3) = 3.
    const int w = n > 1 ? std::max(toInt(0.55f * float(W)), 2) : W;
    const float spread = 0.38f * float(W);

    // Outermost blade first, sides alternating (odd to the left), the centre
    // blade last and on top.
    for (int j = n <= 1 ? 0 : n - 1; j >= 0; --j) {
      float offset = 0;
      if (n > 1) {
        // For n = 3 and W = 6, where spread is 2.28: blade 2 shifts by +2.28, blade 1 by −1.14 and
        // blade 0 by 0.
        offset = float(j) / float(n - 1) * spread;
        if (j % 2 == 1) offset = -offset;
      }
      float lean = r.F("lean"), sway = r.F("sway");
      if (vary > 0) {
        // Vary draws two floats per blade in this order, before newBladeStyled draws its own, so
        // any reordering shifts all later blades. Lean moves by up to ±0.3·vary, while sway can
        // only rise, by up to 0.4·vary.
        const float u1 = rng.Float();
        lean = clampf(lean + 0.3f * (2.0f * u1 - 1.0f) * vary, 0.0f, 1.0f);
        const float u2 = rng.Float();
        sway = clampf(sway + 0.4f * u2 * vary, 0.0f, 1.0f);
      }
      // Laid out as if the sprite were w wide, then shifted.
      blade bl = newBladeStyled(w, H, lean, curl, taper, sway, style, rng);
      bl.cx += offset;
      grassBlade(b, r, bl, look);
      // Each seedhead is drawn right after its blade, so a later blade can cover an earlier
      // seedhead.
      if (seedhead > 0) grassSeedhead(b, r, bl, seedhead);
    }
    return std::move(b.s);
  }
};

}  // namespace

// Each function-local static builds one instance on first call, and the registry stores these
// addresses.
const Generator& grassGenerator() {
  static const grass g;
  return g;
}

const Generator& toonGrassGenerator() {
  static const toonGrass g;
  return g;
}

}  // namespace generate
