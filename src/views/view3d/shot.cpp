#include "views/view3d/shot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "imgedit/imgedit.h"
#include "rl/readback.h"
#include "rl/rl3d.h"
#include "vector/renderer.h"
#include "views/vector/vectorpage.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/smoke.h"

namespace views {

namespace {

constexpr std::array<std::string_view, kShotShapes> kShapeKeys{"view", "square", "wide", "tall"};
constexpr std::array<std::string_view, kShotShapes> kShapeNames{
    i18n::Mark("Same as the view"), i18n::Mark("Square"), i18n::Mark("Wide (16:9)"), i18n::Mark("Tall (9:16)")};

// The integer part of x + 0.5, in single precision, at least 1.
int roundUp1(float x) {
  const float v = x + 0.5f;
  if (!(v >= 1)) return 1;
  if (v >= float(kMaxShotSide) * 64) return kMaxShotSide * 64;
  return int(v);
}

// OpenGL's blend numbers.
constexpr int kGlOne = 1, kGlSrcAlpha = 0x0302, kGlOneMinusSrcAlpha = 0x0303, kGlFuncAdd = 0x8006;

// A failure in the user's language: it reaches the status line as it is.
base::Error fail(std::string_view text) { return base::Error(i18n::T(text)); }

// Blending kept the colours premultiplied over the transparent clear:
// straightens the pixels of a row that are neither empty nor opaque.
void straightenRow(uint8_t* p, int w) {
  for (int i = 0; i < w; ++i, p += 4) {
    const int a = p[3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255, (p[c] * 255 + a / 2) / a));
  }
}

}  // namespace

ShotShape ParseShotShape(std::string_view key) {
  for (int i = 0; i < kShotShapes; ++i)
    if (kShapeKeys[size_t(i)] == key) return ShotShape(i);
  return ShotView;
}

std::string_view Key(ShotShape s) { return s >= 0 && s < kShotShapes ? kShapeKeys[size_t(s)] : kShapeKeys[0]; }

const std::array<std::string_view, kShotShapes>& ShotShapeKeys() { return kShapeNames; }

std::vector<std::string> ShotShapeNames() {
  std::vector<std::string> out;
  for (std::string_view k : kShapeNames) out.push_back(i18n::T(k));
  return out;
}

std::pair<int, int> FitLong(int l, float aw, float ah) {
  if (l <= 0) l = 1;
  if (!(aw > 0) || !(ah > 0) || !std::isfinite(aw) || !std::isfinite(ah)) return {l, l};
  if (aw >= ah) return {l, roundUp1(ah / aw * float(l))};
  return {roundUp1(aw / ah * float(l)), l};
}

std::pair<int, int> ShotSize(ShotShape s, int l, int vw, int vh) {
  const int L = std::max(l, 1);
  switch (s) {
    case ShotSquare: return {L, L};
    case ShotWide: return {L, roundUp1(float(L) * 0.5625f)};
    case ShotTall: return {roundUp1(float(L) * 0.5625f), L};
    default: return FitLong(l, float(vw), float(vh));
  }
}

int superSample(int w, int h) { return 2 * int64_t(std::max(w, h)) <= 4096 ? 2 : 1; }

void reuseNRGBA(rl::Image& img, int w, int h) {
  if (img.width == w && img.height == h && img.Valid()) return;
  img.width = w;
  img.height = h;
  img.data.assign(size_t(w) * size_t(h) * 4, 0);
}

// ---- the film ----

void ShotFilm::Unload() {
  if (target_.id != 0) rl::UnloadRenderTexture(target_);
  if (half_.id != 0) rl::UnloadRenderTexture(half_);
  target_ = {};
  half_ = {};
  rw_ = rh_ = 0;
  full_ = {};
  small_ = {};
}

base::Status ShotFilm::ensure(int w, int h) {
  if (target_.id != 0 && rw_ == w && rh_ == h) return {};
  Unload();
  target_ = rl::LoadRenderTexture(w, h);
  if (target_.id == 0) {
    target_ = {};
    return base::Fail(fail(i18n::Mark("this machine would not give us a buffer that big to draw into")));
  }
  rw_ = w;
  rh_ = h;
  return {};
}

