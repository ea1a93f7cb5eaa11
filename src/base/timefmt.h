#pragma once
// RFC 3339 times. Library files store them in UTC with whole seconds
// ("2026-12-12T02:05:15Z") as Unix seconds; files whose times must survive to
// the nanosecond (the font cache) store a Time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

int64_t NowUnix();
std::string FormatRFC3339(int64_t unix_seconds);
// Accepts "Z" or a numeric offset and optional fractional seconds (dropped).
std::optional<int64_t> ParseRFC3339(std::string_view text);

// An instant to the nanosecond, and the zone offset it was reported or
// written in. Two times are equal when they are the same instant, whatever
// their offsets.
struct Time {
  // 0001-01-01T00:00:00Z: the time of a file whose details are unknown.
  static constexpr int64_t kZeroSec = -62135596800;

  int64_t Sec = kZeroSec;  // seconds since 1970-01-01T00:00:00Z
  int32_t Nsec = 0;        // 0 .. 999999999
  int32_t Offset = 0;      // seconds east of UTC

  // A time as the system reports it (a file's modification time), in the
  // local zone's offset at that instant.
  static Time Local(int64_t sec, int64_t nsec);
  friend bool operator==(const Time& a, const Time& b) { return a.Sec == b.Sec && a.Nsec == b.Nsec; }
};

// RFC 3339 with as many fractional digits as needed (none for a whole
// second) and the offset ("Z" for 0). Nothing when the year is outside
// 0000–9999, which RFC 3339 cannot write.
std::optional<std::string> FormatTime(const Time& t);
// Reads RFC 3339 strictly ("T" between date and time, seconds up to 59) with
// an optional fraction (nanoseconds kept) and "Z" or a ±hh:mm offset.
std::optional<Time> ParseTime(std::string_view text);

}  // namespace base
