// The layer without a display: recorded drawing, the settable clock, input
// latching, and font metrics (FreeType needs no GL).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "rl/headless.h"
#include "rl/core/image.h"
#include "rl/rl.h"

namespace rl {
namespace {

// The font tests read this file directly and skip themselves when it is missing, because ReadAll
// then returns an empty vector.
constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector rather
// than an error, and the font tests take that as their cue to skip.
std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Each test gets a fresh 800×600 headless session, closed again afterwards. Recorded calls, the
// clock, queued input, the exit key and window sizes therefore start over in every test.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTraceLogLevel(LOG_WARNING);
    InitHeadless(800, 600);
    // Asserting in SetUp ends the test at once if InitHeadless did not leave the layer headless.
    // No test then draws into, or polls, a real window.
    ASSERT_TRUE(IsHeadless());
  }
  void TearDown() override { CloseWindow(); }
};

TEST_F(Headless, RecordsDrawingCallsInOrder) {
  const Texture2D tex = LoadTextureFromImage(GenImageColor(4, 3, RED));
  const Texture2D tex2 = LoadTextureFromImage(GenImageColor(2, 2, BLUE));
  ASSERT_NE(tex.id, 0u);
  EXPECT_NE(tex.id, tex2.id);
  EXPECT_EQ(tex.width, 4);
  EXPECT_EQ(tex.height, 3);
  const RenderTexture2D rt = LoadRenderTexture(64, 32);
  EXPECT_NE(rt.id, 0u);
  EXPECT_NE(rt.texture.id, 0u);

  // Clearing after the loads makes the list start with this frame's first call. The indices
  // checked below (0 is the Clear, 12 the Text) are then fixed by the order of the draws alone.
  ClearRecordedCalls();
  BeginDrawing();
  ClearBackground(DARKGRAY);
  DrawRectangleRec(Rectangle{1, 2, 3, 4}, RED);
  DrawRectangleRounded(Rectangle{5, 6, 7, 8}, 0.5f, 8, GREEN);
  DrawLineV(Vector2{0, 0}, Vector2{10, 5}, BLUE);
  DrawTriangle(Vector2{0, 0}, Vector2{0, 9}, Vector2{9, 9}, WHITE);
  DrawRing(Vector2{50, 50}, 4, 8, 0, 270, 12, GOLD);
  BeginScissorMode(10, 20, 30, 40);
  // The negative source height is kept as given. Calls are recorded as made, before any matrix or
  // flip is applied, so calls[7].source still holds -3.
  DrawTexturePro(tex, Rectangle{0, 0, 4, -3}, Rectangle{100, 100, 8, 6}, Vector2{}, 0, WHITE);
  EndScissorMode();
  BeginTextureMode(rt);
  DrawCircleV(Vector2{5, 5}, 3, PINK);
  EndTextureMode();
  DrawTextEx(GetFontDefault(), "hello", Vector2{7, 9}, 20, 2, BLACK);
  EndDrawing();

  const std::vector<Call>& calls = RecordedCalls();
  std::vector<CallKind> kinds;
  for (const Call& c : calls) kinds.push_back(c.kind);
  // EndDrawing adds no call of its own, and the circle drawn inside the texture pass is recorded
  // between that pass's Begin and End.
  const std::vector<CallKind> want = {
      CallKind::Clear,        CallKind::Rectangle,        CallKind::RectangleRounded, CallKind::Line,
      CallKind::Triangle,     CallKind::Ring,             CallKind::BeginScissor,     CallKind::Texture,
      CallKind::EndScissor,   CallKind::BeginTextureMode, CallKind::Circle,           CallKind::EndTextureMode,
      CallKind::Text};
  ASSERT_EQ(kinds, want);
  EXPECT_EQ(calls[0].color, DARKGRAY);
  EXPECT_EQ(calls[1].rec, (Rectangle{1, 2, 3, 4}));
  EXPECT_EQ(calls[1].color, RED);
  EXPECT_FLOAT_EQ(calls[2].roundness, 0.5f);
  EXPECT_EQ(calls[2].segments, 8);
  EXPECT_EQ(calls[3].points, (std::vector<Vector2>{{0, 0}, {10, 5}}));
  EXPECT_EQ(calls[5].radius, 4);
  EXPECT_EQ(calls[5].radius2, 8);
  EXPECT_EQ(calls[5].angle1, 270);
  EXPECT_EQ(calls[6].rec, (Rectangle{10, 20, 30, 40}));
  EXPECT_EQ(calls[7].texture, tex.id);
  EXPECT_EQ(calls[7].source, (Rectangle{0, 0, 4, -3}));
  EXPECT_EQ(calls[7].rec, (Rectangle{100, 100, 8, 6}));
  EXPECT_EQ(calls[9].texture, rt.id);
  EXPECT_EQ(calls[12].text, "hello");
  EXPECT_EQ(calls[12].texture, GetFontDefault().texture.id);
  EXPECT_FLOAT_EQ(calls[12].fontSize, 20);
  // The recorded text carries its measured size.
  const Vector2 size = MeasureTextEx(GetFontDefault(), "hello", 20, 2);
  // Text is recorded with rec.width set to the width MeasureTextEx gives for the same font, size
  // and spacing. rec.height is the font size, 20, not a glyph box.
  EXPECT_FLOAT_EQ(calls[12].rec.width, size.x);
  EXPECT_FLOAT_EQ(calls[12].rec.height, 20);
}

