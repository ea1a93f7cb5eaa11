// The glyphs family's overlay: the font picker.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

constinit const overlayRow kFontPicker[]{{.what = "the font picker", .id = "fontpicker",
    .open = openBy<&App::FontPickerOpen>, .process = processBy<&App::processFontPicker>}};

constinit const overlayGroup kGlyphsOverlays{kFontPicker};

}  // namespace app
