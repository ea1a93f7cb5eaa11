/*
 * Turns a mesh sheet and its parts into the JSON text of a block-model project. Write builds a
 * file value with one texture (the sheet's PNG as a base64 data URI), one element per part from
 * meshElement, and one outliner group per distinct layer index, in order of first appearance.
 * Marshal then writes that value through a tabbed glb::Writer. meshElement merges corners at
 * bit-identical positions, with −0 counted as 0, into shared vertices scaled by 16. Vertex and
 * face keys are "v" or "f" plus an index, emitted in byte order of their text through byteOrder,
 * and every identifier comes from uuid, so equal input gives equal text.
 */
#include "export/bbmodel/bbmodel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <unordered_map>

#include "base/hash.h"
#include "export/glb/json.h"

namespace exporter::bbmodel {

namespace {

// A generated key: prefix and a number, in a buffer of its own.
struct key {
  // 16 bytes hold the prefix plus the longest int text, which is 11 characters for the minimum
  // int, so to_chars always has room.
  char buf[16];
  size_t len;
  key(char prefix, int n) {
    buf[0] = prefix;
    // The length counts the prefix: key('v', 12) gives "v12" with len 3.
    len = size_t(std::to_chars(buf + 1, buf + sizeof buf, n).ptr - buf);
  }
  std::string_view text() const { return {buf, len}; }
};

void triple(glb::Writer& w, const std::array<float, 3>& v) {
  w.BeginArray().Float(v[0]).Float(v[1]).Float(v[2]).EndArray();
}

void writeFace(glb::Writer& w, const face& f) {
  // The face's vertex keys, sorted by byte value; a repeated key once.
  std::array<std::pair<key, int>, 4> uv{{{{'v', f.Vertices[0]}, 0},
                                         {{'v', f.Vertices[1]}, 1},
                                         {{'v', f.Vertices[2]}, 2},
                                         {{'v', f.Vertices[3]}, 3}}};
  // stable_sort keeps equal keys in corner order. For Vertices {3, 10, 3, 2} the order is v10, v2,
  // v3 (corner 0), v3 (corner 2), and the repeat is skipped below, so corner 0's UV wins.
  std::stable_sort(uv.begin(), uv.end(), [](const auto& a, const auto& b) { return a.first.text() < b.first.text(); });
  w.BeginObject().Key("uv").BeginObject();
  for (size_t k = 0; k < 4; k++) {
    if (k > 0 && uv[k].first.text() == uv[k - 1].first.text()) continue;
    const auto& t = f.UV[size_t(uv[k].second)];
    w.Key(uv[k].first.text()).BeginArray().Float(t[0]).Float(t[1]).EndArray();
  }
  w.EndObject().Key("vertices").BeginArray();
  // The vertex list stays in corner order, not sorted, so the order of the quad's corners
  // survives.
  for (int v : f.Vertices) w.String(key('v', v).text());
  w.EndArray().Key("texture").Int(f.Texture).EndObject();
}

void writeElement(glb::Writer& w, const element& e) {
  w.BeginObject();
  w.Key("name").String(e.Name);
  w.Key("type").String(e.Type);
  w.Key("uuid").String(e.UUID);
  w.Key("color").Int(e.Color);
  triple(w.Key("origin"), e.Origin);
  triple(w.Key("rotation"), e.Rotation);
  w.Key("visibility").Bool(e.Visibility);
  w.Key("locked").Bool(e.Locked);
  w.Key("vertices").BeginObject();
  // byteOrder gives indices in the order of their key texts, so with 12 vertices the keys come out
  // v0, v1, v10, v11, v2 … v9.
  for (int v : byteOrder(int(e.Vertices.size()))) triple(w.Key(key('v', v).text()), e.Vertices[size_t(v)]);
  w.EndObject();
  w.Key("faces").BeginObject();
  for (int f : byteOrder(int(e.Faces.size()))) writeFace(w.Key(key('f', f).text()), e.Faces[size_t(f)]);
  w.EndObject();
  w.EndObject();
}

void writeGroup(glb::Writer& w, const group& g) {
  w.BeginObject();
  w.Key("name").String(g.Name);
  w.Key("uuid").String(g.UUID);
  triple(w.Key("origin"), g.Origin);
  triple(w.Key("rotation"), g.Rotation);
  w.Key("color").Int(g.Color);
  w.Key("visibility").Bool(g.Visibility);
  w.Key("isOpen").Bool(g.IsOpen);
  w.Key("children").BeginArray();
  for (const std::string& c : g.Children) w.String(c);
  w.EndArray();
  w.EndObject();
}

void writeTexture(glb::Writer& w, const texture& t) {
  w.BeginObject();
  w.Key("path").String(t.Path);
  w.Key("name").String(t.Name);
  w.Key("folder").String(t.Folder);
  w.Key("namespace").String(t.Namespace);
  w.Key("id").String(t.ID);
  w.Key("width").Int(t.Width);
  w.Key("height").Int(t.Height);
  w.Key("uv_width").Int(t.UVWidth);
  w.Key("uv_height").Int(t.UVHeight);
  w.Key("particle").Bool(t.Particle);
  w.Key("layers_enabled").Bool(t.LayersEnabled);
  w.Key("sync_to_project").String(t.SyncToProject);
  w.Key("render_mode").String(t.RenderMode);
  w.Key("render_sides").String(t.RenderSides);
  w.Key("frame_time").Int(t.FrameTime);
  w.Key("frame_order_type").String(t.FrameOrderType);
  w.Key("frame_order").String(t.FrameOrder);
  w.Key("frame_interpolate").Bool(t.Interpolate);
  w.Key("visible").Bool(t.Visible);
  w.Key("internal").Bool(t.Internal);
  w.Key("saved").Bool(t.Saved);
  w.Key("uuid").String(t.UUID);
  w.Key("source").String(t.Source);
  w.EndObject();
}

// A position by the exact values of its coordinates, both zeros as one.
struct position {
  uint32_t x, y, z;
  explicit position(const std::array<float, 3>& p)
      : x(bits(p[0])), y(bits(p[1])), z(bits(p[2])) {}
  // v == 0 holds for both +0 and −0, so both map to bits 0. Every other value keeps its exact
  // bits, so values that differ in any bit stay distinct.
  static uint32_t bits(float v) { return v == 0 ? 0 : std::bit_cast<uint32_t>(v); }
  bool operator==(const position&) const = default;
};

struct positionHash {
  size_t operator()(const position& p) const {
    // Each coordinate is folded in with an xor and a multiply by an odd 64-bit constant, and the
    // final shift mixes the high bits into the low ones that the table uses.
    uint64_t h = p.x * 0x9E3779B97F4A7C15ull;
    h = (h ^ p.y) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ p.z) * 0x165667B19E3779F9ull;
    return size_t(h ^ (h >> 29));
  }
};

}  // namespace

