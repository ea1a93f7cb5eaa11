#pragma once
// The overlays in priority order: which one owns the pointer and the
// keyboard, and when each is drawn, flushed and run.
//
// Each family defines its overlays' rows (overlayrow.h) in its folder
// (app/<family>/overlays.cpp), in groups of the rows that follow one
// another in priority; this list names the groups in that order, which also
// makes the linker keep every row. A family's new menu joins one of its
// groups; a group of its own at another place in the order is named here.
//
// The first open row that takes the pointer becomes the frame lock; the
// keyboard goes to a live text edit first, then a keys pane waiting for a
// chord, then the first open row that takes the keyboard.
#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "app/overlayrow.h"

namespace app {

using overlayGroup = std::span<const overlayRow>;

extern const overlayGroup kQuitOverlays, kUnsavedOverlays, kFolderPickerOverlays, kLangMenuOverlays,
    kImageEditOverlays, kLauncherOverlays, kColorPickOverlays, kTagFieldOverlays, kCommandOverlays, kSetupOverlays,
    kKnifeOverlays, kHelpOverlays, kKindMenuOverlays, kView3DOverlays, kViewStyleOverlays, kExportOverlays,
    kRecorderOverlays, kOutlinerOverlays, kCanvasPanelOverlays, kBonesOverlays, kInsertOverlays, kFilterMenuOverlays,
    kThemeOverlays, kRoleMenuOverlays, kGlyphsOverlays, kPaletteOverlays, kShaderOverlays, kSessionOverlays,
    kVectorOverlays, kToolsOverlays, kPopoutOverlays;

inline constexpr auto kOverlays = std::to_array<const overlayGroup*>({
    &kQuitOverlays,        // the quit dialog (dialogs/)
    &kUnsavedOverlays,     // the unsaved-changes dialog (project/)
    &kFolderPickerOverlays,  // picker/
    &kLangMenuOverlays,    // the shell's (langmenu.cpp)
    &kImageEditOverlays,   // imageedit/
    &kLauncherOverlays,    // project/
    &kColorPickOverlays,   // dialogs/
    &kTagFieldOverlays,    // library/
    &kCommandOverlays,     // commands/
    &kSetupOverlays,       // the setup panel (setup/)
    &kKnifeOverlays,       // knife/
    &kHelpOverlays,        // dialogs/
    &kKindMenuOverlays,    // paneops/
    &kView3DOverlays,      // the preset menu (view3d/)
    &kViewStyleOverlays,   // the ground and material menus (setup/)
    &kExportOverlays,      // export/
    &kRecorderOverlays,    // recorder/
    &kOutlinerOverlays,    // the layer menu (outliner/)
    &kCanvasPanelOverlays,  // canvas/
    &kBonesOverlays,       // the reach panel (bones/)
    &kInsertOverlays,      // canvas/
    &kFilterMenuOverlays,  // the sort and scope menus (library/)
    &kThemeOverlays,       // the theme role menu (setup/)
    &kRoleMenuOverlays,    // media/
    &kGlyphsOverlays,      // the font picker (glyphs/)
    &kPaletteOverlays,     // the palette installer (palette/)
    &kShaderOverlays,      // the shader menu (setup/)
    &kSessionOverlays,     // the workspace menu (session/)
    &kVectorOverlays,      // vector/
    &kToolsOverlays,       // the generator choice menu (tools/)
    &kPopoutOverlays,      // the popped-out pane (popout.cpp)
});

// Calls fn on every row in priority order; fn answers true to stop there.
template <class Fn>
const overlayRow* firstOverlay(Fn&& fn) {
  for (const overlayGroup* g : kOverlays)
    for (const overlayRow& r : *g)
      if (fn(r)) return &r;
  return nullptr;
}

// Whether a row is open now.
using rowOpen = std::function<bool(const overlayRow&)>;
// The rows' own open tests, asked of a.
rowOpen openIn(const App& a);

// The id of the first row that is open and passes the test; "" when none.
std::string_view ownerOf(const rowOpen& open, bool (*test)(const overlayRow&));
std::string_view pointerOwner(const rowOpen& open);
// editing: the id of the live text edit, "" when none.
std::string_view keyboardOwner(std::string_view editing, bool keysCapturing, const rowOpen& open);

}  // namespace app
