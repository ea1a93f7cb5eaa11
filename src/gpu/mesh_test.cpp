// Uploading the model, headless: parts, buffers, the texture and its partial
// updates, and the grid layout of an atlas taller than the GPU allows.
#include "gpu/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <string>

#include "rl/headless.h"
#include "rl/core/image.h"
#include "rl/core/rmath.h"

namespace gpu {
namespace {

// w x h cells, `layers` layers, every cell painted with a colour of its own.
std::unique_ptr<doc::Document> Painted(int w, int h, int layers, int skip = 0) {
  auto d = doc::New(w, h);
  for (int k = 1; k < layers; ++k) d->AddLayer("l", 2);
  for (int k = 0; k < layers; ++k) {
    d->Layers[size_t(k)]->ZOffset = k;
    for (int i = 0; i < w * h; ++i) {
      if (skip > 0 && i % skip == 0) continue;
      d->Layers[size_t(k)]->Pixels[size_t(i)] = {uint8_t(17 * i + 40 * k), uint8_t(3 * i), uint8_t(90 + k), 255};
    }
  }
  return d;
}

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    rl::SetTraceLogLevel(rl::LOG_ERROR);
    rl::InitHeadless(64, 64);
  }
  void TearDown() override {
    rl::SetMaxTextureSizeOverride(0);
    rl::CloseWindow();
  }
};

bool IsIdentity(const rl::Matrix& m) {
  return rl::MatrixToFloatV(m) == rl::MatrixToFloatV(rl::MatrixIdentity());
}

TEST_F(Upload, PartsFollowGroups) {
  auto d = Painted(4, 3, 2);
  const mesh::Model m = mesh::Build(*d);
  Mesh gm;
  EXPECT_FALSE(std::get<2>(gm.SceneBounds())) << "a new mesh is empty";
  gm.UpdateRigged(m, {{0, 1}, {}, {2}});
  ASSERT_EQ(gm.Parts(), 3);
  EXPECT_TRUE(gm.PartUp(0));
  EXPECT_FALSE(gm.PartUp(1)) << "an empty group is a part without geometry, not every quad";
  EXPECT_TRUE(gm.PartPositions(1).empty());
  EXPECT_EQ(gm.PartPositions(2).size(), 18u) << "group 2 keeps its index";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsIdentity(gm.PartMatrix(i)));
  // Pose with the wrong count is ignored; with the right one it is kept.
  gm.Pose({rl::MatrixTranslate(1, 0, 0)});
  EXPECT_TRUE(IsIdentity(gm.PartMatrix(0)));
  gm.Pose({rl::MatrixTranslate(1, 0, 0), rl::MatrixIdentity(), rl::MatrixIdentity()});
  EXPECT_EQ(gm.PartMatrix(0).m12, 1);

  gm.Update(m);
  ASSERT_EQ(gm.Parts(), 1);
  EXPECT_TRUE(IsIdentity(gm.PartMatrix(0)));
  EXPECT_EQ(gm.PartPositions(0).size(), m.Quads.size() * 18);
  const auto [lo, hi, ok] = gm.SceneBounds();
  EXPECT_TRUE(ok);
  EXPECT_EQ(lo, m.Min);
  EXPECT_EQ(hi, m.Max);

  // The same size again: same texture, same float buffers.
  const unsigned tex = gm.Texture().id;
  const float* buf = gm.PartPositions(0).data();
  gm.Update(m);
  EXPECT_EQ(gm.Texture().id, tex);
  EXPECT_EQ(gm.PartPositions(0).data(), buf);

  // Another canvas size: a new texture of the new atlas size.
  auto big = Painted(6, 5, 2);
  const mesh::Model mb = mesh::Build(*big);
  gm.Update(mb);
  EXPECT_EQ(gm.Texture().width, mb.Atlas->W);
  EXPECT_EQ(gm.Texture().height, mb.Atlas->H);
  EXPECT_EQ(rl::LoadImageFromTexture(gm.Texture()).data, mb.Atlas->Img.data);

  // No quads: empty, nothing drawn.
  auto blank = doc::New(4, 3);
  gm.Update(mesh::Build(*blank));
  EXPECT_FALSE(std::get<2>(gm.SceneBounds()));
  rl::ClearRecordedCalls();
  gm.DrawScene(rl::Camera3D{{0, 0, 5}, {0, 0, 0}}, ModelStyle::Flat, 0);
  EXPECT_TRUE(rl::RecordedCalls().empty());

  gm.Update(m);
  rl::ClearRecordedCalls();
  gm.DrawScene(rl::Camera3D{{0, 0, 5}, {0, 0, 0}}, ModelStyle(7), 0);
  ASSERT_EQ(rl::RecordedCalls().size(), 1u);
  EXPECT_EQ(rl::RecordedCalls()[0].kind, rl::CallKind::Mesh);
  EXPECT_EQ(rl::RecordedCalls()[0].texture, gm.Texture().id);
  EXPECT_EQ(rl::RecordedCalls()[0].shader, rl::LoadShaderDefault().id) << "style 7 draws flat";
  gm.Unload();
  EXPECT_EQ(gm.Texture().id, 0u);
  EXPECT_FALSE(std::get<2>(gm.SceneBounds()));
}

