#include "project/file.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/file.h"
#include "base/hash.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/utf8.h"
#include "doc/clip.h"
#include "project/folder.h"
#include "rl/image.h"

namespace project {
namespace {

using base::Json;
using doc::Color;

static_assert(sizeof(Color) == 4, "cells are copied to and from RGBA bytes as they are");

// ---- writing -----------------------------------------------------------------

// Palette colours are stored alpha first: opaque red is FFFF0000.
std::string argbHex(Color c) { return fmt::format("{:02X}{:02X}{:02X}{:02X}", c.a, c.r, c.g, c.b); }

Json xformJson(const doc::Xform& x) {
  Json j = Json::object();
  if (x.DX != 0) j["dx"] = base::JsonFloat(x.DX);
  if (x.DY != 0) j["dy"] = base::JsonFloat(x.DY);
  if (x.Angle != 0) j["angle"] = base::JsonFloat(x.Angle);
  if (x.Scale != 0) j["scale"] = base::JsonFloat(x.Scale);
  return j;
}

Json symmetryJson(const doc::Symmetry& s) {
  Json j = Json::object();
  if (s.On[0]) j["vertical"] = true;
  if (s.On[1]) j["horizontal"] = true;
  if (s.On[2]) j["diagonal"] = true;
  if (s.On[3]) j["antiDiagonal"] = true;
  j["axisX2"] = s.AxisX2;
  j["axisY2"] = s.AxisY2;
  return j;
}

Json paletteJson(const doc::Document& d) {
  Json j = Json::object();
  j["name"] = d.Palette ? d.Palette->Name : std::string();
  Json colors = Json::array();
  if (d.Palette) {
    for (Color c : d.Palette->Colors) colors.push_back(argbHex(c));
  }
  j["colors"] = std::move(colors);
  j["primary"] = doc::HexA(d.Primary);
  j["secondary"] = doc::HexA(d.Secondary);
  return j;
}

// The library object, or null when all four lists are empty.
Json libraryJson(const doc::Document& d) {
  Json j = Json::object();
  auto put = [&j](const char* key, const std::vector<std::string>& list) {
    if (!list.empty()) j[key] = list;
  };
  put("tags", d.PinnedTags);
  put("items", d.PinnedItems);
  put("usedMedia", d.UsedMediaIDs());
  put("usedPalettes", d.UsedPaletteIDs());
  return j.empty() ? Json() : j;
}

// The rig object, or null when there is no rig or it is empty. Part
// references store the layer's index; a reference to a layer that is gone is
// dropped.
Json rigJson(const doc::Document& d) {
  if (doc::Rig::Empty(d.Rig.get())) return Json();
  const doc::Rig& r = *d.Rig;
  std::unordered_map<int, int> indexOf;
  for (size_t i = 0; i < d.Layers.size(); i++) indexOf.emplace(d.Layers[i]->ID, int(i));

  Json j = Json::object();
  if (!r.Bones.empty()) {
    Json bones = Json::array();
    for (const doc::Bone& b : r.Bones) {
      Json o = Json::object();
      o["id"] = b.ID;
      if (!b.Name.empty()) o["name"] = b.Name;
      if (b.Parent != 0) o["parent"] = b.Parent;
      o["rest"] = xformJson(b.Rest);
      o["pose"] = xformJson(b.Pose);
      if (b.Length != 0) o["length"] = base::JsonFloat(b.Length);
      if (b.Reach != 0) o["reach"] = b.Reach;
      if (b.Limit.On) {
        Json lim = Json::object();
        lim["min"] = base::JsonFloat(b.Limit.Min);
        lim["max"] = base::JsonFloat(b.Limit.Max);
        o["limit"] = std::move(lim);
      }
      bones.push_back(std::move(o));
    }
    j["bones"] = std::move(bones);
  }
  if (!r.Parts.empty()) {
    Json parts = Json::array();
    for (const doc::Part& p : r.Parts) {
      Json o = Json::object();
      o["id"] = p.ID;
      if (!p.Name.empty()) o["name"] = p.Name;
      Json refs = Json::array();
      for (const doc::PartRef& ref : p.Refs) {
        auto it = indexOf.find(ref.LayerID);
        if (it == indexOf.end()) continue;
        Json rj = Json::object();
        rj["layer"] = it->second;
        rj["anchor"] = ref.Anchor;
        refs.push_back(std::move(rj));
      }
      if (!refs.empty()) o["refs"] = std::move(refs);
      o["rest"] = xformJson(p.Rest);
      if (p.Bone != 0) o["bone"] = p.Bone;
      parts.push_back(std::move(o));
    }
    j["parts"] = std::move(parts);
  }
  return j;
}

// The animation object, or null when there is no animation, or when it has
// no phrases and its tempo in force is the default 120 bpm in 4.
Json animJson(const doc::Document& d) {
  if (!d.Anim) return Json();
  const doc::Anim& a = *d.Anim;
  const doc::Timing rate = a.Timing.Rate();
  if (a.Phrases.empty() && rate.BPM == 120 && rate.BeatsPerBar == 4) return Json();

  Json j = Json::object();
  if (a.Timing.BPM != 0) j["bpm"] = base::JsonFloat(a.Timing.BPM);
  if (a.Timing.BeatsPerBar != 0) j["beatsPerBar"] = a.Timing.BeatsPerBar;
  if (a.Active != 0) j["active"] = a.Active;
  if (!a.Phrases.empty()) {
    Json phrases = Json::array();
    for (const doc::Phrase& p : a.Phrases) {
      Json o = Json::object();
      if (!p.Name.empty()) o["name"] = p.Name;
      if (p.Bars != 0) o["bars"] = p.Bars;
      if (p.Interp != doc::Interp::Smooth) o["interp"] = int(p.Interp);
      if (!p.Keys.empty()) {
        Json keys = Json::array();
        for (const doc::Key& k : p.Keys) {
          Json ko = Json::object();
          ko["at"] = k.At;
          if (!k.Pose.Bones.empty()) {
            Json pose = Json::array();
            for (const doc::BonePose& bp : k.Pose.Bones) {
              Json po = Json::object();
              po["bone"] = bp.Bone;
              po["xform"] = xformJson(bp.Xform);
              pose.push_back(std::move(po));
            }
            ko["pose"] = std::move(pose);
          }
          keys.push_back(std::move(ko));
        }
        o["keys"] = std::move(keys);
      }
      phrases.push_back(std::move(o));
    }
    j["phrases"] = std::move(phrases);
  }
  return j;
}

// ---- reading -----------------------------------------------------------------

// Thrown while the parsed file is read into its record and caught in Decode;
// it never leaves this file.
struct decodeFailure {
  std::string msg;
};

// Where a value sits in the file ("layers[2].opacity"), spelled out only when
// something is wrong there.
struct where {
  const where* up = nullptr;
  std::string_view key;  // a member name, or empty for an array element
  size_t index = 0;

