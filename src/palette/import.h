#pragma once
// Reading palette files written by other painting programs: GIMP (.gpl),
// JASC-PAL (.pal), hex lists (.hex), Paint.NET (.txt) and Adobe Swatch
// Exchange (.ase). The kind is recognised from the content, never from the
// extension; Aseprite sprites, which share the .ase extension, are refused.
// No state is kept between calls.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "doc/palette.h"

namespace palette {

// The extensions of the files the readers below are written for, as a file
// picker offers them and the -palette flag's help names them.
std::span<const std::string_view> ImportExts();

// Reads a palette file. The result holds 1 to 512 colours; its name is the
// file's own or, when it has none, the file name without its extension.
// A read error is returned unchanged; a parse failure as "<base name>: ...".
base::Result<doc::Palette> LoadPalette(const std::string& path);

// The same for bytes already read; baseName is the file's last path element.
base::Result<doc::Palette> ParsePalette(std::span<const uint8_t> data, std::string_view baseName);

namespace detail {

// The readers (no name fallback, no colour limit other than their own).
base::Result<doc::Palette> parseGPL(std::string_view data);
base::Result<doc::Palette> parseJASC(std::string_view data);
base::Result<doc::Palette> parseHexList(std::string_view data);
base::Result<doc::Palette> parseASE(std::span<const uint8_t> data);

// A "key: value" metadata line: sets the name, description or author when
// the key is known and the field still empty; true when the key is known.
bool readMeta(doc::Palette& p, std::string_view text);
// 3 (RGB), 6 (RRGGBB) or 8 (AARRGGBB) hex digits.
std::optional<doc::Color> parseHexColor(std::string_view text);
// CIE Lab (D50) to an opaque sRGB colour.
doc::Color labToRGB(double L, double a, double b);

}  // namespace detail

}  // namespace palette
