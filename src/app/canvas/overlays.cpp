// The canvas's overlays: the mirror axes, canvas options and layer opacity
// panels, and the insert panel.
#include "app/app.h"
#include "app/overlays.h"

namespace app {

// Lists the canvas's overlay panels as rows for the overlay machinery. Each row names a panel and
// gives it an id. It asks App through openBy whether the panel is open and, while it is, runs that
// panel state's Process with the context, the document and the area it is handed.
constinit const overlayRow kPanels[]{
    {.what = "the mirror axes panel", .id = "axispanel", .open = openBy<&App::AxisPanelOpen>,
     .process = [](App& a, rl::Rectangle area) { a.AxisPanelState().Process(a.Ctx(), a.Doc(), area); }},
    {.what = "the canvas options panel", .id = "canvasoptions", .open = openBy<&App::CanvasOptionsOpen>,
     .process = [](App& a, rl::Rectangle area) { a.CanvasOptionsState().Process(a.Ctx(), a.Doc(), area); }},
    {.what = "the layer opacity panel", .id = "opacitypanel", .open = openBy<&App::OpacityPanelOpen>,
     .process = [](App& a, rl::Rectangle area) { a.OpacityPanelState().Process(a.Ctx(), a.Doc(), area); }},
};

constinit const overlayRow kInsert[]{{.what = "the insert panel", .id = "insertpanel",
    .open = openBy<&App::InsertPanelOpen>, .process = processBy<&App::processInsertPanel>}};

// Each group wraps its own row array, which keeps the insert panel out of the group holding the
// three canvas panels.
constinit const overlayGroup kCanvasPanelOverlays{kPanels}, kInsertOverlays{kInsert};

}  // namespace app