  where at(std::string_view k) const { return where{this, k, 0}; }
  where item(size_t i) const { return where{this, {}, i}; }

  std::string str() const {
    std::vector<const where*> chain;  // the file's nesting is a few levels deep
    for (const where* w = this; w && w->up; w = w->up) chain.push_back(w);
    std::string out;
    for (size_t i = chain.size(); i-- > 0;) {
      const where* w = chain[i];
      if (w->key.empty()) {
        out += fmt::format("[{}]", w->index);
      } else {
        if (!out.empty()) out += '.';
        out += w->key;
      }
    }
    return out.empty() ? "the file" : out;
  }
};

const char* kindOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::binary: return "binary data";
    default: return "a number";
  }
}

[[noreturn]] void wrongType(const where& w, const char* want, const Json& v) {
  throw decodeFailure{fmt::format("{}: want {}, got {}", w.str(), want, kindOf(v))};
}

// The member's value, or null when it is missing or null (both read as zero).
Json* member(Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

int64_t readInt(Json& obj, std::string_view key, const where& up, int64_t lo = INT_MIN, int64_t hi = INT_MAX) {
  Json* v = member(obj, key);
  if (!v) return 0;
  int64_t n = 0;
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    n = v->get<int64_t>();
  } else if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    if (u > uint64_t(INT64_MAX)) throw decodeFailure{fmt::format("{}: {} is out of range", up.at(key).str(), u)};
    n = int64_t(u);
  } else if (v->is_number_float()) {
    // 2.0 reads as 2; 2.5 does not.
    const double f = v->get<double>();
    if (f != std::trunc(f) || !(f >= -9.2e18 && f <= 9.2e18)) wrongType(up.at(key), "an integer", *v);
    n = int64_t(f);
  } else {
    wrongType(up.at(key), "an integer", *v);
  }
  if (n < lo || n > hi) throw decodeFailure{fmt::format("{}: {} is out of range", up.at(key).str(), n)};
  return n;
}

