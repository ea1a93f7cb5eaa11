// framedump_wait DUMP PID LIMIT TEST [ARG]: the waits of framedump.sh, in
// one process. It waits until the last whole line of the frame dump DUMP
// answers TEST, for at most LIMIT seconds, looking at the file every few
// milliseconds and reading it only once it changed; PID is the program
// written the dump ("-" when none), whose end ends the wait. A loop in the
// shell started several programs (wc, tail, cut, sleep) a round, and on a
// test of many steps they cost about as much processor time as the
// program it waited for.
//
// TEST is one of
//   frame          any frame
//   inputs N       N input events taken in, or more
//   mouse X,Y      the pointer seen at X,Y
//   settled N      idle, with N input events taken in, or more
//   edited N       the document's revision past N
// Exit status: 0 once it holds, 1 at the limit, 2 when the program ended
// first, 3 for a call it does not understand.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "framedump.h"

namespace {

// Whether process pid runs (a zombie has ended).
bool Alive(const std::string& pid) {
  if (pid == "-" || pid.empty()) return true;
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const size_t close = stat.rfind(") ");
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

int Usage() {
  std::fputs("usage: framedump_wait DUMP PID LIMIT frame|inputs N|mouse X,Y|settled N|edited N\n", stderr);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const std::string file = argv[1], pid = argv[2], test = argv[4];
  const double limit = std::atof(argv[3]);
  const std::string arg = argc > 5 ? argv[5] : "";
  std::function<bool(const framedump::Frame&)> holds;
  if (test == "frame") {
    holds = [](const framedump::Frame& f) { return f.frame >= 0; };
  } else if (test == "inputs" || test == "settled" || test == "edited") {
    if (arg.empty()) return Usage();
    const long long n = std::atoll(arg.c_str());
    if (test == "inputs") holds = [n](const framedump::Frame& f) { return f.inputs >= n; };
    if (test == "settled") holds = [n](const framedump::Frame& f) { return f.idle && f.inputs >= n; };
    if (test == "edited") holds = [n](const framedump::Frame& f) { return f.rev > n; };
  } else if (test == "mouse") {
    double x = 0, y = 0;
    if (std::sscanf(arg.c_str(), "%lf,%lf", &x, &y) != 2) return Usage();
    holds = [x, y](const framedump::Frame& f) { return f.mouseX == x && f.mouseY == y; };
  } else {
    return Usage();
  }
  using clock = std::chrono::steady_clock;
  const clock::time_point end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                   std::chrono::duration<double>(limit));
  for (;;) {
    // In slices, to see the program end.
    const double left = std::chrono::duration<double>(end - clock::now()).count();
    if (framedump::WaitForSeconds(file, -1, std::min(0.25, std::max(0.0, left)), holds)) return 0;
    if (!Alive(pid)) return 2;
    if (clock::now() >= end) return 1;
  }
}
