/*
 * Turns a toolbar description into rectangles and draws them. Bar keeps a flat list of items plus
 * a list of entries (groups, separators, fills) that refer to items by index; BarGroup handles
 * append to both through the Bar pointer and an entry index. node() builds a flex tree: a wrapping
 * root row, a nested wrapping row for each group, and, for a captioned group, a column that puts
 * the caption above that row. Solve lays the tree out at a fixed width, reads each item's
 * rectangle back by key into a BarPlan, and hides separators left without neighbours on their
 * line. The plan copies the Bar so that Draw can still call the items' draw functions.
 */
#include "ui/bar.h"

#include <cmath>
#include <utility>

#include "flex/ui_layout.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/section.h"
#include "ui/text.h"

namespace ui {
namespace {

// This extra width is added to a fixed-width label's node and taken off its solved slot, leaving 8
// px between the text and the next item.
constexpr float kLabelRoom = 8;

// node() and Solve must build these keys identically, because layout results are looked up by
// them. Items are keyed by item index; groups and captions are keyed by entry index.
std::string itemKey(int i) { return std::string(IdBuf().Add(i).View()); }
std::string groupKey(int e) { return std::string(IdBuf("grp").Add(e).View()); }
std::string captionKey(int e) { return std::string(IdBuf("cap").Add(e).View()); }

// A tallH of zero or below means the standard widget height.
float itemH(const barItem& it) { return it.tallH > 0 ? it.tallH : theme::WidgetH; }

// Only text labels with a fixed width get kLabelRoom.
flex::Size itemWidth(const barItem& it) {
  flex::Size s = it.size;
  if (it.kind == BarText && s.Mode == flex::SizeFixed) s.Val += kLabelRoom;
  return s;
}

// A row that wraps its items onto lines 8 apart, centred across.
flex::Node wrapRow(float gap) {
  flex::Node n;
  n.Dir = flex::DirRow;
  n.Wrap = flex::WrapLines;
  n.Items = flex::AlignCenter;
  n.Gap = gap;
  n.LineGap = 8;
  return n;
}

// Every item has a fixed height, so items shorter than the tallest on their line are centred by
// the row's AlignCenter.
flex::Node itemNode(int i, flex::Size w, const barItem& it) {
  flex::Node n;
  n.Key = itemKey(i);
  n.W = w;
  n.H = flex::Fixed(itemH(it));
  return n;
}

// Measured on the heading-cased text at kCaptionSize, because that is what Draw renders.
float captionW(std::string_view caption) { return TextWidthAt(kCaptionSize, HeadingCase(caption)); }

}  // namespace

// ---- building ---------------------------------------------------------------

int Bar::add(barItem it) {
  // Returns the new item's index. Entries store these indices, which stay valid as items grows.
  items.push_back(std::move(it));
  return int(items.size()) - 1;
}

// The handle stores the entry's index rather than a reference, so adding more entries does not
// invalidate it. It still points at this Bar, which must stay in place while the handle is used.
BarGroup Bar::Group() {
  entries.push_back({entryGroup, {}, {}});
  return {this, int(entries.size()) - 1};
}

// A separator is a 1 px wide item in an entry of its own.
void Bar::Sep() {
  barItem it;
  it.kind = BarSep;
  it.size = flex::Fixed(1);
  entries.push_back({entrySep, {add(std::move(it))}, {}});
}

// A fill grows with weight 1 at the root level, so it absorbs spare width and pushes later entries
// to the right. It has no draw function.
void Bar::Fill() {
  barItem it;
  it.kind = BarFill;
  it.size = flex::Grow(1);
  entries.push_back({entryFill, {add(std::move(it))}, {}});
}

// Appends the item to the Bar and records its index in this group's entry.
void BarGroup::push(barItem it) { bar->entries[size_t(entry)].items.push_back(bar->add(std::move(it))); }

BarGroup& BarGroup::Caption(std::string_view text) {
  bar->entries[size_t(entry)].caption.assign(text);
  return *this;
}

// Items made here keep the kind BarCustom; a hits value of 0 later counts as 1.
BarGroup& BarGroup::custom(flex::Size w, float h, int hits, std::function<void(rl::Rectangle)> draw) {
  barItem it;
  it.size = w;
  it.tallH = h;
  it.hits = hits;
  it.draw = std::move(draw);
  push(std::move(it));
  return *this;
}

BarGroup& BarGroup::Item(float w, std::function<void(rl::Rectangle)> draw) {
  return custom(flex::Fixed(w), 0, 0, std::move(draw));
}

BarGroup& BarGroup::ItemH(float w, float h, std::function<void(rl::Rectangle)> draw) {
  return custom(flex::Fixed(w), h, 0, std::move(draw));
}

BarGroup& BarGroup::ItemHits(float w, int hits, std::function<void(rl::Rectangle)> draw) {
  return custom(flex::Fixed(w), 0, hits, std::move(draw));
}

BarGroup& BarGroup::Fit(std::string_view label, std::function<void(rl::Rectangle)> draw) {
  return Item(ButtonWOpts(label, {}), std::move(draw));
}

BarGroup& BarGroup::Stretch(float lo, float hi, std::function<void(rl::Rectangle)> draw) {
  return custom({flex::SizeGrow, 1, lo, hi}, 0, 0, std::move(draw));
}

// The width is measured at 13 px, the size Draw uses for label text.
BarGroup& BarGroup::Label(std::string_view text, rl::Color c) {
  barItem it;
  it.kind = BarText;
  it.size = flex::Fixed(TextWidthAt(13, text));
  it.col = c;
  it.text.assign(text);
  push(std::move(it));
  return *this;
}

// ---- solving ----------------------------------------------------------------

flex::Node Bar::node(flex::Size w) const {
  // Root entries are 8 apart. With inset 0, a one-line bar of items 24 high is 4 + 24 + 4 = 32
  // high.
  flex::Node root = wrapRow(8);
  root.Pad = {theme::Pad, 4 + inset, theme::Pad, 4 + inset};
  root.W = w;
  for (size_t e = 0; e < entries.size(); ++e) {
    const barEntry& en = entries[e];
    // Empty entries add no node, so an empty captioned group draws neither a caption nor a tray.
    if (en.items.empty()) continue;
    // Separators and fills sit directly in the root row at their raw size, so they get no
    // kLabelRoom.
    if (en.kind != entryGroup) {
      const barItem& it = items[size_t(en.items[0])];
      root.Kids.push_back(itemNode(en.items[0], it.size, it));
      continue;
    }
    flex::Node row = wrapRow(4);
    float slack = 0;
    for (int i : en.items) {
      const barItem& it = items[size_t(i)];
      // The summed max - min room of the stretch items lets the group row grow up to its fit width
      // plus that room, so those items can expand toward their maxima. For example, Stretch(110,
      // 200) gives 90 of slack: at bar width 500 it reaches 200, and at 150 it gets 138.
      if (it.size.Mode == flex::SizeGrow && it.size.Max > it.size.Min) slack += it.size.Max - it.size.Min;
      row.Kids.push_back(itemNode(i, itemWidth(it), it));
    }
    if (slack > 0) row.W = {flex::SizeGrow, 1, 0, flex::FitWidth(row) + slack};
    // Uncaptioned groups need no key, since only captioned ones report tray rectangles.
    if (en.caption.empty()) {
      root.Kids.push_back(std::move(row));
      continue;
    }
    // Keyed so that Solve can read the row's box as the tray. The GapTight padding keeps the items
    // off the tray's edge.
    row.Key = groupKey(int(e));
    row.Pad = flex::All(theme::GapTight);
    flex::Node col;
    col.Dir = flex::DirColumn;
    col.Items = flex::AlignStart;
    col.Gap = theme::GapTight;
    // A fixed-size caption node, keyed so that Solve reads its box as the label rectangle.
    flex::Node cap;
    cap.Key = captionKey(int(e));
    cap.W = flex::Fixed(captionW(en.caption));
    cap.H = flex::Fixed(kCaptionSize);
    col.Kids.push_back(std::move(cap));
    col.Kids.push_back(std::move(row));
    root.Kids.push_back(std::move(col));
  }
  return root;
}

float Bar::FitWidth() const { return flex::FitWidth(node(flex::Fit())); }

// Solves at origin 0,0, so every rectangle is relative to the bar's top-left; Draw adds the window
// offset.
BarPlan Bar::Solve(float w) const {
  BarPlan p;
  p.bar = *this;
  const flex::Layout l = flex::Solve(node(flex::Fixed(w)), 0, 0, w, 0);
  p.height = l.root.H;
  // One slot per item, at the same index. An item the layout does not report keeps a default slot
  // with Drawn false.
  p.slots.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const flex::Solved* s = l.Find(flex::KeyId(itemKey(int(i))));
    if (!s) continue;
    BarSlot& slot = p.slots[i];
    slot.Kind = items[i].kind;
    slot.Rect = flex::ToRectangle(s->Rect);
    // Gives back the kLabelRoom added in itemWidth, clamped at zero.
    if (slot.Kind == BarText) slot.Rect.width = std::max(0.0f, slot.Rect.width - kLabelRoom);
    slot.Hits = items[i].hits > 0 ? items[i].hits : 1;
    slot.Drawn = true;
  }
  // Mirrors node(): only non-empty captioned groups got keys, so only they yield tray and label
  // rectangles.
  for (size_t e = 0; e < entries.size(); ++e) {
    const barEntry& en = entries[e];
    if (en.kind != entryGroup || en.caption.empty() || en.items.empty()) continue;
    const flex::Solved* g = l.Find(flex::KeyId(groupKey(int(e))));
    if (!g) continue;
    p.groups.push_back({en.caption, flex::ToRectangle(g->Rect), flex::Box(l, captionKey(int(e)))});
  }
  // Runs last because it compares the solved rectangles.
  p.hideDanglingSeps();
  return p;
}

