// Toon mushroom.
#include <algorithm>
#include <cmath>

#include "generate/shapes.h"
#include "i18n/i18n.h"

namespace generate {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The cap's half-width at height v (0 at its lowest row, near 1 at its top).
float capProfile(int capStyle, float R, float v) {
  // The style index follows the order of the Params choice list (0 Dome, 1 Bell, 2 Cone, 3 Flat),
  // and any other value falls through to Dome. At v = 0.5 with R = 5.5, Dome gives about 4.76,
  // Bell gives cos(π/4)^1.5 ≈ 0.59 of R (about 3.27), Cone gives 2.75 and Flat gives about 5.02.
  switch (capStyle) {
    case 1:  // Bell
      return R * float(std::pow(std::cos(double(v) * kPi / 2), 1.5));
    case 2:  // Cone
      return R * (1.0f - v);
    case 3:  // Flat
      return R * (1.0f - 0.35f * v * v);
    default: {  // Dome
      const float s = 1.0f - v * v;
      // Clamping s at 0 keeps sqrt away from negative input if v ever exceeds 1.
      return R * std::sqrt(s > 0 ? s : 0.0f);
    }
  }
}

// sx is the offset from the row centre, sy is the height above the cap's bottom row, and sr is the
// radius, all in cells.
struct spot {
  float sx, sy, sr;
};

class mushroom final : public Generator {
 public:
  std::string ID() const override { return "mushroom"; }
  std::string Name() const override { return i18n::T("Toon mushroom"); }
  std::vector<Param> Params() const override {
    return {
        {"width", "Width", "Shape", kInteger, 3, 32, 11, {}},
        {"height", "Height", "Shape", kInteger, 3, 32, 12, {}},
        {"cap", "Cap", "Shape", kSlider, 0.25f, 0.8f, 0.55f, {}},
        {"stalk", "Stalk", "Shape", kSlider, 0.1f, 0.9f, 0.34f, {}},
        {"lean", "Lean", "Shape", kSlider, 0, 1, 0.25f, {}},
        {"capStyle", "Cap style", "Shape", kChoice, 0, 3, 0, {"Dome", "Bell", "Cone", "Flat"}},
        {"bow", "Bow", "Shape", kSlider, 0, 1, 0, {}},
        {"ink", "Ink", "Toon", kToggle, 0, 1, 1, {}},
        {"bands", "Tones", "Toon", kInteger, 2, 5, 3, {}},
        {"highlight", "Highlight", "Toon", kSlider, 0, 1, 0.4f, {}},
        {"spots", "Spots", "Toon", kSlider, 0, 1, 0.55f, {}},
        {"spotStyle", "Spot style", "Toon", kChoice, 0, 1, 0, {"Dots", "Rings"}},
        {"lip", "Lip", "Detail", kSlider, 0, 1, 0, {}},
        {"gills", "Gills", "Detail", kToggle, 0, 1, 0, {}},
        {"ring", "Ring", "Detail", kToggle, 0, 1, 0, {}},
        {"vary", "Vary", "Detail", kSlider, 0, 1, 0, {}},
        {"spacing", "Spacing", "Sowing", kSlider, 1, 48, 14, {}},
        {"scatter", "Scatter", "Sowing", kSlider, 0, 16, 2, {}},
    };
  }

