#include "project/file.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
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
#include "base/jsonfield.h"
#include "base/sprintf.h"
#include "base/utf8.h"
#include "doc/clip.h"
#include "project/folder.h"
#include "rl/core/image.h"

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
      // A limit switched off keeps its angles for when it is switched on
      // again, under a key of its own that an older reader passes over.
      if (b.Limit.On || b.Limit.Min != 0 || b.Limit.Max != 0) {
        Json lim = Json::object();
        lim["min"] = base::JsonFloat(b.Limit.Min);
        lim["max"] = base::JsonFloat(b.Limit.Max);
        o[b.Limit.On ? "limit" : "limitOff"] = std::move(lim);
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

// The file is read with base::FieldReader: a member that is missing or null
// reads as zero, one of the wrong type records the first error (naming the
// member's path) and everything after it is skipped. The helpers below add
// what this format needs on top: nested objects and arrays of objects, each
// read by a reader of its own whose error becomes its parent's.

using base::FieldReader;

const Json kEmptyObject = Json::object();

// Reads obj with a reader named path; its error, if any, becomes r's.
template <class Fn>
void nested(FieldReader& r, const Json& obj, std::string path, Fn&& fn) {
  FieldReader sub(obj, std::move(path));
  fn(sub);
  if (!sub.Ok()) r.Fail(sub.Status().error());
}

// The member when it is of the kind wanted, else null (a wrong kind is
// recorded).
const Json* member(FieldReader& r, std::string_view key, bool (Json::*is)() const noexcept, const char* want) {
  const Json* v = r.Get(key);
  if (v && !(v->*is)()) {
    r.WrongType(r.Path(key), want, *v);
    return nullptr;
  }
  return v;
}

// An object member read by fn; false when it is absent or null.
template <class Fn>
bool object(FieldReader& r, std::string_view key, Fn&& fn) {
  const Json* o = member(r, key, &Json::is_object, "an object");
  if (!o) return false;
  nested(r, *o, r.Path(key), fn);
  return true;
}

// Each element of an array of objects read by fn(reader, index); a null
// element reads as an empty object.
template <class Fn>
void objects(FieldReader& r, std::string_view key, Fn&& fn) {
  const Json* arr = member(r, key, &Json::is_array, "a list");
  if (!arr) return;
  const std::string path = r.Path(key);
  for (size_t i = 0; i < arr->size() && r.Ok(); i++) {
    const Json& e = (*arr)[i];
    const std::string at = path + "[" + std::to_string(i) + "]";
    if (!e.is_null() && !e.is_object()) return r.WrongType(at, "an object", e);
    nested(r, e.is_null() ? kEmptyObject : e, at, [&](FieldReader& sub) { fn(sub, i); });
  }
}

// A whole number within [lo, hi]. A number written with a fraction of zero
// (2.0) counts as whole.
void whole(FieldReader& r, std::string_view key, int64_t& out, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) {
  const Json* v = r.Get(key);
  if (!v) return;
  int64_t n = 0;
  if (v->is_number_float()) {
    const double f = v->get<double>();
    if (f != std::trunc(f)) return r.WrongType(r.Path(key), "a whole number", *v);
    if (!(f >= -9.2e18 && f <= 9.2e18)) return r.Fail(base::Errorf("%q is out of range", r.Path(key)));
    n = int64_t(f);
  } else if (!base::JsonToInt64(*v, n)) {
    if (v->is_number()) return r.Fail(base::Errorf("%q is out of range", r.Path(key)));
    return r.WrongType(r.Path(key), "a whole number", *v);
  }
  if (n < lo || n > hi) return r.Fail(base::Errorf("%q is out of range", r.Path(key)));
  out = n;
}

void whole(FieldReader& r, std::string_view key, int& out) {
  int64_t n = out;
  whole(r, key, n, INT_MIN, INT_MAX);
  out = int(n);
}

// A list of texts; a null element reads as an empty text.
void texts(FieldReader& r, std::string_view key, std::vector<std::string>& out) {
  const Json* arr = member(r, key, &Json::is_array, "a list");
  if (!arr) return;
  out.reserve(arr->size());
  for (const Json& e : *arr) {
    if (!e.is_null() && !e.is_string()) return r.WrongType(r.Path(key) + "[]", "a text", e);
    out.push_back(e.is_null() ? std::string() : e.get<std::string>());
  }
}

// A text left where it is in the parsed file (the cell grids are large).
void view(FieldReader& r, std::string_view key, std::string_view& out) {
  if (const Json* v = member(r, key, &Json::is_string, "a text")) out = v->get_ref<const std::string&>();
}

doc::Xform readXform(FieldReader& r, std::string_view key) {
  doc::Xform x;
  object(r, key, [&](FieldReader& o) {
    o("dx", x.DX);
    o("dy", x.DY);
    o("angle", x.Angle);
    o("scale", x.Scale);
  });
  return x;
}

// The file as stored, before it is checked and turned into a document. The
// cell grid texts are views into the parsed file, which outlives the record.
struct layerRec {
  std::string name;
  bool visible = false;
  float opacity = 0;
  // Whether the file states them: a layer without them reads as visible and
  // fully opaque, never as hidden and clear.
  bool hasVisible = false, hasOpacity = false;
  int depth = 0;
  int zOffset = 0;
  bool collapsed = false;
  std::string_view pixels;
  std::string_view sides;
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

void readRig(FieldReader& r, record& rec) {
  objects(r, "bones", [&](FieldReader& o, size_t) {
    doc::Bone b;
    whole(o, "id", b.ID);
    o("name", b.Name);
    whole(o, "parent", b.Parent);
    b.Rest = readXform(o, "rest");
    b.Pose = readXform(o, "pose");
    o("length", b.Length);
    whole(o, "reach", b.Reach);
    const auto angles = [&](FieldReader& lim) {
      lim("min", b.Limit.Min);
      lim("max", b.Limit.Max);
    };
    b.Limit.On = object(o, "limit", angles);
    if (!b.Limit.On) object(o, "limitOff", angles);
    rec.bones.push_back(std::move(b));
  });
  objects(r, "parts", [&](FieldReader& o, size_t) {
    partRec p;
    whole(o, "id", p.part.ID);
    o("name", p.part.Name);
    objects(o, "refs", [&](FieldReader& ro, size_t) {
      refRec ref;
      whole(ro, "layer", ref.layer);
      whole(ro, "anchor", ref.anchor);
      p.refs.push_back(ref);
    });
    p.part.Rest = readXform(o, "rest");
    whole(o, "bone", p.part.Bone);
    rec.parts.push_back(std::move(p));
  });
}

void readAnim(FieldReader& r, record& rec) {
  rec.hasAnim = true;
  r("bpm", rec.timing.BPM);
  whole(r, "beatsPerBar", rec.timing.BeatsPerBar);
  whole(r, "active", rec.animActive);
  objects(r, "phrases", [&](FieldReader& o, size_t) {
    doc::Phrase p;
    o("name", p.Name);
    whole(o, "bars", p.Bars);
    // Only the two known modes; anything else plays smoothly.
    int interp = 0;
    whole(o, "interp", interp);
    p.Interp = interp == int(doc::Interp::Stepped) ? doc::Interp::Stepped : doc::Interp::Smooth;
    objects(o, "keys", [&](FieldReader& ko, size_t) {
      doc::Key key;
      whole(ko, "at", key.At);
      objects(ko, "pose", [&](FieldReader& po, size_t) {
        doc::BonePose bp;
        whole(po, "bone", bp.Bone);
        bp.Xform = readXform(po, "xform");
        key.Pose.Bones.push_back(bp);
      });
      p.Keys.push_back(std::move(key));
    });
    rec.phrases.push_back(std::move(p));
  });
}

// Reads every known member of the file into rec; unknown members are
// ignored.
void readRecord(FieldReader& r, record& rec) {
  r("title", rec.title);
  r("slug", rec.slug);
  r("slugAuto", rec.slugAuto);
  whole(r, "width", rec.width);
  whole(r, "height", rec.height);
  r("shade", rec.shade);
  r("pixelsPerUnit", rec.pixelsPerUnit);
  whole(r, "pivot", rec.pivot);
  whole(r, "orientation", rec.orientation);
  r("autoGrow", rec.autoGrow);
  whole(r, "activeLayer", rec.active);

  rec.hasSymmetry = object(r, "symmetry", [&](FieldReader& o) {
    o("vertical", rec.mirror[0]);
    o("horizontal", rec.mirror[1]);
    o("diagonal", rec.mirror[2]);
    o("antiDiagonal", rec.mirror[3]);
    whole(o, "axisX2", rec.axisX2);
    whole(o, "axisY2", rec.axisY2);
  });
  object(r, "palette", [&](FieldReader& o) {
    o("name", rec.paletteName);
    texts(o, "colors", rec.colors);
    o("primary", rec.primary);
    o("secondary", rec.secondary);
  });
  rec.hasLibrary = object(r, "library", [&](FieldReader& o) {
    texts(o, "tags", rec.tags);
    texts(o, "items", rec.items);
    texts(o, "usedMedia", rec.usedMedia);
    texts(o, "usedPalettes", rec.usedPalettes);
  });
  object(r, "rig", [&](FieldReader& o) { readRig(o, rec); });
  object(r, "anim", [&](FieldReader& o) { readAnim(o, rec); });

  objects(r, "layers", [&](FieldReader& o, size_t) {
    layerRec l;
    o("name", l.name);
    o("visible", l.visible);
    o("opacity", l.opacity);
    l.hasVisible = o.Get("visible") != nullptr;
    l.hasOpacity = o.Get("opacity") != nullptr;
    whole(o, "depth", l.depth);
    whole(o, "zOffset", l.zOffset);
    o("collapsed", l.collapsed);
    view(o, "pixels", l.pixels);
    view(o, "sideColors", l.sides);
    rec.layers.push_back(std::move(l));
  });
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

void NameIslandsAfterParts(doc::Document& d) {
  if (!d.Rig || d.Rig->Parts.empty()) return;
  (void)d.Islands();
  for (const doc::Part& p : d.Rig->Parts)
    if (p.Refs.size() == 1 && !p.Name.empty()) d.RenameIsland(p.Refs[0].LayerID, p.Refs[0].Anchor, p.Name);
}

DiskStamp DiskStamp::Of(const std::string& path, std::span<const uint8_t> bytes) {
  DiskStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.Known = true;
  s.Size = int64_t(st.st_size);
  s.ChangedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.Digest = base::Sha1(bytes);
  return s;
}

DiskStamp DiskStamp::Of(const std::string& path, std::string_view bytes) {
  return Of(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool DiskStamp::Matches(const std::string& path) const {
  if (!Known) return true;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (int64_t(st.st_size) != Size) return false;
  if (int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == ChangedNs) return true;
  // Touched, or written again with the same size: the bytes tell.
  auto bytes = base::ReadFile(path, kMaxFileBytes);
  return bytes && base::Sha1(*bytes) == Digest;
}

base::Result<std::string> Save(const std::string& path, const doc::Document& d, DiskStamp* stamp) {
  std::string out = path;
  if (base::Ext(out).empty()) out += ".vorle";
  auto text = Encode(d);
  if (!text) return base::Fail(text.error());
  const std::string dir = base::DirName(out);
  if (!dir.empty() && dir != ".") {
    if (auto st = base::MakeDirs(dir, 0755); !st) return base::Fail(st.error());
  }
  base::RemoveStaleTemporaries(out);
  if (auto st = base::WriteFileAtomic(out, *text, 0644); !st) {
    // Said of the project file alone: the temporary file beside it, and the
    // step of the write that failed, mean nothing to the user. The
    // system's reason stays.
    const base::Error& e = st.error();
    if (e.sys != 0) return base::Fail(base::Errorf("writing %s: %w", out, base::ErrnoError("", e.sys)));
    return base::Fail(base::Errorf("writing %s: %w", out, e));
  }
  if (stamp) *stamp = DiskStamp::Of(out, *text);
  return out;
}

namespace {

// ---- loading, phase by phase -----------------------------------------------------

// The parsed file. Text that is not UTF-8 (a name damaged by some other
// program) is not a reason to lose the drawing: each bad byte reads as U+FFFD
// and notices says so. Since nearly every file is valid UTF-8, the repairing
// parse (which checks every byte first) runs only after the plain one failed.
base::Result<Json> parseFile(std::span<const uint8_t> bytes, const std::string& name,
                             std::vector<std::string>* notices) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto parsed = base::ParseJson(text, name);
  if (parsed) return parsed;
  bool repaired = false;
  auto again = base::ParseJson(text, name, &repaired);
  if (!repaired) return parsed;
  if (again && notices) {
    notices->push_back(base::Sprintf("%s: some text was not valid UTF-8; the damaged characters now read as %s", name,
                                     base::EncodeUTF8(base::kReplacementChar)));
  }
  return again;
}

// The version is read first, so that a newer file is refused as newer even
// where its other members no longer read as this build expects.
base::Status readFile(const Json& j, const std::string& name, record& rec) {
  if (!j.is_object()) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s: the file should hold a JSON object, not %s", name,
                                    base::JsonKindName(j)));
  }
  FieldReader r(j);
  int64_t version = 0;
  whole(r, "version", version);
  if (r.Ok() && version > kVersion) {
    return base::Fail(base::ErrorfK(base::ErrKind::Newer, "%s: format version %d is newer than this build supports (%d)",
                                    name, version, kVersion));
  }
  readRecord(r, rec);
  if (!r.Ok()) return base::Fail(base::Errorf("%s: %w", name, r.Status().error()));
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

// The file's numbers are taken without range checks, except where the
// editor's arithmetic on them could overflow: mirror axes (in half cells)
// and layer slabs (twice the offset, give or take the depth) are held to
// these bounds, and a note says when a value was moved.
inline constexpr int kMaxAxis2 = doc::kAxisLimit;
inline constexpr int kMaxDepth = 1 << 20;
inline constexpr int kMaxZOffset = 1 << 26;

// v held within ±limit; *moved is set when that changed it.
int bounded(int v, int limit, bool* moved) {
  const int out = std::clamp(v, -limit, limit);
  if (out != v) *moved = true;
  return out;
}

// A notice's format names what was moved whole ("%s: layer depths beyond
// ±%d were brought within it"): the shell translates notices by their text.
void note(std::vector<std::string>* notices, bool moved, const std::string& name, std::string_view format, int limit) {
  if (moved && notices) notices->push_back(base::Sprintf(format, name, limit));
}

// Title and slug, placement and mirror axes.
void applyHeader(record& rec, std::string_view path, const std::string& name, doc::Document& d,
                 std::vector<std::string>* notices) {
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
      bool moved = false;
      d.Sym.AxisX2 = bounded(rec.axisX2, kMaxAxis2, &moved);
      d.Sym.AxisY2 = bounded(rec.axisY2, kMaxAxis2, &moved);
      note(notices, moved, name, "%s: mirror axis positions (in half cells) beyond ±%d were brought within it",
           kMaxAxis2);
    }
  }
}

// Library references are ids of library items, which name their files: an
// id that could name a file outside a library folder (base::ValidID) is
// left out, and notices says so.
void dropUnusableRefs(record& rec, const std::string& name, std::vector<std::string>* notices) {
  if (!rec.hasLibrary) return;
  size_t dropped = 0;
  for (std::vector<std::string>* list : {&rec.items, &rec.usedMedia, &rec.usedPalettes}) {
    dropped += std::erase_if(*list, [](const std::string& id) { return !id.empty() && !base::ValidID(id); });
  }
  if (dropped > 0 && notices) {
    notices->push_back(base::Sprintf(dropped == 1
                                         ? "%s: %d library reference that is not a plain file name was left out"
                                         : "%s: %d library references that are not plain file names were left out",
                                     name, dropped));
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
    auto p = std::make_shared<doc::Palette>();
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

// Replaces the document's layers with the file's, cells decoded.
base::Status decodeLayers(record& rec, const std::string& name, doc::Document& d, std::vector<std::string>* notices) {
  d.Layers.clear();
  bool depthMoved = false, offsetMoved = false;
  for (size_t i = 0; i < rec.layers.size(); i++) {
    layerRec& lr = rec.layers[i];
    doc::Layer& l = d.AddLayer(doc::CleanLayerName(lr.name), bounded(lr.depth, kMaxDepth, &depthMoved));
    l.Visible = lr.hasVisible ? lr.visible : true;
    l.Opacity = lr.hasOpacity ? lr.opacity : 1.0f;
    if ((!lr.hasVisible || !lr.hasOpacity) && notices) {
      notices->push_back(base::Sprintf("%s: layer %d (%q) did not say whether it is visible or how opaque; it reads as "
                                       "visible and fully opaque",
                                       name, i, l.Name));
    }
    l.ZOffset = bounded(lr.zOffset, kMaxZOffset, &offsetMoved);
    l.Collapsed = lr.collapsed;
    if (auto st = DecodeGrid(lr.pixels, d.W, d.H, l.Pixels); !st) {
      return base::Fail(base::Errorf("%s: layer %d (%q): %w", name, i, lr.name, st.error()));
    }
    if (!lr.sides.empty()) {
      if (auto st = DecodeGrid(lr.sides, d.W, d.H, l.SideColors); !st) {
        return base::Fail(base::Errorf("%s: layer %d (%q) side colours: %w", name, i, lr.name, st.error()));
      }
    }
  }
  note(notices, depthMoved, name, "%s: layer depths beyond ±%d were brought within it", kMaxDepth);
  note(notices, offsetMoved, name, "%s: layer offsets beyond ±%d were brought within it", kMaxZOffset);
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

// Phrase lengths (bars × beats × 96 ticks) stay far inside 64 bits.
inline constexpr int kMaxBars = 1 << 20, kMaxBeats = 1 << 20;

void applyAnim(record& rec, const std::string& name, doc::Document& d, std::vector<std::string>* notices) {
  if (!rec.hasAnim) return;
  bool barsMoved = false, beatsMoved = false;
  rec.timing.BeatsPerBar = bounded(rec.timing.BeatsPerBar, kMaxBeats, &beatsMoved);
  for (doc::Phrase& p : rec.phrases) p.Bars = bounded(p.Bars, kMaxBars, &barsMoved);
  note(notices, beatsMoved, name, "%s: beats per bar beyond ±%d were brought within it", kMaxBeats);
  note(notices, barsMoved, name, "%s: phrase lengths in bars beyond ±%d were brought within it", kMaxBars);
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
  record rec;  // its cell grid texts are views into *parsed
  if (auto st = readFile(*parsed, name, rec); !st) return base::Fail(st.error());
  if (auto st = checkCanvas(rec, name); !st) return base::Fail(st.error());

  auto d = doc::New(int(rec.width), int(rec.height));
  applyHeader(rec, path, name, *d, notices);
  dropUnusableRefs(rec, name, notices);
  applyColours(rec, *d);
  if (auto st = decodeLayers(rec, name, *d, notices); !st) return base::Fail(st.error());
  applyRig(rec, *d);
  applyAnim(rec, name, *d, notices);
  d->DropOrphanRims();
  d->Touch();
  return d;
}

base::Result<std::unique_ptr<doc::Document>> Load(const std::string& path, std::vector<std::string>* notices,
                                                  DiskStamp* stamp) {
  base::RemoveStaleTemporaries(path);
  auto bytes = base::ReadFile(path, kMaxFileBytes);
  if (!bytes) return base::Fail(bytes.error());
  auto d = Decode(*bytes, path, notices);
  if (!d) return d;
  if (stamp) *stamp = DiskStamp::Of(path, *bytes);
  NameIslandsAfterParts(**d);
  return d;
}

}  // namespace project
