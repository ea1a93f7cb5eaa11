#pragma once
// JSON conventions of the program's files: keys keep the order they were
// written in, 32-bit floats are written in their shortest form (integral
// values as integers), invalid UTF-8 is replaced, non-finite numbers are
// refused, output is indented by two spaces and ends with a newline.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace base {

using Json = nlohmann::ordered_json;

// Parses the text of a JSON file. Every failure is an Error of kind Invalid
// worded for people, never the parser's own text; with the file's name:
//   "project.vorle: not valid JSON at line 3, column 14: unexpected "}""
//   "project.vorle: the file is empty"          (nothing but white space)
//   "project.vorle: not a text file"            (it holds a NUL byte)
// Without a name only the cause is given ("line 3, column 14: unexpected
// "}"", "the file is empty", "not a text file"), for callers whose own
// message already says which file is not valid JSON.
// With repaired given, bytes that are not UTF-8 are replaced by U+FFFD before
// parsing (damaged names still load) and *repaired tells whether any were;
// without it such bytes are a syntax error at their position.
Result<Json> ParseJson(std::string_view text, std::string_view name = "", bool* repaired = nullptr);

// The JSON number for a 32-bit float: an integer when the value is integral,
// else the double nearest the float's shortest decimal form, so the written
// text is that shortest form (0.1f is written 0.1).
Json JsonFloat(float v);

// Pretty form: two-space indent and a final newline. Fails (kind Invalid)
// when the value holds a non-finite number.
Result<std::string> DumpJson(const Json& j);
// Compact form without a final newline, same checks.
Result<std::string> DumpJsonCompact(const Json& j);

// Typed readers that never throw: the value at key when present and of the
// right type, else the fallback.
std::string JsonString(const Json& j, std::string_view key, std::string_view fallback = "");
double JsonNumber(const Json& j, std::string_view key, double fallback = 0);
int64_t JsonInt(const Json& j, std::string_view key, int64_t fallback = 0);
bool JsonBool(const Json& j, std::string_view key, bool fallback = false);

}  // namespace base