// Textures keep their pixels on the CPU. UpdateTextureRec overwrites only the 2×1 region at the
// top left, so (2,1) keeps the ORANGE drawn into the image and (2,0) the BLANK it was made with.
TEST_F(Headless, TexturesKeepTheirPixels) {
  Image img = GenImageColor(3, 2, BLANK);
  ImageDrawPixel(&img, 2, 1, ORANGE);
  const Texture2D tex = LoadTextureFromImage(img);
  const std::vector<Color> px{RED, GREEN};
  UpdateTextureRec(tex, Rectangle{0, 0, 2, 1}, std::span<const Color>(px));
  const Image back = LoadImageFromTexture(tex);
  EXPECT_EQ(GetImageColor(back, 0, 0), RED);
  EXPECT_EQ(GetImageColor(back, 1, 0), GREEN);
  EXPECT_EQ(GetImageColor(back, 2, 1), ORANGE);
  EXPECT_EQ(GetImageColor(back, 2, 0), BLANK);
  UnloadTexture(tex);
  // Once unloaded, the texture no longer reads back as the pixel buffer returned before.
  EXPECT_FALSE(LoadImageFromTexture(tex).data == back.data);
}

TEST_F(Headless, ClockIsSetByTheTestAndPacesFrames) {
  // Traced: frame one ends at 10.004. The clock then moves 0.001, and frame two ends at 10.007.
  // GetFrameTime measures between the two EndDrawing calls, giving 0.003.
  SetClock(10);
  EXPECT_DOUBLE_EQ(GetTime(), 10);
  BeginDrawing();
  AdvanceClock(0.004);
  EndDrawing();
  AdvanceClock(0.001);
  BeginDrawing();
  AdvanceClock(0.002);
  EndDrawing();
  EXPECT_NEAR(GetFrameTime(), 0.003, 1e-6);

  // A frame cap waits on the same clock.
  SetTargetFPS(50);
  // With a 50 FPS cap each frame lasts 1/50 = 0.02 s. This frame used 0.005, so EndDrawing
  // advances the clock by the remaining 0.015.
  BeginDrawing();
  AdvanceClock(0.005);
  EndDrawing();
  EXPECT_NEAR(GetFrameTime(), 0.02, 1e-6);
  const double t = GetTime();
  // WaitTime moves the clock by exactly its argument instead of sleeping.
  WaitTime(1.5);
  EXPECT_DOUBLE_EQ(GetTime(), t + 1.5);
}

