// Push and icon buttons, keys, field surfaces, chips and marked blocks,
// headless: input injected, a frame run, the results and the recorded calls
// checked.
#include <cmath>
#include <string>
#include <vector>

#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;
using theme::State;

// The button box shared by the tests. It spans x 100..180 and y 100..124, so (110, 110) is over it
// and (0, 0) is away from it.
constexpr rl::Rectangle kBox{100, 100, 80, 24};

// Each helper sets one field on a default ButtonOpts so that a case table row stays on one line.
ButtonOpts Primary() {
  ButtonOpts o;
  o.Primary = true;
  return o;
}
ButtonOpts Small() {
  ButtonOpts o;
  o.Small = true;
  return o;
}
ButtonOpts Disabled(std::string_view why) {
  ButtonOpts o;
  o.Disabled = true;
  o.Why = why;
  return o;
}
// Builds IconOpts with a label, a tip, the disabled flag and its explanation, for the tooltip
// test.
IconOpts Tipped(std::string_view label, std::string_view tip, bool disabled, std::string_view why) {
  IconOpts o;
  o.Disabled = disabled;
  o.Label = label;
  o.Tip = tip;
  o.Why = why;
  return o;
}

class Buttons : public UiTest {
 protected:
  // The first plain or rounded fill of exactly r: a key's body.
  static const rl::Call* FillOf(rl::Rectangle r) {
    // Calls are scanned in recorded order, so the earliest match wins. Tests compare the result
    // with &RecordedCalls()[0] to tell whether anything (a halo) was drawn before the fill. Null
    // means no fill of exactly r was recorded.
    for (const rl::Call& c : rl::RecordedCalls()) {
      if ((c.kind == rl::CallKind::Rectangle || c.kind == rl::CallKind::RectangleRounded) && SameRect(c.rec, r)) {
        return &c;
      }
    }
    return nullptr;
  }
  static void Glowing() {
    // The alpha is fractional on purpose: GlowRule expects it truncated to 100.
    theme::shape.GlowRadius = 6;
    theme::shape.GlowAlpha = 100.7f;
  }
  // Rests the pointer on (x, y) from t = 100 and runs a frame at t = 101.
  template <class Fn>
  void RestOn(float x, float y, Fn&& fn) {
    // The first frame carries a pointer motion (Delta {2, 0}) at t = 100; the second has none at t
    // = 101. The pointer has therefore rested for one clock unit when TipUp is read.
    rl::SetClock(100);
    input::Frame f = At(x, y);
    f.Delta = {2, 0};
    Frame(f, fn);
    rl::SetClock(101);
    Frame(At(x, y), fn);
  }
};

TEST_F(Buttons, PushButtonDrawsTheColoursOfItsState) {
  const struct {
    const char* what;
    ButtonOpts opts;
    std::vector<input::Frame> frames;
    State state;
    bool clicked;
  } cases[] = {
      {"away", {}, {At(0, 0)}, State::Rest, false},
      {"over", {}, {At(110, 110)}, State::Hover, false},
      {"pressed", {}, {Press(110, 110)}, State::Held, false},
      {"pressed and dragged off", {}, {Press(110, 110), Hold(0, 0)}, State::Rest, false},
      {"released off", {}, {Press(110, 110), Hold(0, 0), Release(0, 0)}, State::Rest, false},
      // The release frame still holds the press (it ends at End).
      {"clicked", {}, {Press(110, 110), Release(110, 110)}, State::Held, true},
      {"primary clicked", Primary(), {Press(110, 110), Release(110, 110)}, State::Held, true},
      {"disabled, clicked over", Disabled("No"), {Press(110, 110), Release(110, 110)}, State::Inert, false},
  };
  for (const auto& c : cases) {
    // Each case runs its frames in order with the same id, so press state carries from one frame
    // to the next.
    SCOPED_TRACE(c.what);
    bool clicked = false;
    for (const auto& in : c.frames) {
      // Cleared before every frame, so only the last frame's draw calls remain to be checked.
      rl::ClearRecordedCalls();
      Frame(in, [&] { clicked = ctx.ButtonOpts("btn", kBox, "Save", c.opts); });
    }
    // clicked is overwritten each frame, so this checks the last frame's return: the release over
    // the box for the click cases.
    EXPECT_EQ(clicked, c.clicked);
    // The expected palette comes from the case's own opts, so Primary and Disabled pick their
    // colours. The last two checks pin those palettes to ButtonPrimaryControl and ButtonControl.
    const theme::Control col = c.opts.colours(c.state);
    const auto& calls = rl::RecordedCalls();
    // Three calls means no halo is expected with the theme as the fixture leaves it, not even for
    // the primary case.
    ASSERT_EQ(calls.size(), 3u) << "fill, frame, label";
    EXPECT_EQ(calls[0].kind, rl::CallKind::Rectangle);
    EXPECT_EQ(calls[0].color, col.Bg);
    EXPECT_EQ(calls[1].kind, rl::CallKind::RectangleLines);
    EXPECT_EQ(calls[1].color, col.Border);
    EXPECT_EQ(calls[1].thick, theme::shape.BorderW);
    EXPECT_EQ(calls[2].text, "Save");
    EXPECT_EQ(calls[2].color, col.Glyph);
  }
  EXPECT_EQ(Primary().colours(State::Hover), theme::ButtonPrimaryControl(State::Hover));
  EXPECT_EQ(ButtonOpts{}.colours(State::Hover), theme::ButtonControl(State::Hover));
}

