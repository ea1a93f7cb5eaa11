/*
 * Works out how long the idle loop may nap, and keeps a frame rate. Due moments are in seconds,
 * negative meaning none; napAgainst sleeps through a Machine, and countFrame averages the last 30
 * frame times.
 */
#include "app/idle.h"

#include <algorithm>
#include <cmath>

namespace app {

// NaN also fails due >= 0 and gets the full limit; due 0.1234 gives ceil(123.4) + 1 = 125 ms.
std::chrono::milliseconds napLimitFor(double due) {
  if (!(due >= 0) || due * 1000 >= double(kNapLimit.count())) return kNapLimit;
  // A millisecond past the moment, so that the frame after the nap is sure
  // to see it.
  return std::chrono::milliseconds(int64_t(std::ceil(due * 1000)) + 1);
}

double firstDue(double a, double b) {
  if (!(a >= 0)) return b;
  if (!(b >= 0)) return a;
  return std::min(a, b);
}

// A machine with wait sleeps and polls in one call, so that branch skips the separate poll.
void FrameStats::napAgainst(const Machine& m, std::chrono::milliseconds limit) {
  const auto deadline = m.now() + limit;
  while (m.now() < deadline) {
    if (m.wake()) return;
    napped = true;
    if (m.wait) {
      m.wait(std::chrono::ceil<std::chrono::milliseconds>(deadline - m.now()));
      continue;
    }
    m.sleep(kNapStep);
    m.poll();
  }
}

// The mean of up to 30 stored frame times: thirty frames of 1/30 s give fps = 30.
void FrameStats::countFrame(double dt) {
  if (napped) {
    napped = false;
    return;
  }
  if (!(dt > 0)) return;
  fpsHist[size_t(fpsAt % 30)] = dt;
  ++fpsAt;
  int n = fpsAt < 30 ? fpsAt : 30;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += fpsHist[size_t(i)];
  fps = int(n / sum + 0.5);
}

}  // namespace app
