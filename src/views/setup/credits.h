#pragma once
// The credits pane: what the program is, a link to its web page, and the
// components it is built from with their licences, in a scrolling page of
// two cards.
#include <span>
#include <string>
#include <string_view>

#include "base/version.h"
#include "rl/core/types.h"
#include "ui/scroll.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace ui {
class Context;
}

namespace views {

// The program's web page.
inline constexpr std::string_view kHomeURL = "https://vorlie.example";
// The application card's title: name, two spaces, version.
inline const std::string kCreditsTitle = "Vorlie  " + std::string(base::Version());

struct CreditsState : PaneState {
  PaneScroll scroll;  // the whole pane body
  ui::ScrollBox list;  // the component list
};

struct CreditsAction {
  bool OpenHome = false;  // the home link was clicked
};

// A credited component; none of its texts is translated.
struct Credit {
  std::string_view name;
  std::string_view what;     // what it does for the program
  std::string_view licence;
  std::string_view library;  // the shared library's name stem, empty when built in
};

// The components the program links, in the order shown.
std::span<const Credit> credits();
// The intro of the component card.
std::string_view creditsIntro();

// One entry's height at width w: the head line and its description.
float creditsRowH(const Credit& c, float w);
// The list's content height at width w.
float creditsListContentH(float w);
struct creditsListPlan {
  float boxH;      // the box, at most 448
  float contentH;  // the content
  float entryW;    // the entries' width (12 less while the list scrolls)
};
creditsListPlan creditsListLayout(float w);

// Draws the pane; canOpen says whether a web-page opener exists.
CreditsAction DrawCreditsPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, CreditsState& st,
                              bool canOpen);

}  // namespace views
