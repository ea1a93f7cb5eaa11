/*
 * Assembles a binary glTF (GLB) file in memory: Builder keeps a glTF document in doc_ and one
 * growing binary buffer in bin_. Each Add call appends its data to bin_ on a 4-byte boundary,
 * records a buffer view and its accessors, and returns an index into a doc_ list that later calls
 * use to link meshes, materials, textures and nodes. SetScene must be called before Bytes. Bytes
 * pads the buffer, records its length as the only buffer, serializes the JSON through
 * document::Write, and frames the JSON and binary chunks behind the 12-byte GLB header.
 */
#include "export/glb/builder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/sprintf.h"
#include "export/glb/json.h"

namespace exporter::glb {

namespace {

// Stores v at dst, least significant byte first.
template <class T>
void putLE(uint8_t* dst, T v) {
  // On a little-endian host the bytes are already in file order; otherwise they are reversed, so
  // uint32 0x01020304 becomes 04 03 02 01 either way.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(dst, &v, sizeof v);
  } else {
    uint8_t raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    for (size_t i = 0; i < sizeof v; i++) dst[i] = raw[sizeof v - 1 - i];
  }
}

// Appends one 4-byte little-endian word; Bytes uses it for the header's version and length and for
// each chunk's length.
void putWord(std::vector<uint8_t>& out, uint32_t v) {
  const size_t at = out.size();
  out.resize(at + 4);
  putLE(out.data() + at, v);
}

template <class List>
void floats(Writer& w, const List& a) {
  w.BeginArray();
  for (float v : a) w.Float(v);
  w.EndArray();
}

// Appends v as little-endian bytes after padding to 4; returns the offset.
template <class T>
size_t appendLE(std::vector<uint8_t>& bin, std::span<const T> v) {
  // Padding comes before the offset is taken, so every float or uint32 run starts on a multiple of
  // 4; a 10-byte buffer gets 2 zero bytes and the data starts at offset 12.
  pad(bin, 0);
  const size_t at = bin.size();
  if constexpr (std::endian::native == std::endian::little) {
    const auto* raw = reinterpret_cast<const uint8_t*>(v.data());
    bin.insert(bin.end(), raw, raw + v.size_bytes());
  } else {
    bin.resize(at + v.size_bytes());
    // Big-endian hosts swap each element on its own, sizeof(T) bytes apart.
    for (size_t i = 0; i < v.size(); i++) putLE(bin.data() + at + sizeof(T) * i, v[i]);
  }
  return at;
}

void ints(Writer& w, const std::vector<int>& a) {
  w.BeginArray();
  for (int v : a) w.Int(v);
  w.EndArray();
}

// The members of the JSON document, one function per group, in written
// order.

void writeAsset(Writer& w, const document& d) {
  // The generator member is written only when set, and extensionsUsed only when at least one
  // extension was named.
  w.Key("asset").BeginObject().Key("version").String(d.Version);
  if (!d.Generator.empty()) w.Key("generator").String(d.Generator);
  w.EndObject();
  if (!d.ExtensionsUsed.empty()) {
    w.Key("extensionsUsed").BeginArray();
    for (const std::string& e : d.ExtensionsUsed) w.String(e);
    w.EndArray();
  }
  w.Key("scene").Int(d.Scene);
}

void writeScenes(Writer& w, const document& d) {
  w.Key("scenes").BeginArray();
  for (const scene& s : d.Scenes) {
    w.BeginObject();
    if (!s.Name.empty()) w.Key("name").String(s.Name);
    w.Key("nodes");
    ints(w, s.Nodes);
    w.EndObject();
  }
  w.EndArray();

  w.Key("nodes").BeginArray();
  for (const node& n : d.Nodes) {
    w.BeginObject();
    if (!n.Name.empty()) w.Key("name").String(n.Name);
    // A negative mesh or skin index means the node has none, and that key is omitted.
    if (n.Mesh >= 0) w.Key("mesh").Int(n.Mesh);
    if (n.Skin >= 0) w.Key("skin").Int(n.Skin);
    if (!n.Children.empty()) ints(w.Key("children"), n.Children);
    if (n.Translation) floats(w.Key("translation"), *n.Translation);
    if (n.Rotation) floats(w.Key("rotation"), *n.Rotation);
    if (n.Scale) floats(w.Key("scale"), *n.Scale);
    w.EndObject();
  }
  w.EndArray();
}

void writeMeshes(Writer& w, const document& d) {
  w.Key("meshes").BeginArray();
  for (const meshDef& m : d.Meshes) {
    w.BeginObject();
    if (!m.Name.empty()) w.Key("name").String(m.Name);
    w.Key("primitives").BeginArray();
    for (const primitive& p : m.Primitives) {
      w.BeginObject().Key("attributes").BeginObject();
      // Attributes come from the primitive's map, so the keys appear in sorted order.
      for (const auto& [k, v] : p.Attributes) w.Key(k).Int(v);  // std::map: sorted
      w.EndObject();
      if (p.Indices >= 0) w.Key("indices").Int(p.Indices);
      if (p.Material >= 0) w.Key("material").Int(p.Material);
      w.EndObject();
    }
    w.EndArray().EndObject();
  }
  w.EndArray();
}

// Materials, textures, images and samplers, each left out when empty.
void writeLooks(Writer& w, const document& d) {
  if (!d.Materials.empty()) {
    w.Key("materials").BeginArray();
    for (const materialDef& m : d.Materials) {
      w.BeginObject();
      if (!m.Name.empty()) w.Key("name").String(m.Name);
      w.Key("pbrMetallicRoughness").BeginObject();
      // A negative texture index leaves baseColorTexture out; the factors are always written.
      if (m.PBR.BaseColorTexture >= 0)
        w.Key("baseColorTexture").BeginObject().Key("index").Int(m.PBR.BaseColorTexture).EndObject();
      if (m.PBR.BaseColorFactor) floats(w.Key("baseColorFactor"), *m.PBR.BaseColorFactor);
      w.Key("metallicFactor").Float(m.PBR.MetallicFactor);
      w.Key("roughnessFactor").Float(m.PBR.RoughnessFactor);
      w.EndObject();
      if (!m.AlphaMode.empty()) w.Key("alphaMode").String(m.AlphaMode);
      if (!m.Extensions.empty()) {
        w.Key("extensions").BeginObject();
        // Each extension's value is written as its stored JSON, such as the empty object that
        // marks a material unlit.
        for (const auto& [k, v] : m.Extensions) w.Key(k).Value(v);
        w.EndObject();
      }
      w.EndObject();
    }
    w.EndArray();
  }
  if (!d.Textures.empty()) {
    w.Key("textures").BeginArray();
    for (const textureDef& t : d.Textures) w.BeginObject().Key("sampler").Int(t.Sampler).Key("source").Int(t.Source).EndObject();
    w.EndArray();
  }
  if (!d.Images.empty()) {
    w.Key("images").BeginArray();
    for (const imageDef& im : d.Images) {
      w.BeginObject();
      if (!im.Name.empty()) w.Key("name").String(im.Name);
      w.Key("bufferView").Int(im.BufferView).Key("mimeType").String(im.MimeType).EndObject();
    }
    w.EndArray();
  }
  if (!d.Samplers.empty()) {
    w.Key("samplers").BeginArray();
    for (const sampler& s : d.Samplers)
      w.BeginObject()
          .Key("magFilter").Int(s.MagFilter)
          .Key("minFilter").Int(s.MinFilter)
          .Key("wrapS").Int(s.WrapS)
          .Key("wrapT").Int(s.WrapT)
          .EndObject();
    w.EndArray();
  }
}

// Skins and animations, each left out when empty.
void writeRig(Writer& w, const document& d) {
  if (!d.Skins.empty()) {
    w.Key("skins").BeginArray();
    for (const skin& s : d.Skins) {
      w.BeginObject();
      if (!s.Name.empty()) w.Key("name").String(s.Name);
      w.Key("inverseBindMatrices").Int(s.InverseBindMatrices);
      ints(w.Key("joints"), s.Joints);
      w.EndObject();
    }
    w.EndArray();
  }
  if (!d.Animations.empty()) {
    w.Key("animations").BeginArray();
    for (const animation& a : d.Animations) {
      w.BeginObject();
      if (!a.Name.empty()) w.Key("name").String(a.Name);
      w.Key("channels").BeginArray();
      for (const animChannel& c : a.Channels)
        w.BeginObject()
            .Key("sampler").Int(c.Sampler)
            .Key("target").BeginObject().Key("node").Int(c.Node).Key("path").String(c.Path).EndObject()
            .EndObject();
      w.EndArray();
      w.Key("samplers").BeginArray();
      for (const animSampler& s : a.Samplers) {
        w.BeginObject().Key("input").Int(s.Input).Key("output").Int(s.Output);
        // An empty interpolation leaves the key out.
        if (!s.Interpolation.empty()) w.Key("interpolation").String(s.Interpolation);
        w.EndObject();
      }
      w.EndArray().EndObject();
    }
    w.EndArray();
  }
}

// Accessors, buffer views and buffers: where the binary data lies.
void writeData(Writer& w, const document& d) {
  w.Key("accessors").BeginArray();
  for (const accessor& a : d.Accessors) {
    w.BeginObject()
        .Key("bufferView").Int(a.BufferView)
        .Key("componentType").Int(a.ComponentType)
        .Key("count").Int(a.Count)
        .Key("type").String(a.Type);
    // Only accessors given bounds carry min and max; in this file that is only POSITION.
    if (!a.Min.empty()) floats(w.Key("min"), a.Min);
    if (!a.Max.empty()) floats(w.Key("max"), a.Max);
    w.EndObject();
  }
  w.EndArray();

  w.Key("bufferViews").BeginArray();
  for (const bufferView& v : d.BufferViews) {
    w.BeginObject().Key("buffer").Int(v.Buffer).Key("byteOffset").Int(v.ByteOffset).Key("byteLength").Int(v.ByteLength);
    // A target of 0, as AddPNGTexture gives image views, leaves the key out.
    if (v.Target != 0) w.Key("target").Int(v.Target);
    w.EndObject();
  }
  w.EndArray();

  w.Key("buffers").BeginArray();
  // There is one entry per buffer; Bytes sets the single buffer's byteLength just before
  // serializing.
  for (const buffer& b : d.Buffers) w.BeginObject().Key("byteLength").Int(b.ByteLength).EndObject();
  w.EndArray();
}

}  // namespace