// A frame not presented records nothing it draws to the window, records its
// render-texture passes whole, keeps the pace and counts no present.
TEST_F(Headless, AFrameNotPresentedRecordsOnlyItsTexturePasses) {
  // Not presenting a frame drops its window drawing but keeps the cap's wait, the render-texture
  // pass and the pass counter.
  const RenderTexture2D rt = LoadRenderTexture(4, 4);
  SetTargetFPS(50);
  const uint64_t presented = PresentedFrames(), passes = TexturePasses();
  ClearRecordedCalls();
  // The setting covers a single frame: FramePresented() reads true again once EndDrawing has run.
  SetFramePresented(false);
  BeginDrawing();
  ClearBackground(RED);
  DrawRectangle(0, 0, 5, 5, RED);
  BeginTextureMode(rt);
  DrawRectangle(0, 0, 2, 2, BLUE);
  EndTextureMode();
  DrawTexture(rt.texture, 0, 0, WHITE);
  EndDrawing();
  std::vector<CallKind> kinds;
  for (const Call& c : RecordedCalls()) kinds.push_back(c.kind);
  // Only the texture pass survives, bracketed by its Begin and End. ClearBackground, the window
  // rectangle and DrawTexture into the window are all dropped.
  EXPECT_EQ(kinds, (std::vector<CallKind>{CallKind::BeginTextureMode, CallKind::Rectangle, CallKind::EndTextureMode}));
  EXPECT_EQ(PresentedFrames(), presented);
  EXPECT_EQ(TexturePasses(), passes + 1);
  EXPECT_NEAR(GetFrameTime(), 0.02, 1e-6) << "the pace is kept";
  EXPECT_TRUE(FramePresented());
  BeginDrawing();
  ClearBackground(GREEN);
  EndDrawing();
  EXPECT_EQ(PresentedFrames(), presented + 1);
  EXPECT_EQ(RecordedCalls().back().kind, CallKind::Clear);
  // LoadImageFromScreen reads back the last presented frame, so pixel (0,0) is this frame's GREEN
  // clear.
  EXPECT_EQ(GetImageColor(LoadImageFromScreen(), 0, 0), GREEN) << "the window shows what was presented";
  const uint64_t exposed = WindowExposures();
  InjectExpose();
  // An exposure is counted when it is injected, without waiting for a poll.
  EXPECT_EQ(WindowExposures(), exposed + 1);
  UnloadRenderTexture(rt);
}

// A wait for input moves the clock by its timeout when nothing is queued,
// and returns at once with what is.
TEST_F(Headless, WaitingForInput) {
  // Traced: the empty queue lets the first wait run its full timeout, 3 → 3.5. The queued key
  // makes the second wait return at once and deliver the key. The third wait, with nothing queued,
  // moves 3.5 → 3.75 and clears the press latch while the key stays down.
  SetClock(3);
  WaitInputEvents(0.5);
  EXPECT_DOUBLE_EQ(GetTime(), 3.5);
  InjectKey(KEY_A, 1);
  WaitInputEvents(0.5);
  EXPECT_DOUBLE_EQ(GetTime(), 3.5);
  EXPECT_TRUE(IsKeyPressed(KEY_A));
  WaitInputEvents(0.25);
  EXPECT_FALSE(IsKeyPressed(KEY_A)) << "each wait is a poll: the latches are cleared";
  EXPECT_TRUE(IsKeyDown(KEY_A));
  EXPECT_DOUBLE_EQ(GetTime(), 3.75);
}

