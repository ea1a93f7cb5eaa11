/*
 * Converts between Unix seconds or Time values and RFC 3339 text without a time-zone database.
 * Dates go to and from a day count through daysFromCivil and civilFromDays, and digits reads the
 * fixed-width numeric fields. FormatRFC3339 and ParseRFC3339 deal in whole UTC seconds, while
 * FormatTime and ParseTime keep nanoseconds and the written offset. Parsing checks each field's
 * range and leap years before converting, so the day-count helpers only ever see real dates. Only
 * Time::Local consults the system, to learn the local offset.
 */
#include "base/timefmt.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace base {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so the leap day falls at a year's end. Worked: 1970-01-01 gives y
  // 1969, era 4, yoe 369, doy 306 and doe 135080, so 4 × 146097 + 135080 − 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 shifts to 719468, giving era 4, doe 135080, yoe 369, doy 306
// and mp 10, so d is 1, m is 1 and y is 1969 + 1 = 1970.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Division that rounds toward negative infinity: floorDiv(-1, 86400) is -1, where plain division
// gives 0, so instants before 1970 land on the previous day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly n ASCII digits at pos. It returns false, leaving out untouched, when they run past
// the end or any byte is not a digit; four digits at most are read here, so v cannot overflow.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; i++) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

int64_t NowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string FormatRFC3339(int64_t t) {
  // The floor of t / 86400 written out by hand: t = -1 gives days -1 and secs 86399, which formats
  // as 1969-12-31T23:59:59Z.
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t secs = t - days * 86400;
  int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m, d, int(secs / 3600),
                int(secs / 60 % 60), int(secs % 60));
  return buf;
}

std::optional<int64_t> ParseRFC3339(std::string_view s) {
  int y, mo, d, h, mi, sec;
  // The year is read before the length check because digits bounds itself; once the size is at
  // least 20, every fixed index up to 19 is in range.
  if (!digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, h) ||
      s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
    return std::nullopt;
  // A leap second of 60 passes this check and is counted as 59 below. mdays allows 29 days for
  // February, and the next check refuses that day in common years.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > mdays[mo - 1] || (mo == 2 && d == 29 && !leap)) return std::nullopt;
  size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    pos++;
    size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') pos++;
    if (pos == start) return std::nullopt;
  }
  int64_t offset = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    pos++;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh, om;
    if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(s, pos + 4, 2, om))
      return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    // The offset is in seconds east of UTC, and subtracting it from the wall time gives UTC:
    // "00:00:00+01:00" is 3600 seconds before "00:00:00Z".
    offset = (oh * 3600 + om * 60) * (s[pos] == '+' ? 1 : -1);
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  int64_t t = daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + std::min(sec, 59);
  return t - offset;
}

Time Time::Local(int64_t sec, int64_t nsec) {
  Time t;
  t.Sec = sec;
  t.Nsec = int32_t(nsec);
  const time_t tt = time_t(sec);
  struct tm tm {};
  // When localtime_r fails, Offset stays 0.
  if (localtime_r(&tt, &tm)) t.Offset = int32_t(tm.tm_gmtoff);
  return t;
}

std::optional<std::string> FormatTime(const Time& t) {
  if (t.Nsec < 0 || t.Nsec > 999999999 || t.Offset <= -86400 || t.Offset >= 86400) return std::nullopt;
  // Guard the arithmetic: far outside the writable years anyway.
  if (t.Sec < -(int64_t(1) << 50) || t.Sec > (int64_t(1) << 50)) return std::nullopt;
  // The wall time shown is the instant plus its offset. floorDiv keeps secs within 0..86399 for
  // instants before 1970.
  const int64_t local = t.Sec + t.Offset;
  const int64_t days = floorDiv(local, 86400);
  const int64_t secs = local - days * 86400;
  int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  if (y < 0 || y > 9999) return std::nullopt;
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, secs / 3600, secs / 60 % 60, secs % 60);
  if (t.Nsec != 0) {
    // Nine zero-padded digits with the trailing zeros removed: 500000000 gives ".5" and 120000
    // gives ".00012". Nsec is nonzero here, so the loop stops before the string is empty.
    std::string frac = fmt::format("{:09}", t.Nsec);
    while (frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  if (t.Offset == 0) {
    out += "Z";
  } else {
    // Only the hours and minutes of the offset are written.
    const int off = t.Offset < 0 ? -t.Offset : t.Offset;
    out += fmt::format("{}{:02}:{:02}", t.Offset < 0 ? '-' : '+', off / 3600, off / 60 % 60);
  }
  return out;
}

std::optional<Time> ParseTime(std::string_view s) {
  size_t i = 0;
  auto num = [&](size_t n, int& out) {
    if (!digits(s, i, n, out)) return false;
    i += n;
    return true;
  };
  auto lit = [&](char a, char b = 0) {
    if (i < s.size() && (s[i] == a || (b && s[i] == b))) {
      ++i;
      return true;
    }
    return false;
  };
  int y, mo, d, h, mi, se;
  if (!num(4, y) || !lit('-') || !num(2, mo) || !lit('-') || !num(2, d) || !lit('T', 't') || !num(2, h) ||
      !lit(':') || !num(2, mi) || !lit(':') || !num(2, se))
    return std::nullopt;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Unlike ParseRFC3339, this refuses a leap second of 60.
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || se > 59) return std::nullopt;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  Time t;
  t.Nsec = 0;
  if (lit('.')) {
    size_t n = 0;
    int64_t frac = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Digits past the ninth are consumed but ignored, which truncates to nanoseconds. The next
      // loop scales a shorter fraction up, so ".5" becomes 500000000.
      if (n < 9) frac = frac * 10 + (s[i] - '0');
      ++n;
      ++i;
    }
    if (n == 0) return std::nullopt;
    for (size_t k = n; k < 9; ++k) frac *= 10;
    t.Nsec = int32_t(frac);
  }
  if (lit('Z', 'z')) {
    t.Offset = 0;
  } else {
    // The sign is noted before lit consumes it.
    const bool neg = i < s.size() && s[i] == '-';
    if (!lit('+', '-')) return std::nullopt;
    int oh, om;
    if (!num(2, oh) || !lit(':') || !num(2, om) || oh > 23 || om > 59) return std::nullopt;
    t.Offset = (neg ? -1 : 1) * (oh * 3600 + om * 60);
  }
  if (i != s.size()) return std::nullopt;
  // Sec is the UTC instant, and the written offset is kept in t.Offset.
  t.Sec = daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + se - t.Offset;
  return t;
}

}  // namespace base
