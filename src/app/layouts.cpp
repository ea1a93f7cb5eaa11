/*
 * Builds the four layouts that ship with the program, each a single workspace whose pane tree is
 * nested Split nodes ending in Leaf panes of a kind. builtinLayouts makes the whole list afresh on
 * each call, and findBuiltin searches such a fresh list by id. builtinIDs repeats the same ids by
 * hand, in the same order. layoutToSpec turns a stored layout into a tree description, migrating
 * retired pane kinds on the way.
 */
#include "app/layouts.h"

#include "app/kinds.h"
#include "i18n/i18n.h"

namespace app {
namespace {

using config::Leaf;
using config::Split;

// Wraps one pane tree as a set holding a single workspace of that name; all but "vask-full" pass
// an empty name.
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
      oneWorkspace("", Split(0, 0.6776f,
                             Split(1, 0.49f, Leaf(kKindCanvas),
                                   Split(0, 0.3331f, Leaf(kKindTools), Split(0, 0.44f, Leaf(kKindPalette), Leaf(kKindOutliner)))),
                             Split(1, 0.5181f, Leaf(kKindView3D), Leaf(kKindVector))))));
  // Only this layout's shown name goes through i18n::T; the others keep their names as written.
  l.push_back(layout::Builtin("default", i18n::T("Simple"), oneWorkspace("", Split(0, 0.5f, Leaf(kKindCanvas), Leaf(kKindView3D)))));
  l.push_back(layout::Builtin(
      "full", "Tobble",
      oneWorkspace("", Split(0, 0.1992f, Split(1, 0.5407f, Leaf(kKindTools), Leaf(kKindPalette)),
                             Split(0, 0.7762f, Split(1, 0.4862f, Leaf(kKindView3D), Leaf(kKindCanvas)), Leaf(kKindOutliner))))));
  l.push_back(layout::Builtin(
      "vask-full", "Vask",
      oneWorkspace("Design",
                   Split(0, 0.1778f, Split(1, 0.4695f, Leaf(kKindTools), Leaf(kKindPalette)),
                         Split(0, 0.8013f,
                               Split(1, 0.5037f, Split(0, 0.5f, Leaf(kKindView3D), Leaf(kKindVector)),
                                     Split(0, 0.5006f, Leaf(kKindCanvas), Leaf(kKindDeck))),
                               Split(1, 0.5041f, Leaf(kKindOutliner), Leaf(kKindGlyphs)))))));
  return l;
}

// Builds every layout just to find one: the match is moved out of the temporary list, and an
// unknown id gives nullopt.
std::optional<layout::Layout> findBuiltin(std::string_view id) {
  for (auto& l : builtinLayouts())
    if (l.ID == id) return std::move(l);
  return std::nullopt;
}

// Must list the ids of builtinLayouts in its order; a new layout there needs its id here and a
// larger array.
std::array<std::string_view, 4> builtinIDs() { return {"focus", "default", "full", "vask-full"}; }

ui::Spec layoutToSpec(const config::PaneLayout& p) {
  ui::Spec s = p;  // the same record: copy, then migrate every leaf's kind
  // Walks the copy with an explicit stack rather than recursion; each node is migrated on its own,
  // so visiting order does not matter.
  std::vector<ui::Spec*> todo{&s};
  while (!todo.empty()) {
    ui::Spec* n = todo.back();
    todo.pop_back();
    // Applied to every node popped, split nodes as well as leaves.
    n->Kind = migrateRetiredKind(n->Kind);
    if (n->A) todo.push_back(n->A.get());
    if (n->B) todo.push_back(n->B.get());
  }
  return s;
}

}  // namespace app
