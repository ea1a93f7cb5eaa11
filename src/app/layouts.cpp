#include "app/layouts.h"

#include "app/kinds.h"
#include "i18n/i18n.h"

namespace app {
namespace {

config::PaneLayout leaf(Kind k) {
  config::PaneLayout p;
  p.Kind = k;
  return p;
}

config::PaneLayout split(int dir, float ratio, config::PaneLayout a, config::PaneLayout b) {
  config::PaneLayout p;
  p.Dir = dir;
  p.Ratio = ratio;
  p.A = std::make_unique<config::PaneLayout>(std::move(a));
  p.B = std::make_unique<config::PaneLayout>(std::move(b));
  return p;
}

config::WorkspaceSet oneWorkspace(std::string name, config::PaneLayout root) {
  config::WorkspaceSet s;
  s.Workspaces.push_back(config::Workspace{std::move(name), std::move(root)});
  return s;
}

}  // namespace

std::vector<layout::Layout> builtinLayouts() {
  std::vector<layout::Layout> l;
  l.push_back(layout::Builtin(
      "focus", "Focus 11",
      oneWorkspace("", split(0, 0.6776f,
                             split(1, 0.49f, leaf(kKindCanvas),
                                   split(0, 0.3331f, leaf(kKindTools), split(0, 0.44f, leaf(kKindPalette), leaf(kKindOutliner)))),
                             split(1, 0.5181f, leaf(kKindView3D), leaf(kKindVector))))));
  l.push_back(layout::Builtin("default", i18n::T("Simple"), oneWorkspace("", split(0, 0.5f, leaf(kKindCanvas), leaf(kKindView3D)))));
  l.push_back(layout::Builtin(
      "full", "Tobble",
      oneWorkspace("", split(0, 0.1992f, split(1, 0.5407f, leaf(kKindTools), leaf(kKindPalette)),
                             split(0, 0.7762f, split(1, 0.4862f, leaf(kKindView3D), leaf(kKindCanvas)), leaf(kKindOutliner))))));
  l.push_back(layout::Builtin(
      "vask-full", "Vask",
      oneWorkspace("Design",
                   split(0, 0.1778f, split(1, 0.4695f, leaf(kKindTools), leaf(kKindPalette)),
                         split(0, 0.8013f,
                               split(1, 0.5037f, split(0, 0.5f, leaf(kKindView3D), leaf(kKindVector)),
                                     split(0, 0.5006f, leaf(kKindCanvas), leaf(kKindDeck))),
                               split(1, 0.5041f, leaf(kKindOutliner), leaf(kKindGlyphs)))))));
  return l;
}

std::optional<layout::Layout> findBuiltin(std::string_view id) {
  for (auto& l : builtinLayouts())
    if (l.ID == id) return std::move(l);
  return std::nullopt;
}

std::array<std::string_view, 4> builtinIDs() { return {"focus", "default", "full", "vask-full"}; }

ui::Spec layoutToSpec(const config::PaneLayout& p) {
  ui::Spec s = p;  // the same record: copy, then migrate every leaf's kind
  std::vector<ui::Spec*> todo{&s};
  while (!todo.empty()) {
    ui::Spec* n = todo.back();
    todo.pop_back();
    n->Kind = migrateRetiredKind(n->Kind);
    if (n->A) todo.push_back(n->A.get());
    if (n->B) todo.push_back(n->B.get());
  }
  return s;
}

}  // namespace app
