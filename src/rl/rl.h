#pragma once
// The window half of the platform layer: window and monitors, input, time,
// one batched 2D renderer with a matrix stack, fonts, textures, render
// targets, shaders, blend and scissor state, and screen capture.
//
// Conventions (the usual ones of this kind of library):
//  - 2D coordinates have their origin at the top-left, y growing down, in the
//    window's logical pixels (framebuffer pixels divided by the DPI scale)
//    and in render-texture pixels inside BeginTextureMode. Render textures
//    are stored bottom-up, so drawing one back needs a negative source height.
//  - Angles are degrees, 0 along +x, growing clockwise on screen.
//  - Back faces are culled; front faces are counter-clockwise on screen.
//  - Colours are 8-bit RGBA with straight alpha.
//  - Key codes are GLFW's; mouse buttons are 0 left, 1 right, 2 middle.
//
// Everything runs on the main thread. rl::InitHeadless opens no window and no
// GL context: drawing is recorded for tests (rl/headless.h) instead.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "rl/core/types.h"

namespace rl {

// ---------------------------------------------------------------- records

inline constexpr int PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 = 7;

// A GPU texture. id 0 means none. The record that made it owns it and frees
// it with UnloadTexture.
struct Texture2D {
  unsigned int id = 0;
  int width = 0;
  int height = 0;
  int mipmaps = 0;
  int format = 0;
};
using Texture = Texture2D;

// An off-screen target: a colour texture plus a depth buffer. id 0 means the
// framebuffer could not be made.
struct RenderTexture2D {
  unsigned int id = 0;
  Texture2D texture;
  Texture2D depth;
};
using RenderTexture = RenderTexture2D;

// Slots of Shader::locs.
enum ShaderLocationIndex {
  SHADER_LOC_VERTEX_POSITION = 0,
  SHADER_LOC_VERTEX_TEXCOORD01,
  SHADER_LOC_VERTEX_TEXCOORD02,
  SHADER_LOC_VERTEX_NORMAL,
  SHADER_LOC_VERTEX_TANGENT,
  SHADER_LOC_VERTEX_COLOR,
  SHADER_LOC_MATRIX_MVP,
  SHADER_LOC_MATRIX_VIEW,
  SHADER_LOC_MATRIX_PROJECTION,
  SHADER_LOC_MATRIX_MODEL,
  SHADER_LOC_MATRIX_NORMAL,
  SHADER_LOC_VECTOR_VIEW,
  SHADER_LOC_COLOR_DIFFUSE,
  SHADER_LOC_COLOR_SPECULAR,
  SHADER_LOC_COLOR_AMBIENT,
  SHADER_LOC_MAP_ALBEDO,  // texture0
  SHADER_LOC_MAP_METALNESS,
  SHADER_LOC_MAP_NORMAL,
  SHADER_LOC_MAP_ROUGHNESS,
  SHADER_LOC_MAP_OCCLUSION,
  SHADER_LOC_MAP_EMISSION,
  SHADER_LOC_MAP_HEIGHT,
  SHADER_LOC_MAP_CUBEMAP,
  SHADER_LOC_MAP_IRRADIANCE,
  SHADER_LOC_MAP_PREFILTER,
  SHADER_LOC_MAP_BRDF,
  SHADER_LOC_COUNT
};
inline constexpr int SHADER_LOC_MAP_DIFFUSE = SHADER_LOC_MAP_ALBEDO;

enum ShaderUniformDataType {
  SHADER_UNIFORM_FLOAT = 0,
  SHADER_UNIFORM_VEC2,
  SHADER_UNIFORM_VEC3,
  SHADER_UNIFORM_VEC4,
  SHADER_UNIFORM_INT,
  SHADER_UNIFORM_IVEC2,
  SHADER_UNIFORM_IVEC3,
  SHADER_UNIFORM_IVEC4,
  SHADER_UNIFORM_SAMPLER2D,
};

// A linked GPU program plus the locations of its standard attributes and
// uniforms (-1 where the program has none). A shader that failed to build is
// the default program (IsDefaultShader).
struct Shader {
  unsigned int id = 0;
  std::array<int, SHADER_LOC_COUNT> locs{};
};

// One glyph of a baked font: its code point, where its bitmap sits relative
// to the pen position (y from the top of the line) and the pen advance, all
// in pixels at the font's base size.
struct GlyphInfo {
  int value = 0;
  int offsetX = 0;
  int offsetY = 0;
  int advanceX = 0;
};

// A baked font: a glyph atlas texture, the atlas rectangle of every glyph and
// the glyph metrics. recs and glyphs are parallel. Copies share the texture;
// UnloadFont frees it (the built-in font is never freed).
struct Font {
  int baseSize = 0;
  int glyphCount = 0;
  int glyphPadding = 0;
  Texture2D texture;
  std::vector<Rectangle> recs;
  std::vector<GlyphInfo> glyphs;
  // Sorted (code point, glyph index) pairs for lookup (filled by
  // LoadFontFromMemory; when empty, glyphs are searched in order).
  std::vector<std::pair<int, int>> lookup;
};

// ---------------------------------------------------------------- enums

enum ConfigFlags : unsigned {
  FLAG_VSYNC_HINT = 0x00000040,
  FLAG_FULLSCREEN_MODE = 0x00000002,
  FLAG_WINDOW_RESIZABLE = 0x00000004,
  FLAG_WINDOW_UNDECORATED = 0x00000008,
  FLAG_WINDOW_HIDDEN = 0x00000080,
  FLAG_WINDOW_MINIMIZED = 0x00000200,
  FLAG_WINDOW_MAXIMIZED = 0x00000400,
  FLAG_WINDOW_UNFOCUSED = 0x00000800,
  FLAG_WINDOW_TOPMOST = 0x00001000,
  FLAG_WINDOW_ALWAYS_RUN = 0x00000100,
  FLAG_WINDOW_TRANSPARENT = 0x00000010,
  FLAG_WINDOW_HIGHDPI = 0x00002000,
  FLAG_MSAA_4X_HINT = 0x00000020,
};

enum TraceLogLevel {
  LOG_ALL = 0,
  LOG_TRACE,
  LOG_DEBUG,
  LOG_INFO,
  LOG_WARNING,
  LOG_ERROR,
  LOG_FATAL,
  LOG_NONE
};

// GLFW key codes.
enum KeyboardKey {
  KEY_NULL = 0,
  KEY_APOSTROPHE = 39,
  KEY_COMMA = 44,
  KEY_MINUS = 45,
  KEY_PERIOD = 46,
  KEY_SLASH = 47,
  KEY_ZERO = 48,
  KEY_ONE,
  KEY_TWO,
  KEY_THREE,
  KEY_FOUR,
  KEY_FIVE,
  KEY_SIX,
  KEY_SEVEN,
  KEY_EIGHT,
  KEY_NINE,
  KEY_SEMICOLON = 59,
  KEY_EQUAL = 61,
  KEY_A = 65,
  KEY_B,
  KEY_C,
  KEY_D,
  KEY_E,
  KEY_F,
  KEY_G,
  KEY_H,
  KEY_I,
  KEY_J,
  KEY_K,
  KEY_L,
  KEY_M,
  KEY_N,
  KEY_O,
  KEY_P,
  KEY_Q,
  KEY_R,
  KEY_S,
  KEY_T,
  KEY_U,
  KEY_V,
  KEY_W,
  KEY_X,
  KEY_Y,
  KEY_Z,
  KEY_LEFT_BRACKET = 91,
  KEY_BACKSLASH = 92,
  KEY_RIGHT_BRACKET = 93,
  KEY_GRAVE = 96,
  KEY_SPACE = 32,
  KEY_ESCAPE = 256,
  KEY_ENTER = 257,
  KEY_TAB = 258,
  KEY_BACKSPACE = 259,
  KEY_INSERT = 260,
  KEY_DELETE = 261,
  KEY_RIGHT = 262,
  KEY_LEFT = 263,
  KEY_DOWN = 264,
  KEY_UP = 265,
  KEY_PAGE_UP = 266,
  KEY_PAGE_DOWN = 267,
  KEY_HOME = 268,
  KEY_END = 269,
  KEY_CAPS_LOCK = 280,
  KEY_SCROLL_LOCK = 281,
  KEY_NUM_LOCK = 282,
  KEY_PRINT_SCREEN = 283,
  KEY_PAUSE = 284,
  KEY_F1 = 290,
  KEY_F2,
  KEY_F3,
  KEY_F4,
  KEY_F5,
  KEY_F6,
  KEY_F7,
  KEY_F8,
  KEY_F9,
  KEY_F10,
  KEY_F11,
  KEY_F12,
  KEY_KP_0 = 320,
  KEY_KP_1,
  KEY_KP_2,
  KEY_KP_3,
  KEY_KP_4,
  KEY_KP_5,
  KEY_KP_6,
  KEY_KP_7,
  KEY_KP_8,
  KEY_KP_9,
  KEY_KP_DECIMAL = 330,
  KEY_KP_DIVIDE = 331,
  KEY_KP_MULTIPLY = 332,
  KEY_KP_SUBTRACT = 333,
  KEY_KP_ADD = 334,
  KEY_KP_ENTER = 335,
  KEY_KP_EQUAL = 336,
  KEY_LEFT_SHIFT = 340,
  KEY_LEFT_CONTROL = 341,
  KEY_LEFT_ALT = 342,
  KEY_LEFT_SUPER = 343,
  KEY_RIGHT_SHIFT = 344,
  KEY_RIGHT_CONTROL = 345,
  KEY_RIGHT_ALT = 346,
  KEY_RIGHT_SUPER = 347,
  KEY_KB_MENU = 348,
};

enum MouseButton {
  MOUSE_BUTTON_LEFT = 0,
  MOUSE_BUTTON_RIGHT = 1,
  MOUSE_BUTTON_MIDDLE = 2,
  MOUSE_BUTTON_SIDE = 3,
  MOUSE_BUTTON_EXTRA = 4,
  MOUSE_BUTTON_FORWARD = 5,
  MOUSE_BUTTON_BACK = 6,
};

enum MouseCursor {
  MOUSE_CURSOR_DEFAULT = 0,
  MOUSE_CURSOR_ARROW = 1,
  MOUSE_CURSOR_IBEAM = 2,
  MOUSE_CURSOR_CROSSHAIR = 3,
  MOUSE_CURSOR_POINTING_HAND = 4,
  MOUSE_CURSOR_RESIZE_EW = 5,
  MOUSE_CURSOR_RESIZE_NS = 6,
  MOUSE_CURSOR_RESIZE_NWSE = 7,
  MOUSE_CURSOR_RESIZE_NESW = 8,
  MOUSE_CURSOR_RESIZE_ALL = 9,
  MOUSE_CURSOR_NOT_ALLOWED = 10,
};

enum TextureFilter {
  TEXTURE_FILTER_POINT = 0,
  TEXTURE_FILTER_BILINEAR,
  TEXTURE_FILTER_TRILINEAR,
};

enum BlendMode {
  BLEND_ALPHA = 0,
  BLEND_ADDITIVE,
  BLEND_MULTIPLIED,
  BLEND_ADD_COLORS,
  BLEND_SUBTRACT_COLORS,
  BLEND_ALPHA_PREMULTIPLY,
  BLEND_CUSTOM,           // rlSetBlendFactors
  BLEND_CUSTOM_SEPARATE,  // rlSetBlendFactorsSeparate
};

// rlBegin modes and matrix modes (OpenGL's numbers).
inline constexpr int RL_LINES = 0x0001;
inline constexpr int RL_TRIANGLES = 0x0004;
inline constexpr int RL_QUADS = 0x0007;
inline constexpr int RL_MODELVIEW = 0x1700;
inline constexpr int RL_PROJECTION = 0x1701;

// Blend factors and equations for rlSetBlendFactors (OpenGL's numbers).
inline constexpr int RL_ZERO = 0;
inline constexpr int RL_ONE = 1;
inline constexpr int RL_SRC_COLOR = 0x0300;
inline constexpr int RL_ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr int RL_SRC_ALPHA = 0x0302;
inline constexpr int RL_ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr int RL_DST_ALPHA = 0x0304;
inline constexpr int RL_ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr int RL_DST_COLOR = 0x0306;
inline constexpr int RL_ONE_MINUS_DST_COLOR = 0x0307;
inline constexpr int RL_FUNC_ADD = 0x8006;
inline constexpr int RL_MIN = 0x8007;
inline constexpr int RL_MAX = 0x8008;
inline constexpr int RL_FUNC_SUBTRACT = 0x800A;
inline constexpr int RL_FUNC_REVERSE_SUBTRACT = 0x800B;

// ---------------------------------------------------------------- window

void SetConfigFlags(unsigned int flags);  // before InitWindow
// The window's class (X11's WM_CLASS: instance and class name), by which a
// desktop ties the window to its launcher entry; before InitWindow. Unset,
// GLFW takes the title for both.
void SetWindowClass(std::string_view instance, std::string_view className);
// The folder where linked shader programs are kept from run to run, so that
// a start need not wait for the driver's compiler; before InitWindow. Unset
// or empty, none are kept. A folder that cannot be made or written keeps
// nothing and costs nothing.
void SetShaderCacheDir(std::string_view dir);
// Opens the window and its OpenGL 3.3 core context. Width or height 0 takes
// the monitor's size. On failure a message is logged and IsWindowReady stays
// false.
void InitWindow(int width, int height, std::string_view title);
// Starts the layer with no window and no GL: see rl/headless.h.
void InitHeadless(int width, int height);
void CloseWindow();
bool IsWindowReady();
// The window manager asked to close the window, or the exit key was pressed,
// during the last poll (false again after the next poll).
bool WindowShouldClose();
void SetExitKey(int key);  // KEY_NULL: no key closes the window
bool IsWindowFocused();
bool IsWindowResized();  // the framebuffer changed size during the last poll
bool IsWindowMaximized();
void MaximizeWindow();
void RestoreWindow();
bool IsWindowMinimized();
// Window state flags after the window exists: FLAG_WINDOW_MAXIMIZED,
// FLAG_WINDOW_MINIMIZED, FLAG_WINDOW_HIDDEN, FLAG_WINDOW_TOPMOST and
// FLAG_WINDOW_RESIZABLE are honoured; others are ignored.
void SetWindowState(unsigned int flags);
void ClearWindowState(unsigned int flags);
bool IsWindowState(unsigned int flag);
void SetWindowSize(int width, int height);  // logical pixels
void SetWindowTitle(std::string_view title);
// The window's icon, in several sizes: the window manager shows the one that
// fits its task bar or title. Invalid images are skipped; no-op headless.
void SetWindowIcons(std::span<const Image> images);
int GetScreenWidth();   // logical pixels
int GetScreenHeight();
int GetRenderWidth();   // framebuffer pixels
int GetRenderHeight();
Vector2 GetWindowScaleDPI();  // (1, 1) unless FLAG_WINDOW_HIGHDPI asked for scaling
int GetMonitorCount();
int GetCurrentMonitor();  // the monitor holding the window's centre
int GetMonitorWidth(int monitor);   // current video mode, pixels; 0 when unknown
int GetMonitorHeight(int monitor);
int GetMonitorRefreshRate(int monitor);  // Hz; 0 when unknown
bool IsCursorOnScreen();
void SetMouseCursor(int cursor);  // MouseCursor
void SetClipboardText(std::string_view text);
std::string GetClipboardText();

// Platform log: lines go to standard error as "LEVEL: message" when the
// level is at least the one set (LOG_INFO at start).
void SetTraceLogLevel(int level);
void TraceLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---------------------------------------------------------------- timing

void SetTargetFPS(int fps);  // 0: no cap. EndDrawing sleeps to keep the pace.
int GetFPS();
float GetFrameTime();  // seconds the last frame took, waiting included
double GetTime();      // seconds since the window opened
void WaitTime(double seconds);

// ---------------------------------------------------------------- input

// Reads pending window events. Presses, releases, repeats, typed characters,
// wheel movement and the resize flag are latched per poll: everything that
// happened since the previous poll is reported until the next one, so a press
// and a release inside one frame are both seen. EndDrawing polls.
void PollInputEvents();
// The same poll, but when no event is pending it first blocks until the
// window system has one or seconds have passed (headless: the clock moves
// by seconds when nothing is queued). An idle program sleeps here without
// waking to look.
void WaitInputEvents(double seconds);
bool IsKeyPressed(int key);
bool IsKeyPressedRepeat(int key);
bool IsKeyDown(int key);
bool IsKeyReleased(int key);
bool IsKeyUp(int key);
int GetCharPressed();  // next typed code point of this poll; 0 when none
bool IsMouseButtonPressed(int button);
bool IsMouseButtonDown(int button);
bool IsMouseButtonReleased(int button);
bool IsMouseButtonUp(int button);
Vector2 GetMousePosition();
Vector2 GetMouseDelta();
// Every pointer position reported since the previous poll, in order (a
// position equal to the one before it is kept once); its last one is
// GetMousePosition(). Empty when the pointer did not move. A flood of more
// than kMaxMousePath positions keeps the first kMaxMousePath - 1 and the
// newest, so the path still ends where the pointer is. Valid until the next
// poll.
inline constexpr int kMaxMousePath = 1 << 15;
std::span<const Vector2> GetMousePath();
// How many positions of GetMousePath() came before the button's last press,
// or its last release, of this poll (0 when there was none).
int GetMousePathAtPress(int button);
int GetMousePathAtRelease(int button);
// When the button last went down, on GetTime()'s clock: when the window
// system delivered the press, which can be before the poll that reports it.
double GetMousePressTime(int button);
float GetMouseWheelMove();  // the larger of the two axes
Vector2 GetMouseWheelMoveV();

// ---------------------------------------------------------------- drawing

void ClearBackground(Color color);
void BeginDrawing();
void EndDrawing();  // flushes, swaps, keeps the frame pace, polls input
void BeginTextureMode(const RenderTexture2D& target);
void EndTextureMode();
void BeginShaderMode(const Shader& shader);
void EndShaderMode();
void BeginBlendMode(int mode);
void EndBlendMode();
// Clips drawing to a rectangle in the current target's coordinates (logical
// pixels on the window, texture pixels inside BeginTextureMode).
void BeginScissorMode(int x, int y, int width, int height);
void EndScissorMode();

void DrawRectangle(int x, int y, int width, int height, Color color);
void DrawRectangleRec(Rectangle rec, Color color);
void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color);  // inside rec
// roundness 0..1 of half the shorter side; segments per corner (< 4: chosen).
void DrawRectangleRounded(Rectangle rec, float roundness, int segments, Color color);
// The outline lies outside rec, like the library this layer follows; it is at
// least one pixel thick.
void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick, Color color);
void DrawLineV(Vector2 start, Vector2 end, Color color);  // 1 pixel
void DrawLineEx(Vector2 start, Vector2 end, float thick, Color color);
// Vertices counter-clockwise on screen; clockwise triangles are culled.
void DrawTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Color color);
void DrawCircleV(Vector2 center, float radius, Color color);
void DrawCircleLines(int centerX, int centerY, float radius, Color color);
void DrawCircleLinesV(Vector2 center, float radius, Color color);
void DrawEllipseLines(int centerX, int centerY, float radiusH, float radiusV, Color color);
void DrawCircleSector(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color);
void DrawRing(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle, int segments,
              Color color);
