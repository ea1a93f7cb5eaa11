#pragma once
// The GPU copy of one model: the colour atlas as a texture, the quads as
// unindexed triangle soups (one per part) and one model matrix per part,
// drawn flat or in a shaded material style.
//
// A colour-only edit re-sends just the atlas rows it touched. A model built
// from the one this mesh holds (mesh::Model::BuiltFrom) with the same
// placement and atlas size is patched: the quads the build kept are moved
// within the soup, only the others are made, and the GPU buffers take only
// the stretch from the first changed vertex to the last. Any other model is
// uploaded whole. The float lists and buffers of each part are kept and
// refilled by the next upload of the same part index, and the texture is
// re-created only when the atlas size changes, so a same-size rebuild
// allocates nothing.
// A part's vertices lie in GPU buffers of a fixed size each (kChunkVertices,
// a few megabytes), drawn one after another: a soup that grows takes new
// buffers for its new vertices only, and no single call asks the driver
// for the whole model's memory at once (a software renderer clears every
// byte of a new buffer, and the first touch of fresh pages is slow).
// When the atlas is taller than the GPU allows, its bands are laid out in a
// grid in the texture and the UVs are remapped at upload. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "doc/types.h"
#include "gpu/style.h"
#include "mesh/flight.h"
#include "mesh/model.h"
#include "rl/rl.h"
#include "gpu/scene.h"

namespace gpu {

class Mesh : public Scene {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh() override = default;  // GPU objects go with Unload, while the context lives

  // Full upload with one part holding every quad (patched when it can be).
  void Update(const mesh::Model& m);
  // As Update, for a model built from the one this mesh holds whose atlas,
  // when it is the one this mesh sent last, changed only in the canvas
  // rectangle changed (cells, upper bounds exclusive): then only those
  // atlas rows are sent.
  void UpdateChanged(const mesh::Model& m, doc::Rect changed);
  // Full upload with one part per group of quad indices; an empty group is a
  // part without geometry (never "every quad").
  void UpdateRigged(const mesh::Model& m, const std::vector<std::vector<int32_t>>& groups);
  // A whole model sent a slice at a time while the model held is drawn:
  // Stage takes m's soup (made by Model::SoupRange, e.g. on the thread that
  // built it) and sends m's atlas rows changed since the one this mesh holds
  // when it shares that atlas; each Step sends at most about bytes of
  // vertices and atlas rows, and the last one switches the parts, bounds,
  // placement and texture together. Any other update, an Unload, or a Step
  // for another model drops what was staged.
  void Stage(const mesh::Model& m, mesh::Soup soup, doc::Rect changed);
  // True once nothing is staged (the staged model is the one drawn).
  bool Step(const mesh::Model& m, int64_t bytes);
  bool Staging() const { return staged_.on; }
  // Re-sends the atlas rows of the changed canvas rectangle (clipped; cells
  // x0..x1, y0..y1, the upper bounds exclusive). When the texture is missing
  // or the atlas size changed, the whole atlas is sent instead.
  void UpdateAtlasRect(const mesh::Model& m, doc::Rect r);
  int Parts() const { return int(parts_.size()); }
  // The part matrices; ignored unless there is one per part.
  void Pose(const std::vector<rl::Matrix>& mats);
  void DrawScene(const rl::Camera3D& camera, ModelStyle style, double t) override;
  // A piece is kPieceBuffers buffers, in the order DrawScene draws them.
  int ScenePieces() const override;
  void DrawScenePiece(const rl::Camera3D& camera, ModelStyle style, double t, int piece) override;
  static constexpr int kPieceBuffers = 16;
  std::tuple<rl::Vector3, rl::Vector3, bool> SceneBounds() const override;
  // Releases the part meshes and the texture; the material stays for a
  // later upload.
  void Unload();

  // For tests and benchmarks.
  const rl::Texture2D& Texture() const { return tex_; }
  const std::vector<float>& PartUVs(int i) const { return parts_[size_t(i)].uvs; }
  const std::vector<float>& PartPositions(int i) const { return parts_[size_t(i)].positions; }
  const std::vector<float>& PartNormals(int i) const { return parts_[size_t(i)].normals; }
  const rl::Matrix& PartMatrix(int i) const { return mats_[size_t(i)]; }
  bool PartUp(int i) const { return parts_[size_t(i)].up; }
  // The GPU buffers of part i, each holding kChunkVertices vertices of its
  // soup in turn (the last one the rest).
  const std::vector<rl::Mesh>& PartBuffers(int i) const { return parts_[size_t(i)].gl; }
  // The vertices a part's buffer holds: a whole number of quads.
  static constexpr int kChunkVertices = 6 * 16384;
  // Tests: a smaller size (a multiple of 6; 0 restores kChunkVertices).
  static void SetChunkVerticesForTesting(int vertices);
  // Bytes sent to the texture by the last upload or atlas update.
  int64_t TextureBytesSent() const { return texBytes_; }
  // Vertices sent by the last Update and whether it patched the soup.
  int64_t VerticesSent() const { return vertsSent_; }
  bool LastPatched() const { return patched_; }