TEST_F(Buttons, GlowRule) {
  const struct {
    bool primary;
    State state;
    bool glows;
  } cases[] = {
      {true, State::Rest, true},   {true, State::Hover, true},   {true, State::Inert, false},
      {false, State::Rest, false}, {false, State::Hover, false}, {false, State::Held, true},
      {false, State::On, true},    {false, State::OnHover, true}, {false, State::Inert, false},
  };
  // Variant 0 glows fully, variant 1 zeroes the radius and variant 2 the alpha. A glow is expected
  // only in variant 0.
  for (int themeGlows = 0; themeGlows < 3; ++themeGlows) {
    // Reset first so that the zeroed field from the previous variant does not leak into this one.
    theme::SetDefaults();
    Glowing();
    if (themeGlows == 1) theme::shape.GlowRadius = 0;
    if (themeGlows == 2) theme::shape.GlowAlpha = 0;
    for (const auto& c : cases) {
      ButtonOpts o;
      o.Primary = c.primary;
      const theme::Control col = o.colours(c.state);
      const rl::Color glow = glowFor(col, o.lit(c.state));
      const bool want = c.glows && themeGlows == 0;
      SCOPED_TRACE(std::string(theme::StateName(c.state)) + (c.primary ? " primary" : "") + " theme " +
                   std::to_string(themeGlows));
      if (want) {
        // The halo is the fill colour with alpha 100.7 truncated to 100. For example, Bg {r, g, b,
        // 255} becomes {r, g, b, 100}.
        EXPECT_EQ(glow, (rl::Color{col.Bg.r, col.Bg.g, col.Bg.b, 100})) << "the fill at GlowAlpha, truncated";
      } else {
        // No glow is signalled by alpha 0, whatever the rgb.
        EXPECT_EQ(glow.a, 0);
      }
    }
  }
  // Drawn: a glowing key puts its halo before its fill.
  theme::SetDefaults();
  Glowing();
  // At (0, 0) the button is at rest. A primary one glows, so its fill is not the first call, while
  // an ordinary one draws its fill first.
  for (bool primary : {false, true}) {
    rl::ClearRecordedCalls();
    Frame(At(0, 0), [&] { ButtonOpts o;
      o.Primary = primary;
      ctx.ButtonOpts("btn", kBox, "Go", o); });
    const rl::Call* fill = FillOf(kBox);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill != &rl::RecordedCalls()[0], primary) << "primary at rest glows, an ordinary one does not";
  }
}