base::Status ShotFilm::readBackInto() {
  // Straight into the kept picture: a film taken every frame (a recording)
  // reuses its buffer instead of faulting in a new one.
  if (!rl::LoadImageFromTextureInto(target_.texture, full_))
    return base::Fail(fail(i18n::Mark("the picture could not be read back off the graphics card")));
  if (full_.width != rw_ || full_.height != rh_ || !full_.Valid())
    return base::Fail(fail(i18n::Mark("the picture came back short")));
  // Rows come bottom up: turned over in one pass with the straightening
  // below, which works pixel by pixel.
  const size_t stride = size_t(rw_) * 4;
  uint8_t* px = full_.data.data();
  for (int top = 0, bottom = rh_ - 1; top <= bottom; ++top, --bottom) {
    uint8_t* a = px + size_t(top) * stride;
    uint8_t* b = px + size_t(bottom) * stride;
    if (a != b) std::swap_ranges(a, a + stride, b);
    straightenRow(a, rw_);
    if (a != b) straightenRow(b, rw_);
  }
  return {};
}

base::Result<const rl::Image*> ShotFilm::render(int w, int h, const std::function<void(rl::Rectangle)>& draw,
                                               const Backdrop& bg) {
  if (w <= 0 || h <= 0) return base::Fail(fail(i18n::Mark("the picture has to be at least one pixel")));
  if (w > kMaxShotSide || h > kMaxShotSide)
    return base::Fail(fail(i18n::Mark("the picture has to be at most 8192 pixels on a side")));
  const int s = superSample(w, h);
  const int tw = w * s, th = h * s;
  if (auto st = ensure(tw, th); !st) return base::Fail(st.error());
  rl::BeginTextureMode(target_);
  rl::ClearBackground(bg.clear());
  rl::rlSetBlendFactorsSeparate(kGlSrcAlpha, kGlOneMinusSrcAlpha, kGlOne, kGlOneMinusSrcAlpha, kGlFuncAdd,
                                kGlFuncAdd);
  rl::BeginBlendMode(rl::BLEND_CUSTOM_SEPARATE);
  draw(rl::Rectangle{0, 0, float(tw), float(th)});
  rl::EndBlendMode();
  rl::EndTextureMode();
  // Smoothed on the graphics card where it can; a driver that cannot
  // leaves it to the processor, and the film says so.
  const bool onCard = s == 2 && !processorOnly_;
  if (onCard && rl::CanHalveStraight() && halveOnCard(w, h)) {
    fellBack_ = false;
    bg.under(&small_);
    return &small_;
  }
  fellBack_ = onCard && (rl::HalvingRefused() || rl::CanHalveStraight());
  if (auto st = readBackInto(); !st) return base::Fail(st.error());
  if (s == 1) {
    bg.under(&full_);
    return &full_;
  }
  imgedit::Transform t;
  t.Crop = imgedit::Rect{0, 0, double(tw), double(th)};
  t.OutW = w;
  t.OutH = h;
  t.Smooth = true;
  // Into the kept picture, as the read-back: a film taken every frame
  // reuses its buffer.
  if (auto st = imgedit::RenderInto(&full_, t, small_); !st) return base::Fail(st.error());
  bg.under(&small_);
  return &small_;
}

bool ShotFilm::halveOnCard(int w, int h) {
  if (half_.id != 0 && (half_.texture.width != w || half_.texture.height != h)) {
    rl::UnloadRenderTexture(half_);
    half_ = {};
  }
  if (half_.id == 0) half_ = rl::LoadRenderTextureColorOnly(w, h);
  // The smoothing turns the rows over, so the read gives the top row
  // first, straight alpha, as the processor's path leaves it.
  return half_.id != 0 && rl::HalveStraight(target_, half_) && rl::ReadRenderTextureInto(half_, small_);
}

// ---- 3D view and line art ----

