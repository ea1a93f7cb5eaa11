// The Palette pane's frame, its Pick tab and the swatch grid every pane
// showing a palette draws with. Texts composed from the model are kept in
// the pane state or the frame scratch, so that a frame drawing the same
// picture again allocates nothing.
#include "views/palette/palettepane.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/keyroles.h"
#include "ui/section.h"
#include "ui/text.h"
#include "views/common/cellgrid.h"
#include "views/palette/palettecard.h"

namespace views {

namespace {

constexpr float kSwatch = 17;  // the normal swatch's side
constexpr int kListRows = 6;   // the most rows a palette list shows


std::string_view num(char (&buf)[24], int64_t n) {
  auto end = fmt::format_to_n(buf, sizeof buf, "{}", n).out;
  return {buf, size_t(end - buf)};
}

// Reach picks the larger swatch and its gap; otherwise the normal pair is used.
CellGrid gridFor(bool reach) {
  return reach ? CellGrid{SwatchCellReach(), theme::GapSwatchReach} : CellGrid{SwatchCell(), theme::GapSwatch};
}

}  // namespace

// ---- records ----

bool PaletteAction::asked() const {
  // True when any request flag is set; payloads such as WheelSlot or Hex are not looked at.
  return New || Import || Duplicate || Export || Delete || Restore || Install || Use || Rename || OpenScopeMenu ||
         OpenSortMenu || Tag || Untag || FocusTag || OpenWheel || CopyHex || Edited;
}

// Returns the checked ids in library order; checked ids that are not in lib are dropped. With
// none, it returns the selected id if that is in lib, and otherwise an empty list.
std::vector<std::string> PaletteState::targets(std::span<palette::Item* const> lib) const {
  std::vector<std::string> out;
  for (const palette::Item* it : lib) {
    if (Checked.contains(it->ID)) out.push_back(it->ID);
  }
  if (!out.empty()) return out;
  if (findPalette(lib, SelectedID)) out.push_back(SelectedID);
  return out;
}

// Presence in Checked marks an id as checked, so toggling erases it or inserts it.
void PaletteState::toggleCheck(std::string_view id) {
  if (auto it = Checked.find(id); it != Checked.end()) {
    Checked.erase(it);
  } else {
    Checked.emplace(std::string(id), true);
  }
}

// ---- the swatch grid ----

float SwatchCell() { return kSwatch + theme::GapSwatch; }
float SwatchCellReach() { return theme::SwatchReach + theme::GapSwatchReach; }

// The height of n cells at the normal swatch size in width w, as rows times the step; 0 for no
// cells.
float PaletteRows(float w, int n) {
  if (n <= 0) return 0;
  const CellGrid g = gridFor(false);
  return float(g.Rows(n, w)) * g.step;
}

// Bit 1 means the primary slot holds c, bit 2 the secondary; 3 when both do, and 0 without a
// document.
int markOf(const doc::Document* d, doc::Color c) {
  if (!d) return 0;
  return (d->Primary == c ? 1 : 0) | (d->Secondary == c ? 2 : 0);
}

// An index out of range falls back to the first colour, and an empty palette to opaque white.
doc::Color swatchOf(const doc::Palette& pal, int i) {
  if (i >= 0 && i < int(pal.Colors.size())) return pal.Colors[size_t(i)];
  if (!pal.Colors.empty()) return pal.Colors.front();
  return {255, 255, 255, 255};
}

// 40% of the height, kept between two rows and kListRows rows. With rows 20 high and h of 200, the
// share is 80, inside the range of 40 to 120.
float paletteListShare(float h) {
  const float row = ui::TreeRowH();
  return std::max(2 * row, std::min(0.4f * h, kListRows * row));
}

std::string_view slotHint(doc::Slot s) {
  if (s == doc::Slot::Secondary) return i18n::TV("the second colour — click for the wheel, or ctrl+click a swatch");
  return i18n::TV("the colour the left button paints — click for the wheel, or click a swatch");
}

// Returns transparent black when every colour is fully transparent or the palette is empty.
doc::Color firstOpaque(const doc::Palette& pal) {
  for (doc::Color c : pal.Colors) {
    if (c.a > 0) return c;
  }
  return {0, 0, 0, 0};
}

// Returns early on an unchanged colour, so the display is not marked as touched for nothing.
void setSlotFromPane(doc::Document& d, doc::Slot s, doc::Color c) {
  if (d.SlotColor(s) == c) return;
  d.SetSlot(s, c);
  d.TouchDisplay();  // saved with the project, no undo step: quitting asks
}

int PaletteGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d, const doc::Palette& pal,
                PaletteGridOpts opts) {
  return paletteGrid(ctx, id, r, d, pal, opts);
}

