// The canvas toolbar: SELECT, INSERT, CANVAS, LAYER and VIEW before the
// readout. The solved bar is kept between frames; its buttons read the
// frame's document, context and action when they are drawn, so a frame
// that changes nothing the layout depends on solves nothing.
#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/chips.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/select.h"
#include "views/canvas/canvas.h"
#include "views/canvas/symmetrychip.h"

namespace views {

namespace {

// Width of every plain icon slot; the tests expect 26 for select, lasso, options, each layer icon
// and centre.
constexpr float kIconItem = 26;
// The mirror-axes slot is a little wider than an icon slot because it draws its own axes glyph
// rather than a stock icon.
constexpr float kAxesItem = 30;
// Bounds for the layer chip's width, so a one-letter name and a very long name both give a usable
// chip.
constexpr float kChipMin = 120, kChipMax = 200;

// Shared reason text for Paste, Place a picture and Clear when a paste is floating.
std::string_view inFlight() { return i18n::TV("place or cancel the paste in flight first"); }

// "%q is drawn at %d%%", rounded half up, 0.995 → 100.
int percentOf(float opacity) { return int(100 * double(opacity) + 0.5); }

}  // namespace

// Clamps the select-style width of the name into [120, 200]: "a" gives 120, eighty 'w's give 200,
// and anything between keeps its own width. barPlan puts this width in its cache key, so a rename
// that changes the width solves the bar again.
float layerChipW(std::string_view name) { return std::clamp(ui::SelectW(name, 0), kChipMin, kChipMax); }

// Picks one of three texts for the active layer, and returns empty when there is no active layer.
std::string_view soloTip(const doc::Document& d) {
  const doc::Layer* l = d.ActiveLayer();
  if (!l) return {};
  // The count of soloed layers decides the case together with the active layer's own flag,
  // matching the click logic of the solo button.
  const int n = d.SoloCount();
  // The active layer is the only soloed one, so a click unsolos everything.
  if (l->Solo && n == 1)
    return ui::KeptText([&] { return i18n::Tf("only %q is showing — click to bring the other layers back", l->Name); },
                        l->Name);
  // Some layer is soloed but the active one is not alone in it, so a click makes it the only one.
  if (n > 0)
    return ui::KeptText([&] { return i18n::Tf("other layers are soloed — click to show %q alone instead", l->Name); },
                        l->Name);
  // Nothing is soloed.
  return ui::KeptText(
      [&] {
        return i18n::Tf("hide every layer but %q while you work on it — the 3D preview and exports are unaffected",
                        l->Name);
      },
      l->Name);
}

// Checks run in the same order as the Clear button's disabled state: a floating paste first, then
// no layer or no pixels.
std::string_view clearTip(const doc::Document& d) {
  if (d.Floating()) return inFlight();
  const doc::Layer* l = d.ActiveLayer();
  if (!l || !d.LayerHasPixels(d.Active)) return i18n::TV("this layer is already empty");
  return ui::KeptText(
      [&] {
        return i18n::Tf(
            "Clear — take everything off %q. The layers under it are untouched, and the selection makes no "
            "difference to it",
            l->Name);
      },
      l->Name);
}

// Only an opacity below 1 reports a percentage, so 0.995 reads "100%" while the toggle still shows
// lit.
std::string_view opacityTip(const doc::Layer& l) {
  if (l.Opacity < 1) {
    const int pc = percentOf(l.Opacity);
    return ui::KeptText(
        [&] {
          return i18n::Tf(
              "%q is drawn at %d%% on the canvas only — the model and every export keep it solid. Click to change",
              l.Name, pc);
        },
        l.Name, pc);
  }
  return i18n::TV(
      "see through this layer while you work — it changes the canvas alone, never the model or an export");
}

// The two flags pick one of four texts: full picks the overwrite wording, and floating picks the
// wording about the paste in flight.
std::string_view blitTip(bool full, bool floating) {
  if (full && floating)
    return i18n::TV(
        "Overwrite is on — this paste will erase the whole region it lands on, its empty space included. Click "
        "to land only its pixels instead");
  if (full)
    return i18n::TV(
        "Overwrite is on — a copy or cut will replace the region it lands on, empty space and all. Click for "
        "pixels only");
  if (floating)
    return i18n::TV(
        "Pixels only — this paste will add to what is already there. Click to make it erase the region it "
        "lands on instead");
  return i18n::TV(
      "Pixels only — a copy or cut adds to what is already there. Click to make it overwrite the region it "
      "lands on, empty space included");
}

// Returns true only for a click on an enabled toggle, and callers flip the mode on true. When
// blocked, the button is drawn as a disabled action carrying the reason, so it never reports a
// click.
bool Canvas::selectToggle(ui::Context& ctx, std::string_view id, ui::Icon icon, rl::Rectangle r, bool blocked,
                          bool on, std::string_view label, std::string_view tip) {
  ui::IconOpts o;
  o.Label = label;
  o.Tip = tip;
  if (blocked) {
    o.Disabled = true;
    o.Why = i18n::TV("the paste in flight has the canvas — drop or cancel it first");
    ctx.IconActionOpts(id, r, icon, o);
    return false;
  }
  return ctx.IconToggleOpts(id, r, icon, on, o);
}

void Canvas::declareSelectGroup(ui::Bar& b) {
  b.Group()
      .Caption(i18n::TV("SELECT"))
      .Item(kIconItem,
            [this](rl::Rectangle r) {
              // frame_ is read when the item draws, so frame_.d and frame_.ctx must be set for the
              // current frame before the solved bar is drawn.
              doc::Document& d = *frame_.d;
              if (selectToggle(*frame_.ctx, ui::IdBuf(frame_.id).Add(".select"), ui::IconSelectRect, r,
                               d.Floating() != nullptr, d.Tool.Select, i18n::TV("Select"),
                               i18n::TV("drag out a rectangle instead of painting — ctrl+A takes the layer's "
                                        "contents, and turning it off clears the box")))
                d.SetSelectMode(!d.Tool.Select);
            })
      .Item(kIconItem, [this](rl::Rectangle r) {
        doc::Document& d = *frame_.d;
        if (selectToggle(*frame_.ctx, ui::IdBuf(frame_.id).Add(".lasso"), ui::IconLasso, r, d.Floating() != nullptr,
                         d.Tool.Lasso, i18n::TV("Free select"),
                         i18n::TV("trace a region by hand — the loop closes itself on release")))
          d.SetLassoMode(!d.Tool.Lasso);
      });
}

void Canvas::declareInsertGroup(ui::Bar& b) {
  // Both INSERT items are split buttons and share this width.
  const float w = ui::SplitButtonW();
  b.Group()
      .Caption(i18n::TV("INSERT"))
      .Item(w,
            [this](rl::Rectangle r) {
              const bool floating = frame_.d->Floating() != nullptr;
              ui::SplitOpts o;
              o.MainTip = i18n::TV("Paste — onto this layer, then drag it into place (ctrl+V)");
              o.MenuTip = i18n::TV("where else this can land");
              // Paste needs something in the copy buffer and no floating paste; the floating
              // reason takes precedence over the empty-buffer one.
              if (floating || !frame_.canPaste) {
                o.Disabled = true;
                o.Why = floating ? inFlight() : i18n::TV("the copy buffer is empty — copy something first");
              }
              // A hit of 1 is the main half and 2 is the menu half. Both popups reuse OpenInsert
              // and InsertAt, and InsertKind tells them apart: 0 for paste, 1 for picture.
              const int hit = frame_.ctx->SplitButton(ui::IdBuf(frame_.id).Add(".paste"), r, ui::IconPaste, o);
              if (hit == 1) frame_.a->Paste = true;
              if (hit == 2) {
                frame_.a->OpenInsert = true;
                frame_.a->InsertAt = r;
                frame_.a->InsertKind = 0;
              }
            })
      .Item(w, [this](rl::Rectangle r) {
        const bool floating = frame_.d->Floating() != nullptr;
        ui::SplitOpts o;
        o.MainTip = i18n::TV(
            "Place a picture — open an image file, crop and size it, then drag it onto this layer");
        o.MenuTip = i18n::TV("where else this can land");
        // Placing a picture needs no copy buffer, so only a floating paste blocks it.
        if (floating) {
          o.Disabled = true;
          o.Why = inFlight();
        }
        const int hit = frame_.ctx->SplitButton(ui::IdBuf(frame_.id).Add(".placeimg"), r, ui::IconPicture, o);
        if (hit == 1) frame_.a->PlaceImage = true;
        if (hit == 2) {
          frame_.a->OpenInsert = true;
          frame_.a->InsertAt = r;
          frame_.a->InsertKind = 1;
        }
      });
}

void Canvas::declareCanvasGroup(ui::Bar& b) {
  b.Group()
      .Caption(i18n::TV("CANVAS"))
      .Item(kAxesItem,
            [this](rl::Rectangle r) {
              const doc::Symmetry& sym = frame_.d->Sym;
              // The glyph keeps its own colours: lit axes in the accent.
              const auto face = [&sym](rl::Rectangle q, rl::Color) { drawSymmetryAxes(sym, q); };
              ui::IconOpts o;
              o.Label = i18n::TV("Mirror axes");
              o.Tip = i18n::TV("choose which axes a stroke is repeated across");
              // The custom face ignores the button's colour, and a click opens the axis menu
              // anchored at this slot.
              if (frame_.ctx->MarkAction(ui::IdBuf(frame_.id).Add(".axes"), r, face, o)) {
                frame_.a->OpenAxisMenu = true;
                frame_.a->AxisMenuAt = r;
              }
            })
      .Item(kIconItem, [this](rl::Rectangle r) {
        ui::IconOpts o;
        o.Label = i18n::TV("Canvas options");
        o.Tip = i18n::TV("what a finished selection does, and how a paste lands");
        // The gear opens the options popup anchored at this slot.
        if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".options"), r, ui::IconGear, o)) {
          frame_.a->OpenOptions = true;
          frame_.a->OptionsAt = r;
        }
      });
}

