#pragma once
// The model's build steps and what a build keeps for the next one: shared
// by the model's own files and their tests, not part of its face.
#include "mesh/greedy.h"
#include "mesh/model.h"

namespace mesh {

struct buildCache {
  quadIndex index;
  uint64_t serial = 0;  // this build's, never 0
  uint64_t from = 0;    // the serial of the model whose quads it copied (0: none)
  std::vector<KeptQuads> kept;
};

// The build of BuildReusing and BuildAside. aside: prev's atlas is neither
// changed nor shared. islands: the document's, or null to ask it. stop:
// looked at between the stages and between the rows, planes and lines of
// a fresh merge (StopScope); a stopped build returns false.
bool buildModel(Model& m, const doc::Document& d, const Model* prev, doc::Rect dirty, int mode,
                std::vector<doc::Island>* islands, bool aside, const std::atomic<bool>* stop);
// Pivot and centre from the model's columns and the document's pivot.
void setPivot(Model& m, const doc::Document& d);
// QuadIsland from the model's islands: each quad takes the island of its
// layer holding its first cell, −1 for none.
void attributeIslands(Model& m, const doc::Document& d);
// Min and Max over every quad corner in world space.
void computeBounds(Model& m);
// The cell of quad q under the world point p, kept inside the quad.
doc::Point cellOf(const Model& m, const Quad& q, Vec3 p);
// The wall texels of the cells px[0, n) (side colours sc, may be null)
// under the shade factor f, worked out one way of the atlas's: 0 cell by
// cell from the shade table, 1 four cells at a time by the table's float
// product (where f is finite and above 0; else as 0), 2 sixteen at a time
// by byte lookups in the table. The atlas takes 2 where the processor has
// it, else 1. False, with nothing written, when the processor lacks the
// way.
bool sideTexels(int way, const doc::Color* px, const doc::Color* sc, int n, float f, uint8_t* out);

}  // namespace mesh
