#pragma once
// The colour atlas: one texel per cell for every layer's front colours and
// side (wall) colours. Band 2·L holds layer L's cell colours, band 2·L + 1
// its side colours; each band is canvasW × canvasH texels.
#include <cstdint>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "rl/core/types.h"

namespace mesh {

struct Atlas {
  rl::Image Img;  // RGBA, straight alpha
  int W = 0;      // canvas width
  int H = 0;      // 2 × canvas height × layers, or 1 when that is 0
  int canvasW = 0, canvasH = 0;
  int layers = 0;

  int FrontBlock(int layer) const { return 2 * layer * canvasH; }
  int SideBlock(int layer) const { return (2 * layer + 1) * canvasH; }
  float u(int x) const { return float(x) / float(W); }
  float v(int row) const { return float(row) / float(H); }
  float uCenter(int x) const { return (float(x) + 0.5f) / float(W); }
  float vCenter(int row) const { return (float(row) + 0.5f) / float(H); }

  // Clears the image and writes every layer's texels.
  void Update(const doc::Document& d);
  // Rewrites the texels of the canvas rectangle r (clipped). The atlas must
  // have been built for the document's current size and layer count.
  void UpdateRect(const doc::Document& d, doc::Rect r);
  // The atlas rows UpdateRect(r) rewrote, as half-open [first, last) ranges:
  // per layer, the front band's then the side band's; empty when r misses
  // the canvas.
  std::vector<std::pair<int, int>> RowSpans(doc::Rect r) const;
  // Some texel's alpha lies strictly between 0 and 255.
  bool HasPartialAlpha() const;
  void setTexel(int x, int row, doc::Color c);

 private:
  void writeRows(const doc::Document& d, int x0, int y0, int x1, int y1);
};

// A new atlas for the document's current size and layer count.
Atlas BuildAtlas(const doc::Document& d);

}  // namespace mesh