void DrawRingLines(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle,
                   int segments, Color color);
bool CheckCollisionPointRec(Vector2 point, Rectangle rec);

// ---------------------------------------------------------------- textures

Texture2D LoadTextureFromImage(const Image& image);
void UnloadTexture(Texture2D texture);
// pixels: width * height RGBA bytes, top row first.
void UpdateTexture(Texture2D texture, std::span<const uint8_t> pixels);
void UpdateTexture(Texture2D texture, std::span<const Color> pixels);
// rec in texture pixels; pixels: rec.width * rec.height RGBA.
void UpdateTextureRec(Texture2D texture, Rectangle rec, std::span<const uint8_t> pixels);
void UpdateTextureRec(Texture2D texture, Rectangle rec, std::span<const Color> pixels);
void SetTextureFilter(Texture2D texture, int filter);
// The texture's rows in storage order (a render texture comes out bottom-up).
Image LoadImageFromTexture(Texture2D texture);

// A negative source width mirrors horizontally; a negative source height
// takes the rows from source.y to source.y + |height| and flips them.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint);
void DrawTexture(Texture2D texture, int x, int y, Color tint);

RenderTexture2D LoadRenderTexture(int width, int height);
// A render texture with no depth buffer (depth.id 0), for 2D drawing only:
// half the memory, which the driver allocates and clears when it is made.
// BeginMode3D into it tests no depth.
RenderTexture2D LoadRenderTextureColorOnly(int width, int height);
void UnloadRenderTexture(RenderTexture2D target);
// The largest side a render texture can have here: the driver's texture and
// render-buffer limits (a test's lowered limit included); 16384 without a
// graphics context.
int MaxRenderTextureSize();

