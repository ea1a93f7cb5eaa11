// The library panes' filter menus (scope, sort) and the tag chips a tag job
// takes out of their filters. A menu remembers the pane it writes
// into by id and kind and finds it again at pick time; a pick whose pane is
// gone is dropped.
#include <algorithm>

#include "app/app.h"
#include "app/failure.h"
#include "i18n/i18n.h"
#include "userlib/meta.h"
#include "views/common/filterbar.h"

namespace app {

namespace {

// Copies the fixed names into owned strings, the form the menu rows take: one row per name.
template <size_t N>
std::vector<std::string> rowsOf(const std::array<std::string_view, N>& names) {
  return {names.begin(), names.end()};
}

}  // namespace

// Matches by address, the pane whose LibraryFilter() is f itself; palette panes are searched
// before media panes, and the found.id check keeps the first match.
App::paneRef App::paneOfFilter(const userlib::Filter& f) {
  paneRef found;
  for (Kind k : {kKindPalette, kKindMedia}) {
    paneStates_.Each([&](int id, Kind kind, views::PaneState* st) {
      if (kind != k || found.id != 0) return;
      if (auto* lp = dynamic_cast<views::LibraryPane*>(st); lp && &lp->LibraryFilter() == &f) found = {id, kind};
    });
  }
  return found;
}

userlib::Filter* App::filterOfPane(paneRef p) {
  // Id 0 is what paneOfFilter leaves when no pane held the filter.
  if (p.id == 0) return nullptr;
  auto* lp = dynamic_cast<views::LibraryPane*>(paneStates_.Find(p.id, p.kind));
  return lp ? &lp->LibraryFilter() : nullptr;
}

void App::openMenuUnder(ui::Menu& m, std::string_view id, rl::Rectangle at, std::span<const std::string> rows) {
  const rl::Vector2 c = menuCorner(at, rows);
  m.OpenMenu(id, c.x, c.y, rows, screenRect());
}

void App::openScopeMenu(const userlib::Filter& f, rl::Rectangle at) {
  // The pane is remembered rather than the filter, so a pick after the pane closes finds nothing
  // instead of writing through a stale reference.
  scopeMenuFor_ = paneOfFilter(f);
  openMenuUnder(scopeMenu_, "scopemenu", at, rowsOf(views::ScopeNames()));
}

void App::openSortMenu(const userlib::Filter& f, rl::Rectangle at) {
  sortMenuFor_ = paneOfFilter(f);
  openMenuUnder(sortMenu_, "sortmenu", at, rowsOf(views::SortNames()));
}

void App::processScopeMenu() {
  if (auto [i, picked] = scopeMenu_.Process(ctx_); picked) {
    // Row i sets Scope(i), so the order of ScopeNames has to follow the enum's values.
    if (userlib::Filter* f = filterOfPane(scopeMenuFor_)) f->Scope = userlib::Scope(i);
  }
}

void App::processSortMenu() {
  if (auto [i, picked] = sortMenu_.Process(ctx_); picked) {
    // Row i sets Sort(i) the same way; in the tests, row 2 gives RecentlyUsed.
    if (userlib::Filter* f = filterOfPane(sortMenuFor_)) f->Sort = userlib::Sort(i);
  }
}

const ui::Menu* App::libraryMenu(std::string_view id) const {
  if (id == "scopemenu") return &scopeMenu_;
  if (id == "sortmenu") return &sortMenu_;
  return nullptr;
}

// An id that names neither menu counts as closed.
bool App::libraryMenuOpen(std::string_view id) const {
  const ui::Menu* m = libraryMenu(id);
  return m && m->popup().IsOpen();
}

void App::dropFilterTag(std::string_view tag) {
  // Tags are compared by TagKey, so dropping "Sky" also takes out "sky" and, in the tests, "SKY!".
  const std::string key = userlib::TagKey(tag);
  const auto drop = [&](views::LibraryPane& p) {
    std::erase_if(p.LibraryFilter().Tags, [&](const std::string& t) { return userlib::TagKey(t) == key; });
  };
  eachPaneState<views::LibraryPane>(kKindPalette, drop);
  eachPaneState<views::LibraryPane>(kKindMedia, drop);
}

}  // namespace app
