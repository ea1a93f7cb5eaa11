// The Recorder pane's overlays: its seven option menus, with the values the
// pane holds for a gesture.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

// A menu's id as a template argument.
template <size_t N>
struct menuID {
  char s[N];
  constexpr menuID(const char (&id)[N]) { std::copy_n(id, N, s); }
  constexpr std::string_view view() const { return {s, N - 1}; }
};

// The row of a Recorder menu: its id and the setter its choice goes to.
template <menuID ID, void (App::*Set)(int)>
constexpr overlayRow menu(std::string_view what, void (*flush)(App&, bool) = nullptr) {
  return {.what = what,
          .id = ID.view(),
          .open = [](const App& a) { return a.recorderMenuOpen(ID.view()); },
          .process = [](App& a, rl::Rectangle) { a.processRecorderMenu(ID.view(), Set); },
          .flush = flush};
}

}  // namespace

constinit const overlayRow kMenus[]{
    menu<"recordsourcemenu", &App::setRecordSource>("the record source menu", flushBy<&App::flushRecorderWrite>),
    menu<"recordsizemenu", &App::setRecordSize>("the record size menu"),
    menu<"recordshapemenu", &App::setRecordShape>("the record shape menu"),
    menu<"recordqualitymenu", &App::setRecordQuality>("the record quality menu"),
    menu<"recordmotionmenu", &App::setRecordMotion>("the record motion menu"),
    menu<"recordwindowsizemenu", &App::setRecordWindowSize>("the window recording size menu"),
    menu<"recordwindowqualitymenu", &App::setRecordWindowQuality>("the window recording quality menu"),
};

constinit const overlayGroup kRecorderOverlays{kMenus};

}  // namespace app
