#pragma once
// The rig view: the 3D model posed by the rig. The pane keeps a GPU mesh of
// its own, uploaded with one GPU part per rig part (and a last one for the
// quads no part moves), so that each part takes its bone's pose as a model
// matrix every frame. The shell hands it the document and the model once a
// frame (Sync) and draws it like the model view.
#include <cstdint>
#include <memory>
#include <vector>

#include "doc/types.h"
#include "doc/xform.h"
#include "gpu/mesh.h"
#include "rl/rl.h"
#include "views/common/pane.h"
#include "views/view3d/orbit.h"

namespace doc {
class Document;
class Rig;
}  // namespace doc
namespace mesh {
class Model;
}

namespace views {

// What the shell knows of its model this frame: the model, the number of
// full builds made so far (the grouping's generation) and the colour-only
// refreshes since, with the cells the last one changed and the union of
// every one since the last full build.
struct RigViewModel {
  const mesh::Model* Model = nullptr;
  uint64_t Gen = 0;        // full builds
  uint64_t AtlasGen = 0;   // colour-only refreshes, ever
  doc::Rect AtlasLast{};   // the cells of the last one
  doc::Rect AtlasSince{};  // the cells of every one since the last full build
};

// The grouping key: a 64-bit FNV-1a over words, the generation, then per
// part its id, each reference's layer and anchor, and a closing 0. It does
// not move with poses.
uint64_t splitKey(uint64_t gen, const doc::Rig* rig);

struct RigView : PaneState, PaneResources, CameraPane {
  Orbit orbit = NewOrbit(0);
  gpu::Mesh gm;
  uint64_t split = 0;
  bool haveG = false;
  uint64_t atlasSeen = 0;  // the colour refreshes the mesh carries
  uint64_t regroups = 0;   // whole grouped uploads made (tests and benchmarks count them)

  // Regroups the mesh when its key moved; sends the changed atlas rows when
  // only colours did.
  void Sync(const doc::Document& d, const RigViewModel& m);
  // Poses the mesh and draws it through the camera.
  OrbitAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, const doc::Document& d,
                   const RigViewModel& m);
  // The part matrices for n GPU parts (identities without a rig; the last
  // group, the quads no part moves, stays at identity). Valid until the next
  // call.
  const std::vector<rl::Matrix>& matrices(const doc::Document& d, const mesh::Model& model, int n);
  void Unload() override;
  Orbit* Cam() override { return &orbit; }

  // Frame scratch, kept so that a frame reuses its memory.
  std::vector<rl::Matrix> mats_;
  std::vector<doc::Xform> worlds_, places_;
};

// Free orbit at 35/25, distance 6, grid and orb on, no side-wall switch.
std::unique_ptr<RigView> NewRigView();

}  // namespace views
