#pragma once
// The parts of the rig that read the document's layers: the key that tells
// when a part's picture may have changed.
#include <cstdint>

#include "doc/document.h"
#include "doc/rig.h"

namespace doc {

// A key that changes whenever the part's picture can change (its references,
// their layers' contents, the canvas size). Only compared within one run.
uint64_t PartStamp(const Document& d, const Part& part);

}  // namespace doc
