#include "gpu/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "gpu/looks.h"
#include "gpu/pose.h"
#include "rl/core/image.h"
#include "rl/core/rmath.h"
#include "rl/meshbuffer.h"

namespace gpu {

namespace {
size_t chunkVertices = Mesh::kChunkVertices;
// The buffers a soup of this many vertices fills.
size_t buffersFor(size_t vertices) { return (vertices + chunkVertices - 1) / chunkVertices; }
}  // namespace

void Mesh::SetChunkVerticesForTesting(int vertices) {
  chunkVertices = vertices > 0 && vertices % 6 == 0 ? size_t(vertices) : size_t(kChunkVertices);
}

void Mesh::Update(const mesh::Model& m) { upload(m, nullptr, nullptr); }

void Mesh::UpdateChanged(const mesh::Model& m, doc::Rect changed) { upload(m, nullptr, &changed); }

void Mesh::UpdateRigged(const mesh::Model& m, const std::vector<std::vector<int32_t>>& groups) {
  upload(m, &groups, nullptr);
}

namespace {

bool samePlace(const mesh::Place& a, const mesh::Place& b) {
  return a.PixelsPerUnit == b.PixelsPerUnit && a.PivotX == b.PivotX && a.PivotY == b.PivotY &&
         a.PivotZ == b.PivotZ && a.Orient == b.Orient;
}

}  // namespace

void Mesh::upload(const mesh::Model& m, const std::vector<std::vector<int32_t>>* groups, const doc::Rect* changed) {
  dropStaged();
  texBytes_ = 0;
  vertsSent_ = 0;
  patched_ = false;
  const unsigned texWas = tex_.id;
  const int32_t wWas = texW_, hWas = texH_;
  const Grid gridWas = grid_;
  // Only the changed rows when the model was built straight from the one
  // held, on the atlas the texture holds.
  if (m.Atlas && changed && serial_ != 0 && m.BuiltFrom() == serial_ && tex_.id != 0 && texW_ == m.Atlas->W &&
      texH_ == m.Atlas->H && atlasSent_.lock() == m.Atlas) {
    sendAtlasRect(*m.Atlas, *changed);
  } else if (m.Atlas) {
    uploadTexture(*m.Atlas);
  }
  atlasSent_ = m.Atlas;
  // The soup's UVs and positions hold while the texture, its layout and the
  // placement do.
  const bool sameFrame = m.Atlas && tex_.id == texWas && texW_ == wWas && texH_ == hWas && grid_.on == gridWas.on &&
                         grid_.cols == gridWas.cols && samePlace(place_, m.Place());
  if (!groups && sameFrame && serial_ != 0 && m.BuiltFrom() == serial_ && parts_.size() == 1 && parts_[0].up &&
      patch(m)) {
    serial_ = m.Serial();
    min_ = m.Min;
    max_ = m.Max;
    patched_ = true;
    return;
  }
  // The float lists and buffers of each part stay with its part index and
  // are refilled below; the parts beyond the new count go.
  const size_t n = groups ? groups->size() : 1;
  for (size_t i = n; i < parts_.size(); ++i) releaseBuffers(parts_[i]);
  mats_.clear();
  uploaded_ = false;
  min_ = m.Min;
  max_ = m.Max;
  place_ = m.Place();
  serial_ = groups ? 0 : m.Serial();
  parts_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    meshPart& p = parts_[i];
    const std::vector<int32_t>* group = groups ? &(*groups)[i] : nullptr;
    m.SoupInto(group, p.positions, p.normals, p.uvs);
    if (grid_.on) remapUVs(m, group, p.uvs);
    send(p, 0, p.positions.size() / 3);
    uploaded_ = uploaded_ || p.up;
    mats_.push_back(rl::MatrixIdentity());
  }
  empty_ = !uploaded_;
}

