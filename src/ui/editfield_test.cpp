// The one-line text field, headless: scripted frames of real (injected)
// keys, characters, buttons and clipboard against (text, caret, anchor,
// outcome), the code-point rules on multi-byte text, and a seeded random
// run of events.
#include "ui/editfield.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "ui/font.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::UiTest;

// The In default y of 112 lies inside this box's 100..124 height, so only x decides inside or
// outside.
constexpr rl::Rectangle kBox{100, 100, 200, 24};

class Edit : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    clock_ = 100;
    clip_.clear();
    // The clipboard hooks are captureless lambdas, so the clipboard they share lives in the static
    // clip_.
    platform.GetClipboardText = [] { return clip_; };
    platform.SetClipboardText = [](std::string_view s) { clip_.assign(s); };
  }

  // One frame: modifiers held, keys pressed (released after the frame),
  // characters typed, and the left button (0 none, 1 press, 2 held,
  // 3 release) at the pointer.
  struct In {
    std::vector<int> hold, press;
    std::u32string chars;
    int button = 0;
    // An x of -100 is left of kBox, so a frame with no pointer intent presses nothing on the
    // field.
    float x = -100, y = 112;
  };
  std::pair<std::string, int> Run(const In& in, const FieldOpts& o = {}, rl::Rectangle box = kBox) {
    // Each frame moves the clock 0.05; tests that want a fresh click streak add more.
    clock_ += 0.05;
    rl::SetClock(clock_);
    // Held modifiers and pressed keys all go down before the frame and are released after it, so
    // no key carries into the next Run.
    for (int k : in.hold) rl::InjectKey(k, 1);
    for (int k : in.press) rl::InjectKey(k, 1);
    for (char32_t c : in.chars) rl::InjectChar(int(c));
    rl::InjectMouseMove({in.x, in.y});
    // Button 2 injects nothing: the button stays down from an earlier press frame.
    if (in.button == 1) rl::InjectMouseButton(0, 1);
    if (in.button == 3) rl::InjectMouseButton(0, 0);
    rl::PollInputEvents();
    std::pair<std::string, int> out;
    ctx.Begin();
    out = ctx.EditFieldOpts("f", box, o);
    ctx.End();
    for (int k : in.press) rl::InjectKey(k, 0);
    for (int k : in.hold) rl::InjectKey(k, 0);
    if (in.button == 1 || in.button == 2) {
      // The button stays down until a release frame.
    }
    // Polling the releases makes the next frame start with the keys up.
    rl::PollInputEvents();
    return out;
  }
  // These builders fill In's fields in order; Mouse keeps the default y.
  static In Key(int k, std::vector<int> hold = {}) { return {std::move(hold), {k}, {}, 0}; }
  static In Type(std::u32string s, std::vector<int> hold = {}) { return {std::move(hold), {}, std::move(s), 0}; }
  static In Mouse(int button, float x, std::vector<int> hold = {}) { return {std::move(hold), {}, {}, button, x}; }
  // A press and release at x, in two frames.
  void Click(float x, std::vector<int> hold = {}, const FieldOpts& o = {}) {
    Run(Mouse(1, x, hold), o);
    Run(Mouse(3, x, hold), o);
  }
  // Expected positions take every code point as wide as "a" at the default size 13; for example,
  // caret k's bar sits at trunc(Origin() + k * Adv()).
  float Adv() const { return TextWidthAt(13, "a"); }
  float Origin() const { return textOrigin(kBox.x); }
  const textBuf& Buf() { return ctx.Edit().text; }
  // Every drawn caret bar (1 wide, Accent) of the last frame.
  std::vector<rl::Rectangle> Carets() {
    std::vector<rl::Rectangle> out;
    for (const auto& c : CallsOf(rl::CallKind::Rectangle)) {
      if (c.rec.width == 1 && c.color.r == theme::Accent.r && c.color.g == theme::Accent.g) out.push_back(c.rec);
    }
    return out;
  }

  std::string_view Grab() const { return ctx.GrabID(); }
  static inline std::string clip_;
  double clock_ = 100;
};

constexpr int kCtrl = GLFW_KEY_LEFT_CONTROL, kShift = GLFW_KEY_LEFT_SHIFT;

