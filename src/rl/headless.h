#pragma once
// The headless side of the platform layer, for tests.
//
// After rl::InitHeadless(w, h) there is no window and no GL context. Every
// drawing call is accepted and recorded as one Call below (the call as made,
// before any matrix is applied); textures, render textures and shaders get
// ids; fonts are baked on the CPU so text measures exactly as with a window.
// Input comes from the Inject* functions and the clock only moves when a test
// sets it (WaitTime advances it instead of sleeping).
//
// The Inject* functions also work with a real window: the events they queue
// are delivered by the next PollInputEvents, before the window's own events.
#include <string>
#include <vector>

#include "rl/rl.h"

namespace rl {

enum class CallKind {
  Clear,                  // color
  Rectangle,              // rec, color (DrawRectangle, DrawRectangleRec)
  RectangleLines,         // rec, thick, color
  RectangleRounded,       // rec, roundness, segments, color
  RectangleRoundedLines,  // rec, roundness, segments, thick, color
  Line,                   // points {start, end}, color (1 pixel)
  LineThick,              // points {start, end}, thick, color
  Triangle,               // points {v1, v2, v3}, color
  Circle,                 // points {centre}, radius, color
  CircleLines,            // points {centre}, radius, color
  EllipseLines,           // points {centre}, radius (h), radius2 (v), color
  CircleSector,           // points {centre}, radius, angle0, angle1, segments, color
  Ring,                   // points {centre}, radius (inner), radius2 (outer), angle0, angle1, segments, color
  RingLines,              // as Ring
  Texture,                // texture, source, rec (dest), origin, rotation, color
  Text,                   // texture (font atlas), text, rec {x, y, measured w, h}, origin, rotation, fontSize,
                          // spacing, color
  Vertices,               // rlBegin..rlEnd: mode, points, color (first vertex), texture
  BeginScissor,           // rec
  EndScissor,
  BeginTextureMode,       // texture (the render texture's id), rec {0, 0, w, h}
  EndTextureMode,
  BeginBlendMode,         // mode
  BeginShaderMode,        // texture (the shader's id)
  PushMatrix,
  PopMatrix,
  Translate,              // points {(x, y)}, radius = z
  Rotate,                 // rotation
  Scale,                  // points {(x, y)}, radius = z
  BeginMode3D,            // points3 {position, target, up}, radius = fovy, mode = projection
  EndMode3D,
  Mesh,                   // segments = vertex count, texture (diffuse), shader, transform
  Line3D,                 // points3 {start, end}, color
};

struct Call {
  CallKind kind = CallKind::Clear;
  Rectangle rec;
  Rectangle source;
  std::vector<Vector2> points;
  Color color;
  unsigned int texture = 0;
  float thick = 0;
  float roundness = 0;
  float radius = 0;
  float radius2 = 0;
  float angle0 = 0;
  float angle1 = 0;
  float rotation = 0;
  float fontSize = 0;
  float spacing = 0;
  int segments = 0;
  int mode = 0;
  Vector2 origin;
  std::string text;
  std::vector<Vector3> points3;  // 3D calls; Vertices also lists its points here with z
  unsigned int shader = 0;
  Matrix transform;
};

bool IsHeadless();

// The calls recorded since InitHeadless or the last ClearRecordedCalls.
const std::vector<Call>& RecordedCalls();
void ClearRecordedCalls();

// The clock read by GetTime (seconds). EndDrawing measures GetFrameTime on it.
void SetClock(double seconds);
void AdvanceClock(double seconds);

// Input events, delivered by the next PollInputEvents in the order given.
// action: 0 release, 1 press, 2 repeat (GLFW's numbers).
void InjectKey(int key, int action);
void InjectChar(int codepoint);
void InjectMouseButton(int button, int action);
void InjectMouseMove(Vector2 position);  // logical pixels
void InjectWheel(Vector2 offset);
void InjectFocus(bool focused);
void InjectCursorEnter(bool entered);
// Headless only: the window takes a new logical size (and reports a resize),
// or a new DPI scale (the render size follows: logical size × scale).
void InjectResize(int width, int height);
void InjectScaleDPI(Vector2 scale);

// The window system asks for the window's pixels again (WindowExposures
// counts it at once).
void InjectExpose();

// The shown cursor (SetMouseCursor) and the window's close request, as a test
// sees them.
int CurrentMouseCursor();
void InjectCloseRequest();

}  // namespace rl
