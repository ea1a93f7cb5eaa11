// Faces, masks and the code-point catalogue and text.
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include <fmt/format.h>

#include "base/utf8.h"
#include "glyph/glyph.h"

namespace glyph {

namespace {

// Folds only ASCII A–Z; every other byte must match exactly.
bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool Face::Plain() const { return Style.empty() || EqualFold(Style, "Regular") || EqualFold(Style, "Book"); }

std::string Face::Label() const { return Plain() ? Family : Family + " " + Style; }

std::string FaceID(std::string_view path, int index) { return fmt::format("{}#{}", path, index); }

uint8_t Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= W || y >= H) return 0;
  const size_t i = size_t(y) * size_t(W) + size_t(x);
  // The size check also guards a mask whose Cover is shorter than W × H.
  return i < Cover.size() ? Cover[i] : 0;
}

doc::Stencil Mask::Cut(int weight) const {
  doc::Stencil s;
  if (Empty()) return s;
  weight = std::clamp(weight, 0, 100);
  // Integer division rounds the step down: weight 50 gives 50·255/100 = 127, so t = 128.
  const int t = 255 - weight * 255 / 100;
  s.W = W;
  s.H = H;
  s.On.assign(size_t(W) * size_t(H), false);
  // The Cover[i] > 0 test matters at weight 100, where t is 0 and every pixel, even an empty one,
  // would otherwise pass.
  for (size_t i = 0; i < s.On.size() && i < Cover.size(); ++i) s.On[i] = Cover[i] > 0 && Cover[i] >= t;
  return s;
}

// ---- catalogue ----

namespace {

struct Range {
  char32_t first, last;
  // Code points in first..last to leave out, searched linearly for each value.
  std::initializer_list<char32_t> skip;
};

// Ranges in order, each first..last inclusive, less the listed code points.
const std::array<std::initializer_list<Range>, 9> kCatalogue = {{
    {},
    // 1: letters
    {{0x41, 0x5A, {}},
     {0x61, 0x7A, {}},
     {0xC0, 0xFF, {0xD7, 0xF7}},
     {0x100, 0x17F, {}},
     {0x391, 0x3A9, {0x3A2}},
     {0x3B1, 0x3C9, {}},
     {0x401, 0x401, {}},
     {0x410, 0x44F, {}},
     {0x451, 0x451, {}},
     {0x249C, 0x24E9, {}}},
    // 2: digits and numbers
    {{0x30, 0x39, {}},
     {0xB2, 0xB3, {}},
     {0xB9, 0xB9, {}},
     {0xBC, 0xBE, {}},
     {0x2070, 0x2079, {0x2071, 0x2072, 0x2073}},
     {0x2080, 0x2089, {}},
     {0x2153, 0x215F, {}},
     {0x2160, 0x217F, {}},
     {0x2460, 0x249B, {}},
     {0x24EA, 0x24FF, {}}},
    // 3: punctuation
    {{0x21, 0x2F, {}},
     {0x3A, 0x40, {}},
     {0x5B, 0x60, {}},
     {0x7B, 0x7E, {}},
     {0xA1, 0xBF, {0xB2, 0xB3, 0xB9, 0xBC, 0xBD, 0xBE}},
     {0x2010, 0x2027, {}},
     {0x2030, 0x205E, {}},
     {0x20A0, 0x20BF, {}},
     {0x2100, 0x214F, {}},
     {0x3001, 0x303F, {}}},
    // 4: arrows
    {{0x2190, 0x21FF, {}}, {0x27F0, 0x27FF, {}}, {0x2900, 0x297F, {}}, {0x2B00, 0x2B11, {}}, {0x2B45, 0x2B4C, {}},
     {0x2B95, 0x2B95, {}}},
    // 5: maths
    {{0xD7, 0xD7, {}},
     {0xF7, 0xF7, {}},
     {0x2200, 0x22FF, {}},
     {0x2300, 0x23FF, {}},
     {0x27C0, 0x27EF, {}},
     {0x2980, 0x29FF, {}},
     {0x2A00, 0x2AFF, {}}},
    // 6: blocks
    {{0x2500, 0x257F, {}}, {0x2580, 0x259F, {}}, {0x2800, 0x28FF, {}}},
    // 7: shapes
    {{0x25A0, 0x25FF, {}}, {0x2605, 0x2606, {}}, {0x2B12, 0x2B44, {}}, {0x2B4D, 0x2B94, {}}, {0x2B96, 0x2BFF, {}},
     {0x1F780, 0x1F7FF, {}}},
    // 8: pictures
    {{0x2600, 0x26FF, {0x2605, 0x2606}},
     {0x2700, 0x27BF, {}},
     {0x1F000, 0x1F02B, {}},
     {0x1F030, 0x1F093, {}},
     {0x1F0A0, 0x1F0F5, {}},
     {0x1F300, 0x1F5FF, {}},
     {0x1F600, 0x1F64F, {}},
     {0x1F650, 0x1F67F, {}},
     {0x1F680, 0x1F6FF, {}},
     {0x1F900, 0x1F9FF, {}}},
}};

void expand(std::initializer_list<Range> list, std::vector<char32_t>& out) {
  for (const Range& r : list) {
    for (char32_t c = r.first; c <= r.last; ++c) {
      if (std::find(r.skip.begin(), r.skip.end(), c) == r.skip.end()) out.push_back(c);
    }
  }
}

}  // namespace