int readInt32(Json& obj, std::string_view key, const where& up) { return int(readInt(obj, key, up)); }

float readFloat(Json& obj, std::string_view key, const where& up) {
  Json* v = member(obj, key);
  if (!v) return 0;
  if (!v->is_number()) wrongType(up.at(key), "a number", *v);
  const double d = v->get<double>();
  // Anything from here on would round to infinity as a 32-bit float.
  if (!(std::fabs(d) < 0x1.ffffffp+127)) {
    throw decodeFailure{fmt::format("{}: {} is out of range", up.at(key).str(), d)};
  }
  return float(d);
}

bool readBool(Json& obj, std::string_view key, const where& up) {
  Json* v = member(obj, key);
  if (!v) return false;
  if (!v->is_boolean()) wrongType(up.at(key), "true or false", *v);
  return v->get<bool>();
}

std::string readString(Json& obj, std::string_view key, const where& up) {
  Json* v = member(obj, key);
  if (!v) return {};
  if (!v->is_string()) wrongType(up.at(key), "a string", *v);
  return std::move(v->get_ref<std::string&>());  // the parsed tree is ours
}

Json* readObject(Json& obj, std::string_view key, const where& up) {
  Json* v = member(obj, key);
  if (v && !v->is_object()) wrongType(up.at(key), "an object", *v);
  return v;
}

Json* readArray(Json& obj, std::string_view key, const where& up) {
  Json* v = member(obj, key);
  if (v && !v->is_array()) wrongType(up.at(key), "an array", *v);
  return v;
}

// Array elements that must be objects; a null element reads as an empty one.
Json& element(Json& arr, size_t i, const where& w) {
  Json& v = arr[i];
  if (v.is_null()) v = Json::object();
  if (!v.is_object()) wrongType(w, "an object", v);
  return v;
}

std::vector<std::string> readStrings(Json& obj, std::string_view key, const where& up) {
  std::vector<std::string> out;
  Json* arr = readArray(obj, key, up);
  if (!arr) return out;
  const where w = up.at(key);
  out.reserve(arr->size());
  for (size_t i = 0; i < arr->size(); i++) {
    Json& v = (*arr)[i];
    if (v.is_null()) {
      out.emplace_back();
      continue;
    }
    if (!v.is_string()) wrongType(w.item(i), "a string", v);
    out.push_back(std::move(v.get_ref<std::string&>()));
  }
  return out;
}

doc::Xform readXform(Json& obj, std::string_view key, const where& up) {
  doc::Xform x;
  Json* o = readObject(obj, key, up);
  if (!o) return x;
  const where w = up.at(key);
  x.DX = readFloat(*o, "dx", w);
  x.DY = readFloat(*o, "dy", w);
  x.Angle = readFloat(*o, "angle", w);
  x.Scale = readFloat(*o, "scale", w);
  return x;
}

// The file as stored, before it is checked and turned into a document.
struct layerRec {
  std::string name;
  bool visible = false;
  float opacity = 0;
  int depth = 0;
  int zOffset = 0;
  bool collapsed = false;
  std::string pixels;
  std::string sides;
};

struct refRec {
  int64_t layer = 0;
  int anchor = 0;
};

struct partRec {
  doc::Part part;  // without references
  std::vector<refRec> refs;
};

struct record {
  std::string title, slug;
  bool slugAuto = false;
  int64_t width = 0, height = 0;
  float shade = 0, pixelsPerUnit = 0;
  int pivot = 0, orientation = 0;
  bool autoGrow = false;
  int64_t active = 0;

  bool hasSymmetry = false;
  std::array<bool, 4> mirror{};
  int axisX2 = 0, axisY2 = 0;

  std::string paletteName;
  std::vector<std::string> colors;
  std::string primary, secondary;

  bool hasLibrary = false;
  std::vector<std::string> tags, items, usedMedia, usedPalettes;

  std::vector<doc::Bone> bones;
  std::vector<partRec> parts;

  bool hasAnim = false;
  doc::Timing timing;
  int animActive = 0;
  std::vector<doc::Phrase> phrases;

  std::vector<layerRec> layers;
};

