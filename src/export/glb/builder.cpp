#include "export/glb/builder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/sprintf.h"
#include "export/glb/json.h"

namespace exporter::glb {

namespace {

template <size_t N>
base::Json floatList(const std::array<float, N>& a) {
  base::Json j = base::Json::array();
  for (float v : a) j.push_back(Float(v));
  return j;
}

base::Json floatList(const std::vector<float>& a) {
  base::Json j = base::Json::array();
  for (float v : a) j.push_back(Float(v));
  return j;
}

base::Json intList(const std::vector<int>& a) {
  base::Json j = base::Json::array();
  for (int v : a) j.push_back(v);
  return j;
}

// Appends one little-endian value of Bytes bytes.
template <class T>
void putLE(uint8_t* dst, T v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(dst, &v, sizeof v);
  } else {
    uint8_t raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    for (size_t i = 0; i < sizeof v; i++) dst[i] = raw[sizeof v - 1 - i];
  }
}

void putWord(std::vector<uint8_t>& out, uint32_t v) {
  const size_t at = out.size();
  out.resize(at + 4);
  putLE(out.data() + at, v);
}

}  // namespace

base::Json document::ToJSON() const {
  using base::Json;
  Json j = Json::object();
  Json asset = Json::object();
  asset["version"] = Version;
  if (!Generator.empty()) asset["generator"] = Generator;
  j["asset"] = std::move(asset);
  if (!ExtensionsUsed.empty()) j["extensionsUsed"] = ExtensionsUsed;
  j["scene"] = Scene;

  Json scenes = Json::array();
  for (const scene& s : Scenes) {
    Json o = Json::object();
    if (!s.Name.empty()) o["name"] = s.Name;
    o["nodes"] = intList(s.Nodes);
    scenes.push_back(std::move(o));
  }
  j["scenes"] = std::move(scenes);

  Json nodes = Json::array();
  for (const node& n : Nodes) {
    Json o = Json::object();
    if (!n.Name.empty()) o["name"] = n.Name;
    if (n.Mesh >= 0) o["mesh"] = n.Mesh;
    if (n.Skin >= 0) o["skin"] = n.Skin;
    if (!n.Children.empty()) o["children"] = intList(n.Children);
    if (n.Translation) o["translation"] = floatList(*n.Translation);
    if (n.Rotation) o["rotation"] = floatList(*n.Rotation);
    if (n.Scale) o["scale"] = floatList(*n.Scale);
    nodes.push_back(std::move(o));
  }
  j["nodes"] = std::move(nodes);

  Json meshes = Json::array();
  for (const meshDef& m : Meshes) {
    Json o = Json::object();
    if (!m.Name.empty()) o["name"] = m.Name;
    Json prims = Json::array();
    for (const primitive& p : m.Primitives) {
      Json po = Json::object();
      Json attrs = Json::object();
      for (const auto& [k, v] : p.Attributes) attrs[k] = v;  // std::map: sorted
      po["attributes"] = std::move(attrs);
      if (p.Indices >= 0) po["indices"] = p.Indices;
      if (p.Material >= 0) po["material"] = p.Material;
      prims.push_back(std::move(po));
    }
    o["primitives"] = std::move(prims);
    meshes.push_back(std::move(o));
  }
  j["meshes"] = std::move(meshes);

  if (!Materials.empty()) {
    Json list = Json::array();
    for (const materialDef& m : Materials) {
      Json o = Json::object();
      if (!m.Name.empty()) o["name"] = m.Name;
      Json p = Json::object();
      if (m.PBR.BaseColorTexture >= 0) p["baseColorTexture"] = Json{{"index", m.PBR.BaseColorTexture}};
      if (m.PBR.BaseColorFactor) p["baseColorFactor"] = floatList(*m.PBR.BaseColorFactor);
      p["metallicFactor"] = Float(m.PBR.MetallicFactor);
      p["roughnessFactor"] = Float(m.PBR.RoughnessFactor);
      o["pbrMetallicRoughness"] = std::move(p);
      if (!m.AlphaMode.empty()) o["alphaMode"] = m.AlphaMode;
      if (!m.Extensions.empty()) {
        Json ext = Json::object();
        for (const auto& [k, v] : m.Extensions) ext[k] = v;
        o["extensions"] = std::move(ext);
      }
      list.push_back(std::move(o));
    }
    j["materials"] = std::move(list);
  }
  if (!Textures.empty()) {
    Json list = Json::array();
    for (const textureDef& t : Textures) list.push_back(Json{{"sampler", t.Sampler}, {"source", t.Source}});
    j["textures"] = std::move(list);
  }
  if (!Images.empty()) {
    Json list = Json::array();
    for (const imageDef& im : Images) {
      Json o = Json::object();
      if (!im.Name.empty()) o["name"] = im.Name;
      o["bufferView"] = im.BufferView;
      o["mimeType"] = im.MimeType;
      list.push_back(std::move(o));
    }
    j["images"] = std::move(list);
  }
  if (!Samplers.empty()) {
    Json list = Json::array();
    for (const sampler& s : Samplers)
      list.push_back(
          Json{{"magFilter", s.MagFilter}, {"minFilter", s.MinFilter}, {"wrapS", s.WrapS}, {"wrapT", s.WrapT}});
    j["samplers"] = std::move(list);
  }
  if (!Skins.empty()) {
    Json list = Json::array();
    for (const skin& s : Skins) {
      Json o = Json::object();
      if (!s.Name.empty()) o["name"] = s.Name;
      o["inverseBindMatrices"] = s.InverseBindMatrices;
      o["joints"] = intList(s.Joints);
      list.push_back(std::move(o));
    }
    j["skins"] = std::move(list);
  }
  if (!Animations.empty()) {
    Json list = Json::array();
    for (const animation& a : Animations) {
      Json o = Json::object();
      if (!a.Name.empty()) o["name"] = a.Name;
      Json ch = Json::array();
      for (const animChannel& c : a.Channels)
        ch.push_back(Json{{"sampler", c.Sampler}, {"target", Json{{"node", c.Node}, {"path", c.Path}}}});
      o["channels"] = std::move(ch);
      Json ss = Json::array();
      for (const animSampler& s : a.Samplers) {
        Json so = Json{{"input", s.Input}, {"output", s.Output}};
        if (!s.Interpolation.empty()) so["interpolation"] = s.Interpolation;
        ss.push_back(std::move(so));
      }
      o["samplers"] = std::move(ss);
      list.push_back(std::move(o));
    }
    j["animations"] = std::move(list);
  }

  Json accessors = Json::array();
  for (const accessor& a : Accessors) {
    Json o = Json{{"bufferView", a.BufferView}, {"componentType", a.ComponentType}, {"count", a.Count},
                  {"type", a.Type}};
    if (!a.Min.empty()) o["min"] = floatList(a.Min);
    if (!a.Max.empty()) o["max"] = floatList(a.Max);
    accessors.push_back(std::move(o));
  }
  j["accessors"] = std::move(accessors);

  Json views = Json::array();
  for (const bufferView& v : BufferViews) {
    Json o = Json{{"buffer", v.Buffer}, {"byteOffset", v.ByteOffset}, {"byteLength", v.ByteLength}};
    if (v.Target != 0) o["target"] = v.Target;
    views.push_back(std::move(o));
  }
  j["bufferViews"] = std::move(views);

  Json buffers = Json::array();
  for (const buffer& b : Buffers) buffers.push_back(Json{{"byteLength", b.ByteLength}});
  j["buffers"] = std::move(buffers);
  return j;
}

