#pragma once
// Reading and writing single cells of a document's layers (the first one
// unless another is named), for the document tests.
#include "doc/document.h"

namespace doc {

inline Color at(const Document& d, int x, int y, int layer = 0) {
  return d.Layers[size_t(layer)]->Pixels[size_t(d.Index(x, y))];
}

inline void put(Document& d, int x, int y, Color c, int layer = 0) {
  d.Layers[size_t(layer)]->Pixels[size_t(d.Index(x, y))] = c;
}

// How many cells of the layer are not fully transparent.
inline int filled(const Document& d, int layer = 0) {
  int n = 0;
  for (Color c : d.Layers[size_t(layer)]->Pixels) n += c.a > 0;
  return n;
}

}  // namespace doc
