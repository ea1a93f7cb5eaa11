// The knife's six blades. Each choice is the same call the pane it comes
// from makes: the swatch grid of the Palette pane, the Tools pane's tool
// keys and blend modes, the layer pick of the layer menu and the mirror
// cycle of the shortcut. Texts that are formatted are kept for their inputs
// (ui::KeptText), so that a blade at rest allocates nothing.
#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/canvas/symmetrychip.h"
#include "views/common/docedit.h"
#include "views/knife/knife.h"
#include "views/tools/tools_cards.h"

namespace views {

namespace {

// Upper bound on a tool key's side; toolsBladeKeys shrinks keys below it when the cell is smaller,
// and ToolsBlade::Spec asks for four of them across.
constexpr float kToolKey = 44;  // the largest tool key
// Column count shared by toolsBladeRows and toolsBladeKeys, so the row count and the key layout
// always agree.
constexpr int kGridCols = 4;    // tool keys in a row

// The decimal text is rebuilt only when n changes, so a count readout drawn every frame does not
// format anew.
std::string_view num(int n) { return ui::KeptText([n] { return fmt::format("{}", n); }, n); }


// The theme's tile colours of a state, and the tile's fill and frame.
theme::Control tileLook(int state) { return theme::TileControl(theme::State(state)); }
// Fill first, then stroke, so the frame is drawn over the fill's edge with the same corner radius.
void tileBody(rl::Rectangle r, const theme::Control& c) {
  ui::FillR(r, theme::shape.RadiusControl, c.Bg);
  ui::StrokeR(r, theme::shape.RadiusControl, theme::shape.BorderW, c.Border);
}

}  // namespace

// Wires every blade to the shared library, document and state; call it before any Draw, since the
// chooser, palette and layers blades dereference St without a check. Only palette and layers get
// St, and the chooser gets no Doc.
void KnifeBladeSet::Point(std::span<palette::Item* const> lib, std::string_view activeID, doc::Document* d,
                          KnifeBlades* st) {
  chooser.Lib = lib;
  chooser.ActiveID = activeID;
  chooser.St = st;
  palette.Doc = tools.Doc = mixing.Doc = layers.Doc = symmetry.Doc = d;
  palette.St = layers.St = st;
}

// ---- sizes ----

float paletteStripeH() { return theme::WidgetHSmall * 0.5f; }
// One tile: the colour stripe band, a tight gap, then one text row for name and count.
float paletteTileH() { return theme::RowH + paletteStripeH() + theme::GapTight; }
// Wide enough for a sample palette name at size 13 plus section and inner padding.
float chooserMinW() { return ui::TextWidthAt(13, "Nordic Dusk") + 2 * theme::SectionPad + 4 * theme::Pad; }
// Floored at 1 so the column count and row maths that divide by the reach never divide by zero.
float swatchReach() { return std::max(1.0f, theme::SwatchReach + theme::GapSwatchReach); }
// Room for eight swatches in a row.
float paletteBladeMinW() { return 8 * swatchReach() + 2 * theme::SectionPad; }
// Ceiling division: 7 keys in 4 columns give (7 + 3) / 4 = 2 rows; zero or negative counts still
// give one row.
int toolsBladeRows(int buttons) { return buttons <= 0 ? 1 : (buttons + kGridCols - 1) / kGridCols; }
// Keys plus the gaps between rows only; for 2 rows that is 88 + Gap.
float toolsGridH(int rows) { return float(rows) * kToolKey + float(rows - 1) * theme::Gap; }
// Sized for a sample layer name at size 13, a fixed 12 extra, the field inset on both sides and
// padding.
float layersBladeMinW() {
  return ui::TextWidthAt(13, "chmurka-tylna-0123") + 12 + 2 * ui::FieldInset() + 2 * theme::SectionPad +
         2 * theme::Pad;
}

// Maps to theme states 0 idle, 1 hovered, 3 active, 4 active and hovered; no input gives 2.
int tileState(bool active, bool hot) {
  if (active) return hot ? 4 : 3;
  return hot ? 1 : 0;
}

// Index of the colour the i-th stripe shows: at most five stripes, stepping n / k so they spread
// over the palette, clamped to the last colour. n = 12: k = 5, step = 2, giving 0, 2, 4, 6, 8; n =
// 7: step 1, giving 0 to 4. n = 0 returns 0, which callers must not index.
int cell4(int n, int i) {
  if (n <= 0) return 0;
  const int k = std::min(n, 5);
  const int step = std::max(1, n / k);
  return std::min(step * i, n - 1);
}

// Splits r into up to five equal stripes with the swatch gap between; an empty palette returns
// with no stripes set.
stripes paletteStripes(const doc::Palette& pal, rl::Rectangle r) {
  stripes out;
  const int n = int(pal.Colors.size());
  if (n == 0) return out;
  out.n = std::min(n, 5);
  const float gap = std::max(0.0f, theme::GapSwatch);
  // Each stripe's share after the gaps: for width 100 and five stripes, (100 - 4 * gap) / 5, never
  // negative.
  const float w = std::max(0.0f, (r.width - float(out.n - 1) * gap) / float(out.n));
  for (int i = 0; i < out.n; ++i) {
    // Whole-pixel edges, so the gaps stay even.
    const float left = std::round(r.x + float(i) * (w + gap)), right = std::round(r.x + float(i) * (w + gap) + w);
    // Width comes from the rounded edges, so neighbouring stripes meet the gap exactly.
    out.r[size_t(i)] = {left, r.y, std::max(0.0f, right - left), r.height};
  }
  return out;
}

// ---- the palette chooser ----

bool PaletteTile(ui::Context& ctx, std::string_view id, const palette::Item& it, rl::Rectangle r, bool active) {
  // Registers the tile's hover area this frame; the state feeds both the look and the tooltip
  // check below.
  const bool hot = ctx.HoverArea(id, r);
  const theme::Control look = tileLook(tileState(active, hot));
  tileBody(r, look);
  // Content sits inside the frame by the border width plus a tight gap.
  const rl::Rectangle in = ui::Inset(r, theme::GapTight + theme::shape.BorderW);
  // it.Pal must point at a palette; it is dereferenced without a check.
  const doc::Palette& pal = *it.Pal;
  // The stripe band runs across the top of the tile's content.
  const stripes band = paletteStripes(pal, {in.x, in.y, in.width, paletteStripeH()});
  const int n = int(pal.Colors.size());
  // Stripes sample the palette through cell4, so a long palette shows colours spread from its
  // start.
  for (int i = 0; i < band.n; ++i)
    ui::FillR(band.r[size_t(i)], theme::shape.RadiusMark, toRl(pal.Colors[size_t(cell4(n, i))]));
  // Centres 13-pixel text vertically in the text row under the stripes.
  const float ty = in.y + paletteStripeH() + theme::GapTight + (theme::RowH - 13) / 2;
  // The count is right-aligned and measured first, so the name takes only what is left and an
  // overlong name is ellipsized rather than covering the count.
  const std::string_view count = num(n);
  const float cw = ui::TextWidthAt(13, count);
  ui::TextAtSize(in.x + in.width - theme::Pad - cw, ty, count, 13, theme::TextNote());
  const float nameW = std::max(0.0f, in.width - cw - 2 * theme::Pad);
  ui::TextAtSize(in.x, ty, ui::EllipsizeTailAt(13, it.Name, nameW), 13, look.Glyph);
  // The tooltip text is kept per name and count, built only while the tile is hot.
  if (ctx.Hot(id)) {
    ctx.Tooltip(id, ui::KeptText([&] { return i18n::Tf("%s — %d", it.Name, n); }, it.Name, n));
  }
  return ctx.Clicked(id, r);
}

// The readout is the library size; the minimum height fits three tiles and the two gaps between
// them.
BladeSpec PaletteChooser::Spec() const {
  return {"palettes", i18n::TV("PALETTES"), ui::IconSwatches, num(int(Lib.size())), chooserMinW(),
          knifeCardChrome() + 3 * paletteTileH() + 2 * theme::Gap};
}

// Draws the library as a scrolled column of tiles; a click reports the palette's ID in the action
// and leaves the switch to the caller.
BladeAction PaletteChooser::Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) {
  BladeAction act;
  // An empty library shows a note and returns an action that asks nothing.
  if (Lib.empty()) {
    ui::Block(r, i18n::TV("no palettes here yet — turn one on from the Palette pane's Manage tab"), theme::TextNote());
    return act;
  }
  const float border = theme::shape.BorderW, tileH = paletteTileH(), step = tileH + theme::Gap;
  // Tiles and the gaps between them, plus a border at top and bottom; Lib.size() - 1 is safe
  // because the empty case returned above.
  const float content = float(Lib.size()) * tileH + float(Lib.size() - 1) * theme::Gap + 2 * border;
  // St->Chooser keeps the scroll offset across frames; c is the content rectangle already shifted
  // by that offset.
  St->Chooser.Draw(ctx, ui::KeepFrameText(prefix, ".list"), r, content, [&](rl::Rectangle c) {
    for (size_t i = 0; i < Lib.size(); ++i) {
      const rl::Rectangle tile{c.x + border, c.y + border + float(i) * step, c.width - 2 * border, tileH};
      // Tiles wholly outside the visible rectangle are neither drawn nor hit-tested.
      if (tile.y + tile.height < r.y || tile.y > r.y + r.height) continue;
      const palette::Item& it = *Lib[i];
      // Ids follow the library index, so reordering the library moves hover and click state with
      // the position, not the palette.
      ui::IdBuf id(prefix);
      id.Add(".pal").Add(int(i));
      if (PaletteTile(ctx, id, it, tile, it.ID == ActiveID)) {
        act.Palette.Use = true;
        act.Palette.UseID = it.ID;
      }
    }
  });
  return act;
}

