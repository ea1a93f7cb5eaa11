#pragma once
// RFC 3339 times in UTC with whole seconds ("2026-12-12T02:05:15Z"), as the
// library files store them. Times are Unix seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

int64_t NowUnix();
std::string FormatRFC3339(int64_t unix_seconds);
// Accepts "Z" or a numeric offset and optional fractional seconds (dropped).
std::optional<int64_t> ParseRFC3339(std::string_view text);

}  // namespace base
