#pragma once
// A pane's body by its kind, wherever the pane shows (in the split tree or
// popped out), and the records the panes keep between frames.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "app/kinds.h"
#include "rl/core/types.h"
#include "views/common/pane.h"

namespace app {

// Pane records by pane id; a pane that changes kind gets a fresh record (the
// old one's resources released first).
class paneStates {
 public:
  // The record of pane id showing kind k, made on first use (null for kinds
  // that keep none).
  views::PaneState* For(int id, Kind k);
  // The record pane id holds for kind k, null when none is made yet.
  views::PaneState* Find(int id, Kind k) const;
  // Makes st the record of pane id showing kind k (the old one released).
  views::PaneState* Put(int id, Kind k, std::unique_ptr<views::PaneState> st);
  // Moves records to other pane ids, all at once (pairs of from, to), so
  // that two panes may trade records; a record already at a target is
  // released.
  void Rekey(std::span<const std::pair<int, int>> moves);
  // Releases and drops the record of pane id.
  void Drop(int id);
  // Releases and drops every record.
  void Clear();
  template <class Fn>
  void Each(Fn&& fn) {
    for (auto& [id, slot] : slots_) fn(id, slot.kind, slot.state.get());
  }
  size_t Size() const { return slots_.size(); }
  // Called with each record before it is released (its open edits end).
  std::function<void(views::PaneState*)> BeforeRelease;

 private:
  void release(views::PaneState* st) const;
  struct slot {
    Kind kind = 0;
    std::unique_ptr<views::PaneState> state;
  };
  std::map<int, slot> slots_;
};

// The body of a kind that has no view yet: its name, centred.
void drawPlaceholderBody(Kind k, rl::Rectangle r);

}  // namespace app