 private:
  struct meshPart {
    std::vector<rl::Mesh> gl;  // the buffers, kChunkVertices vertices of room each
    std::vector<float> positions, normals, uvs;
    bool up = false;
  };
  // Where the atlas bands sit in the texture: one column (the atlas itself)
  // or a grid of cols blocks a row.
  struct Grid {
    bool on = false;
    int cols = 1;
  };

  // A model on its way in: its part, and its texture when it does not
  // share the one held.
  struct staging {
    bool on = false;
    uint64_t serial = 0;
    meshPart part;
    size_t sent = 0;  // vertices in the buffers
    bool texture = false;
    rl::Texture2D tex;
    int32_t texW = 0, texH = 0;
    Grid grid;
    int rows = 0;  // atlas rows in the texture
  };

  void dropStaged();
  void switchStaged(const mesh::Model& m);
  // A texture for atlas a: its size, and the grid its bands are laid out in
  // when it is taller than the GPU allows; no texture (id 0) when it does
  // not fit even so.
  rl::Texture2D makeTexture(const mesh::Atlas& a, Grid& grid);
  void upload(const mesh::Model& m, const std::vector<std::vector<int32_t>>* groups, const doc::Rect* changed);
  void sendAtlasRect(const mesh::Atlas& a, doc::Rect r);
  // The soup of m made from the one held (built from it): false when the
  // kept runs do not fit it, and nothing was changed.
  bool patch(const mesh::Model& m);
  // Sends vertices [first, last) of part p into the buffers that hold them,
  // and every vertex beyond the buffers it has into new ones; the buffers
  // beyond its soup go.
  void send(meshPart& p, size_t first, size_t last);
  // Sends vertices [first, last) of p into its buffers, which hold them.
  static void sendRange(const meshPart& p, size_t first, size_t last);
  // A new buffer of p for vertices [first, last), first at a buffer's
  // start; false when none could be made.
  static bool addBuffer(meshPart& p, size_t first, size_t last);
  // Each buffer draws the vertices of p's soup it holds.
  static void countBuffers(meshPart& p);
  static void releaseBuffers(meshPart& p);
  void remapQuadUVs(const mesh::Model& m, const mesh::Quad& q, float* uvs) const;
  static void remapQuadUVs(const mesh::Model& m, const mesh::Quad& q, float* uvs, const rl::Texture2D& tex,
                           Grid grid);
  void uploadTexture(const mesh::Atlas& a);
  void sendRows(const mesh::Atlas& a, int y0, int y1);
  int64_t sendRows(const mesh::Atlas& a, int y0, int y1, const rl::Texture2D& tex, Grid grid);
  void remapUVs(const mesh::Model& m, const std::vector<int32_t>* group, std::vector<float>& uvs) const;
  // Draws the buffers [from, to) of all parts taken in order.
  void drawBuffers(const rl::Camera3D& camera, ModelStyle style, double t, size_t from, size_t to);

  std::vector<meshPart> parts_;
  bool uploaded_ = false;
  std::vector<rl::Matrix> mats_;
  rl::Texture2D tex_;
  int32_t texW_ = 0, texH_ = 0;  // the atlas size the texture was made for
  Grid grid_;
  bool tooBigWarned_ = false;
  rl::Material mat_;
  bool hasMat_ = false;
  rl::Shader flatShader_;
  rl::Vector3 min_, max_;
  bool empty_ = true;
  mesh::Place place_;
  int64_t texBytes_ = 0;
  std::weak_ptr<const mesh::Atlas> atlasSent_;  // the atlas the texture holds
  uint64_t serial_ = 0;  // the build the single part's soup was made from (0: none, or rigged)
  int64_t vertsSent_ = 0;
  bool patched_ = false;
  staging staged_;
};

// Releases the three material programs at shutdown; none is built again in
// this run.
void UnloadShaders();

// Tests: the fragment source a style compiles from (empty: the built-in one),
// set before the style is first drawn; the style counts as untried again.
void SetStyleSourceForTesting(ModelStyle style, std::string_view fragment);

}  // namespace gpu
