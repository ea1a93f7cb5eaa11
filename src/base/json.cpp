#include "base/json.h"

#include <vector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/sprintf.h"
#include "base/utf8.h"

namespace base {
namespace {

bool allFinite(const Json& j) {
  switch (j.type()) {
    case Json::value_t::number_float:
      return std::isfinite(j.get<double>());
    case Json::value_t::array:
    case Json::value_t::object:
      for (const auto& v : j) {
        if (!allFinite(v)) return false;
      }
      return true;
    default:
      return true;
  }
}

// allFinite recurses; bound the nesting we accept from parsed text so a
// hostile file cannot exhaust the stack (the parser itself is iterative).
size_t maxDepth(std::string_view text) {
  size_t depth = 0, best = 0;
  bool inString = false, escape = false;
  for (char c : text) {
    if (inString) {
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') best = std::max(best, ++depth);
    else if ((c == ']' || c == '}') && depth > 0) depth--;
  }
  return best;
}

constexpr size_t kMaxDepth = 512;
// An object's members past this many are left out as the text is read.
constexpr size_t kMaxMembers = 10000;

}  // namespace

namespace {

// Where a parse stopped, as a person counts: lines from 1, columns in
// characters from 1.
std::string position(std::string_view text, size_t off) {
  off = std::min(off, text.size());
  const size_t nl = off == 0 ? std::string_view::npos : text.rfind('\n', off - 1);
  const size_t lineStart = nl == std::string_view::npos ? 0 : nl + 1;
  const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + off, '\n'));
  const size_t column = 1 + RuneCount(text.substr(lineStart, off - lineStart));
  return Sprintf("line %d, column %d", line, column);
}

// What stands at off, where the parser gave up.
std::string stumble(std::string_view text, size_t off) {
  if (off >= text.size()) return "the text ends before the JSON value is complete";
  auto [c, n] = DecodeRune(text, off);
  if (c == kReplacementChar && !text.substr(off).starts_with("\xEF\xBF\xBD")) return "bytes that are not UTF-8";
  if (c < 0x20 || c == 0x7F) return Sprintf("a control character (U+%04X) that should be escaped", uint32_t(c));
  return Sprintf("unexpected %q", text.substr(off, n));
}

}  // namespace

Result<Json> ParseJson(std::string_view text, std::string_view name, bool* repaired) {
  auto fail = [&](std::string_view what, bool syntax) {
    std::string msg;
    if (!name.empty()) msg = Sprintf(syntax ? "%s: not valid JSON at %s" : "%s: %s", name, what);
    else msg = what;
    return Fail(std::move(msg), ErrKind::Invalid);
  };
  if (repaired) *repaired = false;
  // JSON text never holds a NUL byte, not even inside a string; pictures,
  // archives and UTF-16 text all do.
  if (text.find('\0') != std::string_view::npos) return fail("not a text file", false);
  std::string fixed;
  if (repaired && !ValidUTF8(text)) {
    fixed = ReplaceInvalidUTF8(text);
    text = fixed;
    *repaired = true;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return fail("the file is empty", false);
  if (maxDepth(text) > kMaxDepth) {
    return fail(Sprintf(name.empty() ? "values nested more than %d deep" : "not valid JSON: values nested more than %d deep",
                        kMaxDepth),
                false);
  }
  try {
    // An ordered object finds a member's place by a walk over those before
    // it, so a file of a hundred thousand members would take seconds to
    // read: members past kMaxMembers are left out (counted per object, by
    // depth, since a left-out object reports no end).
    std::vector<size_t> members;
    auto keep = [&](int depth, Json::parse_event_t ev, Json&) {
      const size_t d = size_t(depth);
      if (ev == Json::parse_event_t::object_start) {
        if (members.size() < d + 2) members.resize(d + 2);
        members[d + 1] = 0;
      } else if (ev == Json::parse_event_t::key) {
        if (members.size() < d + 1) members.resize(d + 1);
        return ++members[d] <= kMaxMembers;
      }
      return true;
    };
    return Json::parse(text.begin(), text.end(), keep);
  } catch (const Json::parse_error& e) {
    // byte counts from 1 and lies past the end when the text ran out.
    const size_t off = e.byte == 0 ? 0 : e.byte - 1;
    return fail(position(text, off) + ": " + stumble(text, off), true);
  } catch (const Json::exception&) {
    return fail(name.empty() ? "a value the reader cannot hold" : "not valid JSON: a value the reader cannot hold", false);
  }
}

Json JsonFloat(float v) {
  if (!std::isfinite(v)) return Json(double(v));  // refused later by DumpJson
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15f) return Json(int64_t(v));
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  *r.ptr = 0;
  return Json(std::strtod(buf, nullptr));
}

Result<std::string> DumpJson(const Json& j) {
  if (!allFinite(j)) return Fail("JSON value holds a number that is not finite", ErrKind::Invalid);
  std::string out = j.dump(2, ' ', false, Json::error_handler_t::replace);
  out += '\n';
  return out;
}

Result<std::string> DumpJsonCompact(const Json& j) {
  if (!allFinite(j)) return Fail("JSON value holds a number that is not finite", ErrKind::Invalid);
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonString(const Json& j, std::string_view key, std::string_view fallback) {
  if (j.is_object()) {
    auto it = j.find(key);
    if (it != j.end() && it->is_string()) return it->get<std::string>();
  }
  return std::string(fallback);
}

double JsonNumber(const Json& j, std::string_view key, double fallback) {
  if (j.is_object()) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number()) return it->get<double>();
  }
  return fallback;
}

int64_t JsonInt(const Json& j, std::string_view key, int64_t fallback) {
  if (j.is_object()) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number_integer()) return it->get<int64_t>();
    if (it != j.end() && it->is_number_float()) {
      double d = it->get<double>();
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return int64_t(d);
    }
  }
  return fallback;
}

bool JsonBool(const Json& j, std::string_view key, bool fallback) {
  if (j.is_object()) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) return it->get<bool>();
  }
  return fallback;
}

}  // namespace base