bool Mesh::patch(const mesh::Model& m) {
  meshPart& p = parts_[0];
  const size_t was = p.positions.size() / 18, now = m.Quads.size();
  const std::span<const mesh::KeptQuads> kept = m.Kept();
  // The runs must lie in both soups, in order, apart.
  size_t at = 0, from = 0;
  for (const mesh::KeptQuads& k : kept) {
    if (k.Count <= 0 || size_t(k.At) < at || size_t(k.From) < from || size_t(k.At) + size_t(k.Count) > now ||
        size_t(k.From) + size_t(k.Count) > was)
      return false;
    at = size_t(k.At) + size_t(k.Count);
    from = size_t(k.From) + size_t(k.Count);
  }
  if (now == 0) return false;
  if (now > was) {
    p.positions.resize(now * 18);
    p.normals.resize(now * 18);
    p.uvs.resize(now * 12);
  }
  // The kept quads move to their new places in place: those that move
  // toward the start first, front to back, then the others back to front,
  // so that no run is overwritten before it has moved.
  auto move = [&](const mesh::KeptQuads& k) {
    std::memmove(p.positions.data() + size_t(k.At) * 18, p.positions.data() + size_t(k.From) * 18,
                 size_t(k.Count) * 18 * sizeof(float));
    std::memmove(p.normals.data() + size_t(k.At) * 18, p.normals.data() + size_t(k.From) * 18,
                 size_t(k.Count) * 18 * sizeof(float));
    std::memmove(p.uvs.data() + size_t(k.At) * 12, p.uvs.data() + size_t(k.From) * 12,
                 size_t(k.Count) * 12 * sizeof(float));
  };
  for (const mesh::KeptQuads& k : kept)
    if (k.At < k.From) move(k);
  for (auto k = kept.rbegin(); k != kept.rend(); ++k)
    if (k->At > k->From) move(*k);
  // The quads between the runs are made; what changed is the stretch from
  // the first quad made or moved to the last.
  size_t first = now, last = 0;
  auto make = [&](size_t q0, size_t q1) {
    if (q1 <= q0) return;
    m.SoupRange(q0, q1, p.positions.data() + q0 * 18, p.normals.data() + q0 * 18, p.uvs.data() + q0 * 12);
    if (grid_.on)
      for (size_t q = q0; q < q1; ++q) remapQuadUVs(m, m.Quads[q], p.uvs.data() + q * 12);
    first = std::min(first, q0);
    last = std::max(last, q1);
  };
  at = 0;
  for (const mesh::KeptQuads& k : kept) {
    make(at, size_t(k.At));
    if (k.At != k.From) {
      first = std::min(first, size_t(k.At));
      last = std::max(last, size_t(k.At) + size_t(k.Count));
    }
    at = size_t(k.At) + size_t(k.Count);
  }
  make(at, now);
  if (now < was) {
    p.positions.resize(now * 18);
    p.normals.resize(now * 18);
    p.uvs.resize(now * 12);
  }
  // Also when nothing was made or moved: quads dropped from the end leave
  // fewer vertices to draw.
  send(p, first * 6, last * 6);
  return true;
}

void Mesh::send(meshPart& p, size_t first, size_t last) {
  const size_t vertices = p.positions.size() / 3, need = buffersFor(vertices);
  while (p.gl.size() > need) {
    rl::UnloadMesh(p.gl.back());
    p.gl.pop_back();
  }
  const size_t held = std::min(vertices, p.gl.size() * chunkVertices);
  last = std::min(last, held);
  if (first < last) {
    sendRange(p, first, last);
    vertsSent_ += int64_t(last - first);
  }
  bool made = true;
  for (size_t from = held; made && from < vertices; from += chunkVertices) {
    const size_t to = std::min(vertices, from + chunkVertices);
    made = addBuffer(p, from, to);
    if (made) vertsSent_ += int64_t(to - from);
  }
  countBuffers(p);
  p.up = vertices > 0 && p.gl.size() == need;
}

