#pragma once
// The JSON text of export files: members in the order they were added,
// 32-bit floats in their shortest round-trip form (exponent form below 1e-6
// and from 1e21 on, as in 1e-7), "<", ">" and "&" escaped as \u003c, \u003e
// and \u0026, invalid UTF-8 replaced by U+FFFD, and non-finite numbers
// refused.
#include <string>

#include "base/error.h"
#include "base/json.h"

namespace exporter::glb {

// A float member of a tree passed to Marshal. Floats are stored as doubles
// holding a 32-bit value exactly; integers stay integers.
inline base::Json Float(float v) { return base::Json(double(v)); }

// The text of a 32-bit float in the form above; "NaN" or "±Inf" otherwise.
std::string FormatFloat(float v);

// Compact text when indent is 0; otherwise each member and element on its
// own line, indented by that many spaces a level, with a final line break.
base::Result<std::string> Marshal(const base::Json& j, int indent = 0);

}  // namespace exporter::glb
