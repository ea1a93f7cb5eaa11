// The image editor's viewport: the picture turned and mirrored by the GPU
// over a checkerboard, everything outside the crop dimmed, the crop frame
// with thirds and eight grips, the status strip, and the input that drags
// the crop, zooms about the pointer and pans.
#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/imageedit/imageedit.h"

namespace views {

// The fit scales the frame into the area less the margins on each side and the strip below. Zoom
// multiplies the fit, and the frame is centred above the strip, offset by pan. In the test, a 1000
// x 700 area and a 100 x 100 frame give a scale of 6.32.
editView editViewFor(rl::Rectangle area, double fw, double fh, float zoom, rl::Vector2 pan) {
  const float uw = area.width - 2 * kEditMargin, uh = area.height - 2 * kEditMargin - kEditStripH;
  float fit = 1;
  // Any side at or below zero, in the frame or in the usable space, leaves fit at 1, so the scale
  // never divides by zero.
  if (fw > 0 && fh > 0 && uw > 0 && uh > 0) fit = float(std::min(uw / fw, uh / fh));
  editView v;
  v.scale = fit * zoom;
  const float cx = area.x + area.width / 2 + pan.x, cy = area.y + (area.height - kEditStripH) / 2 + pan.y;
  v.origin = {cx - float(fw) * v.scale / 2, cy - float(fh) * v.scale / 2};
  return v;
}

// The crop's rectangle is grown by hit on every side; anything outside it returns 0. left is
// decided before right and top before bottom, so a crop narrower than twice hit yields the left or
// top handle. Corners are tested before edges, and edges before the body.
gizmo::Handle cropHandleAt(rl::Rectangle c, rl::Vector2 p, float hit) {
  if (p.x < c.x - hit || p.x > c.x + c.width + hit || p.y < c.y - hit || p.y > c.y + c.height + hit) return 0;
  const bool left = p.x <= c.x + hit;
  const bool right = !left && p.x >= c.x + c.width - hit;
  const bool top = p.y <= c.y + hit;
  const bool bottom = !top && p.y >= c.y + c.height - hit;
  if (top && left) return gizmo::HandleTopLeft;
  if (top && right) return gizmo::HandleTopRight;
  if (bottom && left) return 8;
  if (bottom && right) return gizmo::HandleBottomRight;
  if (left) return 9;
  if (right) return gizmo::HandleRight;
  if (top) return gizmo::HandleTop;
  if (bottom) return 7;
  if (ui::Inside(p, c)) return gizmo::HandleBody;
  return 0;
}

std::array<cropGrip, 8> cropGrips(rl::Rectangle c) {
  // Bars are a third of the side, clamped to 12..40. For example, a 300 px side gives 40 and a 90
  // px side gives 30.
  const float bw = std::clamp(c.width / 3, 12.0f, 40.0f), bh = std::clamp(c.height / 3, 12.0f, 40.0f);
  const float l = c.x, t = c.y, r = c.x + c.width, b = c.y + c.height;
  const float mx = c.x + c.width / 2, my = c.y + c.height / 2;
  // Corner grips are 10 x 10 and edge bars are 4 px thick, each centred on its corner or edge.
  auto corner = [](float x, float y) { return rl::Rectangle{x - 5, y - 5, 10, 10}; };
  return {{
      {gizmo::HandleTopLeft, corner(l, t)},
      {gizmo::HandleTopRight, corner(r, t)},
      {8, corner(l, b)},
      {gizmo::HandleBottomRight, corner(r, b)},
      {gizmo::HandleTop, {mx - bw / 2, t - 2, bw, 4}},
      {7, {mx - bw / 2, b - 2, bw, 4}},
      {9, {l - 2, my - bh / 2, 4, bh}},
      {gizmo::HandleRight, {r - 2, my - bh / 2, 4, bh}},
  }};
}

int cropCursor(gizmo::Handle h) {
  // Diagonal corners share a cursor: 2 and 6 resize NW-SE, and 4 and 8 resize NE-SW.
  switch (h.value) {
    case 1: return rl::MOUSE_CURSOR_RESIZE_ALL;
    case 2:
    case 6: return rl::MOUSE_CURSOR_RESIZE_NWSE;
    case 4:
    case 8: return rl::MOUSE_CURSOR_RESIZE_NESW;
    case 3:
    case 7: return rl::MOUSE_CURSOR_RESIZE_NS;
    case 5:
    case 9: return rl::MOUSE_CURSOR_RESIZE_EW;
    default: return rl::MOUSE_CURSOR_DEFAULT;
  }
}

void dimOutside(rl::Rectangle a, rl::Rectangle c) {
  const rl::Color dim = theme::WithAlpha(theme::Bg, 165);
  // Widths and heights are clamped at zero, so a crop reaching past the area just leaves that band
  // empty.
  auto band = [&](float x, float y, float w, float h) { ui::Fill({x, y, std::max(0.0f, w), std::max(0.0f, h)}, dim); };
  // The bands above and below span the full width. The side bands cover only the crop's height, so
  // no area is dimmed twice.
  band(a.x, a.y, a.width, c.y - a.y);
  band(a.x, c.y + c.height, a.width, a.y + a.height - (c.y + c.height));
  band(a.x, c.y, c.x - a.x, c.height);
  band(c.x + c.width, c.y, a.x + a.width - (c.x + c.width), c.height);
}

void ImageEditor::drawViewport(ui::Context& ctx, rl::Rectangle r) {
  ui::FieldBody(r, ui::SurfaceInput, false, false);
  const auto [fw, fh] = frameSize();
  editView v = editViewFor(r, fw, fh, zoom, pan);
  // Input runs against the current view, and the view is rebuilt afterwards. A zoom or pan made
  // this frame is therefore drawn in this same frame.
  viewportInput(ctx, r, v);
  v = editViewFor(r, fw, fh, zoom, pan);
  const rl::Rectangle frame = v.rect({0, 0, fw, fh});
  const rl::Rectangle crop = v.rect(tr.Crop);
  // Clipping keeps the picture, the dimming and the grips inside the viewport when zoomed or
  // panned.
  ui::Clip(r, [&] {
    ui::Checker(frame, 8);
    drawImage(v);
    dimOutside(r, crop);
    drawCropFrame(crop);
  });
  drawStrip({r.x, r.y + r.height - kEditStripH, r.width, kEditStripH}, v);
  ui::FieldFrame(r, ui::SurfaceInput, false, false);
}

void ImageEditor::viewportInput(ui::Context& ctx, rl::Rectangle r, const editView& v) {
  // An ongoing crop drag or pan keeps the mouse until its button is released. New input is checked
  // only when neither grab is held.
  if (ctx.Grabbed("imgeditor.crop")) {
    dragCrop(ctx, v);
    return;
  }
  if (ctx.Grabbed("imgeditor.pan")) {
    // The pan continues while button 2 or 3 is held. Non-finite deltas are skipped so pan stays
    // finite.
    if (ctx.MouseDown(2) || ctx.MouseDown(3)) {
      const input::Vec2 d = ctx.Frame().Delta;
      if (std::isfinite(d.X) && std::isfinite(d.Y)) {
        pan.x += d.X;
        pan.y += d.Y;
      }
      ctx.SetCursor(rl::MOUSE_CURSOR_RESIZE_ALL);
    } else {
      ctx.ReleaseMouse();
    }
    return;
  }
  const input::Frame& f = ctx.Frame();
  const rl::Vector2 m{f.Mouse.X, f.Mouse.Y};
  // New gestures need the pointer inside the viewport and no other widget holding the mouse.
  if (!ui::Inside(m, r) || !ctx.Available("imgeditor.crop")) return;
  // The wheel is claimed once per frame, so nothing else under the pointer zooms or scrolls too.
  if (f.Wheel.Y != 0 && !ctx.WheelTaken()) {
    ctx.TakeWheel();
    zoomAt(m, f.Wheel.Y, f.Precise, r);
  }
  // Buttons 2 and 3 start a pan before any crop handle is checked.
  if (ctx.MousePressed(2) || ctx.MousePressed(3)) {
    ctx.GrabMouse("imgeditor.pan");
    return;
  }
  const gizmo::Handle h = cropHandleAt(v.rect(tr.Crop), m, kEditHit);
  if (h.value == 0) return;
  ctx.SetCursor(cropCursor(h));
  if (ctx.MousePressed(1)) {
    // The start crop and pointer are stored so that each frame applies the whole offset to the
    // start crop instead of accumulating steps.
    drag = h;
    dragStart = tr.Crop;
    dragFrom = m;
    ctx.GrabMouse("imgeditor.crop");
  }
}

void ImageEditor::dragCrop(ui::Context& ctx, const editView& v) {
  ctx.SetCursor(cropCursor(drag));
  // Releasing button 1 ends the drag and frees the mouse.
  if (!ctx.MouseDown(1)) {
    drag = 0;
    ctx.ReleaseMouse();
    return;
  }
  if (v.scale == 0) return;
  const input::Vec2 m = ctx.Frame().Mouse;
  // Screen pixels are divided by the view's scale to give image pixels. At a scale of 2, a 10 px
  // move shifts the crop by 5.
  const double dx = (m.X - dragFrom.x) / v.scale, dy = (m.Y - dragFrom.y) / v.scale;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // Only a positive aspect is passed on as a lock; 0 means free.
  setCrop(imgedit::DragCrop(dragStart, drag, dx, dy, bounds(), aspect > 0 ? aspect : 0, 2));
}

void ImageEditor::zoomAt(rl::Vector2 p, float amount, bool precise, rl::Rectangle r) {
  if (!std::isfinite(amount)) return;
  const auto [fw, fh] = frameSize();
  const editView before = editViewFor(r, fw, fh, zoom, pan);
  // The image point under the pointer before zooming is the anchor that pan restores afterwards.
  const rl::Vector2 anchor = before.imageAt(p);
  if (precise) amount *= 0.125f;
  // Each unit multiplies zoom by 1.2 and the result is clamped to 1..kEditZoomMax. For example,
  // from 1 one notch gives 1.2 and a precise 8 also gives 1.2.
  const float z = std::clamp(float(zoom * std::pow(1.2, double(amount))), 1.0f, kEditZoomMax);
  if (!std::isfinite(z) || z == zoom) return;
  zoom = z;
  // At zoom 1 the picture fits again, so pan is dropped rather than corrected.
  if (z <= 1) {
    pan = {};
    return;
  }
  const editView after = editViewFor(r, fw, fh, zoom, pan);
  const rl::Vector2 now = after.point(anchor.x, anchor.y);
  // The pan is shifted by however far the anchor moved on screen, which puts it back under the
  // pointer.
  pan.x += p.x - now.x;
  pan.y += p.y - now.y;
}

void ImageEditor::drawImage(const editView& v) const {
  if (!src || tex.id == 0) return;
  // The whole texture, even when it is a reduced copy, is drawn to the source's width and height.
  // Negative source sizes mirror it.
  rl::Rectangle from{0, 0, float(tex.width), float(tex.height)};
  if (tr.FlipH) from.width = -from.width;
  if (tr.FlipV) from.height = -from.height;
  const auto [fw, fh] = frameSize();
  const rl::Vector2 centre = v.point(fw / 2, fh / 2);
  const float w = float(src->W) * v.scale, h = float(src->H) * v.scale;
  // The picture is rotated by tr.Angle about the frame's centre, using its own half-size as the
  // pivot.
  rl::DrawTexturePro(tex, from, {centre.x, centre.y, w, h}, {w / 2, h / 2}, float(tr.Angle), rl::WHITE);
}

void ImageEditor::drawCropFrame(rl::Rectangle c) const {
  const rl::Color third = theme::WithAlpha(theme::Fg, 45);
  // The thirds lines are drawn at 1/3 and 2/3 and floored to whole pixels, so they stay one pixel
  // wide.
  for (int i = 1; i <= 2; i++) {
    ui::Fill({std::floor(c.x + c.width * i / 3), c.y, 1, c.height}, third);
    ui::Fill({c.x, std::floor(c.y + c.height * i / 3), c.width, 1}, third);
  }
  // A scrim outline one pixel outside the accent border keeps the frame visible on light and dark
  // pictures.
  ui::Stroke({c.x - 1, c.y - 1, c.width + 2, c.height + 2}, theme::Scrim());
  ui::Stroke(c, theme::Accent);
  for (const cropGrip& g : cropGrips(c)) {
    ui::Fill(g.r, theme::Fg);
    ui::Stroke(g.r, theme::Bg);
  }
}

void ImageEditor::drawStrip(rl::Rectangle s, const editView& v) const {
  ui::Fill(s, theme::EditorBg());
  const imgedit::PixelRect c = tr.Crop.Round();
  const std::string_view left = ui::KeptText(
      [&] { return i18n::Tf("crop %d, %d   %d x %d px", c.X, c.Y, c.W, c.H); }, c.X, c.Y, c.W, c.H);
  // The zoom percent is rounded, and clamped to 0..1e9 so the int conversion stays in range.
  const int pct = int(std::lround(std::clamp(double(v.scale) * 100, 0.0, 1e9)));
  const std::string_view right = ui::KeptText(
      [pct] { return i18n::Tf("%d%%   ·   drag to frame  ·  wheel zooms  ·  middle-drag pans", pct); }, pct);
  // The right-hand text keeps its full width. The left text is ellipsized into whatever room is
  // left.
  const float rw = ui::TextWidth(right) + theme::Pad;
  ui::Text({s.x + theme::Pad, s.y, std::max(0.0f, s.width - rw - 2 * theme::Pad), s.height},
           ui::EllipsizeTail(left, std::max(0.0f, s.width - rw - 2 * theme::Pad)), theme::TextLabel());
  ui::Text({s.x + s.width - rw, s.y, rw, s.height}, right, theme::TextLabel());
}

}  // namespace views
