// Float geometry of the quads: corners, the GPU triangle soup, the export
// texture sheet and its indexed arrays.
#include <algorithm>
#include <cstring>

#include "mesh/model.h"

namespace mesh {

// Positions come from the inclusive cell range: the far edges use X1 + 1 and Y1 + 1, so a one-cell
// quad spans one full cell. UVs stay zero when there is no atlas or the atlas has no width.
Corners Model::Corners(const Quad& q) const {
  const mesh::Place pl = Place();
  const float x0 = pl.X(float(q.X0)), x1 = pl.X(float(q.X1 + 1));
  const float yT = pl.Y(float(q.Y0)), yB = pl.Y(float(q.Y1 + 1));
  const float z0 = pl.Z(float(q.ZMin)), z1 = pl.Z(float(q.ZMax));
  float uL = 0, uR = 0, vT = 0, vB = 0, uc = 0, sT = 0, sB = 0, cT = 0, cB = 0;
  // Caps take the front band's rows and columns. Right and Left walls hold u at the centre of
  // column X0 and span the side band's rows. Top and the default face span columns at the centre
  // of one side row (Y0 or Y1). With a 1 × 2 atlas whose side band is row 1, a Right wall gets uc
  // = 0.5, sT = 0.5 and sB = 1, and a Top wall gets cT = 0.75.
  if (const mesh::Atlas* a = Atlas.get(); a && a->W > 0) {
    const int L = q.Layer;
    uL = a->u(q.X0), uR = a->u(q.X1 + 1);
    vT = a->v(a->FrontBlock(L) + q.Y0), vB = a->v(a->FrontBlock(L) + q.Y1 + 1);
    uc = a->uCenter(q.X0);
    sT = a->v(a->SideBlock(L) + q.Y0), sB = a->v(a->SideBlock(L) + q.Y1 + 1);
    cT = a->vCenter(a->SideBlock(L) + q.Y0), cB = a->vCenter(a->SideBlock(L) + q.Y1);
  }
  mesh::Corners c;
  // Each face lists its corners in its own order, and texels() must keep that same order for the
  // export sheet. The default case covers every face not named above.
  switch (q.Face) {
    case Front:
      c.P = {Vec3{x0, yB, z1}, {x1, yB, z1}, {x1, yT, z1}, {x0, yT, z1}};
      c.UV = {{{uL, vB}, {uR, vB}, {uR, vT}, {uL, vT}}};
      break;
    case Back:
      c.P = {Vec3{x0, yB, z0}, {x0, yT, z0}, {x1, yT, z0}, {x1, yB, z0}};
      c.UV = {{{uL, vB}, {uL, vT}, {uR, vT}, {uR, vB}}};
      break;
    case Right:
      c.P = {Vec3{x1, yB, z0}, {x1, yT, z0}, {x1, yT, z1}, {x1, yB, z1}};
      c.UV = {{{uc, sB}, {uc, sT}, {uc, sT}, {uc, sB}}};
      break;
    case Left:
      c.P = {Vec3{x0, yB, z0}, {x0, yB, z1}, {x0, yT, z1}, {x0, yT, z0}};
      c.UV = {{{uc, sB}, {uc, sB}, {uc, sT}, {uc, sT}}};
      break;
    case Top:
      c.P = {Vec3{x0, yT, z0}, {x0, yT, z1}, {x1, yT, z1}, {x1, yT, z0}};
      c.UV = {{{uL, cT}, {uL, cT}, {uR, cT}, {uR, cT}}};
      break;
    default:
      c.P = {Vec3{x0, yB, z0}, {x1, yB, z0}, {x1, yB, z1}, {x0, yB, z1}};
      c.UV = {{{uL, cB}, {uR, cB}, {uR, cB}, {uL, cB}}};
      break;
  }
  // The normal and every corner go through the same World mapping, so an orientation change turns
  // both. Positions are picked in model space first.
  c.N = pl.World(FaceNormal(q.Face));
  for (Vec3& p : c.P) p = pl.World(p);
  return c;
}

// Writes two triangles per quad, corners 0-1-2 and 0-2-3, as 18 position floats, 18 normal floats
// and 12 UV floats. The caller sizes the three buffers for last - first quads. last is clamped to
// the quad count, and a first at or past it writes nothing.
void Model::SoupRange(size_t first, size_t last, float* positions, float* normals, float* uvs) const {
  static constexpr int kCorner[6] = {0, 1, 2, 0, 2, 3};
  last = std::min(last, Quads.size());
  for (size_t qi = first; qi < last; qi++) {
    const mesh::Corners c = Corners(Quads[qi]);
    for (int v : kCorner) {
      const Vec3& p = c.P[size_t(v)];
      *positions++ = p.x, *positions++ = p.y, *positions++ = p.z;
      *normals++ = c.N.x, *normals++ = c.N.y, *normals++ = c.N.z;
      *uvs++ = c.UV[size_t(v)][0], *uvs++ = c.UV[size_t(v)][1];
    }
  }
}

void Model::SoupInto(const std::vector<int32_t>* indices, std::vector<float>& positions, std::vector<float>& normals,
                     std::vector<float>& uvs) const {
  // Negative or out-of-range indices are skipped and a repeated index is emitted again, so n is
  // the count actually written.
  size_t n = Quads.size();
  if (indices) {
    n = 0;
    for (int32_t qi : *indices) n += qi >= 0 && size_t(qi) < Quads.size();
  }
  // Emptied, then sized without a fresh allocation when the storage suffices.
  positions.clear();
  normals.clear();
  uvs.clear();
  positions.resize(n * 18);
  normals.resize(n * 18);
  uvs.resize(n * 12);
  // Without a list, all quads go out in order in one call.
  if (!indices) return SoupRange(0, n, positions.data(), normals.data(), uvs.data());
  size_t k = 0;
  for (int32_t qi : *indices) {
    if (qi < 0 || size_t(qi) >= Quads.size()) continue;
    // k counts written quads, so each valid index lands in the next free slot rather than at its
    // own position, leaving no gaps.
    SoupRange(size_t(qi), size_t(qi) + 1, positions.data() + k * 18, normals.data() + k * 18, uvs.data() + k * 12);
    k++;
  }
}

// Smallest power of two at or above n: 0 and 1 give 1, and 5 gives 8. The cap at 1 << 30 keeps the
// shift from overflowing int.
int nextPow2(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// Lays out 2 * layers blocks (a front and a side per layer) of cw × ch in a power-of-two number of
// rows. It takes the fewest columns, doubling from 1, whose sheet is no taller than wide, and
// returns {cols, width, height}. For 3 layers of 16 × 16: 1 column gives 8 rows (128 > 16), 2 give
// 4 rows (64 > 32), and 4 give 2 rows (32 ≤ 64), so {4, 64, 32}.
std::array<int, 3> sheetGrid(int layers, int cw, int ch) {
  const int bands = 2 * layers;
  int cols = 1;
  for (; cols < 4 * layers; cols *= 2) {
    int rows = nextPow2((bands + cols - 1) / cols);
    if (int64_t(rows) * ch <= int64_t(cols) * cw) return {cols, cols * cw, rows * ch};
  }
  // When no column count below 4 * layers fits, the blocks sit in one row that is one block high
  // and at least ch wide. Zero layers skip the loop and give {1, max(cw, ch), ch}.
  return {cols, std::max(cols * cw, ch), ch};
}

namespace {

// Block-local texel corners of a quad, in the corner order of Corners.
std::array<std::array<int, 2>, 4> texels(const Quad& q) {
  // Walls are one texel wide across (X0 to X0 + 1), and Top and the default face are one texel
  // high at rows Y0 and Y1, matching the single column or row that Corners samples.
  const int X0 = q.X0, X1 = q.X1, Y0 = q.Y0, Y1 = q.Y1;
  switch (q.Face) {
    case Front: return {{{X0, Y1 + 1}, {X1 + 1, Y1 + 1}, {X1 + 1, Y0}, {X0, Y0}}};
    case Back: return {{{X0, Y1 + 1}, {X0, Y0}, {X1 + 1, Y0}, {X1 + 1, Y1 + 1}}};
    case Right: return {{{X0, Y1 + 1}, {X0, Y0}, {X0 + 1, Y0}, {X0 + 1, Y1 + 1}}};
    case Left: return {{{X0, Y1 + 1}, {X0 + 1, Y1 + 1}, {X0 + 1, Y0}, {X0, Y0}}};
    case Top: return {{{X0, Y0 + 1}, {X0, Y0}, {X1 + 1, Y0}, {X1 + 1, Y0 + 1}}};
    default: return {{{X0, Y1 + 1}, {X1 + 1, Y1 + 1}, {X1 + 1, Y1}, {X0, Y1}}};
  }
}

}  // namespace

Sheet Model::Sheet() const {
  mesh::Sheet s;
  const mesh::Atlas* a = Atlas.get();
  // Without an atlas, the layer count and block size are zero.
  const int layers = a ? a->layers : 0;
  s.cw = a ? a->canvasW : 0;
  s.ch = a ? a->canvasH : 0;
  auto [cols, w, h] = sheetGrid(layers, s.cw, s.ch);
  s.cols = cols, s.W = w, s.H = h;
  s.Img.width = w, s.Img.height = h;
  // The image is zero-filled RGBA, so texels that no block covers stay transparent black.
  s.Img.data.assign(size_t(w) * size_t(h) * 4, 0);
  // Blocks are copied only when the atlas pixels match its W × H. Block b is read from atlas row b
  // * ch onward, cw pixels from the start of each row, and written at blockOrigin(b).
  if (a && a->Img.data.size() == size_t(a->W) * size_t(a->H) * 4) {
    for (int b = 0; b < 2 * layers; b++) {
      auto [ox, oy] = s.blockOrigin(b);
      for (int y = 0; y < s.ch; y++)
        std::memcpy(s.Img.data.data() + (size_t(oy + y) * size_t(w) + size_t(ox)) * 4,
                    a->Img.data.data() + size_t(b * s.ch + y) * size_t(a->W) * 4, size_t(s.cw) * 4);
    }
  }
  s.Faces.reserve(Quads.size());
  // Faces keeps the order of Quads, so face i belongs to quad i.
  for (const Quad& q : Quads) {
    const mesh::Corners c = Corners(q);
    SheetFace f{c.P, c.N, texels(q)};
    // Caps read the layer's even block (front) and walls the odd one (side). Adding the block
    // origin turns block-local texels into sheet texels.
    auto [ox, oy] = s.blockOrigin(2 * q.Layer + (IsCap(q.Face) ? 0 : 1));
    for (auto& t : f.Tex) t = {t[0] + ox, t[1] + oy};
    s.Faces.push_back(f);
  }
  return s;
}

// Unlike the soup, this emits four shared vertices and six indices per face. base grows only for
// faces actually written, so invalid indices drop out without leaving holes in the index range.
Geometry Sheet::Geometry(const std::vector<int32_t>* indices) const {
  mesh::Geometry g;
  const size_t n = indices ? indices->size() : Faces.size();
  // Reserves room for every listed index, invalid ones included.
  g.Positions.reserve(n * 12), g.Normals.reserve(n * 12), g.UVs.reserve(n * 8), g.Indices.reserve(n * 6);
  uint32_t base = 0;
  for (size_t k = 0; k < n; k++) {
    const int32_t fi = indices ? (*indices)[k] : int32_t(k);
    if (fi < 0 || size_t(fi) >= Faces.size()) continue;
    const SheetFace& f = Faces[size_t(fi)];
    for (int c = 0; c < 4; c++) {
      const Vec3& p = f.Pos[size_t(c)];
      g.Positions.insert(g.Positions.end(), {p.x, p.y, p.z});
      g.Normals.insert(g.Normals.end(), {f.N.x, f.N.y, f.N.z});
      auto uv = UV(f.Tex[size_t(c)]);
      g.UVs.insert(g.UVs.end(), {uv[0], uv[1]});
    }
    g.Indices.insert(g.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    base += 4;
  }
  return g;
}

}  // namespace mesh
