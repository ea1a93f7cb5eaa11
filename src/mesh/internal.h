#pragma once
// The model's build steps and what a build keeps for the next one: shared
// by the model's own files and their tests, not part of its face.
#include "mesh/greedy.h"
#include "mesh/model.h"

namespace mesh {

struct buildCache {
  quadIndex index;
};

// Pivot and centre from the model's columns and the document's pivot.
void setPivot(Model& m, const doc::Document& d);
// QuadIsland from the model's islands: each quad takes the island of its
// layer holding its first cell, −1 for none.
void attributeIslands(Model& m, const doc::Document& d);
// Min and Max over every quad corner in world space.
void computeBounds(Model& m);
// The cell of quad q under the world point p, kept inside the quad.
doc::Point cellOf(const Model& m, const Quad& q, Vec3 p);

}  // namespace mesh