void readRig(Json& rig, const where& w, record& rec) {
  if (Json* bones = readArray(rig, "bones", w)) {
    const where bw = w.at("bones");
    for (size_t i = 0; i < bones->size(); i++) {
      const where ew = bw.item(i);
      Json& o = element(*bones, i, ew);
      doc::Bone b;
      b.ID = readInt32(o, "id", ew);
      b.Name = readString(o, "name", ew);
      b.Parent = readInt32(o, "parent", ew);
      b.Rest = readXform(o, "rest", ew);
      b.Pose = readXform(o, "pose", ew);
      b.Length = readFloat(o, "length", ew);
      b.Reach = readInt32(o, "reach", ew);
      if (Json* lim = readObject(o, "limit", ew)) {
        const where lw = ew.at("limit");
        b.Limit.On = true;
        b.Limit.Min = readFloat(*lim, "min", lw);
        b.Limit.Max = readFloat(*lim, "max", lw);
      }
      rec.bones.push_back(std::move(b));
    }
  }
  if (Json* parts = readArray(rig, "parts", w)) {
    const where pw = w.at("parts");
    for (size_t i = 0; i < parts->size(); i++) {
      const where ew = pw.item(i);
      Json& o = element(*parts, i, ew);
      partRec p;
      p.part.ID = readInt32(o, "id", ew);
      p.part.Name = readString(o, "name", ew);
      if (Json* refs = readArray(o, "refs", ew)) {
        const where rw = ew.at("refs");
        for (size_t k = 0; k < refs->size(); k++) {
          Json& r = element(*refs, k, rw.item(k));
          refRec ref;
          ref.layer = readInt(r, "layer", rw.item(k), INT64_MIN, INT64_MAX);
          ref.anchor = readInt32(r, "anchor", rw.item(k));
          p.refs.push_back(ref);
        }
      }
      p.part.Rest = readXform(o, "rest", ew);
      p.part.Bone = readInt32(o, "bone", ew);
      rec.parts.push_back(std::move(p));
    }
  }
}

void readAnim(Json& anim, const where& w, record& rec) {
  rec.hasAnim = true;
  rec.timing.BPM = readFloat(anim, "bpm", w);
  rec.timing.BeatsPerBar = readInt32(anim, "beatsPerBar", w);
  rec.animActive = readInt32(anim, "active", w);
  Json* phrases = readArray(anim, "phrases", w);
  if (!phrases) return;
  const where pw = w.at("phrases");
  for (size_t i = 0; i < phrases->size(); i++) {
    const where ew = pw.item(i);
    Json& o = element(*phrases, i, ew);
    doc::Phrase p;
    p.Name = readString(o, "name", ew);
    p.Bars = readInt32(o, "bars", ew);
    // Only the two known modes; anything else plays smoothly.
    p.Interp = readInt32(o, "interp", ew) == int(doc::Interp::Stepped) ? doc::Interp::Stepped : doc::Interp::Smooth;
    if (Json* keys = readArray(o, "keys", ew)) {
      const where kw = ew.at("keys");
      for (size_t k = 0; k < keys->size(); k++) {
        const where kew = kw.item(k);
        Json& ko = element(*keys, k, kew);
        doc::Key key;
        key.At = readInt(ko, "at", kew, INT64_MIN, INT64_MAX);
        if (Json* pose = readArray(ko, "pose", kew)) {
          const where posew = kew.at("pose");
          for (size_t b = 0; b < pose->size(); b++) {
            Json& po = element(*pose, b, posew.item(b));
            doc::BonePose bp;
            bp.Bone = readInt32(po, "bone", posew.item(b));
            bp.Xform = readXform(po, "xform", posew.item(b));
            key.Pose.Bones.push_back(bp);
          }
        }
        p.Keys.push_back(std::move(key));
      }
    }
    rec.phrases.push_back(std::move(p));
  }
}

