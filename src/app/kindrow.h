#pragma once
// A pane kind's row: every fact the shell asks of a kind, in one record.
// Each family fills in its kinds' rows in its own folder
// (app/<family>/kind.cpp); kinds.h lists them in slot order and the shell
// only dispatches through them (kindRowOf).
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "app/kinds.h"
#include "keys/keys.h"
#include "rl/core/types.h"
#include "ui/icons.h"
#include "views/common/pane.h"
#include "views/dialogs/help.h"

namespace app {

class App;

// How the shell draws a pane of the kind.
enum class kindLive {
  Memo,     // through the redraw memo, when its stamp or input says so
  Always,   // straight to the window every frame
  Picture,  // every frame too, and its kept picture tells when it is stale
};

// What a pane's body is drawn with.
struct paneCall {
  std::string_view id;  // the body's widget scope
  int paneID = 0;
  rl::Rectangle r{};
  bool made = false;  // the pane's record was made for this draw
};

// The popped-out panel: its least size and the fractions of the pane area
// it grows to.
struct popoutSize {
  float w = 0, h = 0, fracW = 0, fracH = 0;
};

struct kindRow {
  Kind kind = 0;
  std::string_view slug{};  // the written name (commands, -popout, layouts); empty when retired
  std::string_view name{};  // the English display name, a catalog key
  ui::Icon icon = 0;  // by its name in ui/icons.h
  // The record a pane keeps between frames; null when it keeps none or its
  // body makes it.
  std::unique_ptr<views::PaneState> (*make)() = nullptr;
  // Draws the body; false when st is not this kind's record (the shell then
  // shows the kind's name). Null: the name alone.
  bool (*body)(App& a, views::PaneState* st, const paneCall& c) = nullptr;
  popoutSize popout{};
  keys::Context context = keys::CtxGlobal;  // the keys that apply while it has the focus
  kindLive live = kindLive::Memo;
  bool camera = false;  // its record follows a camera (views::CameraPane)
  // Live by its picture: the key of what the picture shows now (never 0),
  // asked before the pane is drawn; 0 when its record is not made yet.
  uint64_t (*sceneKey)(const App& a, int paneID, const views::PaneState* st) = nullptr;
  // Through the memo: its record shows something that moves by itself now,
  // so the pane is drawn every frame while it does. Null: never.
  bool (*moving)(const App& a, const views::PaneState* st) = nullptr;
  views::HelpContent (*help)() = nullptr;  // null: a card with the name alone
  // Popped out, it shows the drawing: a paste floating over it keeps the
  // keyboard (Escape drops it, the arrows nudge it) over the panel's own.
  bool showsThePaste = false;
  // Its picture can change with the rig (the bones, the parts, the pose or
  // the animation): while a phrase plays only these panes are redrawn.
  bool readsTheRig = true;
};

// The row of an ordinary kind, from the facts that vary: drawn through the
// memo, no camera, never moving by itself, with the global keys unless it
// names its own. A kind with more to it writes its row field by field.
constexpr kindRow ordinaryRow(Kind kind, std::string_view slug, std::string_view name, ui::Icon icon,
                              decltype(kindRow::make) make, decltype(kindRow::body) body, popoutSize popout,
                              decltype(kindRow::help) help, keys::Context context = keys::CtxGlobal) {
  return {.kind = kind, .slug = slug, .name = name, .icon = icon, .make = make, .body = body, .popout = popout,
          .context = context, .help = help};
}

// The row of a kind none of whose views reads the rig.
constexpr kindRow rigFree(kindRow r) {
  r.readsTheRig = false;
  return r;
}

// The row of slot k; null outside 0 to kKinds - 1.
const kindRow* kindRowOf(Kind k);
// How a pane of kind k is drawn; Memo for unknown kinds.
kindLive kindLiveOf(Kind k);

// A body entry over the kind's record type: a member App::draw…Pane taking
// (id, record, rectangle) or (id, pane id, record, rectangle), or a
// function (App&, record&, const paneCall&) where the call differs.
template <class State, auto Draw>
bool bodyAs(App& a, views::PaneState* st, const paneCall& c) {
  auto* s = dynamic_cast<State*>(st);
  if (!s) return false;
  using D = decltype(Draw);
  if constexpr (std::is_invocable_v<D, App&, std::string_view, int, State&, rl::Rectangle>) {
    (a.*Draw)(c.id, c.paneID, *s, c.r);
  } else if constexpr (std::is_invocable_v<D, App&, std::string_view, State&, rl::Rectangle>) {
    (a.*Draw)(c.id, *s, c.r);
  } else {
    Draw(a, *s, c);
  }
  return true;
}

// A make entry: State made by default construction, or what New returns.
template <class State>
std::unique_ptr<views::PaneState> makeAs() {
  return std::make_unique<State>();
}
template <auto New>
std::unique_ptr<views::PaneState> makeBy() {
  return New();
}

}  // namespace app
