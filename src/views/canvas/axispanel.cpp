/*
 * Builds the mirror-axes bar and runs the popup that shows it. axisBar only declares items; their
 * lambdas run when the solved bar is drawn and read d.Sym then, while the choice of which items
 * exist is made from d.Sym when the bar is built. Open and Process both measure through
 * axisPanelSize, which builds the bar with a null context. Process then draws it with the real
 * context and handles the cycle key. Every change raises the display revision and adds no undo
 * step.
 */
#include "views/canvas/axispanel.h"

#include <array>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/ids.h"
#include "ui/icons.h"
#include "ui/scratch.h"

namespace views {

namespace {

constexpr float kToggleW = 30, kButtonW = 26;
// Glyphs for axes 0 to 3, indexed by axis, in the same order as doc::AxisNames.
constexpr std::array<std::string_view, 4> kFaces{"|", "-", "\\", "/"};

// "%s.sym%d" and "%s.nudge%d%d" (the step with its sign).
ui::IdBuf& symID(ui::IdBuf& b, std::string_view id, int axis) { return b.Add(id).Add(".sym").Add(axis); }
ui::IdBuf& nudgeID(ui::IdBuf& b, std::string_view id, int axis, int step) {
  return b.Add(id).Add(".nudge").Add(axis).Add(step);
}

}  // namespace

ui::Bar axisBar(ui::Context* ctx, std::string_view id, doc::Document& d) {
  doc::Symmetry& s = d.Sym;
  ui::Bar b = ui::NewBar();
  ui::BarGroup axes = b.Group();
  for (int a = 0; a < 4; ++a) {
    axes.Item(kToggleW, [ctx, id, &d, a](rl::Rectangle q) {
      doc::Symmetry& sym = d.Sym;
      ui::IdBuf bid;
      symID(bid, id, a);
      // Axes 2 and 3 are the diagonals; CanDiagonal is checked each time the item draws, so
      // centring or nudging can swap the toggle for the disabled button.
      if (a >= 2 && !sym.CanDiagonal()) {
        // A plain button in place of the toggle; an axis that is on stays on.
        ui::ButtonOpts o;
        o.Disabled = true;
        o.Why = i18n::TV("diagonals need a canvas whose sides differ by an even number");
        ctx->ButtonOpts(bid, q, kFaces[size_t(a)], o);
        return;
      }
      if (ctx->Toggle(bid, q, kFaces[size_t(a)], sym.On[size_t(a)])) {
        sym.Toggle(doc::Axis(a));
        d.TouchDisplay();
      }
      // Kept under the index a, so each of the four toggles keeps its own formatted tooltip
      // between frames.
      ctx->Tooltip(bid, ui::KeptText([&] { return i18n::Tf("%s axis", doc::AxisNames()[size_t(a)]); }, a));
    });
  }
  b.Sep();
  ui::BarGroup g2 = b.Group();
  // Decided at build time: "off" exists only while an axis is on, which shifts every later item by
  // one (centre is item 5 without it, 6 with it).
  if (s.Enabled()) {
    g2.Fit(i18n::TV("off"), [ctx, id, &d](rl::Rectangle q) {
      if (!ctx->Button(ui::IdBuf(id).Add(".symoff"), q, i18n::TV("off"))) return;
      d.Sym.Clear();
      d.TouchDisplay();
    });
  }
  g2.Item(kButtonW, [ctx, id, &d](rl::Rectangle q) {
    ui::IconOpts o;
    o.Label = i18n::TV("Centre the axes");
    o.Tip = i18n::TV("puts the mirror lines back in the middle of the canvas");
    if (!ctx->IconActionOpts(ui::IdBuf(id).Add(".symcentre"), q, ui::IconCrosshair, o)) return;
    // Compared with the old state so that centring axes already in the middle raises no revision
    // and leaves the document clean.
    const doc::Symmetry was = d.Sym;
    d.Sym.Centre(d.W, d.H);
    if (!(d.Sym == was)) d.TouchDisplay();
  });
  struct arrow {
    int axis, step;
    ui::Icon icon;
  };
  // Arrows only for axes 0 and 1; the step of ±1 goes to Nudge, and the order keeps the vertical
  // axis's pair before the horizontal's.
  static constexpr std::array<arrow, 4> kArrows{{{0, -1, ui::IconChevronLeft},
                                                 {0, 1, ui::IconChevronRight},
                                                 {1, -1, ui::IconChevronUp},
                                                 {1, 1, ui::IconChevronDown}}};
  ui::BarGroup g3 = b.Group();
  for (const arrow& ar : kArrows) {
    if (!s.On[size_t(ar.axis)]) continue;
    g3.Item(kButtonW, [ctx, id, &d, ar](rl::Rectangle q) {
      ui::IdBuf bid;
      if (!ctx->IconAction(nudgeID(bid, id, ar.axis, ar.step), q, ar.icon)) return;
      const doc::Symmetry was = d.Sym;
      d.Sym.Nudge(doc::Axis(ar.axis), ar.step);
      if (!(d.Sym == was)) d.TouchDisplay();
    });
  }
  return b;
}

std::pair<float, float> axisPanelSize(const doc::Document& d) {
  // Measuring draws nothing, so the document is never written here.
  const ui::Bar b = axisBar(nullptr, "axispanel", const_cast<doc::Document&>(d));
  const float w = b.FitWidth();
  // The height is solved at the fitted width. Each side gets theme::Pad, so both sizes grow by
  // twice the pad.
  return {w + 2 * theme::Pad, b.Solve(w).Height() + 2 * theme::Pad};
}

void AxisPanel::Open(rl::Rectangle at, ui::MenuSide s, const doc::Document& d, rl::Rectangle bounds) {
  anchor = at;
  side = s;
  const auto [w, h] = axisPanelSize(d);
  OpenAt("axispanel", anchor, side, w, h, bounds);
}

void AxisPanel::Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds) {
  if (!IsOpen()) return;
  // Measured again every frame because the item count follows d.Sym. Switching an axis on adds
  // "off" and two arrows, which widens the popup.
  const auto [w, h] = axisPanelSize(d);
  ResizeAt(anchor, side, w, h, bounds);
  const auto [shown, inner] = Begin();
  if (!shown) return;
  axisBar(&ctx, "axispanel", d).Solve(inner.width).Draw(inner);
  // The popup holds the keyboard: the cycle key steps the axes here,
  // without the status line the shell's key writes.
  if (ctx.Take("tool.mirrorCycle")) {
    d.Sym.Cycle();
    d.TouchDisplay();
  }
  End(ctx);
}

}  // namespace views
