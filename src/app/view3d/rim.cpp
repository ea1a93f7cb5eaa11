// Painting the model's side walls from the 3D view: the pointer's ray is
// cast against the wall quads, the hit resolved to one cell of one layer,
// and that cell's side colour painted or cleared. Each stroke on one layer
// is one undo step; the wall cell under the pointer is outlined.
#include "app/app.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "views/common/pickslot.h"

namespace app {

void App::resolveRim(int paneID, const views::OrbitAction& act) {
  if (rimStroke_ && paneID == rimStrokePane_) rimStrokePaneDrawn_ = true;
  if (!act.RimHover || !haveModel_) {
    // Another 3D view that is merely not hovered leaves the stroke alone:
    // with two views on screen a drag in one stays one undo step.
    const bool mine = rimPane_ == paneID;
    if (mine) {
      rimPane_ = 0;
      rimHasHit_ = false;
    }
    if (mine || !haveModel_) endRimStroke();
    return;
  }
  auto [hit, found] = model_.Pick(mesh::SideWalls, act.Ray.position, act.Ray.direction);
  rimPane_ = paneID;
  rimHit_ = hit;
  rimHasHit_ = found;
  if (!found) {
    // A drag stays one stroke while the pointer crosses empty space; a
    // button let go there ends it, so the next drag is an undo step of its
    // own.
    if (!act.RimPaintDown && !act.RimEraseDown) endRimStroke();
    return;
  }
  if (act.RimPaintDown) {
    rimStrokePane_ = paneID;
    paintRim(doc_->SlotColor(views::PickSlot()), hit);
  } else if (act.RimEraseDown) {
    rimStrokePane_ = paneID;
    paintRim(doc::Color{0, 0, 0, 0}, hit);
  } else {
    endRimStroke();
  }
}

void App::paintRim(doc::Color c, const mesh::Hit& hit) {
  if (rimStroke_ && rimStrokeLayer_ != hit.Layer) endRimStroke();
  if (!rimStroke_) {
    doc_->BeginSideStroke(hit.Layer);
    rimStroke_ = true;
    rimStrokeLayer_ = hit.Layer;
    rimStrokePaneDrawn_ = true;
  }
  doc_->PaintSide(hit.Layer, hit.X, hit.Y, c);
}

void App::endRimStroke() {
  if (!rimStroke_) return;
  doc_->Commit();
  rimStroke_ = false;
}

void App::endOrphanRimStroke() {
  if (rimStroke_ && !rimStrokePaneDrawn_) endRimStroke();
  rimStrokePaneDrawn_ = false;
}

void App::drawRimHighlight() {
  if (!rimHasHit_ || !haveModel_ || rimHit_.Quad < 0 || size_t(rimHit_.Quad) >= model_.Quads.size()) return;
  const mesh::Corners c = model_.Corners(model_.CellQuad(rimHit_.Quad, rimHit_.X, rimHit_.Y));
  const rl::Vector3 lift{c.N.x * 0.004f, c.N.y * 0.004f, c.N.z * 0.004f};
  auto at = [&](int k) {
    const rl::Vector3 p = c.P[size_t(k)];
    return rl::Vector3{p.x + lift.x, p.y + lift.y, p.z + lift.z};
  };
  for (int k = 0; k < 4; ++k) rl::DrawLine3D(at(k), at((k + 1) % 4), theme::Yellow);
}

}  // namespace app
