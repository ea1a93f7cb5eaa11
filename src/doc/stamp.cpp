// Stamp passes: a blending stroke tints each cell at most once per pass.
#include <algorithm>

#include "doc/document.h"

namespace doc {

void Document::beginStampPass() {
  if (++stampGen == 0) {
    std::fill(stampSeen.begin(), stampSeen.end(), 0u);
    stampGen = 1;
  }
}

void Document::ensureStampSeen() {
  size_t n = size_t(std::max(W, 0)) * size_t(std::max(H, 0));
  if (stampSeen.size() != n) {
    stampSeen.assign(n, 0u);
    stampGen = 1;
  }
}

bool Document::firstPass(int i) {
  if (Tool.BuildUp) return true;
  uint32_t& mark = stampSeen[size_t(i)];
  if (mark == stampGen) return false;
  mark = stampGen;
  return true;
}

}  // namespace doc