// A picture print follows what is drawn into its target and what that
// depends on; draws into other targets and a dry print's own draws are left
// out of, or not made into, the target.
TEST_F(Headless, PicturePrints) {
  // `other` is a second target, used to show that a pass into another render texture leaves the
  // layer's print unchanged.
  const RenderTexture2D layer = LoadRenderTexture(64, 64), other = LoadRenderTexture(8, 8);
  Texture2D tex = LoadTextureFromImage(GenImageColor(4, 4, RED));
  const Shader sh = LoadShaderFromMemory("", "uniform float glow;");
  const int glow = GetShaderLocation(sh, "glow");
  SetShaderValue(sh, glow, 0.5f);
  struct Look {
    Color fill = BLUE;
    float x = 2;
    bool scissor = false;
    bool drawOther = false;
  };
  // Draws one frame into `layer` with a print around its drawing and returns EndPicturePrint's
  // value. `dry` is passed straight to BeginPicturePrint; the recorded calls below show a dry
  // print drawing nothing of its own.
  const auto print = [&](const Look& k, bool dry = false) {
    BeginDrawing();
    BeginTextureMode(layer);
    BeginPicturePrint(dry);
    DrawRectangle(int(k.x), 2, 10, 10, k.fill);
    if (k.scissor) BeginScissorMode(0, 0, 30, 30);
    DrawTexture(tex, 20, 20, WHITE);
    if (k.scissor) EndScissorMode();
    BeginShaderMode(sh);
    DrawRectangle(40, 40, 4, 4, WHITE);
    EndShaderMode();
    if (k.drawOther) {
      BeginTextureMode(other);
      DrawRectangle(0, 0, 8, 8, GREEN);
      EndTextureMode();
      BeginTextureMode(layer);
    }
    const uint64_t p = EndPicturePrint();
    EndTextureMode();
    EndDrawing();
    return p;
  };
  // The value depends on what is drawn and what it reads, so repeating the drawing, dry or not,
  // gives the same number.
  const uint64_t base = print({});
  EXPECT_EQ(print({}), base) << "the same drawing";
  EXPECT_EQ(print({}, true), base) << "a dry print of the same drawing";
  // Each case takes a fresh reference print, changes one thing through `before`, prints with its
  // Look, and compares with the reference. `after` then restores the texture filter or uniform, so
  // later cases start from the same state. `same` tells whether the value must stay equal.
  struct Case {
    const char* what;
    Look look;
    std::function<void()> before, after;
    bool same;
  } cases[] = {
      {"another colour", {.fill = GREEN}, {}, {}, false},
      {"another place", {.x = 3}, {}, {}, false},
      {"a scissor", {.scissor = true}, {}, {}, false},
      {"a texture's pixels", {}, [&] { UpdateTexture(tex, GenImageColor(4, 4, RED).data); }, {}, false},
      {"a texture's filter", {}, [&] { SetTextureFilter(tex, TEXTURE_FILTER_BILINEAR); },
       [&] { SetTextureFilter(tex, TEXTURE_FILTER_POINT); }, false},
      {"a uniform's value", {}, [&] { SetShaderValue(sh, glow, 0.75f); }, [&] { SetShaderValue(sh, glow, 0.5f); },
       false},
      {"a uniform set to the value it had", {}, [&] { SetShaderValue(sh, glow, 0.5f); }, {}, true},
      {"a pass into another target", {.drawOther = true}, {}, {}, true},
  };
  for (const Case& c : cases) {
    // The reference is taken again for every case, because the pixel rewrite changes the prints
    // from then on (see the check after the loop).
    const uint64_t was = print({});
    if (c.before) c.before();
    // Rewriting the texture with the same red pixels still counts as a change. Setting the uniform
    // to the value it already holds does not.
    EXPECT_EQ(print(c.look) == was, c.same) << c.what;
    if (c.after) c.after();
  }
  // The texture was rewritten in the loop, so the print no longer matches `base`.
  EXPECT_NE(print({}), base) << "the texture was rewritten since";
  EXPECT_EQ(print({.fill = RED}), print({.fill = RED}));
  SetShaderValue(sh, glow, 0.75f);
  const uint64_t bright = print({});
  SetShaderValue(sh, glow, 0.5f);
  const uint64_t back = print({});
  SetShaderValue(sh, glow, 0.75f);
  // Uniforms count by value: 0.75 → 0.5 → 0.75 gives the first print again, while 0.5 gives a
  // different one.
  EXPECT_EQ(print({}), bright) << "uniforms count by value";
  EXPECT_NE(back, bright);

  // A dry print records its pass into another target and nothing of its own.
  ClearRecordedCalls();
  // Traced: BeginTextureMode(layer) comes before the print begins, so it is recorded. Then comes
  // the whole pass into `other`, then the return to `layer`, and then EndTextureMode. The layer's
  // own rectangles and texture are not recorded.
  print({.drawOther = true}, true);
  std::vector<CallKind> kinds;
  for (const Call& c : RecordedCalls()) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<CallKind>{CallKind::BeginTextureMode, CallKind::BeginTextureMode, CallKind::Rectangle,
                                          CallKind::EndTextureMode, CallKind::BeginTextureMode,
                                          CallKind::EndTextureMode}));
  UnloadTexture(tex);
  UnloadShader(sh);
  UnloadRenderTexture(other);
  UnloadRenderTexture(layer);
}