// ---- the palette blade ----

bool knifeSlotChip(ui::Context& ctx, std::string_view id, rl::Rectangle r, const doc::Document& d, doc::Slot s) {
  // The secondary chip gets a corner wedge so the two slots differ even when their colours match.
  ui::Chip(r, toRl(d.SlotColor(s)), ui::RingQuiet);
  if (s == doc::Slot::Secondary) ui::CornerWedge(r);
  ctx.HoverArea(id, r);
  if (ctx.Hot(id)) ctx.Tooltip(id, chipTip(d, s));
  return ctx.Clicked(id, r);
}

BladeSpec PaletteBlade::Spec() const {
  // The readout is empty when there is no document or no palette.
  const std::string_view name = Doc && Doc->Palette ? std::string_view(Doc->Palette->Name) : std::string_view();
  return {"palette",
          i18n::TV("PALETTE"),
          ui::IconSwatches,
          name,
          paletteBladeMinW(),
          knifeCardChrome() + theme::WidgetH + theme::GapRow + 4 * swatchReach()};
}

// The swatch grid fills the space above a bottom row of two slot chips; without a palette only the
// chips are drawn.
BladeAction PaletteBlade::Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) {
  BladeAction act;
  if (!Doc) return act;
  doc::Document& d = *Doc;
  // Leaves the chip row and its gap below the grid, never a negative height.
  const rl::Rectangle grid{r.x, r.y, r.width, std::max(0.0f, r.height - (theme::WidgetH + theme::GapRow))};
  if (d.Palette) {
    const doc::Palette& pal = *d.Palette;
    const int n = int(pal.Colors.size());
    const float reach = swatchReach();
    // Content height at width w: columns = floor(w / reach), at least one, then whole rows. 100
    // colours at 7 columns give 15 rows, 15 * reach.
    const auto contentFor = [&](float w) {
      if (n == 0) return 0.0f;
      const int cols = std::max(1, int(std::floor(w / reach)));
      return float((n + cols - 1) / cols) * reach;
    };
    // ScrollBox chooses the grid's width from the viewport and contentFor, so the column count can
    // change when the content overflows; the content height is then taken at that width.
    const float w = ui::ScrollBox::Width(grid.width, grid.height, contentFor);
    const float content = contentFor(w);
    St->Grid.Draw(ctx, ui::KeepFrameText(prefix, ".grid"), grid, content, [&](rl::Rectangle c) {
      // Same grid call as the Palette pane, with reach on and no add cell.
      paletteGrid(ctx, prefix, {c.x, c.y, w, content}, &d, pal, {.Reach = true, .AddCell = false});
    });
  }
  // Each chip gets half the width, primary left and secondary right.
  const float half = r.width / 2;
  const float chipY = r.y + r.height - theme::WidgetH;
  const doc::Slot slots[2] = {doc::Slot::Primary, doc::Slot::Secondary};
  const std::string_view ids[2] = {".primary", ".secondary"};
  for (int i = 0; i < 2; ++i) {
    const rl::Rectangle chip = ui::Inset({r.x + float(i) * half, chipY, half, theme::WidgetH}, theme::GapTight);
    // Skips a chip with no area, as happens when the blade is too narrow or short.
    if (!(chip.width > 0 && chip.height > 0)) continue;
    // The chip promises the wheel in its tooltip: a click opens it on the
    // slot, as the Palette pane's chips do.
    if (knifeSlotChip(ctx, ui::KeepFrameText(prefix, ids[i]), chip, d, slots[i])) {
      // WheelAt hands the chip's rectangle to the caller so it can place the wheel by it.
      act.Palette.OpenWheel = true;
      act.Palette.WheelSlot = slots[i];
      act.Palette.WheelAt = chip;
    }
  }
  return act;
}

