#pragma once
// Greedy merging of the columns' exposed faces into quads: caps per layer
// and depth plane, walls per layer and depth interval along one line.
#include <atomic>
#include <cstdint>
#include <vector>

#include "mesh/columns.h"

namespace mesh {

// An inclusive cell rectangle.
struct rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const rect&, const rect&) = default;
};

// One cap plane of one layer and direction.
struct capKey {
  int32_t z = 0, layer = 0, face = 0;
  friend bool operator==(const capKey&, const capKey&) = default;
};

// A cap plane as a build leaves it: a box holding every cell of it, and
// where its quads lie in the model's list (they cover its cells, which a
// later build marks again from them).
struct capPlane {
  capKey key;
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  int32_t first = 0, count = 0;
};

// Where a build put its quads, so that a later build can redo only the
// planes and lines a change reaches and copy the rest.
struct quadIndex {
  std::vector<capPlane> planes;  // in quad order
  // Per wall line in quad order (column x: right, then left; after the
  // columns, row y: top, then bottom): where its quads start; one more
  // entry holds the end.
  std::vector<int32_t> wallStart;
};

// Every cap, then every wall, in the model's quad order.
std::vector<Quad> buildQuads(const Columns& c);
// The same into quads (emptied first), noting where everything went.
void buildQuadsIndexed(const Columns& c, std::vector<Quad>& quads, quadIndex& index);
// The quads of c into quads (emptied first), given the quads and index of a
// build from columns that differ from c only in the cells of ch: the cap
// planes and wall lines those cells reach are merged again, everything else
// is copied. The result equals buildQuadsIndexed(c). kept (may be null)
// gets the runs copied, in quad order, touching runs joined.
void updateQuads(const Columns& c, const Columns::change& ch, const std::vector<Quad>& prevQuads,
                 const quadIndex& prev, std::vector<Quad>& quads, quadIndex& index, std::vector<KeptQuads>* kept);
void appendCaps(std::vector<Quad>& quads, const Columns& c);
void appendWalls(std::vector<Quad>& quads, const Columns& c);
// While a StopScope is held on a thread, the quad merges that thread runs
// look at its flag between rows, planes and lines (the depth columns and a
// fresh atlas between rows and layers), and end early once it is raised:
// what they made is then incomplete, and the build that held the scope
// throws it away. A build aside uses it so that a cancel (and so a quit)
// does not wait for a whole merge of a big drawing.
// The flag of the StopScope held on this thread is raised.
bool StopRequested();
class StopScope {
 public:
  explicit StopScope(const std::atomic<bool>* stop);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  const std::atomic<bool>* was_;
};
// Greedy rectangles over a W·H mask (nonzero = set), in row-major order of
// their top-left corners. used is W·H scratch, all zero on entry, left
// marked.
std::vector<rect> mergeRects(const std::vector<uint8_t>& mask, int W, int H, std::vector<uint8_t>& used);

}  // namespace mesh
