#pragma once
// The document's islands as the model sees them. The document names its
// islands (doc::Document::Islands); a document model without island support
// gives an empty list of records with the same fields.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"

namespace mesh {

namespace detail {

struct islandRecord {
  int LayerID = 0;
  int Layer = 0;
  std::string Name;
  std::vector<int> Cells;  // ascending cell indices
  int MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

template <class D>
auto islandsOf(D& d) {
  if constexpr (requires { d.Islands(); }) {
    return d.Islands();
  } else {
    return std::vector<islandRecord>{};
  }
}

}  // namespace detail

using IslandList = decltype(detail::islandsOf(std::declval<doc::Document&>()));
using Island = IslandList::value_type;

// The index of the first island of the list on the layer with that id whose
// cells hold the anchor cell; −1 when there is none.
inline int islandOfRef(const IslandList& list, int layerID, int anchor) {
  for (size_t k = 0; k < list.size(); k++) {
    const Island& is = list[k];
    if (is.LayerID == layerID && std::binary_search(is.Cells.begin(), is.Cells.end(), anchor)) return int(k);
  }
  return -1;
}

}  // namespace mesh