base::Result<const rl::Image*> RasterViewInto(ShotFilm& film, Scene* scene, const rl::Camera3D& cam,
                                              const ShotOpts& o) {
  if (!scene) return base::Fail(base::Error(i18n::T("nothing to export yet")));
  return film.render(
      o.W, o.H,
      [&](rl::Rectangle) {
        rl::BeginMode3D(cam);
        scene->DrawScene(cam, gpu::ModelStyle(o.Style), o.Secs);
        if (o.Grid != kGroundNone) drawGrid3D(o.Grid, gridLookFor(o.Grid), o.Secs, cam.position, smokeRadiusOf(scene));
        rl::EndMode3D();
      },
      o.Bg);
}

base::Result<rl::Image> RasterView(Scene* scene, const rl::Camera3D& cam, const ShotOpts& o) {
  ShotFilm film;
  auto img = RasterViewInto(film, scene, cam, o);
  if (!img) return base::Fail(img.error());
  rl::Image out = **img;
  film.Unload();
  return out;
}

base::Result<const rl::Image*> RasterVectorInto(ShotFilm& film, const vector::Scene& s, int w, int h,
                                                const Backdrop& bg) {
  if (s.Shapes.empty()) return base::Fail(fail(i18n::Mark("nothing to export: there is nothing in the drawing")));
  // The page keeps its shape: a film of another shape (a recording's wide
  // frame) shows it whole and centred, the backdrop in the bands beside it.
  return film.render(
      w, h,
      [&](rl::Rectangle r) {
        const rl::Rectangle p = vectorPageRect(s, r.x, r.y, r.width, r.height);
        drawVectorPage(s, p.x, p.y, p.width, p.height);
      },
      bg);
}

base::Result<rl::Image> RasterVector(const vector::Scene& s, int w, int h) {
  ShotFilm film;
  auto img = RasterVectorInto(film, s, w, h, Backdrop{});
  if (!img) return base::Fail(img.error());
  rl::Image out = **img;
  film.Unload();
  return out;
}

// ---- canvas frames ----

canvasPlace canvasFit(int cw, int ch, int w, int h) {
  canvasPlace p;
  const double s = std::min(double(w) / cw, double(h) / ch);
  if (s >= 1) {
    const double k = std::floor(s);
    p.k = k > kMaxShotSide ? kMaxShotSide : int(k);
    p.sw = cw * p.k;
    p.sh = ch * p.k;
  } else {
    p.k = 0;
    p.sw = std::max(1, int(cw * s + 0.5));
    p.sh = std::max(1, int(ch * s + 0.5));
  }
  p.x0 = (w - p.sw) / 2;
  p.y0 = (h - p.sh) / 2;
  return p;
}

base::Result<const rl::Image*> CanvasFilm::Frame(const doc::Document* d, int w, int h, const Backdrop& bg) {
  if (!d || d->W <= 0 || d->H <= 0) return base::Fail(fail(i18n::Mark("there is no canvas to record")));
  if (w <= 0 || h <= 0) return base::Fail(fail(i18n::Mark("the frame has to be at least one pixel")));
  if (w > kMaxShotSide || h > kMaxShotSide)
    return base::Fail(fail(i18n::Mark("the picture has to be at most 8192 pixels on a side")));
  reuseNRGBA(art, d->W, d->H);
  d->Composite(art.data);
  reuseNRGBA(frame, w, h);
  bg.fill(frame);
  const canvasPlace p = canvasFit(d->W, d->H, w, h);
  if (p.k >= 1) {
    blitBlocks(frame, p.x0, p.y0, art, p.k, bg);
    return &frame;
  }
  imgedit::Transform t;
  t.Crop = imgedit::Rect{0, 0, double(d->W), double(d->H)};
  t.OutW = p.sw;
  t.OutH = p.sh;
  t.Smooth = true;
  auto out = imgedit::Render(&art, t);
  if (!out) return base::Fail(out.error());
  scaled = std::move(*out);
  blitBlocks(frame, p.x0, p.y0, scaled, 1, bg);
  return &frame;
}

}  // namespace views
