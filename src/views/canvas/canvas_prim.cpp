// The canvas side of the Shapes tool: one frame of the gesture (colours
// fixed at the first press, the pointer held for a whole polygon, the shape
// written as one undo step) and its preview, drawn from the same cells the
// document writes.
#include <algorithm>
#include <cmath>
#include <string>

#include "doc/document.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/keyroles.h"
#include "views/canvas/canvas.h"
#include "views/common/pickslot.h"

namespace views {

void Canvas::handlePrim(ui::Context& ctx, std::string_view id, doc::Document& d, bool inside, rl::Rectangle area) {
  const bool pressed = inside && ctx.MousePressed(keys::ButtonLeft);
  if (!prim.Active && !pressed) return;
  if (!prim.Active) {
    const doc::Slot slot = PickSlot();
    primPrimary = brushColour(&d);
    primSecondary = d.SlotColor(slot == doc::Slot::Secondary ? doc::Slot::Primary : doc::Slot::Secondary);
  }
  PrimInput in;
  in.Pressed = pressed;
  in.Held = ctx.MouseDown(keys::ButtonLeft);
  in.Released = ctx.MouseReleased(keys::ButtonLeft);
  if (pressed) {
    std::string streak(id);
    streak += ".prim";
    in.Double = ctx.DoubleClicked(streak);
  }
  in.Cell = pixelAt(area, ctx.Mouse);
  in.Kind = d.Tool.Prim;
  // Read without being taken: Escape drops the shape and still clears the
  // selection.
  in.Finish = ui::actionPressed(keys::CtxCanvas2D, "prim.finish");
  in.Back = ui::actionPressed(keys::CtxCanvas2D, "prim.back");
  in.Cancel = ui::actionPressed(keys::CtxGlobal, "select.clear");
  prim = primInput(std::move(prim), in);
  settlePrim(ctx, id, d, prim, primPrimary, primSecondary);
}

void settlePrim(ui::Context& ctx, std::string_view id, doc::Document& d, PrimGesture& g, doc::Color primary,
                doc::Color secondary) {
  if (g.Commit) {
    d.BeginStroke();
    if (d.StrokePrim(g.Shape(d.Tool.PrimRegular), d.Tool.PrimFill, primary, secondary)) {
      d.Commit();
    } else {
      d.Abort();
    }
    g.Drop();
  }
  // The toolkit lets a grab go once no button is held; a polygon keeps the
  // pointer between its corners, so it takes it again every frame.
  if (g.Active) {
    ctx.GrabMouse(id);
  } else if (ctx.Grabbed(id)) {
    ctx.ReleaseMouse();
  }
}

void Canvas::drawPrimPreview(const doc::Document& d, rl::Rectangle screen) {
  if (!prim.Active || d.W <= 0) return;
  const doc::Prim p = prim.Shape(d.Tool.PrimRegular);
  if (p.Empty()) return;
  const float z = screen.width / float(d.W);
  if (!(z > 0)) return;
  // Only the cells the pane shows, which may lie beyond the canvas's edge.
  const rl::Rectangle a = LastArea();
  auto cellOf = [&](float px, float origin) {
    return int(std::clamp(std::floor((px - origin) / z), -1e9f, 1e9f));
  };
  const doc::Rect clip = doc::Rect::Of(cellOf(a.x, screen.x), cellOf(a.y, screen.y),
                                       cellOf(a.x + a.width, screen.x) + 1, cellOf(a.y + a.height, screen.y) + 1);
  primPreview(p, d.Tool.PrimFill, primPrimary, primSecondary, theme::Fg, clip, [&](int x0, int x1, int y, rl::Color c) {
    ui::Fill({screen.x + float(x0) * z, screen.y + float(y) * z, float(x1 - x0 + 1) * z, z}, c);
  });
}

}  // namespace views
