// The model's vertices in real GL buffers (under Xvfb): whatever way the
// soup got there (a whole upload, patches that grow and shrink it across
// buffer boundaries, a model staged a slice at a time, a rigged upload),
// the buffers read back from the driver hold exactly the soup and draw
// exactly its vertices, and a model drawn from many small buffers is the
// same picture as from one.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gpu/mesh.h"
#include "rl/core/image.h"
#include "rl/core/rmath.h"
#include "rl/rl.h"
#include "gpu/test_window.h"

namespace gpu {
namespace {

constexpr int kSmall = 6 * 3;  // vertices a buffer holds in these tests

// w x h cells, `layers` layers, every cell but each skip-th painted.
std::unique_ptr<doc::Document> Painted(int w, int h, int layers, int skip) {
  auto d = doc::New(w, h);
  for (int k = 1; k < layers; ++k) d->AddLayer("l", 2);
  for (int k = 0; k < layers; ++k) {
    d->Layers[size_t(k)]->ZOffset = k;
    for (int i = 0; i < w * h; ++i) {
      if (i % skip != 0)
        d->Layers[size_t(k)]->Pixels[size_t(i)] = {uint8_t(17 * i + 40 * k), uint8_t(3 * i), uint8_t(90 + k), 255};
    }
  }
  return d;
}

mesh::Soup SoupOf(const mesh::Model& m) {
  mesh::Soup s;
  m.SoupInto(nullptr, s.Positions, s.Normals, s.UVs);
  return s;
}

class Buffers : public WindowSuite {
 protected:
  void SetUp() override {
    WindowSuite::SetUp();
    if (Stopped()) return;
    // Small buffers, so that a small model spans many.
    Mesh::SetChunkVerticesForTesting(kSmall);
  }
  void TearDown() override { Mesh::SetChunkVerticesForTesting(0); }

  // One attribute of every buffer of part i read back from the driver, in
  // order, as many vertices as each draws.
  static std::vector<float> ReadBack(const Mesh& gm, int i, int slot, int per) {
    std::vector<float> all;
    for (const rl::Mesh& b : gm.PartBuffers(i)) {
      std::vector<float> v(size_t(b.vertexCount) * size_t(per));
      glBindBuffer(GL_ARRAY_BUFFER, b.vboId[size_t(slot)]);
      glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(v.size() * sizeof(float)), v.data());
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      all.insert(all.end(), v.begin(), v.end());
    }
    return all;
  }
  // The driver holds part i's soup, every buffer full but the last, none empty.
  static void ExpectHeld(const Mesh& gm, int i, const std::string& what) {
    const std::vector<rl::Mesh>& gl = gm.PartBuffers(i);
    for (size_t c = 0; c + 1 < gl.size(); ++c) EXPECT_EQ(gl[c].vertexCount, kSmall) << what << ", buffer " << c;
    if (!gl.empty()) {
      EXPECT_GT(gl.back().vertexCount, 0) << what << ": an empty buffer is kept";
    }
    EXPECT_EQ(ReadBack(gm, i, 0, 3), gm.PartPositions(i)) << what;
    EXPECT_EQ(ReadBack(gm, i, 1, 2), gm.PartUVs(i)) << what;
    EXPECT_EQ(ReadBack(gm, i, 2, 3), gm.PartNormals(i)) << what;
  }
};

// Strokes that paint and erase (quads come and go at any place, the last
// ones too), layer moves that defeat the patch, and a rigged upload: after
// each, the driver's buffers are the soup.
TEST_F(Buffers, TheDriverHoldsTheSoupAfterEveryUploadAndPatch) {
  for (uint32_t seed = 1; seed <= 6; seed++) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto d = Painted(12, 10, 3, 3);
    d->TakeDirty();
    mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
    Mesh gm;
    gm.Update(m);
    ExpectHeld(gm, 0, "seed " + std::to_string(seed) + ", first upload");
    ASSERT_GT(gm.PartBuffers(0).size(), 10u);
    int patched = 0;
    for (int step = 0; step < 30; step++) {
      const std::string what = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
      const int kind = pick(0, 9);
      if (kind == 0) {
        d->Layers[size_t(pick(0, 2))]->ZOffset += pick(-1, 1);
        d->TouchShape();
      } else {
        d->SetActive(pick(0, 2));
        d->Tool.Size = pick(1, 4);
        // Big erasures as well as paint, so that whole buffers come and go.
        const doc::Color c = kind < 5 ? doc::Color{} : doc::Color{uint8_t(pick(0, 255)), 50, 60, 255};
        d->BeginStroke();
        d->PaintLine(pick(-1, d->W), pick(-1, d->H), pick(-1, d->W), pick(-1, d->H), c);
        d->Commit();
      }
      const doc::Rect changed = d->TakeDirty();
      m = mesh::BuildReusing(*d, &m, changed, 0);
      gm.UpdateChanged(m, changed);
      patched += gm.LastPatched();
      ASSERT_EQ(gm.PartPositions(0).size(), m.Quads.size() * 18) << what;
      ExpectHeld(gm, 0, what);
    }
    EXPECT_GE(patched, 15) << "seed " << seed;
    // The same model in parts: each part in buffers of its own.
    std::vector<std::vector<int32_t>> groups(3);
    for (size_t q = 0; q < m.Quads.size(); ++q) groups[q % 3].push_back(int32_t(q));
    groups[1].clear();
    gm.UpdateRigged(m, groups);
    ASSERT_EQ(gm.Parts(), 3);
    EXPECT_TRUE(gm.PartBuffers(1).empty()) << "an empty part holds no buffer";
    for (int i : {0, 2}) ExpectHeld(gm, i, "rigged part " + std::to_string(i));
    gm.Unload();
    EXPECT_TRUE(gm.PartBuffers(0).empty());
  }
}

