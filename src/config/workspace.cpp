/*
 * Copies, frees and converts to and from JSON the pane trees and workspace sets of the layout
 * configuration. Copying, destruction, encoding and leaf counting walk trees with explicit stacks;
 * decoding recurses but stops at kMaxPaneDepth. WorkspaceSetFromJson reads a set through
 * FieldReader and limits it to kMaxWorkspaces workspaces and kMaxPanes panes in total, stopping
 * before the first workspace that would pass a limit and reporting that as a notice, not an error.
 * Zero fields and a false Collapsed are left out of the JSON.
 */
#include "config/workspace.h"

#include <utility>

#include "base/sprintf.h"
#include "base/jsonfield.h"

namespace config {

// Copying, destroying: explicit stacks, so a deep tree built in memory never
// exhausts the call stack.
PaneLayout::PaneLayout(const PaneLayout& other)
    : Kind(other.Kind), Opt(other.Opt), Dir(other.Dir), Ratio(other.Ratio), Collapsed(other.Collapsed) {
  // Each entry pairs a source node with its already allocated copy; children are copied field by
  // field and queued instead of recursing.
  std::vector<std::pair<const PaneLayout*, PaneLayout*>> todo{{&other, this}};
  while (!todo.empty()) {
    auto [src, dst] = todo.back();
    todo.pop_back();
    for (auto side : {&PaneLayout::A, &PaneLayout::B}) {
      const PaneLayout* s = (src->*side).get();
      if (!s) continue;
      auto n = std::make_unique<PaneLayout>();
      n->Kind = s->Kind;
      n->Opt = s->Opt;
      n->Dir = s->Dir;
      n->Ratio = s->Ratio;
      n->Collapsed = s->Collapsed;
      todo.emplace_back(s, n.get());
      dst->*side = std::move(n);
    }
  }
}

PaneLayout& PaneLayout::operator=(const PaneLayout& other) {
  // The source is copied in full before this node's old children are replaced.
  if (this != &other) *this = PaneLayout(other);
  return *this;
}

PaneLayout::~PaneLayout() {
  // A leaf has nothing to unlink.
  if (!A && !B) return;
  std::vector<std::unique_ptr<PaneLayout>> todo;
  if (A) todo.push_back(std::move(A));
  if (B) todo.push_back(std::move(B));
  while (!todo.empty()) {
    // Each popped node hands its children to the stack first, so it is freed with no children and
    // no destructor call nests.
    std::unique_ptr<PaneLayout> n = std::move(todo.back());
    todo.pop_back();
    if (n->A) todo.push_back(std::move(n->A));
    if (n->B) todo.push_back(std::move(n->B));
  }  // n is destroyed here with no children left
}

namespace {

void PaneFields(base::Json& j, const PaneLayout& p) {
  // Zero fields are omitted, keeping stored trees short.
  if (p.Kind != 0) j["kind"] = p.Kind;
  if (p.Opt != 0) j["opt"] = p.Opt;
  if (p.Dir != 0) j["dir"] = p.Dir;
  if (p.Ratio != 0) j["ratio"] = base::JsonFloat(p.Ratio);
}

}  // namespace

base::Json PaneToJson(const PaneLayout& root) {
  base::Json out = base::Json::object();
  // Each node's object is complete (all its keys inserted) before its
  // children are filled in, so the pointers to the children stay valid.
  std::vector<std::pair<const PaneLayout*, base::Json*>> todo{{&root, &out}};
  while (!todo.empty()) {
    auto [p, j] = todo.back();
    todo.pop_back();
    PaneFields(*j, *p);
    base::Json* ja = nullptr;
    base::Json* jb = nullptr;
    if (p->A) ja = &((*j)["a"] = base::Json::object());
    if (p->B) jb = &((*j)["b"] = base::Json::object());
    if (p->Collapsed) (*j)["collapsed"] = true;
    // Re-look the children up: inserting "b" or "collapsed" may have moved "a".
    if (ja) ja = &(*j)["a"];
    if (jb) jb = &(*j)["b"];
    // B is pushed before A so A is popped first, filling the JSON depth-first, A before B.
    if (jb) todo.emplace_back(p->B.get(), jb);
    if (ja) todo.emplace_back(p->A.get(), ja);
  }
  return out;
}

base::Json WorkspaceToJson(const Workspace& w) {
  base::Json j = base::Json::object();
  if (!w.Name.empty()) j["name"] = w.Name;
  if (w.Panes) j["panes"] = PaneToJson(*w.Panes);
  return j;
}

base::Json WorkspaceSetToJson(const WorkspaceSet& s) {
  base::Json j = base::Json::object();
  if (!s.Workspaces.empty()) {
    base::Json list = base::Json::array();
    for (const Workspace& w : s.Workspaces) list.push_back(WorkspaceToJson(w));
    j["workspaces"] = std::move(list);
  }
  // Fields left at zero or empty are omitted, as in the pane fields.
  if (s.Active != 0) j["active"] = s.Active;
  if (!s.From.empty()) j["from"] = s.From;
  return j;
}

namespace {

// The leaves of a stored tree, counting no further than limit + 1 (without
// building anything).
int countLeaves(const base::Json& root, int limit) {
  int n = 0;
  std::vector<const base::Json*> todo{&root};
  // The walk stops once n passes limit: with limit 0 it returns 1 after the first leaf.
  while (!todo.empty() && n <= limit) {
    const base::Json* j = todo.back();
    todo.pop_back();
    const base::Json* a = j->is_object() && j->contains("a") ? &(*j)["a"] : nullptr;
    const base::Json* b = j->is_object() && j->contains("b") ? &(*j)["b"] : nullptr;
    // A node with neither child counts as a leaf, even if it is not an object.
    if (!a && !b) ++n;
    if (a) todo.push_back(a);
    if (b) todo.push_back(b);
  }
  return n;
}

// root names the tree in messages; where names this node.
base::Status DecodePane(const base::Json& j, const std::string& root, const std::string& where, int depth,
                        PaneLayout& out) {
  // The root is at depth 0, so at most kMaxPaneDepth levels are accepted.
  if (depth >= kMaxPaneDepth) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%q nests panes deeper than %d levels", root,
                                    kMaxPaneDepth));
  }
  // r records field errors as it reads, and r.Status() returns them at the end.
  base::FieldReader r(j, where);
  if (!j.is_object()) {
    r.WrongType(where, "an object", j);
    return r.Status();
  }
  r("kind", out.Kind);
  r("opt", out.Opt);
  r("dir", out.Dir);
  r("ratio", out.Ratio);
  r("collapsed", out.Collapsed);
  for (auto [key, side] : {std::pair{"a", &PaneLayout::A}, std::pair{"b", &PaneLayout::B}}) {
    const base::Json* c = r.Get(key);
    if (!c) continue;
    auto child = std::make_unique<PaneLayout>();
    // A child's failure ends the decode at once; the deeper error is returned as it stands.
    if (auto st = DecodePane(*c, root, r.Path(key), depth + 1, *child); !st) return st;
    out.*side = std::move(child);
  }
  return r.Status();
}

}  // namespace