// ---- the tools blade ----

std::array<rl::Rectangle, 7> toolsBladeKeys(rl::Rectangle r) {
  // Lays seven keys in four columns, each square of side min(cell width, cell height, 44), centred
  // in its cell and floored to whole pixels. For width 240: cellW = (240 - 3 * Gap) / 4.
  std::array<rl::Rectangle, 7> out{};
  const int n = int(out.size());
  const int rows = toolsBladeRows(n);
  const float gap = theme::Gap;
  const float cellW = std::max(0.0f, (r.width - float(kGridCols - 1) * gap) / kGridCols);
  const float cellH = std::max(0.0f, (r.height - float(rows - 1) * gap) / float(rows));
  const float side = std::min({cellW, cellH, kToolKey});
  for (int i = 0; i < n; ++i) {
    const int col = i % kGridCols, row = i / kGridCols;
    const float cx = r.x + float(col) * (cellW + gap), cy = r.y + float(row) * (cellH + gap);
    out[size_t(i)] = {std::floor(cx + (cellW - side) / 2), std::floor(cy + (cellH - side) / 2), side, side};
  }
  return out;
}

// Minimum width is four full keys with three gaps and section padding; the height fits two key
// rows, a gap and the tool-name line.
BladeSpec ToolsBlade::Spec() const {
  return {"tools",
          i18n::TV("TOOLS"),
          ui::IconBrush,
          {},
          4 * kToolKey + 2 * theme::SectionPad + 3 * theme::Gap,
          knifeCardChrome() + toolsGridH(toolsBladeRows(7)) + theme::GapRow + theme::RowH};
}

