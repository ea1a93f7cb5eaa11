/*
 * Shows a modal panel, anchored at a given point or at the status bar's corner, that holds a grid
 * of setup tiles and, when there are any, a row of recent layouts drawn as miniatures. The tiles
 * ease in one after another: a tile's spring aims at 1 only once the previous tile's progress from
 * the last frame reaches kTileFollow, and prog_ keeps those values between frames. Clicking a tile
 * answers its Key to open; clicking a layout answers its id to apply. Both set Done, as does a
 * cancel key, the setup.open action, or a press of mouse button 1 outside the panel. Draw does
 * nothing until Open or OpenAtCorner has been called, and the panel's size is worked out from the
 * grid and layout row before BeginModal.
 */
#include "views/setup/setup.h"

#include "views/dialogs/modalkeys.h"

#include <algorithm>
#include <cmath>

#include "base/sprintf.h"
#include "flex/flex.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/card.h"
#include "ui/chips.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/modal.h"
#include "ui/section.h"
#include "ui/text.h"

namespace views {

int SetupCols(int n) {
  // Fewer than three tiles share one row. Otherwise there are four columns, or three when n % 4 ==
  // 1: 5 tiles use 3 columns, 8 use 4, and 9 use 3.
  if (n < 3) return n;
  return n % 4 == 1 ? 3 : 4;
}

void SetupPanel::Open(rl::Vector2 at) {
  // Clearing prog_ makes the tiles ease in again from the first one.
  open_ = fresh_ = true;
  corner_ = false;
  at_ = at;
  prog_.clear();
}

// Opening at the corner keeps the old at_ and leaves prog_ as it was.
void SetupPanel::OpenAtCorner() { open_ = fresh_ = corner_ = true; }

// ---- geometry ----

float setupGrid::W() const { return cols > 0 ? float(cols) * tileW + float(cols - 1) * theme::Gap : 0; }
// rows × tileH plus the gaps between rows; zero rows give 0, not a negative gap.
float setupGrid::H() const { return rows > 0 ? float(rows) * tileH + float(rows - 1) * theme::GapRow : 0; }

setupGrid setupGridFor(const SetupModel& m) {
  setupGrid g;
  const int n = int(m.Tiles.size());
  if (n == 0) return g;
  g.cols = SetupCols(n);
  // Ceiling division: 5 tiles in 3 columns give 2 rows.
  g.rows = (n + g.cols - 1) / g.cols;
  std::vector<std::string_view> labels;
  for (const SetupTile& t : m.Tiles) labels.push_back(t.Label);
  // Every tile shares one width fitted to all the labels, and one height for the most lines any
  // label wraps to at that width.
  g.tileW = ui::TileW(labels);
  int lines = 1;
  for (std::string_view l : labels) lines = std::max(lines, ui::TileLines(l, g.tileW));
  g.tileH = ui::TileH(lines);
  return g;
}

std::vector<rl::Rectangle> setupTileBoxes(const setupGrid& g, int n, rl::Rectangle r) {
  flex::Node grid;
  grid.W = flex::Fixed(r.width);
  grid.H = flex::Fixed(r.height);
  grid.Gap = theme::Gap;
  grid.LineGap = theme::GapRow;
  flex::Grid gd;
  // At least one column, so the grid is well formed even when cols is 0.
  gd.Cols.assign(size_t(std::max(g.cols, 1)), flex::Share(1));
  gd.AutoRows = flex::Fixed(g.tileH);
  grid.Grid = gd;
  for (int i = 0; i < n; ++i) {
    flex::Node cell;
    // Each cell has a key so its solved rectangle can be read back below.
    cell.Key = base::Sprintf("cell%d", i);
    cell.H = flex::Fixed(g.tileH);
    grid.Kids.push_back(std::move(cell));
  }
  const flex::Layout l = flex::Solve(grid, r.x, r.y, r.width, r.height);
  std::vector<rl::Rectangle> boxes;
  for (int i = 0; i < n; ++i) {
    const auto f = l.Rect(base::Sprintf("cell%d", i));
    // A cell the solver did not place comes back as an empty rectangle.
    boxes.push_back(f ? rl::Rectangle{f->X, f->Y, f->W, f->H} : rl::Rectangle{});
  }
  return boxes;
}

float setupLayoutW(const SetupModel& m, float thumbW) {
  float names = 0;
  for (const SetupLayout& l : m.Layouts) names = std::max(names, ui::TextWidthAt(13, l.Name));
  // A layout cell is at least the thumbnail's width, widened for the longest name at size 13,
  // capped at 2.5 thumbnails, then truncated. With a 70-pixel thumbnail and a 200-pixel name, this
  // gives min(200, 175) = 175.
  return std::trunc(std::min(std::max(thumbW, names), 2.5f * thumbW));
}

float setupLayoutRowW(const SetupModel& m, float thumbW) {
  if (m.Layouts.empty()) return 0;
  // n cells with a gap between each pair, so the trailing gap is taken off.
  return float(m.Layouts.size()) * (setupLayoutW(m, thumbW) + theme::Gap) - theme::Gap;
}

float setupBodyW(const SetupModel& m, float aspect) {
  const float row = m.Layouts.empty() ? 0 : setupLayoutRowW(m, ThumbW(aspect));
  // The body is the wider of the tile grid and the layout row, plus SectionPad on each side.
  return std::max(setupGridFor(m).W(), row) + 2 * theme::SectionPad;
}

// ---- drawing ----

namespace {

std::string tileKey(int i) { return base::Sprintf("%s.tile%d", "setup", i); }

}  // namespace

void SetupPanel::drawTiles(ui::Context& ctx, rl::Rectangle r, const SetupModel& m, SetupAction& act) {
  const int n = int(m.Tiles.size());
  if (n == 0) return;
  const setupGrid g = setupGridFor(m);
  const std::vector<rl::Rectangle> boxes = setupTileBoxes(g, n, r);
  std::vector<float> now;
  now.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    // The previous tile's progress from the last frame decides this tile's target; the first tile
    // always aims at 1.
    const float before = i == 0 ? 1 : (size_t(i - 1) < prog_.size() ? prog_[size_t(i - 1)] : 0);
    const float target = i == 0 || before >= kTileFollow ? 1 : 0;
    const float v = ctx.EaseSpring(tileKey(i), target);
    now.push_back(v);
    const float a = std::clamp(v, 0.0f, 1.0f);
    // A tile still at or below zero is skipped entirely, so it can be neither seen nor clicked.
    if (a <= 0) continue;
    rl::Rectangle box = boxes[size_t(i)];
    // A tile starts kTileSlide lower and rises as its spring reaches 1.
    box.y += (1 - a) * kTileSlide;
    const SetupTile& t = m.Tiles[size_t(i)];
    const std::string tip = i18n::Tf("%s — over the workspace, leaving your panes alone", t.Label);
    if (ctx.TileButton("setup.tile." + t.Key, box, t.Icon, t.Label, tip)) {
      act.Open = t.Key;
      act.Done = true;
    }
  }
  // This frame's values become what the next frame compares against.
  prog_ = std::move(now);
}

