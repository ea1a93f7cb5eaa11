#pragma once
// Small hand-made models for the vector tests: one world unit per cell, the
// pivot at the origin, so a front cap's lattice corner (u, v) lies at world
// (u, −v) and depth z half cells at z / 2.
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "doc/document.h"

#include "mesh/model.h"
#include "vector/layout.h"
#include "vector/surface.h"

namespace vector::testing {

inline constexpr RGBA kRed{200, 40, 40, 255}, kBlue{30, 60, 220, 255}, kGreen{20, 160, 60, 255};

// A w × h canvas of `layers` layers with an empty atlas and no quads.
inline mesh::Model handModel(int w, int h, int layers) {
  mesh::Model m;
  m.pixelsPerUnit = 1;
  auto a = std::make_shared<mesh::Atlas>();
  a->canvasW = w, a->canvasH = h, a->layers = layers;
  a->W = w, a->H = 2 * h * layers;
  a->Img.width = w, a->Img.height = a->H;
  a->Img.data.assign(size_t(w) * size_t(a->H) * 4, 0);
  m.Atlas = a;
  return m;
}

inline void setTexel(mesh::Model& m, int col, int row, RGBA c) {
  uint8_t* p = &m.Atlas->Img.data[size_t((row * m.Atlas->Img.width + col) * 4)];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// One front cap cell at plane z (half cells) coloured c, with its island.
inline void frontCell(mesh::Model& m, int layer, int x, int y, int z, RGBA c, int island = 0) {
  m.Quads.push_back({mesh::Front, layer, x, y, x, y, z, z});
  m.QuadIsland.push_back(island);
  setTexel(m, x, m.Atlas->FrontBlock(layer) + y, c);
}

// Front cells of one colour and island from a picture: 'X' marks a cell.
inline void frontCells(mesh::Model& m, const std::vector<const char*>& rows, RGBA c, int island = 0) {
  for (size_t y = 0; y < rows.size(); y++)
    for (int x = 0; rows[y][x]; x++)
      if (rows[y][x] == 'X') frontCell(m, 0, x, int(y), 2, c, island);
}

// The lattice corner of a front cap point.
inline lvert capCorner(mesh::Vec3 p) { return {std::lround(p.x), std::lround(-p.y)}; }

// Twice the signed area of a loop of 2D points (x right, y up).
inline double area2(const std::vector<mesh::Vec3>& loop, int ax = 0, int ay = 1) {
  double s = 0;
  auto c = [](const mesh::Vec3& p, int a) { return double(a == 0 ? p.x : a == 1 ? p.y : p.z); };
  for (size_t i = 0; i < loop.size(); i++) {
    const mesh::Vec3 &p = loop[i], &q = loop[(i + 1) % loop.size()];
    s += c(p, ax) * c(q, ay) - c(q, ax) * c(p, ay);
  }
  return s;
}

// Each page as one filled shape from its outline loops, then its free edges
// stroked (closed lines and open lines as two shapes).
inline Scene sceneOf(const pageLayout& l, const Frame& f, RGBA paper) {
  Scene s{f.W, f.H, paper, {}};
  const RGBA ink{20, 20, 30, 255};
  for (const regionPage& p : l.pages) {
    s.Shapes.push_back({p.outline, p.region->Fill, {}, 0, true});
    Shape closed{{}, {}, ink, 0.05f, true}, open{{}, {}, ink, 0.05f, false};
    for (const linePage& e : p.edges) (e.closed ? closed : open).Subpaths.push_back(e.pts);
    for (Shape* sh : {&closed, &open})
      if (!sh->Subpaths.empty()) s.Shapes.push_back(std::move(*sh));
  }
  return s;
}

// A camera at distance times the model's bounding radius from its centre,
// looking at it from direction dir.
inline Camera cameraAround(const mesh::Model& m, mesh::Vec3 dir, float distance, bool ortho) {
  const mesh::Vec3 c{(m.Min.x + m.Max.x) / 2, (m.Min.y + m.Max.y) / 2, (m.Min.z + m.Max.z) / 2};
  const mesh::Vec3 half = sub3(m.Max, c);
  const float r = std::max(std::sqrt(dot3(half, half)), 0.01f);
  const mesh::Vec3 d = normalise(dir);
  return {{c.x + d.x * r * distance, c.y + d.y * r * distance, c.z + d.z * r * distance}, c, {0, 1, 0}, ortho};
}

// A random document of up to 24 × 24 cells and 4 layers (by default) with random depths,
// offsets, orientation and scale, painted in a few colours so that regions
// merge, holes and diagonal touches are common.
inline std::unique_ptr<doc::Document> randomDoc(std::mt19937& rng, int maxSide = 24, int maxLayers = 4) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int w = pick(1, maxSide), h = pick(1, maxSide), layers = pick(1, maxLayers);
  auto d = doc::New(w, h);
  const float ppus[] = {1, 2, 3, 16};
  d->PixelsPerUnit = ppus[pick(0, 3)];
  d->Orientation = pick(0, 1) ? doc::Orientation::Stacked : doc::Orientation::Extruded;
  const RGBA palette[] = {kRed, kBlue, kGreen};
  for (int k = 0; k < layers; k++) {
    doc::Layer& l = k == 0 ? *d->Layers[0] : d->AddLayer("layer", 2);
    l.Depth = pick(1, 6);
    l.ZOffset = pick(-4, 4);
    const int fill = pick(40, 85), colours = pick(1, 3);
    for (auto& c : l.Pixels)
      if (pick(0, 99) < fill) c = palette[pick(0, colours - 1)];
  }
  return d;
}

// A small document drawn in text, with the camera and paper to show it.
struct fixture {
  std::string name;
  int w, h;
  // Per layer: ZOffset, depth and rows of cells ('.' empty, a digit picks a
  // colour).
  std::vector<std::tuple<int, int, std::vector<const char*>>> layers;
  mesh::Vec3 look;  // direction from the model to the eye
  bool ortho;
  RGBA paper;
};

inline std::unique_ptr<doc::Document> docOf(const fixture& f) {
  const RGBA colours[] = {kRed, kBlue, kGreen, {240, 200, 60, 255}};
  auto d = doc::New(f.w, f.h);
  d->PixelsPerUnit = 4;
  for (size_t k = 0; k < f.layers.size(); k++) {
    const auto& [z, depth, rows] = f.layers[k];
    doc::Layer& l = k == 0 ? *d->Layers[0] : d->AddLayer("layer", depth);
    l.ZOffset = z, l.Depth = depth;
    for (size_t y = 0; y < rows.size(); y++)
      for (int x = 0; rows[y][x]; x++)
        if (rows[y][x] != '.') l.Pixels[size_t(x) + y * size_t(f.w)] = colours[(rows[y][x] - '0') % 4];
  }
  return d;
}


// The fixtures of the SVG tests: rings, and a two-layer sprite with a hole,
// three colours and walls seen in perspective and in parallel, on clear and
// tinted paper.
inline const std::vector<fixture>& fixtures() {
  static const std::vector<const char*> sprite0 = {"..000000..", ".00000000.", "0001111000", "0001..1000",
                                                   "0001111000", ".00022200.", "..000000..", "...0..0..."};
  static const std::vector<const char*> sprite1 = {"..........", "..........", "..........", "...3..3...",
                                                   "..........", "...2222...", "..........", ".........."};
  static const std::vector<fixture> all = {
      {"ring", 5, 5, {{0, 2, {".....", ".000.", ".0.0.", ".000.", "....."}}}, {0.3f, 0.4f, 1}, false, {}},
      {"diagonal-ring", 5, 5, {{0, 2, {".....", ".00..", ".0.0.", ".000.", "....."}}}, {-0.5f, 0.6f, 1}, true, {}},
      {"sprite-perspective", 10, 8, {{0, 2, sprite0}, {2, 1, sprite1}}, {0.8f, 0.5f, 1}, false, {}},
      {"sprite-parallel", 10, 8, {{0, 2, sprite0}, {2, 1, sprite1}}, {-0.7f, -0.4f, 1}, true, {}},
      {"sprite-paper", 10, 8, {{0, 2, sprite0}, {2, 1, sprite1}}, {0.8f, 0.5f, 1}, false, {244, 232, 208, 200}},
  };
  return all;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vector::testing