TEST_F(Buttons, SizesAndGlyphs) {
  const float pad = theme::Pad;
  // The empty-label widths are 2 * Pad for small buttons and 2 * (Pad + 2) otherwise.
  EXPECT_EQ(ButtonWOpts("", Small()), 2 * pad);
  EXPECT_EQ(ButtonWOpts("", {}), 2 * (pad + 2));
  EXPECT_EQ(ButtonW("Save"), TextWidth("Save") + 2 * ButtonPadX());
  EXPECT_EQ(ButtonH(Small()), theme::WidgetHSmall);
  EXPECT_EQ(ButtonH({}), theme::WidgetH);

  const struct {
    rl::Rectangle r;
    float size;
  } cases[] = {{{0, 0, 20, 20}, 14}, {{0, 0, 40, 30}, 15}, {{0, 0, 8, 8}, 14}, {{0, 0, 64, 31}, 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(glyphSize(c.r), c.size);
    rl::ClearRecordedCalls();
    glyphIn{IconFillSolid}(c.r, theme::Fg);  // one fill box 11 units wide
    ASSERT_EQ(rl::RecordedCalls().size(), 1u);
    // The 11-unit fill scales by size / 14: 11 at size 14, and 11 * 15 / 14 ≈ 11.79 at size 15.
    EXPECT_FLOAT_EQ(rl::RecordedCalls()[0].rec.width, 11 * c.size / 14);
  }
}

TEST_F(Buttons, ChipsAndRings) {
  const rl::Rectangle r{10, 10, 16, 16};
  const struct {
    const char* what;
    rl::Color colour;
    int ring;
    int cells, fills;
    std::vector<rl::Color> rings;
  } cases[] = {
      {"transparent, quiet", {200, 0, 0, 0}, RingQuiet, 1 + 8, 0, {theme::Dim}},
      {"opaque, none", {200, 0, 0, 255}, RingNone, 0, 1, {}},
      {"translucent, hot", {200, 0, 0, 100}, RingHot, 1 + 8, 1, {theme::Accent}},
      {"opaque, selected", {200, 0, 0, 255}, RingSelected, 0, 1, {theme::Fg, theme::Bg}},
      {"opaque, unknown ring", {200, 0, 0, 255}, 7, 0, 1, {}},
      {"opaque, negative ring", {200, 0, 0, 255}, -1, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rl::ClearRecordedCalls();
    Chip(r, c.colour, c.ring);
    int cells = 0, fills = 0;
    std::vector<rl::Color> rings;
    for (const rl::Call& call : rl::RecordedCalls()) {
      // Rectangle calls in the chip's own colour count as fills and all others as cells; the
      // ternary picks which counter is incremented.
      if (call.kind == rl::CallKind::Rectangle) ++(call.color == c.colour ? fills : cells);
      if (call.kind == rl::CallKind::RectangleLines) rings.push_back(call.color);
    }
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(rings, c.rings);
  }
}

TEST_F(Buttons, FieldSurfaces) {
  // Distinct values make the source identifiable: radius 3 comes from RadiusControl, 7 from
  // RadiusCard, width 1 from BorderW and 2 from RingW.
  theme::shape.RadiusControl = 3;
  theme::shape.RadiusCard = 7;
  theme::shape.BorderW = 1;
  theme::shape.RingW = 2;
  const struct {
    FieldSurface s;
    bool focused, disabled;
    State state;
    float radius, width;
    rl::Color fill, frame;
  } cases[] = {
      {SurfaceInput, false, false, State::Rest, 3, 1, theme::FieldControl(State::Rest).Bg,
       theme::FieldControl(State::Rest).Border},
      {SurfaceInput, true, false, State::On, 3, 2, theme::FieldControl(State::On).Bg,
       theme::FieldControl(State::On).Border},
      {SurfaceInput, true, true, State::Inert, 3, 1, theme::FieldControl(State::Inert).Bg,
       theme::FieldControl(State::Inert).Border},
      {SurfacePreview, false, false, State::Rest, 7, 1, theme::FieldControl(State::Rest).Bg, theme::FieldEdge()},
      {SurfacePreview, true, false, State::On, 7, 2, theme::FieldControl(State::On).Bg, theme::FieldEdge()},
      {SurfacePreview, false, true, State::Inert, 7, 1, theme::FieldControl(State::Inert).Bg,
       theme::FieldControl(State::Inert).Border},
      {SurfaceTray, false, false, State::Rest, 7, 1, theme::TrayBg(), theme::FieldEdge()},
      {SurfaceTray, true, true, State::Inert, 7, 1, theme::FieldControl(State::Inert).Bg,
       theme::FieldControl(State::Inert).Border},
  };
  const rl::Rectangle r{0, 0, 100, 20};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.s.kind) + (c.focused ? " focused" : "") + (c.disabled ? " disabled" : ""));
    EXPECT_EQ(c.s.state(c.focused, c.disabled), c.state);
    EXPECT_EQ(c.s.radius(), c.radius);
    EXPECT_EQ(c.s.borderW(c.focused, c.disabled), c.width);
    rl::ClearRecordedCalls();
    Field(r, c.s, c.focused, c.disabled);
    const auto& calls = rl::RecordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, rl::CallKind::RectangleRounded);
    EXPECT_EQ(calls[0].color, c.fill);
    // For this 20-high rectangle the expected roundness is radius / 10, for example 0.3 for the
    // input radius 3.
    EXPECT_FLOAT_EQ(calls[0].roundness, c.radius / 10);
    EXPECT_EQ(calls[1].kind, rl::CallKind::RectangleRoundedLines);
    EXPECT_EQ(calls[1].color, c.frame);
    EXPECT_EQ(calls[1].thick, c.width);
  }
  EXPECT_EQ(FieldInset(), 2);
  // The inset of 2 comes off each side: {10, 10, 50, 20} becomes {12, 12, 46, 16}.
  EXPECT_TRUE(SameRect(FieldInner({10, 10, 50, 20}), {12, 12, 46, 16}));
}

