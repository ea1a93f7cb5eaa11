/*
 * Unicode-aware text helpers: case mapping with an ASCII fast path and utf8proc for the rest,
 * whitespace and letter-or-digit tests, rune-wise trimming, and slugs made of lowercase ASCII
 * letters, digits and single hyphens.
 */
#include "base/textcase.h"

#include <utf8proc.h>

#include "base/utf8.h"

namespace base {

namespace {

// Maps every code point of s; ASCII letters between lo and hi move by shift.
template <class Map>
std::string MapCase(std::string_view s, char lo, char hi, int shift, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // A byte below 0x80 is never part of a multi-byte sequence, so it is mapped directly: 'A' plus
    // 32 is 'a'.
    if (b < 0x80) {
      out += (b >= lo && b <= hi) ? char(b + shift) : char(b);
      ++i;
      continue;
    }
    auto [c, n] = DecodeRune(s, i);
    i += n;
    AppendUTF8(out, char32_t(map(utf8proc_int32_t(c))));
  }
  return out;
}

}  // namespace

std::string ToLower(std::string_view s) { return MapCase(s, 'A', 'Z', 32, utf8proc_tolower); }

std::string ToUpper(std::string_view s) { return MapCase(s, 'a', 'z', -32, utf8proc_toupper); }

bool IsSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool IsLetterOrDigit(char32_t c) {
  // Or-ing 0x20 folds ASCII upper case onto lower case, so 'A' (0x41) becomes 'a' (0x61).
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND:
      return true;
    default:
      return false;
  }
}

std::string_view TrimSpace(std::string_view s) {
  // start equal to s.size() means no non-space rune has been seen yet. An empty or all-space input
  // leaves start >= end and returns an empty view.
  size_t start = s.size(), end = 0;
  for (size_t i = 0; i < s.size();) {
    auto [c, n] = DecodeRune(s, i);
    if (!IsSpace(c)) {
      if (start == s.size()) start = i;
      end = i + n;
    }
    i += n;
  }
  if (start >= end) return {};
  return s.substr(start, end - start);
}

// out needs text.size() bytes, since the output never grows past the input. "Hello, World!" gives
// "hello-world", and "Żółw" gives "w", because only code points that lowercase to ASCII letters or
// digits are kept.
size_t SlugInto(std::string_view text, char* out) {
  size_t n = 0;
  bool sep = false;  // a separator is pending
  for (size_t i = 0; i < text.size();) {
    auto [c, len] = DecodeRune(text, i);
    i += len;
    if (c >= 'A' && c <= 'Z') c += 32;
    else if (c >= 0x80) c = char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // The hyphen takes the place of at least one skipped byte.
      if (sep && n > 0) out[n++] = '-';
      sep = false;
      out[n++] = char(c);
    } else {
      sep = true;
    }
  }
  return n;
}

std::string Slug(std::string_view text) {
  std::string out(text.size(), '\0');
  out.resize(SlugInto(text, out.data()));
  return out;
}

}  // namespace base