// toolKey does the work of the Tools pane's keys and edits the document itself, so the blade
// always returns an empty action.
BladeAction ToolsBlade::Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) {
  if (!Doc) return {};
  doc::Document& d = *Doc;
  const std::array<toolButton, 7> buttons = toolButtons();
  // The grid height uses the same row count as toolsBladeKeys, since both work from seven keys.
  const float gridH = toolsGridH(toolsBladeRows(int(buttons.size())));
  const std::array<rl::Rectangle, 7> keys = toolsBladeKeys({r.x, r.y, r.width, gridH});
  for (size_t i = 0; i < buttons.size(); ++i) toolKey(ctx, prefix, keys[i], buttons[i], d);
  // The current tool's name sits one row-gap under the grid, ellipsized to the blade width.
  const rl::Rectangle line{r.x, r.y + gridH + theme::GapRow, r.width, theme::RowH};
  ui::TextAtSize(line.x, line.y + ui::TextSlack(line.height), ui::Ellipsize(doc::StringV(d.Tool.Kind), line.width),
                 13, theme::TextNote());
  return {};
}

// ---- the mixing blade ----

BladeSpec MixingBlade::Spec() const {
  // Without a document the readout and icon show the Normal mode.
  const doc::BlendMode m = Doc ? Doc->Tool.Blend : doc::BlendMode::Normal;
  return {"mixing",       i18n::TV("MIXING"), blendIcon(m), doc::StringV(m), 2 * theme::SectionPad + 6 * theme::WidgetH,
          knifeCardChrome() + blendModesH()};
}

