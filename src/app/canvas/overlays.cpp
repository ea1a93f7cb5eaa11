// The canvas's overlays: the mirror axes, canvas options and layer opacity
// panels, and the insert panel.
#include "app/app.h"
#include "app/overlays.h"

namespace app {
namespace {

constinit const overlayRow kPanels[]{
    {
        .what = "the mirror axes panel",
        .id = "axispanel",
        .open = [](const App& a) { return a.AxisPanelOpen(); },
        .process = [](App& a, rl::Rectangle area) { a.AxisPanelState().Process(a.Ctx(), a.Doc(), area); },
    },
    {
        .what = "the canvas options panel",
        .id = "canvasoptions",
        .open = [](const App& a) { return a.CanvasOptionsOpen(); },
        .process = [](App& a, rl::Rectangle area) { a.CanvasOptionsState().Process(a.Ctx(), a.Doc(), area); },
    },
    {
        .what = "the layer opacity panel",
        .id = "opacitypanel",
        .open = [](const App& a) { return a.OpacityPanelOpen(); },
        .process = [](App& a, rl::Rectangle area) { a.OpacityPanelState().Process(a.Ctx(), a.Doc(), area); },
    },
};

constinit const overlayRow kInsert[]{{
    .what = "the insert panel",
    .id = "insertpanel",
    .open = [](const App& a) { return a.InsertPanelOpen(); },
    .process = [](App& a, rl::Rectangle area) { a.processInsertPanel(area); },
}};

}  // namespace

constinit const overlayGroup kCanvasPanelOverlays{kPanels}, kInsertOverlays{kInsert};

}  // namespace app
