#pragma once
// The model as one closed binary STL solid for 3D printing: one cube per
// filled half-cell depth slot, rebuilt from the depth columns (never from
// the merged quads), at one millimetre per cell. Faces between two filled
// slots are left out; nothing is merged, so every exposed slot face costs
// two triangles. The rig's pose is never applied.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "mesh/columns.h"
#include "mesh/geom.h"
#include "mesh/mat4.h"

namespace exporter::stl {

// The header's text; the rest of its 80 bytes are zero.
inline constexpr std::string_view kHeader = "Vorlie binary STL, millimetres";
inline constexpr size_t kHeaderSize = 80;
inline constexpr size_t kRecordSize = 50;

// The number of triangles Write makes of these columns.
int64_t Triangles(const mesh::Columns& c);

// The file's size for n triangles: header, count, 50 bytes a triangle.
inline constexpr uint64_t FileSize(int64_t n) { return kHeaderSize + 4 + kRecordSize * uint64_t(n); }

// The largest piece Write hands its sink at once.
inline constexpr size_t kChunk = size_t(1) << 20;
using Sink = std::function<base::Status(std::span<const uint8_t>)>;

// The whole file: header, triangle count, then per triangle its normal,
// three corners (counter-clockwise seen from outside) and a zero attribute,
// little-endian, handed to sink in pieces of at most kChunk bytes, so that
// its memory does not grow with the solid. The placement's pivot and
// orientation apply; its scale is replaced by one cell per unit. The count
// must fit 32 bits (see Triangles). The first error of the sink stops it.
base::Status Write(const mesh::Columns& c, const mesh::Place& place, const Sink& sink);

// The unit normal of the triangle (a, b, c) by the right-hand rule; a
// degenerate triangle gives the zero vector.
mesh::Vec3 normal(mesh::Vec3 a, mesh::Vec3 b, mesh::Vec3 c);

}  // namespace exporter::stl
