/*
 * Holds the table of overlays that can own input, in priority order, and answers which of them
 * owns the pointer or the keyboard. Each row pairs a scope id with a test of App that says whether
 * the overlay is open, and two flags for the input it takes. ownerOf walks the rows in table order
 * and returns the first one that passes a flag test and that the caller's open callback reports as
 * open, so an earlier row always wins over a later one. keyboardOwner puts a live text edit and a
 * capturing keys pane ahead of the table.
 */
#include "app/inputowner.h"

#include "app/app.h"

namespace app {
namespace {

// No overlay of the table is built yet: every row answers closed until
// the one that owns it lands.
bool notBuilt(const App&) { return false; }

// Builds an entry that always takes the pointer; keyboard defaults to true and open defaults to
// notBuilt, though every row of the table passes its own test.
constexpr inputOwner row(std::string_view what, std::string_view id, bool keyboard = true,
                         bool (*open)(const App&) = notBuilt) {
  // Field order follows inputOwner: what, id, open, keyboard, then pointer, which is always true
  // here.
  return {what, id, open, keyboard, true};
}

// Named open tests for rows; the captureless lambdas in the table convert to the same
// function-pointer type.
bool popoutOpen(const App& a) { return a.Popout().IsOpen(); }
bool pickerOpen(const App& a) { return a.PickerOpen(); }
bool dirPickerOpen(const App& a) { return a.DirPickerOpen(); }

// Order is priority: with the quit dialog and a popped-out pane both open, the quit dialog owns
// input. The two aggregate rows fill the same fields as row would, and the list fills all 42 slots
// of kInputOwners.
const std::array<inputOwner, kInputOwners> kOwners{{
    {"the quit dialog", "quitdialog", [](const App& a) { return a.QuitOpen(); }, true, true},
    row("the unsaved-changes dialog", "unsaveddialog", true, [](const App& a) { return a.UnsavedOpen(); }),
    row("the folder picker", "dirpicker", true, dirPickerOpen),
    row("the language menu", "langmenu", true, [](const App& a) { return a.LangMenuOpen(); }),
    row("the image editor", "imgeditor", true, [](const App& a) { return a.ImageEditorOpen(); }),
    row("the launcher", "launcher", true, [](const App& a) { return a.LauncherOpen(); }),
    row("the colour picker", "colorpick", true, pickerOpen),
    row("the media tag field", "mediatag", true, [](const App& a) { return a.TagFieldOpen(); }),
    {"the command palette", "cmdpalette", [](const App& a) { return a.PaletteOpen(); }, true, true},
    row("the setup panel", "setup", true, [](const App& a) { return a.SetupOpen(); }),
    row("the knife", "knife", true, [](const App& a) { return a.KnifeOpen(); }),
    row("a help card", "help", true, [](const App& a) { return a.HelpOpen(); }),
    row("the pane kind menu", "kindmenu", true, [](const App& a) { return a.KindMenuOpen(); }),
    row("the preset menu", "presetmenu", true, [](const App& a) { return a.view3DMenuOpen("presetmenu"); }),
    row("the grid menu", "gridmenu", true, [](const App& a) { return a.view3DMenuOpen("gridmenu"); }),
    row("the model menu", "modelmenu", true, [](const App& a) { return a.view3DMenuOpen("modelmenu"); }),
    row("the image size menu", "imagesizemenu", true, [](const App& a) { return a.exportMenuOpen("imagesizemenu"); }),
    row("the shot shape menu", "shotshapemenu", true, [](const App& a) { return a.exportMenuOpen("shotshapemenu"); }),
    row("the record source menu", "recordsourcemenu", true, [](const App& a) { return a.recorderMenuOpen("recordsourcemenu"); }),
    row("the record size menu", "recordsizemenu", true, [](const App& a) { return a.recorderMenuOpen("recordsizemenu"); }),
    row("the record shape menu", "recordshapemenu", true, [](const App& a) { return a.recorderMenuOpen("recordshapemenu"); }),
    row("the record quality menu", "recordqualitymenu", true, [](const App& a) { return a.recorderMenuOpen("recordqualitymenu"); }),
    row("the record motion menu", "recordmotionmenu", true, [](const App& a) { return a.recorderMenuOpen("recordmotionmenu"); }),
    row("the window recording size menu", "recordwindowsizemenu", true, [](const App& a) { return a.recorderMenuOpen("recordwindowsizemenu"); }),
    row("the window recording quality menu", "recordwindowqualitymenu", true, [](const App& a) { return a.recorderMenuOpen("recordwindowqualitymenu"); }),
    row("the layer menu", "layermenu", true, [](const App& a) { return a.LayerMenuOpen(); }),
    row("the mirror axes panel", "axispanel", true, [](const App& a) { return a.AxisPanelOpen(); }),
    row("the canvas options panel", "canvasoptions", true, [](const App& a) { return a.CanvasOptionsOpen(); }),
    row("the layer opacity panel", "opacitypanel", true, [](const App& a) { return a.OpacityPanelOpen(); }),
    row("the reach panel", "reachpanel", true, [](const App& a) { return a.ReachOpen(); }),
    row("the insert panel", "insertpanel", true, [](const App& a) { return a.InsertPanelOpen(); }),
    row("the sort menu", "sortmenu", true, [](const App& a) { return a.libraryMenuOpen("sortmenu"); }),
    row("the scope menu", "scopemenu", true, [](const App& a) { return a.libraryMenuOpen("scopemenu"); }),
    row("the theme role menu", "themerolemenu", true, [](const App& a) { return a.ThemeRoleMenuOpen(); }),
    row("the role menu", "rolemenu", true, [](const App& a) { return a.libraryMenuOpen("rolemenu"); }),
    row("the font picker", "fontpicker", true, [](const App& a) { return a.FontPickerOpen(); }),
    row("the palette installer", "paletteinstall", true, [](const App& a) { return a.PaletteInstallOpen(); }),
    row("the shader menu", "shadermenu", true, [](const App& a) { return a.shaderMenuOpen(); }),
    row("the workspace menu", "wsmenu", true, [](const App& a) { return a.WorkspaceMenuOpen(); }),
    row("the vector menu", "vectormenu", true, [](const App& a) { return a.vectorMenuOpen(); }),
    row("the generator choice menu", "genmenu", true, [](const App& a) { return a.GenMenuOpen(); }),
    // Pointer only: the global shortcuts keep working over a popped-out pane.
    row("a popped-out pane", "popout", false, popoutOpen),
}};

}  // namespace

// Callers build their open callbacks by row index over this same table.
const std::array<inputOwner, kInputOwners>& inputOwners() { return kOwners; }

// Openness comes from the caller's callback by index, not from the row's own open pointer, and
// test picks the flag. The first match in table order wins; with none, an empty view comes back.
// Each id views a string literal, so the result outlives the call.
std::string_view ownerOf(const rowOpen& open, bool (*test)(const inputOwner&)) {
  for (size_t i = 0; i < kOwners.size(); ++i)
    if (test(kOwners[i]) && open(i)) return kOwners[i].id;
  return {};
}

// Every row takes the pointer, so this is simply the first open row; with the quit dialog and a
// popped-out pane open it returns "quitdialog".
std::string_view pointerOwner(const rowOpen& open) {
  return ownerOf(open, [](const inputOwner& r) { return r.pointer; });
}

// Keyboard rows are skipped only for the popped-out pane, whose keyboard flag is false: with just
// a pane popped out the result is empty and the global shortcuts keep working.
std::string_view keyboardOwner(std::string_view editing, bool keysCapturing, const rowOpen& open) {
  if (!editing.empty()) return editing;
  if (keysCapturing) return "keyspane.capture";
  return ownerOf(open, [](const inputOwner& r) { return r.keyboard; });
}

}  // namespace app