std::vector<int> byteOrder(int n) {
  std::vector<int> out;
  if (n <= 0) return out;
  out.reserve(size_t(n));
  out.push_back(0);  // "0" is the only text starting with 0
  // 1 … n − 1 in pre-order of the decimal digit tree.
  int cur = 1;
  for (int i = 1; i < n; i++) {
    out.push_back(cur);
    // The product is taken in 64 bits so that it cannot overflow near the int limit. Descending (1
    // → 10) is chosen while the child value is still below n.
    if (int64_t(cur) * 10 < n) {
      cur *= 10;
      continue;
    }
    // At the last value, climb one level before stepping. For n = 11 at cur = 10: 10 → 1 → 2. The
    // loop below then drops trailing zeros: for n = 25 at cur = 19 the step gives 20 and then 2.
    if (cur >= n - 1) cur /= 10;
    cur++;
    while (cur % 10 == 0) cur /= 10;
  }
  return out;
}

std::string uuid(std::string_view name, std::string_view kind, int number) {
  std::string text = "Vorlie:";
  text.append(name).append(":").append(kind).append(":").append(std::to_string(number));
  // Only the first 16 of the 20 digest bytes are used. Any change to this text changes every
  // identifier in the file.
  const std::array<uint8_t, 20> d = base::Sha1(text);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < 16; i++) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[d[i] >> 4];
    out += kHex[d[i] & 15];
  }
  return out;
}

