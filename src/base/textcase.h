#pragma once
// Unicode-aware lower-casing and trimming of UTF-8 text (utf8proc tables).
#include <string>
#include <string_view>

namespace base {

// The text with every code point mapped to its simple lower-case form;
// invalid bytes become U+FFFD.
std::string ToLower(std::string_view s);
// The same with the simple upper-case forms.
std::string ToUpper(std::string_view s);

// Whether c is Unicode white space (the White_Space property).
bool IsSpace(char32_t c);

// Whether c is a letter (general categories L*) or a decimal digit (Nd).
bool IsLetterOrDigit(char32_t c);

// The text without leading and trailing Unicode white space.
std::string_view TrimSpace(std::string_view s);

// The lower-case ASCII letters and digits of a text, with every other run of
// characters turned into one "-" and hyphens trimmed from both ends: the id of
// library items and the key of tags ("Rosé & Gold!" gives "ros-gold").
std::string Slug(std::string_view text);
// The slug written to out, which has room for text.size() bytes (a slug is
// never longer than its text); returns its length.
size_t SlugInto(std::string_view text, char* out);

}  // namespace base