// ---------------------------------------------------------------- text

// Bakes a TrueType/OpenType font with FreeType. The pixel size spans the
// font's ascent minus descent; advances are the font's advance widths scaled
// and truncated; the baseline sits trunc(ascent * scale) below the line top.
// Empty codepoints: U+0020..U+007E. Sizes up to 1024 pixels. On failure the
// font has no glyphs.
Font LoadFontFromMemory(std::string_view fileType, std::span<const uint8_t> data, int fontSize,
                        std::span<const int> codepoints = {});
// The two halves of LoadFontFromMemory: the glyphs and their atlas image,
// baked without the graphics context (on any thread; the font has no texture
// yet), and the atlas put on the GPU. A failed bake has no glyphs, and then
// LoadFontFromAtlas answers a font without glyphs too.
struct FontAtlas {
  Font font;
  Image atlas;
};
FontAtlas BakeFontAtlas(std::span<const uint8_t> data, int fontSize, std::span<const int> codepoints = {});
Font LoadFontFromAtlas(FontAtlas baked);
void UnloadFont(const Font& font);  // ignores the built-in font
// A small built-in font (base size 10, monospaced ASCII).
const Font& GetFontDefault();
bool IsFontValid(const Font& font);
int GetGlyphIndex(const Font& font, int codepoint);  // '?' (or 0) when missing
void DrawTextEx(const Font& font, std::string_view text, Vector2 position, float fontSize, float spacing, Color tint);
void DrawTextPro(const Font& font, std::string_view text, Vector2 position, Vector2 origin, float rotation,
                 float fontSize, float spacing, Color tint);