TEST_F(Edit, ScriptedFrames) {
  struct Case {
    const char* name;
    std::string start;
    std::function<void(Edit&)> script;
    std::string text;
    int caret, anchor, outcome;
    bool editing;
  };
  int outcome = 0;
  // Only frames driven through run record an outcome; setup frames through e.Run leave it alone.
  const auto run = [&](Edit& e, const In& in, const FieldOpts& o = {}) { outcome = e.Run(in, o).second; };
  const Case cases[] = {
      {"start selects all", "hello", [&](Edit& e) { run(e, {}); }, "hello", 5, 0, 0, true},
      {"ctrl types nothing", "", [&](Edit& e) { run(e, Type(U"ab", {kCtrl})); }, "", 0, 0, 0, true},
      {"AltGr reported as ctrl+alt still types", "", [&](Edit& e) {
         // Held ctrl and right alt still type both characters, giving caret 2 with no selection.
         run(e, Type(U"ł@", {kCtrl, GLFW_KEY_RIGHT_ALT}));
       }, "ł@", 2, 2, 0, true},
      {"ctrl+a then a letter", "hello", [&](Edit& e) {
         // End collapses the starting select-all, so the later Ctrl+A is what makes the typed x
         // replace the whole text.
         e.Run(Key(GLFW_KEY_END));
         run(e, Key(GLFW_KEY_A, {kCtrl}));
         run(e, Type(U"x"));
       }, "x", 1, 1, 0, true},
      {"paste drops controls", "", [&](Edit& e) {
         clip_ = "a\tb\nc\x7f";
         run(e, Key(GLFW_KEY_V, {kCtrl}));
       }, "abc", 3, 3, 0, true},
      {"cut then paste gives the text back", "one two", [&](Edit& e) {
         e.Run(Key(GLFW_KEY_A, {kCtrl}));
         e.Run(Key(GLFW_KEY_X, {kCtrl}));
         EXPECT_EQ(e.Buf().length(), 0);
         run(e, Key(GLFW_KEY_V, {kCtrl}));
       }, "one two", 7, 7, 0, true},
      {"word left from the end", "foo  bar", [&](Edit& e) {
         e.Run(Key(GLFW_KEY_END));
         // From caret 8 in "foo  bar", a word step left lands at 5, the start of "bar", skipping
         // both spaces.
         run(e, Key(GLFW_KEY_LEFT, {kCtrl}));
       }, "foo  bar", 5, 5, 0, true},
      {"word right twice", "foo  bar", [&](Edit& e) {
         e.Run(Key(GLFW_KEY_HOME));
         e.Run(Key(GLFW_KEY_RIGHT, {kCtrl}));
         EXPECT_EQ(e.Buf().caret, 3);
         run(e, Key(GLFW_KEY_RIGHT, {kCtrl}));
       }, "foo  bar", 8, 8, 0, true},
      {"shift+left twice then right collapses", "abc", [&](Edit& e) {
         e.Run(Key(GLFW_KEY_END));
         e.Run(Key(GLFW_KEY_LEFT, {kShift}));
         e.Run(Key(GLFW_KEY_LEFT, {kShift}));
         EXPECT_EQ(e.Buf().selRange(), std::make_pair(1, 3));
         // A plain Right over the selection (1, 3) collapses it to its right end, 3, and moves no
         // further.
         run(e, Key(GLFW_KEY_RIGHT));
       }, "abc", 3, 3, 0, true},
      {"escape cancels", "abc", [&](Edit& e) {
         const auto [s, o] = e.Run(Key(GLFW_KEY_ESCAPE));
         EXPECT_EQ(s, "");
         outcome = o;
       }, "", 0, 0, 0, false},
      {"enter commits", "abc", [&](Edit& e) {
         const auto [s, o] = e.Run(Key(GLFW_KEY_ENTER));
         EXPECT_EQ(s, "abc");
         outcome = o;
       }, "", 0, 0, 1, false},
      {"keypad enter commits", "abc", [&](Edit& e) { run(e, Key(GLFW_KEY_KP_ENTER)); }, "", 0, 0, 1, false},
      {"press outside commits", "abc", [&](Edit& e) {
         const auto [s, o] = e.Run(Mouse(1, 600));
         EXPECT_EQ(s, "abc");
         outcome = o;
       }, "", 0, 0, 2, false},
      {"not while the field's drag holds the grab", "abcdef", [&](Edit& e) {
         // The press at 1.1 advances puts the caret at 1 and starts a drag; dragging to 900 clamps
         // the caret to 6 with the anchor at 1.
         e.Run(Mouse(1, e.Origin() + 1.1f * e.Adv()));
         run(e, Mouse(2, 900, {}));  // dragged out to the right
         EXPECT_EQ(e.Grab(), "f");
         // A press outside the field while the grab holds must not commit, so the outcome stays 0.
         run(e, {{}, {}, {}, 1, 900});  // a press reported while the grab holds
       }, "abcdef", 6, 1, 0, true},
      {"keep open ignores enter, escape and outside presses", "abc", [&](Edit& e) {
         FieldOpts o;
         o.KeepOpen = true;
         run(e, Key(GLFW_KEY_ENTER), o);
         run(e, Key(GLFW_KEY_ESCAPE), o);
         run(e, Mouse(1, 900), o);
       }, "abc", 3, 0, 0, true},
      {"double click selects a word, triple all", "foo bar baz", [&](Edit& e) {
         // 5.2 advances gives index 5 inside "bar"; the second click selects 4..7, and the third
         // selects all, with caret 11 and anchor 0.
         e.Click(e.Origin() + 5.2f * e.Adv());
         e.Click(e.Origin() + 5.2f * e.Adv());
         EXPECT_EQ(e.Buf().selRange(), std::make_pair(4, 7));
         e.Click(e.Origin() + 5.2f * e.Adv());
       }, "foo bar baz", 11, 0, 0, true},
      {"shift click extends", "foo bar baz", [&](Edit& e) {
         e.Click(e.Origin() + 2 * e.Adv());
         e.clock_ += 1;  // a fresh streak
         e.Click(e.Origin() + 9 * e.Adv(), {kShift});
       }, "foo bar baz", 9, 2, 0, true},
      {"backspace and delete by words", "foo bar baz", [&](Edit& e) {
         // The click lands after the "b" of "bar"; word backspace removes "b" (caret 4), then word
         // delete removes "ar", leaving two spaces.
         e.Click(e.Origin() + 5 * e.Adv());
         e.Run(Key(GLFW_KEY_BACKSPACE, {kCtrl}));
         run(e, Key(GLFW_KEY_DELETE, {kCtrl}));
       }, "foo  baz", 4, 4, 0, true},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh edit that selects all of start, and a second of clock ends the
    // last case's click streak.
    ctx.StopEdit();
    ctx.StartEdit("f", c.start);
    outcome = 0;
    clock_ += 1;
    c.script(*this);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ctx.Editing("f"), c.editing);
    EXPECT_EQ(outcome, c.outcome);
    if (c.editing) {
      EXPECT_EQ(Buf().String(), c.text);
      EXPECT_EQ(Buf().caret, c.caret);
      EXPECT_EQ(Buf().anchor, c.anchor);
    }
    // Releasing the button keeps a case that ended mid-drag from leaving it down.
    Run(Mouse(3, -100));
  }
}

