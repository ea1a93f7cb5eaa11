// Grouping the model by island and by rig part, and posing islands.
#include "doc/rig_doc.h"
#include "mesh/model.h"

namespace mesh {

namespace {

// An empty part list counts the same as no rig.
bool hasParts(const doc::Document& d) { return d.Rig && !d.Rig->Parts.empty(); }

// Calls fn(part index, island index) for every reference, parts and their
// references in order, that resolves to an island of the list.
template <class F>
void eachResolved(const doc::Document& d, const std::vector<doc::Island>& islands, F&& fn) {
  // Precondition: d.Rig is non-null, since it is read here unchecked. Callers test hasParts or Rig
  // first.
  const auto& parts = d.Rig->Parts;
  for (size_t p = 0; p < parts.size(); p++)
    for (const doc::PartRef& r : parts[p].Refs) {
      int k = doc::IslandOfRef(islands, r.LayerID, r.Anchor);
      // A negative index means the reference lies on no island of the list, so fn is not called
      // for it.
      if (k >= 0) fn(p, size_t(k));
    }
}

}  // namespace

// Islands without quads are dropped, so an output index need not match the island index. Island
// keeps the original index.
std::vector<Part> Model::Parts(const doc::Document& d) const {
  std::vector<Part> out;
  std::vector<std::vector<int32_t>> by = QuadsByIsland();
  for (size_t k = 0; k < Islands.size(); k++) {
    if (by[k].empty()) continue;
    const doc::Island& is = Islands[k];
    Part p;
    p.Name = is.Name;
    // An island whose layer index is out of range keeps a default Layer name but still records
    // LayerIndex.
    if (is.Layer >= 0 && size_t(is.Layer) < d.Layers.size()) p.Layer = d.Layers[size_t(is.Layer)]->Name;
    p.LayerIndex = is.Layer;
    p.Cells = int(is.Cells.size());
    // Moving out of by is fine, since by is local and each slot is used once.
    p.Quads = std::move(by[k]);
    p.Island = int(k);
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<std::vector<int32_t>> Model::RigGroups(const doc::Document& d) const {
  const int32_t n = int32_t(Quads.size());
  // Without parts there is one group holding every quad index in order.
  if (!hasParts(d)) {
    std::vector<int32_t> all(static_cast<size_t>(n));
    for (int32_t q = 0; q < n; q++) all[size_t(q)] = q;
    return {std::move(all)};
  }
  const size_t parts = d.Rig->Parts.size();
  // Group p holds part p's quads. The extra last group collects every quad no part claims.
  std::vector<std::vector<int32_t>> groups(parts + 1);
  std::vector<std::vector<int32_t>> by = QuadsByIsland();
  std::vector<bool> taken(Islands.size(), false);
  eachResolved(d, Islands, [&](size_t p, size_t k) {
    // The first reference to an island wins, so a later part naming the same island adds nothing.
    if (taken[k]) return;
    taken[k] = true;
    groups[p].insert(groups[p].end(), by[k].begin(), by[k].end());
  });
  for (int32_t q = 0; q < n; q++) {
    int32_t k = size_t(q) < QuadIsland.size() ? QuadIsland[size_t(q)] : -1;
    // Quads with no island record, or with an island outside the list, also fall into the last
    // group.
    if (k < 0 || size_t(k) >= taken.size() || !taken[size_t(k)]) groups[parts].push_back(q);
  }
  return groups;
}

// Unlike RigGroups, each resolved reference overwrites the pose, so the last part naming an island
// poses it. Islands no part names keep a default Xform.
std::vector<doc::Xform> Model::IslandPoses(const doc::Document& d) const {
  std::vector<doc::Xform> poses(Islands.size());
  if (!d.Rig) return poses;
  std::vector<doc::Xform> placed = d.Rig->PlaceParts(true);
  if (d.Rig->Parts.empty()) return poses;
  eachResolved(d, Islands, [&](size_t p, size_t k) {
    // A part index beyond what PlaceParts returned leaves the island's pose untouched.
    if (p < placed.size()) poses[k] = placed[p];
  });
  return poses;
}

std::vector<int> Model::IslandBones(const doc::Document& d) const {
  std::vector<int> bones(Islands.size(), 0);
  if (!hasParts(d)) return bones;
  // The last referencing part's bone wins, and islands no part names keep bone 0.
  eachResolved(d, Islands, [&](size_t p, size_t k) { bones[k] = d.Rig->Parts[p].Bone; });
  return bones;
}

// Face i is looked up through QuadIsland[i], so faces are taken to follow quad order. An unposed
// rig returns the rest sheet unchanged.
Sheet Model::SheetPosed(const doc::Document& d) const {
  mesh::Sheet s = Sheet();
  if (!d.Rig || !d.Rig->Posed()) return s;
  std::vector<doc::Xform> poses = IslandPoses(d);
  const mesh::Place pl = Place();
  for (size_t i = 0; i < s.Faces.size(); i++) {
    int32_t k = i < QuadIsland.size() ? QuadIsland[i] : -1;
    if (k < 0 || size_t(k) >= poses.size()) continue;
    const doc::Xform& x = poses[size_t(k)];
    // Identity poses are skipped to save work.
    if (x.IsIdentity()) continue;
    SheetFace& f = s.Faces[i];
    for (Vec3& p : f.Pos) p = pl.PoseWorld(x, p);
    // The normal goes through PoseWorldDir, so the pose's translation does not move it.
    f.N = pl.PoseWorldDir(x, f.N);
  }
  return s;
}

}  // namespace mesh
