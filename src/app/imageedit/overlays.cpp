// The image editor's overlay.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kImageEditor[]{{
    .what = "the image editor",
    .id = "imgeditor",
    .open = [](const App& a) { return a.ImageEditorOpen(); },
    .step = overlayStep::Modal,
    .process = [](App& a, rl::Rectangle area) { a.processImageEditor(area); },
}};

}  // namespace

constinit const overlayGroup kImageEditOverlays{kImageEditor};

}  // namespace app
