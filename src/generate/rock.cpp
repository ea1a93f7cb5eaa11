// Rock and toon rock.
#include "generate/shapes.h"
#include "i18n/i18n.h"

namespace generate {

namespace {

// 0 at the bottom row, 1 at the top.
float heightPos(int y, int H) { return H <= 1 ? 0.0f : float(H - y - 1) / float(H - 1); }

// Fills one blob and colours each whole row by its height, from ColorAt(0) at the bottom to
// ColorAt(1) at the top.
class rock final : public Generator {
 public:
  std::string ID() const override { return "rock"; }
  std::string Name() const override { return i18n::T("Rock"); }
  std::vector<Param> Params() const override {
    return {
        {"width", "Width", "Shape", kInteger, 1, 32, 10, {}},
        {"height", "Height", "Shape", kInteger, 1, 32, 8, {}},
        {"roughness", "Roughness", "Shape", kSlider, 0, 1, 0.35f, {}},
        {"flatten", "Flatten", "Shape", kSlider, 0, 1, 0.45f, {}},
        {"tilt", "Tilt", "Shape", kSlider, 0, 1, 0.25f, {}},
        {"spacing", "Spacing", "Sowing", kSlider, 1, 48, 20, {}},
        {"scatter", "Scatter", "Sowing", kSlider, 0, 16, 0, {}},
    };
  }

  doc::Sprite Grow(const Request& r) const override {
    const int W = atLeast1(r.W), H = atLeast1(r.H);
    builder b(W, H);
    PCG rng = r.Rand();
    const blob bl = newBlob(W, H, r.F("roughness"), r.F("flatten"), r.F("tilt"), rng);
    for (int y = 0; y < H; ++y) {
      const auto sp = bl.span(y);
      // Rows whose jittered span came out empty are left transparent.
      if (!sp.ok) continue;
      const doc::Color c = r.ColorAt(heightPos(y, H));
      const auto [x0, x1] = clip(sp.lo, sp.hi, W);
      for (int x = x0; x <= x1; ++x) b.set(x, y, c);
    }
    return std::move(b.s);
  }
};

// Dark lines from the upper surface wandering down, never on the outline.
void rockCracks(builder& b, const Request& r, const mask& m, PCG& rng) {
  const float cracks = r.F("cracks");
  if (!(cracks > 0)) return;
  const int W = m.W, H = m.H;
  // Cracks 1 gives 3 cracks. With H = 16, each one is toInt(8) + 2 = 10 steps long.
  const int64_t n = plus(toInt(2.0f * cracks), 1);
  const int64_t length = plus(toInt(float(H) * cracks * 0.5f), 2);
  for (int64_t k = 0; k < n; ++k) {
    // The start column lies in W/4 .. W/4 + max(W/2, 1) − 1. For example, W = 22 gives columns
    // 5..15.
    int x = W / 4 + int(rng.Below(uint64_t(std::max(W / 2, 1))));
    int y = 0;
    while (y < H && !m.at(x, y)) ++y;
    for (int64_t step = 0; step < length && y < H; ++step) {
      // Steps that wander onto the outline or off the stone paint nothing, but the crack keeps
      // going.
      if (m.at(x, y) && !m.boundary(x, y)) b.set(x, y, r.ColorAt(0));
      // Each step moves x by −1, 0 or +1 while y advances one row.
      x += int(rng.Below(3)) - 1;
      ++y;
    }
  }
}

// The lightest colour on the first cells of the upper surface.
void rockMoss(builder& b, const Request& r, const mask& m, PCG& rng) {
  const float moss = r.F("moss");
  if (!(moss > 0)) return;
  for (int x = 0; x < m.W; ++x) {
    int y = 0;
    while (y < m.H && !m.at(x, y)) ++y;
    if (y >= m.H) continue;
    // Only columns with stone consume a draw. A second draw happens only when the first one passes
    // and the cell below is stone.
    if (rng.Float() < 0.75f * moss) {
      b.set(x, y, r.ColorAt(1));
      if (y + 1 < m.H && m.at(x, y + 1) && rng.Float() < 0.35f * moss) b.set(x, y + 1, r.ColorAt(1));
    }
  }
}

class toonRock final : public Generator {
 public:
  std::string ID() const override { return "toon-rock"; }
  std::string Name() const override { return i18n::T("Toon rock"); }
  std::vector<Param> Params() const override {
    return {
        {"width", "Width", "Shape", kInteger, 1, 32, 11, {}},
        {"height", "Height", "Shape", kInteger, 1, 32, 9, {}},
        {"roughness", "Roughness", "Shape", kSlider, 0, 1, 0.25f, {}},
        {"flatten", "Flatten", "Shape", kSlider, 0, 1, 0.5f, {}},
        {"tilt", "Tilt", "Shape", kSlider, 0, 1, 0.25f, {}},
        {"character", "Character", "Shape", kChoice, 0, 2, 0, {"Round", "Blocky", "Slab"}},
        {"boulders", "Boulders", "Shape", kInteger, 1, 3, 1, {}},
        {"cracks", "Cracks", "Detail", kSlider, 0, 1, 0, {}},
        {"moss", "Moss", "Detail", kSlider, 0, 1, 0, {}},
        {"ink", "Ink", "Toon", kToggle, 0, 1, 1, {}},
        {"bands", "Tones", "Toon", kInteger, 2, 5, 3, {}},
        {"highlight", "Highlight", "Toon", kSlider, 0, 1, 0.45f, {}},
        {"spacing", "Spacing", "Sowing", kSlider, 1, 48, 22, {}},
        {"scatter", "Scatter", "Sowing", kSlider, 0, 16, 2.5f, {}},
    };
  }

