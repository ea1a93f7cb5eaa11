/*
 * Draws and handles four small controls: a split button, a tile, a text link and a current-row
 * mark. The split button runs its main and menu parts as two controls with derived ids, then
 * paints them as one key in a combined state. The tile eases a hover glow across frames and wraps
 * its label under the icon. The link reacts only inside a box as wide as its text. Free sizing
 * helpers let callers lay out before drawing, and each control returns its click for the caller to
 * act on.
 */
#include "ui/chips.h"

#include <algorithm>
#include <cmath>

#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/icons.h"
#include "ui/ids.h"
#include "ui/text.h"

namespace ui {

namespace {
constexpr float kLinkH = 16;
constexpr int kCursorHand = 4;
}  // namespace

// ---- split button ---------------------------------------------------------------------

float SplitMenuW() { return 9 + ButtonPadX(); }
// With the ButtonPadX the tests see (8), the menu part is 17 wide and the whole button 43.
float SplitButtonW() { return SplitMenuW() + 26; }

std::pair<rl::Rectangle, rl::Rectangle> splitLayout(rl::Rectangle r) {
  // The menu part is clamped to 0..r.width, so a rectangle narrower than it is all menu: a 12-wide
  // one gives a main part of width 0 and a menu part of 12.
  const float m = std::max(0.0f, std::min(SplitMenuW(), r.width));
  return {{r.x, r.y, r.width - m, r.height}, {r.x + r.width - m, r.y, m, r.height}};
}

theme::State louder(theme::State main, theme::State menu) {
  if (main == theme::State::Inert || menu == theme::State::Inert) return theme::State::Inert;
  // A hovered or held main part wins; a resting main part shows the menu part's state, so hovering
  // the menu lights the whole key.
  return main != theme::State::Rest ? main : menu;
}

int Context::SplitButton(std::string_view id, rl::Rectangle r, Icon icon, const SplitOpts& o) {
  const auto [mainR, menuR] = splitLayout(r);
  // The parts are separate controls under id.main and id.menu, so each has its own hover, press
  // and tip.
  IdBuf mainID(id), menuID(id);
  mainID.Add(".main");
  menuID.Add(".menu");
  // A part without width takes no pointer.
  const rl::Rectangle mainHit = mainR.width > 0 ? mainR : rl::Rectangle{};
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult a = ctlInput(mainID, mainHit, {o.Disabled, {}, o.MainTip, o.Why}, false);
  const bool menuOff = o.Disabled || o.MenuDisabled;
  // The menu part is off when either flag is set; when the whole button is off it shows the shared
  // reason, otherwise its own.
  const ctlResult b = ctlInput(menuID, menuR, {menuOff, {}, o.MenuTip, o.Disabled ? o.Why : o.MenuWhy}, false);
  // A menu part off on its own leaves the key in the main part's state.
  const theme::State st = o.Disabled || !o.MenuDisabled ? louder(a.state, b.state) : a.state;
  const theme::Control col = theme::IconControl(st);
  drawKey(glowFor(col, theme::Lit(st)), col, r, theme::shape.RadiusControl, painter());
  if (mainR.width > 0) drawIcon(icon, mainR, glyphSize(mainR), col.Glyph);
  // The chevron takes the menu part's own state, so an off menu part looks inert even inside a lit
  // key.
  drawIcon(IconChevronDown, menuR, 9, theme::IconControl(b.state).Glyph);
  showTip(mainID, a.tip);
  showTip(menuID, b.tip);
  // 1 for a main click, 2 for a menu click, 0 for none; the main part is checked first.
  if (a.clicked) return 1;
  if (b.clicked) return 2;
  return 0;
}

// ---- tiles ----------------------------------------------------------------------------

float longestWordW(std::string_view s) {
  float best = 0;
  size_t i = 0;
  constexpr std::string_view space = " \t\n\r\f\v";
  while (i < s.size()) {
    const size_t a = s.find_first_not_of(space, i);
    if (a == std::string_view::npos) break;
    // The last word has no trailing space, so npos is clamped to the string's end; text with no
    // word returns 0.
    const size_t e = std::min(s.find_first_of(space, a), s.size());
    best = std::max(best, TextWidthAt(13, s.substr(a, e - a)));
    i = e;
  }
  return best;
}

float TileW(std::span<const std::string_view> labels) {
  float w = theme::TileSize;
  for (std::string_view l : labels) w = std::max(w, longestWordW(l) + 2 * theme::Pad);
  // Starts at TileSize and widens to the longest single word plus Pad on both sides, capped at
  // twice TileSize and truncated to a whole pixel; only words count, not whole labels.
  return std::trunc(std::min(w, 2 * theme::TileSize));
}

int TileLines(std::string_view label, float w) { return BlockLines(label, w - 2 * theme::Pad); }

// The icon square, GapTight, one kLineH per label line and Pad below; two lines add 32.
float TileH(int lines) { return theme::TileSize + theme::GapTight + kLineH * float(lines) + theme::Pad; }

bool Context::TileButton(std::string_view id, rl::Rectangle r, Icon icon, std::string_view label,
                         std::string_view tip) {
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult in = ctlInput(id, r, {false, {}, tip, {}}, false);
  const theme::Control col = theme::IconControl(in.state);
  // Glow target: full on hover, 0.55 while held, none otherwise; easeExp moves toward it at rate
  // 14 under id.lit, so the glow fades over frames.
  const float target = in.state == theme::State::Hover || in.state == theme::State::OnHover ? 1.0f
                       : in.state == theme::State::Held                                       ? 0.55f
                                                                                                : 0.0f;
  IdBuf key(id);
  key.Add(".lit");
  const float lit = easeExp(key, target, 14);
  rl::Color glow = theme::GlowOf(col.Bg, true);
  // Glow alpha is GlowAlpha scaled by the eased level and clamped to a byte, or 0 when the shape
  // draws no glows.
  glow.a = theme::shape.Glows() ? uint8_t(std::clamp(lit * theme::shape.GlowAlpha, 0.0f, 255.0f)) : 0;
  const float ts = theme::TileSize;
  // The icon is centred in the top TileSize square at half its shorter side but at least 14, and
  // the label is wrapped below inside Pad margins only when that space has area.
  const auto content = [&](rl::Rectangle, rl::Color c) {
    const rl::Rectangle sq{r.x, r.y, r.width, ts};
    drawIcon(icon, sq, std::max(14.0f, std::min(sq.width, sq.height) / 2), c);
    const rl::Rectangle lb{r.x + theme::Pad, r.y + ts + theme::GapTight, r.width - 2 * theme::Pad,
                           r.height - ts - theme::GapTight};
    if (lb.width > 0 && lb.height > 0) BlockIn(lb, label, c, true, true);
  };
  drawKey(glow, col, r, theme::shape.RadiusTile, content);
  showTip(id, in.tip);
  return in.clicked;
}

// ---- link -----------------------------------------------------------------------------

float LinkW(std::string_view text) { return TextWidthAt(13, text); }

rl::Rectangle linkBox(rl::Rectangle r, std::string_view text) {
  // The box is the text's width clamped to 0..r.width, centred in r and 16 high; text wider than r
  // gives a box exactly r's width at r.x.
  const float w = std::max(0.0f, std::min(LinkW(text), r.width));
  return {r.x + (r.width - w) / 2, r.y, w, kLinkH};
}

bool Context::LinkOpts(std::string_view id, rl::Rectangle r, std::string_view text, const ui::LinkOpts& o) {
  const rl::Rectangle box = linkBox(r, text);
  const DumpAs dumpAs(Drawn::Button);
  const ctlResult in = ctlInput(id, box, {o.Disabled, {}, o.Tip, o.Why}, false);
  showTip(id, in.tip);
  // A disabled link draws in the inert colour without underline or hand cursor and never reports a
  // click.
  if (in.state == theme::State::Inert) {
    TextAtSize(box.x, box.y, text, 13, theme::TextInert());
    return false;
  }
  const bool lit = in.state == theme::State::Hover || in.state == theme::State::Held;
  if (lit) SetCursor(kCursorHand);
  // Hovered or held links draw in the foreground colour with the hand cursor; otherwise they use
  // the accent.
  const rl::Color c = lit ? theme::Fg : theme::Accent;
  TextAtSize(box.x, box.y, text, 13, c);
  // The underline is the box's last pixel row, 15 below its top.
  Fill({box.x, box.y + 15, box.width, 1}, c);
  return in.clicked;
}

// ---- list rows ------------------------------------------------------------------------

void ListRowMark(rl::Rectangle r) { Fill({r.x, r.y, 2, r.height}, theme::Accent); }

}  // namespace ui