// Members are written in one fixed order: asset, scenes and nodes, meshes, materials and textures,
// skins and animations, then the accessors, buffer views and buffers.
void document::Write(Writer& w) const {
  w.BeginObject();
  writeAsset(w, *this);
  writeScenes(w, *this);
  writeMeshes(w, *this);
  writeLooks(w, *this);
  writeRig(w, *this);
  writeData(w, *this);
  w.EndObject();
}

base::Result<std::string> document::Text() const {
  Writer w;
  Write(w);
  return w.Finish();
}

// Appends fill bytes until the size is a multiple of 4; 6 bytes become 8 and 8 stay 8.
void pad(std::vector<uint8_t>& b, uint8_t fill) {
  while (b.size() % 4 != 0) b.push_back(fill);
}

// Fewer than 3 floats gives zero bounds, and a trailing partial triple is ignored; for (1,5,0,
// -2,3,4) it returns lo (-2,3,0) and hi (1,5,4).
std::pair<std::array<float, 3>, std::array<float, 3>> boundsOf(std::span<const float> p) {
  std::array<float, 3> lo{0, 0, 0}, hi{0, 0, 0};
  if (p.size() < 3) return {lo, hi};
  lo = hi = {p[0], p[1], p[2]};
  for (size_t i = 3; i + 3 <= p.size(); i += 3)
    for (size_t k = 0; k < 3; k++) {
      lo[k] = std::min(lo[k], p[i + k]);
      hi[k] = std::max(hi[k], p[i + k]);
    }
  return {lo, hi};
}