element meshElement(const std::string& name, int pos, const mesh::Sheet& sheet, const mesh::Part& part) {
  element e;
  e.Name = part.Name;
  // The number is the part's position in the list, not any field of the part, so the identifiers
  // follow list order.
  e.UUID = uuid(name, "island", pos);
  e.Faces.reserve(part.Quads.size());
  std::unordered_map<position, int, positionHash> seen;
  seen.reserve(part.Quads.size() * 2);
  for (int32_t qi : part.Quads) {
    // Out-of-range quad indices are skipped silently, so an element can have fewer faces than its
    // part has quads.
    if (qi < 0 || size_t(qi) >= sheet.Faces.size()) continue;
    const mesh::SheetFace& sf = sheet.Faces[size_t(qi)];
    face f;
    for (size_t k = 0; k < 4; k++) {
      // Positions are scaled by 16: for example, 0.5 becomes 8.
      const std::array<float, 3> p{sf.Pos[k].x * 16, sf.Pos[k].y * 16, sf.Pos[k].z * 16};
      // A new position gets the next index and is appended at that index. A repeated position
      // reuses its index, while each face still keeps its own UV for that corner.
      auto [it, added] = seen.try_emplace(position(p), int(e.Vertices.size()));
      if (added) e.Vertices.push_back(p);
      f.Vertices[k] = it->second;
      // Texel coordinates are whole numbers, converted to float only for output.
      f.UV[k] = {float(sf.Tex[k][0]), float(sf.Tex[k][1])};
    }
    e.Faces.push_back(f);
  }
  return e;
}

base::Result<std::string> file::Marshal() const {
  glb::Writer w = glb::Writer::Tabbed();
  // Each vertex takes about 50 bytes of tabs, key and numbers, each face
  // about 300.
  size_t size = 4096;
  // This is a rough size passed only to Reserve: an element of 6 vertices and 2 faces adds 512 +
  // 300 + 600 = 1412 bytes.
  for (const element& e : Elements) size += 512 + 50 * e.Vertices.size() + 300 * e.Faces.size();
  for (const group& g : Outliner) size += 256 + 48 * g.Children.size();
  for (const texture& t : Textures) size += 1024 + t.Source.size();
  w.Reserve(size);
  w.BeginObject();
  w.Key("meta").BeginObject();
  w.Key("format_version").String(Meta.FormatVersion);
  w.Key("model_format").String(Meta.ModelFormat);
  w.Key("box_uv").Bool(Meta.BoxUV);
  w.EndObject();
  w.Key("name").String(Name);
  w.Key("credit").String(Credit);
  w.Key("resolution").BeginObject().Key("width").Int(Resolution.Width).Key("height").Int(Resolution.Height).EndObject();
  w.Key("elements").BeginArray();
  for (const element& e : Elements) writeElement(w, e);
  w.EndArray();
  w.Key("outliner").BeginArray();
  for (const group& g : Outliner) writeGroup(w, g);
  w.EndArray();
  w.Key("textures").BeginArray();
  for (const texture& t : Textures) writeTexture(w, t);
  w.EndArray();
  w.EndObject();
  return w.Finish();
}

base::Result<std::string> Write(const std::string& name, const mesh::Sheet& sheet,
                                const std::vector<mesh::Part>& parts, std::span<const uint8_t> png) {
  file f;
  f.Name = name;
  // The sheet's size serves as both the project resolution and the texture's size and UV size.
  f.Resolution = {sheet.W, sheet.H};
  texture t;
  t.Name = name + "_atlas";
  t.Width = t.UVWidth = sheet.W;
  t.Height = t.UVHeight = sheet.H;
  t.UUID = uuid(name, "texture", 0);
  // An empty png leaves only the data-URI prefix.
  t.Source = "data:image/png;base64," + base::Base64Encode(png);
  f.Textures.push_back(std::move(t));
  f.Elements.reserve(parts.size());
  for (size_t i = 0; i < parts.size(); i++) {
    const mesh::Part& p = parts[i];
    f.Elements.push_back(meshElement(name, int(i), sheet, p));
    // This is a linear search by layer index. A group takes its name from the first part of its
    // layer, and later parts with the same index join it even if their Layer text differs.
    auto g = std::find_if(f.Outliner.begin(), f.Outliner.end(), [&](const group& g) { return g.layer == p.LayerIndex; });
    if (g == f.Outliner.end()) {
      group fresh;
      fresh.Name = p.Layer;
      fresh.UUID = uuid(name, "layer", p.LayerIndex);
      fresh.layer = p.LayerIndex;
      g = f.Outliner.insert(f.Outliner.end(), std::move(fresh));
    }
    // The child is the UUID of the element pushed just above, so children follow part order.
    g->Children.push_back(f.Elements.back().UUID);
  }
  return f.Marshal();
}

}  // namespace exporter::bbmodel
