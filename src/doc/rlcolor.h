#pragma once
// A document colour handed to the drawing layer: the same four bytes, straight
// alpha. Called unqualified, argument lookup finds it for a doc::Color (and
// vector::RGBA, the same type).
#include "doc/types.h"
#include "rl/core/types.h"

namespace doc {

inline rl::Color toRl(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace doc
