#pragma once
// Binary glTF 2.0 (".glb") assembled in memory: a JSON document describing
// scenes, nodes, meshes, materials, textures, skins and animations, and one
// binary buffer holding every array they refer to. Pieces are appended one at
// a time; the index handed back for each is its glTF index and never
// changes. The builder takes plain float and integer lists and knows nothing
// of documents.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "export/glb/json.h"
#include "mesh/mat4.h"

namespace exporter::glb {

// glTF's numeric codes.
inline constexpr int kFloat = 5126;
inline constexpr int kUnsignedShort = 5123;
inline constexpr int kUnsignedInt = 5125;
inline constexpr int kArrayBuffer = 34962;
inline constexpr int kElementArrayBuffer = 34963;
inline constexpr int kNearest = 9728;
inline constexpr int kClampToEdge = 33071;
// The largest vertex count whose indices are written as 16-bit numbers: the
// value 65535 itself is reserved (primitive restart), so 65,536 vertices
// already need 32-bit indices.
inline constexpr int64_t kMaxShortVertices = 65535;

// "BLEND", or empty for opaque (the member is then left out).
using AlphaMode = std::string;
inline const AlphaMode kBlend = "BLEND";

// One joint given to AddSkeleton.
struct JointNode {
  std::string Name;
  int Parent = -1;  // index in the same list, or −1
  mesh::TRS Rest;   // local rest transform
  mesh::Mat4 InverseBind;
};

// The keyframes of one animated property. (The texture sampler record below
// is the lower-case `sampler`.)
struct Sampler {
  std::vector<float> Times;   // seconds, ascending
  std::vector<float> Values;  // 3 or 4 floats a key
  std::string Interp;         // "LINEAR", "STEP"; empty reads as "LINEAR"
};

struct Channel {
  int Node = 0;
  std::string Path;  // "translation", "rotation" or "scale"
  glb::Sampler Sampler;
};

// What AddSkeleton made.
struct Skeleton {
  int Skin = 0;
  int Root = 0;             // the skeleton's root node
  std::vector<int> Joints;  // the joint nodes, in joint order
};

// The records of the JSON document, members in written order.
struct scene {
  std::string Name;
  std::vector<int> Nodes;
};
struct node {
  std::string Name;
  int Mesh = -1;  // −1: none
  int Skin = -1;
  std::vector<int> Children;
  std::optional<std::array<float, 3>> Translation;
  std::optional<std::array<float, 4>> Rotation;
  std::optional<std::array<float, 3>> Scale;
};
struct primitive {
  std::map<std::string, int> Attributes;  // sorted by name
  int Indices = -1;
  int Material = -1;
};
struct meshDef {
  std::string Name;
  std::vector<primitive> Primitives;
};
struct pbr {
  int BaseColorTexture = -1;
  std::optional<std::array<float, 4>> BaseColorFactor;
  float MetallicFactor = 0;
  float RoughnessFactor = 0;
};
struct materialDef {
  std::string Name;
  pbr PBR;
  glb::AlphaMode AlphaMode;
  std::map<std::string, base::Json> Extensions;  // sorted by name
};
struct textureDef {
  int Sampler = 0;
  int Source = 0;
};
struct imageDef {
  std::string Name;
  int BufferView = 0;
  std::string MimeType;
};
struct sampler {
  int MagFilter = 0, MinFilter = 0, WrapS = 0, WrapT = 0;
};
struct skin {
  std::string Name;
  int InverseBindMatrices = 0;
  std::vector<int> Joints;
};
struct animChannel {
  int Sampler = 0;
  int Node = 0;
  std::string Path;
};
struct animSampler {
  int Input = 0, Output = 0;
  std::string Interpolation;
};
struct animation {
  std::string Name;
  std::vector<animChannel> Channels;
  std::vector<animSampler> Samplers;
};
struct accessor {
  int BufferView = 0;
  int ComponentType = 0;
  int64_t Count = 0;
  std::string Type;
  std::vector<float> Min, Max;
};
struct bufferView {
  int Buffer = 0;
  int64_t ByteOffset = 0;
  int64_t ByteLength = 0;
  int Target = 0;  // 0: none
};
struct buffer {
  int64_t ByteLength = 0;
};

struct document {
  std::string Version = "2.0";
  std::string Generator = "Vorlie";
  std::vector<std::string> ExtensionsUsed;
  int Scene = 0;
  std::vector<scene> Scenes;
  std::vector<node> Nodes;
  std::vector<meshDef> Meshes;
  std::vector<materialDef> Materials;
  std::vector<textureDef> Textures;
  std::vector<imageDef> Images;
  std::vector<sampler> Samplers;
  std::vector<skin> Skins;
  std::vector<animation> Animations;
  std::vector<accessor> Accessors;
  std::vector<bufferView> BufferViews;
  std::vector<buffer> Buffers;

  // Members in the order above, those marked optional left out when empty.
  void Write(Writer& w) const;
  // The compact text.
  base::Result<std::string> Text() const;
};

class Builder {
 public:
  // An empty file: asset {"version": "2.0", "generator": "Vorlie"}, scene 0.
  Builder() = default;

  // The PNG as an image with its own nearest-filtered, edge-clamped sampler;
  // returns the texture index.
  int AddPNGTexture(std::span<const uint8_t> png, const std::string& name);
  // A material showing the texture at full colour, metallic 0, roughness 1;
  // unlit adds KHR_materials_unlit.
  int AddTexturedMaterial(const std::string& name, int texture, const AlphaMode& mode, bool unlit);
  // One triangle-list mesh; with a joint, every vertex is bound wholly to
  // it. Wrong list lengths fail and leave the builder unchanged.
  base::Result<int> AddMesh(const std::string& name, int material, std::span<const float> positions,
                            std::span<const float> normals, std::span<const float> uvs,
                            std::span<const uint32_t> indices, std::optional<int> joint);
  // mesh −1: none.
  int AddNode(const std::string& name, int mesh, std::vector<int> children);
  void BindNodeToSkin(int node, int skin);
  // The one scene of the file; "scene" stays 0.
  void SetScene(const std::string& name, std::vector<int> nodes);
  // A root node named name, one node per joint under it (parents before
  // children) and the skin with their inverse bind matrices.
  base::Result<glb::Skeleton> AddSkeleton(const std::string& name, const std::vector<JointNode>& joints);
  // One animation; every channel gets its own sampler and accessors.
  base::Result<int> AddAnimation(const std::string& name, const std::vector<Channel>& channels);

  // Sizes the binary buffer once for the bytes the caller is about to add.
  void Reserve(size_t bytes);

  // The finished container. Does not reset the builder.
  base::Result<std::vector<uint8_t>> Bytes();

  const glb::document& Document() const { return doc_; }

 private:
  void useExtension(const std::string& name);
  void align();
  int addView(std::span<const uint8_t> data, int target);
  int addFloats(std::span<const float> v, int target);
  int addUint16s(std::span<const uint32_t> v, int target);
  int addUints(std::span<const uint32_t> v, int target);
  int addAccessor(accessor a);

  glb::document doc_;
  std::vector<uint8_t> bin_;
};

// The per-axis (min, max) of a flat x, y, z list; (0, 0, 0) twice for fewer
// than three values; a trailing incomplete triple is ignored.
std::pair<std::array<float, 3>, std::array<float, 3>> boundsOf(std::span<const float> positions);

// Appends fill until the length is a multiple of 4.
void pad(std::vector<uint8_t>& b, uint8_t fill);

}  // namespace exporter::glb
