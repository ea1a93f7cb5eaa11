#pragma once
// Islands: 4-connected regions of painted cells of one layer, the pieces of
// the 3D model. Their names survive edits through a per-layer memory kept by
// the document (see Document::Islands).
#include <algorithm>
#include <string>
#include <vector>

namespace doc {

struct Island {
  int LayerID = 0;  // stable across reordering
  int Layer = 0;    // index in the layer list when computed
  std::string Name;
  std::vector<int> Cells;  // canvas cell indices x + y·W, ascending
  int MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // inclusive bounds

  bool Has(int cell) const { return std::binary_search(Cells.begin(), Cells.end(), cell); }
};

}  // namespace doc
