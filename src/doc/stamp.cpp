// Stamp passes: a blending stroke tints each cell at most once per pass.
#include <algorithm>

#include "doc/document.h"

namespace doc {

void Document::beginStampPass() {
  if (++stampGen_ == 0) {
    std::fill(stampSeen_.begin(), stampSeen_.end(), 0u);
    stampGen_ = 1;
  }
}

void Document::ensureStampSeen() {
  size_t n = size_t(std::max(W, 0)) * size_t(std::max(H, 0));
  if (stampSeen_.size() != n) {
    stampSeen_.assign(n, 0u);
    stampGen_ = 1;
  }
}

bool Document::firstPass(int i) {
  if (Tool.BuildUp) return true;
  uint32_t& mark = stampSeen_[size_t(i)];
  if (mark == stampGen_) return false;
  mark = stampGen_;
  return true;
}

}  // namespace doc