std::vector<char32_t> Candidates(Category c) {
  std::vector<char32_t> out;
  if (c >= 1 && c <= 8) {
    expand(kCatalogue[size_t(c)], out);
  } else {
    // 4954 is the size of all eight categories joined, so the vector never grows while filling.
    out.reserve(4954);
    for (size_t i = 1; i <= 8; ++i) expand(kCatalogue[i], out);
  }
  return out;
}

// ---- code-point text ----

namespace {

bool IsSpace(char32_t r) {
  switch (r) {
    // ASCII white space plus NEL and no-break space. Below U+100 nothing else counts, and above it
    // the space, line and paragraph separator categories decide.
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0x85: case 0xA0:
      return true;
    default:
      break;
  }
  if (r < 0x100) return false;
  const auto cat = utf8proc_category(utf8proc_int32_t(r));
  return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// The text without white space at either end, or nothing when it is not
// valid UTF-8.
std::optional<std::u32string> TrimmedRunes(std::string_view text) {
  if (!base::ValidUTF8(text)) return std::nullopt;
  std::u32string rs = base::DecodeUTF8(text);
  size_t a = 0, b = rs.size();
  while (a < b && IsSpace(rs[a])) ++a;
  while (b > a && IsSpace(rs[b - 1])) --b;
  return rs.substr(a, b - a);
}

// Letters, marks, numbers, punctuation, symbols and the plain space.
bool Printable(char32_t r) {
  // The plain space is the only separator accepted. Control, format, surrogate, private-use and
  // unassigned code points all fall to default and fail.
  if (r == 0x20) return true;
  // The value must be within Unicode's range before it is passed to utf8proc.
  if (r > 0x10FFFF) return false;
  switch (utf8proc_category(utf8proc_int32_t(r))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO: case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS: case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF: case UTF8PROC_CATEGORY_PO: case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK: case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

// Trims again so space after a prefix, as in "U+ 263A", is allowed. Any non-hex character,
// including inner space, fails.
std::pair<char32_t, bool> parseHexRune(std::u32string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && IsSpace(text[a])) ++a;
  while (b > a && IsSpace(text[b - 1])) --b;
  if (a == b) return {0, false};
  uint64_t v = 0;
  for (size_t i = a; i < b; ++i) {
    const char32_t c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = int(c - '0');
    else if (c >= 'a' && c <= 'f') d = int(c - 'a') + 10;
    else if (c >= 'A' && c <= 'F') d = int(c - 'A') + 10;
    else return {0, false};
    v = v * 16 + uint64_t(d);
    // Checked after every digit, so v stays small enough that the next ×16 cannot wrap.
    // "100000041" fails at its ninth digit.
    if (v > 0xFFFFFFFFull) return {0, false};
  }
  if (v > 0x10FFFF || !Printable(char32_t(v))) return {0, false};
  return {char32_t(v), true};
}

}  // namespace

std::pair<char32_t, bool> ParseCodepoint(std::string_view text) {
  auto trimmed = TrimmedRunes(text);
  if (!trimmed || trimmed->empty()) return {0, false};
  // Only ASCII letters are lowered, so prefixes match in any case while other characters are left
  // as they are.
  std::u32string lower = *trimmed;
  for (char32_t& c : lower) {
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  }
  std::u32string_view l = lower;
  // A prefix wins over the single-character rule. A bare prefix such as "u+" leaves nothing to
  // parse and fails.
  if (l.starts_with(U"u+") || l.starts_with(U"0x") || l.starts_with(U"\\u")) return parseHexRune(l.substr(2));
  // A single character stands for itself: "a" is U+61, not the hex digit.
  if (trimmed->size() == 1) {
    const char32_t r = (*trimmed)[0];
    return Printable(r) ? std::pair{r, true} : std::pair{char32_t(0), false};
  }
  return parseHexRune(l);
}

std::string FormatCodepoint(char32_t r) { return fmt::format("U+{:X}", uint32_t(r)); }

}  // namespace glyph