TEST_F(Buttons, PaneKeysCentreAWholePixelSquareAndTakeTheWholeSlot) {
  const struct {
    rl::Rectangle slot, key, row;
  } cases[] = {
      {{10, 10, 30, 24}, {15, 12, 20, 20}, {10, 12, 30, 20}},
      {{10, 10.5f, 15, 40}, {10, 23, 15, 15}, {10, 23, 15, 15}},
      {{0.6f, 0.6f, 19, 19}, {0, 0, 19, 19}, {0.6f, 0, 19, 19}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameRect(paneKey(c.slot), c.key)) << paneKey(c.slot).x << ',' << paneKey(c.slot).y;
    EXPECT_TRUE(SameRect(PaneKeyRow(c.slot), c.row));
  }
  // The pointer in the slot's corner, outside the key: still hovered.
  const rl::Color tint = theme::KeyTintClose();
  rl::ClearRecordedCalls();
  // (11, 11) is in the slot but left of and above the key at (15, 12), yet the key's fill takes
  // the hover colour.
  Frame(At(11, 11), [&] { ctx.PaneButton("close", {10, 10, 30, 24}, IconClose, tint); });
  const rl::Call* fill = FillOf({15, 12, 20, 20});
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->color, theme::TintedControl(State::Hover, tint).Bg);
  bool clicked = false;
  // (11, 33) is below the key, which ends at 32, but inside the slot, which ends at 34; the click
  // still counts.
  Frame(Press(11, 33), [&] { ctx.PaneButton("close", {10, 10, 30, 24}, IconClose, tint); });
  Frame(Release(11, 33), [&] { clicked = ctx.PaneButton("close", {10, 10, 30, 24}, IconClose, tint); });
  EXPECT_TRUE(clicked);
}

TEST_F(Buttons, ToolsAndTogglesShowTheCallersOnFlag) {
  // Glow is turned on so that lit states put a halo before the fill.
  Glowing();
  const rl::Rectangle r{50, 50, 28, 28};
  const struct {
    bool toggle;
    bool on;
    input::Frame in;
    State state;
  } cases[] = {
      {false, true, At(0, 0), State::On},      {false, true, At(60, 60), State::OnHover},
      {false, false, At(60, 60), State::Hover}, {true, true, At(0, 0), State::On},
      {true, false, Press(60, 60), State::Held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.toggle ? "toggle " : "tool ") + std::string(theme::StateName(c.state)));
    rl::ClearRecordedCalls();
    Frame(c.in, [&] {
      if (c.toggle) {
        ctx.IconToggleOpts("k", r, IconSolo, c.on, {});
      } else {
        ctx.ToolButton("k", r, IconBrush, c.on, {});
      }
    });
    // A release away from the key, so a Press case cannot leave a held button for the next case.
    Frame(Release(0, 0), [] {});  // let go of any press
    const theme::Control col = c.toggle ? theme::ToggleControl(c.state) : theme::IconControl(c.state);
    const rl::Call* fill = FillOf(r);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, col.Bg);
    // Lit states draw a halo first, so their fill is not the first recorded call.
    EXPECT_EQ(fill != &rl::RecordedCalls()[0], theme::Lit(c.state)) << "lit keys glow";
  }
  // A toggle reports the click; the caller's flag decides what it shows next.
  bool on = false;
  const auto toggle = [&](const input::Frame& in) {
    Frame(in, [&] {
      if (ctx.IconToggleOpts("t", r, IconSolo, on, {})) on = !on;
    });
  };
  // The press alone reports no click, so on stays false; the release over the key flips it.
  toggle(Press(60, 60));
  EXPECT_FALSE(on);
  toggle(Release(60, 60));
  EXPECT_TRUE(on);
  rl::ClearRecordedCalls();
  // With the pointer away, the toggle shows the On fill purely from the caller's flag.
  toggle(At(0, 0));
  ASSERT_NE(FillOf(r), nullptr);
  EXPECT_EQ(FillOf(r)->color, theme::ToggleControl(State::On).Bg);
}