base::Result<PaneLayout> PaneFromJson(const base::Json& j, const std::string& where) {
  PaneLayout p;
  // At the top, where names both the whole tree and its root node.
  if (auto st = DecodePane(j, where, where, 0, p); !st) return base::Fail(st.error());
  return p;
}

namespace {

base::Status DecodeSet(const base::Json& j, const std::string& where, WorkspaceSet& s,
                       std::vector<std::string>* notices, std::string_view label) {
  base::FieldReader r(j, where);
  if (!j.is_object()) {
    // An empty where marks the whole document, which gets its own message instead of a path.
    if (where.empty()) {
      r.Fail(base::Errorf("it holds %s, not an object", base::JsonKindName(j)));
    } else {
      r.WrongType(where, "an object", j);
    }
    return r.Status();
  }
  if (const base::Json* list = r.Get("workspaces")) {
    if (!list->is_array()) {
      r.WrongType(r.Path("workspaces"), "a list", *list);
      return r.Status();
    }
    // The notices' texts are the keys the shell translates them by.
    const std::string name = label.empty() ? base::Sprintf("%q", where) : std::string(label);
    int panes = 0;
    for (size_t i = 0; i < list->size(); ++i) {
      const base::Json& e = (*list)[i];
      std::string p = base::Sprintf("%s[%d]", r.Path("workspaces"), i);
      // The test runs at index kMaxWorkspaces, so exactly that many are read and the notice comes
      // only when more exist.
      if (i == size_t(kMaxWorkspaces)) {
        if (notices)
          notices->push_back(base::Sprintf("%s holds %d workspaces; only the first %d were read", name,
                                           list->size(), kMaxWorkspaces));
        break;
      }
      // The depth limit still allows millions of panes in one tree.
      const base::Json* pj = e.is_object() && e.contains("panes") ? &e["panes"] : nullptr;
      // panes is a running total and the limit passed is what remains: with kMaxPanes 100 and 90
      // counted, a next tree is counted to at most 11, giving 101, so it and all later workspaces
      // are left out. A workspace without panes adds nothing.
      if (pj && (panes += countLeaves(*pj, kMaxPanes - panes)) > kMaxPanes) {
        if (notices) {
          const size_t kept = s.Workspaces.size();
          // kept is how many workspaces were read before this one, choosing singular or plural.
          const char* said = kept == 1 ? "%s holds more than %d panes; only its first %d workspace was read"
                                       : "%s holds more than %d panes; only its first %d workspaces were read";
          notices->push_back(base::Sprintf(said, name, kMaxPanes, kept));
        }
        break;
      }
      Workspace w;
      // A null entry becomes an unnamed workspace with no panes, still holding its place in the
      // list.
      if (e.is_null()) {
        s.Workspaces.push_back(std::move(w));
        continue;
      }
      base::FieldReader wr(e, p);
      if (!e.is_object()) {
        wr.WrongType(p, "an object", e);
        // A wrong type fails the whole set, unlike the count limits, which only cut it short.
        return wr.Status();
      }
      wr("name", w.Name);
      if (const base::Json* pj = wr.Get("panes")) {
        PaneLayout root;
        // Each workspace's tree is named by its own path in depth messages.
        if (auto st = DecodePane(*pj, wr.Path("panes"), wr.Path("panes"), 0, root); !st) return st;
        w.Panes = std::move(root);
      }
      if (auto st = wr.Status(); !st) return st;
      s.Workspaces.push_back(std::move(w));
    }
  }
  r("active", s.Active);
  r("from", s.From);
  return r.Status();
}

}  // namespace

base::Result<WorkspaceSet> WorkspaceSetFromJson(const base::Json& j, const std::string& where,
                                                std::vector<std::string>* notices, std::string_view label) {
  WorkspaceSet s;
  if (auto st = DecodeSet(j, where, s, notices, label); !st) return base::Fail(st.error());
  return s;
}

}  // namespace config