// Walks from slot i in direction dir (-1 or +1), skipping separators. The first other slot
// decides, and it counts only if it is drawn and has the same top edge. Running off either end
// means no neighbour. Two adjacent separators between the same items therefore both stay.
bool BarPlan::hasNeighbour(int i, int dir) const {
  for (int j = i + dir; j >= 0 && j < int(slots.size()); j += dir) {
    if (slots[size_t(j)].Kind == BarSep) continue;
    return slots[size_t(j)].Drawn && slots[size_t(j)].Rect.y == slots[size_t(i)].Rect.y;
  }
  return false;
}

// Only drawn separators are re-examined; other slots keep their Drawn flag.
void BarPlan::hideDanglingSeps() {
  std::vector<bool> keep(slots.size(), true);
  for (int i = 0; i < int(slots.size()); ++i) {
    if (slots[size_t(i)].Kind == BarSep && slots[size_t(i)].Drawn) keep[size_t(i)] = hasNeighbour(i, -1) && hasNeighbour(i, 1);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!keep[i]) slots[i].Drawn = false;
  }
}

// ---- drawing ----------------------------------------------------------------

void BarPlan::Draw(rl::Rectangle r) const {
  // The background is skipped for a rectangle with no area, but the slots are still drawn.
  if (r.width > 0 && r.height > 0) FillR(r, theme::shape.RadiusCard, theme::Panel);
  // Rounding the origin keeps slots on whole pixels. EachFill uses the same rounding, so fill
  // rectangles match.
  const float ox = std::round(r.x), oy = std::round(r.y);
  const auto at = [&](rl::Rectangle q) { return rl::Rectangle{q.x + ox, q.y + oy, q.width, q.height}; };
  for (const BarGroupRect& g : groups) {
    // Trays and captions go first so that items draw over them.
    Field(at(g.Tray), SurfaceTray, false, false);
    drawTextAt(kCaptionSize, false, g.Label.x + ox, g.Label.y + oy, HeadingCase(g.Caption), theme::SectionTitle());
  }
  for (size_t i = 0; i < slots.size() && i < bar.items.size(); ++i) {
    const BarSlot& s = slots[i];
    if (!s.Drawn) continue;
    const rl::Rectangle q = at(s.Rect);
    const barItem& it = bar.items[i];
    switch (s.Kind) {
      case BarSep:
        // A separator is a 1 px line inset 2 px at top and bottom, drawn only when its slot is
        // taller than 4.
        if (q.height > 4) ui::Fill({q.x, q.y + 2, 1, q.height - 4}, theme::Selection);
        break;
      case BarText:
        drawTextAt(13, false, q.x, q.y + (q.height - 13) / 2, it.text, it.col);
        break;
      default:
        // Custom and fill slots call the item's draw function when one is set. Fills have none;
        // callers reach them through EachFill.
        if (it.draw) it.draw(q);
        break;
    }
  }
}

// Input is handled even for an empty rectangle; only drawing is skipped. Colours come from the
// toggle control roles for the current state, with a glow when that state is lit. The return value
// is ctlInput's click.
bool Context::Toggle(std::string_view id, rl::Rectangle r, std::string_view label, bool on) {
  const DumpAs dumpAs(Drawn::Toggle);
  const ctlResult in = ctlInput(id, r, {}, on);
  const theme::Control col = theme::ToggleControl(in.state);
  if (r.width > 0 && r.height > 0) {
    drawKey(glowFor(col, theme::Lit(in.state)), col, r, theme::shape.RadiusControl, labelIn{label});
  }
  return in.clicked;
}

}  // namespace ui
