#pragma once
// Keys and the surfaces controls sit on. Every clickable control runs one
// short pipeline: Context::ctlInput reads the pointer and picks a state, the
// state's colours come from the theme family of the control, drawKey draws
// glow, fill, frame and content, and the tooltip is asked for. The push and
// icon buttons themselves are Context members (context.h); this header holds
// their options, sizes and the drawing they share, plus the field surfaces
// and colour chips. Stateless; main thread only.
#include <string_view>
#include <type_traits>

#include "rl/core/types.h"
#include "theme/theme.h"
#include "ui/icons.h"

namespace ui {

struct ctlSpec;

// ---- content painters ---------------------------------------------------------------

// A borrowed callable that draws a control's content into a rectangle in a
// colour. It refers to the callable it was made from, which must outlive
// the call it is passed to (a temporary does, for the length of that call).
// An empty painter draws nothing.
class painter {
 public:
  painter() = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, painter>)
  painter(const F& f)  // NOLINT: implicit, like a function reference
      : obj_(&f), call_([](const void* o, rl::Rectangle r, rl::Color c) { (*static_cast<const F*>(o))(r, c); }) {}
  explicit operator bool() const { return call_ != nullptr; }
  void operator()(rl::Rectangle r, rl::Color c) const {
    if (call_) call_(obj_, r, c);
  }

 private:
  const void* obj_ = nullptr;
  void (*call_)(const void*, rl::Rectangle, rl::Color) = nullptr;
};

// The label centred in the rectangle (TextCentered).
struct labelIn {
  std::string_view label;
  void operator()(rl::Rectangle r, rl::Color c) const;
};

// The icon centred at max(14, trunc(min(w, h) / 2)) pixels.
struct glyphIn {
  Icon icon;
  void operator()(rl::Rectangle r, rl::Color c) const;
};
float glyphSize(rl::Rectangle r);

// Glow (nothing when transparent or the theme does not glow), the fill Bg,
// the frame Border at BorderW, then the content in Glyph.
void drawKey(rl::Color glow, const theme::Control& col, rl::Rectangle r, float radius, const painter& content);
// The glow of a control in a state: GlowOf(fill) when lit, else transparent.
rl::Color glowFor(const theme::Control& col, bool lit);

// ---- push buttons ---------------------------------------------------------------------

// The zero value is an ordinary enabled button. The texts are views: they
// must live until the button's call returns.
struct ButtonOpts {
  bool Primary = false;   // the accent call to action, lit in every state but Inert
  bool Small = false;     // WidgetHSmall high, Pad at the sides
  bool Disabled = false;  // inert, but hovered so that the tooltip says why
  std::string_view Tip;   // tooltip body
  std::string_view Why;   // why it is disabled, joined to the body

  ctlSpec ctl() const;  // no title line: the button shows its own text
  theme::Control colours(theme::State s) const;
  bool lit(theme::State s) const;
};

// The label's width at size 13 and the side insets.
float ButtonWOpts(std::string_view label, const ButtonOpts& o);
float ButtonW(std::string_view label);
float ButtonH(const ButtonOpts& o);
float ButtonPadX();  // Pad + 2

// ---- icon buttons ------------------------------------------------------------------------

// The zero value is an enabled button without a tooltip.
struct IconOpts {
  bool Disabled = false;
  std::string_view Label;  // the action's name: the tooltip's title line
  std::string_view Tip;    // tooltip body
  std::string_view Why;    // why it is disabled

  ctlSpec ctl() const;
};

// The square pane-chrome key centred in r: side min(w, h) capped at 20, the
// corner truncated to whole pixels.
rl::Rectangle paneKey(rl::Rectangle r);
// A row as high as that key, across the whole width of r.
rl::Rectangle PaneKeyRow(rl::Rectangle r);

// ---- field surfaces, rings and chips ------------------------------------------------------------

// The kind of surface a field is drawn on.
struct FieldSurface {
  int kind = 0;

  // Inert when disabled, On when focused, else Rest.
  theme::State state(bool focused, bool disabled) const;
  // RadiusControl for inputs, RadiusCard for the others.
  float radius() const;
  // RingW when focused and enabled, else BorderW.
  float borderW(bool focused, bool disabled) const;
};
inline constexpr FieldSurface SurfaceInput{0};    // inputs, edit fields, lists, timelines
inline constexpr FieldSurface SurfacePreview{1};  // preview frames, tree slabs
inline constexpr FieldSurface SurfaceTray{2};     // toolbar trays, the tool pane

void FieldBody(rl::Rectangle r, FieldSurface s, bool focused, bool disabled);
void FieldFrame(rl::Rectangle r, FieldSurface s, bool focused, bool disabled);
void Field(rl::Rectangle r, FieldSurface s, bool focused, bool disabled);
float FieldInset();                       // 1 + BorderW
rl::Rectangle FieldInner(rl::Rectangle r);  // r inset by FieldInset

// A colour chip: a 4-pixel checkerboard under a colour that is not opaque,
// the colour at RadiusControl, then ring kind 3 as one Dim outline and any
// other kind through SelectionRing.
void Chip(rl::Rectangle r, rl::Color c, int ring);
// The checkerboard and the colour of a chip, without a ring.
void chipFill(rl::Rectangle r, rl::Color c);

}  // namespace ui
