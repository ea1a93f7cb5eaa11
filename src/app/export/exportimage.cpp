// Pictures of the 3D view and of the line art: queued while the panes draw,
// rendered off screen at the start of the next frame, and the one shot
// camera that pictures, the line art and recordings look through.
#include <chrono>

#include "app/app.h"
#include "app/export/export.h"
#include "export/pictures.h"
#include "gpu/style.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "views/view3d/shot.h"

namespace app {

// Starts from NewOrbit(0)'s angles and frames them on the bounds only when there are any. The flag
// tells the caller whether framing happened.
std::pair<views::OrbitAngles, bool> defaultShotAngles(rl::Vector3 min, rl::Vector3 max, bool have) {
  views::Orbit o = views::NewOrbit(0);
  if (!have) return {o.Angles(), false};
  o.Frame(min, max);
  return {o.Angles(), true};
}

// A null orbit leaves any queued picture in place. The camera is taken now; the view size only
// when both sides are positive, otherwise pendingImage keeps its own.
void App::queueViewPNG(const views::Orbit* o) {
  if (!o) return;
  pendingImage p;
  p.kind = pendingImage::picture::View3D;
  p.cam = o->Camera();
  const auto [w, h] = o->ViewSize();
  if (w > 0 && h > 0) {
    p.viewW = w;
    p.viewH = h;
  }
  // Replaces any waiting picture, so the later of two requests in one frame is the one made.
  pendingImage_ = std::move(p);
}

void App::queueVectorPNG(std::string_view renderer) {
  pendingImage p;
  p.kind = pendingImage::picture::LineArt;
  p.renderer = renderer;
  pendingImage_ = std::move(p);
}

// The picture is taken at most once per frame: a failure of the targets or the writer is reported,
// not retried.
void App::runPendingImage() {
  if (!pendingImage_) return;
  // Cleared first: a failing picture is not tried again.
  const pendingImage p = std::move(*pendingImage_);
  pendingImage_.reset();
  // The export targets come from the current time, once for whichever picture is waiting.
  auto targets = exportTargets(std::chrono::system_clock::now());
  if (!targets) return reportWriteFailure(i18n::T("PNG export failed"), targets.error());
  dropFloat();
  syncModel();
  switch (p.kind) {
    case pendingImage::picture::LineArt: return writeVectorPNG(*targets, p.renderer);
    case pendingImage::picture::View3D: return writeViewPNG(*targets, p);
  }
}

// An empty answer means the shot may go ahead. A missing project is reported before a missing
// model.
std::string_view App::whyNoShot() const {
  if (!hasProject()) return i18n::TV("save the project first — its exports live in its folder");
  if (!haveModel_ || model_.Quads.empty()) return i18n::TV("nothing to export yet");
  return {};
}

void App::writeViewPNG(const exporter::Targets& t, const pendingImage& p) {
  // A refusal is not a write failure: both lines get the bare reason, without the "PNG export
  // failed" prefix.
  if (const std::string_view why = whyNoShot(); !why.empty()) {
    status_ = why;
    lastExport_ = status_;
    return;
  }
  const std::string failed = i18n::T("PNG export failed");
  views::ShotOpts o;
  // The size comes from the shot shape, the picture size and the view size taken when the picture
  // was queued.
  std::tie(o.W, o.H) = views::ShotSize(views::ParseShotShape(cfg_.ShotShape3D()), cfg_.ImageSizePx(), p.viewW,
                                       p.viewH);
  o.Style = int(gpu::ParseModelStyle(cfg_.Model3D()));
  o.Grid = views::kGroundNone;
  o.Secs = 0;
  o.Bg.Cell = 0;
  // Transparent means all four channels are zero; otherwise the theme's background fills the
  // picture.
  o.Bg.Tone = cfg_.ShotTransparentOn() ? rl::Color{0, 0, 0, 0} : theme::Bg;
  auto img = views::RasterView(gpuMesh_.get(), p.cam, o);
  if (!img) return reportWriteFailure(failed, img.error());
  // The suffix names the file, e.g. block.view.png.
  auto path = exporter::Image(t, ".view.png", *img);
  if (!path) return reportWriteFailure(failed, path.error());
  afterExport(*path);
}

void App::writeVectorPNG(const exporter::Targets& t, std::string_view renderer) {
  const std::string failed = i18n::T("PNG export failed");
  const vector::Scene s = vectorScene(renderer);
  // An empty scene is refused before anything is rasterized or written.
  if (s.Shapes.empty()) return reportWriteFailure(failed, errNothingToDraw());
  // Fitted within the configured picture size while keeping the scene's W:H.
  const auto [w, h] = views::FitLong(cfg_.ImageSizePx(), s.W, s.H);
  auto img = views::RasterVector(s, w, h);
  if (!img) return reportWriteFailure(failed, img.error());
  auto path = exporter::Image(t, ".vector.png", *img);
  if (!path) return reportWriteFailure(failed, path.error());
  afterExport(*path);
  // Copied after afterExport, so it holds the line that export just set.
  lastVectorExport_ = lastExport_;
}

// The wanted kind is searched first, then the other 3D kind. A leaf counts only if its pane record
// exists and is a CameraPane, so a view not yet drawn is skipped.
views::Orbit* App::orbitPreferring(Kind k) {
  const Kind other = k == kKindView3D ? kKindRig3D : kKindView3D;
  for (Kind want : {k, other}) {
    views::Orbit* found = nullptr;
    eachLeaf(spaces_->Panes().Root.get(), [&](ui::Node* n) {
      if (found || n->Kind != want) return;
      if (auto* cp = dynamic_cast<views::CameraPane*>(paneStates_.Find(n->ID(), want))) found = cp->Cam();
    });
    if (found) return found;
  }
  return nullptr;
}

// There are three sources, in order: a live view, whose angles and positive size are kept; the
// angles kept from the last view seen; or angles framed on the mesh, kept only when framing
// succeeded.
App::shotView App::lookingThroughAnglesFrom(Kind k) {
  if (views::Orbit* o = orbitPreferring(k)) {
    shotAngles_ = o->Angles();
    haveShotCam_ = true;
    if (const auto [w, h] = o->ViewSize(); w > 0 && h > 0) {
      shotW_ = w;
      shotH_ = h;
    }
    return {shotAngles_, shotW_, shotH_, true};
  }
  if (haveShotCam_) return {shotAngles_, shotW_, shotH_, false};
  // Without a mesh the tuple's flag is false, so the unframed start angles are used.
  auto [min, max, ok] = gpuMesh_ ? gpuMesh_->SceneBounds() : std::tuple<rl::Vector3, rl::Vector3, bool>{};
  auto [angles, framed] = defaultShotAngles(min, max, ok);
  if (framed) {
    shotAngles_ = angles;
    haveShotCam_ = true;
  }
  // The size may still be that of an earlier view.
  return {angles, shotW_, shotH_, false};
}

App::shotCamera App::lookingThrough() {
  const shotView v = lookingThroughAnglesFrom(kKindView3D);
  return {v.angles.Camera(), v.w, v.h, v.live};
}

}  // namespace app