TEST_F(Buttons, TooltipsOnlyWithTexts) {
  const rl::Rectangle r{50, 50, 28, 28};
  RestOn(60, 60, [&] { ctx.IconAction("a", r, IconCopy); });
  // An icon action without opts and a pane button get no tooltip; TipUp reports an empty id.
  EXPECT_EQ(ctx.TipUp(), "");
  RestOn(60, 60, [&] { ctx.PaneButton("p", r, IconHelp, theme::KeyTintHelp()); });
  EXPECT_EQ(ctx.TipUp(), "");
  RestOn(60, 60, [&] { ctx.IconActionOpts("b", r, IconCopy, Tipped("Copy", "Copies the selection", false, "")); });
  // With texts given, TipUp returns the id of the key whose tooltip is up.
  EXPECT_EQ(ctx.TipUp(), "b");
  // Starts true so that false proves the disabled key returned no click.
  bool clicked = true;
  RestOn(60, 60, [&] {
    clicked = ctx.ToolButton("t", r, IconBrush, false, Tipped("Brush", "", true, "No layer"));
  });
  EXPECT_EQ(ctx.TipUp(), "t") << "a disabled key still explains itself";
  EXPECT_FALSE(clicked);
}

TEST_F(Buttons, MarkActionDrawsTheCallersContentInTheGlyphColour) {
  const rl::Rectangle r{10, 10, 24, 24};
  rl::Rectangle got{};
  rl::Color gotColour{};
  int calls = 0;
  const auto mark = [&](rl::Rectangle in, rl::Color c) {
    got = in;
    gotColour = c;
    ++calls;
  };
  // The pointer at (20, 20) is over the key, so the painter receives the whole box and the hover
  // glyph colour, once per frame.
  Frame(At(20, 20), [&] { ctx.MarkAction("m", r, mark, {}); });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(SameRect(got, r));
  EXPECT_EQ(gotColour, theme::IconControl(State::Hover).Glyph);
  rl::ClearRecordedCalls();
  // An empty painter is skipped; only the key's fill and frame are recorded.
  Frame(At(20, 20), [&] { ctx.MarkAction("m", r, painter{}, {}); });
  EXPECT_EQ(rl::RecordedCalls().size(), 2u) << "no painter: fill and frame only";
}

TEST_F(Buttons, BlockWithMarkCentresTheLastLineAndItsMark) {
  const std::string text = "Made with care by people who draw small sprites";
  const rl::Rectangle r{20, 40, 200, 100};
  // The text width that leaves room for the mark: 200 gives 179 and 10 gives 7.
  EXPECT_EQ(markTextW(200), 179);
  EXPECT_EQ(markTextW(10), 7);
  EXPECT_EQ(BlockWithMarkH(text, 200), BlockH(text, 179));
  rl::ClearRecordedCalls();
  BlockWithMark(r, text, theme::Fg, IconHeartSmall);
  std::vector<rl::Call> texts, discs;
  for (const rl::Call& c : rl::RecordedCalls()) {
    if (c.kind == rl::CallKind::Text) texts.push_back(c);
    if (c.kind == rl::CallKind::Circle) discs.push_back(c);
  }
  ASSERT_GE(texts.size(), 2u);
  // Every line is 16 high, so the block's height is the line count times 16.
  EXPECT_EQ(float(texts.size()) * 16, BlockWithMarkH(text, 200));
  const rl::Call& last = texts.back();
  // The last line's width plus 21 for the mark is centred in r and truncated to a whole pixel.
  const float lw = TextWidth(last.text) + 21;
  const float x = std::trunc(r.x + (r.width - lw) / 2);
  EXPECT_EQ(last.rec.x, x);
  EXPECT_EQ(last.rec.y, r.y + 16 * float(texts.size() - 1));
  // The heart's discs sit in the 14-pixel box closing the line.
  ASSERT_EQ(discs.size(), 2u);
  for (const auto& d : discs) {
    // Each disc centre must lie inside the 14-pixel box ending at the line's right edge, with one
    // pixel of tolerance on either side.
    EXPECT_GT(d.points[0].x, x + lw - 15);
    EXPECT_LT(d.points[0].x, x + lw + 1);
  }
  rl::ClearRecordedCalls();
  // An empty text and a zero-width rectangle each draw nothing.
  BlockWithMark(r, "", theme::Fg, IconHeartSmall);
  BlockWithMark({0, 0, 0, 50}, text, theme::Fg, IconHeartSmall);
  EXPECT_TRUE(rl::RecordedCalls().empty());
}

}  // namespace
}  // namespace ui
