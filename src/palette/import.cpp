/*
 * Reads palette bytes into a doc::Palette. ParsePalette picks one reader from the content alone: a
 * leading "ASEF" signature goes to the swatch reader, two marker bytes at offsets 4 and 5 are
 * refused, a first line starting with one of the two known text headers (in any letter case) picks
 * that reader, and everything else goes to the hex-list reader, which also reads the .txt format.
 * The text readers walk the lines with ForEachLine, split them with Fields and share the colour
 * and metadata helpers. ParsePalette then prefixes errors with the base name, refuses an empty
 * result and fills an empty name.
 */
#include "palette/import.h"

#include <array>
#include <functional>
#include <vector>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "base/utf8.h"
#include "palette/item.h"

namespace palette {

namespace {

// A line with its LF may be at most this long.
constexpr size_t kMaxLine = 65536;

// Only ASCII letters are folded; other bytes must match exactly.
bool HasPrefixFold(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Calls fn with every line, split at LF and trimmed of white space (a CR
// before the LF among it); a last line without LF counts too. Fails on a
// line longer than kMaxLine with its LF (the lines before it were seen).
base::Status ForEachLine(std::string_view data, const std::function<void(std::string_view)>& fn) {
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    size_t end = nl == std::string_view::npos ? data.size() : nl;
    // The count includes the LF, even for a last line without one: 65,535 bytes plus the LF pass,
    // 65,536 fail. A file with CR-only line ends is a single line here.
    if (end - pos + 1 > kMaxLine) {
      return base::Fail(base::Sprintf("a line is longer than %d bytes", int(kMaxLine)), base::ErrKind::Invalid);
    }
    fn(base::TrimSpace(data.substr(pos, end - pos)));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return {};
}

// The text split at runs of white space.
std::vector<std::string_view> Fields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0, start = std::string_view::npos;
  while (i < s.size()) {
    // Decoded as UTF-8 runes, so multi-byte white space also separates fields.
    auto [r, n] = base::DecodeRune(s, i);
    if (base::IsSpace(r)) {
      if (start != std::string_view::npos) out.push_back(s.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += n;
  }
  if (start != std::string_view::npos) out.push_back(s.substr(start));
  return out;
}

// A decimal integer with an optional sign, within [lo, hi].
std::optional<int64_t> ParseDecimal(std::string_view s, int64_t lo, int64_t hi) {
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // The cap keeps v from overflowing on long digit strings; 2^40 lies far above any hi passed in
    // this file.
    if (v > int64_t(1) << 40) return std::nullopt;  // far beyond any range asked for
  }
  if (neg) v = -v;
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// The first three fields as red, green and blue from 0 to 255.
std::optional<doc::Color> rgbFromFields(const std::vector<std::string_view>& f) {
  if (f.size() < 3) return std::nullopt;
  std::array<uint8_t, 3> v{};
  for (int i = 0; i < 3; ++i) {
    auto n = ParseDecimal(f[size_t(i)], 0, 255);
    if (!n) return std::nullopt;
    v[size_t(i)] = uint8_t(*n);
  }
  return doc::Color{v[0], v[1], v[2], 255};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace detail {

bool readMeta(doc::Palette& p, std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string key = base::ToLower(base::TrimSpace(text.substr(0, colon)));
  std::string_view value = base::TrimSpace(text.substr(colon + 1));
  std::string* field = nullptr;
  if (key == "palette name" || key == "name" || key == "title") {
    field = &p.Name;
  } else if (key == "description" || key == "desc") {
    field = &p.Description;
  } else if (key == "author" || key == "creator" || key == "by") {
    field = &p.Author;
  } else {
    return false;
  }
  // The first value wins, so "#Palette Name: Second" after "# Palette Name: First" changes
  // nothing, yet the line still counts as used.
  if (field->empty()) *field = std::string(value);
  return true;
}

std::optional<doc::Color> parseHexColor(std::string_view text) {
  if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = v << 4 | uint32_t(d);
  }
  switch (text.size()) {
    case 3:
      // Each digit is doubled to fill a byte, which is the same as multiplying by 17, so "abc"
      // gives 170 187 204.
      return doc::Color{uint8_t((v >> 8 & 0xF) * 17), uint8_t((v >> 4 & 0xF) * 17), uint8_t((v & 0xF) * 17), 255};
    case 6:
      return doc::Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    default:  // AARRGGBB, the Paint.NET layout
      // "80FF8800" gives alpha 0x80 = 128, with red 255, green 136 and blue 0.
      return doc::Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
  }
}

base::Result<doc::Palette> parseGPL(std::string_view data) {
  doc::Palette p;
  bool header = true;
  auto st = ForEachLine(data, [&](std::string_view line) {
    if (header) {
      // The first line is the header that ParsePalette already matched, so it is never read as a
      // colour.
      header = false;
      return;
    }
    if (line.empty()) return;
    if (line[0] == '#') {
      // A whole run of leading '#' is removed, so "## Description: Soft" reads like "#Description:
      // Soft".
      line.remove_prefix(std::min(line.find_first_not_of('#'), line.size()));
      readMeta(p, base::TrimSpace(line));
      return;
    }
    if (HasPrefixFold(line, "Name:")) {
      // Unlike readMeta, a Name: line always overwrites, so it replaces a name taken from a
      // comment, and the last Name: line wins.
      p.Name = std::string(base::TrimSpace(line.substr(5)));
      return;
    }
    // Tried before Columns because "columns" is no known metadata key; a colour line has no colon,
    // so it fails here.
    if (readMeta(p, line)) return;
    if (HasPrefixFold(line, "Columns:")) {
      // With a lower bound of 1, "Columns: 0" and non-numbers leave Columns unchanged.
      if (auto n = ParseDecimal(base::TrimSpace(line.substr(8)), 1, INT32_MAX)) p.Columns = int(*n);
      return;
    }
    // Colours past kMaxColors are dropped, but later lines are still read, so a Name: line after
    // 600 colours still counts.
    if (auto c = rgbFromFields(Fields(line)); c && int(p.Colors.size()) < kMaxColors) p.Colors.push_back(*c);
  });
  if (!st) return base::Fail(st.error());
  return p;
}

base::Result<doc::Palette> parseJASC(std::string_view data) {
  doc::Palette p;
  int n = 0;
  auto st = ForEachLine(data, [&](std::string_view line) {
    // The header, version and count lines are skipped unchecked; the count is never compared with
    // the colours found.
    if (n++ < 3) return;
    if (auto c = rgbFromFields(Fields(line)); c && int(p.Colors.size()) < kMaxColors) p.Colors.push_back(*c);
  });
  if (!st) return base::Fail(st.error());
  return p;
}

base::Result<doc::Palette> parseHexList(std::string_view data) {
  doc::Palette p;
  auto st = ForEachLine(data, [&](std::string_view line) {
    // A ';' anywhere starts a comment; its text, with leading ';' and spaces removed, is offered
    // as metadata, so ";Colors: 2" names no known key and is dropped.
    if (size_t semi = line.find(';'); semi != std::string_view::npos) {
      std::string_view comment = line.substr(semi);
      comment.remove_prefix(std::min(comment.find_first_not_of("; "), comment.size()));
      readMeta(p, base::TrimSpace(comment));
      line = base::TrimSpace(line.substr(0, semi));
    }
    if (line.empty()) return;
    // One leading '#' is optional; only the first field is parsed, so "#ff8800 trailing" gives one
    // colour.
    if (line[0] == '#') line.remove_prefix(1);
    if (line.empty()) return;
    auto f = Fields(line);
    if (f.empty()) return;
    if (auto c = parseHexColor(f[0]); c && int(p.Colors.size()) < kMaxColors) p.Colors.push_back(*c);
  });
  if (!st) return base::Fail(st.error());
  return p;
}

}  // namespace detail

std::span<const std::string_view> ImportExts() {
  static constexpr std::string_view kExts[] = {".gpl", ".pal", ".hex", ".txt", ".ase"};
  return kExts;
}

base::Result<doc::Palette> ParsePalette(std::span<const uint8_t> data, std::string_view baseName) {
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  // Only the last extension is removed: "warm.gpl.txt" gives "warm.gpl", and a name without a dot
  // stays whole.
  std::string_view stem = baseName.substr(0, std::min(baseName.rfind('.'), baseName.size()));
  std::string_view first = text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
  first = base::TrimSpace(first);

  base::Result<doc::Palette> r;
  // The signature is tested before the marker bytes, so a file that has both goes to the swatch
  // reader.
  if (data.size() >= 4 && text.starts_with("ASEF")) {
    r = detail::parseASE(data);
  } else if (data.size() >= 6 && data[4] == 0xE0 && data[5] == 0xA5) {
    r = base::Fail(
        "this is an Aseprite sprite, not an Adobe swatch file — both use .ase. Export it from Aseprite as .gpl, .pal "
        "or .hex",
        base::ErrKind::Invalid);
  } else if (HasPrefixFold(first, "GIMP PALETTE")) {
    r = detail::parseGPL(text);
  } else if (HasPrefixFold(first, "JASC-PAL")) {
    r = detail::parseJASC(text);
  } else {
    r = detail::parseHexList(text);
  }
  if (!r) return base::Fail(base::Errorf("%s: %w", baseName, r.error()));
  doc::Palette& p = *r;
  if (p.Colors.empty()) return base::Fail(base::Errorf("%s: no colours found", baseName));
  if (p.Name.empty()) p.Name = std::string(stem);
  // A reader may return more than kMaxColors; only the first ones are kept.
  if (p.Colors.size() > size_t(kMaxColors)) p.Colors.resize(size_t(kMaxColors));
  p.OnKnife = false;
  return r;
}

base::Result<doc::Palette> LoadPalette(const std::string& path) {
  auto data = base::ReadFile(path, kMaxFileBytes);
  if (!data) return base::Fail(data.error());
  // Read errors, such as a missing or oversized file, come back without the base-name prefix that
  // parse errors get.
  return ParsePalette(*data, base::BaseName(path));
}

}  // namespace palette
