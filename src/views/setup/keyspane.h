#pragma once
// The Keys pane: every bindable action with its chord, grouped by where the
// binding applies, rebound by clicking its legend and pressing the new
// keys; a chord already in use is offered to be taken anyway. The mouse
// gestures follow, read-only. The pane changes nothing itself: it answers a
// KeysAction and the shell applies it. The model keeps every text a row
// shows (legends, chord texts, folded names for the filter), so an idle
// frame allocates nothing.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys/keys.h"
#include "rl/core/types.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
struct Stack;
}  // namespace ui

namespace views {

struct KeyRow {
  keys::Action Action;
  std::string Name;  // the action's description, or its id
  keys::Chord Chord;  // key 0: unbound
  bool Changed = false;  // differs from the chord it ships with
  keys::Action Clash;    // another action firing with it; empty for none
  bool MaybeReserved = false;  // the chord holds Super
  // What the row shows and the filter reads, made with the model.
  keys::Segs Legend;
  std::string ClashName;
  std::string FoldedName, FoldedChord;  // lower case
};

struct RoleRow {
  keys::MouseRole Role;
  std::string Name;
  keys::Segs Primary, Alt;  // Alt empty when the role has none
  std::string FoldedName, FoldedBind;
};

// The contexts with a heading, in the order the pane lists them.
inline constexpr std::array<int, 8> kKeysContexts{0, 1, 2, 5, 6, 7, 9, 8};
inline constexpr int kKeysContextCount = 10;

struct KeysModel {
  const keys::Map* Map = nullptr;
  std::array<std::vector<KeyRow>, kKeysContextCount> Rows;  // by binding context
  std::vector<RoleRow> Roles;
  std::array<std::string, kKeysContextCount> Headings;  // keys::ContextName, made with the model
};

struct KeysAction {
  bool Bind = false;
  keys::Action On;  // empty: nothing
  keys::Chord Chord;  // none: unbind On
  std::vector<keys::Action> TakeFrom;  // unbound first, all in the same change
  keys::Action Reset;
  bool ResetAll = false;
};

class KeysState : public PaneState, public PaneBusy {
 public:
  enum keysMode { Idle = 0, Capture = 1, Offer = 2 };

  // Once a frame before the panes: a capture in a pane that went undrawn
  // for two frames is dropped.
  void BeginFrame();
  bool Busy() const override { return Capturing(); }
  bool Capturing() const { return mode != Idle; }
  void StartCapture(std::string_view action);
  void settle();
  // "Take it anyway": binds the offered chord, taking it from every victim.
  void takeOffer(KeysAction& act);

  PaneScroll scroll;
  std::string filter;
  int mode = Idle;
  keys::Action target;
  keys::Chord offered;
  std::vector<keys::Action> victims;  // every action the offered chord also fires
  std::string victimNames;           // their descriptions, joined by ", "
  bool drawn = false;
  int missed = 0;

  // The filter in lower case, kept while the filter is unchanged.
  std::string_view foldedFilter();

 private:
  std::string folded_, foldedOf_;
};

std::unique_ptr<KeysState> NewKeysState();

// Whether the chord holds Super, which the system may keep for itself.
bool maybeReserved(keys::Chord c);
// The rows of a key map: clash partners in conflict order, each context's
// rows sorted by name, the ten mouse roles, and every text they show.
KeysModel buildKeysModel(const keys::Map& map);

KeysAction DrawKeysPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const KeysModel& m, KeysState& st);

// What a chord pressed during a capture does: Escape or a target without a
// binding ends the capture; a chord in use becomes the offer; a free one
// binds.
KeysAction captured(const KeysModel& m, KeysState& st, keys::Chord c);

// Whether the (folded) filter is empty or part of any candidate.
bool matchesFilter(std::string_view folded, std::string_view a, std::string_view b);
bool matchesFilter(std::string_view folded, const KeyRow& r);
bool matchesFilter(std::string_view folded, const RoleRow& r);
// How many rows of a list pass the filter.
int filterRows(std::string_view folded, const std::vector<KeyRow>& rows);
int filterRoles(std::string_view folded, const std::vector<RoleRow>& roles);

}  // namespace views
