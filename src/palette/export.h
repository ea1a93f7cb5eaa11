#pragma once
// Writing palettes for other painting programs: GIMP (.gpl), JASC-PAL (.pal),
// hex lists (.hex) and Paint.NET (.txt). The format follows the target's
// extension; the file is replaced whole through a temporary file and a rename.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "doc/palette.h"

namespace palette {

// An output format; values outside 0..3 are possible and name no format.
struct Format {
  int Value = 0;
  friend bool operator==(const Format&, const Format&) = default;

  // ".gpl", ".pal", ".hex" or ".txt" (".gpl" for an unknown value).
  std::string_view Ext() const;
  // The display name ("unknown" for an unknown value); the hex list's name
  // is translated.
  std::string String() const;
};

inline constexpr Format kGPL{0};
inline constexpr Format kJASC{1};
inline constexpr Format kHexList{2};
inline constexpr Format kPaintNET{3};

// The four display names in value order.
std::vector<std::string> FormatNames();

// The format named by the extension of the path's last element (any letter
// case); GIMP when it names none.
Format FormatFor(std::string_view path);

// The palette's text in a format. Fails for an unknown format.
base::Result<std::string> WritePalette(const doc::Palette& p, Format f);

// Writes the palette to path (folders created as needed). After a failure
// the target is as it was and no temporary file is left.
base::Status SavePalette(const std::string& path, const doc::Palette& p, Format f);

}  // namespace palette