// Returns the index of the last swatch clicked this frame, -1 for none, or -2 when the add cell is
// clicked. A click with code 2 sets the secondary slot; any other click sets the primary.
int paletteGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d, const doc::Palette& pal,
                PaletteGridOpts opts) {
  const CellGrid g = gridFor(opts.Reach);
  const int cols = g.Cols(r.width);
  const float bottom = r.y + r.height;
  int result = -1;
  const int n = int(pal.Colors.size());
  char buf[24];
  for (int i = 0; i < n; ++i) {
    const rl::Rectangle cell = g.CellAt(i, cols, r.x, r.y);
    // Cells go in order and rows run downward, so the first cell that overflows the bottom ends
    // the drawing, add cell included.
    if (cell.y + cell.height > bottom) return result;
    const doc::Color c = pal.Colors[size_t(i)];
    const std::string_view sid = ui::KeepFrameText(id, ".sw", num(buf, i));
    const int hit = ctx.Swatch(sid, cell, toRl(c), markOf(d, c));
    if (hit == 0) continue;
    if (d) setSlotFromPane(*d, hit == 2 ? doc::Slot::Secondary : doc::Slot::Primary, c);
    result = i;
  }
  if (!opts.AddCell) return result;
  const rl::Rectangle cell = g.CellAt(n, cols, r.x, r.y);
  // Unlike a swatch, the add cell is drawn as long as its top is inside the area, even if it is
  // cut off.
  if (cell.y > bottom) return result;
  ui::StrokeR(cell, theme::shape.RadiusControl, theme::shape.BorderW, theme::OutlineQuiet());
  ui::TextCenteredSized(13, cell, "+", theme::Dim);
  const std::string_view aid = ui::KeepFrameText(id, ".add");
  ctx.HoverArea(aid, cell);
  // When the palette is full, the tooltip gives the reason and the click is not handled.
  if (const bool full = n >= palette::kMaxColors; full) {
    ctx.Tooltip(aid, ui::KeepFrameText(i18n::TV("add a colour — a copy of the one selected"), " — ",
                                       i18n::TV("a palette holds at most 512 colours")));
    return result;
  }
  ctx.Tooltip(aid, i18n::TV("add a colour — a copy of the one selected"));
  if (ctx.Clicked(aid, cell)) return -2;
  return result;
}

// ---- the Pick tab ----

bool paletteHolds(const doc::Palette* pal, doc::Color c) {
  // The match is exact, alpha included.
  if (!pal) return false;
  return std::find(pal->Colors.begin(), pal->Colors.end(), c) != pal->Colors.end();
}

// Reasons in order: a transparent colour, a colour already in the palette, a full palette. Empty
// means the colour can be kept. Without a document only the alpha check applies.
std::string_view whyNoKeep(const doc::Document* d, doc::Color c) {
  if (c.a == 0) return i18n::TV("the eraser is not a colour to keep");
  const doc::Palette* pal = d ? d->Palette.get() : nullptr;
  if (paletteHolds(pal, c)) return i18n::TV("this colour is already in the palette");
  if (pal && int(pal->Colors.size()) >= palette::kMaxColors) return i18n::TV("a palette holds at most 512 colours");
  return {};
}

// Room for the copy and keep squares, two gaps and the swap button. The secondary row reserves the
// same width without a swap, so both rows' text columns line up.
float inHandKeysW() { return 2 * theme::WidgetH + 2 * theme::Gap + ui::ButtonW("<>"); }

// The eraser is transparent black.
int eraseMark(const doc::Document* d) { return markOf(d, doc::Color{0, 0, 0, 0}); }

