// Key actions through the router, mouse roles against a frame's input, chord
// capture, the platform modifiers and key-cap legends.
#include <GLFW/glfw3.h>

#include <string>

#include "ui/keyroles.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::UiTest;

// Parses a mouse-bind text for the table below; every text the test passes must parse.
keys::MouseBind Bind(std::string_view text) { return keys::ParseMouse(text).value(); }

class KeyRoles : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Starts from the "linux" defaults, so the built-in roles such as "mouse.secondColour" and
    // "mouse.knife" keep their default binds. The four test roles are added on top of those
    // defaults.
    map = keys::NewMap(keys::Defaults("linux"));
    // Each role has a pair of binds. "test.ctrlLeft" needs a modifier, "test.bare" names only a
    // button, "test.spacePan" has a second bind that needs Space held, and "test.none" has no bind
    // at all.
    map.WithMouse({
        {"test.ctrlLeft", {Bind("Ctrl+LMB"), {}}},
        {"test.bare", {Bind("LMB"), {}}},
        {"test.spacePan", {Bind("MMB"), Bind("Space+LMB")}},
        {"test.none", {}},
    });
    // Only the pointer is kept, so the map is a member that lives as long as the test.
    SetKeymap(&map);
  }

  // Returns a copy of the frame with these modifiers set and these keys added to the held set.
  static input::Frame With(input::Frame f, keys::Mods mods, std::initializer_list<int> held = {}) {
    f.Mods = mods;
    for (int k : held) f.Down.Add(k);
    return f;
  }

  keys::Map map;
};

