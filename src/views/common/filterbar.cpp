/*
 * Builds and draws the library filter strip. Each frame drawFilterBar looks up a solved toolbar
 * layout in a small ring of cached plans keyed by width, label widths and theme sizes. When none
 * matches, it solves a fresh one through queryStrip on a throwaway context, then draws the
 * selectors and search field at the plan's rectangles. Selector clicks only set flags and MenuAt
 * in the returned action, while the search field and tag chips edit the filter in place.
 * filterBarH and the drawing share the chip placement helpers, so the reported height matches what
 * is drawn.
 */
#include "views/common/filterbar.h"

#include <algorithm>
#include <charconv>

#include "base/textcase.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/select.h"
#include "ui/text.h"

namespace views {

namespace {

constexpr float kChipGap = 4;  // between chips, whatever the theme

// Out-of-range enum values read as the first name through clampIndex, so a scope of 9 shows
// "Everything".
std::string_view scopeLabel(const userlib::Filter& f) { return ScopeNames()[size_t(ClampScope(int(f.Scope)))]; }
std::string_view sortLabel(const userlib::Filter& f) { return SortNames()[size_t(clampIndex(int(f.Sort), 3))]; }
std::string_view roleLabel(const userlib::Filter& f, const FilterBarModel& m) {
  return m.Roles[size_t(clampIndex(f.Role, int(m.Roles.size())))];
}

// ---- the selectors and the search field, drawn at a given rectangle --------

void scopeButton(ui::Context& ctx, std::string_view id, rl::Rectangle r, const userlib::Filter& f,
                 FilterBarAction& a) {
  ui::IdBuf bid(id);
  bid.Add(".scope");
  // A click only records the request and the selector's rectangle; the pane opens the menu itself.
  if (ctx.SelectButtonOpts(bid, r, scopeLabel(f), {false, i18n::TV("which part of the library to show"), {}, {}, 0})) {
    a.OpenScopeMenu = true;
    a.MenuAt = r;
  }
}

void roleButton(ui::Context& ctx, std::string_view id, rl::Rectangle r, const userlib::Filter& f,
                const FilterBarModel& m, FilterBarAction& a) {
  ui::IdBuf bid(id);
  bid.Add(".role");
  const ui::SelectOpts o{false, i18n::TV("what a piece of media is for — a filter, not a folder"), {}, {}, 0};
  if (ctx.SelectButtonOpts(bid, r, roleLabel(f, m), o)) {
    a.OpenRoleMenu = true;
    a.MenuAt = r;
  }
}

void sortButton(ui::Context& ctx, std::string_view id, rl::Rectangle r, const userlib::Filter& f,
                FilterBarAction& a) {
  ui::IdBuf bid(id);
  bid.Add(".sort");
  if (ctx.SelectButtonOpts(bid, r, sortLabel(f), {false, i18n::TV("what order to list them in"), {}, {}, 0})) {
    a.OpenSortMenu = true;
    a.MenuAt = r;
  }
}

void searchField(ui::Context& ctx, std::string_view id, rl::Rectangle r, userlib::Filter& f) {
  ui::IdBuf fid(id);
  fid.Add(".text");
  // Whether the field was already being edited before this frame's input call; the update rule
  // below needs both the before and the after state.
  const bool was = ctx.Editing(fid);
  auto [text, out] = ctx.TextInputOpts(fid, r, f.Text, i18n::TV("search by name"), {});
  // Every edit narrows the list from the next frame; Escape keeps what was
  // typed so far.
  if ((was || out != 0) && (ctx.Editing(fid) || out != 0) && text != f.Text) f.Text = std::move(text);
  if (ctx.hovered(fid)) ctx.Tooltip(fid, i18n::TV("part of a name — the way in when you have forgotten how you filed it"));
}

// ---- the solved toolbar, remembered by what decides it ---------------------

struct stripKey {
  // Everything the solved layout depends on. Any change here, such as a new selection making a
  // label wider or a language switch, misses the cache and solves again.
  float w = 0, scopeW = 0, roleW = 0, sortW = 0, searchMin = 0;
  bool roles = false;
  float pad = 0, widgetH = 0;
  friend bool operator==(const stripKey&, const stripKey&) = default;
};

// One cached solution: the bar height and each selector's rectangle relative to the bar's
// top-left; role stays empty when there are no roles.
struct stripPlan {
  stripKey key;
  bool valid = false;
  float h = 0;
  rl::Rectangle scope{}, role{}, sort{}, search{};  // from the bar's top-left
};

stripKey keyOf(const FilterBarModel& m, const userlib::Filter& f, float w) {
  stripKey k;
  k.w = w;
  k.scopeW = ui::SelectW(scopeLabel(f), 0);
  k.roles = !m.Roles.empty();
  k.roleW = k.roles ? ui::SelectW(roleLabel(f, m), 0) : 0;
  k.sortW = ui::SelectW(sortLabel(f), 0);
  k.searchMin = searchFieldMinW();
  k.pad = theme::Pad;
  k.widgetH = theme::WidgetH;
  return k;
}

// A few bars show at once (a pane on each workspace, the installer); each
// keeps its plan while its width and labels stay.
std::array<stripPlan, 8> plans;
// The next slot to overwrite. Plans are replaced round-robin, so a ninth distinct key evicts the
// one written earliest.
size_t nextPlan = 0;

const stripPlan& planFor(const FilterBarModel& m, const userlib::Filter& f, float w) {
  const stripKey k = keyOf(m, f, w);
  for (const stripPlan& p : plans) {
    // A hit returns the cached entry itself; the reference stays valid only until a later miss
    // overwrites that slot.
    if (p.valid && p.key == k) return p;
  }
  stripPlan& p = plans[nextPlan];
  nextPlan = (nextPlan + 1) % plans.size();
  // Solving needs a bar whose items draw nothing; only their rectangles count.
  ui::Context scratch;
  userlib::Filter fc = f;
  FilterBarAction a;
  const ui::BarPlan bp = queryStrip(scratch, "", fc, m, a).Solve(w);
  p = {};
  p.key = k;
  p.valid = true;
  p.h = bp.Height();
  const auto& s = bp.Slots();
  size_t i = 0;
  // Slots come back in the order queryStrip adds items: scope, role when present, sort, then the
  // search field. Changing that order means changing these reads.
  p.scope = s.at(i++).Rect;
  if (k.roles) p.role = s.at(i++).Rect;
  p.sort = s.at(i++).Rect;
  p.search = s.at(i++).Rect;
  return p;
}

// The chip labels of the vocabulary, kept between frames so that drawing
// them again allocates nothing.
std::vector<std::string> labelStore;
std::vector<std::string_view> labelViews;

std::span<const std::string_view> chipLabels(std::span<const userlib::TagCount> vocab) {
  // The store only grows, so strings keep their buffers between frames. The views are rebuilt
  // after the resize, which may move the strings, and the returned span holds only until the next
  // call.
  labelStore.resize(std::max(labelStore.size(), vocab.size()));
  labelViews.clear();
  for (size_t i = 0; i < vocab.size(); ++i) {
    std::string& s = labelStore[i];
    char num[16];
    const auto r = std::to_chars(num, num + sizeof num, vocab[i].N);
    // A tag "sky" with count 5 becomes "sky 5".
    s.assign(vocab[i].Tag);
    s += ' ';
    s.append(num, size_t(r.ptr - num));
    labelViews.push_back(s);
  }
  return labelViews;
}

}  // namespace

std::array<std::string_view, 3> SortNames() {
  return {i18n::TV("By name"), i18n::TV("Newest first"), i18n::TV("Recently used")};
}

std::array<std::string_view, 5> ScopeNames() {
  return {i18n::TV("Everything"), i18n::TV("This project"), i18n::TV("Untagged"), i18n::TV("Unused"),
          i18n::TV("Missing")};
}

std::array<std::string_view, 3> RoleFilterNames() {
  return {i18n::TV("Any kind"), i18n::TV("Brush texture"), i18n::TV("Reference")};
}

std::string_view ScopeNote(int scope) {
  switch (scope) {
    case 1: return i18n::TV("what this project pins, and what it has been seen using");
    case 2: return i18n::TV("the inbox — everything imported and not yet filed");
    case 3: return i18n::TV("in no project and never painted with — what is safe to delete");
    case 4: return i18n::TV("referenced by this project and no longer in the library");
    default: return i18n::TV("everything in this library");
  }
}

// clampIndex(3, 3) is 0 and clampIndex(2, 3) is 2; an n of 0 always gives 0.
int clampIndex(int i, int n) { return i >= 0 && i < n ? i : 0; }
int ClampScope(int scope) { return clampIndex(scope, 5); }

float searchFieldMinW() { return ui::TextWidthAt(13, i18n::TV("search by name")) + 4 * theme::Pad; }
float searchFieldMaxW() { return 2 * searchFieldMinW(); }

ui::Bar queryStrip(ui::Context& ctx, std::string_view id, userlib::Filter& f, const FilterBarModel& m,
                   FilterBarAction& a) {
  ui::Bar b = ui::NewBar();
  ui::Context* c = &ctx;
  userlib::Filter* fp = &f;
  FilterBarAction* ap = &a;
  const FilterBarModel* mp = &m;
  ui::BarGroup g = b.Group();
  // Items are measured by their current labels, so picking a longer choice changes the layout and
  // the cache key together.
  g.Item(ui::SelectW(scopeLabel(f), 0), [c, id, fp, ap](rl::Rectangle r) { scopeButton(*c, id, r, *fp, *ap); });
  if (!m.Roles.empty()) {
    g.Item(ui::SelectW(roleLabel(f, m), 0),
           [c, id, fp, mp, ap](rl::Rectangle r) { roleButton(*c, id, r, *fp, *mp, *ap); });
  }
  g.Item(ui::SelectW(sortLabel(f), 0), [c, id, fp, ap](rl::Rectangle r) { sortButton(*c, id, r, *fp, *ap); });
  // The search field is its own group and takes the width left, between its minimum and twice
  // that.
  b.Group().Stretch(searchFieldMinW(), searchFieldMaxW(),
                    [c, id, fp](rl::Rectangle r) { searchField(*c, id, r, *fp); });
  return b;
}

float filterBarH(const FilterBarModel& m, const userlib::Filter& f, float w) {
  // Sums the same pieces drawFilterBar stacks: the toolbar, a gap and the info row, then for a
  // vocabulary GapTight, Gap and the chip rows. The two functions must change together.
  float h = planFor(m, f, w).h + theme::Gap + theme::RowH;
  if (!m.Vocabulary.empty()) h += theme::GapTight + theme::Gap + chipsH(chipLabels(m.Vocabulary), w);
  return h;
}

FilterBarAction drawFilterBar(ui::Context& ctx, std::string_view id, rl::Rectangle r, userlib::Filter& f,
                              const FilterBarModel& m) {
  FilterBarAction a;
  const stripPlan& p = planFor(m, f, r.width);
  const stripPlan plan = p;  // the memo may be refilled while drawing
  const rl::Rectangle bar{r.x, r.y, r.width, plan.h};
  if (bar.width > 0 && bar.height > 0) ui::FillR(bar, theme::shape.RadiusCard, theme::Panel);
  // Plan rectangles are relative to the bar, so they are shifted by the rounded origin here.
  const float ox = std::round(r.x), oy = std::round(r.y);
  const auto at = [&](rl::Rectangle q) { return rl::Rectangle{q.x + ox, q.y + oy, q.width, q.height}; };
  scopeButton(ctx, id, at(plan.scope), f, a);
  if (!m.Roles.empty()) roleButton(ctx, id, at(plan.role), f, m, a);
  sortButton(ctx, id, at(plan.sort), f, a);
  searchField(ctx, id, at(plan.search), f);

  // The info line: the result count at the right, the scope note in the rest.
  float y = r.y + plan.h + theme::Gap;
  float noteW = r.width;
  if (!m.Result.empty()) {
    // The count gets its text width plus a pad on each side, flush right; the note gets what
    // remains, never below 0.
    const float rw = ui::TextWidthAt(13, m.Result) + 2 * theme::Pad;
    noteW = std::max(0.0f, r.width - rw);
    ui::TextAtSize(r.x + noteW + theme::Pad, y + (theme::RowH - 13) / 2, m.Result, 13, theme::Dim);
  }
  // With r.width 300 and a count needing rw = 60, noteW is 240 and the note is ellipsized to 240
  // minus 2 x Pad.
  const float cut = noteW - 2 * theme::Pad;
  if (cut > 0) {
    ui::TextAtSize(r.x + theme::Pad, y + (theme::RowH - 13) / 2, ui::Ellipsize(ScopeNote(ClampScope(int(f.Scope))), cut),
                   13, theme::Dim);
  }
  y += theme::RowH;

  if (!m.Vocabulary.empty()) {
    y += theme::GapTight + theme::Gap;
    // chipsH is asked with the same labels and width that drawChips later places, so the area fits
    // the rows.
    const float ch = chipsH(chipLabels(m.Vocabulary), r.width);
    ui::IdBuf tid(id);
    tid.Add(".tags");
    a.FocusTag = drawTagChips(ctx, tid, {r.x, y, r.width, ch}, m.Vocabulary, f);
  }
  return a;
}

std::vector<std::string> tagChipLabels(std::span<const userlib::TagCount> vocab) {
  std::vector<std::string> out;
  out.reserve(vocab.size());
  // Copies the views out, because chipLabels' views point into storage that the next call
  // rewrites.
  for (std::string_view l : chipLabels(vocab)) out.emplace_back(l);
  return out;
}

std::string drawTagChips(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                         std::span<const userlib::TagCount> vocab, userlib::Filter& f) {
  std::string focus;
  const auto labels = chipLabels(vocab);
  const auto isOn = [&](int i) { return hasFilterTag(f, vocab[size_t(i)].Key); };
  const auto onClick = [&](int i, std::string_view chipID, rl::Rectangle cr, bool hovered) {
    const userlib::TagCount& t = vocab[size_t(i)];
    // The tooltip depends on whether the chip is on: an on chip offers to stop narrowing, and an
    // off one states how many carry the tag.
    if (ctx.hovered(chipID)) {
      const bool on = hasFilterTag(f, t.Key);
      ctx.Tooltip(chipID, on ? i18n::Tf("showing only what carries %q — click to stop narrowing by it, right-click "
                                        "to rename it",
                                        t.Tag)
                             : i18n::Tf("narrow to the %d that carry %q — right-click to rename or remove it", t.N,
                                        t.Tag));
    }
    if (ctx.Clicked(chipID, cr)) toggleFilterTag(f, t.Key);
    // A right press over the chip only records its display text; the filter is left alone.
    if (hovered && ctx.MousePressed(keys::ButtonRight)) focus = t.Tag;
  };
  drawChips(ctx, id, r, labels, isOn, onClick);
  return focus;
}

bool hasFilterTag(const userlib::Filter& f, std::string_view key) {
  char buf[256];
  for (const std::string& t : f.Tags) {
    // Tags up to 256 bytes are slugged into a stack buffer, and longer ones go through
    // userlib::TagKey; either way the tag's key form is compared with key.
    if (t.size() <= sizeof buf) {
      if (std::string_view(buf, base::SlugInto(t, buf)) == key) return true;
    } else if (userlib::TagKey(t) == key) {
      return true;
    }
  }
  return false;
}

void toggleFilterTag(userlib::Filter& f, std::string_view key) {
  const size_t before = f.Tags.size();
  // Every tag whose key matches goes, whatever its spelling: {"old trees", "sky", "OLD  Trees!"}
  // toggled on "old-trees" leaves {"sky"}, and toggling again appends "old-trees" itself.
  std::erase_if(f.Tags, [&](const std::string& t) { return userlib::TagKey(t) == key; });
  if (f.Tags.size() == before) f.Tags.emplace_back(key);
}

chipPlace nextChip(const chipPlace& prev, bool first, std::string_view label, float w) {
  const float cw = ui::TextWidthAt(13, label) + 2 * theme::Pad;
  // The first chip always sits at row 0, X 0, even when it is wider than w.
  if (first) return {0, 0, cw};
  chipPlace p{prev.Row, prev.X + prev.W + kChipGap, cw};
  // A chip that would pass w moves to a new row at X 0. After a first chip of width 80, a 50-wide
  // chip at w 120 would end at 84 + 50 = 134, so it wraps.
  if (p.X + cw > w) p = {prev.Row + 1, 0, cw};
  return p;
}

std::vector<chipPlace> placeChips(std::span<const std::string_view> labels, float w) {
  std::vector<chipPlace> out;
  out.reserve(labels.size());
  chipPlace p{};
  for (size_t i = 0; i < labels.size(); ++i) out.push_back(p = nextChip(p, i == 0, labels[i], w));
  return out;
}

float chipsH(std::span<const std::string_view> labels, float w) {
  if (labels.empty()) return 0;
  chipPlace p{};
  for (size_t i = 0; i < labels.size(); ++i) p = nextChip(p, i == 0, labels[i], w);
  // Rows are counted from the last chip's row; two rows give 2 x RowH + Gap.
  const float rows = float(p.Row + 1);
  return rows * theme::RowH + (rows - 1) * theme::Gap;
}

rl::Rectangle chipRect(rl::Rectangle r, const chipPlace& p) {
  // Rows are RowH + Gap apart, and each chip is inset one pixel at the top and bottom of its row.
  return {r.x + p.X, r.y + float(p.Row) * (theme::Gap + theme::RowH) + 1, p.W, theme::RowH - 2};
}

bool drawChip(ui::Context& ctx, std::string_view chipID, rl::Rectangle cr, std::string_view label, bool on) {
  const bool hovered = ctx.HoverArea(chipID, cr);
  // On takes precedence over hover, so a selected chip keeps its fill under the pointer.
  const theme::State st = on ? theme::State::On : hovered ? theme::State::Hover : theme::State::Rest;
  const theme::Control col = theme::ToggleControl(st);
  ui::FillR(cr, theme::shape.RadiusControl, col.Bg);
  ui::TextCentered(cr, label, col.Glyph);
  return hovered;
}

}  // namespace views
