#pragma once
// Idle naps and frame statistics, apart from the window so that tests can
// drive them with a fake machine and clock.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct Machine {
  std::function<bool()> wake;                              // input arrived or a close was asked
  std::function<void(std::chrono::milliseconds)> sleep;   // the calling thread sleeps
  std::function<void()> poll;                              // reads pending input events
  std::function<std::chrono::steady_clock::time_point()> now;
  // Optional: sleeps until input arrives or the time passed, then polls, as
  // a sleep and a poll in one. A machine that has it is never woken just to
  // look: its nap wakes once input is there, or at the nap's end.
  std::function<void(std::chrono::milliseconds)> wait;
};

inline constexpr std::chrono::milliseconds kNapLimit{500};
inline constexpr std::chrono::milliseconds kNapStep{8};
// How soon a nap ends while a picture is being made on another thread
// (seconds).
inline constexpr double kPictureLook = 0.02;

// How long a nap may last when something of the picture changes by itself
// in `due` seconds (a caret blinking; < 0: nothing is due): the usual limit,
// or up to just past that moment.
std::chrono::milliseconds napLimitFor(double due);
// The sooner of two such moments (< 0: not due).
double firstDue(double a, double b);

struct FrameStats {
  bool napped = false;
  std::array<double, 30> fpsHist{};
  int fpsAt = 0;
  int fps = 0;

  // Sleeps until the wake test answers true or the limit (500 ms unless
  // something is due sooner) passed: in 8 ms steps, or through the
  // machine's wait, which ends when input arrives.
  void napAgainst(const Machine& m, std::chrono::milliseconds limit = kNapLimit);
  // Counts one frame of dt seconds; the frame after a nap is not counted.
  void countFrame(double dt);
};

// The window's side of what a presented frame showed: a later frame with the
// same size, scale, focus and pointer presence, and no new request from the
// window system to draw it again, shows nothing new on that account.
struct onScreen {
  int w = 0, h = 0;  // render size
  float dpiX = 0, dpiY = 0;
  uint64_t exposures = 0;  // the window system's requests seen
  bool focused = false;
  bool pointerIn = false;
  int fps = 0;      // the figure the status bar shows
  // An overlay (a dialog, menu or panel) was up as the frame began: the
  // first frame after it closes shows the window without it, even when the
  // key that closed it came and went within one poll.
  bool overlay = false;
  int64_t caret = -1;  // the text caret's blink phase, -1 while no text is edited
  std::string tip;  // the control whose tooltip shows, empty when none
  // Equal apart from the tooltip and the caret.
  bool sameFrame(const onScreen& o) const {
    return w == o.w && h == o.h && dpiX == o.dpiX && dpiY == o.dpiY && exposures == o.exposures &&
           focused == o.focused && pointerIn == o.pointerIn && fps == o.fps && overlay == o.overlay;
  }
  // Equal apart from the tooltip.
  bool sameWindow(const onScreen& o) const { return sameFrame(o) && caret == o.caret; }
};

}  // namespace app
