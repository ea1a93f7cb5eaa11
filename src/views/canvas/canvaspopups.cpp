/*
 * Builds three small popups anchored to a rectangle on the canvas: an options bar with one toggle
 * for overwriting on paste, a slider for the active layer's opacity, and a bar with one button
 * that places or pastes as a new layer. Each popup's Open keeps the anchor and side and opens at a
 * measured size. Process measures again and re-places the popup against the current bounds every
 * frame, then draws between Begin and End. The bars are built by one function for both jobs: with
 * a null context and target they are only measured, with real ones they are drawn.
 */
#include "views/canvas/canvaspopups.h"

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/icons.h"
#include "ui/ids.h"
#include "ui/section.h"
#include "ui/slider.h"
#include "views/canvas/canvas.h"

namespace views {

namespace {

constexpr float kButtonW = 26;
constexpr float kOpacityW = 300;

// Takes the bar's fitted width, solves the layout at that width to get its height, and pads both
// sides by theme::Pad.
std::pair<float, float> barSize(const ui::Bar& b) {
  const float w = b.FitWidth();
  return {w + 2 * theme::Pad, b.Solve(w).Height() + 2 * theme::Pad};
}

}  // namespace

// ---- canvas options -------------------------------------------------------------------

ui::Bar canvasOptionsBar(ui::Context* ctx, std::string_view id, doc::Document& d) {
  ui::Bar b = ui::NewBar();
  // The item captures the document by reference, so the toggle reads and sets the live tool
  // setting when the bar is drawn.
  b.Group().Item(kButtonW, [ctx, id, &d](rl::Rectangle q) {
    ui::IconOpts o;
    o.Label = i18n::TV("Overwrite on paste");
    o.Tip = blitTip(d.Tool.FullBlit, d.Floating() != nullptr);
    // Not an undo step, and saved nowhere: tool settings live with the run.
    if (ctx->IconToggleOpts(ui::IdBuf(id).Add(".blit"), q, ui::IconOverwrite, d.Tool.FullBlit, o))
      d.SetFullBlit(!d.Tool.FullBlit);
  });
  return b;
}

std::pair<float, float> canvasOptionsSize(const doc::Document& d) {
  // Measuring draws nothing, so the document is never written here.
  return barSize(canvasOptionsBar(nullptr, "canvasoptions", const_cast<doc::Document&>(d)));
}

// The anchor and side are kept because Process calls ResizeAt with them on every later frame.
void CanvasOptions::Open(rl::Rectangle at, ui::MenuSide s, const doc::Document& d, rl::Rectangle bounds) {
  anchor = at;
  side = s;
  const auto [w, h] = canvasOptionsSize(d);
  OpenAt("canvasoptions", anchor, side, w, h, bounds);
}

void CanvasOptions::Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds) {
  if (!IsOpen()) return;
  const auto [w, h] = canvasOptionsSize(d);
  // Measuring again each frame keeps the popup fitted and inside the bounds as they change.
  ResizeAt(anchor, side, w, h, bounds);
  const auto [shown, inner] = Begin();
  if (!shown) return;
  canvasOptionsBar(&ctx, "canvasoptions", d).Solve(inner.width).Draw(inner);
  End(ctx);
}

// ---- layer opacity ----------------------------------------------------------------------

std::pair<float, float> opacityPanelSize() {
  // The width is fixed at kOpacityW; the height is the slider's height for the label at that
  // width, each padded by theme::Pad.
  return {kOpacityW + 2 * theme::Pad, ui::SliderH(i18n::TV("Opacity"), kOpacityW) + 2 * theme::Pad};
}

void OpacityPanel::Open(rl::Rectangle at, ui::MenuSide s, rl::Rectangle bounds) {
  anchor = at;
  side = s;
  const auto [w, h] = opacityPanelSize();
  OpenAt("opacitypanel", anchor, side, w, h, bounds);
}

void OpacityPanel::Process(ui::Context& ctx, doc::Document& d, rl::Rectangle bounds) {
  if (IsOpen()) {
    const auto [w, h] = opacityPanelSize();
    ResizeAt(anchor, side, w, h, bounds);
    if (const auto [shown, inner] = Begin(); shown) {
      // With no active layer the popup opens empty, but End still runs.
      if (doc::Layer* l = d.ActiveLayer()) {
        const std::string_view label = i18n::TV("Opacity");
        ui::Stack st = ui::NewStackIn(inner);
        const rl::Rectangle row = st.Row(ui::SliderH(label, inner.width));
        float v = l->Opacity;
        // The slider writes only into the local v; ChangingComposite is called before l->Opacity
        // is written.
        if (ctx.Slider("opacitypanel.opacity", row, label, &v, 0, 1)) {
          // The canvas alone shows opacity: the model is not rebuilt.
          edit.ChangingComposite(d);
          l->Opacity = v;
        }
        ctx.Tooltip("opacitypanel.opacity",
                    i18n::TV("how strongly this layer draws on the canvas — for seeing through it while you work. "
                             "The model and every export keep it solid"));
      }
      End(ctx);
    }
  }
  // Also while closed: a drag ends in the frame after it did, even when the
  // popup closed meanwhile.
  edit.Settle(ctx, d);
}

// ---- insert -------------------------------------------------------------------------------

ui::Bar insertBar(ui::Context* ctx, std::string_view id, InsertKind kind, InsertChoice* choice) {
  ui::Bar b = ui::NewBar();
  // When only measuring, ctx and choice are null.
  b.Group().Item(kButtonW, [ctx, id, kind, choice](rl::Rectangle q) {
    const bool picture = kind == InsertPicture;
    ui::IconOpts o;
    o.Label = picture ? i18n::TV("Place as layer") : i18n::TV("Paste as layer");
    o.Tip = picture ? i18n::TV("the picture on a new layer above the stack")
                    : i18n::TV("a new layer holding the copied pixels (ctrl+shift+V)");
    if (ctx->IconActionOpts(ui::IdBuf(id).Add(".aslayer"), q, picture ? ui::IconPictureAdd : ui::IconPasteLayer, o))
      *choice = picture ? InsertPlaceAsLayer : InsertPasteAsLayer;
  });
  return b;
}

// Measured with a null context and a null choice, so no button can be pressed and nothing is
// written.
std::pair<float, float> insertPanelSize(InsertKind kind) { return barSize(insertBar(nullptr, "insertpanel", kind, nullptr)); }

void InsertPanel::Open(rl::Rectangle at, ui::MenuSide s, InsertKind k, rl::Rectangle bounds) {
  anchor = at;
  side = s;
  kind = k;
  const auto [w, h] = insertPanelSize(kind);
  OpenAt("insertpanel", anchor, side, w, h, bounds);
}

// Returns InsertNothing when the panel is closed or not shown this frame.
InsertChoice InsertPanel::Process(ui::Context& ctx, rl::Rectangle bounds) {
  if (!IsOpen()) return InsertNothing;
  const auto [w, h] = insertPanelSize(kind);
  ResizeAt(anchor, side, w, h, bounds);
  const auto [shown, inner] = Begin();
  if (!shown) return InsertNothing;
  InsertChoice choice = InsertNothing;
  insertBar(&ctx, "insertpanel", kind, &choice).Solve(inner.width).Draw(inner);
  End(ctx);
  // A press closes the panel, so the caller gets each choice in one frame only.
  if (choice != InsertNothing) Close();
  return choice;
}

}  // namespace views
