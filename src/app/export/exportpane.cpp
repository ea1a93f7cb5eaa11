// The Export pane on the application's side: what it shows (its model),
// what its answers do (the switches, then the first requested export), and
// the picture size and shot shape menus its size and shape buttons open.
#include <cstdlib>

#include "app/app.h"
#include "app/project/pack.h"
#include "export/formats.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"

namespace app {

// Built fresh on each call. Asking for the shot camera can also update the kept angles and size.
views::ExportModel App::exportModel() {
  views::ExportModel m;
  m.Dir = projectDir_;
  m.CanReveal = canReveal();
  m.RevealAfter = cfg_.RevealExportsOn();
  m.ImageSize = cfg_.ImageSizePx();
  m.Shape = views::ParseShotShape(cfg_.ShotShape3D());
  m.Transparent = cfg_.ShotTransparentOn();
  m.Unlit = cfg_.ExportUnlitOn();
  m.Posed = cfg_.ExportPosedOn();
  m.WhyNoPosed = views::whyNoPosedView(doc_.get());
  const shotView v = lookingThroughAnglesFrom(kKindView3D);
  // Uses the same sizing as writeViewPNG, so the pane shows the size a view picture from this
  // camera gets.
  std::tie(m.ShotW, m.ShotH) = views::ShotSize(m.Shape, m.ImageSize, v.w, v.h);
  m.Following = v.live;
  return m;
}

bool App::canReveal() {
  // Looking along PATH allocates: asked again only when PATH changed.
  const char* path = std::getenv("PATH");
  const std::string_view now = path ? path : "";
  // Checked on the first call and again each time PATH changes.
  if (!revealKnown_ || now != revealPath_) {
    revealPath_ = now;
    revealCan_ = fsbrowse::RevealAvailable();
    revealKnown_ = true;
  }
  return revealCan_;
}

// Every changed switch is saved on its own, before anything else. After that only the first
// requested action runs, in the order below, so an export format takes priority over a picture or
// a menu.
void App::applyExport(const views::ExportAction& act) {
  if (act.RevealAfterChanged) {
    cfg_.SetRevealExports(act.RevealAfter);
    saveConfig();
  }
  if (act.TransparentChanged) {
    cfg_.SetShotTransparent(act.Transparent);
    saveConfig();
  }
  if (act.PosedChanged) {
    cfg_.SetExportPosed(act.Posed);
    saveConfig();
  }
  if (act.UnlitChanged) {
    cfg_.SetExportUnlit(act.Unlit);
    saveConfig();
  }
  if (act.Format) return exportFormat(*act.Format);
  if (act.PNG) return exportPNG();
  if (act.SVG) return exportSVG(cfg_.VectorRendererID());
  if (act.VectorPNG) return queueVectorPNG(cfg_.VectorRendererID());
  // Queued like queueViewPNG, but through lookingThrough, so it also works with no 3D view open,
  // using the kept or framed angles.
  if (act.ViewPNG) {
    const shotCamera c = lookingThrough();
    pendingImage p;
    p.kind = pendingImage::picture::View3D;
    p.cam = c.cam;
    p.viewW = c.w;
    p.viewH = c.h;
    pendingImage_ = p;
    return;
  }
  // The menus open at the pressed button's rectangle.
  if (act.PickSize) return openImageSizeMenu(act.PickAt);
  if (act.PickShape) return openShotShapeMenu(act.PickAt);
  if (act.ShowFolder) return showExportsFolder();
  if (act.Pack) return openPackPicker();
}

void App::openImageSizeMenu(rl::Rectangle at) {
  const std::vector<std::string> items = views::ImageSizeNames();
  const rl::Vector2 c = menuCorner(at, items);
  // The id must match the one exportMenuOpen checks.
  imageSizeMenu_.OpenMenu("imagesizemenu", c.x, c.y, items, screenRect());
}

void App::openShotShapeMenu(rl::Rectangle at) {
  const std::vector<std::string> items = views::ShotShapeNames();
  const rl::Vector2 c = menuCorner(at, items);
  shotShapeMenu_.OpenMenu("shotshapemenu", c.x, c.y, items, screenRect());
}

void App::setImageSize(int i) {
  // An index outside the list, such as -1, changes nothing and saves nothing.
  if (i < 0 || i >= int(views::ImageSizes.size())) return;
  cfg_.SetImageSizePx(views::ImageSizes[size_t(i)]);
  saveConfig();
}

void App::setShotShape(int i) {
  // Checked against kShotShapes before the index is turned into a ShotShape.
  if (i < 0 || i >= views::kShotShapes) return;
  cfg_.SetShotShape3D(views::Key(views::ShotShape(i)));
  saveConfig();
}

void App::processImageSizeMenu() {
  // The size is only set when the menu reports a pick.
  if (auto [i, picked] = imageSizeMenu_.Process(ctx_); picked) setImageSize(i);
}

void App::processShotShapeMenu() {
  if (auto [i, picked] = shotShapeMenu_.Process(ctx_); picked) setShotShape(i);
}

// Any other id reports closed.
bool App::exportMenuOpen(std::string_view id) const {
  if (id == "imagesizemenu") return imageSizeMenu_.popup().IsOpen();
  if (id == "shotshapemenu") return shotShapeMenu_.popup().IsOpen();
  return false;
}

}  // namespace app