// Reads every known key of the file into rec; unknown keys are ignored.
// Throws decodeFailure for a value of the wrong type.
void readRecord(Json& j, record& rec) {
  const where root;
  rec.title = readString(j, "title", root);
  rec.slug = readString(j, "slug", root);
  rec.slugAuto = readBool(j, "slugAuto", root);
  rec.width = readInt(j, "width", root, INT64_MIN, INT64_MAX);
  rec.height = readInt(j, "height", root, INT64_MIN, INT64_MAX);
  rec.shade = readFloat(j, "shade", root);
  rec.pixelsPerUnit = readFloat(j, "pixelsPerUnit", root);
  rec.pivot = readInt32(j, "pivot", root);
  rec.orientation = readInt32(j, "orientation", root);
  rec.autoGrow = readBool(j, "autoGrow", root);
  rec.active = readInt(j, "activeLayer", root, INT64_MIN, INT64_MAX);

  if (Json* sym = readObject(j, "symmetry", root)) {
    const where w = root.at("symmetry");
    rec.hasSymmetry = true;
    rec.mirror = {readBool(*sym, "vertical", w), readBool(*sym, "horizontal", w), readBool(*sym, "diagonal", w),
                  readBool(*sym, "antiDiagonal", w)};
    rec.axisX2 = readInt32(*sym, "axisX2", w);
    rec.axisY2 = readInt32(*sym, "axisY2", w);
  }
  if (Json* pal = readObject(j, "palette", root)) {
    const where w = root.at("palette");
    rec.paletteName = readString(*pal, "name", w);
    rec.colors = readStrings(*pal, "colors", w);
    rec.primary = readString(*pal, "primary", w);
    rec.secondary = readString(*pal, "secondary", w);
  }
  if (Json* lib = readObject(j, "library", root)) {
    const where w = root.at("library");
    rec.hasLibrary = true;
    rec.tags = readStrings(*lib, "tags", w);
    rec.items = readStrings(*lib, "items", w);
    rec.usedMedia = readStrings(*lib, "usedMedia", w);
    rec.usedPalettes = readStrings(*lib, "usedPalettes", w);
  }
  if (Json* rig = readObject(j, "rig", root)) readRig(*rig, root.at("rig"), rec);
  if (Json* anim = readObject(j, "anim", root)) readAnim(*anim, root.at("anim"), rec);

  if (Json* layers = readArray(j, "layers", root)) {
    const where lw = root.at("layers");
    rec.layers.reserve(layers->size());
    for (size_t i = 0; i < layers->size(); i++) {
      const where w = lw.item(i);
      Json& o = element(*layers, i, w);
      layerRec l;
      l.name = readString(o, "name", w);
      l.visible = readBool(o, "visible", w);
      l.opacity = readFloat(o, "opacity", w);
      l.depth = readInt32(o, "depth", w);
      l.zOffset = readInt32(o, "zOffset", w);
      l.collapsed = readBool(o, "collapsed", w);
      l.pixels = readString(o, "pixels", w);
      l.sides = readString(o, "sideColors", w);
      rec.layers.push_back(std::move(l));
    }
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Eight hex digits alpha, red, green, blue in either letter case.
std::optional<Color> scanARGB(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  uint8_t v[4];
  for (int i = 0; i < 4; i++) {
    const int hi = hexDigit(s[size_t(2 * i)]), lo = hexDigit(s[size_t(2 * i + 1)]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = uint8_t(hi * 16 + lo);
  }
  return Color{v[1], v[2], v[3], v[0]};
}

}  // namespace

// ---- cell grids ----------------------------------------------------------------

namespace {

// EncodeGrid with the picture's buffer supplied, so that saving many layers
// reuses one.
base::Result<std::string> encodeGrid(std::span<const Color> cells, int w, int h, rl::Image& scratch) {
  const int64_t n = int64_t(w) * int64_t(h);
  if (w <= 0 || h <= 0 || int64_t(cells.size()) != n) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "grid holds %d cells for a %dx%d canvas", cells.size(), w, h));
  }
  scratch.width = w;
  scratch.height = h;
  scratch.data.resize(size_t(n) * 4);
  std::memcpy(scratch.data.data(), cells.data(), scratch.data.size());
  auto png = rl::EncodePNG(scratch, kGridPNG);
  if (!png) return base::Fail(png.error());
  return base::Base64Encode(*png);
}

base::Error badPNG(const base::Error& e) { return base::Errorf("bad PNG: %w", e); }

}  // namespace

base::Result<std::string> EncodeGrid(std::span<const Color> cells, int w, int h) {
  rl::Image scratch;
  return encodeGrid(cells, w, h, scratch);
}

