#pragma once
// DejaVu Sans for the views tests (installed by the test set-up): opened
// afresh, or nothing when the font is not on this machine.
#include <filesystem>
#include <optional>

#include "glyph/glyph.h"

namespace views::testing {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::optional<glyph::Font> dejaVuSans() {
  if (!std::filesystem::exists(kDejaVuSans)) return std::nullopt;
  auto f = glyph::Open(glyph::Face{glyph::FaceID(kDejaVuSans, 0), "DejaVu Sans", "Book", kDejaVuSans, 0});
  if (!f) return std::nullopt;
  return std::move(*f);
}

}  // namespace views::testing
