#pragma once
// The computed built-in themes: variants of a base theme whose colours are
// moved in OKLCh (new hue and scaled chroma, then lifted lightness).
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "rl/core/types.h"
#include "uitheme/uitheme.h"

namespace uitheme {

struct variantSpec {
  // One step: Hue is the new hue in degrees (-1 leaves hue and chroma alone),
  // Chroma the factor applied to the chroma, Lift the lightness lift (0 none).
  struct Move {
    double Hue;
    double Chroma;
    double Lift;
  };

  std::string_view ID;
  std::string_view Name;
  std::string_view Base;  // id of the built-in theme it starts from
  std::vector<Move> Moves;

  // The colour after every move in order. Exempt colours keep hue and
  // chroma (never the lift); fully transparent colours never change.
  rl::Color move(rl::Color c, bool exempt) const;
  // The finished variant theme (Builtin true).
  base::Result<Theme> build() const;
};

// The five variants in their built-in order.
std::span<const variantSpec> Variants();
// The variant with that id, or null.
const variantSpec* FindVariant(std::string_view id);

// Builds the built-in theme with that id from scratch: a variant by its
// spec, else the embedded document "uitheme/themes/<id>.json" decoded over an
// all-zero theme. Errors carry no package prefix.
base::Result<Theme> BuildBuiltin(std::string_view id);

}  // namespace uitheme