Vector2 MeasureTextEx(const Font& font, std::string_view text, float fontSize, float spacing);

// ---------------------------------------------------------------- shaders

// Builds a program from GLSL 330 sources; an empty vertex (or fragment) source
// takes the default stage. Attributes are bound before linking: vertexPosition
// 0, vertexTexCoord 1, vertexNormal 2, vertexColor 3, vertexTangent 4,
// vertexTexCoord2 5. Uniforms mvp, matView, matProjection, matModel,
// matNormal, colDiffuse and texture0 are set when drawing. When building
// fails, one warning is logged and the default shader comes back, so
// GetShaderLocation of custom names answers -1.
Shader LoadShaderFromMemory(std::string_view vsCode, std::string_view fsCode);
Shader LoadShaderDefault();
bool IsShaderValid(const Shader& shader);
bool IsDefaultShader(const Shader& shader);
void UnloadShader(const Shader& shader);  // ignores the default shader
int GetShaderLocation(const Shader& shader, std::string_view uniformName);
int GetShaderLocationAttrib(const Shader& shader, std::string_view attribName);
void SetShaderValue(const Shader& shader, int loc, const void* value, int uniformType);
void SetShaderValueV(const Shader& shader, int loc, const void* value, int uniformType, int count);
void SetShaderValue(const Shader& shader, int loc, float value);
void SetShaderValue(const Shader& shader, int loc, Vector2 value);
void SetShaderValue(const Shader& shader, int loc, Vector3 value);
void SetShaderValue(const Shader& shader, int loc, Vector4 value);
void SetShaderValue(const Shader& shader, int loc, int value);
void SetShaderValueMatrix(const Shader& shader, int loc, const Matrix& mat);

