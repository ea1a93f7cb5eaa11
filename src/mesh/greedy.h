#pragma once
// Greedy merging of the columns' exposed faces into quads: caps per layer
// and depth plane, walls per layer and depth interval along one line.
#include <cstdint>
#include <vector>

#include "mesh/columns.h"

namespace mesh {

// An inclusive cell rectangle.
struct rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const rect&, const rect&) = default;
};

// Every cap, then every wall, in the model's quad order.
std::vector<Quad> buildQuads(const Columns& c);
void appendCaps(std::vector<Quad>& quads, const Columns& c);
void appendWalls(std::vector<Quad>& quads, const Columns& c);
// Greedy rectangles over a W·H mask (nonzero = set), in row-major order of
// their top-left corners. used is W·H scratch, all zero on entry, left
// marked.
std::vector<rect> mergeRects(const std::vector<uint8_t>& mask, int W, int H, std::vector<uint8_t>& used);

}  // namespace mesh
