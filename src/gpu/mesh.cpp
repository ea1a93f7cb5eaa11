#include "gpu/mesh.h"

#include <algorithm>

#include "gpu/looks.h"
#include "gpu/pose.h"
#include "rl/core/image.h"
#include "rl/core/rmath.h"

namespace gpu {

void Mesh::Update(const mesh::Model& m) { upload(m, nullptr); }

void Mesh::UpdateRigged(const mesh::Model& m, const std::vector<std::vector<int32_t>>& groups) { upload(m, &groups); }

void Mesh::upload(const mesh::Model& m, const std::vector<std::vector<int32_t>>* groups) {
  texBytes_ = 0;
  if (m.Atlas) uploadTexture(*m.Atlas);
  // The old parts' GPU geometry goes; their float lists stay with their part
  // index and are refilled below.
  for (meshPart& p : parts_) {
    if (p.up) rl::UnloadMesh(p.rlm);
    p.rlm = rl::Mesh{};
    p.up = false;
  }
  mats_.clear();
  uploaded_ = false;
  min_ = m.Min;
  max_ = m.Max;
  place_ = m.Place();
  const size_t n = groups ? groups->size() : 1;
  parts_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    meshPart& p = parts_[i];
    const std::vector<int32_t>* group = groups ? &(*groups)[i] : nullptr;
    m.SoupInto(group, p.positions, p.normals, p.uvs);
    if (grid_.on) remapUVs(m, group, p.uvs);
    const int vertices = int(p.positions.size() / 3);
    if (vertices > 0) {
      p.rlm.vertexCount = vertices;
      p.rlm.triangleCount = vertices / 3;
      p.rlm.vertices = p.positions.data();
      p.rlm.normals = p.normals.data();
      p.rlm.texcoords = p.uvs.data();
      rl::UploadMesh(&p.rlm, false);
      p.up = p.rlm.vaoId != 0;
    }
    uploaded_ = uploaded_ || p.up;
    mats_.push_back(rl::MatrixIdentity());
  }
  empty_ = !uploaded_;
}

void Mesh::uploadTexture(const mesh::Atlas& a) {
  if (tex_.id != 0 && (texW_ != a.W || texH_ != a.H)) {
    rl::UnloadTexture(tex_);
    tex_ = rl::Texture2D{};
  }
  if (tex_.id == 0) {
    texW_ = a.W;
    texH_ = a.H;
    // The atlas as it is, or its bands in a grid of blocks when it is taller
    // than the GPU allows.
    const int64_t max = rl::GetMaxTextureSize();
    const int bands = 2 * a.layers;
    int w = a.W, h = a.H;
    grid_ = Grid{};
    if (h > max && a.canvasH > 0 && bands > 0) {
      const int64_t perCol = max / a.canvasH;
      const int64_t cols = perCol > 0 ? (bands + perCol - 1) / perCol : 0;
      if (perCol > 0 && cols * a.canvasW <= max) {
        grid_ = Grid{true, int(cols)};
        w = int(cols) * a.canvasW;
        h = int((bands + cols - 1) / cols) * a.canvasH;
      } else {
        w = h = 0;
      }
    }
    if (w <= 0 || h <= 0 || w > max || h > max) {
      if (!tooBigWarned_) {
        rl::TraceLog(rl::LOG_WARNING,
                     "GPU: the colour atlas (%d x %d) does not fit in a texture; the model draws white", a.W, a.H);
      }
      tooBigWarned_ = true;
      grid_ = Grid{};
      texW_ = texH_ = 0;
    } else {
      tooBigWarned_ = false;
      tex_ = rl::LoadTextureFromImage(rl::GenImageColor(w, h, rl::BLANK));
      rl::SetTextureFilter(tex_, rl::TEXTURE_FILTER_POINT);
    }
    if (!hasMat_) {
      mat_ = rl::LoadMaterialDefault();
      flatShader_ = mat_.shader;
      hasMat_ = true;
    }
    // No texture (an atlas beyond even the grid): id 0 draws with the white one.
    mat_.maps[rl::MATERIAL_MAP_DIFFUSE].texture = tex_;
  }
  if (tex_.id == 0) return;
  if (grid_.on) {
    for (int band = 0; band < 2 * a.layers; ++band) sendRows(a, band * a.canvasH, (band + 1) * a.canvasH);
  } else {
    rl::UpdateTexture(tex_, std::span<const uint8_t>(a.Img.data));
    texBytes_ += int64_t(a.Img.data.size());
  }
}

