#pragma once
// The palette record, the text forms of colours and the palette fingerprint.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/types.h"

namespace doc {

struct Palette {
  std::string Name;
  std::string Description;
  std::string Author;
  int Columns = 0;       // swatch columns of the layout
  bool OnKnife = false;  // offered in the quick panel
  std::vector<Color> Colors;

  Palette Clone() const { return *this; }
  // Appends a colour and returns its index.
  int AddColor(Color c);
  // False when the swatch already has that colour or the index is out of range.
  bool SetColor(int index, Color c);
  // False out of range or when only one colour is left.
  bool RemoveColor(int index);
  // Moves one swatch by delta places (the target is clamped to the list).
  bool MoveColor(int index, int delta);
};

// The built-in palette a new document starts with (a fresh record each call).
Palette FallbackPalette();

// "#RRGGBB", or "none" for a colour with alpha 0.
std::string Hex(Color c);
// "#RRGGBB" for an opaque colour, "#RRGGBBAA" otherwise.
std::string HexA(Color c);
// Parses 3, 6 or 8 hex digits with an optional leading "#", white space trimmed.
std::optional<Color> ParseHex(std::string_view text);

// 12 lower-case hex digits fingerprinting the palette's content (name,
// description, columns and colours); empty for no palette.
std::string PaletteRev(const Palette* p);
inline std::string PaletteRev(const Palette& p) { return PaletteRev(&p); }
inline std::string PaletteRev(const std::shared_ptr<Palette>& p) { return PaletteRev(p.get()); }

}  // namespace doc
