#pragma once
// A pane driven headless with scripted input: one frame of the pane with its
// draw calls kept, the texts it drew, a click on one of them and the tooltip
// on one once the pointer rested there. A pane's test fixture derives from
// PaneDriver<its action record> and says how one frame draws the pane
// (DrawPane); everything else of ui::testing::UiTest stays at hand.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/test_util.h"

namespace testsupport {

// The tooltip the context shows: "title | body", the body alone without a
// title, "" when none shows.
inline std::string TipShown(const ui::Context& ctx) {
  if (ctx.TipUp().empty()) return "";
  std::string out(ctx.TipTitle());
  if (!out.empty()) out += " | ";
  out += ctx.TipBody();
  return out;
}

template <class Action>
class PaneDriver : public ui::testing::UiTest {
 protected:
  // One frame of the pane, inside the context's frame.
  virtual Action DrawPane() = 0;

  // A frame of this input: what the pane answers; its draw calls are kept
  // in calls.
  Action Run(const input::Frame& in) {
    Action a;
    rl::ClearRecordedCalls();
    Frame(in, [&] { a = DrawPane(); });
    calls = rl::RecordedCalls();
    return a;
  }
  // The nth text drawn as exactly s; a negative nth counts from the last
  // (-1: the last one drawn).
  std::optional<rl::Call> Text(std::string_view s, int nth = 0) const {
    if (nth < 0) {
      for (auto c = calls.rbegin(); c != calls.rend(); ++c)
        if (c->kind == rl::CallKind::Text && c->text == s && ++nth == 0) return *c;
      return std::nullopt;
    }
    for (const rl::Call& c : calls)
      if (c.kind == rl::CallKind::Text && c.text == s && nth-- == 0) return c;
    return std::nullopt;
  }
  // Where the nth text s was drawn.
  std::optional<rl::Rectangle> Where(std::string_view s, int nth = 0) const {
    const auto c = Text(s, nth);
    return c ? std::optional(c->rec) : std::nullopt;
  }
  bool Shows(std::string_view s) const { return Text(s).has_value(); }
  // A wrapped note: its first words begin a line.
  bool ShowsStart(std::string_view s) const {
    for (const rl::Call& c : calls)
      if (c.kind == rl::CallKind::Text && c.text.starts_with(s)) return true;
    return false;
  }
  int Count(std::string_view s) const {
    int n = 0;
    for (const rl::Call& c : calls) n += c.kind == rl::CallKind::Text && c.text == s;
    return n;
  }
  // A point on the nth text s (a failure when the pane did not draw it).
  rl::Vector2 On(std::string_view s, int nth = 0) const {
    const auto c = Text(s, nth);
    EXPECT_TRUE(c) << "no " << s << " in the pane";
    return c ? rl::Vector2{c->rec.x + 3, c->rec.y + 5} : rl::Vector2{-1, -1};
  }
  // The pointer moves there, presses and lets go: the release's answer.
  Action ClickAt(rl::Vector2 at) {
    Run(At(at.x, at.y));
    Run(Press(at.x, at.y));
    return Run(Release(at.x, at.y));
  }
  // A press and a release where the pointer is, with no frame moving it
  // there first: the release's answer.
  Action Tap(float x, float y) {
    Run(Press(x, y));
    return Run(Release(x, y));
  }
  // A frame first, so that what the last one changed is drawn.
  Action Click(std::string_view s, int nth = 0) {
    Run(At(0, 0));
    return ClickAt(On(s, nth));
  }
  // The tooltip at a point once the pointer has rested there: "title |
  // body", the body alone, or "" when none shows.
  std::string TipAt(rl::Vector2 at) {
    rl::SetClock(100);
    input::Frame f = At(at.x, at.y);
    f.Delta = {2, 0};
    Run(f);
    rl::SetClock(101);
    Run(At(at.x, at.y));
    rl::SetClock(100);
    return TipShown(ctx);
  }
  std::string Tip(std::string_view s) {
    Run(At(0, 0));
    return TipAt(On(s));
  }
  // A key pressed, the pointer in the corner.
  static input::Frame Key(int key) {
    input::Frame f = At(0, 0);
    f.Pressed.Add(key);
    f.Down.Add(key);
    return f;
  }

  std::vector<rl::Call> calls;
};

}  // namespace testsupport