TEST_F(KeyRoles, RolesArmWithTheirModifiersAndHeldKeys) {
  const keys::Mods ctrl = keys::ModCtrl, ctrlShift = keys::ModCtrl | keys::ModShift, none{};
  // Each row gives what RoleArmed, RolePressed and RoleButtonDown must answer. Extra modifiers
  // such as Ctrl+Shift still arm Ctrl+LMB. The button can read as down while the role is not
  // armed. A bind naming only a button never arms or presses. A role with no binds, or an unknown
  // role, answers false to all three.
  const struct {
    const char* role;
    input::Frame in;
    bool armed, pressed, down;
  } cases[] = {
      {"test.ctrlLeft", With(Press(1, 1), ctrlShift), true, true, true},
      {"test.ctrlLeft", With(Press(1, 1), none), false, false, true},
      {"test.ctrlLeft", With(Hold(1, 1), none), false, false, true},  // Ctrl let go mid-gesture
      {"test.ctrlLeft", With(Press(1, 1, 2), ctrl), true, false, false},
      {"test.bare", With(Press(1, 1), none), false, false, true},
      {"test.bare", With(Press(1, 1), ctrlShift), false, false, true},
      {"test.spacePan", With(Press(1, 1), none, {keys::KeySpace}), true, true, true},
      {"test.spacePan", With(Press(1, 1), none), false, false, true},
      {"test.spacePan", With(Press(1, 1, 3), none), false, false, true},
      {"test.none", With(Press(1, 1), ctrl), false, false, false},
      {"no.such.role", With(Press(1, 1), ctrl), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    // Each row runs as a frame of its own, so one row's input never carries into the next row.
    Frame(c.in, [&] {
      EXPECT_EQ(ctx.RoleArmed(c.role), c.armed);
      EXPECT_EQ(ctx.RolePressed(c.role), c.pressed);
      EXPECT_EQ(ctx.RoleButtonDown(c.role), c.down);
    });
  }
  // Ctrl is held and no button is pressed. The second-colour role still counts as armed, because
  // arming asks only for the modifiers.
  Frame(With(At(0, 0), ctrl), [&] {
    EXPECT_TRUE(CtrlDown()) << "the second-colour role is bound to Ctrl";
    EXPECT_FALSE(AltDown()) << "the eyedropper's bind holds Alt";
  });
}

TEST_F(KeyRoles, RoleButtonFollowsTheFirstPollableBind) {
  // Each role reports the button of its first bind that has one. A role with no button bind falls
  // back to left, and so does an unknown role.
  EXPECT_EQ(ctx.RoleButton("test.ctrlLeft").v, keys::ButtonLeft);
  EXPECT_EQ(ctx.RoleButton("test.spacePan").v, keys::ButtonMiddle);
  EXPECT_EQ(ctx.RoleButton("mouse.knife").v, keys::ButtonRight);
  EXPECT_EQ(ctx.RoleButton("mouse.secondColour").v, keys::ButtonLeft) << "no button: left";
  EXPECT_EQ(ctx.RoleButton("no.such.role").v, keys::ButtonLeft);
  // With no key map, every role and action answers no, and the button falls back to left.
  SetKeymap(nullptr);
  Frame(With(Press(1, 1), keys::ModCtrl), [&] {
    EXPECT_FALSE(ctx.RolePressed("test.ctrlLeft"));
    EXPECT_FALSE(ctx.RoleButtonDown("test.ctrlLeft"));
    EXPECT_EQ(ctx.RoleButton("test.ctrlLeft").v, keys::ButtonLeft);
    EXPECT_FALSE(ctx.ActionPressed(keys::CtxModal, "modal.cancel"));
  });
}

TEST_F(KeyRoles, ActionsAreLookedAtWithoutBeingTaken) {
  input::Frame esc;
  esc.Pressed.Add(keys::KeyEscape);
  esc.Down.Add(keys::KeyEscape);
  Frame(esc, [&] {
    // Escape fires "modal.cancel" only in the modal context, and asking about it there does not
    // consume it.
    EXPECT_FALSE(ctx.ActionPressed(keys::CtxGlobal, "modal.cancel")) << "another context";
    EXPECT_TRUE(ctx.ActionPressed(keys::CtxModal, "modal.cancel"));
    EXPECT_TRUE(actionPressed(keys::CtxModal, "modal.cancel")) << "still there";
    EXPECT_FALSE(ctx.ActionPressed(keys::CtxModal, "no.such.action"));
    bool took = false, again = true;
    // Take consumes the action, so the second Take fails. After that, ActionPressed also reports
    // it as gone for the rest of the frame.
    ctx.InContext(keys::CtxModal, [&] {
      took = ctx.Take("modal.cancel");
      again = ctx.Take("modal.cancel");
    });
    EXPECT_TRUE(took);
    EXPECT_FALSE(again) << "taken once";
    EXPECT_FALSE(ctx.ActionPressed(keys::CtxModal, "modal.cancel"));
  });
}

TEST_F(KeyRoles, CapturedChordIsTheLowestKeyAndNothingWhileEditing) {
  input::Frame f;
  // Three keys are pressed at once; the captured chord is the one with the lowest key code, A + 1,
  // together with the held modifiers.
  f.Pressed.Add(keys::KeyA + 18);
  f.Pressed.Add(keys::KeyF1);
  f.Pressed.Add(keys::KeyA + 1);
  f.Mods = keys::ModCtrl | keys::ModShift;
  Frame(f, [&] {
    const auto [chord, ok] = ctx.CapturedChord();
    EXPECT_TRUE(ok);
    EXPECT_EQ(chord, (keys::Chord{keys::KeyA + 1, keys::ModCtrl | keys::ModShift}));
  });
  Frame(At(0, 0), [&] { EXPECT_FALSE(ctx.CapturedChord().second); });
  // While a text field is being edited, key presses never become a captured chord.
  ctx.StartEdit("name", "");
  Frame(f, [&] { EXPECT_FALSE(ctx.CapturedChord().second); });
}

TEST_F(KeyRoles, PlatformModifiersReadThePhysicalKeys) {
  const struct {
    std::initializer_list<int> held;
    bool clip, word;
  } cases[] = {
      {{GLFW_KEY_LEFT_CONTROL}, true, true},
      {{GLFW_KEY_RIGHT_CONTROL}, true, true},
      {{GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_ALT}, false, false},
      {{GLFW_KEY_LEFT_ALT}, false, false},
      {{GLFW_KEY_LEFT_SUPER}, false, false},
      {{}, false, false},
  };
  for (const auto& c : cases) {
    // Each case injects its keys, polls, checks the modifiers, then releases the keys and polls
    // again, so the next case starts with nothing held.
    for (int k : c.held) rl::InjectKey(k, 1);
    rl::PollInputEvents();
    EXPECT_EQ(clipModDown(), c.clip);
    EXPECT_EQ(wordModDown(), c.word);
    EXPECT_FALSE(lineModDown());
    for (int k : c.held) rl::InjectKey(k, 0);
    rl::PollInputEvents();
  }
  // The variable is static so that a lambda with no capture can write to it.
  static std::string copied;
  platform.SetClipboardText = [](std::string_view t) { copied = t; };
  SetClipboard("#ff00aa");
  EXPECT_EQ(copied, "#ff00aa");
}

TEST_F(KeyRoles, LegendsDrawCapsAndTextSideBySide) {
  const keys::Segs legend{keys::Cap("Ctrl"), keys::Text("+")};
  // "Ctrl" measures 28 at size 13, plus 10 for its cap, and "+" measures 7, which gives 45.
  EXPECT_EQ(KeyHintSegsW(legend), 28 + 10 + 7);
  EXPECT_EQ(KeyHintSegsW({}), 0);
  rl::ClearRecordedCalls();
  EXPECT_EQ(KeyHintSegs(100.5f, 50, {}, {200, 100, 50, 255}), 0);
  EXPECT_TRUE(rl::RecordedCalls().empty());

  const rl::Color c{200, 100, 50, 255};
  EXPECT_EQ(KeyHintSegs(100.5f, 50.7f, legend, c), 45);
  const auto& calls = rl::RecordedCalls();
  ASSERT_EQ(calls.size(), 5u);
  // The cap: fill, rim and lower edge in three strengths, then its text.
  EXPECT_TRUE(testing::SameRect(calls[0].rec, {101, 48, 36, 17}));
  EXPECT_EQ(calls[0].color.a, 30);
  EXPECT_EQ(calls[1].kind, rl::CallKind::RectangleLines);
  EXPECT_EQ(calls[1].color.a, 95);
  // The lower edge is inset by 1 on each side and sits one row above the cap's bottom: 48 + 17 − 2
  // = 63.
  EXPECT_TRUE(testing::SameRect(calls[2].rec, {102, 63, 34, 1}));
  EXPECT_EQ(calls[2].color.a, 150);
  EXPECT_EQ(calls[3].kind, rl::CallKind::Text);
  EXPECT_EQ(calls[3].rec.x, 105);
  EXPECT_EQ(calls[3].rec.y, 50);
  EXPECT_EQ(calls[3].color.a, 255);
  // The plain text follows the cap segment at x + 38.
  EXPECT_EQ(calls[4].text, "+");
  EXPECT_EQ(calls[4].rec.x, 138);
  EXPECT_EQ(calls[4].rec.y, 50);

  rl::ClearRecordedCalls();
  KeyHintSegsIn({10, 20, 100, 33}, {keys::Text("x")}, c);
  ASSERT_EQ(rl::RecordedCalls().size(), 1u);
  // The text goes in 6 from the box's left edge, and lands at y 30 in the 33-tall box that starts
  // at y 20.
  EXPECT_EQ(rl::RecordedCalls()[0].rec.x, 16);
  EXPECT_EQ(rl::RecordedCalls()[0].rec.y, 30);
}

}  // namespace
}  // namespace ui