TEST_F(Headless, WindowStateComesFromTheTest) {
  EXPECT_EQ(GetScreenWidth(), 800);
  EXPECT_EQ(GetRenderHeight(), 600);
  EXPECT_FALSE(WindowShouldClose());
  // Injected window events wait for a poll. The resize reports in the first poll only, because the
  // next poll clears the pending flag before delivering events.
  InjectResize(640, 480);
  InjectFocus(false);
  InjectCursorEnter(false);
  EXPECT_FALSE(IsWindowResized());
  PollInputEvents();
  EXPECT_TRUE(IsWindowResized());
  EXPECT_EQ(GetScreenWidth(), 640);
  EXPECT_FALSE(IsWindowFocused());
  EXPECT_FALSE(IsCursorOnScreen());
  PollInputEvents();
  EXPECT_FALSE(IsWindowResized());

  // The logical size stays 640. The render size follows as logical size × scale, 640 × 2 = 1280.
  InjectScaleDPI(Vector2{2, 2});
  PollInputEvents();
  EXPECT_EQ(GetScreenWidth(), 640);
  EXPECT_EQ(GetRenderWidth(), 1280);
  EXPECT_EQ(GetWindowScaleDPI(), (Vector2{2, 2}));

  SetMouseCursor(MOUSE_CURSOR_RESIZE_ALL);
  // A known cursor reads back as its own value. The out-of-range 42 reads back as 0.
  EXPECT_EQ(CurrentMouseCursor(), 9);
  SetMouseCursor(42);
  EXPECT_EQ(CurrentMouseCursor(), 0);
  SetClipboardText("copied");
  EXPECT_EQ(GetClipboardText(), "copied");

  // The exit key closes; none does after SetExitKey(KEY_NULL).
  SetExitKey(KEY_NULL);
  // With KEY_NULL as the exit key, no key press sets the close request, Escape included.
  InjectKey(KEY_ESCAPE, 1);
  PollInputEvents();
  EXPECT_FALSE(WindowShouldClose());
  SetExitKey(KEY_Q);
  InjectKey(KEY_Q, 1);
  PollInputEvents();
  EXPECT_TRUE(WindowShouldClose());
  // A close request belongs to its poll: a program may decide to stay open.
  PollInputEvents();
  // Each poll clears the close request first, so a poll without a new request reports false.
  EXPECT_FALSE(WindowShouldClose());
  // Queued like any injected event, the request takes effect in the next poll.
  InjectCloseRequest();
  PollInputEvents();
  EXPECT_TRUE(WindowShouldClose());
}

TEST_F(Headless, ShadersGetIdsAndDeclaredUniforms) {
  // The vertex source is empty. Uniform locations come from the declarations in the fragment
  // source: declared names get a location of 0 or more, and an undeclared name gets -1.
  const Shader s = LoadShaderFromMemory("", "#version 330\nuniform vec4 uTint;\nuniform float uTime;\nout vec4 finalColor;\n"
                                            "void main() { finalColor = uTint; }\n");
  EXPECT_NE(s.id, 0u);
  EXPECT_FALSE(IsDefaultShader(s));
  EXPECT_GE(GetShaderLocation(s, "uTime"), 0);
  EXPECT_EQ(GetShaderLocation(s, "uMissing"), -1);
  UnloadShader(s);
}

// ---------------------------------------------------------------- input

TEST_F(Headless, PressAndReleaseInOnePollAreBothSeen) {
  // A release after a press of the same key in one poll is not a second keystroke, so nothing is
  // held. Both latches are set, and the key ends the poll up.
  InjectKey(KEY_A, 1);
  InjectKey(KEY_A, 0);
  InjectMouseButton(MOUSE_BUTTON_RIGHT, 1);
  InjectMouseButton(MOUSE_BUTTON_RIGHT, 0);
  PollInputEvents();
  EXPECT_TRUE(IsKeyPressed(KEY_A));
  EXPECT_TRUE(IsKeyReleased(KEY_A));
  EXPECT_FALSE(IsKeyDown(KEY_A));
  EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
  EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_RIGHT));
  EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_RIGHT));

  // Latches last one poll.
  PollInputEvents();
  // The first thing every poll does is zero the pressed and released latches.
  EXPECT_FALSE(IsKeyPressed(KEY_A));
  EXPECT_FALSE(IsKeyReleased(KEY_A));
  EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
  EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_RIGHT));
}