// ---------------------------------------------------------------- capture

// While on (the default), each finished frame is copied just before its
// buffer swap, so that a capture between frames sees exactly that frame. The
// copy costs a full-screen blit every frame; a program that only captures
// inside its frames (before EndDrawing) can turn it off.
void KeepFramesForCapture(bool on);
// A frame that would show exactly what the window shows already need not be
// drawn. Off for the frame under way (set before anything of it is drawn):
// whatever is drawn to the window itself is dropped, drawing into render
// textures goes on, and EndDrawing neither copies the frame nor swaps, yet
// keeps the pace and polls input as always. EndDrawing turns it on again.
void SetFramePresented(bool on);
bool FramePresented();
// Frames EndDrawing presented since the window opened.
uint64_t PresentedFrames();
// Times the window system asked for the window's pixels again (the window
// was uncovered or exposed): a program that skips frames presents the next.
uint64_t WindowExposures();
// Render-texture passes begun since the window opened (BeginTextureMode):
// a picture some frame shows may have changed when the count moved.
uint64_t TexturePasses();
// Picture prints: a fingerprint of what is drawn into one target, to tell
// whether drawing it again would change its pixels. Between BeginPicturePrint
// and EndPicturePrint every draw into the target bound at the start is mixed
// into the print: vertices and colours, the textures drawn from (their
// content and filtering), the shader and its uniform values, the matrices,
// blending, the scissor and clears. With dry set those draws are not made;
// draws into other targets and texture uploads still are. A draw the print
// cannot follow (a mesh) makes the print unlike every other. Prints do not
// nest.
void BeginPicturePrint(bool dry);
uint64_t EndPicturePrint();
// The finished frame: inside BeginDrawing/EndDrawing the back buffer as drawn
// so far (a multisampled window resolved, as it will be shown); between
// frames the last frame as it was just before its buffer swap, or an empty
// image when frames are not kept.
// Rows top first, alpha 255. The size is the framebuffer's.
Image LoadImageFromScreen();
// The same into img, reusing its pixel storage (a capture every frame
// allocates nothing once img is big enough); false, img unchanged, when
// there is nothing to read.
bool LoadImageFromScreenInto(Image& img);
// Writes LoadImageFromScreen as a PNG to exactly path, creating missing
// parent folders.
base::Status TakeScreenshot(const std::string& path);