void Builder::useExtension(const std::string& name) {
  // Each extension is named once, however many materials use it.
  if (std::find(doc_.ExtensionsUsed.begin(), doc_.ExtensionsUsed.end(), name) == doc_.ExtensionsUsed.end())
    doc_.ExtensionsUsed.push_back(name);
}

void Builder::align() { pad(bin_, 0); }

// The view's offset is taken after alignment, and every view belongs to buffer 0.
int Builder::addView(std::span<const uint8_t> data, int target) {
  align();
  const int64_t offset = int64_t(bin_.size());
  bin_.insert(bin_.end(), data.begin(), data.end());
  doc_.BufferViews.push_back({0, offset, int64_t(data.size()), target});
  return int(doc_.BufferViews.size() - 1);
}

// The view length is 4 bytes per float; appendLE has already aligned the start.
int Builder::addFloats(std::span<const float> v, int target) {
  const size_t at = appendLE(bin_, v);
  doc_.BufferViews.push_back({0, int64_t(at), int64_t(v.size()) * 4, target});
  return int(doc_.BufferViews.size() - 1);
}

// Each value is stored as a 16-bit little-endian word, two bytes each, so the view may end off a
// 4-byte boundary; the next add or Bytes realigns.
int Builder::addUint16s(std::span<const uint32_t> v, int target) {
  align();
  const size_t at = bin_.size();
  bin_.resize(at + v.size() * 2);
  for (size_t i = 0; i < v.size(); i++) putLE(bin_.data() + at + 2 * i, uint16_t(v[i]));
  doc_.BufferViews.push_back({0, int64_t(at), int64_t(v.size()) * 2, target});
  return int(doc_.BufferViews.size() - 1);
}

