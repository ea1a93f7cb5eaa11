#pragma once
// The setup panel: a small anchored panel (no scrim) gathering the panes
// that set the application up, as a grid of tiles that spring into place
// one after another, and the recently used layouts as a row of thumbnails.
// A tile pops its pane out over the workspace; a thumbnail applies that
// layout. The panel only answers what was chosen; the shell acts on it.
#include <memory>
#include <string>
#include <vector>

#include "base/version.h"
#include "rl/core/types.h"
#include "ui/icons.h"
#include "views/setup/thumbs.h"

namespace ui {
class Context;
}

namespace views {

inline const std::string kSetupTitle = "Vorlie " + std::string(base::Version());  // never translated
inline constexpr float kTileSlide = 18;     // how far below its place a tile starts
inline constexpr float kTileFollow = 0.35f;  // a tile starts once the one before is this far in

struct SetupTile {
  std::string Key;  // the pane kind's slug
  ui::Icon Icon = 0;
  std::string Label;
};

struct SetupLayout {
  std::string ID;
  std::string Name;
  bool Builtin = false;
  bool Current = false;  // the workspaces in use came from it
  int Spaces = 0;        // workspaces in its set
  std::unique_ptr<LayoutShape> Shape;  // its active workspace; may be absent
};

struct SetupModel {
  std::vector<SetupTile> Tiles;
  std::vector<SetupLayout> Layouts;
};

struct SetupAction {
  std::string Open;   // slug of the pane kind to pop out
  std::string Apply;  // id of the layout to apply
  bool ApplyBuiltin = false;
  bool Done = false;  // close the panel
};

// n < 3: n; else 4, or 3 when n mod 4 = 1.
int SetupCols(int n);

class SetupPanel {
 public:
  // At a point (the footer's setup key): the tiles arrive afresh.
  void Open(rl::Vector2 at);
  // At the corner of the pane area: tiles that arrived before stay in place.
  void OpenAtCorner();
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  bool Fresh() const { return fresh_; }
  bool AtCorner() const { return corner_; }

  // area: the pane area (the window less the status bar); nothing is drawn
  // and nothing answered while closed.
  SetupAction Draw(ui::Context& ctx, rl::Rectangle area, const SetupModel& m);

 private:
  bool dismissed(ui::Context& ctx, rl::Rectangle panel) const;
  void drawTiles(ui::Context& ctx, rl::Rectangle r, const SetupModel& m, SetupAction& act);
  void drawLayoutRow(ui::Context& ctx, rl::Rectangle r, const SetupModel& m, float aspect, SetupAction& act);

  bool open_ = false;
  rl::Vector2 at_{};
  bool corner_ = false;
  std::vector<float> prog_;  // each tile's arrival value from the last frame
  bool fresh_ = false;       // from opening until the end of the first frame drawn
};

// The tile grid: tile size and the rectangles of n tiles filling r.
struct setupGrid {
  int cols = 0, rows = 0;
  float tileW = 0, tileH = 0;
  float W() const;
  float H() const;
};
setupGrid setupGridFor(const SetupModel& m);
std::vector<rl::Rectangle> setupTileBoxes(const setupGrid& g, int n, rl::Rectangle r);
// The width of one cell of the layout row, and of the whole row.
float setupLayoutW(const SetupModel& m, float thumbW);
float setupLayoutRowW(const SetupModel& m, float thumbW);
// The panel's body width: the wider of the grid and the layout row, plus
// the sections' pads.
float setupBodyW(const SetupModel& m, float aspect);

}  // namespace views