base::Status DecodeGrid(std::string_view text, int w, int h, std::vector<Color>& cells) {
  const auto bytes = base::Base64Decode(text);
  if (!bytes) {
    return base::Fail(base::Errorf("bad base64: %w", base::Error("not standard base64 text", base::ErrKind::Invalid)));
  }
  // The size is compared from the header first, whatever it claims: nothing
  // is allocated or decoded for a picture of the wrong size.
  const auto head = rl::ProbePNGSize(*bytes);
  if (!head) {
    if (auto other = rl::ProbeImageSize(*bytes); other && other->format != rl::ImageFormat::Png) {
      return base::Fail(badPNG(base::Error(base::Sprintf("the picture is %s, not PNG", rl::ImageFormatName(other->format)),
                                           base::ErrKind::Invalid)));
    }
    return base::Fail(badPNG(head.error()));
  }
  if (head->width != w || head->height != h) {
    return base::Fail(
        base::ErrorfK(base::ErrKind::Invalid, "layer image is %dx%d, want %dx%d", head->width, head->height, w, h));
  }
  // Straight into the cells (a fresh layer's are already the right size).
  cells.resize(size_t(w) * size_t(h));
  const std::span<uint8_t> rgba(reinterpret_cast<uint8_t*>(cells.data()), cells.size() * sizeof(Color));
  if (auto st = rl::DecodePNGInto(*bytes, w, h, rgba); !st) return base::Fail(badPNG(st.error()));
  return {};
}

// ---- the file ---------------------------------------------------------------------

base::Result<std::string> Encode(const doc::Document& d) {
  Json j = Json::object();
  j["version"] = kVersion;
  j["generator"] = kGenerator;
  j["title"] = d.Title;
  j["slug"] = d.Slug;
  j["slugAuto"] = d.SlugAuto;
  j["width"] = d.W;
  j["height"] = d.H;
  j["shade"] = base::JsonFloat(d.Shade);
  j["pixelsPerUnit"] = base::JsonFloat(d.PixelsPerUnit);
  j["pivot"] = int(d.Pivot);
  j["symmetry"] = symmetryJson(d.Sym);
  if (d.Orientation != doc::Orientation::Extruded) j["orientation"] = int(d.Orientation);
  if (d.AutoGrow) j["autoGrow"] = true;
  j["activeLayer"] = d.Active;
  j["palette"] = paletteJson(d);
  if (Json lib = libraryJson(d); !lib.is_null()) j["library"] = std::move(lib);
  if (Json rig = rigJson(d); !rig.is_null()) j["rig"] = std::move(rig);
  if (Json anim = animJson(d); !anim.is_null()) j["anim"] = std::move(anim);

  Json layers = Json::array();
  rl::Image scratch;
  for (const auto& lp : d.Layers) {
    const doc::Layer& l = *lp;
    Json o = Json::object();
    o["name"] = l.Name;
    o["visible"] = l.Visible;
    o["opacity"] = base::JsonFloat(l.Opacity);
    o["depth"] = l.Depth;
    o["zOffset"] = l.ZOffset;
    if (l.Collapsed) o["collapsed"] = true;
    auto pixels = encodeGrid(l.Pixels, d.W, d.H, scratch);
    if (!pixels) return base::Fail(base::Errorf("encoding layer %q: %w", l.Name, pixels.error()));
    o["pixels"] = std::move(*pixels);
    if (l.HasSides()) {
      auto sides = encodeGrid(l.SideColors, d.W, d.H, scratch);
      if (!sides) return base::Fail(base::Errorf("encoding layer %q side colours: %w", l.Name, sides.error()));
      o["sideColors"] = std::move(*sides);
    }
    layers.push_back(std::move(o));
  }
  j["layers"] = std::move(layers);
  return base::DumpJson(j);
}

base::Result<std::string> Save(const std::string& path, const doc::Document& d) {
  std::string out = path;
  if (base::Ext(out).empty()) out += ".vorle";
  auto text = Encode(d);
  if (!text) return base::Fail(text.error());
  const std::string dir = base::DirName(out);
  if (!dir.empty() && dir != ".") {
    if (auto st = base::MakeDirs(dir, 0755); !st) return base::Fail(st.error());
  }
  if (auto st = base::WriteFileAtomic(out, *text, 0644); !st) {
    return base::Fail(base::Errorf("writing %s: %w", out, st.error()));
  }
  return out;
}

