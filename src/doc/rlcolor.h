#pragma once
// A document colour handed to the drawing layer and back: the same four
// bytes, straight alpha. toRl called unqualified is found by argument lookup
// for a doc::Color (and vector::RGBA, the same type); toDoc takes a colour of
// the drawing layer, so it is called as doc::toDoc.
#include "doc/types.h"
#include "rl/core/types.h"

namespace doc {

inline rl::Color toRl(Color c) { return {c.r, c.g, c.b, c.a}; }
inline Color toDoc(rl::Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace doc
