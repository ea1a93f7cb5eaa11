#pragma once
// The colour slot a press paints with, shared by the canvas and the 3D
// view's side-wall painting.
#include "doc/tool.h"
#include "ui/keyroles.h"

namespace views {

// The secondary colour while "mouse.secondColour" is armed, else the primary.
inline doc::Slot PickSlot() { return ui::CtrlDown() ? doc::Slot::Secondary : doc::Slot::Primary; }

}  // namespace views
