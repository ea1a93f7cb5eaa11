/*
 * Keeps a GPU mesh, grouped by rig part, in step with the document and poses it each frame. Sync
 * compares splitKey's value against the key the mesh was grouped under. On a change it regroups;
 * otherwise it sends only the atlas cells changed since the last colour refresh it saw. Draw fills
 * one matrix per GPU part through matrices before the orbit camera draws. Unload clears the key
 * state, so the next Sync regroups.
 */
#include "views/anim/rig3d.h"

#include "doc/document.h"
#include "doc/rig.h"
#include "gpu/pose.h"
#include "mesh/model.h"
#include "rl/core/rmath.h"

#include <algorithm>

namespace views {

uint64_t splitKey(uint64_t gen, const doc::Rig* rig) {
  uint64_t h = 1469598103934665603ULL;
  const auto mix = [&h](uint64_t w) { h = (h ^ w) * 0x100000001B3ULL; };
  // Signed values enter as their 64-bit two's complement.
  const auto word = [](int v) { return uint64_t(int64_t(v)); };
  mix(gen);
  // Without a rig the key depends on the generation alone.
  if (!rig) return h;
  for (const doc::Part& p : rig->Parts) {
    mix(word(p.ID));
    for (const doc::PartRef& ref : p.Refs) {
      mix(word(ref.LayerID));
      mix(word(ref.Anchor));
    }
    // A 0 after each part's references means moving a reference into the next part changes the
    // key.
    mix(0);
  }
  return h;
}

void RigView::Sync(const doc::Document& d, const RigViewModel& m) {
  if (!m.Model) return;
  const uint64_t k = splitKey(m.Gen, d.Rig.get());
  // haveG forces a regroup after Unload or on the first call, whatever the key.
  if (k != split || !haveG) {
    gm.UpdateRigged(*m.Model, m.Model->RigGroups(d));
    split = k;
    haveG = true;
    ++regroups;
    // A whole upload already carries the current colours, so every refresh up to now counts as
    // seen.
    atlasSeen = m.AtlasGen;
    return;
  }
  // No new colour refresh: nothing to send.
  if (atlasSeen == m.AtlasGen) return;
  // A colour-only refresh: the grouping stands, only atlas rows travel. One
  // refresh behind sends its cells; more (a frame this view skipped) send
  // every cell changed since the grouping.
  gm.UpdateAtlasRect(*m.Model, atlasSeen + 1 == m.AtlasGen ? m.AtlasLast : m.AtlasSince);
  atlasSeen = m.AtlasGen;
}

const std::vector<rl::Matrix>& RigView::matrices(const doc::Document& d, const mesh::Model& model, int n) {
  // Every GPU part starts at identity; a negative n yields an empty list.
  mats_.assign(size_t(std::max(n, 0)), rl::MatrixIdentity());
  const doc::Rig* rig = d.Rig.get();
  if (!rig) return mats_;
  const mesh::Place place = model.Place();
  rig->BoneWorlds(true, &worlds_);
  rig->PlaceParts(worlds_, &places_);
  // Stopping at n − 1 keeps the last group, the quads no part moves, at identity.
  for (size_t i = 0; i < places_.size() && int(i) < n - 1; ++i) {
    doc::Xform x = places_[i];
    // Posed at scale 1, as the test assumes when it rebuilds the expected matrix.
    if (x.Scale == 0) x.Scale = 1;
    mats_[i] = gpu::PoseMatrix(place, x);
  }
  return mats_;
}

OrbitAction RigView::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, const doc::Document& d,
                          const RigViewModel& m) {
  // Only a grouped mesh is posed, with exactly one matrix per GPU part.
  if (m.Model && haveG) gm.Pose(matrices(d, *m.Model, gm.Parts()));
  return orbit.Draw(ctx, id, r, haveG ? &gm : nullptr, nullptr);
}

void RigView::Unload() {
  gm.Unload();
  haveG = false;
  split = 0;
  atlasSeen = 0;
  orbit.Unload();
}

std::unique_ptr<RigView> NewRigView() {
  auto v = std::make_unique<RigView>();
  v->orbit.HideRimToggle = true;
  return v;
}

}  // namespace views
