#include "mesh/atlas.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "doc/paint.h"

namespace mesh {

namespace {

// The texels of one layer's cells [x0, x1) of row y: front colours into
// front, side colours into side (either may be null); transparent black
// for empty cells and for a layer of the wrong size.
void layerRow(const doc::Layer& l, size_t cells, int canvasW, const std::array<uint8_t, 256>& shade, int y, int x0,
              int x1, uint8_t* front, uint8_t* side) {
  const size_t bytes = size_t(x1 - x0) * 4;
  if (l.Pixels.size() != cells) {
    if (front) std::memset(front, 0, bytes);
    if (side) std::memset(side, 0, bytes);
    return;
  }
  const doc::Color* px = l.Pixels.data() + size_t(y) * size_t(canvasW);
  if (front)
    for (int x = x0; x < x1; x++, front += 4) {
      const doc::Color c = px[x].a ? px[x] : doc::Color{};  // an erased cell may keep its RGB
      std::memcpy(front, &c, 4);
    }
  if (!side) return;
  const doc::Color* sc = l.SideColors.size() == cells ? l.SideColors.data() + size_t(y) * size_t(canvasW) : nullptr;
  for (int x = x0; x < x1; x++, side += 4) {
    const doc::Color c = px[x];
    if (c.a == 0) {
      std::memset(side, 0, 4);
    } else if (sc && sc[x].a != 0) {
      side[0] = sc[x].r, side[1] = sc[x].g, side[2] = sc[x].b, side[3] = sc[x].a;
    } else {
      side[0] = shade[c.r], side[1] = shade[c.g], side[2] = shade[c.b], side[3] = c.a;
    }
  }
}

}  // namespace

Atlas BuildAtlas(const doc::Document& d) {
  Atlas a;
  a.canvasW = std::max(d.W, 0);
  a.canvasH = std::max(d.H, 0);
  a.layers = int(d.Layers.size());
  a.W = a.canvasW;
  int64_t h = 2 * int64_t(a.canvasH) * a.layers;
  a.H = h == 0 ? 1 : int(h);
  a.Img.width = a.W;
  a.Img.height = a.H;
  // Every texel is written once, row after row, through a small buffer:
  // no clearing of the whole image first.
  const size_t total = size_t(a.W) * size_t(a.H) * 4;
  std::vector<uint8_t>& data = a.Img.data;
  if (h == 0) {
    data.assign(total, 0);
    return a;
  }
  data.reserve(total);
  const std::array<uint8_t, 256> shade = doc::ShadeTable(d.Shade);
  const size_t cells = size_t(a.canvasW) * size_t(a.canvasH);
  std::vector<uint8_t> row(size_t(a.canvasW) * 4);
  for (const auto& layer : d.Layers) {
    for (int y = 0; y < a.canvasH; y++) {
      layerRow(*layer, cells, a.canvasW, shade, y, 0, a.canvasW, row.data(), nullptr);
      data.insert(data.end(), row.begin(), row.end());
    }
    for (int y = 0; y < a.canvasH; y++) {
      layerRow(*layer, cells, a.canvasW, shade, y, 0, a.canvasW, nullptr, row.data());
      data.insert(data.end(), row.begin(), row.end());
    }
  }
  return a;
}

void Atlas::setTexel(int x, int row, doc::Color c) {
  uint8_t* p = Img.data.data() + (size_t(row) * size_t(W) + size_t(x)) * 4;
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Atlas::writeRows(const doc::Document& d, int x0, int y0, int x1, int y1) {
  const std::array<uint8_t, 256> shade = doc::ShadeTable(d.Shade);
  const size_t cells = size_t(canvasW) * size_t(canvasH);
  const int nl = std::min(layers, int(d.Layers.size()));
  for (int L = 0; L < nl; L++) {
    for (int y = y0; y < y1; y++) {
      uint8_t* front = Img.data.data() + (size_t(FrontBlock(L) + y) * size_t(W) + size_t(x0)) * 4;
      uint8_t* side = Img.data.data() + (size_t(SideBlock(L) + y) * size_t(W) + size_t(x0)) * 4;
      layerRow(*d.Layers[size_t(L)], cells, canvasW, shade, y, x0, x1, front, side);
    }
  }
}

void Atlas::Update(const doc::Document& d) {
  Img.width = W;
  Img.height = H;
  Img.data.assign(size_t(W) * size_t(H) * 4, 0);
  writeRows(d, 0, 0, canvasW, canvasH);
}

void Atlas::UpdateRect(const doc::Document& d, doc::Rect r) {
  r = r.Intersect(doc::Rect::Of(0, 0, canvasW, canvasH));
  if (r.Empty()) return;
  if (Img.data.size() != size_t(W) * size_t(H) * 4) return;
  writeRows(d, r.Min.X, r.Min.Y, r.Max.X, r.Max.Y);
}

std::vector<std::pair<int, int>> Atlas::RowSpans(doc::Rect r) const {
  r = r.Intersect(doc::Rect::Of(0, 0, canvasW, canvasH));
  std::vector<std::pair<int, int>> out;
  if (r.Empty()) return out;
  out.reserve(size_t(2 * layers));
  for (int L = 0; L < layers; L++) {
    out.emplace_back(FrontBlock(L) + r.Min.Y, FrontBlock(L) + r.Max.Y);
    out.emplace_back(SideBlock(L) + r.Min.Y, SideBlock(L) + r.Max.Y);
  }
  return out;
}

bool Atlas::HasPartialAlpha() const {
  for (size_t i = 3; i < Img.data.size(); i += 4)
    if (Img.data[i] != 0 && Img.data[i] != 255) return true;
  return false;
}

}  // namespace mesh
