#pragma once
// UTF-8 decoding and encoding. Invalid bytes decode as U+FFFD one byte at a
// time, as a forgiving reader should.
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[pos]; returns it and its length in bytes
// (at least 1 when pos < size; 0 at the end).
std::pair<char32_t, size_t> DecodeRune(std::string_view s, size_t pos);

std::u32string DecodeUTF8(std::string_view s);
void AppendUTF8(std::string& out, char32_t c);
std::string EncodeUTF8(char32_t c);
std::string EncodeUTF8(std::u32string_view s);
bool ValidUTF8(std::string_view s);
// The text with every invalid sequence replaced by U+FFFD.
std::string ReplaceInvalidUTF8(std::string_view s);
// Number of code points.
size_t RuneCount(std::string_view s);

}  // namespace base