// drawBlendModes edits the document directly; comparing the mode before and after is how the blade
// learns a click changed it, so clicking the current mode gives no status.
BladeAction MixingBlade::Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) {
  BladeAction act;
  if (!Doc) return act;
  const doc::BlendMode was = Doc->Tool.Blend;
  drawBlendModes(ctx, prefix, {r.x, r.y, r.width, blendModesH()}, *Doc);
  const doc::BlendMode now = Doc->Tool.Blend;
  if (now != was) act.Status = std::string(doc::StringV(now)) + " — " + std::string(blendNote(now));
  return act;
}

// ---- the layers blade ----

BladeSpec LayersBlade::Spec() const {
  // The readout counts from the top: with 3 layers, Active 2 gives "1 / 3" and Active 0 gives "3 /
  // 3".
  const int n = Doc ? int(Doc->Layers.size()) : 0, active = Doc ? Doc->Active : 0;
  return {"layers",
          i18n::TV("LAYERS"),
          ui::IconOutliner,
          ui::KeptText([&] { return fmt::format("{} / {}", n - active, n); }, n, active),
          layersBladeMinW(),
          knifeCardChrome() + 2 * ui::FieldInset() + 4 * ui::TreeRowH()};
}

// Builds tree rows top layer first into St->layerRows, reused every frame so resize keeps its
// storage once the count settles.
BladeAction LayersBlade::Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) {
  BladeAction act;
  if (!Doc) return act;
  doc::Document& d = *Doc;
  const int n = int(d.Layers.size());
  std::vector<ui::TreeRow>& rows = St->layerRows;
  rows.resize(size_t(n));
  // Sixteen chars hold any int in decimal.
  char buf[16];
  for (int i = 0; i < n; ++i) {
    // Row i shows layer n - 1 - i: with 3 layers, row 0 is layer 2.
    const int layer = n - 1 - i;  // the top layer first
    ui::TreeRow& row = rows[size_t(i)];
    const auto end = std::to_chars(buf, buf + sizeof buf, layer).ptr;
    // A row's key is its layer index as plain decimal text, which the click is parsed back from.
    row.Key.assign(buf, end);
    row.Label.assign(d.Layers[size_t(layer)]->Name);
    row.Active = layer == d.Active;
    row.Visible = true;
  }
  ui::Field(r, ui::SurfaceInput, false, false);
  // The current key is formatted the same way as the row keys, so the tree can match the active
  // row.
  const auto end = std::to_chars(buf, buf + sizeof buf, d.Active).ptr;
  const std::string_view current(buf, size_t(end - buf));
  const ui::TreeResult res =
      ctx.Tree(ui::KeepFrameText(prefix, ".list"), ui::FieldInner(r), rows, current, &St->LayerScroll);
  if (res.Clicked.empty()) return act;
  int picked = -1;
  const char* last = res.Clicked.data() + res.Clicked.size();
  // A key that does not parse whole, or the already active layer, ends without change or status.
  if (std::from_chars(res.Clicked.data(), last, picked).ptr != last || picked == d.Active) return act;
  // If ChooseActive refuses the pick, no status is given.
  if (!d.ChooseActive(picked)) return act;
  act.Status = i18n::Tf("drawing into %q", d.Layers[size_t(picked)]->Name);
  return act;
}

