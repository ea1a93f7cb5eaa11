// The picker's left column: home, the desktop's known folders, the root of
// the file system and the recently visited folders, built once per opening.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "base/file.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/section.h"
#include "ui/text.h"
#include "views/picker/dirpicker.h"

namespace views {
namespace {

// Width taken off the rows when the content is taller than the column, so the scrollbar never
// covers a label.
constexpr float kSideScrollbarW = 12;
constexpr float kSideIconW = 22;
// Pixels scrolled per wheel notch, passed to ScrollByWheel.
constexpr float kSideWheelStep = 72;

}  // namespace

// True only when stat succeeds and the target is a directory, so a missing path or a failed stat
// reads as false.
bool isDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Rows come in a fixed order: home (skipped when Home is empty), the known places, the roots, then
// the recents. Only recents are checked on disk, and only here, so a folder that disappears later
// keeps its row as it was.
std::vector<sideEntry> buildSidebar(const std::vector<std::string>& recents) {
  std::vector<sideEntry> out;
  if (const std::string home = fsbrowse::Home(); !home.empty()) {
    out.push_back({sidePlace, i18n::T("Home folder"), home, ui::IconPerson, true});
  }
  for (const fsbrowse::Place& p : fsbrowse::KnownPlaces()) out.push_back({sidePlace, p.Label, p.Path, ui::IconFolder, true});
  for (const fsbrowse::Place& p : fsbrowse::Roots()) {
    // The root whose label is "/" gets a translated name; any other root keeps its own label.
    out.push_back({sidePlace, p.Label == "/" ? i18n::T("Filesystem") : p.Label, p.Path, ui::IconDrive, true});
  }
  for (const std::string& r : recents) {
    std::string label = base::BaseName(r);
    // A base name that is empty, "/" or "." says nothing, so the full path is shown instead; for
    // example the recent "/" is labelled "/".
    if (label.empty() || label == "/" || label == ".") label = r;
    out.push_back({sideRecent, std::move(label), r, ui::IconFolder, isDir(r)});
  }
  return out;
}

// Must follow drawSidebar's layout: one heading at each change of kind, with a group gap before
// every heading but the first. Two places and one recent give 2*kSideHeadH + kSideGroupGap +
// 3*kSideRowH.
float sidebarHeight(const std::vector<sideEntry>& rows) {
  float h = 0;
  int headings = 0;
  for (size_t i = 0; i < rows.size(); i++) {
    if (i == 0 || rows[i].kind != rows[i - 1].kind) {
      h += kSideHeadH + (headings > 0 ? kSideGroupGap : 0);
      headings++;
    }
    h += kSideRowH;
  }
  return h;
}

std::string DirPicker::drawSidebar(ui::Context& ctx, rl::Rectangle col) {
  if (col.width <= 0 || col.height <= 0) return {};
  ui::Fill(col, theme::Panel);
  const float content = sidebarHeight(sidebar_);
  ctx.ScrollByWheel("dirpicker.side", col, &sideScroll_, content, col.height, kSideWheelStep);
  // Clamped after the wheel so the offset stays within 0 .. content - height; content that fits
  // always scrolls to 0.
  sideScroll_ = std::clamp(sideScroll_, 0.0f, std::max(content - col.height, 0.0f));
  const float rowW = content > col.height ? col.width - kSideScrollbarW : col.width;
  std::string clicked;
  ctx.Surface(col, [&] {
    float y = col.y - sideScroll_;
    for (size_t i = 0; i < sidebar_.size(); i++) {
      const sideEntry& e = sidebar_[i];
      if (i == 0 || e.kind != sidebar_[i - 1].kind) {
        if (i > 0) y += kSideGroupGap;
        const std::string head = e.kind == sideRecent ? i18n::T("RECENT") : i18n::T("PLACES");
        ui::TextAtSize(col.x + theme::Pad, y + (kSideHeadH - 13) / 2, head, 13, theme::Dim);
        ui::Fill({col.x + theme::Pad, y + kSideHeadH - 1, std::max(0.0f, rowW - 2 * theme::Pad), 1}, theme::Divider);
        y += kSideHeadH;
      }
      const rl::Rectangle row{col.x, y, rowW, kSideRowH};
      // Rows outside the column are neither drawn nor hit-tested, so they cannot be clicked.
      if (y + kSideRowH > col.y && y < col.y + col.height) {
        if (drawSideRow(ctx, int(i), e, row)) clicked = e.path;
      }
      y += kSideRowH;
    }
  });
  ctx.Scrollbar("dirpicker.side.sb", col, &sideScroll_, content);
  // Empty when no row was clicked this frame.
  return clicked;
}

bool DirPicker::drawSideRow(ui::Context& ctx, int index, const sideEntry& e, rl::Rectangle row) {
  char id[48];
  // The id comes from the row's position, so a row's hover and tooltip state follows its index in
  // sidebar_.
  std::snprintf(id, sizeof id, "%s.side%d", "dirpicker", index);
  const bool hot = ctx.hover(id, row);
  // Both sides go through CleanPath, so two spellings that CleanPath maps to one path still mark
  // the current folder.
  if (base::CleanPath(e.path) == base::CleanPath(path_)) {
    ui::FillR(row, theme::shape.RadiusControl, theme::Selection);
  } else if (e.ok && hot) {
    ui::Fill(row, theme::RowActive());
  }
  const rl::Color c = e.ok ? theme::Fg : theme::TextInertGlyph();
  ui::DrawIconSized(e.icon, {row.x, row.y, kSideIconW, row.height}, 14, c);
  const float textW = std::max(0.0f, row.width - kSideIconW - 2 * theme::Pad);
  ui::TextAtSize(row.x + kSideIconW, row.y + (row.height - 13) / 2, ui::EllipsizeTail(e.label, textW), 13, c);
  // A missing recent gets no hover fill, a tooltip saying it is gone, and never reports a click.
  if (!e.ok) {
    ctx.Tooltip(id, i18n::Tf("%s is not there any more", e.path));
    return false;
  }
  ctx.Tooltip(id, e.path);
  return ctx.clicked(id, row);
}

}  // namespace views
