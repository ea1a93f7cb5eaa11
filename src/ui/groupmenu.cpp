/*
 * Lays out groups of menu items as side-by-side columns in a popup, each column holding a header
 * row and one row per item. OpenGroups stores the groups and sizes the popup from the flex tree's
 * fitted width and the tallest column, then opens it. Process runs each frame: it solves the same
 * tree inside the popup body, draws headers and rows, and returns the picked item's ID with true
 * when a row is clicked, closing the popup. The column, header and item keys must match between
 * tree and Process.
 */
#include "ui/groupmenu.h"

#include <algorithm>
#include <utility>

#include "flex/ui_layout.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/framedump.h"
#include "ui/ids.h"
#include "ui/listrow.h"
#include "ui/text.h"

namespace ui {
namespace {

// Produces keys such as "g0", "g0.head" and "g0.i2"; tree assigns them and Process looks them up.
void ColumnKey(IdBuf& b, int g) { b.Add("g").Add(g); }
void HeadKey(IdBuf& b, int g) { b.Add("g").Add(g).Add(".head"); }
void ItemKey(IdBuf& b, int g, int i) { b.Add("g").Add(g).Add(".i").Add(i); }

}  // namespace

// The column is as wide as the header text or the widest icon, label and padding of any item.
float groupColW(const MenuGroup& g) {
  float w = TextWidth(g.Name);
  for (const MenuItem& it : g.Items) w = std::max(w, MenuIconW() + TextWidth(it.Label) + theme::Pad);
  return w;
}

// The tallest column counts its header row: groups of 2 and 4 items give n = 5, that is 5 rows and
// 4 gaps. The early return keeps n - 1 from wrapping around when n is 0.
float groupHeight(const std::vector<MenuGroup>& groups) {
  if (groups.empty()) return 0;
  size_t n = 0;
  for (const MenuGroup& g : groups) n = std::max(n, g.Items.size() + 1);
  return float(n) * theme::RowH + float(n - 1) * theme::GapTight;
}

flex::Node GroupMenu::tree() const {
  flex::Node root;
  root.Dir = flex::DirRow;
  root.Gap = theme::Gap;
  for (size_t g = 0; g < groups.size(); ++g) {
    flex::Node col;
    IdBuf ck;
    ColumnKey(ck, int(g));
    col.Key.assign(ck.View());
    col.Dir = flex::DirColumn;
    col.Gap = theme::GapTight;
    col.W = flex::Fixed(groupColW(groups[g]));
    flex::Node head;
    IdBuf hk;
    HeadKey(hk, int(g));
    head.Key.assign(hk.View());
    head.H = flex::Fixed(theme::RowH);
    col.Kids.push_back(std::move(head));
    for (size_t i = 0; i < groups[g].Items.size(); ++i) {
      flex::Node it;
      IdBuf ik;
      ItemKey(ik, int(g), int(i));
      it.Key.assign(ik.View());
      it.H = flex::Fixed(theme::RowH);
      col.Kids.push_back(std::move(it));
    }
    root.Kids.push_back(std::move(col));
  }
  return root;
}

void GroupMenu::OpenGroups(std::string_view id, rl::Vector2 at, std::vector<MenuGroup> g, rl::Rectangle bounds) {
  groups = std::move(g);
  // Skips fitting when there are no groups, and adds padding on both sides.
  const float w = (groups.empty() ? 0 : flex::FitWidth(tree())) + 2 * theme::Pad;
  const float h = groupHeight(groups) + 2 * theme::Pad;
  popup.Open(id, at.x, at.y, w, h, bounds);
}

flex::Layout GroupMenu::Rects(rl::Rectangle r) const { return flex::Solve(tree(), r); }

std::pair<int, bool> GroupMenu::Process(Context& ctx) {
  const auto [open, body] = popup.Begin();
  if (!open) return {0, false};
  // Kept as a member, re-solved each frame from the popup body.
  plan = Rects(body);
  int picked = 0;
  bool any = false;
  for (size_t g = 0; g < groups.size(); ++g) {
    IdBuf hk;
    HeadKey(hk, int(g));
    const rl::Rectangle head = flex::Box(plan, hk.View());
    drawTextAt(13, false, head.x, head.y + (head.height - 13) / 2, groups[g].Name, theme::SectionTitle());
    for (size_t i = 0; i < groups[g].Items.size(); ++i) {
      const MenuItem& it = groups[g].Items[i];
      IdBuf ik;
      ItemKey(ik, int(g), int(i));
      const rl::Rectangle r = flex::Box(plan, ik.View());
      // Prefixed with the popup's ID, so rows of different menus get different widget ids.
      IdBuf wid(popup.ID());
      wid.Add(".").Add(ik.View());
      // For this row only, the control ctlInput notes is listed as a Menu item.
      const DumpAs dumpAs(Drawn::Menu);
      const ctlResult in = ctx.ctlInput(wid, r, {}, it.Current);
      const bool lit = in.state == theme::State::Hover || in.state == theme::State::Held ||
                       in.state == theme::State::OnHover;
      // Rows with a zero-size box get no fill.
      if (r.width > 0 && r.height > 0) {
        if (lit) {
          FillR(r, theme::shape.RadiusControl, theme::Selection);
        } else if (it.Current) {
          FillR(r, theme::shape.RadiusControl, theme::RowActive());
        }
      }
      const rl::Color c = lit ? theme::Accent : it.Current ? theme::TextPrimary() : theme::TextLabel();
      DrawMenuIcon(r, it.Icon, c);
      const float lx = r.x + MenuIconW() + theme::Pad;
      drawTextAt(13, false, lx, r.y + (r.height - 13) / 2, it.Label, c);
      // If several rows report a click, the last one wins; the loop still draws every row.
      if (in.clicked) {
        picked = it.ID;
        any = true;
      }
    }
  }
  // After a pick, the popup is closed instead of ended.
  if (any) {
    popup.Close();
    return {picked, true};
  }
  popup.End(ctx);
  return {0, false};
}

}  // namespace ui
