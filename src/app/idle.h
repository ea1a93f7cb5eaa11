#pragma once
// Idle naps and frame statistics, apart from the window so that tests can
// drive them with a fake machine and clock.
#include <array>
#include <chrono>
#include <functional>

namespace app {

struct Machine {
  std::function<bool()> wake;                              // input arrived or a close was asked
  std::function<void(std::chrono::milliseconds)> sleep;   // the calling thread sleeps
  std::function<void()> poll;                              // reads pending input events
  std::function<std::chrono::steady_clock::time_point()> now;
};

inline constexpr std::chrono::milliseconds kNapLimit{500};
inline constexpr std::chrono::milliseconds kNapStep{8};

struct FrameStats {
  bool napped = false;
  std::array<double, 30> fpsHist{};
  int fpsAt = 0;
  int fps = 0;

  // Sleeps in 8 ms steps until the wake test answers true or 500 ms passed.
  void napAgainst(const Machine& m);
  // Counts one frame of dt seconds; the frame after a nap is not counted.
  void countFrame(double dt);
};

}  // namespace app
