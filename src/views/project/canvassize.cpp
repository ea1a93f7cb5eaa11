/*
 * Computes and draws the canvas size card. CanvasSize keeps a chosen width, height and anchor,
 * which sync takes again from the document whenever the document's size or serial changes. setW,
 * setH, preset and setLock edit that choice; lost keeps the painted-pixel count until its key
 * changes; notes and draw render the choice each frame. Apply only writes the chosen size into the
 * ProjectAction, while Revert and the auto-grow switch act directly. Free helpers format byte
 * counts and place both canvases in the preview square.
 */
#include "views/project/canvassize.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/project/project.h"

namespace views {

namespace {

constexpr int kNoteSize = 13;

// w x lockH / lockW (or the other way round) rounded half away from zero in
// double precision, within the canvas limits before it becomes an integer.
int carried(int side, int num, int den) {
  // Example: a width of 255 locked to 64:32 gives 255*32/64 = 127.5, rounded to 128. Clamping
  // while the value is still a double keeps the int conversion in range.
  const double v = std::round(double(side) * double(num) / double(den));
  return int(std::clamp(v, 1.0, double(doc::kMaxCanvas)));
}

// "W x H", made once for each size.
std::string_view sizeText(int w, int h) {
  return ui::KeptText([=] { return fmt::format("{} x {}", w, h); }, w, h);
}

}  // namespace

std::string megabytes(int64_t bytes) {
  // Below 1 MiB the count is cut to whole KiB (1023 gives "0K", 1048575 gives "1023K"); above, it
  // is rounded, so 1572864 gives "2M".
  if (bytes < 1048576) return fmt::format("{}K", bytes / 1024);
  return fmt::format("{:.0f}M", double(bytes) / 1048576.0);
}

previewRects previewPlacement(rl::Rectangle square, int oldW, int oldH, int newW, int newH, doc::Anchor a) {
  // off is where the old canvas's top-left corner lands in the new canvas's coordinates.
  const doc::Point off = doc::Offsets(a, oldW, oldH, newW, newH);
  // A positive offset pushes the old canvas right or down and a negative one pushes the new
  // canvas, so the frame starts at the nearer of the two corners. Example: 64 wide shrunk to 32
  // centred gives off.X = -16, so ox = 0, nx = 16 and fw = max(64, 48) = 64.
  const float ox = float(std::max(off.X, 0)), oy = float(std::max(off.Y, 0));
  const float nx = float(std::max(-off.X, 0)), ny = float(std::max(-off.Y, 0));
  const float fw = std::max(ox + float(oldW), nx + float(newW));
  const float fh = std::max(oy + float(oldH), ny + float(newH));
  const float pad = theme::Pad;
  const rl::Rectangle in{square.x + pad, square.y + pad, std::max(0.0f, square.width - 2 * pad),
                         std::max(0.0f, square.height - 2 * pad)};
  // An empty frame gives scale 0, which collapses both rectangles to points.
  const float scale = fw > 0 && fh > 0 ? std::min(in.width / fw, in.height / fh) : 0;
  const float x0 = in.x + (in.width - fw * scale) / 2, y0 = in.y + (in.height - fh * scale) / 2;
  previewRects p;
  p.oldR = {x0 + ox * scale, y0 + oy * scale, float(oldW) * scale, float(oldH) * scale};
  p.newR = {x0 + nx * scale, y0 + ny * scale, float(newW) * scale, float(newH) * scale};
  return p;
}

void drawResizePreview(rl::Rectangle square, int oldW, int oldH, int newW, int newH, doc::Anchor a) {
  ui::Field(square, ui::SurfaceInput, false, false);
  const previewRects p = previewPlacement(square, oldW, oldH, newW, newH, a);
  // The new canvas is filled first and the old one stroked last, so the old outline stays visible
  // over the fill.
  ui::Fill(p.newR, theme::PreviewNew());
  ui::Stroke(p.newR, theme::Accent);
  ui::Stroke(p.oldR, theme::PreviewOld());
}

void CanvasSize::sync(const doc::Document& d) {
  // Returning early keeps a pending choice while the document's size and serial are unchanged.
  if (d.W == lastW && d.H == lastH && d.Serial() == lastSerial) return;
  // The lock's proportion is reset to the document's own size, so a locked slider keeps the
  // current aspect.
  wantW = lockW = lastW = d.W;
  wantH = lockH = lastH = d.H;
  lastSerial = d.Serial();
  anchor = doc::Anchor::TopLeft;
}

void CanvasSize::setW(int v) {
  wantW = doc::ClampCanvas(v);
  // The lockW > 0 test keeps carried from dividing by zero before any proportion is set.
  if (lockAspect && lockW > 0) wantH = carried(wantW, lockH, lockW);
}

void CanvasSize::setH(int v) {
  wantH = doc::ClampCanvas(v);
  if (lockAspect && lockH > 0) wantW = carried(wantH, lockW, lockH);
}

// A preset also sets the lock proportion to 1:1, so a later locked slider keeps the canvas square.
void CanvasSize::preset(int n) { wantW = wantH = lockW = lockH = n; }

void CanvasSize::setLock(bool on) {
  lockAspect = on;
  // Ticking the lock captures the current choice as the proportion; unticking leaves the old
  // proportion until the next tick overwrites it.
  if (on) {
    lockW = wantW;
    lockH = wantH;
  }
}

// The lock box and the last-seen size and serial are left as they were.
void CanvasSize::revert(const doc::Document& d) {
  wantW = lockW = d.W;
  wantH = lockH = d.H;
  anchor = doc::Anchor::TopLeft;
}

// The key holds the document's Rev and Serial as well as the choice, so painting forces a recount;
// the default key's -1 sides force the first count.
int64_t CanvasSize::lost(const doc::Document& d) {
  const lostKey k{wantW, wantH, anchor, d.Rev(), d.Serial()};
  if (k != lostFor_) {
    lost_ = d.PixelsLostBy(wantW, wantH, anchor);
    lostFor_ = k;
  }
  return lost_;
}

void CanvasSize::notes(const doc::Document& d, noteLine out[3]) {
  // With nothing pending the lines show the current size, the limit and a blank third line.
  if (!pending(d)) {
    out[0] = {sizeText(d.W, d.H), theme::Dim};
    out[1] = {ui::KeptText([] { return i18n::Tf("max %d x %d", doc::kMaxCanvas, doc::kMaxCanvas); }), theme::Dim};
    out[2] = {{}, theme::Dim};
    return;
  }
  const int w = d.W, h = d.H;
  // The text is kept per combination of the four numbers, not per frame.
  out[0] = {ui::KeptText([&] { return fmt::format("{}x{} -> {}x{}", w, h, wantW, wantH); }, w, h, wantW, wantH),
            theme::Fg};
  out[1] = {doc::String(anchor), theme::Dim};
  const int64_t n = lost(d);
  if (n > 0) {
    out[2] = {ui::KeptText([n] { return i18n::Tf("destroys %d painted pixels", n); }, n), theme::Orange};
  } else {
    out[2] = {i18n::TV("no pixels lost"), theme::Green};
  }
}

void CanvasSize::draw(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ProjectAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("CANVAS"));
  s.Readout(sizeText(d.W, d.H));