void Canvas::declareLayerGroup(ui::Bar& b, float chipW) {
  b.Group()
      .Caption(i18n::TV("LAYER"))
      .Item(chipW,
            [this](rl::Rectangle r) {
              // barPlan declares this group only with an active layer, but each item still checks
              // and draws nothing if the layer is gone.
              const doc::Document& d = *frame_.d;
              const doc::Layer* l = d.ActiveLayer();
              if (!l) return;
              // The paste's landing layer is named only when it is this one
              // (after an undo or a new layer they can differ).
              const bool landsHere = d.Floating() && d.FloatLayer() == d.Active;
              ui::IconOpts o;
              o.Tip = ui::KeptText(
                  [&] {
                    // For example, depth 3 and ZOffset -1 give "depth 3, z -1"; %+d writes "+0"
                    // for a zero offset.
                    std::string t = i18n::Tf("drawing into %q — depth %d, z %+d", l->Name, l->Depth, l->ZOffset);
                    if (landsHere) t += i18n::T(" — the paste in flight lands here");
                    return t;
                  },
                  l->Name, l->Depth, l->ZOffset, landsHere);
              const std::string_view name = l->Name;
              // The chip is painted like a closed select showing the layer name, and a click asks
              // for the layer menu.
              const auto body = [name](rl::Rectangle q, rl::Color c) { ui::SelectBody(name, c, ui::painter(), q, 0); };
              if (frame_.ctx->MarkAction(ui::IdBuf(frame_.id).Add(".layer"), r, body, o)) {
                frame_.a->PickLayer = true;
                frame_.a->LayerMenuAt = r;
              }
            })
      .Item(kIconItem,
            [this](rl::Rectangle r) {
              doc::Document& d = *frame_.d;
              if (!d.ActiveLayer()) return;
              ui::IconOpts o;
              o.Label = i18n::TV("Solo layer");
              o.Tip = soloTip(d);
              // The toggle shows as lit whenever any layer is soloed, not only the active one.
              if (!frame_.ctx->IconToggleOpts(ui::IdBuf(frame_.id).Add(".solo"), r, ui::IconSolo, d.AnySolo(), o))
                return;
              // The only soloed layer unsolos everything; else it alone.
              const bool only = d.ActiveLayer()->Solo && d.SoloCount() == 1;
              // Clearing first and then soloing the active layer covers every case. If it was
              // soloed alone, everything ends unsoloed. If two were soloed, only the active one
              // stays. If another layer was soloed alone, the active one takes its place.
              d.ClearSolo();
              if (!only) d.SetSolo(d.Active);
            })
      .Item(kIconItem,
            [this](rl::Rectangle r) {
              doc::Document& d = *frame_.d;
              if (!d.ActiveLayer()) return;
              ui::IconOpts o;
              o.Label = i18n::TV("Clear layer");
              o.Tip = clearTip(d);
              // The disabled state matches clearTip's first two cases, so the reason shown and the
              // state agree.
              o.Disabled = d.Floating() || !d.LayerHasPixels(d.Active);
              if (!frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".clear"), r, ui::IconEraser, o)) return;
              // Every cell of the layer, whatever is selected: one step.
              d.BeginStroke();
              // ClearLayer's result decides between keeping exactly one undo step and aborting, so
              // a clear that changes nothing leaves no empty step.
              if (d.ClearLayer(d.Active)) {
                d.Commit();
              } else {
                d.Abort();
              }
            })
      .Item(kIconItem, [this](rl::Rectangle r) {
        const doc::Layer* l = frame_.d->ActiveLayer();
        if (!l) return;
        ui::IconOpts o;
        o.Label = i18n::TV("Layer opacity");
        o.Tip = opacityTip(*l);
        // The toggle is lit while the layer is see-through, but a click opens the opacity popup
        // instead of flipping anything.
        if (frame_.ctx->IconToggleOpts(ui::IdBuf(frame_.id).Add(".opacity"), r, ui::IconOpacity, l->Opacity < 1, o)) {
          frame_.a->OpenOpacity = true;
          frame_.a->OpacityAt = r;
        }
      });
}

