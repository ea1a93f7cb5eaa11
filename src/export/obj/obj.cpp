#include "export/obj/obj.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "base/textcase.h"
#include "base/utf8.h"

namespace exporter::obj {

namespace {

constexpr std::string_view kGenerator = "Vorlie";
constexpr std::string_view kMaterial = "atlas";

void appendNum(std::string& out, float v) {
  if (v == 0) {  // both zeros
    out += '0';
    return;
  }
  // Fixed notation without a precision is the shortest round trip.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

// The texts of recently written numbers. A model's coordinates sit on a
// grid of a few hundred values a axis, so nearly every number repeats and
// is copied instead of formatted again.
class numCache {
 public:
  void append(std::string& out, float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    entry& e = slots_[(bits * 0x9E3779B1u) >> (32 - kBits)];
    if (e.len == 0 || e.bits != bits) {
      const size_t at = out.size();
      appendNum(out, v);
      const size_t len = out.size() - at;
      if (len <= sizeof e.text) {
        e.bits = bits;
        e.len = uint8_t(len);
        std::memcpy(e.text, out.data() + at, len);
      }
      return;
    }
    out.append(e.text, e.len);
  }

 private:
  static constexpr int kBits = 12;
  struct entry {
    uint32_t bits = 0;
    uint8_t len = 0;  // 0: empty
    char text[27];
  };
  std::vector<entry> slots_ = std::vector<entry>(size_t(1) << kBits);
};

void appendInt(std::string& out, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void appendVec(std::string& out, numCache& nums, std::string_view tag, mesh::Vec3 p) {
  out += tag;
  out += ' ';
  nums.append(out, p.x);
  out += ' ';
  nums.append(out, p.y);
  out += ' ';
  nums.append(out, p.z);
  out += '\n';
}

}  // namespace

std::string num(float v) {
  std::string out;
  appendNum(out, v);
  return out;
}

std::string objName(std::string_view layer, std::string_view name) {
  std::string joined;
  joined.reserve(layer.size() + 1 + name.size());
  joined.append(layer).append("/").append(name);
  std::string out;
  out.reserve(joined.size());
  bool gap = false;  // white space seen since the last kept character
  for (size_t at = 0; at < joined.size();) {
    const auto [c, len] = base::DecodeRune(joined, at);
    if (base::IsSpace(c)) {
      gap = true;
    } else {
      if (gap && !out.empty()) out += '_';
      gap = false;
      out.append(joined, at, len);  // invalid bytes are kept as they are
    }
    at += len;
  }
  return out;
}

Texts Write(const mesh::Sheet& sheet, const std::vector<mesh::Part>& parts, std::string_view mtlName,
            std::string_view textureName) {
  Texts t;
  size_t quads = 0;
  for (const mesh::Part& p : parts) quads += p.Quads.size();
  // About 30 characters a line, ten lines a quad.
  t.OBJ.reserve(64 + 64 * parts.size() + 300 * quads);
  t.OBJ.append("# ").append(kGenerator).append("\nmtllib ").append(mtlName).append("\n");
  const float w = float(sheet.W), h = float(sheet.H);
  int64_t q = 0;  // quads written so far
  numCache nums;
  for (const mesh::Part& p : parts) {
    t.OBJ.append("o ").append(objName(p.Layer, p.Name)).append("\nusemtl ").append(kMaterial).append("\n");
    for (int32_t qi : p.Quads) {
      if (qi < 0 || size_t(qi) >= sheet.Faces.size()) continue;
      const mesh::SheetFace& f = sheet.Faces[size_t(qi)];
      for (const mesh::Vec3& c : f.Pos) appendVec(t.OBJ, nums, "v", c);
      for (const auto& tex : f.Tex) {
        t.OBJ += "vt ";
        nums.append(t.OBJ, w > 0 ? float(tex[0]) / w : 0);
        t.OBJ += ' ';
        // The picture's top row is at v = 1.
        nums.append(t.OBJ, h > 0 ? 1 - float(tex[1]) / h : 1);
        t.OBJ += '\n';
      }
      appendVec(t.OBJ, nums, "vn", f.N);
      q++;
      const int64_t n = 4 * (q - 1) + 1;
      t.OBJ += 'f';
      for (int64_t k = 0; k < 4; k++) {
        t.OBJ += ' ';
        appendInt(t.OBJ, n + k);
        t.OBJ += '/';
        appendInt(t.OBJ, n + k);
        t.OBJ += '/';
        appendInt(t.OBJ, q);
      }
      t.OBJ += '\n';
    }
  }
  t.MTL.append("# ").append(kGenerator).append("\nnewmtl ").append(kMaterial).append("\n");
  t.MTL.append("Ka 1 1 1\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\n");
  t.MTL.append("map_Kd ").append(textureName).append("\n");
  return t;
}

}  // namespace exporter::obj
