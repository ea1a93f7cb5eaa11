#include "mesh/atlas.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mesh {

namespace {

// One channel darkened by the document's side shade, as doc::SideColor
// does it: a float product, capped at 255, truncated.
std::array<uint8_t, 256> shadeTable(float f) {
  if (f < 0) f = 0;
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; v++) {
    float s = float(v) * f;
    t[size_t(v)] = s > 255 ? 255 : s >= 0 ? uint8_t(s) : 0;
  }
  return t;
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
  a.Update(d);
  return a;
}

void Atlas::setTexel(int x, int row, doc::Color c) {
  uint8_t* p = Img.data.data() + (size_t(row) * size_t(W) + size_t(x)) * 4;
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Atlas::writeRows(const doc::Document& d, int x0, int y0, int x1, int y1) {
  const std::array<uint8_t, 256> shade = shadeTable(d.Shade);
  const size_t cells = size_t(canvasW) * size_t(canvasH);
  const int nl = std::min(layers, int(d.Layers.size()));
  for (int L = 0; L < nl; L++) {
    const doc::Layer& l = *d.Layers[size_t(L)];
    const bool sized = l.Pixels.size() == cells;
    const bool sides = sized && l.SideColors.size() == cells;
    for (int y = y0; y < y1; y++) {
      uint8_t* front = Img.data.data() + (size_t(FrontBlock(L) + y) * size_t(W) + size_t(x0)) * 4;
      uint8_t* side = Img.data.data() + (size_t(SideBlock(L) + y) * size_t(W) + size_t(x0)) * 4;
      if (!sized) {  // a layer of the wrong size shows nothing
        std::memset(front, 0, size_t(x1 - x0) * 4);
        std::memset(side, 0, size_t(x1 - x0) * 4);
        continue;
      }
      const doc::Color* px = l.Pixels.data() + size_t(y) * size_t(canvasW);
      const doc::Color* sc = sides ? l.SideColors.data() + size_t(y) * size_t(canvasW) : nullptr;
      for (int x = x0; x < x1; x++, front += 4, side += 4) {
        const doc::Color c = px[x];
        if (c.a == 0) {
          std::memset(front, 0, 4);
          std::memset(side, 0, 4);
          continue;
        }
        front[0] = c.r, front[1] = c.g, front[2] = c.b, front[3] = c.a;
        if (sc && sc[x].a != 0) {
          const doc::Color s = sc[x];
          side[0] = s.r, side[1] = s.g, side[2] = s.b, side[3] = s.a;
        } else {
          side[0] = shade[c.r], side[1] = shade[c.g], side[2] = shade[c.b], side[3] = c.a;
        }
      }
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