// Rows [y0, y1) of the atlas, within one band when the grid is on.
void Mesh::sendRows(const mesh::Atlas& a, int y0, int y1) {
  if (y1 <= y0) return;
  const size_t row = size_t(a.W) * 4;
  const std::span<const uint8_t> px(a.Img.data.data() + size_t(y0) * row, size_t(y1 - y0) * row);
  float x = 0, y = float(y0);
  if (grid_.on) {
    const int band = y0 / a.canvasH;
    x = float((band % grid_.cols) * a.canvasW);
    y = float((band / grid_.cols) * a.canvasH + (y0 - band * a.canvasH));
  }
  rl::UpdateTextureRec(tex_, rl::Rectangle{x, y, float(a.W), float(y1 - y0)}, px);
  texBytes_ += int64_t(px.size());
}

void Mesh::remapUVs(const mesh::Model& m, const std::vector<int32_t>* group, std::vector<float>& uvs) const {
  const mesh::Atlas& a = *m.Atlas;
  const double tw = double(tex_.width), th = double(tex_.height);
  const size_t n = group ? group->size() : m.Quads.size();
  size_t at = 0;  // float index in uvs, as SoupInto wrote them
  for (size_t k = 0; k < n && at + 12 <= uvs.size(); ++k) {
    const int32_t qi = group ? (*group)[k] : int32_t(k);
    if (qi < 0 || size_t(qi) >= m.Quads.size()) continue;  // skipped by SoupInto too
    const mesh::Quad& q = m.Quads[size_t(qi)];
    // The band comes from the quad, not from v: a cap's lower edge lies
    // exactly on the next band's first row.
    const int band = 2 * q.Layer + (mesh::IsCap(q.Face) ? 0 : 1);
    const double bx = double((band % grid_.cols) * a.canvasW);
    const double by = double((band / grid_.cols) * a.canvasH) - double(band) * a.canvasH;
    for (int v = 0; v < 6; ++v, at += 2) {
      uvs[at] = float((double(uvs[at]) * a.W + bx) / tw);
      uvs[at + 1] = float((double(uvs[at + 1]) * a.H + by) / th);
    }
  }
}

void Mesh::UpdateAtlasRect(const mesh::Model& m, doc::Rect r) {
  if (!m.Atlas) return;
  const mesh::Atlas& a = *m.Atlas;
  texBytes_ = 0;
  if (tex_.id == 0 || texW_ != a.W || texH_ != a.H) {
    uploadTexture(a);
    return;
  }
  r.Min.X = std::max(r.Min.X, 0);
  r.Min.Y = std::max(r.Min.Y, 0);
  r.Max.X = std::min(r.Max.X, a.canvasW);
  r.Max.Y = std::min(r.Max.Y, a.canvasH);
  if (r.Empty()) return;
  for (const auto& [y0, y1] : a.RowSpans(r)) sendRows(a, std::clamp(y0, 0, a.H), std::clamp(y1, 0, a.H));
}

void Mesh::Pose(const std::vector<rl::Matrix>& mats) {
  if (mats.size() != mats_.size()) return;
  std::copy(mats.begin(), mats.end(), mats_.begin());
}

void Mesh::DrawScene(const rl::Camera3D& camera, ModelStyle style, double t) {
  if (!uploaded_ || empty_ || !hasMat_) return;
  const bool styled = detail::BeginStyle(style, mat_, camera, min_, max_, place_, t);
  const rl::Matrix brick = brickMatrix(place_);
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (!parts_[i].up) continue;
    if (styled) detail::SetPartBrick(style, brick, mats_[i]);
    rl::DrawMesh(parts_[i].rlm, mat_, mats_[i]);
  }
  mat_.shader = flatShader_;
}

std::tuple<rl::Vector3, rl::Vector3, bool> Mesh::SceneBounds() const { return {min_, max_, !empty_}; }

void Mesh::Unload() {
  for (meshPart& p : parts_) {
    if (p.up) rl::UnloadMesh(p.rlm);
    p.rlm = rl::Mesh{};
    p.up = false;
  }
  uploaded_ = false;
  empty_ = true;
  if (tex_.id != 0) rl::UnloadTexture(tex_);
  tex_ = rl::Texture2D{};
  texW_ = texH_ = 0;
  if (hasMat_) mat_.maps[rl::MATERIAL_MAP_DIFFUSE].texture = rl::Texture2D{};
}

}  // namespace gpu