void pad(std::vector<uint8_t>& b, uint8_t fill) {
  while (b.size() % 4 != 0) b.push_back(fill);
}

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
  if (std::find(doc_.ExtensionsUsed.begin(), doc_.ExtensionsUsed.end(), name) == doc_.ExtensionsUsed.end())
    doc_.ExtensionsUsed.push_back(name);
}

void Builder::align() { pad(bin_, 0); }

int Builder::addView(std::span<const uint8_t> data, int target) {
  align();
  const int64_t offset = int64_t(bin_.size());
  bin_.insert(bin_.end(), data.begin(), data.end());
  doc_.BufferViews.push_back({0, offset, int64_t(data.size()), target});
  return int(doc_.BufferViews.size() - 1);
}

// Appends v as little-endian bytes after padding to 4; returns the offset.
template <class T>
size_t appendLE(std::vector<uint8_t>& bin, std::span<const T> v) {
  pad(bin, 0);
  const size_t at = bin.size();
  if constexpr (std::endian::native == std::endian::little) {
    const auto* raw = reinterpret_cast<const uint8_t*>(v.data());
    bin.insert(bin.end(), raw, raw + v.size_bytes());
  } else {
    bin.resize(at + v.size_bytes());
    for (size_t i = 0; i < v.size(); i++) putLE(bin.data() + at + sizeof(T) * i, v[i]);
  }
  return at;
}

