/*
 * Draws a scrolling list of tree rows and reports what the user did in it. Tree clips to its
 * rectangle, scrolls by wheel and scrollbar, and calls treeRow for each row in view, shifted by
 * slotDrift so that a row which changed index slides toward its new slot. treeRow lays out
 * expander, boxes, solo, reorder buttons and tint from left to right, the same widths rowLeadW
 * adds up. rowTail then splits what is left into the label and a right strip for an action button,
 * a slab gauge or a suffix. Each row returns a TreeResult naming the key acted on, and merge folds
 * these so later rows' non-empty answers win.
 */
#include "ui/treerow.h"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/icons.h"
#include "ui/ids.h"
#include "ui/scroll.h"
#include "ui/text.h"
#include "ui/toggles.h"

namespace ui {

namespace {

constexpr Icon kIconCollapsed = IconCollapsed, kIconExpanded = IconExpanded, kIconUp = IconChevronUp,
               kIconDown = IconChevronDown, kIconSolo = IconSolo;

// tree id + part + key, on the stack.
struct rowID {
  IdBuf buf;
  // The string_view conversion points into buf, so it is valid only while the rowID lives.
  // Temporaries passed straight into a call last until that call returns.
  rowID(std::string_view tree, std::string_view part, std::string_view key) { buf.Add(tree).Add(part).Add(key); }
  operator std::string_view() const { return buf.View(); }
};

void setIf(std::string& dst, const std::string& src) {
  // An empty source never overwrites, so an earlier row's answer survives later rows that reported
  // nothing.
  if (!src.empty()) dst = src;
}

}  // namespace

void TreeResult::merge(const TreeResult& r) {
  // Add and Range are copied only together with Clicked, so the modifiers always belong to the
  // click they came with. RenameText likewise follows RenameKey.
  if (!r.Clicked.empty()) {
    Clicked = r.Clicked;
    Add = r.Add;
    Range = r.Range;
  }
  setIf(Expand, r.Expand);
  if (!r.RenameKey.empty()) {
    RenameKey = r.RenameKey;
    RenameText = r.RenameText;
  }
  setIf(VisKey, r.VisKey);
  setIf(PickKey, r.PickKey);
  setIf(SoloKey, r.SoloKey);
  setIf(UpKey, r.UpKey);
  setIf(DownKey, r.DownKey);
  setIf(ActKey, r.ActKey);
}

// The same height serves for every row, for the scroll step of three rows and for the slide
// distance.
float TreeRowH() { return theme::RowH + 6; }

// Must match the x advances in treeRow. For example, Depth 2 with a check box and reorder buttons
// gives 2 indents, the expander and its gap, one box step and two slots.
float rowLeadW(const TreeRow& row) {
  float w = kTreeIndent * float(row.Depth) + kTreeExpander + kTreeExpanderGap;
  if (row.Checkable) w += kTreeBoxStep;
  if (!row.Toggle.empty()) w += kTreeBoxStep;
  if (row.HasSolo) w += kTreeSlot;
  if (row.Reorderable) w += 2 * kTreeSlot;
  if (row.Tint.a > 0) w += kTreeTintStep;
  return w;
}

// Only the first of action, slab and suffix reserves room. If the strip is wider than r, for
// example 130 of 100, the label gets 0 and the tail takes all 100 from r.x.
std::pair<rl::Rectangle, rl::Rectangle> rowTail(const TreeRow& row, rl::Rectangle r) {
  const float pad = theme::Pad;
  float strip = 0;
  if (!row.Action.empty()) {
    strip = pad + ButtonWOpts(row.Action, row.ActionOpts);
  } else if (row.Slab.Shown()) {
    strip = pad + kTreeSlabW;
  } else if (!row.Suffix.empty()) {
    strip = pad + TextWidthAt(13, row.Suffix);
  }
  const float lw = std::max(0.0f, r.width - strip);
  return {{r.x, r.y, lw, r.height}, {r.x + lw, r.y, r.width - lw, r.height}};
}

// Maps back and front from the document range onto x..x+w, clamped to the ends. A document range
// of zero or less puts both at x. The mark is at least 1 px, shifted left if it would pass the
// right edge. Example: doc 0..100, values 25 and 75, x 10, w 40 give {20, 20}; values of 100 and
// 100 give {49, 1}.
std::pair<float, float> treeSlabMark(int back, int front, int docBack, int docFront, float x, float w) {
  const double span = double(docFront) - double(docBack);
  const auto at = [&](int v) {
    double t = span > 0 ? (double(v) - double(docBack)) / span : 0;
    t = std::max(0.0, std::min(t, 1.0));
    return x + float(t) * w;
  };
  float a = at(back), b = at(front);
  if (b < a) std::swap(a, b);
  if (b - a < 1) {
    b = a + 1;
    if (b > x + w) {
      b = x + w;
      a = b - 1;
    }
  }
  return {a, b - a};
}

void drawTreeSlab(rl::Rectangle r, const TreeRowSlab& s, bool active) {
  Field(r, SurfaceInput, false, false);
  const rl::Rectangle in = Inset(r, 1 + theme::shape.BorderW);
  // After the inset of 1 plus the border width, a slab too small to have any inside gets its field
  // drawn but no mark.
  if (!(in.width > 0 && in.height > 0)) return;
  const auto [mx, mw] = treeSlabMark(s.Back, s.Front, s.DocBack, s.DocFront, in.x, in.width);
  FillR({mx, in.y, mw, in.height}, theme::shape.RadiusMark, active ? theme::Accent : theme::WellFill());
}

// ---- the row ---------------------------------------------------------------------------

float Context::slotDrift(std::string_view id, std::string_view key, int index) {
  const rowID k(id, ".slot.", key);
  // The gap between the eased value kept under this key's slot id and the current index, times the
  // row height, is how far the row is drawn from its slot. It is zero once the ease has reached
  // the index.
  return (easeExp(k, float(index), kTreeSlideRate) - float(index)) * TreeRowH();
}

// A tree's small box: the toggle colours, a tick when on; the click.
bool Context::treeBox(std::string_view id, rl::Rectangle r, bool on) {
  const DumpAs dumpAs(Drawn::Toggle);
  // The tick is painted only when on; the toggle colours follow the control state that ctlInput
  // reports.
  const ctlResult in = ctlInput(id, r, {}, on);
  const theme::Control col = theme::ToggleControl(in.state);
  const glyphIn tick{IconCheck};
  drawKey(glowFor(col, theme::Lit(in.state)), col, r, theme::shape.RadiusMark, on ? painter(tick) : painter());
  return in.clicked;
}

TreeResult Context::treeRow(std::string_view id, const TreeRow& row, rl::Rectangle R, bool selected, bool striped) {
  TreeResult res;
  const rowID rowId(id, ".row.", row.Key);
  const rowID editId(id, ".edit.", row.Key);
  // The label area is hover-tested before the background is drawn, so that
  // the background can show the row under the pointer in this very frame
  // (the controls before it never overlap it).
  const float lx = R.x + rowLeadW(row);
  const rl::Rectangle labelArea = rowTail(row, {lx, R.y, std::max(0.0f, R.x + R.width - lx), R.height}).first;
  // While the label is being edited it is not hover-tested, so the edit field alone has that area.
  if (!Editing(editId)) hover(rowId, labelArea);
  ListRowBg(rowId, R, selected, striped);
  if (row.Active) Fill({R.x, R.y, 2, R.height}, theme::Accent);
  // These advances must stay in step with rowLeadW, because labelArea above was computed from it
  // before any control was drawn.
  float x = R.x + kTreeIndent * float(row.Depth);
  const float boxY = R.y + (R.height - kTreeBox) / 2;
  if (row.HasChildren &&
      IconButton(rowID(id, ".exp.", row.Key), {x, R.y, kTreeExpander, R.height},
                 row.Expanded ? kIconExpanded : kIconCollapsed, theme::Fg)) {
    res.Expand = row.Key;
  }
  x += kTreeExpander + kTreeExpanderGap;
  if (row.Checkable) {
    if (treeBox(rowID(id, ".pick.", row.Key), {x, boxY, kTreeBox, kTreeBox}, row.Checked)) res.PickKey = row.Key;
    x += kTreeBoxStep;
  }
  if (!row.Toggle.empty()) {
    if (treeBox(rowID(id, ".vis.", row.Key), {x, boxY, kTreeBox, kTreeBox}, row.Visible)) res.VisKey = row.Key;
    x += kTreeBoxStep;
  }
  if (row.HasSolo) {
    if (RowToggle(rowID(id, ".solo.", row.Key), {x, R.y, kTreeSlot, R.height}, kIconSolo, row.Solo, theme::Pink)) {
      res.SoloKey = row.Key;
    }
    x += kTreeSlot;
  }
  if (row.Reorderable) {
    IconOpts up;
    up.Disabled = !row.CanMoveUp;
    up.Tip = i18n::TV("move up");
    if (IconButtonOpts(rowID(id, ".up.", row.Key), {x, R.y, kTreeSlot, R.height}, kIconUp, theme::Fg, up)) {
      res.UpKey = row.Key;
    }
    IconOpts down;
    down.Disabled = !row.CanMoveDown;
    down.Tip = i18n::TV("move down");
    if (IconButtonOpts(rowID(id, ".down.", row.Key), {x + kTreeSlot, R.y, kTreeSlot, R.height}, kIconDown,
                       theme::Fg, down)) {
      res.DownKey = row.Key;
    }
    x += 2 * kTreeSlot;
  }
  if (row.Tint.a > 0) {
    const rl::Rectangle sw{x, R.y + (R.height - kTreeTint) / 2, kTreeTint, kTreeTint};
    FillR(sw, theme::shape.RadiusMark, row.Tint);
    StrokeR(sw, theme::shape.RadiusMark, theme::shape.BorderW, theme::FieldEdge());
    x += kTreeTintStep;
  }
  const auto [label, tail] = rowTail(row, {x, R.y, std::max(0.0f, R.x + R.width - x), R.height});
  if (!row.Action.empty()) {
    const float b = ButtonWOpts(row.Action, row.ActionOpts);
    const float h = row.ActionOpts.Small ? theme::WidgetHSmall : theme::WidgetH;
    // The button is placed at the start of the tail and centred vertically, truncated to whole
    // pixels.
    const rl::Rectangle br{std::trunc(tail.x), std::trunc(R.y + (R.height - h) / 2), b, h};
    if (ButtonOpts(rowID(id, ".act.", row.Key), br, row.Action, row.ActionOpts)) res.ActKey = row.Key;
  } else if (row.Slab.Shown()) {
    const rl::Rectangle g{std::trunc(tail.x), std::trunc(R.y + (R.height - kTreeSlabH) / 2), kTreeSlabW, kTreeSlabH};
    const rowID slabId(id, ".slab.", row.Key);
    hover(slabId, g);
    Tooltip(slabId, row.SlabTip);
    drawTreeSlab(g, row.Slab, row.Active);
  } else if (!row.Suffix.empty()) {
    TextAtSize(tail.x, R.y + (R.height - 13) / 2, row.Suffix, 13, theme::Dim);
  }
  // While editing, the edit field replaces the label text and the click handling. A non-zero
  // second result reports the field's text as RenameText.
  if (Editing(editId)) {
    const auto [text, out] = EditFieldOpts(editId, label, {});
    if (out != 0) {
      res.RenameKey = row.Key;
      res.RenameText = text;
    }
    return res;
  }
  const bool dim = row.Dimmed || (!row.Toggle.empty() && !row.Visible);
  Text(label, row.Label, dim ? theme::Dim : row.Active ? theme::Accent : theme::Fg);
  const DumpAs dumpAs(Drawn::Row);
  if (ctlInput(rowId, label, {}, false).clicked) {
    // The second click of a streak on a renamable row starts editing instead of reporting a click,
    // so a double click reports only its first click.
    if (clickStreak(rowId) == 2 && row.Renamable) {
      StartEdit(editId, row.Label);
    } else {
      res.Clicked = row.Key;
      res.Add = RoleArmed("mouse.listAdd");
      res.Range = RoleArmed("mouse.listRange");
    }
  }
  return res;
}

// ---- the list --------------------------------------------------------------------------

TreeResult Context::Tree(std::string_view id, rl::Rectangle r, std::span<const TreeRow> rows,
                         std::string_view current, float* off) {
  TreeResult res;
  const float rh = TreeRowH();
  // The scrollbar strip is taken from the row width only when the content is taller than the box.
  const float content = float(rows.size()) * rh;
  ScrollByWheel(id, r, off, content, r.height, 3 * rh);
  const float w = content > r.height ? r.width - kScrollStrip : r.width;
  Clip(r, [&] {
    for (size_t i = 0; i < rows.size(); ++i) {
      const float y = r.y + float(i) * rh - *off;
      // Rows wholly outside the box are skipped: they are neither drawn nor hit-tested, and their
      // slot ease is not read this frame.
      if (y + rh <= r.y || y >= r.y + r.height) continue;
      const TreeRow& row = rows[i];
      const float dy = slotDrift(id, row.Key, int(i));
      const bool selected = row.Selected || (!current.empty() && row.Key == current);
      // Odd rows are striped. A row is selected when it is flagged or when its key equals current.
      res.merge(treeRow(id, row, {r.x, y + dy, w, rh}, selected, i % 2 == 1));
    }
  });
  IdBuf sb(id);
  sb.Add(".sb");
  Scrollbar(sb, r, off, content);
  return res;
}

}  // namespace ui
