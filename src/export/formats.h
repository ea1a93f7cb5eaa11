#pragma once
// The model in the formats of other tools: OBJ with its material and
// texture sheet for modelling programs, one closed binary STL solid for 3D
// printers, and a block-model project. Each writer refuses an empty canvas
// before touching the disk, builds its files in memory once and writes them
// under every stem, archive first; it returns the path of its main file
// under the archive stem.
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "doc/document.h"
#include "export/model.h"
#include "export/targets.h"
#include "mesh/model.h"

namespace exporter {

// stem + ".obj", stem + ".mtl" and stem + ".atlas.png": the sheet of the
// stance as one textured object per part. Each stem's OBJ names its own
// material file, which names its own picture.
base::Result<std::string> OBJ(const Targets& targets, const mesh::Model& m, const doc::Document& d, Stance stance);

// stem + ".bbmodel": the sheet of the stance as a block-model project
// named name, its identifiers derived from that name.
base::Result<std::string> Blockbench(const Targets& targets, const std::string& name, const mesh::Model& m,
                                     const doc::Document& d, Stance stance);

// stem + ".stl": the model's depth columns as it was designed (the pose
// never applies), one millimetre per cell.
// Written straight to disk in pieces (never whole in memory), each copy
// through a temporary file renamed once complete; refused before anything
// is written when the copies would not fit the exports folder's free space.
base::Result<std::string> STL(const Targets& targets, const mesh::Model& m);

// The free space of the file system holding dir (none when unknown), and
// a test's stand-in for it (null: the real one).
std::optional<uint64_t> freeSpace(const std::string& dir);
void SetFreeSpaceForTesting(std::optional<uint64_t> (*hook)(const std::string& dir));
// A byte count for people: "684 bytes", "1.7 GB".
std::string byteSize(uint64_t n);

}  // namespace exporter
