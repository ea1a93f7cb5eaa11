#include "app/framedump.h"

#include <string>
#include <vector>

#include "app/app.h"
#include "app/overlays.h"
#include "app/kinds.h"
#include "doc/document.h"
#include "rl/rl.h"
#include "ui/framedump.h"

namespace app {

void writeFrameDump(App& a, ui::FrameDump& d, const dumpedFrame& f) {
  // The chain the frame loop's modal step follows, first open first; then
  // the popped-out pane, drawn over the workspace like a dialog.
  std::string_view modal;
  if (a.QuitOpen()) {
    modal = "quit";
  } else if (a.Unsaved().IsOpen()) {
    modal = "unsaved";
  } else if (a.DirPickerOpen()) {
    modal = "folder";
  } else if (a.ImageEditorOpen()) {
    modal = "image";
  } else if (a.LauncherCard().IsOpen()) {
    modal = "launcher";
  } else if (a.TagFieldOpen()) {
    modal = "tags";
  } else if (a.Picker().IsOpen()) {
    modal = "colour";
  } else if (a.PaletteOpen()) {
    modal = "commands";
  } else if (a.SetupOpen()) {
    modal = "setup";
  } else if (a.Popout().IsOpen()) {
    modal = "popout";
  }
  const rowOpen open = openIn(a);
  std::vector<ui::DumpPaneShown> panes;
  panes.reserve(f.leaves.size());
  for (const ui::Node* n : f.leaves) panes.push_back({n->ID(), kindSlug(n->Kind), n->Rect});
  const ui::Tree& tree = a.Spaces().Panes();
  const std::string status = a.Doc().Dirty() ? "* " + a.Status() : a.Status();
  ui::DumpHeader h;
  h.frame = f.frame;
  h.presented = f.presented;
  // Every change the unsaved mark counts moves it: the layers' cells and
  // structure, the rig, and what is saved without an undo step. Each counter
  // only rises within a document, so their sum does too.
  const doc::Document& doc = a.Doc();
  h.rev = doc.Rev() + doc.RigRev() + doc.DisplayRev();
  h.taken = f.taken;
  h.tick = a.ShownPlayhead();
  h.ms = int64_t(rl::GetTime() * 1000);
  h.width = rl::GetScreenWidth();
  h.height = rl::GetScreenHeight();
  h.mouse = a.Ctx().Mouse;
  h.modal = modal;
  h.pointer = pointerOwner(open);
  h.keyboard = keyboardOwner(a.Ctx().EditingAny() ? std::string_view("edit") : std::string_view(),
                             a.anyKeysCapturing(), open);
  h.focus = tree.Focused ? tree.Focused->ID() : 0;
  h.status = status;
  h.tip = a.Ctx().TipShown();
  h.panes = panes;
  d.Write(h);
}

}  // namespace app
