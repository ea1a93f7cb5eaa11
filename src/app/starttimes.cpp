#include "app/starttimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace app {
namespace {

struct marks {
  bool on = false;
  // The time marks count from: the wall-clock time the variable gives (in
  // nanoseconds since 1970, as "date +%s%N" prints it, taken just before
  // the program was started), else the first mark.
  bool fromStart = false;
  std::chrono::system_clock::time_point t0;
  bool started = false;
  marks() {
    const char* v = std::getenv("VORLIE_START_TIMES");
    if (!v) return;
    on = true;
    char* end = nullptr;
    const long long ns = std::strtoll(v, &end, 10);
    if (end != v && *end == 0 && ns > 0) {
      fromStart = started = true;
      t0 = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(ns)));
    }
  }
};

marks& M() {
  static marks m;
  return m;
}

}  // namespace

bool StartMarking() { return M().on; }

void StartMark(std::string_view step) {
  marks& m = M();
  if (!m.on) return;
  const auto now = std::chrono::system_clock::now();
  if (!m.started) {
    m.started = true;
    m.t0 = now;
  }
  const double ms = std::chrono::duration<double, std::milli>(now - m.t0).count();
  std::fprintf(stderr, "start: %.1f ms %.*s\n", ms, int(step.size()), step.data());
  if (step == "first frame with the launcher") m.on = false;
}

}  // namespace app
