#pragma once
// A canvas pane on a 32 × 32 document, headless, with the default key map,
// zoom 8 and no pan after its first frame; frames made from hand-built input.
#include <memory>
#include <string>

#include "keys/keys.h"
#include "panedriver.h"
#include "ui/test_util.h"
#include "views/canvas/canvas.h"

namespace views::testing {

inline constexpr doc::Color kInk{0xA4, 0x3C, 0xC8, 255};
inline constexpr std::string_view kID = "pane.7";

class CanvasTest : public ui::testing::KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    d = doc::New(32, 32);
    NewSurface(s, *d);
    frame(At(0, 0));
    c.Zoom = 8;
    c.Pan = {0, 0};
    area = c.LastArea();
  }
  void TearDown() override {
    s.Unload();
    UiTest::TearDown();
  }

  // Shows another document (fitted as a newly adopted one), then puts the
  // view back to zoom 8 without a pan.
  void use(std::unique_ptr<doc::Document> next) {
    d = std::move(next);
    frame(At(0, 0));
    c.Zoom = 8;
    c.Pan = {0, 0};
  }
  int steps() const { return d->HistoryUse().steps; }

  CanvasAction frame(input::Frame f) {
    CanvasAction a;
    Frame(f, [&] { a = c.Draw(ctx, kID, pane, *d, s, in); });
    return a;
  }
  // A frame of the input injected into the window layer since the last
  // poll, polled as the program polls it.
  CanvasAction polled() {
    rl::PollInputEvents();
    CanvasAction a;
    ctx.Begin();
    a = c.Draw(ctx, kID, pane, *d, s, in);
    ctx.End();
    return a;
  }
  // The screen point a little inside cell (x, y)'s top-left corner.
  rl::Vector2 cell(int x, int y) const {
    const rl::Vector2 o = c.screenOrigin(area);
    return {o.x + float(x) * c.zoom() + 2, o.y + float(y) * c.zoom() + 2};
  }
  // Rests the pointer on p until a tooltip shows: "title | body" (the body
  // alone without a title), "" when none shows.
  std::string tipAt(rl::Vector2 p) {
    rl::SetClock(100);
    input::Frame f = AtV(p);
    f.Delta = {2, 0};
    frame(f);
    rl::SetClock(101);
    frame(AtV(p));
    rl::SetClock(100);
    return testsupport::TipShown(ctx);
  }
  static input::Frame with(input::Frame f, keys::Mods m) {
    f.Mods = m;
    return f;
  }
  static input::Frame AtV(rl::Vector2 p) { return At(p.x, p.y); }
  static input::Frame PressV(rl::Vector2 p, int button = 1) { return Press(p.x, p.y, button); }
  static input::Frame HoldV(rl::Vector2 p, int button = 1) { return Hold(p.x, p.y, button); }
  static input::Frame ReleaseV(rl::Vector2 p, int button = 1) { return Release(p.x, p.y, button); }
  static input::Frame Wheel(rl::Vector2 p, float wx, float wy, bool precise = false) {
    input::Frame f = At(p.x, p.y);
    f.Wheel = {wx, wy};
    f.Precise = precise;
    return f;
  }

  rl::Rectangle pane{100, 50, 600, 450};
  std::unique_ptr<doc::Document> d;
  Surface s;
  Canvas c;
  CanvasInputs in;
  rl::Rectangle area{};
};

}  // namespace views::testing