// A second click or keystroke within one poll is not folded into the first:
// it, and everything after it, waits for the next poll, which a wait for
// input then does not sleep through.
TEST_F(Headless, ASecondPressInOnePollWaitsForTheNext) {
  // Traced: the move to 10, the press and the release apply. The second press finds the pressed
  // latch already set, so it starts holding. Everything after it is held with it: the move to 30,
  // its release, and the key press, character and key release.
  SetClock(1);
  InjectMouseMove(Vector2{10, 10});
  InjectMouseButton(MOUSE_BUTTON_LEFT, 1);
  InjectMouseButton(MOUSE_BUTTON_LEFT, 0);
  InjectMouseButton(MOUSE_BUTTON_LEFT, 1);
  InjectMouseMove(Vector2{30, 10});
  InjectMouseButton(MOUSE_BUTTON_LEFT, 0);
  InjectKey(KEY_A, 1);
  InjectChar('a');
  InjectKey(KEY_A, 0);
  PollInputEvents();
  EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
  EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
  EXPECT_EQ(GetMousePosition().x, 10) << "what follows the second press waits with it";
  EXPECT_FALSE(IsKeyPressed(KEY_A));
  EXPECT_EQ(GetCharPressed(), 0);

  // The first press was applied while the clock read 1.
  EXPECT_DOUBLE_EQ(GetMousePressTime(MOUSE_BUTTON_LEFT), 1);
  SetClock(4);
  WaitInputEvents(0.5);
  // Held events count as input already there, so the wait does not move the clock from 4. They are
  // delivered first, as the next poll's events.
  EXPECT_DOUBLE_EQ(GetTime(), 4) << "held events are input already there";
  EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) << "the second click";
  EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
  EXPECT_EQ(GetMousePosition().x, 30);
  EXPECT_TRUE(IsKeyPressed(KEY_A));
  EXPECT_TRUE(IsKeyReleased(KEY_A));
  EXPECT_EQ(GetCharPressed(), 'a');

  PollInputEvents();
  EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
  EXPECT_FALSE(IsKeyPressed(KEY_A));
}

// The first click's release and the second click's press within one poll
// (the press came in an earlier one): the new press waits for the next poll,
// so no frame ends it with the old release.
TEST_F(Headless, APressAfterAReleaseInOnePollWaitsForTheNext) {
  // In the second poll the release applies. The press that follows meets the released latch and is
  // held, so no poll sees the new press ended by the old release.
  InjectMouseButton(MOUSE_BUTTON_LEFT, 1);
  PollInputEvents();
  InjectMouseButton(MOUSE_BUTTON_LEFT, 0);
  InjectMouseButton(MOUSE_BUTTON_LEFT, 1);
  PollInputEvents();
  EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
  EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
  EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
  PollInputEvents();
  EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
  EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
  EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
}

TEST_F(Headless, HeldKeysRepeatAndStayDown) {
  InjectKey(KEY_LEFT_SHIFT, 1);
  PollInputEvents();
  EXPECT_TRUE(IsKeyPressed(KEY_LEFT_SHIFT));
  EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
  // A repeat (action 2) keeps the key down and sets only the repeat latch, never the press latch.
  InjectKey(KEY_LEFT_SHIFT, 2);
  PollInputEvents();
  EXPECT_FALSE(IsKeyPressed(KEY_LEFT_SHIFT));
  EXPECT_TRUE(IsKeyPressedRepeat(KEY_LEFT_SHIFT));
  EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
  PollInputEvents();
  EXPECT_FALSE(IsKeyPressedRepeat(KEY_LEFT_SHIFT));
  EXPECT_TRUE(IsKeyDown(KEY_LEFT_SHIFT));
  InjectKey(KEY_LEFT_SHIFT, 0);
  PollInputEvents();
  EXPECT_TRUE(IsKeyReleased(KEY_LEFT_SHIFT));
  EXPECT_TRUE(IsKeyUp(KEY_LEFT_SHIFT));
  // Codes outside the table are never down.
  EXPECT_FALSE(IsKeyDown(-1));
  EXPECT_FALSE(IsKeyDown(100000));
  EXPECT_FALSE(IsMouseButtonDown(99));
}

