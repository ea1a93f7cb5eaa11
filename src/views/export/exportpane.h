#pragma once
// The Export pane: every file the drawing can become, in one scrolling
// column of eight cards (the export settings, the 3D model for games, for
// editors and for printing, the artwork, the line art, a photo of the 3D
// view, and sharing the project). The pane writes nothing: it returns what
// was asked for as an ExportAction, and edits only the document's slug.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "export/formats.h"
#include "rl/core/types.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"
#include "views/view3d/shot.h"

namespace ui {
class Context;
class Section;
struct Stack;
}  // namespace ui

namespace views {

// Why the drawing cannot be exported posed, translated, or empty when it
// can: it needs bones, and at least one of them off its rest.
std::string WhyNoPosedExport(const doc::Document* d);
// The same as a view of the translation (no allocation).
std::string_view whyNoPosedView(const doc::Document* d);

// The long edges the size menu offers, in menu order.
inline constexpr std::array<int, 4> ImageSizes{512, 1024, 2048, 4096};
// "%d px", translated.
std::string ImageSizeLabel(int px);
std::vector<std::string> ImageSizeNames();

// What the shell hands the pane each frame.
struct ExportModel {
  std::string_view Dir;  // the project folder, empty when none
  bool CanReveal = false;
  bool RevealAfter = true;
  int ImageSize = 1024;
  ShotShape Shape = ShotView;
  bool Transparent = true;
  bool Unlit = false;
  bool Posed = false;
  std::string_view WhyNoPosed;
  int ShotW = 0, ShotH = 0;
  bool Following = false;
};

// The pane's request for one frame: the switch values start as the
// model's, and only a toggle sets their Changed flag.
struct ExportAction {
  const exporter::formatRow* Format = nullptr;  // a model format's export, or none
  bool PNG = false, SVG = false;
  bool VectorPNG = false, ViewPNG = false, ShowFolder = false, Pack = false;
  bool PickSize = false, PickShape = false;
  rl::Rectangle PickAt{};
  bool RevealAfter = false, RevealAfterChanged = false;
  bool Transparent = false, TransparentChanged = false;
  bool Unlit = false, UnlitChanged = false;
  bool Posed = false, PosedChanged = false;
};

// Why Show folder cannot be used, or empty.
std::string_view whyNoFolder(const ExportModel& m);

struct Export : PaneState {
  PaneScroll scroll;

  ExportAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                    std::string_view lastExport, const ExportModel& m);

 private:
  void drawExportCard(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                      std::string_view lastExport, const ExportModel& m, ExportAction& act);
  void drawModelCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m, ExportAction& act);
  void drawEditorsCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                       ExportAction& act);
  void drawPrintCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m, ExportAction& act);
  // The card's last row, its buttons (one per model format on it, the group
  // id's suffix given), then the card drawn.
  void formatButtons(ui::Context& ctx, std::string_view id, std::string_view group, exporter::formatCard card,
                     ui::Section& s, ui::Stack& st, const ExportModel& m, ExportAction& act);
  void drawArtworkCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                       ExportAction& act);
  void drawLineArtCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m,
                       ExportAction& act);
  void drawViewCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m, ExportAction& act);
  void drawShareCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const ExportModel& m, ExportAction& act);
  // The Image size row (suffix ".size" or ".vsize"); both show and set the
  // one stored size.
  void sizeRow(ui::Context& ctx, std::string_view id, ui::Section& s, const ExportModel& m, ExportAction& act);
};

std::unique_ptr<Export> NewExport();

}  // namespace views
