#pragma once
// The 3D model as a binary glTF file: one textured mesh per island under one
// node per layer, optionally skinned to the rig with its pose animations,
// and beside it a JSON sidecar (".meshes.json") telling tools what each mesh
// is. The same document always gives the same bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "doc/document.h"
#include "export/targets.h"
#include "mesh/model.h"

namespace exporter {

enum class Stance : int {
  AsDesigned = 0,  // the drawing as painted, the rig as a skin with its animations
  Posed = 1,       // the rig's current pose baked into the geometry; no skin
};

struct ModelOptions {
  bool Unlit = false;  // the material carries KHR_materials_unlit
  exporter::Stance Stance = exporter::Stance::AsDesigned;
};

struct ModelResult {
  std::string GLB;      // archive stem + ".glb"
  std::string Sidecar;  // archive stem + ".meshes.json"
  int Meshes = 0;
  int64_t Tris = 0;
  int Animations = 0;
  int Joints = 0;
  std::vector<std::string> Warnings;  // in part order
};

struct Size {
  int W = 0, H = 0;
};
struct Bounds {
  std::array<float, 3> Min{}, Max{};
};

struct SidecarMesh {
  int Index = 0;  // glTF mesh index
  std::string Name;
  std::string Layer;
  std::string Path;  // layer "/" island
  int LayerIndex = 0;
  int Cells = 0;
  exporter::Bounds Bounds;
};

struct Sidecar {
  std::string Generator = "Vorlie";
  std::string Model;  // the ".glb" file name beside it
  Size Canvas;
  float PixelsPerUnit = 0;
  std::string Pivot;
  std::string Stance;
  std::vector<std::string> Animations;  // left out when empty
  int Joints = 0;                       // left out when 0
  std::string Orientation;
  exporter::Bounds Bounds;
  std::vector<SidecarMesh> Meshes;

  // Two-space indentation and a final line break.
  base::Result<std::string> Marshal() const;
};

// The finished file in memory, before it is written under any stem.
struct builtModel {
  std::vector<uint8_t> GLB;
  exporter::Sidecar Sidecar;  // Model still empty
  ModelResult Result;         // GLB and Sidecar paths still empty
};

// The texture sheet of a stance: the rig's current pose baked in, or the
// drawing as designed.
mesh::Sheet sheetFor(const mesh::Model& m, const doc::Document& d, Stance s);

// Builds the ".glb" bytes and the sidecar. The document is only read.
base::Result<builtModel> buildModel(const std::string& name, const mesh::Model& m, const doc::Document& d,
                                    const ModelOptions& opts);

// Writes stem + ".glb" and stem + ".meshes.json" for each stem, archive
// first. name names the root node, the scene, the texture, the material and
// the rig.
base::Result<ModelResult> Model(const Targets& targets, const std::string& name, const mesh::Model& m,
                                const doc::Document& d, const ModelOptions& opts);

// Sidecar texts.
const char* pivotName(doc::Pivot p);
const char* stanceName(exporter::Stance s);
const char* orientationName(doc::Orientation o);

}  // namespace exporter
