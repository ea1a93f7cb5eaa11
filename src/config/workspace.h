#pragma once
// The stored form of the workspaces: a set of workspaces, each with a name and
// a binary split tree of panes. The same records are the session of the
// configuration file and the content of a saved layout.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/json.h"

namespace config {

// Pane trees read from files are refused when a node lies this deep or deeper
// (the root is at depth 0), so at most 25 levels are ever built.
inline constexpr int kMaxPaneDepth = 25;
// A set read from a file keeps at most this many workspaces and panes (leaves
// of all its trees together); far more than a person arranges, and few
// enough that building them at start-up stays quick.
inline constexpr int kMaxWorkspaces = 64;
inline constexpr int kMaxPanes = 1000;

// One node of a split tree. A leaf has neither A nor B and shows a pane kind
// with its option; an inner node splits its area between A and B.
// Copies are deep (no node is shared) and copying, destroying and comparing
// never recurse, so trees of any depth are safe in memory.
struct PaneLayout {
  int Kind = 0;      // pane kind shown by a leaf
  int Opt = 0;       // that pane's option
  int Dir = 0;       // 0: A left, B right; 1: A above B
  float Ratio = 0;   // share of A
  std::unique_ptr<PaneLayout> A;
  std::unique_ptr<PaneLayout> B;
  bool Collapsed = false;  // folded to a strip

  PaneLayout() = default;
  PaneLayout(const PaneLayout& other);
  PaneLayout& operator=(const PaneLayout& other);
  PaneLayout(PaneLayout&&) noexcept = default;
  PaneLayout& operator=(PaneLayout&&) noexcept = default;
  ~PaneLayout();

  bool IsLeaf() const { return !A && !B; }
};

// Pane trees built in one expression: a leaf, and a split of two trees
// (dir and ratio as above).
inline PaneLayout Leaf(int kind, int opt = 0, bool folded = false) {
  PaneLayout p;
  p.Kind = kind;
  p.Opt = opt;
  p.Collapsed = folded;
  return p;
}
inline PaneLayout Split(int dir, float ratio, PaneLayout a, PaneLayout b) {
  PaneLayout p;
  p.Dir = dir;
  p.Ratio = ratio;
  p.A = std::make_unique<PaneLayout>(std::move(a));
  p.B = std::make_unique<PaneLayout>(std::move(b));
  return p;
}

struct Workspace {
  std::string Name;
  std::optional<PaneLayout> Panes;  // root of the split tree; absent for an empty workspace
};

struct WorkspaceSet {
  std::vector<Workspace> Workspaces;
  int Active = 0;    // index of the shown workspace
  std::string From;  // id of the layout the set was applied from
};

// JSON forms: every key is left out when empty ("kind", "opt", "dir",
// "ratio", "a", "b", "collapsed"; "name", "panes"; "workspaces", "active",
// "from"), so a leaf of kind 0 with option 0 is an empty object.
base::Json PaneToJson(const PaneLayout& p);
base::Json WorkspaceToJson(const Workspace& w);
base::Json WorkspaceSetToJson(const WorkspaceSet& s);

// Strict decoding: a value of the wrong type is an error naming its key, and a
// pane tree nested kMaxPaneDepth levels deep or more is refused before it is walked.
// where names the value in messages ("session"; "" for a file's top level).
base::Result<PaneLayout> PaneFromJson(const base::Json& j, const std::string& where = "panes");
// A set is cut after kMaxWorkspaces workspaces, and before the first
// workspace whose panes would bring the set past kMaxPanes; notices (when
// given) says so, calling the set label (where, quoted, when label is empty).
base::Result<WorkspaceSet> WorkspaceSetFromJson(const base::Json& j, const std::string& where = "",
                                                std::vector<std::string>* notices = nullptr,
                                                std::string_view label = {});

}  // namespace config