namespace {

// One colour row of IN HAND: the chip, the label and hex, the in-hand keys.
void colourRow(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d, doc::Slot s,
               std::string_view key, std::string_view label, std::string_view activeID, PaletteAction& act) {
  // Without a document the row shows transparent black, which reads as none.
  const float side = theme::WidgetH;
  const rl::Rectangle chip{r.x, r.y, side, side};
  const doc::Color c = d ? d->SlotColor(s) : doc::Color{0, 0, 0, 0};
  const std::string_view base = ui::KeepFrameText(id, ".", key);
  const bool hot = ctx.HoverArea(base, chip);
  ui::Chip(chip, toRl(c), ui::RingFor(false, hot, true));
  if (s == doc::Slot::Secondary) ui::CornerWedge(chip);
  if (ctx.Clicked(base, chip)) {
    act.OpenWheel = true;
    act.WheelSlot = s;
    act.WheelAt = chip;
  }
  if (ctx.Hot(base)) {
    const std::string_view hint = slotHint(s);  // only while pointed at
    ctx.Tooltip(base, hint);
  }
  const float keysW = inHandKeysW();
  const rl::Rectangle keys{r.x + r.width - keysW, r.y, keysW, side};
  const rl::Rectangle text{chip.x + side + theme::Pad, r.y, std::max(0.0f, keys.x - chip.x - side - 2 * theme::Pad),
                           side};
  // Only the eraser shows a word instead of a hex. The buffer of 8 fits "#" and six digits; alpha
  // is left out of the line, but Copy hex gives HexA, which has alpha.
  const std::string_view hex = c.a == 0 ? i18n::TV("none") : std::string_view();
  std::string_view line;
  if (c.a == 0) {
    line = ui::KeepFrameText(label, "  ", hex);
  } else {
    char buf[8];
    auto end = fmt::format_to_n(buf, sizeof buf, "#{:02X}{:02X}{:02X}", c.r, c.g, c.b).out;
    line = ui::KeepFrameText(label, "  ", std::string_view(buf, size_t(end - buf)));
  }
  ui::TextAtSize(text.x, text.y + ui::TextSlack(side), ui::EllipsizeTailAt(13, line, text.width), 13, theme::Fg);

  // The in-hand keys: copy, keep and (primary only) swap.
  const bool erasing = c.a == 0;
  const rl::Rectangle copy{keys.x, keys.y, side, side};
  ui::IconOpts co;
  co.Label = i18n::TV("Copy hex");
  co.Tip = i18n::TV("this colour's hex, ready to paste anywhere");
  co.Disabled = erasing;
  co.Why = erasing ? i18n::TV("the eraser is not a colour, so there is no hex to copy") : std::string_view();
  // The click counts only when not erasing, in addition to the disabled flag.
  if (ctx.IconActionOpts(ui::KeepFrameText(base, ".copy"), copy, 3, co) && !erasing) {
    act.CopyHex = true;
    act.Hex = doc::HexA(c);
  }
  const rl::Rectangle keep{copy.x + side + theme::Gap, keys.y, side, side};
  const std::string_view why = whyNoKeep(d, c);
  ui::IconOpts ko;
  ko.Label = i18n::TV("Keep colour");
  const std::string_view palName = d ? std::string_view(d->Palette->Name) : std::string_view();
  if (ctx.Hot(ui::KeepFrameText(base, ".keep"))) {
    // The tip names the palette; composed only while pointed at.
    static thread_local std::string tip;
    // The static thread_local string outlives this call, so the view in ko.Tip stays valid; it is
    // composed again on every frame the key is pointed at.
    tip = i18n::Tf("adds it to %q", palName);
    ko.Tip = tip;
  }
  ko.Disabled = !why.empty();
  ko.Why = why;
  // The colour goes straight into the document's palette, and the active palette is reported as
  // edited so the shell writes it.
  if (ctx.IconActionOpts(ui::KeepFrameText(base, ".keep"), keep, 64, ko) && why.empty()) {
    if (d) d->Palette->AddColor(c);
    act.Edited = true;
    act.EditedID = std::string(activeID);
  }
  if (s != doc::Slot::Primary) return;
  const rl::Rectangle swap{keep.x + side + theme::Gap, keys.y, ui::ButtonW("<>"), side};
  ui::ButtonOpts so;
  so.Tip = i18n::TV("swap the two colours  (X)");
  // Swapping is skipped when both slots hold the same colour, so no display change is recorded.
  if (ctx.ButtonOpts(ui::KeepFrameText(id, ".swap"), swap, "<>", so) && d && !(d->Primary == d->Secondary)) {
    d->SwapSlots();
    d->TouchDisplay();
  }
}

void eraserRow(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d) {
  const float side = theme::WidgetH;
  const rl::Rectangle sw{r.x, r.y, side, side};
  const int hit = ctx.Swatch(ui::KeepFrameText(id, ".erase"), sw, rl::Color{0, 0, 0, 0}, eraseMark(d));
  // A click sets the slot to transparent black, and code 2 picks the secondary slot.
  if (hit != 0 && d) setSlotFromPane(*d, hit == 2 ? doc::Slot::Secondary : doc::Slot::Primary, {0, 0, 0, 0});
  ui::TextAtSize(sw.x + side + theme::Pad, r.y + ui::TextSlack(side), i18n::TV("erase (or hold Shift)"), 13,
                 theme::Dim);
}

// The eyedropper's key hint, kept until the language or the key map changes.
struct dropperHint {
  const void* lang = nullptr;
  const void* map = nullptr;
  keys::Segs segs;
  std::string tip;
};

void eyedropperRow(ui::Context& ctx, std::string_view id, rl::Rectangle r) {
  // One static memo serves every call, keyed on the translated text's pointer and the key map's
  // pointer, so the hint is built again only when one of them changes.
  static dropperHint memo;
  const std::string_view text = i18n::TV("pick a colour off the canvas");
  const keys::Map* m = ui::Keymap();
  if (memo.lang != text.data() || memo.map != m) {
    memo.lang = text.data();
    memo.map = m;
    memo.segs = keys::Join(keys::MouseHint(m, "mouse.eyedropper"), keys::Text(": "), keys::Text(text));
    memo.tip = i18n::Tf("hold %s as well to pick into the second colour — the palette is left alone either way",
                        keys::SegsText(keys::MouseModsHint(m, "mouse.secondColour")));
  }
  const float side = theme::WidgetH;
  const rl::Rectangle icon{r.x, r.y + (r.height - side) / 2, side, side};
  ui::DrawIconSized(45, icon, 14, theme::Dim);
  const float x = icon.x + side + theme::Pad;
  const rl::Rectangle hint{x, r.y, std::max(0.0f, r.x + r.width - x), r.height};
  ui::Clip(hint, [&] {
    ui::KeyHintSegsIn({hint.x, r.y + ui::TextSlack(r.height), hint.width, 13}, memo.segs, theme::Dim);
  });
  const std::string_view hid = ui::KeepFrameText(id, ".pick");
  ctx.HoverArea(hid, r);
  ctx.Tooltip(hid, memo.tip);
}



PaletteAction drawPicker(ui::Context& ctx, std::string_view id, rl::Rectangle body, doc::Document* d,
                         std::span<palette::Item* const> lib, std::string_view activeID, PaletteState& st) {
  PaletteAction act;
  ui::Stack s = st.pick.Begin(body);
  keepLane(s, body);
  const float w = s.Remaining().width;

  // IN HAND
  {
    const float rows[] = {theme::WidgetH, theme::WidgetH, theme::WidgetH, theme::RowH};
    paneCard c = beginCard(s, i18n::TV("IN HAND"), {}, rows);
    colourRow(ctx, id, c.next(), d, doc::Slot::Primary, "primary", i18n::TV("primary"), activeID, act);
    colourRow(ctx, id, c.next(), d, doc::Slot::Secondary, "secondary", i18n::TV("secondary"), activeID, act);
    eraserRow(ctx, id, c.next(), d);
    eyedropperRow(ctx, id, c.next());
  }
  s.Skip(theme::GapSection - s.gap);

  // PALETTE
  {
    // Without a document there is no palette, so the title has an empty name and the count is 0.
    const doc::Palette* pal = d ? d->Palette.get() : nullptr;
    const std::string_view name = pal ? std::string_view(pal->Name) : std::string_view();
    const int n = pal ? int(pal->Colors.size()) : 0;
    const std::string_view fmtT = i18n::TV("PALETTE  %s");
    const uint64_t key = mix(mix(hashOf(name), uintptr_t(fmtT.data())), theme::type.SectionCaps);
    const std::string& title = memoText(st.pickTitle, key,
                                        [&] { return ui::HeadingCase(i18n::Tf("PALETTE  %s", name)); });
    char buf[24];
    const std::string_view count = ui::KeepFrameText("(", num(buf, n), ")");
    // The grid's height comes from the colour count at the inner width; 0 colours gives 0.
    const float gridH = PaletteRows(w - 2 * theme::SectionPad, n);
    const float rows[] = {gridH};
    paneCard c = beginCard(s, title, count, rows);
    const rl::Rectangle row = c.next();
    // The return value is not needed here: paletteGrid sets the slot itself, and the Pick tab has
    // no add cell.
    if (pal && d) PaletteGrid(ctx, id, row, d, *pal, {});
  }
  s.Skip(theme::GapSection - s.gap);

  // LIBRARY
  {
    const float rows[] = {paletteListShare(body.height)};
    paneCard c = beginCard(s, i18n::TV("LIBRARY"), {}, rows);
    // Choosing a row in the library asks the shell to use that palette.
    std::string picked = drawPalettePickList(ctx, id, c.next(), lib, activeID, &st.pickScroll, st.rows);
    if (!picked.empty()) {
      act.Use = true;
      act.UseID = std::move(picked);
    }
  }
  st.pick.End(ctx, ui::KeepFrameText(id, ".pick"), s);
  return act;
}

}  // namespace

