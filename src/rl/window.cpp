// The window: opening and closing it with its GL context, its size, DPI
// scale, monitors, cursor and clipboard; the platform log; frame timing and
// pacing; BeginDrawing/EndDrawing; and capturing the finished frame.
#include <epoxy/gl.h>
// epoxy first: it replaces the system GL header GLFW would include.
#include <GLFW/glfw3.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/file.h"
#include "rl/core/image.h"
#include "rl/internal.h"
#include "rl/windowhints.h"

namespace rl {
namespace detail {

// A function-local static, so one State serves the whole program. InitWindow and CloseWindow reset
// it by assigning a fresh State.
State& S() {
  static State s;
  return s;
}

// In headless mode time is a virtual clock that only WaitTime advances. In a window it is
// monotonic seconds since the startTime that InitWindow set.
double Now() {
  State& s = S();
  if (s.mode == Mode::Headless) return s.clock;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9 - s.startTime;
}

namespace {

// Raw monotonic seconds with no base subtracted; InitWindow stores this value as startTime.
double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void ErrorCallback(int code, const char* text) {
  // An empty clipboard is no error worth a warning.
  TraceLog(code == GLFW_FORMAT_UNAVAILABLE ? LOG_DEBUG : LOG_WARNING, "GLFW: %s (0x%x)", text, code);
}

// The window was uncovered or exposed: its pixels may be gone until the
// next frame is presented.
void RefreshCallback(GLFWwindow*) {
  // Counted for WindowExposures.
  ++S().exposures;
  ++S().arrivals;
}

// Resolves the window's back buffer into a framebuffer of its own (made or
// resized to the window as needed), as the swap resolves it for the screen:
// every sample of a pixel averaged. False when the driver refuses.
bool ResolveBack(unsigned& fbo, unsigned& rbo, int& fw, int& fh) {
  // The framebuffer and renderbuffer are passed by reference. They are created on first use and
  // their storage is remade whenever the render size changes, for example from 800 x 600 to 1024 x
  // 768.
  State& s = S();
  const int w = s.renderW, h = s.renderH;
  if (fbo == 0 || fw != w || fh != h) {
    if (fbo == 0) {
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &rbo);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, rbo);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
    fw = w;
    fh = h;
  }
  // The blit is clipped by the scissor test, so the test is switched off to resolve the whole
  // frame, then restored.
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  // Drains earlier errors so the check after the blit sees only the blit's own errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Rebinds the current target, which the read and draw bindings above replaced.
  glBindFramebuffer(GL_FRAMEBUFFER, s.boundFbo);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (glGetError() != GL_NO_ERROR) {
    // Some drivers refuse to resolve a multisampled window of another pixel
    // format; captures then read the window's buffers as they are.
    TraceLog(LOG_DEBUG, "WINDOW: the frame cannot be resolved for capture; reading the window's buffers instead");
    // snapBroken is never cleared by this file except by a State reset. After it is set,
    // EndDrawing stops snapshotting and the capture no longer tries to resolve.
    s.snapBroken = true;
    s.snapValid = false;
    return false;
  }
  return true;
}

// Copies the back buffer into the snapshot framebuffer, so the frame can be
// read after the swap.
void Snapshot() {
  // Skipped when the render size is zero, for example while the window is minimized.
  State& s = S();
  if (s.renderW <= 0 || s.renderH <= 0) return;
  s.snapValid = ResolveBack(s.snapFbo, s.snapRbo, s.snapW, s.snapH);
}

// Fonts, shaders and the batch are shut down before the textures. The capture framebuffers exist
// only in window mode.
void ShutdownGL() {
  State& s = S();
  FontsShutdown();
  ShadersShutdown();
  BatchShutdown();
  if (s.mode == Mode::Window) {
    // Deletes copies of the ids; ids that were never made stay at zero and are skipped.
    for (unsigned fbo : {s.snapFbo, s.liveFbo})
      if (fbo) glDeleteFramebuffers(1, &fbo);
    for (unsigned rbo : {s.snapRbo, s.liveRbo})
      if (rbo) glDeleteRenderbuffers(1, &rbo);
  }
  TexturesShutdown();
}

}  // namespace
}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- window

