/*
 * Decodes and encodes UTF-8 around one primitive, DecodeRune. DecodeUTF8, ValidUTF8,
 * ReplaceInvalidUTF8 and RuneCount all step through text with it, so they agree on where each code
 * point and each invalid byte begins.
 */
#include "base/utf8.h"

namespace base {

std::pair<char32_t, size_t> DecodeRune(std::string_view s, size_t pos) {
  if (pos >= s.size()) return {kReplacementChar, 0};
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  size_t left = s.size() - pos;
  unsigned char c0 = p[0];
  if (c0 < 0x80) return {c0, 1};
  size_t n;
  char32_t c, min;
  // The lead bytes C0 and C1 are not accepted because they could only start overlong two-byte
  // forms; F5 and above could only encode values past U+10FFFF.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    n = 2;
    c = c0 & 0x1F;
    min = 0x80;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    n = 3;
    c = c0 & 0x0F;
    min = 0x800;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    n = 4;
    c = c0 & 0x07;
    min = 0x10000;
  } else {
    return {kReplacementChar, 1};
  }
  // Each error consumes one byte, so decoding resumes at the next byte: a truncated "\xE2\x84"
  // yields two U+FFFD.
  if (left < n) return {kReplacementChar, 1};
  for (size_t k = 1; k < n; k++) {
    if ((p[k] & 0xC0) != 0x80) return {kReplacementChar, 1};
    c = (c << 6) | (p[k] & 0x3F);
  }
  // min refuses overlong three- and four-byte forms, and the range check refuses surrogates.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacementChar, 1};
  return {c, n};
}

std::u32string DecodeUTF8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    auto [c, n] = DecodeRune(s, pos);
    out.push_back(c);
    pos += n;
  }
  return out;
}

void AppendUTF8(std::string& out, char32_t c) {
  // A value that UTF-8 cannot hold is written as U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string EncodeUTF8(char32_t c) {
  std::string out;
  AppendUTF8(out, c);
  return out;
}

std::string EncodeUTF8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUTF8(out, c);
  return out;
}

bool ValidUTF8(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    auto [c, n] = DecodeRune(s, pos);
    // A U+FFFD that is really in the text decodes with length 3, so only a one-byte replacement
    // marks invalid input.
    if (c == kReplacementChar && n == 1) return false;
    pos += n;
  }
  return true;
}

std::string ReplaceInvalidUTF8(std::string_view s) {
  if (ValidUTF8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t pos = 0; pos < s.size();) {
    auto [c, n] = DecodeRune(s, pos);
    AppendUTF8(out, c);
    pos += n;
  }
  return out;
}

size_t RuneCount(std::string_view s) {
  size_t count = 0;
  // Each invalid byte counts as one code point.
  for (size_t pos = 0; pos < s.size(); count++) pos += DecodeRune(s, pos).second;
  return count;
}

}  // namespace base
