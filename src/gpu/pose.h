#pragma once
// Matrices between world space and the canvas's cells, and the model matrix
// of a part moved by a rig transform.
#include "doc/xform.h"
#include "mesh/geom.h"
#include "rl/core/types.h"

namespace gpu {

// The exact inverse of the placement's cell-to-world mapping: a world point
// goes to cells (x across the canvas, y down the page, z through the layers
// in whole cells), one unit a cell on every axis.
rl::Matrix brickMatrix(const mesh::Place& place);

// The model matrix drawing a part moved by x: B⁻¹ · C · B, with B the brick
// matrix and C the rig transform in cells (scale k, 0 read as 1, turned by
// Angle degrees with exact quarter turns, moved by DX, DY; depth unchanged).
rl::Matrix PoseMatrix(const mesh::Place& place, const doc::Xform& x);

}  // namespace gpu
