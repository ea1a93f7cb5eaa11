// The outside timer of a window's first paint: starts a command and reads
// the screen every few milliseconds until a window shows there, then prints
// how long that took from the moment the command was started, and ends the
// command. The same timer reads both the program and the bare-window floor
// (glfloor), so scripts/bench_app.sh compares what a user sees, whatever
// either program says about itself.
//
//   firstpaint [-every MS] [-limit S] [-area WxH] [-mark VAR] [-grace MS] -- COMMAND ARGS...
//
// It watches a few small patches spread over the area at the screen's
// top-left corner (1280x800 by default, where a window opens on a screen
// without a window manager), read once before the start: the first poll that
// finds any of them changed is the first paint. -every is the poll's period
// (5 ms by default), -limit the longest wait (60 s). With -mark, VAR is set
// in the command's environment to the start's wall-clock time in
// nanoseconds since 1970, so that the command can time its own steps from
// the same start (the program's VORLIE_START_TIMES). The command's standard
// output goes nowhere; its standard error is this one's.
//
// Prints "first paint 123.4 ms" and ends the command (SIGTERM, SIGKILL after
// 5 s) -grace milliseconds after the paint was seen (0 by default), which
// leaves the command time to report its own steps. Exit status 0; 1 when no window showed (the command ended first, or
// the limit passed); 2 for a bad command line or no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct patch {
  int x, y;
  std::vector<unsigned long> pixels;
};

constexpr int kPatch = 8;

// The patch's pixels as the screen shows them now.
std::vector<unsigned long> read(Display* d, Window root, int x, int y) {
  std::vector<unsigned long> out;
  XImage* im = XGetImage(d, root, x, y, kPatch, kPatch, AllPlanes, ZPixmap);
  if (!im) return out;
  out.reserve(kPatch * kPatch);
  for (int j = 0; j < kPatch; ++j)
    for (int i = 0; i < kPatch; ++i) out.push_back(XGetPixel(im, i, j));
  XDestroyImage(im);
  return out;
}

int usage() {
  std::fputs("usage: firstpaint [-every MS] [-limit S] [-area WxH] [-mark VAR] [-grace MS] -- COMMAND ARGS...\n",
             stderr);
  return 2;
}

bool alive(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == 0; }

void end(pid_t pid) {
  int status = 0;
  if (!alive(pid, &status)) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (!alive(pid, &status)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  double every = 5, limit = 60, grace = 0;
  int w = 1280, h = 800;
  const char* mark = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return usage();
    const char* v = argv[++i];
    if (a == "-every") {
      every = std::atof(v);
    } else if (a == "-limit") {
      limit = std::atof(v);
    } else if (a == "-area") {
      if (std::sscanf(v, "%dx%d", &w, &h) != 2) return usage();
    } else if (a == "-grace") {
      grace = std::atof(v);
    } else if (a == "-mark") {
      mark = v;
    } else {
      return usage();
    }
  }
  if (i >= argc || !(every > 0) || !(limit > 0) || !(grace >= 0)) return usage();
  if (w < 3 * kPatch || h < 3 * kPatch) return usage();
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fputs("firstpaint: no display\n", stderr);
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  XWindowAttributes ra;
  XGetWindowAttributes(d, root, &ra);
  w = std::min(w, ra.width);
  h = std::min(h, ra.height);
  // Three patches: the centre and two opposite corners, inset from the
  // area's edges. Each costs a round trip to the server a poll: few, so
  // that the timer takes little of the processors it measures on.
  std::vector<patch> patches;
  for (auto [px, py] : {std::pair{w / 2 - kPatch / 2, h / 2 - kPatch / 2}, std::pair{kPatch, kPatch},
                        std::pair{w - 2 * kPatch, h - 2 * kPatch}})
    patches.push_back({px, py, read(d, root, px, py)});

  const auto t0 = std::chrono::steady_clock::now();
  const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("firstpaint: fork");
    return 2;
  }
  if (pid == 0) {
    if (mark) setenv(mark, std::to_string(wall).c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "firstpaint: cannot run %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }
  const auto period = std::chrono::duration<double, std::milli>(every);
  const auto deadline = t0 + std::chrono::duration<double>(limit);
  auto next = t0;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const patch& p : patches) {
      if (read(d, root, p.x, p.y) == p.pixels) continue;
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      std::printf("first paint %.1f ms\n", ms);
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(grace));
      end(pid);
      XCloseDisplay(d);
      return 0;
    }
    if (!alive(pid, &status)) {
      std::fputs("firstpaint: the command ended before a window showed\n", stderr);
      XCloseDisplay(d);
      return 1;
    }
    // A poll that came late is not made up for by a burst of polls.
    next = std::max(next + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period),
                    std::chrono::steady_clock::now());
    std::this_thread::sleep_until(next);
  }
  std::fputs("firstpaint: no window showed within the limit\n", stderr);
  end(pid);
  XCloseDisplay(d);
  return 1;
}