  // Random draws always come in this order: lean, then the two vary draws when vary > 0, then two
  // per spot. Changing that order changes every later spot.
  doc::Sprite Grow(const Request& r) const override {
    const int W = atLeast1(r.W), H = atLeast1(r.H);
    builder b(W, H);
    PCG rng = r.Rand();
    // The lean is drawn even when it is 0, so that it never moves the spots.
    const float u0 = rng.Float();
    // The tip offset is at most 0.3 W × lean either way. For example, W = 11, lean 0.25 and u0 = 1
    // give 0.825 columns.
    const float L = r.F("lean") * float(W) * 0.5f * 0.6f * (2.0f * u0 - 1.0f);
    float cap = r.F("cap"), stalk = r.F("stalk");
    const float vary = r.F("vary");
    // Skipping the draws when vary is 0 makes vary 0 grow the same sprite as an absent vary.
    if (vary > 0) {
      const float u1 = rng.Float();
      cap = clampf(cap + 0.12f * (2.0f * u1 - 1.0f) * vary, 0.25f, 0.8f);
      const float u2 = rng.Float();
      stalk = clampf(stalk + 0.18f * (2.0f * u2 - 1.0f) * vary, 0.1f, 0.9f);
    }
    // The cap takes at least one row and leaves at least one stalk row when H ≥ 2. For example, H
    // = 12 and cap 0.55 give toInt(7.1) = 7. When H = 1, the second clamp drops capH to 0, so the
    // single row is stalk.
    int capH = toInt(float(H) * cap + 0.5f);
    if (capH < 1) capH = 1;
    if (capH > H - 1) capH = H - 1;
    const float R = float(W) * 0.5f;
    float S = stalk * R;
    // The negated test also replaces NaN.
    if (!(S >= 0.5f)) S = 0.5f;
    const float cx = float(W - 1) * 0.5f;

    const bool ink = r.On("ink");
    const int tones = r.I("bands");
    const float highlight = r.F("highlight");
    const int capStyle = r.Choice("capStyle", 4), spotStyle = r.Choice("spotStyle", 2);
    const float bow = r.F("bow");
    // Rounding 2 × lip gives 0, 1 or 2 rows: lip 0.2 gives 0, 0.3 gives 1 and 1 gives 2. The upper
    // bound always keeps one stalk row below the lip.
    const int lipRows = std::clamp(toInt(2.0f * r.F("lip") + 0.5f), 0, std::max(H - capH - 1, 0));
    const bool gills = r.On("gills"), ring = r.On("ring");
    // When a highlight is on, shaded tones are scaled by 0.72 so they sit lower in the colour
    // range.
    const float k = highlight > 0 ? 0.72f : 1.0f;

    std::vector<spot> spots;
    const float spotsV = r.F("spots");
    if (spotsV > 0) {
      // The count is computed in 64 bits. Spots 0.55 gives toInt(1.925) + 1 = 2 spots, and spots 1
      // gives 4.
      const int64_t n = plus(toInt(spotsV * 3.5f), 1);
      for (int64_t i = 0; i < n; ++i) {
        const float u = rng.Float(), v = rng.Float();
        // Spots fall within ±0.62 R of the centre and within the lower 72 % of the cap's height.
        // With W = 11 and spots 0.55 the radius is about 1.24.
        spots.push_back({(2.0f * u - 1.0f) * R * 0.62f, v * float(capH) * 0.72f, float(W) * spotsV * 0.09f + 0.7f});
      }
    }

    const int m = H - capH - lipRows;
    // The ring sits a third of the way down the stalk rows below the lip. A value of -1 matches no
    // row, so stalks shorter than 3 rows get no ring.
    const int ringRow = m < 3 ? -1 : capH + lipRows + m / 3;
    // The foot stays put and the lean grows toward the top; bow bends late.
    auto centreOf = [&](int y) {
      // t is 1 on the top row and 0 on the bottom. The exponent 2 + 2·bow gives t² at bow 0 and t⁴
      // at bow 1, so the foot column stays at cx.
      const float t = H < 2 ? 0.0f : float(H - y - 1) / float(H - 1);
      return float(std::pow(double(t), double(2.0f * bow + 2.0f))) * L + cx;
    };

    for (int y = 0; y < H; ++y) {
      const float c = centreOf(y);
      const bool capRow = y < capH;
      float hw;
      if (capRow) {
        // v is 0 on the cap's lowest row and (capH − 1)/capH on its top row. For example, capH = 7
        // gives 6/7 at y = 0.
        const float v = capH < 2 ? 0.0f : float(capH - y - 1) / float(capH);
        hw = capProfile(capStyle, R, v);
      } else {
        // s runs from 1/(H − capH) on the first stalk row to 1 on the bottom row, so the stalk
        // flares by up to 35 % at the foot.
        const float s = float(y - capH + 1) / float(std::max(H - capH, 1));
        hw = (1.0f + 0.35f * s * s) * S;
      }
      if (!(hw >= 0.5f)) hw = 0.5f;
      // For example, c = 5 and hw = 5.5 give lo = 0 and hi = 10, which is 11 cells.
      const int lo = toInt(c - hw + 0.5f), hi = toInt(c + hw - 0.5f);
      const auto [x0, x1] = clip(lo, hi, W);
      for (int x = x0; x <= x1; ++x) {
        // The outline tests the unclipped lo and hi, so a span cut off by the sprite edge gets no
        // outline at the cut.
        if (ink && (x == lo || x == hi || y == 0 || y == H - 1)) {
          b.set(x, y, r.ColorAt(0));
        } else if (!capRow) {
          // f runs from 1 at the left end of the span to 0 at the right end, so the stalk is lit
          // from the left. The factor 0.8 keeps it below the cap's top tones.
          float f = 1.0f - ((float(x) - c) / hw * 0.5f + 0.5f);
          f = quantise(f, tones) * k * 0.8f;
          // The ring row overrides the stalk shading everywhere except its two end cells.
          if (ring && y == ringRow && x != lo && x != hi) f = 0.9f;
          b.set(x, y, r.ColorAt(f));
        } else {
          // dy is measured upward from the cap's lowest row, the same frame as each spot's sy.
          b.set(x, y, capCell(r, spots, spotStyle, float(x) - c, float(capH - 1 - y), R, capH, highlight, tones, k));
        }
      }
    }
    // The lip is drawn last, so it overwrites the stalk body on its rows.
    lip(b, r, lipRows, capH, R, S, ink, gills, centreOf);
    return std::move(b.s);
  }