// ---- the symmetry blade ----

std::string_view symmetryNote(int axes) {
  if (axes == 0) return i18n::TV("off");
  return ui::KeptText([axes] { return i18n::N("%d axis", "%d axes", axes); }, axes);
}

// Width fits the chip, a gap and the widest note text.
BladeSpec SymmetryBlade::Spec() const {
  return {"symmetry",
          i18n::TV("SYMMETRY"),
          ui::IconAxes,
          {},
          ui::TextWidthAt(13, "4 axes, on") + symmetryChipW() + 2 * theme::SectionPad + theme::Gap,
          knifeCardChrome() + symmetryChipW()};
}

// A square chip at the top left with two text rows beside it: the axis note and the cycle key's
// caps.
BladeAction SymmetryBlade::Draw(ui::Context& ctx, std::string_view prefix, rl::Rectangle r) {
  BladeAction act;
  if (!Doc) return act;
  doc::Document& d = *Doc;
  const float side = symmetryChipW();
  const rl::Rectangle chip{r.x, r.y, side, side};
  const std::string_view id = ui::KeepFrameText(prefix, ".cycle");
  const bool hot = ctx.HoverArea(id, chip);
  const bool clicked = ctx.Clicked(id, chip);
  // Taken every frame the blade shows, so the shortcut never runs twice.
  const bool key = ctx.Take("tool.mirrorCycle");
  // A click and the key in the same frame cycle once, and cycleMirror's text becomes the status.
  if (clicked || key) act.Status = cycleMirror(d);
  // The tile shows as active while symmetry is on.
  tileBody(chip, tileLook(tileState(d.Sym.Enabled(), hot)));
  drawSymmetryAxes(d.Sym, chip);
  ctx.Tooltip(id, i18n::TV("mirror — click to cycle: off, one axis, two, then all four"));

  const float x = chip.x + side + theme::Gap;
  // Centres the two text rows against the chip's height.
  const float top = chip.y + (side - 2 * theme::RowH) / 2;
  const float w = std::max(0.0f, r.x + r.width - x);
  ui::TextAtSize(x, top + ui::TextSlack(theme::RowH), ui::EllipsizeTailAt(13, symmetryNote(d.Sym.Count()), w), 13,
                 theme::Fg);
  // The cycle key's caps, kept until the key map changes it.
  static keys::Segs hint;
  // Statics, so one cached hint serves every symmetry blade; these are the start values the first
  // draw compares against.
  static uint64_t hintFor = ~uint64_t(0);
  static const keys::Map* hintMap = nullptr;
  const uint64_t stamp = ui::BindingStamp("tool.mirrorCycle");
  if (stamp != hintFor || hintMap != ui::Keymap()) {
    hint = keys::Hint(ui::Keymap(), "tool.mirrorCycle");
    hintFor = stamp;
    hintMap = ui::Keymap();
  }
  const rl::Rectangle caps{x, top + theme::RowH, w, theme::RowH};
  // The caps are clipped to their row so a long hint cannot spill past the blade.
  ui::Clip(caps, [&] { ui::KeyHintSegs(x, caps.y + ui::TextSlack(theme::RowH), hint, theme::TextNote()); });
  return act;
}

}  // namespace views
