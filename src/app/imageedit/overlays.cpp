// The image editor's overlay.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

// The editor's one row: open through App::ImageEditorOpen, run as a modal step by
// App::processImageEditor.
constinit const overlayRow kImageEditor[]{{.what = "the image editor", .id = "imgeditor",
    .open = openBy<&App::ImageEditorOpen>, .step = overlayStep::Modal, .process = processBy<&App::processImageEditor>}};

constinit const overlayGroup kImageEditOverlays{kImageEditor};

}  // namespace app