// Staged in slices that end inside buffers and at their ends: until the
// last slice the old model's buffers draw; then the new one's hold its soup.
// A patch afterwards grows it into new buffers.
TEST_F(Buffers, AStagedModelFillsItsBuffersSliceBySlice) {
  for (const int64_t slice : {int64_t(32 * 5), int64_t(32 * kSmall), int64_t(32 * 6 * 10)}) {
    const std::string what = "slices of " + std::to_string(slice) + " bytes";
    auto was = Painted(12, 10, 2, 2);
    auto now = Painted(12, 10, 3, 3);
    now->Layers[1]->ZOffset = 4;
    const mesh::Model old = mesh::BuildReusing(*was, nullptr, {}, 0);
    const mesh::Model next = mesh::BuildReusing(*now, nullptr, {}, 0);
    Mesh gm;
    gm.Update(old);
    const std::vector<float> oldPositions = ReadBack(gm, 0, 0, 3);
    gm.Stage(next, SoupOf(next), {});
    while (!gm.Step(next, slice)) {
      ASSERT_EQ(ReadBack(gm, 0, 0, 3), oldPositions) << what;
    }
    ExpectHeld(gm, 0, what);
    EXPECT_EQ(gm.PartPositions(0).size(), next.Quads.size() * 18) << what;

    now->SetActive(2);
    now->Tool.Size = 3;
    now->BeginStroke();
    now->PaintLine(0, 0, 11, 9, {200, 10, 10, 255});
    now->Commit();
    const doc::Rect changed = now->TakeDirty();
    const mesh::Model after = mesh::BuildReusing(*now, &next, changed, 0);
    gm.UpdateChanged(after, changed);
    EXPECT_TRUE(gm.LastPatched()) << what;
    ExpectHeld(gm, 0, what + ", then a stroke");
  }
}

// The same model drawn from buffers of 18 vertices and from one buffer, and
// in pieces drawn one after another into the same target: the same pixels,
// in the flat style and a shaded one.
TEST_F(Buffers, ManyBuffersAndPiecesDrawThePictureOfOne) {
  auto d = Painted(24, 20, 3, 3);
  d->Layers[2]->ZOffset = -1;  // layers that cross, so that the order of the draws matters
  const mesh::Model m = mesh::Build(*d);
  const rl::Vector3 c = rl::Vector3Scale(rl::Vector3Add(m.Min, m.Max), 0.5f);
  const float r = rl::Vector3Length(rl::Vector3Subtract(m.Max, m.Min));
  const rl::Camera3D cam{rl::Vector3Add(c, {r * 0.7f, r * 0.5f, r * 1.4f}), c, {0, 1, 0}, 45, rl::CAMERA_PERSPECTIVE};
  // Pieces: each drawn in a pass of its own, as the frames of a view do.
  auto picture = [&](ModelStyle style, bool pieces) {
    Mesh gm;
    gm.Update(m);
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(96, 96);
    const int n = pieces ? gm.ScenePieces() : 1;
    for (int i = 0; i < n; ++i) {
      rl::BeginTextureMode(rt);
      if (i == 0) rl::ClearBackground(rl::BLACK);
      rl::BeginMode3D(cam);
      if (pieces) {
        gm.DrawScenePiece(cam, style, 0.5, i);
      } else {
        gm.DrawScene(cam, style, 0.5);
      }
      rl::EndMode3D();
      rl::EndTextureMode();
    }
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    rl::UnloadRenderTexture(rt);
    const size_t buffers = gm.PartBuffers(0).size();
    gm.Unload();
    return std::tuple{img, buffers, n};
  };
  for (const ModelStyle style : {ModelStyle::Flat, ModelStyle::Marshmallow}) {
    Mesh::SetChunkVerticesForTesting(kSmall);
    const auto [many, n, whole] = picture(style, false);
    const auto [pieced, k, pieces] = picture(style, true);
    Mesh::SetChunkVerticesForTesting(0);
    const auto [one, single, onePiece] = picture(style, false);
    ASSERT_GT(n, 2u * Mesh::kPieceBuffers) << "three pieces or more";
    ASSERT_EQ(single, 1u);
    EXPECT_EQ(pieces, int(n + Mesh::kPieceBuffers - 1) / Mesh::kPieceBuffers);
    int lit = 0;
    for (size_t i = 0; i < one.data.size(); i += 4) lit += one.data[i] + one.data[i + 1] + one.data[i + 2] > 0;
    EXPECT_GT(lit, 96 * 96 / 10) << "the model is in view";
    EXPECT_EQ(many.data, one.data) << "style " << int(style);
    EXPECT_EQ(pieced.data, one.data) << "style " << int(style) << ", in " << pieces << " pieces";
  }
}

}  // namespace
}  // namespace gpu