TEST_F(Upload, PaintedCellSendsOnlyItsRows) {
  auto d = Painted(8, 6, 3);
  mesh::Model m = mesh::Build(*d);
  Mesh gm;
  gm.Update(m);
  d->Layers[1]->Pixels[size_t(3 + 2 * 8)] = {1, 2, 3, 255};
  const doc::Rect r = doc::Rect::Of(3, 2, 4, 3);
  m.Atlas->UpdateRect(*d, r);
  gm.UpdateAtlasRect(m, r);
  EXPECT_EQ(rl::LoadImageFromTexture(gm.Texture()).data, m.Atlas->Img.data);
  int64_t rows = 0;
  for (const auto& [y0, y1] : m.Atlas->RowSpans(r)) rows += y1 - y0;
  EXPECT_GT(rows, 0);
  EXPECT_EQ(gm.TextureBytesSent(), rows * m.Atlas->W * 4);
  // Outside the canvas: nothing; partly outside: the clipped part.
  gm.UpdateAtlasRect(m, doc::Rect::Of(20, 20, 30, 30));
  EXPECT_EQ(gm.TextureBytesSent(), 0);
  gm.UpdateAtlasRect(m, doc::Rect::Of(-5, 5, 2, 40));
  EXPECT_GT(gm.TextureBytesSent(), 0);
}

// The texel at the centre of the quad's first texel: from corner 0 a half
// texel along the diagonal to corner 2 (a centre could lie on a texel edge).
double FirstTexel(const mesh::Atlas& a, const std::vector<float>& uvs, size_t quad) {
  const float* p = &uvs[quad * 12];
  const double n = std::max({std::fabs(double(p[4]) - p[0]) * a.W, std::fabs(double(p[5]) - p[1]) * a.H, 1.0});
  return 0.5 / n;
}
rl::Color Sample(const rl::Image& img, const std::vector<float>& uvs, size_t quad, double f) {
  const float* p = &uvs[quad * 12];
  const double u = p[0] + (double(p[4]) - p[0]) * f, v = p[1] + (double(p[5]) - p[1]) * f;
  return rl::GetImageColor(img, int(u * img.width), int(v * img.height));
}