TEST_F(Edit, AClickOnTheIdleFieldPutsTheCaretUnderThePointer) {
  // Three advances in; indexAtSum gives 3, and the idle click sets the anchor to the same place.
  const float x = textOrigin(kBox.x) + 3 * Adv();
  // One press frame and one release frame: neither returns text, and the field is editing only
  // after both.
  for (int button : {1, 3}) {
    rl::SetClock(clock_ += 0.05);
    rl::InjectMouseMove({x, 112});
    rl::InjectMouseButton(0, button == 1 ? 1 : 0);
    rl::PollInputEvents();
    ctx.Begin();
    const auto [s, out] = ctx.TextInputOpts("f", kBox, "hello", "", {});
    ctx.End();
    EXPECT_EQ(s, "");
    EXPECT_EQ(out, 0);
  }
  ASSERT_TRUE(ctx.Editing("f"));
  EXPECT_EQ(Buf().caret, 3);
  EXPECT_EQ(Buf().anchor, 3);
}

TEST_F(Edit, CaretsFollowCodePointsAndTheDrawnGlyphs) {
  struct Case {
    std::string text;
    int n;  // code points
  } cases[] = {{"Zażółć gęślą", 12}, {"a\xF0\x9F\x98\x80" "b", 3}, {"x\xC2\xA0y", 3}, {"a\xFF" "b", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ctx.StartEdit("f", c.text);
    EXPECT_EQ(Buf().length(), c.n);
    EXPECT_EQ(TextWidthAt(13, c.text) > 0, true);
    Run(Key(GLFW_KEY_HOME));
    // Steps the caret from Home through every code point; each frame must draw exactly one bar at
    // Origin plus k advances.
    for (int k = 0; k <= c.n; ++k) {
      rl::ClearRecordedCalls();
      clock_ += 1;  // keep the caret shown: a key restarts the blink
      Run(k == 0 ? Key(GLFW_KEY_HOME) : Key(GLFW_KEY_RIGHT));
      EXPECT_EQ(Buf().caret, k);
      const auto bars = Carets();
      ASSERT_EQ(bars.size(), 1u) << k;
      EXPECT_EQ(bars[0].x, std::trunc(Origin() + float(k) * Adv())) << k;
    }
    // A click between glyphs k and k + 1 lands on the nearer edge.
    clock_ += 1;
    // 1.4 advances is 0.4 from edge 1 and 0.6 from edge 2, so the caret goes to 1.
    Click(Origin() + 1.4f * Adv());
    EXPECT_EQ(Buf().caret, 1);
    Run(Key(GLFW_KEY_RIGHT, {kShift}));
    EXPECT_EQ(Buf().selRange(), std::make_pair(1, 2));
    // Deleting code point 1 must leave valid UTF-8, including in the invalid-byte case.
    Run(Key(GLFW_KEY_DELETE));
    const std::u32string all = base::DecodeUTF8(c.text);
    std::u32string want = all;
    want.erase(1, 1);
    std::string wantUtf8;
    for (char32_t ch : want) base::AppendUTF8(wantUtf8, ch);
    const auto [s, out] = Run(Key(GLFW_KEY_ENTER));
    EXPECT_EQ(out, 1);
    EXPECT_EQ(s, wantUtf8);
    EXPECT_TRUE(base::ValidUTF8(s));
  }
}

TEST_F(Edit, AlignmentScrollBlinkAndBlockCaret) {
  FieldOpts right;
  right.Align = 1;
  ctx.StartEdit("f", "12");
  Run({}, right);
  EXPECT_EQ(ctx.editOrigin(kBox, right), kBox.x + kBox.width - 2 * Adv() - theme::Pad / 2);
  // Wider than the field: left aligned and scrolled to keep the caret in view.
  ctx.StartEdit("f", std::string(60, '9'));
  // Sixty code points no longer fit, so right alignment gives way to left alignment and End
  // scrolls.
  Run(Key(GLFW_KEY_END), right);
  const rl::Rectangle inner = FieldInner(kBox);
  const float view = inner.width - 1.5f * theme::Pad;
  // The smallest scroll that shows a caret at the end: its x minus the view width.
  EXPECT_FLOAT_EQ(ctx.Edit().scroll, 60 * Adv() - view);
  EXPECT_FLOAT_EQ(ctx.editOrigin(kBox, right), textOrigin(kBox.x) - ctx.Edit().scroll);
  Run(Key(GLFW_KEY_HOME), right);
  EXPECT_EQ(ctx.Edit().scroll, 0);

  // Blink: shown for 0.5 s after a key, hidden for the next 0.5 s.
  ctx.StartEdit("f", "abc");
  Run(Key(GLFW_KEY_LEFT));
  const double t0 = clock_;
  struct Step {
    double dt;
    bool shown;
  } steps[] = {{0.0, true}, {0.3, true}, {0.49, true}, {0.51, false}, {0.9, false}, {1.1, true}};
  for (const auto& s : steps) {
    clock_ = t0 + s.dt - 0.05;  // Run moves the clock 0.05 first
    rl::ClearRecordedCalls();
    Run({});
    EXPECT_EQ(Carets().size(), s.shown ? 1u : 0u) << s.dt;
  }
  // A copy alone does not restart the blink.
  clock_ = t0 + 0.6 - 0.05;
  // This frame lands at t0 + 0.6, and select all restarts the blink there.
  Run(Key(GLFW_KEY_A, {kCtrl}));  // select all restarts: shown
  // The copy frame lands at t0 + 1.1, 0.5 s after that restart and so in the hidden half; a copy
  // that restarted the blink would show a caret.
  clock_ += 0.5;
  rl::ClearRecordedCalls();
  Run(Key(GLFW_KEY_C, {kCtrl}));
  EXPECT_TRUE(Carets().empty());
  EXPECT_EQ(clip_, "abc");

  // An empty query's block caret is one advance of the placeholder's first
  // letter.
  FieldOpts block;
  block.Caret = 1;
  block.Size = 26;
  block.Placeholder = "type a command";
  block.KeepOpen = true;
  ctx.StartEdit("f", "");
  rl::ClearRecordedCalls();
  clock_ += 1;
  // Home counts as acting even on empty text, so it restarts the blink; the 40-high box fits size
  // 26.
  Run(Key(GLFW_KEY_HOME), block, {100, 100, 400, 40});
  bool found = false;
  for (const auto& c : CallsOf(rl::CallKind::Rectangle)) {
    // The block caret's width is that of "t" at size 26.
    if (c.color.r == theme::Accent.r && c.rec.width == TextWidthAt(26, "t")) found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(ctx.Edit().caretUnder(block.Placeholder), U't');
}

TEST_F(Edit, BadClipboardsPasteWhatIsPrintable) {
  struct Case {
    std::string clip;
    std::string want;
  } cases[] = {{"", ""}, {"\t\n\r\x01\x7f", ""}, {"a\xFFz", "a\xEF\xBF\xBDz"}, {std::string(1 << 20, 'm'), std::string(1 << 20, 'm')}};
  for (const auto& c : cases) {
    ctx.StartEdit("f", "");
    clip_ = c.clip;
    Run(Key(GLFW_KEY_V, {kCtrl}));
    EXPECT_EQ(Buf().String(), c.want);
    Run(Key(GLFW_KEY_HOME));
    EXPECT_EQ(Buf().caret, 0);
    // A press 50 advances in, then a drag to 10000 and a release, select through the whole text;
    // on the 1 MiB text this runs the cached search.
    Run(Mouse(1, Origin() + 50 * Adv()));
    Run(Mouse(2, 10000));  // a drag selection through the whole text
    Run(Mouse(3, 10000));
  }
}

TEST_F(Edit, RandomEventsKeepIndicesInRangeAndTextValid) {
  // The fixed seed replays the same events, so a failure at index i repeats.
  std::mt19937 rng(1234);
  const std::u32string letters = U"abc xyz_.-żółćé😀";
  const int keysPool[] = {GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_HOME, GLFW_KEY_END, GLFW_KEY_BACKSPACE,
                          GLFW_KEY_DELETE, GLFW_KEY_A, GLFW_KEY_C, GLFW_KEY_X, GLFW_KEY_V};
  FieldOpts keep;
  keep.KeepOpen = true;
  ctx.StartEdit("f", "start");
  for (int i = 0; i < 3000; ++i) {
    // Kinds 2 and 3 both click, so about half of the events are clicks.
    const int kind = int(rng() % 4);
    std::vector<int> hold;
    if (rng() % 3 == 0) hold.push_back(kShift);
    if (rng() % 3 == 0) hold.push_back(kCtrl);
    if (kind == 0) {
      Run(Type(std::u32string(1, letters[rng() % letters.size()]), hold), keep);
    } else if (kind == 1) {
      Run(Key(keysPool[rng() % std::size(keysPool)], hold), keep);
    } else {
      // Steps of 0.7 advance from -5 to 34 land some clicks left of the text and some past its
      // end.
      const float x = Origin() + float(int(rng() % 40) - 5) * Adv() * 0.7f;
      const int clicks = 1 + int(rng() % 3);
      for (int k = 0; k < clicks; ++k) Click(x, hold, keep);
      clock_ += 0.5;
    }
    // The invariants after every event: caret and anchor within 0..length, and the value valid
    // UTF-8.
    const textBuf& t = Buf();
    ASSERT_TRUE(ctx.Editing("f"));
    ASSERT_GE(t.caret, 0);
    ASSERT_LE(t.caret, t.length());
    ASSERT_GE(t.anchor, 0);
    ASSERT_LE(t.anchor, t.length());
    ASSERT_TRUE(base::ValidUTF8(ctx.EditValue("f", ""))) << i;
  }
  Run(Type(U"ź1"), keep);  // never empty: an empty cut leaves the old clipboard
  const std::string before = Buf().String();
  Run(Key(GLFW_KEY_A, {kCtrl}), keep);
  Run(Key(GLFW_KEY_X, {kCtrl}), keep);
  Run(Key(GLFW_KEY_V, {kCtrl}), keep);
  // Cutting and then pasting the whole text restores it.
  EXPECT_EQ(Buf().String(), before);
}

TEST_F(Edit, StartingAnotherEditReplacesTheFirstAndDropsItsDrag) {
  ctx.StartEdit("f", "abc");
  // The press on "f" starts a drag that grabs the mouse.
  Run(Mouse(1, Origin()));
  EXPECT_EQ(ctx.GrabID(), "f");
  // Starting an edit of another id must drop that grab along with the old edit.
  ctx.StartEdit("g", "xyz");
  EXPECT_EQ(ctx.GrabID(), "");
  EXPECT_FALSE(ctx.Editing("f"));
  EXPECT_EQ(ctx.EditValue("f", "old"), "old");
  EXPECT_EQ(ctx.EditValue("g", "old"), "xyz");
  // The Run drives "f", which no longer owns the edit, so it returns nothing.
  EXPECT_EQ(Run({}).first, "");  // "f" is not edited: nothing
}

}  // namespace
}  // namespace ui
