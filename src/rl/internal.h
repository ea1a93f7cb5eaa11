#pragma once
// State shared by the files of the window half of the platform layer. Not
// part of the public interface.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "rl/headless.h"
#include "rl/rl.h"

struct GLFWwindow;
struct GLFWcursor;

namespace rl::detail {

enum class Mode { None, Window, Headless };

// One vertex of the batch: position, texture coordinate, normal, colour.
struct Vertex {
  float x, y, z;
  float u, v;
  float nx, ny, nz;
  uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 36);

// A run of batch vertices drawn with one primitive mode and one texture.
struct DrawCall {
  unsigned mode;  // GL_LINES or GL_TRIANGLES
  unsigned texture;
  int first;
  int count;
};

struct InputState {
  static constexpr int kKeys = 512;
  static constexpr int kButtons = 8;
  uint8_t keyDown[kKeys] = {};
  uint8_t keyPressed[kKeys] = {};
  uint8_t keyReleased[kKeys] = {};
  uint8_t keyRepeated[kKeys] = {};
  uint8_t btnDown[kButtons] = {};
  uint8_t btnPressed[kButtons] = {};
  uint8_t btnReleased[kButtons] = {};
  std::deque<int> chars;
  Vector2 mouse;
  Vector2 prevMouse;
  Vector2 wheel;
  // The positions of this poll, in order, and where each button's last
  // press and release of this poll fell among them.
  std::vector<Vector2> path;
  int pathAtPress[kButtons] = {};
  int pathAtRelease[kButtons] = {};
  // When each button last went down (kept across polls).
  double pressTime[kButtons] = {};
};

// An input event queued by the Inject* functions.
struct Injected {
  enum Kind { Key, Char, Button, Move, Wheel, Focus, Enter, Resize, Scale, Close } kind;
  int a = 0;
  int b = 0;
  Vector2 v;
  double t = -1;  // when it happened; below 0: when it is applied
  bool window = false;  // sent by the window system (not injected by a test)
};

struct State {
  Mode mode = Mode::None;
  unsigned configFlags = 0;
  int logLevel = LOG_INFO;

  // Window.
  GLFWwindow* window = nullptr;
  int screenW = 0, screenH = 0;  // logical
  int renderW = 0, renderH = 0;  // framebuffer
  Vector2 dpi{1, 1};
  bool resized = false;         // reported by the last poll
  bool resizedPending = false;  // seen since the last poll
  bool focused = true;
  bool cursorOnScreen = false;
  bool closeRequested = false;
  int exitKey = KEY_ESCAPE;
  int cursorShown = MOUSE_CURSOR_DEFAULT;
  GLFWcursor* cursors[11] = {};
  std::string clipboard;  // headless

  // Time.
  double clock = 0;  // headless clock
  double startTime = 0;
  double previous = 0, current = 0, update = 0, draw = 0, frame = 0, target = 0;
  uint64_t frameCounter = 0;
  double fpsWindowStart = 0;
  int fpsFrames = 0;
  int fps = 0;

  // Drawing.
  bool drawing = false;        // between BeginDrawing and EndDrawing
  unsigned boundFbo = 0;       // 0: the window
  int fboW = 0, fboH = 0;      // size of the bound target
  unsigned snapFbo = 0, snapRbo = 0;  // the last finished frame
  int snapW = 0, snapH = 0;
  unsigned liveFbo = 0, liveRbo = 0;  // the frame so far, resolved for a capture inside it
  int liveW = 0, liveH = 0;
  bool windowMultisampled = false;  // the window keeps several samples a pixel
  bool keepFrames = true;  // copy each finished frame for captures between frames
  bool snapValid = false;
  bool snapBroken = false;  // the driver cannot copy the window's frame
  bool present = true;      // off: this frame's drawing to the window is dropped
  uint64_t presented = 0;   // frames EndDrawing presented
  uint64_t exposures = 0;   // the window system asked for the window's pixels again
  uint64_t texturePasses = 0;  // BeginTextureMode calls

