#pragma once
// Glyph masks for the Glyph Stamp: opening one face of a font file with
// FreeType, drawing one character unhinted into a coverage mask trimmed to its
// ink, sizing it to a height or width, cutting it into on/off cells, and the
// catalogue and text form of code points.
//
// Everything here runs on the main thread: the package keeps one FreeType
// library object of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "doc/sprite.h"

namespace glyph {

// One face of a font file (a collection holds several).
struct Face {
  std::string ID;  // Path + "#" + Index, see FaceID
  std::string Family;
  std::string Style;  // may be empty
  std::string Path;
  int Index = 0;

  // Style empty, "Regular" or "Book" (any case).
  bool Plain() const;
  // Family alone for a plain face, else Family + " " + Style.
  std::string Label() const;

  friend bool operator==(const Face&, const Face&) = default;
};

// "path#index".
std::string FaceID(std::string_view path, int index);

// The coverage of one character, trimmed to its ink. No offset from the pen
// or the baseline is kept: every mask is placed by its own box.
struct Mask {
  int W = 0, H = 0;
  std::vector<uint8_t> Cover;  // W × H, row by row from the top; 0 no ink, 255 full
  int Advance = 0;             // whole pixels at the size drawn

  bool Empty() const { return W <= 0 || H <= 0; }
  // 0 outside the box.
  uint8_t At(int x, int y) const;
  // On/off cells: weight 0..100 (clamped) sets the threshold
  // 255 − ⌊weight·255/100⌋; a cell of coverage 0 is never on.
  doc::Stencil Cut(int weight) const;
};

// An opened face ready to draw. Owns the file's bytes and the FreeType face;
// holds no operating-system handle. Move-only.
class Font {
 public:
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  const glyph::Face& Face() const { return face_; }
  // The font file's length in bytes.
  int64_t Bytes() const { return bytes_; }

  // The font maps r to a glyph other than glyph 0.
  bool Has(char32_t r) const;
  // A, Z, a, z, 0, 9, '.' and ','.
  bool HasLatin() const;
  // HasLatin and é, ü, ñ, ç.
  bool HasLatinText() const;
  // The code points of list the font has, in order.
  std::vector<char32_t> Covered(const std::vector<char32_t>& list) const;

  // r drawn unhinted at size pixels per em (≤ 0 counts as 1), trimmed to
  // its ink. Not ok when FreeType cannot draw it as 8-bit coverage or when
  // its outline spans over 16 ems (a damaged font).
  std::pair<glyph::Mask, bool> MaskAtPPEM(char32_t r, int size) const;
  // The largest drawing of r whose ink is at most height pixels tall (the
  // size per em is searched, so capitals, small letters and digits each fill
  // the height). When no size fits, the drawing at size = height.
  std::pair<glyph::Mask, bool> Mask(char32_t r, int height) const;
  // A height not above the given one (never below 4) at which r is at most
  // widest pixels wide, by proportional shrinking in at most 8 passes.
  int FitHeight(char32_t r, int widest, int height) const;

 private:
  friend base::Result<Font> Open(const glyph::Face& face);
  struct Impl;
  Font(glyph::Face face, std::unique_ptr<Impl> impl, int64_t bytes);
  bool hasAll(std::u32string_view rs) const;
  bool stampable() const;

  glyph::Face face_;
  std::unique_ptr<Impl> impl_;
  int64_t bytes_ = 0;
};

// Reads the whole file and opens the face at face.Index. Fails with the
// read error itself (only regular files are read: a FIFO or device named
// like a font fails at once), "glyph: %s: %w" when FreeType cannot parse it,
// "glyph: %s: no face %d" for an index outside the file and "glyph: %s: no
// outlines to scale" when none of A, a, 0 and '.' draws (%s is the label).
base::Result<Font> Open(const glyph::Face& face);

// A part of the catalogue: 1 "A–Z", 2 "0–9", 3 punctuation, 4 arrows,
// 5 maths, 6 blocks, 7 shapes, 8 pictures; any other value is all of them.
using Category = int;

// The category's code points in ascending order (all: categories 1 to 8
// joined in order, 4954 code points).
std::vector<char32_t> Candidates(Category c);

// Reads "U+41", "u+0041", "0x41", "\u0041", "41" or a single printable
// character. Returns the code point and true, or 0 and false.
std::pair<char32_t, bool> ParseCodepoint(std::string_view text);
// "U+" and upper-case hex without leading zeros ("U+E9").
std::string FormatCodepoint(char32_t r);

namespace detail {
// Regular files only (after following links): a FIFO blocks open() for ever
// and a device never ends a whole-file read.
base::Status CheckRegularFile(const std::string& path);
// FreeType's error as words.
std::string FreeTypeError(int err);
}  // namespace detail

}  // namespace glyph
