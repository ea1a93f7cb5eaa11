// What the panes' headers ask for and the changes of the trees that follow:
// requests are recorded by pane id while the panes draw and carried out
// after the menus, so no tree changes under the pane loop. A pane's record
// follows what the pane shows, and goes when the pane is gone.
#include <algorithm>

#include "app/app.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "rl/rl.h"

namespace app {
namespace {

// Carried in a leaf's state slot: the pane id its record is kept under.
// The tree moves a leaf's state with what it shows (a split or a drop hands
// the content to a new leaf), so the tag tells where the record has to go.
struct recordTag {
  int id = 0;
};

ui::Node* leafIn(const ui::Tree& t, int id) {
  ui::Node* found = nullptr;
  eachLeaf(t.Root.get(), [&](ui::Node* n) {
    if (n->ID() == id) found = n;
  });
  return found;
}

// Whether t holds a node (a leaf or a split) with that id.
bool holdsID(const ui::Tree& t, int id) {
  bool found = false;
  eachLeaf(t.Root.get(), [&](ui::Node* n) {
    for (const ui::Node* p = n; p && !found; p = p->parent) found = p->ID() == id;
  });
  return found;
}

// The first leaf of t showing kind k, else null.
ui::Node* leafOfKind(const ui::Tree& t, Kind k) {
  ui::Node* found = nullptr;
  eachLeaf(t.Root.get(), [&](ui::Node* n) {
    if (!found && n->Kind == k) found = n;
  });
  return found;
}

// The leaf of t that covers the most of area once t is laid out in it; the
// first of equals.
ui::Node* largestLeaf(ui::Tree& t, rl::Rectangle area) {
  t.Layout(area);
  ui::Node* best = nullptr;
  float most = -1;
  eachLeaf(t.Root.get(), [&](ui::Node* n) {
    const float a = n->Rect.width * n->Rect.height;
    if (a > most) {
      most = a;
      best = n;
    }
  });
  return best;
}

}  // namespace

void App::actOnPaneEvents(ui::Node& n, const ui::PaneEvents& ev, rl::Rectangle area) {
  if (ev.Drag) {
    if (spaces_->holds(&n)) spaces_->BeginPaneDrag(&n, ctx_.Mouse);
  } else if (ev.Close) {
    requestClose(n.ID());
  } else if (ev.Fold) {
    n.Collapsed = !n.Collapsed;
  } else if (ev.FoldStrip) {
    if (ui::Node* s = n.StripRoot()) s->SetFolded(!s->Folded());
  } else if (ev.SplitH || ev.SplitV) {
    requestSplit({n.ID(), ev.SplitH ? 0 : 1, kKindChoose});
  } else if (ev.Help) {
    openHelp(n.Kind, ev.HelpRect, false, area);
  } else if (ev.KindMenu) {
    openKindMenu(n);
  }
}

void App::openKindMenu(ui::Node& n) {
  kindTarget_ = n.ID();
  kindForEmpty_ = false;
  kindMenu_.OpenGroups("kindmenu", {n.Rect.x, n.Rect.y + theme::TitleBarH}, kindMenuGroups(n.Kind), screenRect());
}

void App::openKindMenuForEmpty(rl::Vector2 at, rl::Rectangle bounds) {
  kindTarget_ = 0;
  kindForEmpty_ = true;
  kindMenu_.OpenGroups("kindmenu", at, kindMenuGroups(kKinds), bounds);
}

void App::setKind(ui::Node& n, Kind k) {
  if (n.Kind == k) return;
  paneStates_.Drop(n.ID());
  n.Kind = k;
}

void App::kindPicked(Kind k) {
  if (kindTarget_ != 0) {
    if (ui::Node* n = spaces_->findPane(kindTarget_)) {
      setKind(*n, k);
      persistWorkspaces();
    }
  } else if (kindForEmpty_) {
    // A drop may have filled the workspace meanwhile: then only the options
    // are applied again.
    spaces_->Panes().SetRoot(k);
    applyPaneOptions();
    persistWorkspaces();
  }
  kindTarget_ = 0;
  kindForEmpty_ = false;
}

void App::processKindMenu() {
  if (auto [k, picked] = kindMenu_.Process(ctx_); picked) kindPicked(k);
}

void App::requestMove(const ui::Drop& d) {
  if (d.Src) pendingMove_ = moveReq{d.Src->ID(), d.Dst ? d.Dst->ID() : 0, d.Zone, d.To};
}

void App::tagPaneRecords() {
  auto tag = [](ui::Node* n) {
    if (recordTag* t = n->State.Get<recordTag>()) {
      t->id = n->ID();
    } else {
      n->State = ui::PaneState::Make<recordTag>(recordTag{n->ID()});
    }
  };
  for (const ui::Workspace& w : spaces_->All()) eachLeaf(w.Tree.Root.get(), tag);
}

void App::followPaneRecords() {
  std::vector<std::pair<int, int>> moves;
  for (const ui::Workspace& w : spaces_->All()) {
    eachLeaf(w.Tree.Root.get(), [&](ui::Node* n) {
      recordTag* t = n->State.Get<recordTag>();
      if (!t || t->id == n->ID()) return;
      moves.emplace_back(t->id, n->ID());
      paneMemos_.erase(t->id);
      paneMemos_.erase(n->ID());
      t->id = n->ID();
    });
  }
  paneStates_.Rekey(moves);
}

void App::applyPending() {
  if (pendingClose_ == 0 && !pendingSplit_ && pendingShows_.empty() && !pendingMove_ && pendingSpaceClose_ < 0)
    return;
  tagPaneRecords();
  bool changed = false;
  ui::Tree& t = spaces_->Panes();
  if (pendingClose_ != 0) {
    if (ui::Node* n = leafIn(t, pendingClose_)) {
      const int id = n->ID();
      if (t.Close(n)) {
        paneStates_.Drop(id);
        changed = true;
      }
    }
    pendingClose_ = 0;
  }
  if (pendingSplit_) {
    // In the workspace that holds the pane, whichever one shows now (the
    // start-up openers add workspaces after asking for their panes).
    ui::Node* n = spaces_->findPane(pendingSplit_->node);
    if (ui::Workspace* w = n ? spaces_->At(spaces_->indexOf(n)) : nullptr) {
      n->Collapsed = false;
      changed = w->Tree.Split(n, pendingSplit_->dir, pendingSplit_->kind) != nullptr || changed;
    }
    pendingSplit_.reset();
  }
  changed = landShownPanes() || changed;
  if (pendingMove_) {
    ui::Drop d;
    d.Src = spaces_->findPane(pendingMove_->src);
    d.Dst = pendingMove_->dst != 0 ? spaces_->findPane(pendingMove_->dst) : nullptr;
    d.Zone = pendingMove_->zone;
    d.To = pendingMove_->to;
    // A target pane that went meanwhile drops the whole move.
    if (d.Src && (pendingMove_->dst == 0 || d.Dst) && spaces_->Apply(d)) changed = true;
    pendingMove_.reset();
  }
  if (pendingSpaceClose_ >= 0) {
    if (auto gone = spaces_->Remove(pendingSpaceClose_)) {
      retired_.push_back(std::move(gone->Tree));
      haveModel_ = false;
      changed = true;
    }
    pendingSpaceClose_ = -1;
  }
  followPaneRecords();
  if (changed) persistWorkspaces();
}

void App::showPane(Kind k, std::string_view status) {
  ui::Tree& t = spaces_->Panes();
  if (ui::Node* open = leafOfKind(t, k)) {
    t.Focused = open;
    open->Collapsed = false;
    // At start-up the status line keeps what the run opened with.
    if (!startPanes_) status_ = status;
    return;
  }
  if (!t.Root) {
    t.SetRoot(k);
    persistWorkspaces();
    return;
  }
  pendingShows_.push_back({k, (t.Focused ? t.Focused : t.Root.get())->ID(), startPanes_});
}

void App::LandStartPanes() {
  startPanes_ = false;
  applyPending();
}

bool App::landShownPanes() {
  if (pendingShows_.empty()) return false;
  const float W = float(rl::GetScreenWidth()), H = float(rl::GetScreenHeight());
  const rl::Rectangle area{0, 0, W, std::max(0.0f, H - theme::TitleBarH)};
  bool changed = false;
  // The panes of one frame stack below the pane they open under, in the
  // order asked, so that pane keeps half its room.
  ui::Tree* lastTree = nullptr;
  ui::Node* last = nullptr;
  for (const showReq& r : pendingShows_) {
    // The workspace the pane was asked in (the start-up openers add
    // workspaces after asking); the one on screen when that node is gone.
    ui::Tree* t = &spaces_->Panes();
    for (int i = 0; i < spaces_->Len(); ++i)
      if (holdsID(spaces_->At(i)->Tree, r.near)) t = &spaces_->At(i)->Tree;
    if (!t->Root) {
      t->SetRoot(r.kind);
      changed = true;
      continue;
    }
    // Asked twice, or opened meanwhile: it is there already.
    if (leafOfKind(*t, r.kind)) continue;
    ui::Node* at = nullptr;
    int dir = 1;
    if (r.atStart) {
      // Each takes half of the largest pane of the moment, across its longer
      // side, as a first split by hand would: however many there are, the
      // room is shared out instead of halved again and again in one place.
      at = largestLeaf(*t, area);
      dir = at->Rect.width > at->Rect.height ? 0 : 1;
    } else {
      at = t == lastTree ? last : nullptr;
      if (!at && t->Focused && t->Focused->IsLeaf() && t->holds(t->Focused)) at = t->Focused;
      if (!at) t->Focused = at = largestLeaf(*t, area);
    }
    at->Collapsed = false;
    if (ui::Node* made = t->Split(at, dir, r.kind)) {
      lastTree = t;
      last = made;
      changed = true;
    }
  }
  pendingShows_.clear();
  return changed;
}

void App::releaseTree(const ui::Tree& t) {
  eachLeaf(t.Root.get(), [&](ui::Node* n) {
    paneStates_.Drop(n->ID());
    paneMemos_.erase(n->ID());
  });
}

App::paneAt App::findPane(Kind k) const {
  const auto& all = spaces_->All();
  for (size_t w = 0; w < all.size(); ++w)
    for (ui::Node* n : all[w].Tree.Leaves())
      if (n->Kind == k) return {int(w), n};
  return {};
}

}  // namespace app