TEST_F(Upload, TallAtlasIsLaidOutInAGrid) {
  rl::SetMaxTextureSizeOverride(64);
  auto d = Painted(16, 16, 3, 5);  // atlas 16 x 96: taller than 64
  mesh::Model m = mesh::Build(*d);
  ASSERT_GT(m.Atlas->H, 64);
  Mesh gm;
  gm.Update(m);
  ASSERT_NE(gm.Texture().id, 0u);
  EXPECT_LE(gm.Texture().height, 64);
  EXPECT_LE(gm.Texture().width, 64);
  std::vector<float> pos, nrm, uvs;
  auto check = [&](const char* when) {
    m.SoupInto(nullptr, pos, nrm, uvs);
    const rl::Image tex = rl::LoadImageFromTexture(gm.Texture());
    for (size_t q = 0; q < m.Quads.size(); ++q) {
      const double f = FirstTexel(*m.Atlas, uvs, q);
      ASSERT_EQ(Sample(tex, gm.PartUVs(0), q, f), Sample(m.Atlas->Img, uvs, q, f)) << when << " quad " << q;
    }
  };
  check("after upload");
  for (auto& c : d->Layers[2]->Pixels) c = {250, 1, 2, 255};
  const doc::Rect all = doc::Rect::Of(0, 0, 16, 16);
  m.Atlas->UpdateRect(*d, all);
  gm.UpdateAtlasRect(m, all);
  check("after a partial update");

  // Not even a grid fits: one warning, no texture.
  rl::SetMaxTextureSizeOverride(8);
  Mesh tiny;
  testing::internal::CaptureStderr();
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  tiny.Update(m);
  tiny.Update(m);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(tiny.Texture().id, 0u);
  size_t lines = 0;
  for (size_t at = err.find("GPU:"); at != std::string::npos; at = err.find("GPU:", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << err;
}

// Random strokes one after another (painting empty cells, erasing,
// recolouring, near the edges, on any layer), each model built from the one
// before: a mesh holding the model before is patched, and its soup and
// texture are those of the whole new model, with its atlas in one column or
// in a grid.
// Models not built from the one held (a build skipped, layer settings that
// move the model) are sent whole, and are right too.
TEST_F(Upload, APatchedSoupIsTheSoupOfTheWholeModel) {
  for (const bool grid : {false, true}) {
    rl::SetMaxTextureSizeOverride(grid ? 64 : 0);  // the atlas is 24 x 120
    for (uint32_t seed = 1; seed <= 10; seed++) {
      std::mt19937 rng(seed);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
      auto d = Painted(24, 20, 3, 3);
      d->TakeDirty();
      mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
      Mesh gm;
      gm.Update(m);
      int patched = 0;
      int64_t sent = 0, whole = 0;
      for (int step = 0; step < 24; step++) {
        std::string what = std::string(grid ? "grid" : "column") + ", seed " + std::to_string(seed) + " step " +
                           std::to_string(step);
        const int layer = pick(0, 2), kind = pick(0, 11);
        bool skip = false;
        if (kind == 0) {
          d->Layers[size_t(layer)]->ZOffset += pick(-1, 1);
          d->TouchShape();
          what += ", layer settings";
        } else {
          d->SetActive(layer);
          d->Tool.Size = pick(1, 3);
          const int colour = pick(0, 2);
          const doc::Color c = colour == 0 ? doc::Color{} : doc::Color{uint8_t(pick(0, 255)), 50, 60, 255};
          const int x = pick(-1, d->W), y = pick(-1, d->H);
          d->BeginStroke();
          d->PaintLine(x, y, pick(-1, d->W), pick(-1, d->H), c);
          d->Commit();
          skip = kind == 1;
          what += ", layer " + std::to_string(layer) + (skip ? ", a build skipped" : "");
        }
        if (skip) m = mesh::BuildReusing(*d, &m, d->TakeDirty(), 0);  // never sent to the mesh
        const doc::Rect changed = d->TakeDirty();
        mesh::Model next = mesh::BuildReusing(*d, &m, changed, 0);
        gm.UpdateChanged(next, changed);
        Mesh fresh;
        fresh.Update(next);
        ASSERT_FALSE(fresh.LastPatched());
        std::vector<float> pos, nrm, uvs;
        next.SoupInto(nullptr, pos, nrm, uvs);
        ASSERT_EQ(gm.PartPositions(0), pos) << what;
        ASSERT_EQ(gm.PartNormals(0), nrm) << what;
        ASSERT_EQ(gm.PartUVs(0), fresh.PartUVs(0)) << what;
        ASSERT_EQ(rl::LoadImageFromTexture(gm.Texture()).data, rl::LoadImageFromTexture(fresh.Texture()).data) << what;
        if (skip) {
          EXPECT_FALSE(gm.LastPatched()) << what;
        }
        if (gm.LastPatched()) {
          ++patched;
          EXPECT_LE(gm.VerticesSent(), fresh.VerticesSent()) << what;
          sent += gm.VerticesSent();
          whole += fresh.VerticesSent();
        }
        EXPECT_EQ(gm.SceneBounds(), fresh.SceneBounds()) << what;
        m = std::move(next);
      }
      EXPECT_GE(patched, 12) << "seed " << seed;
      EXPECT_LT(sent, whole) << "seed " << seed;
    }
  }
}

// A model sent a slice a step: the model held stays drawn whole (parts,
// bounds, texture) until the last slice is in, and then the mesh is the
// one a whole upload makes; a newer upload, a step for another model or an
// unload during the slices leaves only what they make.
TEST_F(Upload, AStagedModelLandsInSlicesAsOneModel) {
  for (const bool grid : {false, true}) {
    rl::SetMaxTextureSizeOverride(grid ? 64 : 0);  // the atlases are 24 x 120
    auto was = Painted(24, 20, 3, 3);
    auto now = Painted(24, 20, 3, 2);
    now->Layers[1]->ZOffset = 4;  // placed elsewhere: nothing to patch
    const mesh::Model old = mesh::BuildReusing(*was, nullptr, {}, 0);
    const mesh::Model next = mesh::BuildReusing(*now, nullptr, {}, 0);
    auto soupOf = [](const mesh::Model& m) {
      mesh::Soup s;
      m.SoupInto(nullptr, s.Positions, s.Normals, s.UVs);
      return s;
    };
    Mesh whole;
    whole.Update(next);
    const std::string what = grid ? "grid" : "column";

    Mesh gm;
    gm.Update(old);
    const auto oldBounds = gm.SceneBounds();
    const auto oldTexture = rl::LoadImageFromTexture(gm.Texture()).data;
    gm.Stage(next, soupOf(next), {});
    ASSERT_TRUE(gm.Staging()) << what;
    int steps = 0;
    int64_t vertices = 0;
    while (!gm.Step(next, 4096) && steps < 10000) {
      ++steps;
      vertices += gm.VerticesSent();
      EXPECT_EQ(gm.Parts(), 1) << what;
      EXPECT_EQ(gm.SceneBounds(), oldBounds) << what << ": the bounds switch with the last slice";
      EXPECT_EQ(rl::LoadImageFromTexture(gm.Texture()).data, oldTexture) << what << ", step " << steps;
    }
    vertices += gm.VerticesSent();
    EXPECT_FALSE(gm.Staging());
    EXPECT_GT(steps, 4) << what << ": sent in slices";
    EXPECT_EQ(vertices, int64_t(next.Quads.size()) * 6) << what << ": every vertex once";
    EXPECT_EQ(gm.PartPositions(0), whole.PartPositions(0)) << what;
    EXPECT_EQ(gm.PartNormals(0), whole.PartNormals(0)) << what;
    EXPECT_EQ(gm.PartUVs(0), whole.PartUVs(0)) << what;
    EXPECT_EQ(rl::LoadImageFromTexture(gm.Texture()).data, rl::LoadImageFromTexture(whole.Texture()).data) << what;
    EXPECT_EQ(gm.SceneBounds(), whole.SceneBounds()) << what;
    EXPECT_TRUE(gm.PartUp(0)) << what;

    // A model built from the one landed is patched as after a whole upload.
    now->SetActive(0);
    now->BeginStroke();
    now->Paint(3, 3, {});
    now->Commit();
    const doc::Rect changed = now->TakeDirty();
    const mesh::Model after = mesh::BuildReusing(*now, &next, changed, 0);
    gm.UpdateChanged(after, changed);
    EXPECT_TRUE(gm.LastPatched()) << what;
    std::vector<float> pos, nrm, uvs;
    after.SoupInto(nullptr, pos, nrm, uvs);
    EXPECT_EQ(gm.PartPositions(0), pos) << what;

    // Superseded halfway: by a newer upload, by a step for another model,
    // by an unload.
    for (int how = 0; how < 3; ++how) {
      Mesh m2;
      m2.Update(old);
      m2.Stage(next, soupOf(next), {});
      ASSERT_FALSE(m2.Step(next, 4096));
      if (how == 0) {
        m2.Update(old);
        EXPECT_FALSE(m2.Staging());
        Mesh o;
        o.Update(old);
        EXPECT_EQ(m2.PartPositions(0), o.PartPositions(0)) << what;
        EXPECT_EQ(m2.SceneBounds(), o.SceneBounds()) << what;
        EXPECT_EQ(rl::LoadImageFromTexture(m2.Texture()).data, rl::LoadImageFromTexture(o.Texture()).data) << what;
      } else if (how == 1) {
        EXPECT_TRUE(m2.Step(old, 4096)) << what << ": nothing staged for it";
        EXPECT_FALSE(m2.Staging());
        EXPECT_EQ(m2.SceneBounds(), oldBounds) << what;
      } else {
        m2.Unload();
        EXPECT_FALSE(m2.Staging());
        EXPECT_FALSE(std::get<2>(m2.SceneBounds()));
        EXPECT_EQ(m2.Texture().id, 0u);
      }
    }
    // A soup that is not the model's is sent whole at once.
    Mesh m3;
    m3.Stage(next, soupOf(old), {});
    EXPECT_FALSE(m3.Staging());
    EXPECT_EQ(m3.PartPositions(0), whole.PartPositions(0)) << what;
  }
}

}  // namespace
}  // namespace gpu