// Like the Manage list, but with no checkboxes or renaming; returns the clicked key, or an empty
// string when nothing was clicked.
std::string drawPalettePickList(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                                std::span<palette::Item* const> lib, std::string_view activeID, float* scroll,
                                std::vector<ui::TreeRow>& rows) {
  ui::Field(r, ui::SurfaceInput, false, false);
  const float in = 1 + theme::shape.BorderW;
  const rl::Rectangle list = ui::Inset(r, in);
  rows.resize(lib.size());
  char buf[24];
  for (size_t i = 0; i < lib.size(); ++i) {
    const palette::Item& it = *lib[i];
    ui::TreeRow& row = rows[i];
    row.Key.assign(it.ID);
    row.Label.assign(it.Name);
    row.Tint = toRl(firstOpaque(*it.Pal));
    row.Suffix.assign(num(buf, int64_t(it.Pal->Colors.size())));
    row.Active = it.ID == activeID;
    row.Visible = true;
  }
  ui::TreeResult res = ctx.Tree(ui::KeepFrameText(id, ".picklist"), list, rows, activeID, scroll);
  return std::move(res.Clicked);
}

// ---- the pane ----

namespace {

struct stripPlan {
  float h = 0;
  rl::Rectangle pick, manage, count;
};

// Places the two tabs side by side. The count goes to their right when at least 90 is left, and
// otherwise on a second line, which raises the strip's height from WidgetH + 8 to 2 * WidgetH +
// 16. At width 300, padding 8 and tabs 60 and 80 wide, the count starts at 160 with 132 to spare,
// so it stays on one line.
stripPlan planStrip(rl::Rectangle r, std::string_view pickL, std::string_view manL) {
  stripPlan p;
  const float wp = ui::ButtonW(pickL), wm = ui::ButtonW(manL);
  const float top = r.y + 4, left = r.x + theme::Pad, right = r.x + r.width - theme::Pad;
  p.pick = {left, top, wp, theme::WidgetH};
  p.manage = {left + wp + 4, top, wm, theme::WidgetH};
  const float fillX = p.manage.x + wm + 8;
  if (right - fillX >= 90) {
    p.count = {fillX, top, right - fillX, theme::WidgetH};
    p.h = theme::WidgetH + 8;
  } else {
    p.count = {left, top + theme::WidgetH + 8, std::max(90.0f, right - left), theme::WidgetH};
    p.h = 2 * theme::WidgetH + 16;
  }
  return p;
}

}  // namespace