// ---------------------------------------------------------------- rlgl subset

void rlMatrixMode(int mode);
void rlPushMatrix();
void rlPopMatrix();
void rlLoadIdentity();
void rlTranslatef(float x, float y, float z);
void rlRotatef(float angle, float x, float y, float z);  // degrees
void rlScalef(float x, float y, float z);
void rlMultMatrixf(const float* matf);  // 16 floats, column-major
void rlOrtho(double left, double right, double bottom, double top, double znear, double zfar);
Matrix rlGetMatrixModelview();
Matrix rlGetMatrixProjection();
Matrix rlGetMatrixTransform();
void rlSetMatrixProjection(const Matrix& proj);
void rlSetMatrixModelview(const Matrix& view);

void rlBegin(int mode);  // RL_LINES, RL_TRIANGLES, RL_QUADS
void rlEnd();
void rlVertex2f(float x, float y);
void rlVertex3f(float x, float y, float z);
void rlTexCoord2f(float x, float y);
void rlNormal3f(float x, float y, float z);
void rlColor4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
void rlSetTexture(unsigned int id);  // 0: the plain white texture
void rlDrawRenderBatchActive();

void rlSetBlendFactors(int glSrcFactor, int glDstFactor, int glEquation);
void rlSetBlendFactorsSeparate(int glSrcRGB, int glDstRGB, int glSrcAlpha, int glDstAlpha, int glEqRGB, int glEqAlpha);
void rlEnableBackfaceCulling();
void rlDisableBackfaceCulling();
void rlEnableDepthTest();
void rlDisableDepthTest();
void rlEnableDepthMask();
void rlDisableDepthMask();
void rlEnableScissorTest();
void rlDisableScissorTest();

}  // namespace rl

#include "rl/rl3d.h"  // IWYU pragma: export
