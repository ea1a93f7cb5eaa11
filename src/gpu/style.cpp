/*
 * Maps each model style to its configuration key and back, with Flat as the fallback both ways.
 */
#include "gpu/style.h"

namespace gpu {

std::string_view Key(ModelStyle s) {
  switch (s) {
    case ModelStyle::Marshmallow: return "marshmallow";
    case ModelStyle::GoldenPellam: return "golden-pellam";
    case ModelStyle::Lampula: return "lampula";
    default: return "flat";
  }
}

ModelStyle ParseModelStyle(std::string_view text) {
  // Flat is left out of the loop because it is the fallback; "flat" parses to Flat anyway.
  for (const ModelStyle s : {ModelStyle::Marshmallow, ModelStyle::GoldenPellam, ModelStyle::Lampula}) {
    if (Key(s) == text) return s;
  }
  return ModelStyle::Flat;
}

}  // namespace gpu