void SetupPanel::drawLayoutRow(ui::Context& ctx, rl::Rectangle r, const SetupModel& m, float aspect,
                               SetupAction& act) {
  const float tw = ThumbW(aspect);
  const float cw = setupLayoutW(m, tw);
  for (size_t i = 0; i < m.Layouts.size(); ++i) {
    const SetupLayout& l = m.Layouts[i];
    const rl::Rectangle cell{r.x + float(i) * (cw + theme::Gap), r.y, cw, r.height};
    // Cells that would run past the row are not drawn; 0.01 absorbs float rounding.
    if (cell.x + cell.width > r.x + r.width + 0.01f) break;
    const std::string id = base::Sprintf("%s.layout%d", "setup", int(i));
    const bool hot = ctx.hover(id, cell);
    const float w = std::min(tw, cw);
    // When the cell is widened for a long name, the thumbnail keeps its own width and is centred
    // in the cell.
    const rl::Rectangle thumb{cell.x + (cw - w) / 2, cell.y, w, theme::ThumbH};
    LayoutThumb(l.Shape.get(), thumb);
    ThumbCount(thumb, l.Spaces);
    ui::SelectionRing(ui::RingFor(l.Current, hot, true), thumb, theme::shape.RadiusMark);
    const rl::Rectangle label{cell.x, cell.y + theme::ThumbH + theme::GapTight, cw, 16};
    ui::TextCenteredSized(13, label, ui::Ellipsize(l.Name, cw), theme::TextLabel());
    ctx.Tooltip(id, l.Name);
    if (ctx.clicked(id, cell)) {
      act.Apply = l.ID;
      act.ApplyBuiltin = l.Builtin;
      act.Done = true;
    }
  }
}