  // Presets: seven equal toggles.
  s.Row(theme::WidgetH, [&, id](rl::Rectangle r) {
    // Seven equal cells, one per entry of kPresets.
    const float cw = r.width / 7;
    for (int i = 0; i < 7; ++i) {
      const int n = kPresets[i];
      char num[8];
      // Each preset has at most three digits, well within the 8-byte buffer.
      const auto end = std::to_chars(num, num + sizeof num, n).ptr;
      ui::IdBuf pid(id);
      pid.Add(".preset").Add(n);
      const rl::Rectangle cell{r.x + cw * float(i), r.y, cw, r.height};
      if (ctx.Toggle(pid, ui::Inset(cell, 1), std::string_view(num, size_t(end - num)), wantW == n && wantH == n))
        preset(n);
    }
  });
  const std::string_view widthLabel = i18n::TV("Width"), heightLabel = i18n::TV("Height");
  s.SliderRow(widthLabel, [&, id, widthLabel](rl::Rectangle r) {
    // A copy, so every slider change goes through setW, which clamps and carries the other side.
    int v = wantW;
    if (ctx.SliderInt(ui::IdBuf(id).Add(".cw"), r, widthLabel, &v, 1, doc::kMaxCanvas)) setW(v);
  });
  s.SliderRow(heightLabel, [&, id, heightLabel](rl::Rectangle r) {
    int v = wantH;
    if (ctx.SliderInt(ui::IdBuf(id).Add(".ch"), r, heightLabel, &v, 1, doc::kMaxCanvas)) setH(v);
  });
  s.CheckboxRow([&, id](rl::Rectangle r) {
    ui::CheckboxOpts o;
    o.Tip = i18n::TV("dragging one axis carries the other, holding the proportion it had when this was ticked");
    bool on = lockAspect;
    // Goes through setLock so that ticking captures the current proportion.
    if (ctx.CheckboxOpts(ui::IdBuf(id).Add(".lock"), r, i18n::TV("Lock the ratio"), &on, o)) setLock(on);
  });

