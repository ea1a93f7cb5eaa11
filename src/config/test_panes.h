#pragma once
// Pane trees built in one expression, for the tests of the configuration and
// of the layouts.
#include <memory>
#include <utility>

#include "config/config.h"

namespace config {

inline PaneLayout Leaf(int kind, int opt = 0, bool folded = false) {
  PaneLayout p;
  p.Kind = kind;
  p.Opt = opt;
  p.Collapsed = folded;
  return p;
}

inline PaneLayout Split(int dir, float ratio, PaneLayout a, PaneLayout b) {
  PaneLayout p;
  p.Dir = dir;
  p.Ratio = ratio;
  p.A = std::make_unique<PaneLayout>(std::move(a));
  p.B = std::make_unique<PaneLayout>(std::move(b));
  return p;
}

}  // namespace config