  doc::Sprite Grow(const Request& r) const override {
    const int W = atLeast1(r.W), H = atLeast1(r.H);
    builder b(W, H);
    PCG rng = r.Rand();
    const int style = r.Choice("character", 3);
    const float rough = r.F("roughness"), flatten = r.F("flatten"), tilt = r.F("tilt");
    const blob main = newBlobStyled(W, H, rough, flatten, tilt, style, rng);
    // The mask gathers the main blob and every boulder, so the outline, cracks and moss all see
    // one combined shape.
    mask m = newMask(W, H);
    for (int y = 0; y < H; ++y) {
      const auto sp = main.span(y);
      if (!sp.ok) continue;
      const auto [x0, x1] = clip(sp.lo, sp.hi, W);
      for (int x = x0; x <= x1; ++x) m.set(x, y);
    }
    // Each form approximates one piece as an ellipse for shading.
    std::vector<form> forms = {{main.cx, float(H - 1) * 0.5f, float(W) * 0.5f, float(H) * 0.5f}};

    // Extra boulders rest on the bottom row, right of centre, then left.
    const int boulders = r.I("boulders");
    for (int i = 1; i < boulders; ++i) {
      // s lies in [0.45, 0.75). For example, W = 4 gives bw = toInt(below 3), which is at most 2,
      // so the boulder is skipped, but its draw has already been spent.
      const float s = 0.45f + 0.3f * rng.Float();
      const int bw = toInt(float(W) * s), bh = toInt(float(H) * s);
      if (bw < 3 || bh < 3) continue;
      // Odd i puts the boulder to the right of centre and even i to the left.
      const int side = i % 2 == 1 ? 1 : -1;
      // For example, W = 24 and cx = 11.5 give ox = 11 + 6 − bw/2.
      const int ox = toInt(main.cx) + side * toInt(0.28f * float(W)) - bw / 2;
      // oy aligns the boulder's bottom row with the sprite's bottom row.
      const int oy = H - bh;
      const blob bb = newBlobStyled(bw, bh, rough, 0.7f * flatten, tilt, style, rng);
      for (int y = 0; y < bh; ++y) {
        const auto sp = bb.span(y);
        if (!sp.ok) continue;
        // The span is clipped to the boulder's own width before being shifted. mask.set drops any
        // cells that land outside the sprite.
        const auto [x0, x1] = clip(sp.lo, sp.hi, bw);
        for (int x = x0; x <= x1; ++x) m.set(x + ox, y + oy);
      }
      forms.push_back({float(ox) + bb.cx, float(oy) + float(bh - 1) * 0.5f, float(bw) * 0.5f, float(bh) * 0.5f});
    }

    const bool ink = r.On("ink");
    const int tones = r.I("bands");
    const float highlight = r.F("highlight");
    const float k = highlight > 0 ? 0.72f : 1.0f;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (!m.at(x, y)) continue;
        // Ink goes on boundary cells of the combined mask, so edges shared between boulders stay
        // unlined.
        if (ink && m.boundary(x, y)) {
          b.set(x, y, r.ColorAt(0));
          continue;
        }
        // Each cell is shaded as a dome of the form nearest to it in normalised distance, so every
        // boulder gets its own highlight.
        const float l = lightOf(nearestForm(forms, float(x), float(y)).normalAt(float(x), float(y)));
        if (highlight > 0 && l > 1.0f - 0.1f * highlight) {
          b.set(x, y, r.ColorAt(1));
        } else {
          b.set(x, y, r.ColorAt(quantise((1.0f + l) * 0.5f, tones) * k));
        }
      }
    }
    // Moss runs after cracks and paints each column's topmost cell. That cell is always on the
    // boundary, so moss replaces the ink there.
    rockCracks(b, r, m, rng);
    rockMoss(b, r, m, rng);
    return std::move(b.s);
  }
};

}  // namespace

const Generator& rockGenerator() {
  static const rock g;
  return g;
}

const Generator& toonRockGenerator() {
  static const toonRock g;
  return g;
}

}  // namespace generate