TEST_F(Headless, CharactersPointerAndWheelPerPoll) {
  InjectChar('h');
  InjectChar(0x00E9);  // é
  InjectMouseMove(Vector2{10, 20});
  PollInputEvents();
  // These events stay queued until the next poll, so the reads just below still see the previous
  // poll's characters and pointer.
  InjectMouseMove(Vector2{15, 18});
  InjectWheel(Vector2{0, 1});
  InjectWheel(Vector2{0.25f, 0.5f});
  EXPECT_EQ(GetCharPressed(), 'h');  // this poll's characters, in order
  EXPECT_EQ(GetCharPressed(), 0x00E9);
  EXPECT_EQ(GetCharPressed(), 0);
  // GetCharPressed pops characters from the front of this poll's queue, one per call, and returns
  // 0 once the queue is empty.
  EXPECT_EQ(GetMousePosition(), (Vector2{10, 20}));
  PollInputEvents();
  EXPECT_EQ(GetCharPressed(), 0);  // characters of the previous poll are gone
  EXPECT_EQ(GetMousePosition(), (Vector2{15, 18}));
  // The previous position is taken at the start of each poll, so the delta is (15 − 10, 18 − 20) =
  // (5, −2).
  EXPECT_EQ(GetMouseDelta(), (Vector2{5, -2}));
  // Wheel offsets within one poll add up: (0, 1) + (0.25, 0.5) = (0.25, 1.5). GetMouseWheelMove
  // returns the axis of larger magnitude, here y, giving 1.5.
  EXPECT_EQ(GetMouseWheelMoveV(), (Vector2{0.25f, 1.5f}));
  EXPECT_FLOAT_EQ(GetMouseWheelMove(), 1.5f);
  PollInputEvents();
  EXPECT_EQ(GetMouseDelta(), (Vector2{0, 0}));
  EXPECT_EQ(GetMouseWheelMoveV(), (Vector2{0, 0}));
}

// ---------------------------------------------------------------- fonts

// Reads big-endian fields of a TrueType file directly, to check the baked
// metrics against the font's own numbers.
struct TrueType {
  // The raw font bytes. `at` bounds-checks every read, so a short file throws rather than reading
  // past the end.
  std::vector<uint8_t> d;
  uint32_t U16(size_t at) const { return uint32_t(d.at(at)) << 8 | d.at(at + 1); }
  int32_t S16(size_t at) const { return int16_t(U16(at)); }
  uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
  // The table directory starts at byte 12, and the table count is at offset 4. Each 16-byte record
  // holds a 4-byte tag first and the table's offset at +8. An absent tag returns 0.
  size_t Table(const char* tag) const {
    const uint32_t n = U16(4);
    for (uint32_t i = 0; i < n; ++i) {
      const size_t rec = 12 + 16 * size_t(i);
      if (std::equal(tag, tag + 4, d.begin() + rec)) return U32(rec + 8);
    }
    return 0;
  }
};

TEST_F(Headless, MonospaceAdvanceIsTheScaledAdvanceTruncated) {
  const std::vector<uint8_t> data = ReadAll(kMonoFont);
  if (data.empty()) GTEST_SKIP() << "no test font at " << kMonoFont;
  const TrueType tt{data};
  const size_t hhea = tt.Table("hhea"), hmtx = tt.Table("hmtx");
  ASSERT_NE(hhea, 0u);
  ASSERT_NE(hmtx, 0u);
  // hhea keeps ascent at +4 and descent at +6 as signed 16-bit values, descent usually negative.
  // The first hmtx entry begins with the advance width.
  const int ascent = tt.S16(hhea + 4), descent = tt.S16(hhea + 6);
  const int advance = int(tt.U16(hmtx));  // every glyph of a monospaced font
  ASSERT_GT(ascent - descent, 0);
  for (int size = 10; size <= 34; ++size) {
    const Font f = LoadFontFromMemory(".ttf", data, size);
    // The default glyph set is the printable ASCII range 32..126, which is 95 code points; ' ' and
    // '~' below are its two ends.
    ASSERT_EQ(f.glyphCount, 95) << size;
    // Integer division truncates. With an advance of 600 units, ascent − descent of 1200 units and
    // size 13, the expected advance is 7800/1200 = 6, not 6.5.
    const int want = advance * size / (ascent - descent);
    for (int cp : {'M', 'i', ' ', '~'}) {
      EXPECT_EQ(f.glyphs[size_t(GetGlyphIndex(f, cp))].advanceX, want) << "size " << size << " char " << char(cp);
    }
    // Measuring: characters times the advance.
    EXPECT_FLOAT_EQ(MeasureTextEx(f, "abcdef\nxy", float(size), 0).x, 6.0f * want);
    // Width is the longer line, "abcdef" (6 × advance). Two lines measure 2 × size plus 2 pixels.
    EXPECT_FLOAT_EQ(MeasureTextEx(f, "abcdef\nxy", float(size), 0).y, 2.0f * size + 2);
    // The capital H stands on the baseline, trunc(ascent * scale) from the top.
    const GlyphInfo& h = f.glyphs[size_t(GetGlyphIndex(f, 'H'))];
    // offsetY plus the glyph's height places the bottom of 'H' at the baseline, allowed to be one
    // pixel off the truncated value.
    const Rectangle& hr = f.recs[size_t(GetGlyphIndex(f, 'H'))];
    const int baseline = ascent * size / (ascent - descent);
    EXPECT_NEAR(h.offsetY + hr.height, baseline, 1) << size;
    UnloadFont(f);
  }
}