namespace {

// ---- loading, phase by phase -----------------------------------------------------

base::Error invalid(std::string msg) { return base::Error(std::move(msg), base::ErrKind::Invalid); }

// The parsed file. Text that is not UTF-8 (a name damaged by some other
// program) is not a reason to lose the drawing: when only that stops the
// parse, each bad byte is read as U+FFFD and notices says so.
base::Result<Json> parseFile(std::span<const uint8_t> bytes, const std::string& name,
                             std::vector<std::string>* notices) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto parsed = base::ParseJson(text);
  if (!parsed && !base::ValidUTF8(text)) {
    if (auto repaired = base::ParseJson(base::ReplaceInvalidUTF8(text))) {
      if (notices) {
        notices->push_back(base::Sprintf("%s: some text was not valid UTF-8; the damaged characters now read as %s",
                                         name, base::EncodeUTF8(base::kReplacementChar)));
      }
      return repaired;
    }
  }
  if (!parsed) return base::Fail(base::Errorf("%s: %w", name, parsed.error()));
  return parsed;
}

// The version is read first, so that a newer file is refused as newer even
// where its other keys no longer read as this build expects.
base::Status readFile(Json& j, const std::string& name, record& rec) {
  try {
    if (!j.is_object()) wrongType(where{}, "a JSON object", j);
    const int64_t version = readInt(j, "version", where{}, INT64_MIN, INT64_MAX);
    if (version > kVersion) {
      return base::Fail(base::ErrorfK(base::ErrKind::Newer,
                                      "%s: format version %d is newer than this build supports (%d)", name, version,
                                      kVersion));
    }
    readRecord(j, rec);
  } catch (decodeFailure& f) {
    return base::Fail(base::Errorf("%s: %w", name, invalid(std::move(f.msg))));
  }
  return {};
}

// Refuses a canvas or a layer count that cannot be loaded, before anything
// of its size is made.
base::Status checkCanvas(const record& rec, const std::string& name) {
  const int64_t w = rec.width, h = rec.height;
  if (w <= 0 || h <= 0) return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s: canvas is %dx%d", name, w, h));
  if (w > doc::kMaxCanvas || h > doc::kMaxCanvas) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s: canvas is %dx%d, larger than %dx%d", name, w, h,
                                    doc::kMaxCanvas, doc::kMaxCanvas));
  }
  if (rec.layers.empty()) return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s: no layers", name));
  // Tiny pictures can ask for many large layers.
  int64_t grids = 0;
  for (const layerRec& l : rec.layers) grids += l.sides.empty() ? 1 : 2;
  if (grids * w * h > kMaxCells) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid,
                                    "%s: %d layers of %dx%d cells are more than a project may hold", name,
                                    rec.layers.size(), w, h));
  }
  return {};
}

// Title and slug, placement and mirror axes.
void applyHeader(record& rec, std::string_view path, doc::Document& d) {
  d.Title = rec.title.empty() ? TitleFallback(base::DirName(path)) : std::move(rec.title);
  // The slug names export files: only what Slugify lets through is kept.
  d.Slug = doc::Slugify(rec.slug);
  if (d.Slug.empty()) d.Slug = doc::Slugify(d.Title);
  d.SlugAuto = rec.slugAuto;
  d.Shade = rec.shade;
  if (rec.pixelsPerUnit > 0) d.PixelsPerUnit = rec.pixelsPerUnit;
  // Only the known choices; anything else reads as the first.
  d.Pivot = rec.pivot >= 0 && rec.pivot <= int(doc::Pivot::TopLeft) ? doc::Pivot(rec.pivot) : doc::Pivot::BottomCentre;
  d.Orientation = rec.orientation == int(doc::Orientation::Stacked) ? doc::Orientation::Stacked
                                                                     : doc::Orientation::Extruded;
  d.AutoGrow = rec.autoGrow;
  if (rec.hasSymmetry) {
    d.Sym.On = rec.mirror;
    if (rec.axisX2 != 0 || rec.axisY2 != 0) {
      d.Sym.AxisX2 = rec.axisX2;
      d.Sym.AxisY2 = rec.axisY2;
    }
  }
}