void SetConfigFlags(unsigned int flags) { S().configFlags = flags; }

namespace {
// Kept outside State, which a new window starts afresh.
std::pair<std::string, std::string>& windowClass() {
  // Stored outside State, so a class set before InitWindow survives the State reset there.
  static std::pair<std::string, std::string> c;
  return c;
}
}  // namespace

void SetWindowClass(std::string_view instance, std::string_view className) {
  windowClass() = {std::string(instance), std::string(className)};
}

// Flags given earlier to SetConfigFlags choose the window hints, vsync, fullscreen and DPI
// behaviour.
void InitWindow(int width, int height, std::string_view title) {
  State& s = S();
  if (s.mode != Mode::None) {
    TraceLog(LOG_WARNING, "WINDOW: already started");
    return;
  }
  glfwSetErrorCallback(ErrorCallback);
  if (!glfwInit()) {
    TraceLog(LOG_WARNING, "WINDOW: the window system could not start (is there a display?)");
    return;
  }
  const unsigned f = s.configFlags;
  SetWindowHints(f);
  // The X11 instance and class hints are set only when a class name was given; the instance may
  // then be empty.
  if (const auto& [instance, className] = windowClass(); !className.empty()) {
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, instance.c_str());
    glfwWindowHintString(GLFW_X11_CLASS_NAME, className.c_str());
  }

  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  // A non-positive side takes the primary monitor's mode; with no monitor, both sides fall back to
  // at least 1.
  if ((width <= 0 || height <= 0) && mode) {
    width = mode->width;
    height = mode->height;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  const std::string t(title);
  GLFWwindow* w =
      glfwCreateWindow(width, height, t.c_str(), (f & FLAG_FULLSCREEN_MODE) && monitor ? monitor : nullptr, nullptr);
  if (!w) {
    TraceLog(LOG_WARNING, "WINDOW: no window with an OpenGL 3.3 core context could be made");
    glfwTerminate();
    return;
  }
  // The swap interval applies to the current context, so the context is made current first.
  glfwMakeContextCurrent(w);
  glfwSwapInterval((f & FLAG_VSYNC_HINT) ? 1 : 0);

  const int level = s.logLevel;
  // Reset only after the window exists. Everything except configFlags and logLevel returns to its
  // default, so other settings made before InitWindow do not carry over.
  s = State{};
  s.configFlags = f;
  s.logLevel = level;
  s.mode = Mode::Window;
  s.window = w;
  s.startTime = MonotonicSeconds();
  // Without FLAG_WINDOW_HIGHDPI the dpi scale keeps State's default.
  if (f & FLAG_WINDOW_HIGHDPI) {
    float sx = 1, sy = 1;
    glfwGetWindowContentScale(w, &sx, &sy);
    if (sx > 0 && sy > 0) s.dpi = Vector2{sx, sy};
  }
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(w, &fw, &fh);
  // The sizes are derived from the framebuffer's pixel size.
  UpdateSizes(fw, fh);
  s.focused = glfwGetWindowAttrib(w, GLFW_FOCUSED) != 0;
  s.cursorOnScreen = glfwGetWindowAttrib(w, GLFW_HOVERED) != 0;
  InstallCallbacks(w);
  glfwSetWindowRefreshCallback(w, RefreshCallback);
  double mx = 0, my = 0;
  glfwGetCursorPos(w, &mx, &my);
  int ww = 0, wh = 0;
  glfwGetWindowSize(w, &ww, &wh);
  // The cursor position is mapped from window coordinates into screen units. The previous position
  // equals the current one, so the first frame reports no movement.
  if (ww > 0 && wh > 0) s.in.mouse = s.in.prevMouse = Vector2{float(mx) * s.screenW / ww, float(my) * s.screenH / wh};

  TraceLog(LOG_INFO, "GL: %s, %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
           reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  // Decides whether captures taken mid-frame resolve the multisampled back buffer first.
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  s.windowMultisampled = sampleBuffers > 0;
  // Set up as batch, shaders, then fonts; ShutdownGL tears them down in the reverse order.
  BatchInit();
  ShadersInit();
  FontsInit();
  SetupTarget(0, s.renderW, s.renderH, s.dpi);
  // Seeds the timer so the first BeginDrawing measures from the end of initialisation.
  s.previous = Now();
  TraceLog(LOG_INFO, "WINDOW: %d x %d (framebuffer %d x %d)", s.screenW, s.screenH, s.renderW, s.renderH);
}

// In headless mode only ShutdownGL and the reset run. The reset keeps only logLevel, so
// configFlags must be set again before the next InitWindow.
void CloseWindow() {
  State& s = S();
  if (s.mode == Mode::None) return;
  ShutdownGL();
  if (s.mode == Mode::Window) {
    // Cached cursors are destroyed while their window still exists, and the slots are cleared.
    for (GLFWcursor*& c : s.cursors) {
      if (c) glfwDestroyCursor(c);
      c = nullptr;
    }
    glfwDestroyWindow(s.window);
    glfwTerminate();
  }
  const int level = s.logLevel;
  s = State{};
  s.logLevel = level;
}

bool IsWindowReady() { return S().mode != Mode::None; }

// Reports true when there is no window, so a frame loop ends rather than spinning.
bool WindowShouldClose() { return S().mode == Mode::None || S().closeRequested; }

void SetExitKey(int key) { S().exitKey = key; }

bool IsWindowFocused() { return S().focused; }

bool IsWindowResized() { return S().resized; }

bool IsWindowMaximized() {
  const State& s = S();
  return s.mode == Mode::Window && glfwGetWindowAttrib(s.window, GLFW_MAXIMIZED) != 0;
}

void MaximizeWindow() {
  const State& s = S();
  // Only a resizable window is maximized; otherwise the call does nothing.
  if (s.mode == Mode::Window && glfwGetWindowAttrib(s.window, GLFW_RESIZABLE)) glfwMaximizeWindow(s.window);
}

void RestoreWindow() {
  const State& s = S();
  if (s.mode == Mode::Window) glfwRestoreWindow(s.window);
}

bool IsWindowMinimized() {
  const State& s = S();
  return s.mode == Mode::Window && glfwGetWindowAttrib(s.window, GLFW_ICONIFIED) != 0;
}

// Each recognised flag acts on the live window; other bits are ignored. Maximizing goes through
// MaximizeWindow, so it is skipped for a fixed-size window.
void SetWindowState(unsigned int flags) {
  State& s = S();
  if (s.mode != Mode::Window) return;
  if (flags & FLAG_WINDOW_RESIZABLE) glfwSetWindowAttrib(s.window, GLFW_RESIZABLE, GLFW_TRUE);
  if (flags & FLAG_WINDOW_TOPMOST) glfwSetWindowAttrib(s.window, GLFW_FLOATING, GLFW_TRUE);
  if (flags & FLAG_WINDOW_HIDDEN) glfwHideWindow(s.window);
  if (flags & FLAG_WINDOW_MINIMIZED) glfwIconifyWindow(s.window);
  if (flags & FLAG_WINDOW_MAXIMIZED) MaximizeWindow();
}

void ClearWindowState(unsigned int flags) {
  State& s = S();
  if (s.mode != Mode::Window) return;
  if (flags & FLAG_WINDOW_RESIZABLE) glfwSetWindowAttrib(s.window, GLFW_RESIZABLE, GLFW_FALSE);
  if (flags & FLAG_WINDOW_TOPMOST) glfwSetWindowAttrib(s.window, GLFW_FLOATING, GLFW_FALSE);
  if (flags & FLAG_WINDOW_HIDDEN) glfwShowWindow(s.window);
  // Clearing either minimized or maximized restores the window to its normal size.
  if (flags & (FLAG_WINDOW_MINIMIZED | FLAG_WINDOW_MAXIMIZED)) glfwRestoreWindow(s.window);
}

bool IsWindowState(unsigned int flag) {
  const State& s = S();
  if (s.mode != Mode::Window) return false;
  switch (flag) {
    case FLAG_WINDOW_RESIZABLE: return glfwGetWindowAttrib(s.window, GLFW_RESIZABLE) != 0;
    case FLAG_WINDOW_TOPMOST: return glfwGetWindowAttrib(s.window, GLFW_FLOATING) != 0;
    case FLAG_WINDOW_HIDDEN: return glfwGetWindowAttrib(s.window, GLFW_VISIBLE) == 0;
    case FLAG_WINDOW_MINIMIZED: return IsWindowMinimized();
    case FLAG_WINDOW_MAXIMIZED: return IsWindowMaximized();
    // Any other flag is answered from the flags given at start, not from the live window.
    default: return (s.configFlags & flag) != 0;
  }
}

// Sizes are in screen units. In headless mode the render size is the size times dpi, rounded: 800
// x 600 at dpi 1.5 gives 1200 x 900. In a window, the ratio of window size to screen size converts
// the request, so with a 1600-wide window and screenW 800 a request of 640 becomes 1280.
void SetWindowSize(int width, int height) {
  State& s = S();
  if (width <= 0 || height <= 0) return;
  if (s.mode == Mode::Headless) {
    UpdateSizes(int(std::lround(width * s.dpi.x)), int(std::lround(height * s.dpi.y)));
    s.resizedPending = true;
    return;
  }
  if (s.mode != Mode::Window) return;
  int ww = 0, wh = 0;
  glfwGetWindowSize(s.window, &ww, &wh);
  const double fx = s.screenW > 0 && ww > 0 ? double(ww) / s.screenW : 1.0;
  const double fy = s.screenH > 0 && wh > 0 ? double(wh) / s.screenH : 1.0;
  glfwSetWindowSize(s.window, int(std::lround(width * fx)), int(std::lround(height * fy)));
  // The window system tells of the new size by an event, which the poll
  // after the next frame would take in: that frame would be drawn, and kept
  // for a capture, at the old size. Asking for the size is a round trip, so
  // the server has made the change by then (a window manager may answer
  // later; the event then says so as it always does).
  int fw = 0, fh = 0;
  glfwGetFramebufferSize(s.window, &fw, &fh);
  // Only a real change to the framebuffer size updates the sizes and sets resizedPending.
  if (fw > 0 && fh > 0 && (fw != s.renderW || fh != s.renderH)) {
    UpdateSizes(fw, fh);
    s.resizedPending = true;
  }
}

void SetWindowTitle(std::string_view title) {
  if (S().mode != Mode::Window) return;
  const std::string t(title);
  glfwSetWindowTitle(S().window, t.c_str());
}

// Invalid images are skipped. If none are left, a count of zero with a null pointer restores
// GLFW's default icon.
void SetWindowIcons(std::span<const Image> images) {
  if (S().mode != Mode::Window) return;
  std::vector<GLFWimage> icons;
  for (const Image& im : images)
    if (im.Valid()) icons.push_back({im.width, im.height, const_cast<unsigned char*>(im.data.data())});
  glfwSetWindowIcon(S().window, int(icons.size()), icons.empty() ? nullptr : icons.data());
}

int GetScreenWidth() { return S().screenW; }
int GetScreenHeight() { return S().screenH; }
int GetRenderWidth() { return S().renderW; }
int GetRenderHeight() { return S().renderH; }
Vector2 GetWindowScaleDPI() { return S().dpi; }

// Headless mode reports a single monitor, whose size is the screen size.
int GetMonitorCount() {
  if (S().mode == Mode::Headless) return 1;
  if (S().mode != Mode::Window) return 0;
  int n = 0;
  glfwGetMonitors(&n);
  return n;
}

namespace {

// Returns null without a window or for an index outside the monitor list.
const GLFWvidmode* MonitorMode(int monitor) {
  if (S().mode != Mode::Window) return nullptr;
  int n = 0;
  GLFWmonitor** all = glfwGetMonitors(&n);
  if (monitor < 0 || monitor >= n) return nullptr;
  return glfwGetVideoMode(all[monitor]);
}

}  // namespace

// Picks the monitor containing the window's centre; a window at x 1900 that is 400 wide has its
// centre at 2100, on a monitor starting at 1920. Falls back to monitor 0.
int GetCurrentMonitor() {
  const State& s = S();
  if (s.mode != Mode::Window) return 0;
  int n = 0;
  GLFWmonitor** all = glfwGetMonitors(&n);
  int wx = 0, wy = 0, ww = 0, wh = 0;
  glfwGetWindowPos(s.window, &wx, &wy);
  glfwGetWindowSize(s.window, &ww, &wh);
  const int cx = wx + ww / 2, cy = wy + wh / 2;
  for (int i = 0; i < n; ++i) {
    int mx = 0, my = 0;
    glfwGetMonitorPos(all[i], &mx, &my);
    const GLFWvidmode* m = glfwGetVideoMode(all[i]);
    if (m && cx >= mx && cx < mx + m->width && cy >= my && cy < my + m->height) return i;
  }
  return 0;
}

int GetMonitorWidth(int monitor) {
  if (S().mode == Mode::Headless) return monitor == 0 ? S().screenW : 0;
  const GLFWvidmode* m = MonitorMode(monitor);
  return m ? m->width : 0;
}

int GetMonitorHeight(int monitor) {
  if (S().mode == Mode::Headless) return monitor == 0 ? S().screenH : 0;
  const GLFWvidmode* m = MonitorMode(monitor);
  return m ? m->height : 0;
}

// Zero without a window, for an invalid index, or when the mode gives no rate.
int GetMonitorRefreshRate(int monitor) {
  const GLFWvidmode* m = MonitorMode(monitor);
  return m && m->refreshRate > 0 ? m->refreshRate : 0;
}

bool IsCursorOnScreen() { return S().cursorOnScreen; }

// An out-of-range value becomes the default cursor. The choice is stored even without a window.
void SetMouseCursor(int cursor) {
  State& s = S();
  if (cursor < MOUSE_CURSOR_DEFAULT || cursor > MOUSE_CURSOR_NOT_ALLOWED) cursor = MOUSE_CURSOR_DEFAULT;
  s.cursorShown = cursor;
  if (s.mode != Mode::Window) return;
  if (cursor == MOUSE_CURSOR_DEFAULT) {
    glfwSetCursor(s.window, nullptr);
    return;
  }
  // Each cursor is created once and cached by index until CloseWindow destroys it. Index 0 of
  // kStandard is never read, because the default cursor returns above.
  if (!s.cursors[cursor]) {
    static const int kStandard[] = {0, GLFW_ARROW_CURSOR, GLFW_IBEAM_CURSOR, GLFW_CROSSHAIR_CURSOR,
                                    GLFW_HAND_CURSOR, GLFW_HRESIZE_CURSOR, GLFW_VRESIZE_CURSOR};
    if (cursor <= MOUSE_CURSOR_RESIZE_NS) {
      s.cursors[cursor] = glfwCreateStandardCursor(kStandard[cursor]);
    } else {
      int size = 0;
      std::vector<uint8_t> px = CursorPicture(cursor, size);
      if (!px.empty()) {
        // Cursors above MOUSE_CURSOR_RESIZE_NS use a square picture with the hotspot at its
        // centre: size 32 gives (16, 16).
        GLFWimage img{size, size, px.data()};
        s.cursors[cursor] = glfwCreateCursor(&img, size / 2, size / 2);
      }
    }
  }
  glfwSetCursor(s.window, s.cursors[cursor]);  // none made: the default arrow
}

// Without a window, the text lives in State, which InitWindow and CloseWindow reset.
void SetClipboardText(std::string_view text) {
  State& s = S();
  if (s.mode == Mode::Window) {
    const std::string t(text);
    glfwSetClipboardString(s.window, t.c_str());
  } else {
    s.clipboard = std::string(text);
  }
}

std::string GetClipboardText() {
  State& s = S();
  if (s.mode != Mode::Window) return s.clipboard;
  const char* p = glfwGetClipboardString(s.window);
  return p ? std::string(p) : std::string();
}

void SetTraceLogLevel(int level) { S().logLevel = level; }

// Messages below the set level, or at LOG_NONE and above, are dropped. Longer ones are truncated
// to the 2047 characters that fit in buf.
void TraceLog(int level, const char* format, ...) {
  if (level < S().logLevel || level >= LOG_NONE) return;
  static const char* kNames[] = {"ALL", "TRACE", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
  char buf[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  // The level is clamped into kNames' seven entries.
  std::fprintf(stderr, "%s: %s\n", kNames[std::clamp(level, 0, 6)], buf);
}

// ---------------------------------------------------------------- timing

void SetTargetFPS(int fps) { S().target = fps > 0 ? 1.0 / fps : 0.0; }

// Recomputed by EndDrawing about every half second.
int GetFPS() { return S().fps; }

// The last frame's update, draw and waiting time, in seconds.
float GetFrameTime() { return float(S().frame); }

double GetTime() { return Now(); }

// Zero, negative and NaN waits all return at once. In headless mode the virtual clock advances
// without sleeping.
void WaitTime(double seconds) {
  if (!(seconds > 0)) return;
  State& s = S();
  if (s.mode == Mode::Headless) {
    s.clock += seconds;
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double end = double(now.tv_sec) + double(now.tv_nsec) * 1e-9 + seconds;
  timespec until{};
  until.tv_sec = time_t(end);
  until.tv_nsec = long((end - double(until.tv_sec)) * 1e9);
  // Sleeps to an absolute deadline, so resuming after a signal interruption does not lengthen the
  // total wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// ---------------------------------------------------------------- frames

void ClearBackground(Color color) {
  State& s = S();
  if (s.mode == Mode::Headless) {
    Call c;
    c.kind = CallKind::Clear;
    c.color = color;
    Record(std::move(c));
    // Only a clear of the screen in a presented frame updates lastClear, which a headless capture
    // fills its image with.
    if (s.boundFbo == 0 && s.present) s.lastClear = color;
    return;
  }
  if (s.mode != Mode::Window || WindowDropped()) return;
  Flush();
  // While printing, the clear is fed to PrintMix as five bytes, and PrintDrops can then skip the
  // GL clear.
  if (Printing()) {
    const uint8_t tag[5] = {'C', color.r, color.g, color.b, color.a};
    PrintMix(tag, sizeof tag);
    if (PrintDrops()) return;
  }
  glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
  // Depth is cleared as well, so 3D drawing starts fresh each time.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// update is the time since the previous mark, which EndDrawing last set, so it measures the work
// between frames.
void BeginDrawing() {
  State& s = S();
  s.current = Now();
  s.update = s.current - s.previous;
  s.previous = s.current;
  s.drawing = true;
  SetupTarget(0, s.renderW, s.renderH, s.dpi);
}

// The snapshot is taken before the swap, while the back buffer still holds this frame. present
// returns to true afterwards, so SetFramePresented(false) lasts a single frame.
void EndDrawing() {
  State& s = S();
  Flush();
  if (s.present) {
    ++s.presented;
    if (s.mode == Mode::Window) {
      if (s.keepFrames && !s.snapBroken) Snapshot();
      glfwSwapBuffers(s.window);
    }
  }
  s.present = true;
  s.drawing = false;
  s.current = Now();
  s.draw = s.current - s.previous;
  s.previous = s.current;
  s.frame = s.update + s.draw;
  // Pads the frame to the target: at 60 FPS the target is 0.01667 s, so a 0.005 s frame waits
  // about 0.01167 s and frame ends near 0.01667.
  if (s.target > 0 && s.frame < s.target) {
    WaitTime(s.target - s.frame);
    s.current = Now();
    const double waited = s.current - s.previous;
    s.previous = s.current;
    s.frame += waited;
  }
  ++s.frameCounter;
  ++s.fpsFrames;
  // The FPS is averaged over windows of at least half a second: 31 frames in 0.52 s gives
  // lround(59.6) = 60.
  if (s.current - s.fpsWindowStart >= 0.5) {
    s.fps = int(std::lround(s.fpsFrames / (s.current - s.fpsWindowStart)));
    s.fpsWindowStart = s.current;
    s.fpsFrames = 0;
  }
  // Input is polled after the frame, so the next frame sees events that arrived during this one.
  PollInputEvents();
}

// ---------------------------------------------------------------- capture

void KeepFramesForCapture(bool on) {
  State& s = S();
  s.keepFrames = on;
  // Switching off invalidates the kept frame, so a later capture cannot return a stale one.
  if (!on) s.snapValid = false;
}

void SetFramePresented(bool on) {
  State& s = S();
  if (s.present == on) return;
  Flush();  // what was queued before the switch keeps its fate
  s.present = on;
}

bool FramePresented() { return S().present; }

uint64_t PresentedFrames() { return S().presented; }

uint64_t WindowExposures() { return S().exposures; }

uint64_t TexturePasses() { return S().texturePasses; }

Image LoadImageFromScreen() {
  Image img;
  LoadImageFromScreenInto(img);
  return img;
}

// In headless mode the image is filled with the last clear colour at full alpha. In a window it is
// read from the kept snapshot between frames, from a resolved copy or the back buffer inside a
// frame, or from the front buffer once resolving has failed.
bool LoadImageFromScreenInto(Image& img) {
  State& s = S();
  // Between frames the kept copy is the frame as it was shown, at the size
  // it was drawn, even when the window changed size since.
  const bool fromSnapshot = s.mode == Mode::Window && !s.drawing && s.snapValid && s.snapW > 0 && s.snapH > 0;
  const int w = fromSnapshot ? s.snapW : s.renderW, h = fromSnapshot ? s.snapH : s.renderH;
  auto shape = [&img](int iw, int ih) {
    img.width = iw;
    img.height = ih;
    img.data.resize(size_t(iw) * size_t(ih) * 4);  // keeps the capacity it had
  };
  if (s.mode == Mode::Headless) {
    if (!ImageSizeOk(w, h)) return false;
    Color c = s.lastClear;
    c.a = 255;
    shape(w, h);
    for (size_t i = 0; i < img.data.size(); i += 4) {
      img.data[i] = c.r;
      img.data[i + 1] = c.g;
      img.data[i + 2] = c.b;
      img.data[i + 3] = c.a;
    }
    return true;
  }
  if (s.mode != Mode::Window || w <= 0 || h <= 0) return false;
  // Between frames with no kept copy there is nothing trustworthy to read,
  // unless the driver could never copy (then the front buffer is the best).
  if (!s.drawing && !fromSnapshot && !s.snapBroken) return false;
  Flush();
  shape(w, h);
  unsigned from = fromSnapshot ? s.snapFbo : 0;
  // Inside the frame a multisampled window is read resolved, as it will be
  // shown: read as it is, it gives one sample of each pixel and none of the
  // smoothed edges.
  if (s.drawing && s.windowMultisampled && !s.snapBroken && ResolveBack(s.liveFbo, s.liveRbo, s.liveW, s.liveH))
    from = s.liveFbo;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  if (from == 0) glReadBuffer(s.drawing ? GL_BACK : GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.data.data());
  // The read buffer goes back to GL_BACK, which drawing uses.
  if (from == 0) glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, s.boundFbo);
  ImageFlipVertical(&img);  // GL rows run bottom-up
  // Every pixel's alpha is set to 255, as in the headless branch.
  for (size_t i = 3; i < img.data.size(); i += 4) img.data[i] = 255;
  return true;
}

// Fails on an empty path, when there is no frame to capture, or when PNG encoding fails. Missing
// parent directories are created, and the file is written atomically.
base::Status TakeScreenshot(const std::string& path) {
  if (path.empty()) return base::Fail("screenshot: no file name given", base::ErrKind::Invalid);
  const Image img = LoadImageFromScreen();
  if (!img.Valid()) return base::Fail("screenshot: there is no window frame to capture");
  auto png = EncodePNG(img);
  if (!png) return base::Fail(png.error());
  const std::string dir = base::DirName(path);
  // An empty or "." directory is the current one, so there is nothing to create.
  if (!dir.empty() && dir != "." && !base::IsDir(dir)) {
    if (auto made = base::MakeDirs(dir); !made) return made;
  }
  return base::WriteFileAtomic(path, std::span<const uint8_t>(*png));
}

}  // namespace rl
