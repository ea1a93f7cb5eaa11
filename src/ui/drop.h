#pragma once
// Pane drag and drop: where a dragged pane would land, as pure functions of
// rectangles and the pointer. The drag itself and carrying a drop out are
// members of ui::Workspaces (workspaces.h), written in drop.cpp.
#include "rl/core/types.h"
#include "ui/workspaces.h"

namespace ui {

// The zone of pane rectangle r under p: the edge whose band p lies deepest
// in (bands min(clamp(0.28 side, 20, 96), 0.4 side); ties to the earlier of
// left, right, top, bottom), else the centre; 0 outside r or for an empty r.
DropZone dropZoneAt(rl::Rectangle r, rl::Vector2 p);
// The nearest edge of the whole pane area within 24 px, else 0.
DropZone rootZoneAt(rl::Rectangle area, rl::Vector2 p);
// The part of r a pane dropped on zone would take (fraction f of the room
// after the divider); r itself for zones other than 1 to 4.
rl::Rectangle zoneRect(DropZone zone, rl::Rectangle r, float f);
// zoneRect at one half, cut to 10 px against the pane's outer edge.
rl::Rectangle stubRect(DropZone zone, rl::Rectangle r);
// The workspace chip of n under p: its index, -2 for the add chip while
// canAdd, else -1.
int tabAt(rl::Rectangle bar, int n, bool canAdd, rl::Vector2 p);
// That chip's rectangle (the add chip for -2); zero for other indexes.
rl::Rectangle tabRect(rl::Rectangle bar, int n, int t);

}  // namespace ui
