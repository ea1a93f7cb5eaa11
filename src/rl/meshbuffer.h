#pragma once
// Mesh buffers that outlive their contents: a mesh uploaded with room for
// more vertices than it has, and ranges of its vertex arrays replaced later
// in place, so that a mesh which changes a little at a time is neither sent
// whole nor given new buffers on every change. Main thread only.
#include "rl/rl3d.h"

namespace rl {

// As UploadMesh (dynamic), with buffers for capacity vertices (at least
// vertexCount) of which the arrays fill the first vertexCount. Drawing
// reads vertexCount, which the caller may later set to any count up to the
// capacity.
void UploadMeshWithRoom(Mesh* mesh, int capacity);
// Replaces dataSize bytes at offset (bytes) of vertex buffer index (0
// positions, 1 texture coordinates, 2 normals, 3 colours), which must lie
// within the capacity it was uploaded with.
void UpdateMeshBuffer(const Mesh& mesh, int index, const void* data, int64_t dataSize, int64_t offset);

}  // namespace rl