bool SetupPanel::dismissed(ui::Context& ctx, rl::Rectangle panel) const {
  // The frame on which the panel opens is never dismissed, so the key or click that opened it does
  // not also close it.
  if (fresh_) return false;
  if (modalCancel(ctx) || ctx.ActionPressed(keys::CtxGlobal, "setup.open"))
    return true;
  return ctx.MousePressed(1) && !ui::Inside(ctx.Mouse, panel);
}

SetupAction SetupPanel::Draw(ui::Context& ctx, rl::Rectangle area, const SetupModel& m) {
  SetupAction act;
  if (!open_) return act;
  const size_t n = m.Tiles.size();
  // A change in the tile count, or prog_ emptied by Open, resets every spring to 0 so the tiles
  // ease in from the start.
  if (prog_.size() != n) {
    prog_.clear();
    for (size_t i = 0; i < n; ++i) {
      ctx.EaseSpring(tileKey(int(i)), 0);
      prog_.push_back(0);
    }
  }
  // The area's aspect sizes the thumbnails; a height under 1 counts as 1, which avoids dividing by
  // zero.
  const float aspect = area.width / std::max(area.height, 1.0f);
  const setupGrid g = setupGridFor(m);
  const bool haveLayouts = !m.Layouts.empty();
  ui::Section tiles = ui::NewSection(i18n::T("SETUP"));
  tiles.Row(g.H(), [&](rl::Rectangle r) { drawTiles(ctx, r, m, act); });
  ui::Section layouts = ui::NewSection(i18n::T("RECENT LAYOUTS"));
  if (haveLayouts) {
    layouts.Row(theme::ThumbH + theme::GapTight + 16,
                [&](rl::Rectangle r) { drawLayoutRow(ctx, r, m, aspect, act); });
  }
  const float bodyW = setupBodyW(m, aspect);
  ui::ModalSpec spec;
  spec.Title = kSetupTitle;
  spec.Anchored = true;
  // The panel is the modal's chrome plus the body, both measured before anything is drawn.
  spec.W = ui::ModalChromeW(spec) + bodyW;
  spec.H = ui::ModalChromeH(spec) + tiles.Solve(bodyW).Height();
  // The layouts card adds its own height plus the section gap.
  if (haveLayouts) spec.H += theme::GapSection + layouts.Solve(bodyW).Height();
  // The pane area ends where the status bar begins: its bottom-right less
  // one key is the top-left of the status bar's setup key.
  spec.At = corner_ ? rl::Vector2{area.x + area.width - theme::TitleBarH, area.y + area.height} : at_;
  const auto [panel, body] = ui::BeginModal(ctx, area, spec);
  ui::Stack st = ui::NewStackIn(body);
  tiles.DrawIn(st);
  if (haveLayouts) {
    st.Skip(theme::GapSection - theme::Gap);
    layouts.DrawIn(st);
  }
  // The dismissal check runs after drawing, and clearing fresh_ afterwards lets the next frame
  // dismiss.
  if (dismissed(ctx, panel)) act.Done = true;
  fresh_ = false;
  return act;
}

}  // namespace views
