#pragma once
// How many times longer than written a test's waits are.
//
// The real-input scripts wait FD_LIMIT seconds for each thing (30 unless
// set: framedump.sh); a sanitized build, several times slower, gives every
// test FD_LIMIT=90 (cmake/Package.cmake). The waits written in C++ with a
// limit of their own (framedump::WaitFor, testsupport::WaitUntil and
// WaitForPid, and so e2e::sendInput) stretch by the same ratio, FD_LIMIT
// over 30, so that one setting lengthens every wait of a slow build. A
// limit is a bound for a failure, never a pace: a wait still ends as soon
// as what it waits for holds. Never below one: a smaller FD_LIMIT (to see
// a script fail quickly) shortens the scripts' waits only.
#include <cstdlib>

namespace testsupport {

inline constexpr double kScriptWaitSeconds = 30;

inline double WaitScale() {
  const char* v = std::getenv("FD_LIMIT");
  if (!v || !*v) return 1.0;
  char* end = nullptr;
  const double s = std::strtod(v, &end);
  if (*end != 0 || !(s > kScriptWaitSeconds)) return 1.0;
  return s / kScriptWaitSeconds;
}

}  // namespace testsupport