int Builder::addUints(std::span<const uint32_t> v, int target) {
  const size_t at = appendLE(bin_, v);
  doc_.BufferViews.push_back({0, int64_t(at), int64_t(v.size()) * 4, target});
  return int(doc_.BufferViews.size() - 1);
}

// Only preallocates capacity; the buffer's contents and size are unchanged.
void Builder::Reserve(size_t bytes) { bin_.reserve(bytes); }

int Builder::addAccessor(accessor a) {
  doc_.Accessors.push_back(std::move(a));
  return int(doc_.Accessors.size() - 1);
}

// Each texture gets its own sampler with nearest filtering and clamp-to-edge wrapping; the
// returned value is the texture's index, which AddTexturedMaterial takes.
int Builder::AddPNGTexture(std::span<const uint8_t> png, const std::string& name) {
  const int view = addView(png, 0);
  doc_.Images.push_back({name, view, "image/png"});
  doc_.Samplers.push_back({kNearest, kNearest, kClampToEdge, kClampToEdge});
  doc_.Textures.push_back({int(doc_.Samplers.size() - 1), int(doc_.Images.size() - 1)});
  return int(doc_.Textures.size() - 1);
}

int Builder::AddTexturedMaterial(const std::string& name, int texture, const AlphaMode& mode, bool unlit) {
  materialDef m;
  m.Name = name;
  m.PBR.BaseColorTexture = texture;
  // A white base-color factor leaves the texture's colours unchanged; metallic 0 and roughness 1
  // give a matte, non-metal surface.
  m.PBR.BaseColorFactor = std::array<float, 4>{1, 1, 1, 1};
  m.PBR.MetallicFactor = 0;
  m.PBR.RoughnessFactor = 1;
  m.AlphaMode = mode;
  // An unlit material carries an empty KHR_materials_unlit object, and the extension is listed in
  // extensionsUsed.
  if (unlit) {
    m.Extensions["KHR_materials_unlit"] = base::Json::object();
    useExtension("KHR_materials_unlit");
  }
  doc_.Materials.push_back(std::move(m));
  return int(doc_.Materials.size() - 1);
}

base::Result<int> Builder::AddMesh(const std::string& name, int material, std::span<const float> positions,
                                   std::span<const float> normals, std::span<const float> uvs,
                                   std::span<const uint32_t> indices, std::optional<int> joint) {
  // n counts vertices; 12 position floats give n = 4, which needs exactly 12 normal floats and 8
  // uv floats, otherwise nothing is appended.
  const int64_t n = int64_t(positions.size()) / 3;
  if (positions.size() % 3 != 0)
    return base::Fail(base::Errorf("glb: positions length %d is not a multiple of 3", int64_t(positions.size())));
  if (normals.size() != positions.size())
    return base::Fail(base::Errorf("glb: %d normals for %d positions", int64_t(normals.size()) / 3, n));
  if (int64_t(uvs.size()) != 2 * n)
    return base::Fail(base::Errorf("glb: %d uvs for %d positions", int64_t(uvs.size()) / 2, n));
  // The joint is checked before anything is written to bin_, because it is stored later as an
  // unsigned short.
  if (joint && (*joint < 0 || *joint > 0xFFFF))
    return base::Fail(base::Errorf("glb: joint %d does not fit a 16-bit joint index", *joint));

  // Meshes with more than kMaxShortVertices vertices get 32-bit indices; smaller ones get 16-bit
  // indices, which halves the index data.
  const bool wide = n > kMaxShortVertices;
  const int pv = addFloats(positions, kArrayBuffer);
  const int nv = addFloats(normals, kArrayBuffer);
  const int uv = addFloats(uvs, kArrayBuffer);
  const int iv = wide ? addUints(indices, kElementArrayBuffer) : addUint16s(indices, kElementArrayBuffer);

  // glTF requires min and max on POSITION, so only that accessor gets the bounds.
  auto [lo, hi] = boundsOf(positions);
  primitive p;
  p.Attributes["POSITION"] = addAccessor({pv, kFloat, n, "VEC3", {lo.begin(), lo.end()}, {hi.begin(), hi.end()}});
  p.Attributes["NORMAL"] = addAccessor({nv, kFloat, n, "VEC3", {}, {}});
  p.Attributes["TEXCOORD_0"] = addAccessor({uv, kFloat, n, "VEC2", {}, {}});
  p.Indices = addAccessor({iv, wide ? kUnsignedInt : kUnsignedShort, int64_t(indices.size()), "SCALAR", {}, {}});
  p.Material = material;

  // Every vertex is bound wholly to the one joint: joints (j,0,0,0) stored as unsigned shorts and
  // weights (1,0,0,0) as floats.
  if (joint) {
    std::vector<uint32_t> joints(size_t(n) * 4, 0);
    std::vector<float> weights(size_t(n) * 4, 0.0f);
    for (size_t i = 0; i < size_t(n); i++) {
      joints[4 * i] = uint32_t(*joint);
      weights[4 * i] = 1;
    }
    const int jv = addUint16s(joints, kArrayBuffer);
    p.Attributes["JOINTS_0"] = addAccessor({jv, kUnsignedShort, n, "VEC4", {}, {}});
    const int wv = addFloats(weights, kArrayBuffer);
    p.Attributes["WEIGHTS_0"] = addAccessor({wv, kFloat, n, "VEC4", {}, {}});
  }
  doc_.Meshes.push_back({name, {std::move(p)}});
  return int(doc_.Meshes.size() - 1);
}