void Mesh::sendRange(const meshPart& p, size_t first, size_t last) {
  constexpr auto f = int64_t(sizeof(float));
  while (first < last) {
    const size_t c = first / chunkVertices, base = c * chunkVertices, to = std::min(last, base + chunkVertices);
    if (c >= p.gl.size()) return;
    const rl::Mesh& b = p.gl[c];
    const auto n = int64_t(to - first), at = int64_t(first - base);
    rl::UpdateMeshBuffer(b, 0, p.positions.data() + first * 3, n * 3 * f, at * 3 * f);
    rl::UpdateMeshBuffer(b, 1, p.uvs.data() + first * 2, n * 2 * f, at * 2 * f);
    rl::UpdateMeshBuffer(b, 2, p.normals.data() + first * 3, n * 3 * f, at * 3 * f);
    first = to;
  }
}

bool Mesh::addBuffer(meshPart& p, size_t first, size_t last) {
  rl::Mesh b;
  b.vertexCount = int(last - first);
  b.triangleCount = b.vertexCount / 3;
  b.vertices = p.positions.data() + first * 3;
  b.normals = p.normals.data() + first * 3;
  b.texcoords = p.uvs.data() + first * 2;
  rl::UploadMeshWithRoom(&b, int(chunkVertices));
  // The lists move as the soup grows: the buffer keeps no pointer into them.
  b.vertices = b.normals = b.texcoords = nullptr;
  if (b.vaoId == 0) return false;
  p.gl.push_back(b);
  return true;
}

void Mesh::countBuffers(meshPart& p) {
  const size_t vertices = p.positions.size() / 3;
  for (size_t c = 0; c < p.gl.size(); ++c) {
    const size_t from = c * chunkVertices, n = vertices > from ? std::min(vertices - from, chunkVertices) : 0;
    p.gl[c].vertexCount = int(n);
    p.gl[c].triangleCount = int(n / 3);
  }
}

void Mesh::releaseBuffers(meshPart& p) {
  for (rl::Mesh& b : p.gl) rl::UnloadMesh(b);
  p.gl.clear();
  p.up = false;
}

rl::Texture2D Mesh::makeTexture(const mesh::Atlas& a, Grid& grid) {
  // The atlas as it is, or its bands in a grid of blocks when it is taller
  // than the GPU allows.
  const int64_t max = rl::GetMaxTextureSize();
  const int bands = 2 * a.layers;
  int w = a.W, h = a.H;
  grid = Grid{};
  if (h > max && a.canvasH > 0 && bands > 0) {
    const int64_t perCol = max / a.canvasH;
    const int64_t cols = perCol > 0 ? (bands + perCol - 1) / perCol : 0;
    if (perCol > 0 && cols * a.canvasW <= max) {
      grid = Grid{true, int(cols)};
      w = int(cols) * a.canvasW;
      h = int((bands + cols - 1) / cols) * a.canvasH;
    } else {
      w = h = 0;
    }
  }
  if (w <= 0 || h <= 0 || w > max || h > max) {
    if (!tooBigWarned_) {
      rl::TraceLog(rl::LOG_WARNING, "GPU: the colour atlas (%d x %d) does not fit in a texture; the model draws white",
                   a.W, a.H);
    }
    tooBigWarned_ = true;
    grid = Grid{};
    return rl::Texture2D{};
  }
  tooBigWarned_ = false;
  rl::Texture2D t = rl::LoadTextureFromImage(rl::GenImageColor(w, h, rl::BLANK));
  rl::SetTextureFilter(t, rl::TEXTURE_FILTER_POINT);
  return t;
}

