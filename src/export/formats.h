#pragma once
// The model in the formats of other tools: OBJ with its material and
// texture sheet for modelling programs, one closed binary STL solid for 3D
// printers, and a block-model project. Each writer refuses an empty canvas
// before touching the disk, builds its files in memory once and writes them
// under every stem, archive first; it returns the path of its main file
// under the archive stem.
//
// Every model format the program writes is a row of kFormatRows: the Export
// pane draws its buttons from the rows, the shell exports through a row's
// writer, the headless export writes the rows marked for it, and the
// program's description names the formats from the rows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "doc/document.h"
#include "export/model.h"
#include "export/targets.h"
#include "i18n/i18n.h"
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

// ---- the model formats as rows ----------------------------------------------

// The Export pane's card a format's button sits on.
enum class formatCard { Model, Editors, Print };

// What one export of a format is given: where it goes, the name the file
// carries inside (the document's), the model and drawing it writes and the
// export settings (a writer takes what applies to it).
struct formatJob {
  const exporter::Targets& Targets;
  const std::string& Name;
  const mesh::Model& Model;
  const doc::Document& Doc;
  ModelOptions Options;
};

// What a model file holds, for the lines that report it.
struct modelCounts {
  int Meshes = 0;
  int64_t Tris = 0;
  int Joints = 0;
  int Animations = 0;
};

// What one export wrote: its main file under the archive stem; a file beside
// it that the report names (empty when none); the counts, for a format that
// reports them (then with a sidecar); warnings about the file, in order.
struct written {
  std::string Path;
  std::string Sidecar;
  std::optional<modelCounts> Counts;
  std::vector<std::string> Warnings;
};

// One model format. Label, Tip and Failed are catalog keys, translated where
// they are shown.
struct formatRow {
  std::string_view Slug;  // the button's id suffix
  std::string_view Name;  // how the program's description names the format
  std::string_view Ext;   // the main file's extension, with its dot
  formatCard Card;
  bool Primary;          // the card's primary button
  std::string_view Label;   // the button
  std::string_view Tip;     // its tooltip
  std::string_view Failed;  // the prefix of a failure's report
  bool Headless;            // written by the headless export too
  base::Result<written> (*Write)(const formatJob& job);
};

// A written path alone, as a format without counts reports it.
inline base::Result<written> writtenPath(base::Result<std::string> path) {
  if (!path) return base::Fail(path.error());
  return written{std::move(*path), {}, std::nullopt, {}};
}

inline base::Result<written> writeGLTF(const formatJob& j) {
  auto r = Model(j.Targets, j.Name, j.Model, j.Doc, j.Options);
  if (!r) return base::Fail(r.error());
  return written{std::move(r->GLB), std::move(r->Sidecar), modelCounts{r->Meshes, r->Tris, r->Joints, r->Animations},
                 std::move(r->Warnings)};
}

inline base::Result<written> writeBlockbench(const formatJob& j) {
  return writtenPath(Blockbench(j.Targets, j.Name, j.Model, j.Doc, j.Options.Stance));
}

inline base::Result<written> writeOBJ(const formatJob& j) {
  return writtenPath(OBJ(j.Targets, j.Model, j.Doc, j.Options.Stance));
}

// A printed solid is always the model as designed.
inline base::Result<written> writeSTL(const formatJob& j) { return writtenPath(STL(j.Targets, j.Model)); }

// The model formats, in the Export pane's order.
inline constexpr auto kFormatRows = std::to_array<formatRow>({
    {"glb", "glTF", ".glb", formatCard::Model, true, i18n::Mark("Export 3D model (GLB)"),
     i18n::Mark("write the model, ready for a game to load"), i18n::Mark("export failed"), true, writeGLTF},
    {"bbmodel", "a block-model file", ".bbmodel", formatCard::Editors, false,
     i18n::Mark("Export for Blockbench (BBMODEL)"),
     i18n::Mark("write a Blockbench project — every layer a group, every piece a mesh of quads, the texture "
                "inside"),
     i18n::Mark("Blockbench export failed"), false, writeBlockbench},
    {"obj", "OBJ", ".obj", formatCard::Editors, false, i18n::Mark("Export 3D model (OBJ)"),
     i18n::Mark("write the model as Wavefront OBJ, with its .mtl and the texture as a PNG — in Blender, set the "
                "texture's interpolation to Closest, or it blurs"),
     i18n::Mark("OBJ export failed"), false, writeOBJ},
    {"stl", "STL", ".stl", formatCard::Print, true, i18n::Mark("Export for printing (STL)"),
     i18n::Mark("write the model as a solid a slicer takes as-is"), i18n::Mark("STL export failed"), false, writeSTL},
});

// The glTF row: the model key's export.
inline constexpr const formatRow& kGLTFRow = kFormatRows[0];

// The formats the program writes, as its description names them: the
// model formats' names in row order, then "PNG or SVG".
std::string FormatSentence();

}  // namespace exporter