PaletteAction DrawPalettePane(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d,
                              std::span<palette::Item* const> lib, std::string_view activeID,
                              std::span<const userlib::TagCount> tags, PaletteState& st) {
  const std::string_view pickL = i18n::TV("Pick"), manL = i18n::TV("Manage");
  const stripPlan p = planStrip(r, pickL, manL);
  const rl::Rectangle strip{r.x, r.y, r.width, p.h};
  if (strip.width > 0) ui::FillR(strip, theme::shape.RadiusCard, theme::Panel);
  const std::string_view tp = ui::KeepFrameText(id, ".tabpick"), tm = ui::KeepFrameText(id, ".tabman");
  if (ctx.Toggle(tp, p.pick, pickL, st.Tab == kTabPick)) st.Tab = kTabPick;
  ctx.Tooltip(tp, i18n::TV("the drawing tools: swatches, the eraser and the brush"));
  if (ctx.Toggle(tm, p.manage, manL, st.Tab == kTabManage)) {
    st.Tab = kTabManage;
    // Switching to Manage with nothing selected selects the active palette.
    if (st.SelectedID.empty()) st.SelectedID.assign(activeID);
  }
  ctx.Tooltip(tm, i18n::TV("your palette library: add, edit, import, export and delete"));
  // Keyed on the library size and the language, so the count text is composed only when one of
  // them changes.
  const std::string& count = memoText(st.count, mix(lib.size(), hashOf(i18n::Current())), [&] {
    return i18n::N("%d in library", "%d in library", int64_t(lib.size()));
  });
  ui::TextAtSize(p.count.x, p.count.y + ui::TextSlack(p.count.height),
                 ui::EllipsizeTailAt(13, count, p.count.width), 13, theme::Dim);

  // The body is what lies below the strip, and its height never goes below 0.
  const rl::Rectangle body{r.x, r.y + p.h, r.width, std::max(0.0f, r.height - p.h)};
  PaletteAction act;
  // Only one tab is drawn each frame, and its result is what the pane returns.
  ctx.Surface(body, [&] {
    if (st.Tab == kTabManage) {
      act = drawPaletteManager(ctx, id, body, d, lib, activeID, tags, st);
    } else {
      act = drawPicker(ctx, id, body, d, lib, activeID, st);
    }
  });
  return act;
}

}  // namespace views
