#pragma once
// The Project pane: the document as a project and as an object in the 3D
// world, in five cards — its name, folder and the save and open buttons;
// the recent projects; the canvas size; the side walls; the world
// placement. The pane writes the title, the shade, the pixels per unit and
// the canvas options itself; everything else goes back as a ProjectAction.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "rl/core/types.h"
#include "ui/treerow.h"
#include "views/common/docedit.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"
#include "views/project/canvassize.h"
#include "views/project/recent.h"

namespace ui {
class Context;
}

namespace views {

// What the shell hands the pane each frame; it views the shell's own data.
struct ProjectModel {
  std::string_view Dir;  // the project folder, empty when none
  bool Dirty = false;    // the document has unsaved changes
  bool ReadOnly = false;  // the folder cannot be written to
  bool OpenElsewhere = false;  // another window holds the project: no save here
  std::span<const RecentEntry> Recents;
};

// The pane's request for one frame; the zero value asks for nothing.
struct ProjectAction {
  bool Save = false;
  bool SaveAs = false;
  bool NewDoc = false;
  bool OpenBrowse = false;
  std::string Open;    // open the project in this folder
  std::string Forget;  // drop this folder from the recent projects
  int ResizeW = 0, ResizeH = 0;  // both above 0 to count
  doc::Anchor ResizeAnchor = doc::Anchor::TopLeft;
  bool CyclePivot = false;
  bool CycleOrientation = false;
};

// The header status: "Not saved yet" without a folder, "Open in another
// window" when another window holds it, "Read-only folder" when it cannot be
// written to, "Unsaved changes" when dirty, else nothing.
std::string_view projectStatus(const ProjectModel& m);

struct Project : PaneState {
  std::string selected;  // the folder of the selected recent row
  PaneScroll scroll;
  float listScroll = 0;
  CanvasSize canvas;
  DocEdit edit;

  ProjectAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                     std::string_view lastWrite, const ProjectModel& m);

 private:
  void drawIdentity(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                    std::string_view lastWrite, const ProjectModel& m, ProjectAction& act);
  void drawRecents(ui::Context& ctx, std::string_view id, ui::Stack& st, const ProjectModel& m,
                   ProjectAction& act);
  void drawSideWalls(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d);
  void drawWorld(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d, ProjectAction& act);
  // The recent rows, remade only when the entries or the selection differ
  // from what they were made of.
  void syncRows(const ProjectModel& m);

  std::vector<ui::TreeRow> rows_;
  std::string rowsSelected_;
  std::string rowsLang_;
};

std::unique_ptr<Project> NewProject();

}  // namespace views
