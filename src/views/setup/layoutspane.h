#pragma once
// The Layout pane: whether the workspaces on screen still match the layout
// they came from, the built-in layouts and the user's own in two lists, and
// the selected one's miniature with Apply, Copy, Update and a two-click
// Delete. The pane never touches the workspaces or the library: it answers
// a LayoutAction and the shell carries it out. The list rows are made once
// per model (by its serial), so an idle frame allocates nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rl/core/types.h"
#include "ui/treerow.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"
#include "views/setup/thumbs.h"

namespace ui {
class Context;
}

namespace views {

inline constexpr float kLayoutThumbH = 44;
inline constexpr int kUserLayoutRows = 6;

struct LayoutEntry {
  std::string ID;
  std::string Name;
  int Spaces = 0;  // workspaces in it
  int Panes = 0;   // panes over all its workspaces
  std::unique_ptr<LayoutShape> Shape;  // its active workspace; may be absent
};

struct LayoutModel {
  std::vector<LayoutEntry> Builtin;
  std::vector<LayoutEntry> User;
  std::string CurrentID;  // empty: arranged by hand
  std::string CurrentName;
  bool Modified = false;
  std::string Dir;  // empty: nowhere to save
  float Aspect = 1;
  std::string Err;
  uint64_t Serial = 0;  // changes whenever the model is rebuilt
};

struct LayoutState : PaneState {
  PaneScroll scroll;
  float builtinScroll = 0;
  float userScroll = 0;
  std::string SelectedID;     // a selection key
  std::string confirmDelete;  // the key armed for deletion

  // The list rows, made for the model of rowsFor.
  uint64_t rowsFor = ~uint64_t(0);
  std::vector<ui::TreeRow> builtinRows, userRows;
};

// The first request set wins, in this order: Apply, Duplicate, Update,
// Rename, Delete, SaveNew, Revert.
struct LayoutAction {
  bool Apply = false;
  std::string ApplyID;
  bool ApplyBuiltin = false;
  bool Duplicate = false;
  std::string DuplicateID;
  bool DuplicateBuiltin = false;
  bool Update = false;
  std::string UpdateID;
  bool Delete = false;
  std::string DeleteID;
  bool Rename = false;
  std::string RenameID;
  std::string NewName;  // trimmed; empty for a blank name, which the shell refuses
  bool SaveNew = false;
  bool Revert = false;
};

std::unique_ptr<LayoutState> NewLayoutState();

LayoutAction DrawLayoutPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, LayoutState& st,
                            const LayoutModel& m);

// "b:" or "u:" and the id, so one id in both lists never collides.
std::string selectionKey(std::string_view id, bool builtin);
std::string UserLayoutKey(std::string_view id);
struct layoutKey {
  std::string_view ID;
  bool Builtin = false;
  bool OK = false;
};
layoutKey splitSelection(std::string_view key);
// "%d / %d" (workspaces, panes) with more than one workspace, else the panes.
std::string entrySuffix(const LayoutEntry& e);
// The entry the key selects; null when none has it.
const LayoutEntry* selectedEntry(const LayoutModel& m, std::string_view key);
// The preview's box in its row: the thumbnail's width for the aspect,
// centred, or the whole row when narrower.
rl::Rectangle layoutPreviewBox(rl::Rectangle row, float aspect);
// A rename finished in a list: a user layout's key asks for it, with the
// name trimmed (a blank one too, which the shell refuses with its reason);
// any other key is dropped.
bool renameRequest(std::string_view key, std::string_view text, LayoutAction& act);
// Why Update cannot overwrite the selection.
std::string_view builtinExcuse(const LayoutEntry* e, bool builtin);

}  // namespace views
