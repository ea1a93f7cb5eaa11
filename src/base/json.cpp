#include "base/json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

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

}  // namespace

Result<Json> ParseJson(std::string_view text) {
  if (maxDepth(text) > kMaxDepth) return Fail("JSON nested too deeply", ErrKind::Invalid);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return Fail(e.what(), ErrKind::Invalid);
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
