// The glyphs family's overlay: the font picker.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kFontPicker[]{{
    .what = "the font picker",
    .id = "fontpicker",
    .open = [](const App& a) { return a.FontPickerOpen(); },
    .process = [](App& a, rl::Rectangle) { a.processFontPicker(); },
}};

}  // namespace

constinit const overlayGroup kGlyphsOverlays{kFontPicker};

}  // namespace app
