#pragma once
// What the export side asks of a document before it offers a choice.
#include <string>

#include "doc/document.h"

namespace views {

// Why the drawing cannot be exported posed, translated, or empty when it
// can: it needs bones, and at least one of them off its rest.
std::string WhyNoPosedExport(const doc::Document* d);

}  // namespace views