TEST_F(Headless, FontGlyphSetAndFallback) {
  const std::vector<uint8_t> data = ReadAll(kMonoFont);
  if (data.empty()) GTEST_SKIP() << "no test font";
  const std::vector<int> cps{'a', 'b', '?', 0x2192, 'a'};
  // The requested list decides the glyphs. Its duplicate 'a' is baked as well, so the count is 5.
  const Font f = LoadFontFromMemory(".ttf", data, 13, cps);
  EXPECT_EQ(f.glyphCount, 5);
  EXPECT_EQ(f.baseSize, 13);
  EXPECT_NE(f.texture.id, 0u);
  EXPECT_EQ(GetGlyphIndex(f, 0x2192), 3);
  EXPECT_EQ(GetGlyphIndex(f, 'a'), 0);  // the first of a repeated code point
  EXPECT_EQ(GetGlyphIndex(f, 'z'), 2);  // missing: '?'
  // Broken data bakes nothing; text then falls back to the built-in font.
  const std::vector<uint8_t> junk(100, 7);
  const Font bad = LoadFontFromMemory(".otf", junk, 13);
  EXPECT_EQ(bad.glyphCount, 0);
  EXPECT_FALSE(IsFontValid(bad));
  EXPECT_EQ(MeasureTextEx(bad, "abc", 10, 0).x, MeasureTextEx(GetFontDefault(), "abc", 10, 0).x);
  // The smallest size bakes; an absurd one is refused instead of filling memory.
  const Font tiny = LoadFontFromMemory(".ttf", data, 1);
  EXPECT_EQ(tiny.glyphCount, 95);
  EXPECT_EQ(tiny.baseSize, 1);
  EXPECT_EQ(LoadFontFromMemory(".ttf", data, 50000).glyphCount, 0);
  // So is a font whose ascent - descent is one unit of its em: even at one
  // pixel its glyphs would be over a thousand pixels tall.
  TrueType damaged{data};
  const size_t hhea = damaged.Table("hhea");
  ASSERT_NE(hhea, 0u);
  damaged.d[hhea + 4] = 0, damaged.d[hhea + 5] = 1;  // ascent 1
  damaged.d[hhea + 6] = 0, damaged.d[hhea + 7] = 0;  // descent 0
  EXPECT_EQ(LoadFontFromMemory(".ttf", damaged.d, 1, std::vector<int>{'H'}).glyphCount, 0);
}

TEST_F(Headless, DefaultFontMeasures) {
  const Font& f = GetFontDefault();
  EXPECT_EQ(f.baseSize, 10);
  EXPECT_EQ(f.glyphCount, 95);
  EXPECT_NE(f.texture.id, 0u);
  // Six pixels a character at size 10, spacing between characters.
  EXPECT_FLOAT_EQ(MeasureTextEx(f, "abcd", 10, 0).x, 24);
  EXPECT_FLOAT_EQ(MeasureTextEx(f, "abcd", 20, 2).x, 48 + 6);
  EXPECT_FLOAT_EQ(MeasureTextEx(f, "", 20, 2).x, 0);
}

TEST(HeadlessRect, PointInRectangleIncludesOnlyTheTopLeftEdges) {
  // The test expects a half-open box: x in [10, 15) and y in [20, 25), so the right and bottom
  // edges lie outside.
  const Rectangle r{10, 20, 5, 5};
  EXPECT_TRUE(CheckCollisionPointRec(Vector2{10, 20}, r));
  EXPECT_TRUE(CheckCollisionPointRec(Vector2{14.9f, 24.9f}, r));
  EXPECT_FALSE(CheckCollisionPointRec(Vector2{15, 22}, r));
  EXPECT_FALSE(CheckCollisionPointRec(Vector2{12, 25}, r));
  EXPECT_FALSE(CheckCollisionPointRec(Vector2{9.99f, 22}, r));
}

}  // namespace
}  // namespace rl
