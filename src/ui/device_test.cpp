// Device polling through the window layer's injected input, the key table
// against GLFW's own header, and the scaled scissor.
#include <GLFW/glfw3.h>

#include <utility>
#include <vector>

#include "ui/test_util.h"

namespace ui {
namespace {

using testing::UiTest;

// Named with an underscore so the fixture does not clash with ui::Device, which it holds as dev.
class Device_ : public UiTest {
 protected:
  // Runs the window layer's event poll first so the injected events are seen, then the device's
  // poll.
  input::Frame Poll() {
    rl::PollInputEvents();
    return dev.Poll();
  }
  Device dev;
};

TEST_F(Device_, ShiftAWithEitherShiftKey) {
  for (int shift : {GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT}) {
    SCOPED_TRACE(shift);
    // Injected key actions use GLFW's values: 1 press, 0 release.
    rl::InjectKey(shift, 1);
    rl::InjectKey(GLFW_KEY_A, 1);
    const input::Frame f = Poll();
    // Only shift is held, whichever side it is.
    EXPECT_EQ(f.Mods.v, keys::ModShift.v);
    EXPECT_TRUE(f.Pressed.Has(keys::KeyA));
    EXPECT_TRUE(f.Down.Has(keys::KeyA));
    EXPECT_FALSE(f.Released.Has(keys::KeyA));
    rl::InjectKey(GLFW_KEY_A, 0);
    rl::InjectKey(shift, 0);
    const input::Frame up = Poll();
    EXPECT_EQ(up.Mods.v, 0);
    EXPECT_TRUE(up.Released.Has(keys::KeyA));
  }
}

// Escape goes down and up between two polls, so it is in Pressed and Released but not Down; Left
// gets GLFW's repeat action 2 and lands in Repeated; both characters arrive in order, the second
// as one code point.
TEST_F(Device_, PressAndReleaseInOnePollAreBothSeen) {
  rl::InjectKey(GLFW_KEY_ESCAPE, 1);
  rl::InjectKey(GLFW_KEY_ESCAPE, 0);
  rl::InjectKey(GLFW_KEY_LEFT, 1);
  rl::InjectKey(GLFW_KEY_LEFT, 2);
  rl::InjectChar('x');
  rl::InjectChar(0x00E9);
  const input::Frame f = Poll();
  EXPECT_TRUE(f.Pressed.Has(keys::KeyEscape));
  EXPECT_TRUE(f.Released.Has(keys::KeyEscape));
  EXPECT_FALSE(f.Down.Has(keys::KeyEscape));
  EXPECT_TRUE(f.Repeated.Has(keys::KeyLeft));
  EXPECT_EQ(f.Chars, (std::vector<char32_t>{'x', 0x00E9}));
}

// Ctrl down, S down and up, Ctrl up all arrive between two polls: heldThisPoll counts Ctrl as held
// because it was pressed since the last poll.
TEST_F(Device_, AChordWholeWithinOnePollKeepsItsModifier) {
  rl::InjectKey(GLFW_KEY_LEFT_CONTROL, 1);
  rl::InjectKey(GLFW_KEY_S, 1);
  rl::InjectKey(GLFW_KEY_S, 0);
  rl::InjectKey(GLFW_KEY_LEFT_CONTROL, 0);
  const input::Frame f = Poll();
  EXPECT_EQ(f.Mods.v, keys::ModCtrl.v);
  // Letters are contiguous in both numberings, so S is KeyA plus its GLFW offset from A.
  EXPECT_TRUE(f.Pressed.Has(keys::KeyA + (GLFW_KEY_S - GLFW_KEY_A)));
  // Ctrl was pressed before the previous poll, not this one, so it no longer counts.
  EXPECT_EQ(Poll().Mods.v, 0) << "the next poll holds nothing";
}

// Each step is one poll: 0.35 starts a precise gesture, the whole 1 keeps it, a still frame ends
// it, whole steps 1 and -2 start none, and 0.5 starts a new one.
TEST_F(Device_, WheelPrecisionLastsForAGesture) {
  const std::pair<rl::Vector2, bool> steps[] = {
      {{0, 0.35f}, true}, {{0, 1}, true}, {{0, 0}, false}, {{0, 1}, false}, {{-2, 0}, false}, {{0.5f, 0}, true},
  };
  for (const auto& [wheel, precise] : steps) {
    SCOPED_TRACE(wheel.y);
    // A zero step injects nothing, giving a frame without wheel motion.
    if (wheel.x != 0 || wheel.y != 0) rl::InjectWheel(wheel);
    const input::Frame f = Poll();
    EXPECT_EQ(f.Wheel, (input::Vec2{wheel.x, wheel.y}));
    EXPECT_EQ(f.Precise, precise);
  }
}

TEST_F(Device_, NoHoverHidesThePointerButKeepsTheButtons) {
  rl::InjectMouseMove({50, 60});
  Poll();
  rl::InjectMouseMove({70, 90});
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  // NoHover is set only for the second poll, after the move to (70, 90) and the press.
  dev.NoHover = true;
  const input::Frame f = Poll();
  EXPECT_EQ(f.Mouse, (input::Vec2{kNoHoverPos, kNoHoverPos}));
  EXPECT_EQ(f.Delta, (input::Vec2{0, 0}));
  EXPECT_TRUE(f.BtnPressed.Has(1));
  EXPECT_TRUE(f.BtnDown.Has(1));
  dev.NoHover = false;
  rl::InjectMouseMove({75, 90});
  const input::Frame g = Poll();
  EXPECT_EQ(g.Mouse, (input::Vec2{75, 90}));
  // The window layer still tracked the pointer to (70, 90) under NoHover, so the delta after the
  // move to (75, 90) is 5.
  EXPECT_EQ(g.Delta, (input::Vec2{5, 0}));
}

// Every pointer position between two polls is kept in order, a repeated
// one once, with the left button's press and release placed among them; a
// frame's drags read their part of the path through the context.
TEST_F(Device_, ThePointerPathKeepsEveryPositionInOrder) {
  using V = input::Vec2;
  // An event: a move to (x, y), or the left button (press 'p', release 'r').
  struct Ev {
    // 'm' moves to (x, y); 'p' and 'r' press and release the left button.
    char kind;
    float x = 0, y = 0;
  };
  struct Case {
    const char* name;
    bool held;  // the button is down before the poll
    std::vector<Ev> events;
    // path is the whole poll's positions; drag and press are what the context gives for button 1;
    // pressedAt is where the press was seen.
    std::vector<V> path, drag, press;
    V pressedAt;
  };
  const V start{5, 5};
  // Drag is the path up to the release and press the part from the press to the release: in
  // "pressed and released in one poll" the press comes after (6, 5) and the release after (8, 5),
  // giving drag (6, 5) to (8, 5), press (7, 5), (8, 5), and (6, 5) as pressedAt.
  const Case cases[] = {
      {"moves, a repeat merged", false, {{'m', 6, 5}, {'m', 7, 6}, {'m', 7, 6}, {'m', 9, 6}},
       {{6, 5}, {7, 6}, {9, 6}}, {{6, 5}, {7, 6}, {9, 6}}, {{6, 5}, {7, 6}, {9, 6}}, {9, 6}},
      {"pressed after two moves", false, {{'m', 6, 5}, {'m', 7, 5}, {'p'}, {'m', 8, 5}, {'m', 9, 5}},
       {{6, 5}, {7, 5}, {8, 5}, {9, 5}}, {{6, 5}, {7, 5}, {8, 5}, {9, 5}}, {{8, 5}, {9, 5}}, {7, 5}},
      {"pressed before any move", false, {{'p'}, {'m', 6, 5}},
       {{6, 5}}, {{6, 5}}, {{6, 5}}, start},
      {"released while moving", true, {{'m', 6, 5}, {'m', 7, 5}, {'r'}, {'m', 8, 5}},
       {{6, 5}, {7, 5}, {8, 5}}, {{6, 5}, {7, 5}}, {{6, 5}, {7, 5}}, {8, 5}},
      {"pressed and released in one poll", false, {{'m', 6, 5}, {'p'}, {'m', 7, 5}, {'m', 8, 5}, {'r'}, {'m', 9, 5}},
       {{6, 5}, {7, 5}, {8, 5}, {9, 5}}, {{6, 5}, {7, 5}, {8, 5}}, {{7, 5}, {8, 5}}, {6, 5}},
      // The new press and what follows it wait for the next poll.
      {"released, then pressed again", true, {{'m', 6, 5}, {'r'}, {'m', 7, 5}, {'p'}, {'m', 8, 5}},
       {{6, 5}, {7, 5}}, {{6, 5}}, {{6, 5}}, {7, 5}},
      {"no move: the pointer alone", false, {{'p'}}, {}, {start}, {start}, start},
  };
  // Each case starts from the pointer at start with the button up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rl::InjectMouseMove({start.X, start.Y});
    Poll();
    if (c.held) {
      rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
      Poll();
    }
    for (const Ev& e : c.events) {
      if (e.kind == 'm') rl::InjectMouseMove({e.x, e.y});
      if (e.kind == 'p') rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
      if (e.kind == 'r') rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    }
    // Only the window layer's poll here; the frame comes through ctx.Begin, and the drag and press
    // paths through the context.
    rl::PollInputEvents();
    ctx.Begin();
    const input::Frame& f = ctx.Frame();
    EXPECT_EQ(std::vector<V>(f.Path.begin(), f.Path.end()), c.path);
    const auto drag = ctx.MouseDragPath(1), press = ctx.MousePressPath(1);
    EXPECT_EQ(std::vector<V>(drag.begin(), drag.end()), c.drag);
    EXPECT_EQ(std::vector<V>(press.begin(), press.end()), c.press);
    const rl::Vector2 at = ctx.MousePressedAt(1);
    EXPECT_EQ((V{at.x, at.y}), c.pressedAt);
    ctx.End();
    // Releasing and polling leaves the button up for the next case.
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    Poll();
  }
}

// A flood of positions between two polls is bounded; the first ones and the
// newest are kept, so a drag still ends where the pointer is.
TEST_F(Device_, AFloodOfPositionsIsBounded) {
  // Three times the window layer's path limit, each position distinct: i % 1000 and i / 1000.
  const int n = rl::kMaxMousePath * 3;
  for (int i = 0; i < n; ++i) rl::InjectMouseMove({float(i % 1000), float(i / 1000)});
  const input::Frame f = Poll();
  ASSERT_EQ(f.Path.size(), size_t(rl::kMaxMousePath));
  EXPECT_EQ(f.Path.front(), (input::Vec2{0, 0}));
  // Up to the second-to-last slot the path holds the first positions in order; the last slot takes
  // the newest, which matches the reported pointer.
  EXPECT_EQ(f.Path[size_t(rl::kMaxMousePath) - 2], (input::Vec2{float((rl::kMaxMousePath - 2) % 1000),
                                                                float((rl::kMaxMousePath - 2) / 1000)}));
  EXPECT_EQ(f.Path.back(), (input::Vec2{float((n - 1) % 1000), float((n - 1) / 1000)}));
  EXPECT_EQ(f.Path.back(), f.Mouse);
  // Thousands of repeats of two alternating positions are all distinct
  // neighbours; a still pointer reports nothing.
  for (int i = 0; i < 5000; ++i) rl::InjectMouseMove({float(10 + i % 2), 10});
  // Only repeats of the immediate neighbour are merged, so alternating positions all stay.
  EXPECT_EQ(Poll().Path.size(), 5000u);
  // A poll with no new movement has an empty path.
  EXPECT_TRUE(Poll().Path.empty());
}

TEST_F(Device_, StirredUntilThePollSeesThePointerLeave) {
  rl::InjectCursorEnter(true);
  rl::InjectFocus(true);
  Poll();
  // An event poll without dev.Poll: Stirred compares against the device's state from the last
  // dev.Poll.
  rl::PollInputEvents();
  EXPECT_FALSE(dev.Stirred());
  rl::InjectCursorEnter(false);
  rl::PollInputEvents();
  // The pointer has left, but dev still remembers it on screen.
  EXPECT_TRUE(dev.Stirred());
  EXPECT_TRUE(dev.Stirred()) << "asking consumes nothing";
  // dev.Poll takes in the leave, so nothing is new after it.
  dev.Poll();
  EXPECT_FALSE(dev.Stirred());
  // A held key keeps it awake.
  rl::InjectKey(GLFW_KEY_SPACE, 1);
  Poll();
  rl::PollInputEvents();
  EXPECT_TRUE(dev.Stirred());
}

// Without a draw target the rectangle is only truncated; with the 400 target each value is doubled
// before truncation, 10.7 to 21 and 100.9 to 201.
TEST_F(Device_, ScissorIsScaledAndTruncated) {
  const std::pair<float, rl::Rectangle> cases[] = {{0, {10, 20, 100, 50}}, {400, {21, 40, 201, 101}}};
  for (const auto& [target, want] : cases) {
    SCOPED_TRACE(target);
    if (target > 0) SetDrawTarget(target);
    rl::ClearRecordedCalls();
    platform.BeginScissor({10.7f, 20.2f, 100.9f, 50.5f});
    platform.EndScissor();
    ClearDrawTarget();
    const auto calls = CallsOf(rl::CallKind::BeginScissor);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(testing::SameRect(calls[0].rec, want));
    EXPECT_EQ(CallsOf(rl::CallKind::EndScissor).size(), 1u);
  }
}

// Checks every toolkit key's code against the GLFW header directly, not through rl's key
// constants.
TEST(KeyTable, MatchesGlfwKeyCodes) {
  std::vector<std::pair<int, int>> want;
  for (int i = 0; i < 26; ++i) want.emplace_back(keys::KeyA + i, GLFW_KEY_A + i);
  for (int i = 0; i < 10; ++i) want.emplace_back(keys::Key0 + i, GLFW_KEY_0 + i);
  for (int i = 0; i < 12; ++i) want.emplace_back(keys::KeyF1 + i, GLFW_KEY_F1 + i);
  const std::pair<int, int> named[] = {
      {keys::KeyLeft, GLFW_KEY_LEFT},
      {keys::KeyRight, GLFW_KEY_RIGHT},
      {keys::KeyUp, GLFW_KEY_UP},
      {keys::KeyDown, GLFW_KEY_DOWN},
      {keys::KeyEnter, GLFW_KEY_ENTER},
      {keys::KeyKpEnter, GLFW_KEY_KP_ENTER},
      {keys::KeyEscape, GLFW_KEY_ESCAPE},
      {keys::KeySpace, GLFW_KEY_SPACE},
      {keys::KeyTab, GLFW_KEY_TAB},
      {keys::KeyBackspace, GLFW_KEY_BACKSPACE},
      {keys::KeyDelete, GLFW_KEY_DELETE},
      {keys::KeyInsert, GLFW_KEY_INSERT},
      {keys::KeyHome, GLFW_KEY_HOME},
      {keys::KeyEnd, GLFW_KEY_END},
      {keys::KeyPageUp, GLFW_KEY_PAGE_UP},
      {keys::KeyPageDown, GLFW_KEY_PAGE_DOWN},
      {keys::KeyLeftBracket, GLFW_KEY_LEFT_BRACKET},
      {keys::KeyRightBracket, GLFW_KEY_RIGHT_BRACKET},
      {keys::KeyMinus, GLFW_KEY_MINUS},
      {keys::KeyEqual, GLFW_KEY_EQUAL},
      {keys::KeyComma, GLFW_KEY_COMMA},
      {keys::KeyPeriod, GLFW_KEY_PERIOD},
      {keys::KeySlash, GLFW_KEY_SLASH},
      {keys::KeyBackslash, GLFW_KEY_BACKSLASH},
      {keys::KeySemicolon, GLFW_KEY_SEMICOLON},
      {keys::KeyApostrophe, GLFW_KEY_APOSTROPHE},
      {keys::KeyGrave, GLFW_KEY_GRAVE_ACCENT},
  };
  want.insert(want.end(), std::begin(named), std::end(named));
  // The list must cover all KeyCount keys, so a new toolkit key needs a row here.
  ASSERT_EQ(want.size(), size_t(keys::KeyCount));
  for (const auto& [key, glfw] : want) {
    SCOPED_TRACE(keys::Key(key).Name());
    EXPECT_EQ(keyCode(key), (std::pair<int32_t, bool>{glfw, true}));
  }
  // 0, a negative key and one past the end have no code.
  for (int bad : {0, -1, keys::KeyCount + 1}) EXPECT_FALSE(keyCode(bad).second);
}

}  // namespace
}  // namespace ui
