/*
 * Draws the pieces every control shares and runs their common input step. ctlInput turns an id, a
 * rectangle, a spec and an on flag into a ctlResult holding the click, a theme state and the
 * tooltip's texts; Swatch feeds that result into a ring choice, a fill and an optional corner
 * wedge. A tooltip request copies its texts into the context's tip_ and measures them with
 * tipShapeOf. It then places the box with tipBox and defers drawTip to the end of the frame, so
 * the tip covers whatever the frame drew after the request.
 */
#include "ui/controls.h"

#include <algorithm>

#include "rl/rl.h"
#include "ui/context.h"
#include "ui/framedump.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/text.h"

namespace ui {

// ---- rings --------------------------------------------------------------------------

void SelectionRing(int kind, rl::Rectangle r, float radius) {
  const theme::Shape& s = theme::shape;
  switch (kind) {
    // Two strokes of BorderW: Fg on the rectangle, then Bg inset by BorderW so the two sit side by
    // side, as in {0,0,20,20} giving an inner {1,1,18,18} when BorderW is 1.
    case RingSelected:
      StrokeR(r, radius, s.BorderW, theme::Fg);
      StrokeR(Inset(r, s.BorderW), radius, s.BorderW, theme::Bg);
      break;
    case RingHot:
      StrokeR(r, radius, s.RingW, theme::Accent);
      break;
    case RingQuiet:
      StrokeR(r, radius, s.BorderW, theme::FieldEdge());
      break;
    // Any other kind, RingNone and out-of-range values alike, draws nothing.
    default:
      break;
  }
}

// Order is the priority: selected beats hot, and hot beats framed.
int RingFor(bool selected, bool hot, bool framed) {
  if (selected) return RingSelected;
  if (hot) return RingHot;
  if (framed) return RingQuiet;
  return RingNone;
}

// ---- the control input step ----------------------------------------------------------

ctlResult Context::ctlInput(std::string_view id, rl::Rectangle r, const ctlSpec& spec, bool on) {
  // A disabled control never clicks or becomes active, and always reports Inert. It still takes
  // hover so its tooltip can show. The body is Tip alone, Why alone, or both joined by an em dash.
  // The joined text goes through KeepFrameText rather than a local string, because body is a view
  // returned inside the result.
  if (spec.Disabled) {
    hover(id, r);  // hot, so that the tooltip can say why
    NoteControl(*this, DumpKind(), id, r, on, true);
    std::string_view body = spec.Tip.empty() ? spec.Why : spec.Tip;
    if (!spec.Tip.empty() && !spec.Why.empty()) body = KeepFrameText(spec.Tip, " \u2014 ", spec.Why);
    return {false, theme::State::Inert, {spec.Label, body}};
  }
  ctlResult res;
  {
    // The braces limit the DumpAs object to the clicked call alone.
    const DumpAs shown(DumpKind(), on);  // clicked tells the dump
    res.clicked = clicked(id, r);
  }
  // On wins over Held. Held needs the pointer still over the control, so pressing and then
  // dragging off leaves the default state, which the tests read as Rest.
  const bool hot = Hot(id), active = Active(id);
  if (on && hot) {
    res.state = theme::State::OnHover;
  } else if (on) {
    res.state = theme::State::On;
  } else if (active && hot) {
    res.state = theme::State::Held;
  } else if (hot) {
    res.state = theme::State::Hover;
  }
  // Enabled controls show only Tip; Why is used only on the disabled path.
  res.tip = {spec.Label, spec.Tip};
  return res;
}

// ---- tooltips -----------------------------------------------------------------------

tipShape tipShapeOf(std::string_view name, std::string_view body, float maxW) {
  // The width is the wider of body and name, capped at maxW and then raised to kTipMinW. Because
  // the floor comes last, a negative maxW from a tiny window still gives 7. With pad 6, a one-line
  // body with 13 of ink gives bodyY 6 and h 13+6+6=25.
  const float pad = theme::Pad;
  float w = TextWidth(body);
  if (!name.empty()) w = std::max(w, TextWidth(name));
  w = std::max(std::min(w, maxW), kTipMinW);
  tipShape s;
  s.w = w;
  s.bodyY = pad;
  // A name pushes the body down by its ink plus pad and GapRow, for example 13+6+10=29. It also
  // sets h for a tip that has only a name.
  if (!name.empty()) {
    const float ink = BlockInkH(name, w);
    s.nameH = BlockH(name, w);
    s.h = ink + 2 * pad;
    s.bodyY = ink + pad + theme::GapRow;
  }
  // A name-only tip keeps the height computed from the name, and bodyY is reset to 0.
  if (body.empty()) {
    s.bodyY = 0;
    return s;
  }
  s.bodyH = BlockH(body, w);
  s.h = BlockInkH(body, w) + s.bodyY + pad;
  return s;
}

// The box sits 12 right of and 14 below the pointer. It shifts left when it would pass the right
// edge, and flips above the pointer when it would pass the bottom. Both coordinates are then
// clamped to 0. For example, pointer (100,780), box height 25 and screen 800: 794+25>800, so y
// becomes 780-14-25=741.
rl::Rectangle tipBox(rl::Vector2 pointer, float boxW, float boxH, float screenW, float screenH) {
  float x = pointer.x + 12;
  if (x + boxW > screenW) x = screenW - boxW;
  x = std::max(x, 0.0f);
  float y = pointer.y + 14;
  if (y + boxH > screenH) y = pointer.y - 14 - boxH;
  y = std::max(y, 0.0f);
  return {x, y, boxW, boxH};
}

// The Divider frame is one pixel larger than the box on each side, then come the Raised fill and
// the Selection rim. The body turns muted only when a name is drawn above it.
void drawTip(rl::Rectangle box, const tipShape& s, std::string_view name, std::string_view body) {
  const float radius = theme::shape.RadiusControl, pad = theme::Pad;
  FillR(Inset(box, -1), radius, theme::Divider);
  FillR(box, radius, theme::Raised);
  StrokeR(box, radius, theme::shape.BorderW, theme::Selection);
  if (s.nameH > 0) Block({box.x + pad, box.y + pad, s.w, s.nameH}, name, theme::TextPrimary());
  Block({box.x + pad, box.y + s.bodyY, s.w, s.bodyH}, body, s.nameH > 0 ? theme::TextMuted() : theme::TextPrimary());
}

void Context::tooltip(std::string_view id, std::string_view name, std::string_view body) {
  // The tip is skipped when both texts are empty or tooltips are off for the whole context.
  if ((name.empty() && body.empty()) || NoTooltips) return;
  // Asked while hot: the timer is one that shows something when it turns.
  if (hot_ == id) tipAsked_.assign(id);
  // Kept this frame (KeepTip) before the control asked again: drawn once.
  if (!hovered(id) || tipUp_ == id) return;
  // Marks the tip as up this frame, so a second request for the same id in the frame returns
  // above.
  tipUp_.assign(id);
  const float sw = float(rl::GetScreenWidth()), sh = float(rl::GetScreenHeight());
  const float pad = theme::Pad;
  // The cap is also limited by the screen width less both pads. The box adds the two pads to the
  // text column: with a 63-wide text and the pointer at (110,110), the box is {122,124,75,48}.
  tip_.shape = tipShapeOf(name, body, std::min(sw - 2 * pad, kTipMaxW));
  tip_.box = tipBox(Mouse, tip_.shape.w + 2 * pad, tip_.shape.h, sw, sh);
  // The deferred lambda reads tip_ at the end of the frame, so name and body are copied here
  // rather than kept as views.
  tip_.name.assign(name);
  tip_.body.assign(body);
  Defer([this] { drawTip(tip_.box, tip_.shape, tip_.name, tip_.body); });
}

rl::Color labelColour(theme::State s) {
  return s == theme::State::Inert ? theme::TextInert() : theme::TextPrimary();
}

// ---- swatches, wedges, bars ---------------------------------------------------------------

int Context::Swatch(std::string_view id, rl::Rectangle r, rl::Color c, int flags) {
  // Bit 1 of flags marks the swatch as selected and bit 2 asks for the corner wedge. The input
  // step gets an empty spec, so the swatch never has a tooltip.
  const bool selected = (flags & 1) != 0;
  const ctlResult in = ctlInput(id, r, {}, selected);
  const float radius = theme::shape.RadiusControl;
  chipFill(r, c);
  int ring = RingNone;
  if (selected) {
    ring = RingSelected;
  } else if (in.state == theme::State::Hover || in.state == theme::State::Held) {
    ring = RingHot;
  }
  SelectionRing(ring, r, radius);
  if (flags & 2) CornerWedge(r);
  // Returns 0 without a click, 2 for a click with Ctrl down, otherwise 1.
  if (!in.clicked) return 0;
  return ctrlDown() ? 2 : 1;
}

void CornerWedge(rl::Rectangle r) {
  // The leg is 7 but never longer than either side: a 4-wide rectangle gets a leg of 4.
  const float s = std::min({7.0f, r.width, r.height});
  const float x = r.x + r.width, y = r.y + r.height;
  rl::DrawTriangle({x, y - s}, {x - s, y}, {x, y}, theme::Bg);
  // The Fg triangle is 2 shorter in each leg and drawn over the Bg one, leaving a Bg strip along
  // the hypotenuse. For {0,0,20,20} the triangles run (20,13),(13,20) and (20,15),(15,20).
  rl::DrawTriangle({x, y - s + 2}, {x - s + 2, y}, {x, y}, theme::Fg);
}

void ProgressBar(rl::Rectangle r, float fraction) {
  // Written as fraction >= 0 so that NaN fails the test and becomes 0; values above 1 clamp to 1.
  const float f = fraction >= 0 ? std::min(fraction, 1.0f) : 0.0f;  // NaN reads as 0
  // The track is 6 high and centred on the rectangle: {0,10,100,20} gives y 17. The fill is drawn
  // only when its width is positive.
  const float cy = r.y + r.height / 2;
  const float radius = theme::shape.Rounded() ? 3.0f : 0.0f;
  FillR({r.x, cy - 3, r.width, 6}, radius, theme::Well());
  if (f * r.width > 0) FillR({r.x, cy - 3, f * r.width, 6}, radius, theme::WellFill());
}

}  // namespace ui