void Canvas::declareViewGroup(ui::Bar& b) {
  b.Group().Caption(i18n::TV("VIEW")).Item(kIconItem, [this](rl::Rectangle r) {
    ui::IconOpts o;
    o.Label = i18n::TV("Centre canvas");
    o.Tip = i18n::TV("brings the artwork back to the middle of the view");
    // Centring is a request held on the canvas itself, not a field of the frame's action.
    if (frame_.ctx->IconActionOpts(ui::IdBuf(frame_.id).Add(".centreview"), r, ui::IconFitView, o))
      centreAsked = true;
  });
}

// Returns the cached plan unless something the layout depends on has changed.
const ui::BarPlan& Canvas::barPlan(float w, const doc::Document& d) {
  const doc::Layer* l = d.ActiveLayer();
  const float chipW = l ? layerChipW(l->Name) : 0;
  // The key holds the pane width, the chip width, the theme spacing and the data pointer of the
  // translated "SELECT" caption, so a new pointer there also forces a new solve.
  const barKey k{w, chipW, theme::GapTight, theme::Pad, theme::WidgetH, i18n::TV("SELECT").data()};
  if (k == barKey_) return bar_;
  ui::Bar b = ui::NewBar();
  b.Inset(theme::GapTight);
  declareSelectGroup(b);
  declareInsertGroup(b);
  declareCanvasGroup(b);
  // Without a layer the bar has four groups and eight slots, and rectOf in the tests shifts Centre
  // down by four.
  if (l) declareLayerGroup(b, chipW);
  declareViewGroup(b);
  // Adds the readout slot after the last group; the tests see it as a BarFill slot.
  b.Fill();
  bar_ = b.Solve(w);
  barKey_ = k;
  return bar_;
}

}  // namespace views
