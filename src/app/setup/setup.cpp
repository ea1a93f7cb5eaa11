// The setup panel in the application: its model (the setup panes as tiles,
// the recent layouts as thumbnails), and what a choice in it does; with the
// recent-layout list and applying a layout by id, which it needs.
#include <algorithm>
#include <array>
#include <utility>

#include "app/app.h"
#include "app/layouts.h"
#include "app/setup/setup.h"
#include "i18n/i18n.h"
#include "ui/keyroles.h"

namespace app {

std::string setupTip() {
  return i18n::Tf("settings, layouts, the project and how it all looks  ( %s )",
                  keys::SegsText(keys::Hint(ui::Keymap(), "setup.open")));
}

std::unique_ptr<views::LayoutShape> layoutShape(const config::PaneLayout* p) {
  if (!p) return nullptr;
  auto root = std::make_unique<views::LayoutShape>();
  // Walked with a stack; a node deeper than any stored tree can be shows as
  // a leaf, so that the shape stays shallow.
  struct job {
    const config::PaneLayout* from;
    views::LayoutShape* to;
    int depth;
  };
  std::vector<job> todo{{p, root.get(), 0}};
  while (!todo.empty()) {
    const job j = todo.back();
    todo.pop_back();
    if (j.from->A && j.from->B && j.depth < config::kMaxPaneDepth) {
      j.to->Dir = j.from->Dir;
      j.to->Ratio = j.from->Ratio;
      j.to->A = std::make_unique<views::LayoutShape>();
      j.to->B = std::make_unique<views::LayoutShape>();
      todo.push_back({j.from->A.get(), j.to->A.get(), j.depth + 1});
      todo.push_back({j.from->B.get(), j.to->B.get(), j.depth + 1});
    } else {
      j.to->Icon = knownKind(j.from->Kind) ? kindIcon(j.from->Kind) : 0;
    }
  }
  return root;
}

std::vector<Kind> setupPanes() {
  // The kinds with a place among the tiles by that place, then the rest of
  // the group in menu order.
  const std::span<const Kind> group = kindsOf(kindMenu::Setup);
  std::vector<Kind> out(group.begin(), group.end());
  std::ranges::stable_sort(out, {}, [](Kind k) { return std::ranges::find(kSetupTiles, k) - std::begin(kSetupTiles); });
  return out;
}

std::optional<layout::Layout> App::pickLayout(std::string_view id, bool builtin) const {
  if (builtin) return findBuiltin(id);
  if (const layout::Layout* l = layouts_.Find(id)) return *l;
  return std::nullopt;
}

std::optional<layout::Layout> App::findLayout(std::string_view id) const {
  if (auto l = findBuiltin(id)) return l;
  return pickLayout(id, false);
}

std::string App::sessionLayoutID() const { return layoutFrom_.empty() ? "focus" : layoutFrom_; }

std::vector<layout::Layout> App::recentLayouts() const {
  std::vector<layout::Layout> out;
  for (const config::LayoutRef& r : cfg_.RecentLayoutRefs())
    if (auto l = pickLayout(r.ID, r.Builtin)) out.push_back(std::move(*l));
  if (out.empty())
    if (auto l = findLayout(sessionLayoutID())) out.push_back(std::move(*l));
  return out;
}

void App::applyLayoutByID(std::string_view id, bool builtin) {
  auto l = pickLayout(id, builtin);
  if (l) applyLayout(&*l, i18n::Tf("using %s", l->Name));
}

views::SetupModel App::setupModel() const {
  views::SetupModel m;
  for (Kind k : setupPanes()) m.Tiles.push_back({std::string(kindSlug(k)), kindIcon(k), kindName(k)});
  const std::string current = sessionLayoutID();
  for (const layout::Layout& l : recentLayouts()) {
    if (!l.Set) continue;
    const auto& ws = l.Set->Workspaces;
    views::SetupLayout s;
    s.ID = l.ID;
    s.Name = l.Name;
    s.Builtin = l.Builtin;
    s.Current = l.ID == current;
    s.Spaces = int(ws.size());
    if (!ws.empty()) {
      const int a = l.Set->Active >= 0 && size_t(l.Set->Active) < ws.size() ? l.Set->Active : 0;
      if (ws[size_t(a)].Panes) s.Shape = layoutShape(&*ws[size_t(a)].Panes);
    }
    m.Layouts.push_back(std::move(s));
  }
  return m;
}

void App::ShowSetup() { setupPanel_.OpenAtCorner(); }

void App::processSetupPanel(rl::Rectangle area) {
  const views::SetupAction a = setupPanel_.Draw(ctx_, area, setupModel());
  if (!a.Open.empty())
    if (auto k = kindFromSlug(a.Open)) popOutPane(*k);
  if (!a.Apply.empty()) applyLayoutByID(a.Apply, a.ApplyBuiltin);
  if (a.Done) setupPanel_.Close();
}

}  // namespace app