 private:
  static doc::Color capCell(const Request& r, const std::vector<spot>& spots, int spotStyle, float dx, float dy,
                            float R, int capH, float highlight, int tones, float k) {
    for (const spot& s : spots) {
      const float d2 = (dy - s.sy) * (dy - s.sy) + (dx - s.sx) * (dx - s.sx);
      if (d2 > s.sr * s.sr) continue;
      // For rings, a cell inside 55 % of the radius is passed over, so a later spot or the dome
      // shading shows through the hole.
      if (spotStyle == 1 && d2 < (0.55f * s.sr) * (0.55f * s.sr)) continue;
      return r.ColorAt(1);
    }
    // A dome lit from the upper left.
    const float l = lightOf(domeNormal(dx / R, capH < 2 ? 0.0f : -dy / float(capH)));
    // With highlight 0.4, only cells with l > 0.96 get the last colour.
    if (highlight > 0 && l > 1.0f - 0.1f * highlight) return r.ColorAt(1);
    // l is mapped from [−1, 1] onto [0, 1] before banding.
    return r.ColorAt(quantise((l + 1.0f) * 0.5f, tones) * k);
  }

  // The cap's underside beside the stalk, narrowing by 0.3 R a row.
  template <class CentreOf>
  static void lip(builder& b, const Request& r, int lipRows, int capH, float R, float S, bool ink, bool gills,
                  const CentreOf& centreOf) {
    const int H = b.s.H;
    for (int i = 0; i < lipRows; ++i) {
      const int y = capH + i;
      if (y >= H) break;
      const float c = centreOf(y);
      // outer shrinks by 0.3 R each row, and inner clears the stalk by 0.6. With R = 5.5, row 0
      // has outer 5.06 and row 1 has 3.41. A row whose outer does not exceed inner is skipped.
      const float outer = R * (0.92f - 0.3f * float(i)), inner = S + 0.6f;
      if (!(outer > inner)) continue;
      // The lip is drawn as two bands, one each side of the stalk.
      const float bands[2][2] = {{c - outer, c - inner}, {c + inner, c + outer}};
      for (const auto& band : bands) {
        const int lo = toInt(band[0] + 0.5f), hi = toInt(band[1] - 0.5f);
        const auto [x0, x1] = clip(lo, hi, b.s.W);
        for (int x = x0; x <= x1; ++x) {
          if (ink && (x == lo || x == hi || i == lipRows - 1)) {
            b.set(x, y, r.ColorAt(0));
          } else if (gills && (int64_t(x) - lo) % 2 != 0) {
            b.set(x, y, r.ColorAt(0.08f));
          } else {
            b.set(x, y, r.ColorAt(0.28f));
          }
        }
      }
    }
  }
};

}  // namespace

// The function-local static is built once, on the first call.
const Generator& mushroomGenerator() {
  static const mushroom g;
  return g;
}

}  // namespace generate
