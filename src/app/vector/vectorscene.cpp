// The line art's one read-only path from the current model to a scene: the
// vector values kept in memory per owner (read from the configuration once
// per run), the surface cache, the camera, and the SVG export.
#include <chrono>

#include "app/app.h"
#include "app/vector/vector.h"
#include "export/pictures.h"
#include "i18n/i18n.h"
#include "vector/layout.h"
#include "vector/styles.h"
#include "views/vector/vectorpage.h"

namespace app {

// "common" is the table shared by all styles; any other owner is taken as a renderer ID and gets
// that style's table.
std::vector<vector::Param> vectorTable(std::string_view owner) {
  if (owner == "common") return vector::Common();
  return vector::RendererByID(owner).Params();
}

// Values are kept per owner once made; the first request restores them from the saved map, or from
// an empty map so every row starts at its default.
vector::Values& App::vectorValues(std::string_view owner) {
  if (auto it = vecValues_.find(owner); it != vecValues_.end()) return it->second;
  const std::optional<config::ValueMap> saved = cfg_.VectorValues(owner);
  vector::Values v = vector::Restore(vectorTable(owner), saved ? *saved : config::ValueMap{});
  return vecValues_.emplace(std::string(owner), std::move(v)).first->second;
}

// Rebuilt only when the model generation has moved past the one it was built from; with no model
// there is no surface.
std::shared_ptr<const vector::Surface> App::vectorSurface() {
  if (!Model()) return nullptr;
  if (!vecSurface_ || vecSurfaceGen_ != modelGen_) {
    vecSurface_ = std::make_shared<const vector::Surface>(vector::BuildSurface(Model()));
    vecSurfaceGen_ = modelGen_;
  }
  return vecSurface_;
}

std::pair<vector::Camera, bool> App::vectorCamera() {
  const shotCamera c = lookingThrough();
  return {views::CameraToVector(c.cam), c.live};
}

// The model is synced first so that the surface, the frame and the model all describe the current
// document; projection comes from common's ortho setting, overriding the camera passed in.
vector::Scene App::vectorSceneFrom(std::string_view id, vector::Camera cam) {
  syncModel();
  const vector::Values& common = vectorValues("common");
  cam.Ortho = vector::OrthoFrom(common);
  const vector::Renderer& r = vector::RendererByID(id);
  vector::Request q;
  q.Surface = vectorSurface();
  q.Model = Model();
  q.Camera = cam;
  q.Frame = vector::FrameFrom(common, Model(), doc_->W, doc_->H);
  q.Look = vector::LookFrom(common);
  q.Hidden = vector::HiddenFrom(common);
  // A style's values live under its own ID, next to the common ones.
  q.Values = vectorValues(r.ID());
  return r.Render(q);
}

base::Error App::errNothingToDraw() { return base::Error(i18n::T("nothing to export: there is nothing in the drawing")); }

// True only when the paper's alpha is exactly 255.
bool App::vectorPaperOpaque() { return vector::LookFrom(vectorValues("common")).Paper.a == 255; }

vector::Scene App::vectorScene(std::string_view id) { return vectorSceneFrom(id, vectorCamera().first); }

void App::exportSVG(std::string_view id) {
  dropFloat();
  const std::string failed = i18n::T("SVG export failed");
  // The targets are asked for first, so a run without a project fails before anything is rendered.
  auto targets = exportTargets(std::chrono::system_clock::now());
  if (!targets) return reportWriteFailure(failed, targets.error());
  const vector::Scene s = vectorScene(id);
  if (s.Shapes.empty()) return reportWriteFailure(failed, errNothingToDraw());
  auto path = exporter::SVG(*targets, s);
  if (!path) return reportWriteFailure(failed, path.error());
  afterExport(*path);
  // Copied after afterExport, so it takes whatever lastExport_ holds at that point.
  lastVectorExport_ = lastExport_;
}

}  // namespace app
