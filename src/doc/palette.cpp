/*
 * Edits a palette's colour list, builds the built-in starting palette, converts colours to and
 * from hex text, and fingerprints a palette by hashing a length-prefixed serialization. The
 * editing methods return whether anything changed, and RemoveColor keeps at least one colour.
 * PaletteRev serializes colours through HexA, so any change to that text form also changes every
 * fingerprint.
 */
#include "doc/palette.h"

#include <fmt/format.h>

#include "base/hash.h"

namespace doc {

int Palette::AddColor(Color c) {
  Colors.push_back(c);
  return int(Colors.size()) - 1;
}

bool Palette::SetColor(int index, Color c) {
  if (index < 0 || index >= int(Colors.size())) return false;
  // Setting the colour a swatch already holds counts as no change and returns false.
  if (Colors[size_t(index)] == c) return false;
  Colors[size_t(index)] = c;
  return true;
}

bool Palette::RemoveColor(int index) {
  if (index < 0 || index >= int(Colors.size()) || Colors.size() <= 1) return false;
  Colors.erase(Colors.begin() + index);
  return true;
}

bool Palette::MoveColor(int index, int delta) {
  int n = int(Colors.size());
  if (index < 0 || index >= n || delta == 0) return false;
  // The sum is taken in 64 bits so a huge delta cannot overflow, then clamped to the list: with
  // five colours, index 0 and delta 100 give target 4.
  int64_t t = std::clamp<int64_t>(int64_t(index) + delta, 0, n - 1);
  int target = int(t);
  if (target == index) return false;
  Color c = Colors[size_t(index)];
  // After the erase the list has n−1 entries, so a target of at most n−1 is still a valid insert
  // position and the colour lands exactly there.
  Colors.erase(Colors.begin() + index);
  Colors.insert(Colors.begin() + target, c);
  return true;
}

Palette FallbackPalette() {
  Palette p;
  p.Name = "untitled";
  p.Columns = 4;
  static constexpr uint32_t kRGB[] = {0x0B101D, 0x444552, 0x84828D, 0xC9C6CE, 0xA25240, 0x9B5A20,
                                      0x826905, 0x547930, 0x227F53, 0x067B82, 0x3B6EAA, 0x785BA1};
  // Each entry packs red in the top byte, then green, then blue; all colours are made opaque.
  for (uint32_t v : kRGB) p.Colors.push_back(Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255});
  return p;
}

std::string Hex(Color c) {
  if (c.a == 0) return "none";
  return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

std::string HexA(Color c) {
  if (c.a == 255) return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

namespace {

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

}  // namespace

std::optional<Color> ParseHex(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Only one '#' is stripped, so "##123" leaves four characters and is rejected like any other
  // length.
  if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
  int d[8] = {};
  for (size_t i = 0; i < text.size(); i++) {
    d[i] = hexDigit(text[i]);
    if (d[i] < 0) return std::nullopt;
  }
  auto pair = [&](int i) { return uint8_t(d[i] * 16 + d[i + 1]); };
  switch (text.size()) {
    case 3:
      // A short digit stands for itself repeated: 'a' is 10, and 10 × 17 = 170 = 0xAA.
      return Color{uint8_t(d[0] * 17), uint8_t(d[1] * 17), uint8_t(d[2] * 17), 255};
    case 6:
      return Color{pair(0), pair(2), pair(4), 255};
    default:
      return Color{pair(0), pair(2), pair(4), pair(6)};
  }
}

std::string PaletteRev(const Palette* p) {
  if (!p) return "";
  std::string buf;
  // Each field is its byte length, a colon, the bytes and a NUL. For example, name "ab" gives
  // "2:ab" then "0:" for the description, while "a" and "b" give "1:a" then "1:b".
  auto field = [&](std::string_view s) {
    buf += fmt::format("{}:", s.size());
    buf += s;
    buf.push_back('\0');
  };
  field(p->Name);
  field(p->Description);
  field(fmt::format("{}", p->Columns));
  field(fmt::format("{}", p->Colors.size()));
  for (Color c : p->Colors) field(HexA(c));
  auto digest = base::Sha256(std::string_view(buf));
  // Only the first 6 SHA-256 bytes are kept, which gives the 12 hex digits.
  return base::HexLower(std::span<const uint8_t>(digest.data(), 6));
}

}  // namespace doc