void Mesh::uploadTexture(const mesh::Atlas& a) {
  if (tex_.id != 0 && (texW_ != a.W || texH_ != a.H)) {
    rl::UnloadTexture(tex_);
    tex_ = rl::Texture2D{};
  }
  if (tex_.id == 0) {
    tex_ = makeTexture(a, grid_);
    texW_ = tex_.id != 0 ? a.W : 0;
    texH_ = tex_.id != 0 ? a.H : 0;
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
void Mesh::sendRows(const mesh::Atlas& a, int y0, int y1) { texBytes_ += sendRows(a, y0, y1, tex_, grid_); }

int64_t Mesh::sendRows(const mesh::Atlas& a, int y0, int y1, const rl::Texture2D& tex, Grid grid) {
  if (y1 <= y0) return 0;
  const size_t row = size_t(a.W) * 4;
  const std::span<const uint8_t> px(a.Img.data.data() + size_t(y0) * row, size_t(y1 - y0) * row);
  float x = 0, y = float(y0);
  if (grid.on) {
    const int band = y0 / a.canvasH;
    x = float((band % grid.cols) * a.canvasW);
    y = float((band / grid.cols) * a.canvasH + (y0 - band * a.canvasH));
  }
  rl::UpdateTextureRec(tex, rl::Rectangle{x, y, float(a.W), float(y1 - y0)}, px);
  return int64_t(px.size());
}

void Mesh::remapQuadUVs(const mesh::Model& m, const mesh::Quad& q, float* uvs) const {
  remapQuadUVs(m, q, uvs, tex_, grid_);
}

void Mesh::remapQuadUVs(const mesh::Model& m, const mesh::Quad& q, float* uvs, const rl::Texture2D& tex, Grid grid) {
  const mesh::Atlas& a = *m.Atlas;
  const double tw = double(tex.width), th = double(tex.height);
  // The band comes from the quad, not from v: a cap's lower edge lies
  // exactly on the next band's first row.
  const int band = 2 * q.Layer + (mesh::IsCap(q.Face) ? 0 : 1);
  const double bx = double((band % grid.cols) * a.canvasW);
  const double by = double((band / grid.cols) * a.canvasH) - double(band) * a.canvasH;
  for (int v = 0; v < 6; ++v, uvs += 2) {
    uvs[0] = float((double(uvs[0]) * a.W + bx) / tw);
    uvs[1] = float((double(uvs[1]) * a.H + by) / th);
  }
}

void Mesh::remapUVs(const mesh::Model& m, const std::vector<int32_t>* group, std::vector<float>& uvs) const {
  const size_t n = group ? group->size() : m.Quads.size();
  size_t at = 0;  // float index in uvs, as SoupInto wrote them
  for (size_t k = 0; k < n && at + 12 <= uvs.size(); ++k) {
    const int32_t qi = group ? (*group)[k] : int32_t(k);
    if (qi < 0 || size_t(qi) >= m.Quads.size()) continue;  // skipped by SoupInto too
    remapQuadUVs(m, m.Quads[size_t(qi)], uvs.data() + at);
    at += 12;
  }
}

void Mesh::Stage(const mesh::Model& m, mesh::Soup soup, doc::Rect changed) {
  const size_t quads = m.Quads.size();
  if (soup.Positions.size() != quads * 18 || soup.Normals.size() != quads * 18 || soup.UVs.size() != quads * 12) {
    upload(m, nullptr, &changed);  // not this model's soup: sent whole
    return;
  }
  dropStaged();
  texBytes_ = 0;
  vertsSent_ = 0;
  patched_ = false;
  // The soup kept for patches is the drawn model's, which no later build
  // is made from: it goes now, the GPU buffers it filled stay until the
  // switch.
  for (meshPart& p : parts_) {
    std::vector<float>().swap(p.positions);
    std::vector<float>().swap(p.normals);
    std::vector<float>().swap(p.uvs);
  }
  serial_ = 0;
  staged_.on = true;
  staged_.serial = m.Serial();
  staged_.part.positions = std::move(soup.Positions);
  staged_.part.normals = std::move(soup.Normals);
  staged_.part.uvs = std::move(soup.UVs);
  if (!m.Atlas) return;
  if (tex_.id != 0 && texW_ == m.Atlas->W && texH_ == m.Atlas->H && atlasSent_.lock() == m.Atlas) {
    // The texture holds this atlas but for the rows changed since.
    sendAtlasRect(*m.Atlas, changed);
    return;
  }
  staged_.texture = true;
  staged_.tex = makeTexture(*m.Atlas, staged_.grid);
  staged_.texW = staged_.tex.id != 0 ? m.Atlas->W : 0;
  staged_.texH = staged_.tex.id != 0 ? m.Atlas->H : 0;
}

bool Mesh::Step(const mesh::Model& m, int64_t bytes) {
  if (!staged_.on) return true;
  if (m.Serial() != staged_.serial) {
    dropStaged();
    return true;
  }
  texBytes_ = 0;
  vertsSent_ = 0;
  int64_t left = std::max<int64_t>(bytes, 1);
  // The atlas rows first, within one band at a time when laid out in a grid.
  if (staged_.texture && staged_.tex.id != 0 && m.Atlas) {
    const mesh::Atlas& a = *m.Atlas;
    const int64_t row = std::max<int64_t>(int64_t(a.W) * 4, 1);
    while (staged_.rows < a.H && left > 0) {
      int64_t y1 = staged_.grid.on ? int64_t(staged_.rows / a.canvasH + 1) * a.canvasH : int64_t(a.H);
      y1 = std::min({y1, int64_t(a.H), int64_t(staged_.rows) + std::max<int64_t>(left / row, 1)});
      const int64_t sent = sendRows(a, staged_.rows, int(y1), staged_.tex, staged_.grid);
      texBytes_ += sent;
      left -= sent;
      staged_.rows = int(y1);
    }
  }
  // Then the vertices, whole quads at a time, within one buffer at a time:
  // the first slice of a buffer makes it.
  meshPart& p = staged_.part;
  const size_t total = p.positions.size() / 3;
  constexpr int64_t kVertexBytes = 8 * int64_t(sizeof(float));
  const rl::Texture2D& tex = staged_.texture ? staged_.tex : tex_;
  const Grid grid = staged_.texture ? staged_.grid : grid_;
  while (staged_.sent < total && left > 0) {
    const size_t q0 = staged_.sent / 6;
    const size_t end = std::min(total, (staged_.sent / chunkVertices + 1) * chunkVertices);
    const size_t q1 = std::min(end / 6, q0 + size_t(std::max<int64_t>(left / (6 * kVertexBytes), 1)));
    if (grid.on && m.Atlas)
      for (size_t q = q0; q < q1; ++q) remapQuadUVs(m, m.Quads[q], p.uvs.data() + q * 12, tex, grid);
    const size_t first = q0 * 6, last = q1 * 6;
    if (first % chunkVertices == 0) {
      if (p.gl.size() == first / chunkVertices) addBuffer(p, first, last);
    } else {
      sendRange(p, first, last);
    }
    vertsSent_ += int64_t(last - first);
    left -= int64_t(last - first) * kVertexBytes;
    staged_.sent = last;
  }
  const bool rowsIn = !staged_.texture || staged_.tex.id == 0 || !m.Atlas || staged_.rows >= m.Atlas->H;
  if (staged_.sent < total || !rowsIn) return false;
  switchStaged(m);
  return true;
}

void Mesh::switchStaged(const mesh::Model& m) {
  for (meshPart& p : parts_) releaseBuffers(p);
  parts_.clear();
  parts_.push_back(std::move(staged_.part));
  meshPart& p = parts_[0];
  const size_t vertices = p.positions.size() / 3;
  countBuffers(p);
  p.up = vertices > 0 && p.gl.size() == buffersFor(vertices);
  if (staged_.texture) {
    if (tex_.id != 0) rl::UnloadTexture(tex_);
    tex_ = staged_.tex;
    texW_ = staged_.texW;
    texH_ = staged_.texH;
    grid_ = staged_.grid;
    if (!hasMat_) {
      mat_ = rl::LoadMaterialDefault();
      flatShader_ = mat_.shader;
      hasMat_ = true;
    }
    mat_.maps[rl::MATERIAL_MAP_DIFFUSE].texture = tex_;
  }
  atlasSent_ = m.Atlas;
  mats_.assign(1, rl::MatrixIdentity());
  min_ = m.Min;
  max_ = m.Max;
  place_ = m.Place();
  serial_ = m.Serial();
  uploaded_ = p.up;
  empty_ = !uploaded_;
  staged_ = staging{};
}

void Mesh::dropStaged() {
  if (!staged_.on) return;
  releaseBuffers(staged_.part);
  if (staged_.tex.id != 0) rl::UnloadTexture(staged_.tex);
  staged_ = staging{};
}

void Mesh::UpdateAtlasRect(const mesh::Model& m, doc::Rect r) {
  if (!m.Atlas) return;
  const mesh::Atlas& a = *m.Atlas;
  texBytes_ = 0;
  if (staged_.on && staged_.texture && m.Serial() == staged_.serial) {
    // The staged model's own texture: rows not yet sent go with the slices.
    if (staged_.tex.id != 0 && staged_.texW == a.W && staged_.texH == a.H) {
      r.Min.X = std::max(r.Min.X, 0);
      r.Min.Y = std::max(r.Min.Y, 0);
      r.Max.X = std::min(r.Max.X, a.canvasW);
      r.Max.Y = std::min(r.Max.Y, a.canvasH);
      if (!r.Empty())
        for (const auto& [y0, y1] : a.RowSpans(r))
          texBytes_ += sendRows(a, std::clamp(y0, 0, staged_.rows), std::clamp(y1, 0, staged_.rows), staged_.tex,
                                staged_.grid);
    }
    return;
  }
  if (tex_.id == 0 || texW_ != a.W || texH_ != a.H) {
    uploadTexture(a);
    atlasSent_ = m.Atlas;
    return;
  }
  // The texture holds this atlas only if it held it before.
  if (atlasSent_.lock() != m.Atlas) atlasSent_.reset();
  sendAtlasRect(a, r);
}

void Mesh::sendAtlasRect(const mesh::Atlas& a, doc::Rect r) {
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
  drawBuffers(camera, style, t, 0, SIZE_MAX);
}

int Mesh::ScenePieces() const {
  size_t buffers = 0;
  for (const meshPart& p : parts_)
    if (p.up) buffers += p.gl.size();
  return int(std::max<size_t>((buffers + kPieceBuffers - 1) / kPieceBuffers, 1));
}

void Mesh::DrawScenePiece(const rl::Camera3D& camera, ModelStyle style, double t, int piece) {
  if (piece < 0) return;
  drawBuffers(camera, style, t, size_t(piece) * kPieceBuffers, size_t(piece + 1) * kPieceBuffers);
}

void Mesh::drawBuffers(const rl::Camera3D& camera, ModelStyle style, double t, size_t from, size_t to) {
  if (!uploaded_ || empty_ || !hasMat_) return;
  const bool styled = detail::BeginStyle(style, mat_, camera, min_, max_, place_, t);
  const rl::Matrix brick = brickMatrix(place_);
  size_t at = 0;  // the index of the part's first buffer among all
  for (size_t i = 0; i < parts_.size() && at < to; ++i) {
    const meshPart& p = parts_[i];
    if (!p.up) continue;
    const size_t n = p.gl.size();
    if (at + n > from) {
      if (styled) detail::SetPartBrick(style, brick, mats_[i]);
      for (size_t c = from > at ? from - at : 0; c < n && at + c < to; ++c)
        if (p.gl[c].vertexCount > 0) {
          rl::DrawMesh(p.gl[c], mat_, mats_[i]);
          // A software renderer bins every triangle until the next flush,
          // in memory it grows to fit: a buffer at a time keeps that small
          // (its first growth costs a page fault a page, about a second for
          // a whole piece here) and sets its threads drawing sooner.
          glFlush();
        }
    }
    at += n;
  }
  mat_.shader = flatShader_;
}

std::tuple<rl::Vector3, rl::Vector3, bool> Mesh::SceneBounds() const { return {min_, max_, !empty_}; }

void Mesh::Unload() {
  dropStaged();
  for (meshPart& p : parts_) releaseBuffers(p);
  serial_ = 0;
  uploaded_ = false;
  empty_ = true;
  if (tex_.id != 0) rl::UnloadTexture(tex_);
  tex_ = rl::Texture2D{};
  texW_ = texH_ = 0;
  atlasSent_.reset();
  if (hasMat_) mat_.maps[rl::MATERIAL_MAP_DIFFUSE].texture = rl::Texture2D{};
}

}  // namespace gpu