int Builder::AddNode(const std::string& name, int mesh, std::vector<int> children) {
  node n;
  n.Name = name;
  // The node keeps a mesh only when the index is non-negative.
  if (mesh >= 0) n.Mesh = mesh;
  n.Children = std::move(children);
  doc_.Nodes.push_back(std::move(n));
  return int(doc_.Nodes.size() - 1);
}

void Builder::BindNodeToSkin(int node, int skin) {
  // An index outside the node list is ignored without an error.
  if (node >= 0 && size_t(node) < doc_.Nodes.size()) doc_.Nodes[size_t(node)].Skin = skin;
}

void Builder::SetScene(const std::string& name, std::vector<int> nodes) {
  // Replaces any earlier scene, so the document holds exactly one scene.
  doc_.Scenes = {scene{name, std::move(nodes)}};
}

base::Result<std::vector<uint8_t>> Builder::Bytes() {
  // Without a scene nothing is serialized and no bytes are returned.
  if (doc_.Scenes.empty()) return base::Fail("glb: no scene was set");
  // Aligning first makes the binary chunk a multiple of 4 and makes the recorded byteLength
  // include the padding.
  align();
  doc_.Buffers = {buffer{int64_t(bin_.size())}};
  auto text = doc_.Text();
  if (!text) return base::Fail(base::Errorf("glb: marshalling JSON chunk: %w", text.error()));
  // The JSON chunk is rounded up to 4 bytes; 101 bytes of text become 104, with 3 trailing spaces
  // added below.
  const size_t jsonLen = (text->size() + 3) / 4 * 4;  // padded with spaces
  // The total counts the 12-byte header, 8 bytes per chunk header, and both chunks; 104 JSON bytes
  // and 48 binary bytes give 180.
  const uint64_t total = 12 + 8 + uint64_t(jsonLen) + 8 + uint64_t(bin_.size());
  // The GLB header stores the total length as a 32-bit word, so anything longer is refused.
  if (total > 0xFFFFFFFFu) return base::Fail("glb: the file would exceed 4 GiB");
  std::vector<uint8_t> out;
  out.reserve(size_t(total));
  // The header is the magic, container version 2 and the total length.
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  putWord(out, 2);
  putWord(out, uint32_t(total));
  putWord(out, uint32_t(jsonLen));
  out.insert(out.end(), {'J', 'S', 'O', 'N'});
  out.insert(out.end(), text->begin(), text->end());
  out.resize(out.size() + (jsonLen - text->size()), ' ');
  putWord(out, uint32_t(bin_.size()));
  // The binary chunk's type is "BIN" followed by a zero byte.
  out.insert(out.end(), {'B', 'I', 'N', 0});
  out.insert(out.end(), bin_.begin(), bin_.end());
  return out;
}

}  // namespace exporter::glb