int Builder::addFloats(std::span<const float> v, int target) {
  const size_t at = appendLE(bin_, v);
  doc_.BufferViews.push_back({0, int64_t(at), int64_t(v.size()) * 4, target});
  return int(doc_.BufferViews.size() - 1);
}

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

void Builder::Reserve(size_t bytes) { bin_.reserve(bytes); }

int Builder::addAccessor(accessor a) {
  doc_.Accessors.push_back(std::move(a));
  return int(doc_.Accessors.size() - 1);
}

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
  m.PBR.BaseColorFactor = std::array<float, 4>{1, 1, 1, 1};
  m.PBR.MetallicFactor = 0;
  m.PBR.RoughnessFactor = 1;
  m.AlphaMode = mode;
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
  const int64_t n = int64_t(positions.size()) / 3;
  if (positions.size() % 3 != 0)
    return base::Fail(base::Errorf("glb: positions length %d is not a multiple of 3", int64_t(positions.size())));
  if (normals.size() != positions.size())
    return base::Fail(base::Errorf("glb: %d normals for %d positions", int64_t(normals.size()) / 3, n));
  if (int64_t(uvs.size()) != 2 * n)
    return base::Fail(base::Errorf("glb: %d uvs for %d positions", int64_t(uvs.size()) / 2, n));
  if (joint && (*joint < 0 || *joint > 0xFFFF))
    return base::Fail(base::Errorf("glb: joint %d does not fit a 16-bit joint index", *joint));

  const bool wide = n > kMaxShortVertices;
  const int pv = addFloats(positions, kArrayBuffer);
  const int nv = addFloats(normals, kArrayBuffer);
  const int uv = addFloats(uvs, kArrayBuffer);
  const int iv = wide ? addUints(indices, kElementArrayBuffer) : addUint16s(indices, kElementArrayBuffer);

  auto [lo, hi] = boundsOf(positions);
  primitive p;
  p.Attributes["POSITION"] = addAccessor({pv, kFloat, n, "VEC3", {lo.begin(), lo.end()}, {hi.begin(), hi.end()}});
  p.Attributes["NORMAL"] = addAccessor({nv, kFloat, n, "VEC3", {}, {}});
  p.Attributes["TEXCOORD_0"] = addAccessor({uv, kFloat, n, "VEC2", {}, {}});
  p.Indices = addAccessor({iv, wide ? kUnsignedInt : kUnsignedShort, int64_t(indices.size()), "SCALAR", {}, {}});
  p.Material = material;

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
  if (mesh >= 0) n.Mesh = mesh;
  n.Children = std::move(children);
  doc_.Nodes.push_back(std::move(n));
  return int(doc_.Nodes.size() - 1);
}

void Builder::BindNodeToSkin(int node, int skin) {
  if (node >= 0 && size_t(node) < doc_.Nodes.size()) doc_.Nodes[size_t(node)].Skin = skin;
}

void Builder::SetScene(const std::string& name, std::vector<int> nodes) {
  doc_.Scenes = {scene{name, std::move(nodes)}};
}

base::Result<std::vector<uint8_t>> Builder::Bytes() {
  if (doc_.Scenes.empty()) return base::Fail("glb: no scene was set");
  align();
  doc_.Buffers = {buffer{int64_t(bin_.size())}};
  auto text = Marshal(doc_.ToJSON());
  if (!text) return base::Fail(base::Errorf("glb: marshalling JSON chunk: %w", text.error()));
  const size_t jsonLen = (text->size() + 3) / 4 * 4;  // padded with spaces
  const uint64_t total = 12 + 8 + uint64_t(jsonLen) + 8 + uint64_t(bin_.size());
  if (total > 0xFFFFFFFFu) return base::Fail("glb: the file would exceed 4 GiB");
  std::vector<uint8_t> out;
  out.reserve(size_t(total));
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  putWord(out, 2);
  putWord(out, uint32_t(total));
  putWord(out, uint32_t(jsonLen));
  out.insert(out.end(), {'J', 'S', 'O', 'N'});
  out.insert(out.end(), text->begin(), text->end());
  out.resize(out.size() + (jsonLen - text->size()), ' ');
  putWord(out, uint32_t(bin_.size()));
  out.insert(out.end(), {'B', 'I', 'N', 0});
  out.insert(out.end(), bin_.begin(), bin_.end());
  return out;
}

}  // namespace exporter::glb