  // The band: the anchor grid, the preview and the notes.
  const float bandH = 3 * theme::RowH + 2 * theme::GapRow;
  s.Row(bandH, [&, id](rl::Rectangle r) {
    // The anchor grid and the preview are squares as tall as the row allows; the notes take
    // whatever width is left, clamped to zero.
    const float side = std::min(r.height, r.width);
    const rl::Rectangle grid{r.x, r.y, side, side};
    const rl::Rectangle prev{grid.x + side + theme::Gap, r.y, side, side};
    const float nx = prev.x + side + theme::Gap;
    const rl::Rectangle notesR{nx, r.y, std::max(0.0f, r.x + r.width - nx), r.height};
    ui::IdBuf gid(id);
    gid.Add(".anchor");
    int a = int(anchor);
    if (ctx.AnchorGrid(gid, grid, &a)) anchor = doc::Anchor(a);
    ctx.Tooltip(gid, i18n::TV("where the artwork sits in the resized canvas"));
    drawResizePreview(prev, d.W, d.H, wantW, wantH, anchor);
    noteLine lines[3];
    // The notes are rebuilt each frame; only the lost count behind them is kept between frames.
    notes(d, lines);
    for (int i = 0; i < 3; ++i) {
      const float y = notesR.y + float(i) * (theme::RowH + theme::GapRow);
      ui::TextAtSize(notesR.x, y + (theme::RowH - kNoteSize) / 2, ui::EllipsizeTailAt(kNoteSize, lines[i].text, notesR.width),
                     kNoteSize, lines[i].col);
    }
  });

  // Apply and Revert.
  const bool live = pending(d);
  ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".size"));
  const std::string_view why = i18n::TV("the canvas is already this size");
  {
    ui::ButtonOpts o;
    o.Primary = true;
    o.Disabled = !live;
    o.Tip = i18n::TV("resize the canvas, placing the artwork where the anchor says");
    if (!live) o.Why = why;
    // The callback reaches the card and the action through pointers, so it copies wantW, wantH and
    // anchor as they are when it runs.
    ProjectAction* out = &act;
    CanvasSize* self = this;
    g.Button("apply", i18n::TV("Apply"), o, [out, self] {
      out->ResizeW = self->wantW;
      out->ResizeH = self->wantH;
      out->ResizeAnchor = self->anchor;
    });
  }
  {
    ui::ButtonOpts o;
    o.Disabled = !live;
    o.Tip = i18n::TV("put the sliders back to the canvas's own size");
    if (!live) o.Why = why;
    CanvasSize* self = this;
    const doc::Document* dp = &d;
    // Revert works on the document through the captured pointer.
    g.Button("revert", i18n::TV("Revert"), o, [self, dp] { self->revert(*dp); });
  }
  // The row's height comes from the button group at the given width, so the buttons can wrap.
  s.RowFor([&g](float w) { return g.HFor(w); }, [&ctx, &g](rl::Rectangle r) { g.DrawIn(ctx, r); });

  s.CheckboxRow([&, id](rl::Rectangle r) {
    ui::CheckboxOpts o;
    o.Tip = ui::KeptText([] {
      return i18n::Tf(
          "a stroke or a dropped selection past the edge enlarges the canvas, up to %d — the export pivot moves with "
          "it",
          doc::kMaxCanvas);
    });
    bool on = d.AutoGrow;
    if (ctx.CheckboxOpts(ui::IdBuf(id).Add(".autogrow"), r, i18n::TV("Auto-grow when work runs off the edge"), &on,
                         o)) {
      // The flag is set on the document directly, not through the action, and then Touch is
      // called.
      d.AutoGrow = on;
      d.Touch();
    }
  });
  const doc::HistoryUsage h = d.HistoryUse();
  const int depth = d.UndoDepth();
  // The text is made again only when one of the six numbers changes.
  s.Note(ui::KeptText(
      [&] {
        return i18n::Tf("undo %d held, %s of %s · about %d strokes at %dx%d", h.steps, megabytes(h.bytes),
                        megabytes(h.budget), depth, d.W, d.H);
      },
      h.steps, h.bytes, h.budget, depth, d.W, d.H));
  // The section's rows reach the stack here, after every row has been added.
  s.DrawIn(st);
}

}  // namespace views