  InputState in;
  std::vector<Injected> injected;
  // Events held for the next poll: a second press or release of one key or
  // button would fold into the first one's latch, so it and everything after
  // it wait for the next poll, in order.
  std::vector<Injected> held;
  std::vector<Injected> polled;  // the poll's queue, kept for its capacity
  bool holding = false;
  bool clickedThisPoll = false;   // a window's button event was applied in this poll
  bool typedThisPoll = false;    // a window's key other than a modifier went down in this poll
  // When the program last looked for input (a poll or wait ended), whether
  // it is blocked in a wait for the window's events now, and how many the
  // window has handed over so far: a click is timed by when it came
  // (EventTime in input.cpp).
  double lastLook = -1;
  bool blocked = false;
  uint64_t arrivals = 0;

  // Headless.
  std::vector<Call> calls;
  unsigned nextId = 1;
  std::unordered_map<unsigned, Image> headlessTextures;
  std::unordered_map<unsigned, std::string> headlessShaders;  // sources
  Color lastClear{0, 0, 0, 255};
};

State& S();

inline bool Headless() { return S().mode == Mode::Headless; }
inline bool HasGL() { return S().mode == Mode::Window; }
// Drawing aimed at the window is dropped in this frame (SetFramePresented).
inline bool WindowDropped() { return !S().present && S().boundFbo == 0; }
void Record(Call call);

// Time source: the headless clock, or seconds since the window opened.
double Now();

// ---- batch (batch.cpp) ----
void BatchInit();      // needs a current GL context
void BatchShutdown();
void Flush();
unsigned WhiteTexture();
// Appends vertices of one primitive mode with a texture (0: white). Positions
// are transformed by the current transform matrix when one is pushed.
void Emit(unsigned glMode, unsigned texture, const Vertex* v, int n);
// Convenience: a solid triangle with its winding turned front-facing, a
// solid triangle as given, a quad (a, b, c, d counter-clockwise on screen)
// with texture coordinates, and a 1-pixel line.
void SolidTriangle(Vector2 a, Vector2 b, Vector2 c, Color col);
void RawTriangle(Vector2 a, Vector2 b, Vector2 c, Color col);
void TexturedQuad(unsigned texture, const Vector2 pos[4], const Vector2 uv[4], Color col);
void SolidLine(Vector2 a, Vector2 b, Color col);
// Matrices for a target of w x h pixels with the given 2D scale.
void SetupTarget(unsigned fbo, int w, int h, Vector2 scale);
void ResetBlendAndShader();

// ---- picture prints (print.cpp) ----
// Whether draws into the bound target are being printed, and dropped.
bool Printing();
bool PrintDrops();
void PrintMix(const void* p, size_t n);
// Mixes a texture drawn from: its id, content generation and filtering.
void PrintTexture(unsigned id);
// Mixes a headless call (its texture included).
void PrintCall(const Call& c);
// Mixes what a print cannot follow: the print then matches no other.
void PrintUnique();
// A shader's uniform values as one number (the same values, the same number).
uint64_t UniformValues(unsigned shader);
// Bookkeeping of what prints depend on.
void TextureWritten(unsigned id);
void TextureFiltered(unsigned id, int filter, int wrap);  // -1: unchanged
void TextureGone(unsigned id);
void UniformSet(unsigned shader, int loc, const void* value, size_t bytes);

// ---- shaders (shaders.cpp) ----
void ShadersInit();
// A linked program for these sources (the binary kept from an earlier run,
// or compiled, linked and kept), or 0 with the compiler's or linker's log in
// err.
unsigned BuildProgram(std::string_view vs, std::string_view fs, std::string& err);
void ShadersShutdown();
const Shader& DefaultShader();
const Shader& CurrentShader();
// Makes the current shader's program current with the batch's uniforms; does
// nothing when the last batch draw already did so with the same matrices.
void UseShaderForDraw(const float* mvp, const float* projection, const float* view);
// To be called by anything else that changes the program in use or its
// uniforms (uniform setters, direct mesh drawing).
void ForgetShaderState();
// Releases the picture halving's program (halve.cpp).
void HalveShutdown();

// ---- textures and fonts ----
void TexturesShutdown();
void FontsInit();      // uploads the built-in font's atlas when GL exists
void FontsShutdown();

// ---- input ----
void InstallCallbacks(GLFWwindow* w);
void ResetInput();
// Sets the framebuffer size; the logical size follows from the DPI scale.
void UpdateSizes(int renderW, int renderH);

// ---- cursors (cursors.cpp) ----
// RGBA pixels (size x size) of a cursor picture; empty for codes without one.
std::vector<uint8_t> CursorPicture(int code, int& size);

}  // namespace rl::detail
