#pragma once
// The model as a block-model project (".bbmodel", JSON, free-model format):
// every part one mesh element built from its quads, every layer a group of
// the outliner holding its elements, and the texture sheet embedded as one
// base64 PNG. Identifiers come from names, never from chance, so the same
// drawing always gives the same file.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "mesh/model.h"

namespace exporter::bbmodel {

struct fileMeta {
  std::string FormatVersion = "5.0";
  std::string ModelFormat = "free";
  bool BoxUV = false;
};

struct resolution {
  int Width = 0, Height = 0;
};

// One quad. Its keys are those of the element's vertices ("v" + index);
// each face carries the texel corners of its own four vertices.
struct face {
  std::array<int, 4> Vertices{};
  std::array<std::array<float, 2>, 4> UV{};  // per corner, whole texels
  int Texture = 0;
};

// One part. Vertices are written under the keys "v0", "v1" … (their index)
// and faces under "f0", "f1" … (their quad's position in the part), each
// object's keys sorted by byte value.
struct element {
  std::string Name;
  std::string Type = "mesh";
  std::string UUID;
  int Color = 0;
  std::array<float, 3> Origin{}, Rotation{};
  bool Visibility = true;
  bool Locked = false;
  std::vector<std::array<float, 3>> Vertices;  // world position × 16, distinct
  std::vector<face> Faces;
};

struct group {
  std::string Name;
  std::string UUID;
  std::array<float, 3> Origin{}, Rotation{};
  int Color = 0;
  bool Visibility = true;
  bool IsOpen = true;
  std::vector<std::string> Children;  // element uuids, in part order
  int layer = 0;                      // the layer index it stands for
};

struct texture {
  std::string Path, Name, Folder, Namespace;
  std::string ID = "0";
  int Width = 0, Height = 0, UVWidth = 0, UVHeight = 0;
  bool Particle = false, LayersEnabled = false;
  std::string SyncToProject;
  std::string RenderMode = "default", RenderSides = "auto";
  int FrameTime = 1;
  std::string FrameOrderType = "loop", FrameOrder;
  bool Interpolate = false, Visible = true, Internal = true, Saved = false;
  std::string UUID;
  std::string Source;  // a data: URI of the PNG
};

struct file {
  fileMeta Meta;
  std::string Name;
  std::string Credit = "Made with Vorlie";
  resolution Resolution;
  std::vector<element> Elements;
  std::vector<group> Outliner;
  std::vector<texture> Textures;

  // One tab a level, members in declared order, no final line break.
  base::Result<std::string> Marshal() const;
};

// The whole file for a model named name: its sheet, its parts and the
// sheet's picture already encoded as PNG.
base::Result<std::string> Write(const std::string& name, const mesh::Sheet& sheet,
                                const std::vector<mesh::Part>& parts, std::span<const uint8_t> png);

// The element of the part at position pos of the part list.
element meshElement(const std::string& name, int pos, const mesh::Sheet& sheet, const mesh::Part& part);

// The first 16 bytes of SHA-1("Vorlie:<name>:<kind>:<number>") as lower-case
// hex digits grouped 8-4-4-4-12.
std::string uuid(std::string_view name, std::string_view kind, int number);

// 0 … n − 1 in the byte order of their decimal texts ("10" before "2").
std::vector<int> byteOrder(int n);

}  // namespace exporter::bbmodel
