#pragma once
// The launcher: the start-up project chooser, a large modal card over the
// pane area. The left column says what the program is (logo, version,
// tagline, web page, credits, the language button); the right one lists the
// recent projects and offers to continue the last one, open one, browse for
// another, start a new one or skip to the canvas. The card only answers a
// LauncherAction; the shell carries it out.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rl/core/types.h"
#include "ui/treerow.h"
#include "views/project/recent.h"

namespace ui {
class Context;
}

namespace views {

struct LauncherAction {
  bool OpenLangMenu = false;
  rl::Rectangle LangMenuAt{};  // the language button
  std::string Open;            // a project folder to open
  bool NewProject = false;
  bool Browse = false;
  bool Dismiss = false;
  bool OpenHome = false;
};

// The card's size and place in the area: at most 1060 x 768, 40 pixels free
// on every side, centred.
rl::Rectangle launcherCard(rl::Rectangle area);
// The card body's two columns: inset by twice the pad, the left one 330
// wide, the right one twice the pad further on, taking the rest.
std::pair<rl::Rectangle, rl::Rectangle> launcherColumns(rl::Rectangle card);

// Where the identity column's rows go.
struct identityLayout {
  rl::Rectangle logo, version, tagline, link, creditsRule;
  std::array<rl::Rectangle, 3> credits;
  rl::Rectangle lang;  // the language button, at the column's bottom-left
};
identityLayout layoutIdentity(rl::Rectangle col);

// The three credit lines: the work, a dash, its authors, a comma and the
// licence (translated; views valid for the run).
std::array<std::string_view, 3> launcherCredits();

// Whether the first entry with that folder is reachable; false when none.
bool launcherReachable(std::span<const RecentEntry> recents, std::string_view dir);
// The folder "Continue" opens: the newest entry's when it is reachable,
// else empty (no Continue row).
std::string_view launcherContinues(std::span<const RecentEntry> recents);

class Launcher {
 public:
  // Opens with the "don't show" box as given and nothing selected; the
  // list's scroll is kept.
  void Open(bool dontShow);
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  bool DontShow() const { return dontShow_; }
  const std::string& Selected() const { return selected_; }

  // One frame of the card over area (nothing, and a zero action, while
  // closed). canOpenHome: the desktop has a web-page opener.
  LauncherAction Draw(ui::Context& ctx, std::span<const RecentEntry> recents, rl::Rectangle area,
                      bool canOpenHome);

  // A labelled rule: the label, a rule through the rest, the value (if any)
  // at the right end.
  static void ruleRow(rl::Rectangle r, std::string_view label, std::string_view value);

 private:
  void drawIdentity(ui::Context& ctx, rl::Rectangle col, bool canOpenHome, LauncherAction& act);
  void drawProjects(ui::Context& ctx, std::span<const RecentEntry> recents, rl::Rectangle col,
                    LauncherAction& act);
  // Whether a reachable project is picked in the list.
  bool pickedReachable(std::span<const RecentEntry> recents) const;
  // The list's rows, remade only when the entries differ from what they
  // were made of.
  void syncRows(std::span<const RecentEntry> recents);

  bool open_ = false;
  float scroll_ = 0;
  std::string selected_;
  bool dontShow_ = false;
  std::vector<ui::TreeRow> rows_;
  std::string rowsLang_;  // the language the rows' texts are in
};

}  // namespace views