// The palette, the paint colours and the library references.
void applyColours(record& rec, doc::Document& d) {
  // A palette none of whose entries reads would be a palette without
  // colours, which nothing else in the editor can make: the fallback stays,
  // as for an empty list.
  std::vector<Color> colors;
  for (const std::string& c : rec.colors) {
    if (auto col = scanARGB(c)) colors.push_back(*col);
  }
  if (!colors.empty()) {
    auto p = std::make_unique<doc::Palette>();
    p->Name = std::move(rec.paletteName);
    p->Colors = std::move(colors);
    d.Palette = std::move(p);
  }
  if (auto c = doc::ParseHex(rec.primary)) d.Primary = *c;
  if (auto c = doc::ParseHex(rec.secondary)) d.Secondary = *c;

  if (rec.hasLibrary) {
    d.PinnedTags = std::move(rec.tags);
    d.PinnedItems = std::move(rec.items);
    auto idSet = [](const std::vector<std::string>& list) -> std::optional<std::set<std::string>> {
      if (list.empty()) return std::nullopt;
      std::set<std::string> s;
      for (const std::string& id : list) {
        if (!id.empty()) s.insert(id);
      }
      return s;
    };
    d.UsedMedia = idSet(rec.usedMedia);
    d.UsedPalettes = idSet(rec.usedPalettes);
  }
}

// Replaces the document's layers with the file's, cells decoded; each
// layer's texts are released once decoded.
base::Status decodeLayers(record& rec, const std::string& name, doc::Document& d) {
  d.Layers.clear();
  for (size_t i = 0; i < rec.layers.size(); i++) {
    layerRec& lr = rec.layers[i];
    doc::Layer& l = d.AddLayer(doc::CleanLayerName(lr.name), lr.depth);
    l.Visible = lr.visible;
    l.Opacity = lr.opacity;
    l.ZOffset = lr.zOffset;
    l.Collapsed = lr.collapsed;
    if (auto st = DecodeGrid(lr.pixels, d.W, d.H, l.Pixels); !st) {
      return base::Fail(base::Errorf("%s: layer %d (%q): %w", name, i, lr.name, st.error()));
    }
    if (!lr.sides.empty()) {
      if (auto st = DecodeGrid(lr.sides, d.W, d.H, l.SideColors); !st) {
        return base::Fail(base::Errorf("%s: layer %d (%q) side colours: %w", name, i, lr.name, st.error()));
      }
    }
    std::string().swap(lr.pixels);
    std::string().swap(lr.sides);
  }
  const int n = int(d.Layers.size());
  d.SetActive(rec.active < 0 || rec.active >= n ? n - 1 : int(rec.active));
  return {};
}

// The rig, its part references turned from layer indices into the loaded
// layers' ids; a reference to no loaded layer is dropped.
void applyRig(record& rec, doc::Document& d) {
  if (rec.bones.empty() && rec.parts.empty()) return;
  const int n = int(d.Layers.size());
  auto rig = std::make_unique<doc::Rig>();
  rig->Bones = std::move(rec.bones);
  for (partRec& pr : rec.parts) {
    for (const refRec& ref : pr.refs) {
      if (ref.layer < 0 || ref.layer >= n) continue;
      pr.part.Refs.push_back(doc::PartRef{d.Layers[size_t(ref.layer)]->ID, ref.anchor});
    }
    rig->Parts.push_back(std::move(pr.part));
  }
  d.Rig = std::move(rig);
}

void applyAnim(record& rec, doc::Document& d) {
  if (!rec.hasAnim) return;
  auto anim = std::make_unique<doc::Anim>();
  anim->Timing = rec.timing.Rate();
  anim->Active = rec.animActive;
  anim->Phrases = std::move(rec.phrases);
  d.Anim = std::move(anim);
}

}  // namespace

base::Result<std::unique_ptr<doc::Document>> Decode(std::span<const uint8_t> bytes, std::string_view path,
                                                    std::vector<std::string>* notices) {
  const std::string name = base::BaseName(path);
  auto parsed = parseFile(bytes, name, notices);
  if (!parsed) return base::Fail(parsed.error());
  record rec;
  if (auto st = readFile(*parsed, name, rec); !st) return base::Fail(st.error());
  *parsed = Json();  // the layers' texts now live in rec
  if (auto st = checkCanvas(rec, name); !st) return base::Fail(st.error());

  auto d = doc::New(int(rec.width), int(rec.height));
  applyHeader(rec, path, *d);
  applyColours(rec, *d);
  if (auto st = decodeLayers(rec, name, *d); !st) return base::Fail(st.error());
  applyRig(rec, *d);
  applyAnim(rec, *d);
  d->DropOrphanRims();
  d->Touch();
  return d;
}

base::Result<std::unique_ptr<doc::Document>> Load(const std::string& path, std::vector<std::string>* notices) {
  auto bytes = base::ReadFile(path);
  if (!bytes) return base::Fail(bytes.error());
  return Decode(*bytes, path, notices);
}

}  // namespace project
