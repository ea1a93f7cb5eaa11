/*
 * Reads and writes theme JSON. Decode parses the text, has CheckTypes vet the top-level key types,
 * refuses a version above kVersion and then lets Fill write each section over a copy of Default,
 * so keys a file lacks keep the default theme's values. Load reads a bounded regular file and
 * passes it to Decode; Encode writes the whole record back, palette keys sorted, roles only when
 * there are any.
 */
#include "uitheme/codec.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "uitheme/fields.h"

namespace uitheme {

namespace {

using base::Json;

base::Error Invalid(std::string msg) { return base::Error(std::move(msg), base::ErrKind::Invalid); }

// Absent and null keys are treated alike, so every reader here skips both.
bool IsNull(const Json& doc, std::string_view key) {
  auto it = doc.find(key);
  return it == doc.end() || it->is_null();
}

// Text of a JSON value that must be a string; null reads as empty.
std::string Text(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// An absent or null map passes; otherwise it must be an object whose every value is a string or
// null.
base::Status CheckStringMap(const Json& doc, std::string_view key) {
  if (IsNull(doc, key)) return {};
  const Json& v = doc.at(key);
  if (!v.is_object()) return std::unexpected(Invalid(base::Sprintf("%q is not an object", key)));
  for (const auto& [k, item] : v.items())
    if (!item.is_string() && !item.is_null())
      return std::unexpected(Invalid(base::Sprintf("%s %q is not a string", key, k)));
  return {};
}

// Numbers go into a copy of the record that replaces out only after every field passes, so one bad
// key leaves the whole section untouched. Keys outside the table are ignored, and the editor range
// lo to hi is not applied here. The double is narrowed to float before the finite check, so 1e39
// becomes infinity and is refused.
template <class Record>
base::Status DecodeNumbers(const Json& doc, std::string_view section, std::span<const NumberField<Record>> fields,
                           Record& out) {
  if (IsNull(doc, section)) return {};
  const Json& obj = doc.at(section);
  if (!obj.is_object()) return std::unexpected(Invalid("not a JSON object"));
  Record r = out;
  for (const auto& f : fields) {
    auto it = obj.find(f.key);
    if (it == obj.end() || it->is_null()) continue;
    if (!it->is_number()) return std::unexpected(Invalid(base::Sprintf("%q is not a number", f.key)));
    float v = static_cast<float>(it->template get<double>());
    if (!std::isfinite(v)) return std::unexpected(Invalid(base::Sprintf("%q is not a finite number", f.key)));
    r.*f.field = v;
  }
  out = r;
  return {};
}

// Only sectionCaps is read; any other key under type is ignored.
base::Status DecodeType(const Json& doc, theme::Type& out) {
  if (IsNull(doc, "type")) return {};
  const Json& obj = doc.at("type");
  if (!obj.is_object()) return std::unexpected(Invalid("not a JSON object"));
  auto it = obj.find("sectionCaps");
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_boolean()) return std::unexpected(Invalid("\"sectionCaps\" is not true or false"));
  out.SectionCaps = it->get<bool>();
  return {};
}

// Keys that name no palette field are skipped. A null value reads as empty text, which ParseHex
// refuses, so a null entry fails the whole palette; changes land in a copy that replaces p only on
// success.
base::Status FillPalette(const Json& doc, Palette& p) {
  if (IsNull(doc, "palette")) return {};
  Palette next = p;
  for (const auto& [key, value] : doc.at("palette").items()) {
    rl::Color* field = PaletteField(next, key);
    if (!field) continue;
    auto c = ParseHex(Text(value));
    if (!c) return std::unexpected(base::Errorf("palette %q: %w", key, c.error()));
    *field = *c;
  }
  p = next;
  return {};
}

// An absent or empty roles object keeps the current map; otherwise the document's roles replace it
// entirely rather than merging, and one bad colour leaves it unchanged.
base::Status FillRoles(const Json& doc, theme::RoleMap& roles) {
  if (IsNull(doc, "roles") || doc.at("roles").empty()) return {};
  theme::RoleMap next;
  for (const auto& [key, value] : doc.at("roles").items()) {
    auto c = ParseHex(Text(value));
    if (!c) return std::unexpected(base::Errorf("role %q: %w", key, c.error()));
    next[key] = *c;
  }
  roles = std::move(next);
  return {};
}

// Null entries in tags become empty tags, since Text reads null as empty.
void FillMeta(const Json& doc, userlib::Meta& meta) {
  userlib::StoredMeta sm;
  if (!IsNull(doc, "name")) sm.Name = Text(doc.at("name"));
  if (!IsNull(doc, "tags"))
    for (const auto& tag : doc.at("tags")) sm.Tags.push_back(Text(tag));
  if (!IsNull(doc, "added")) sm.Added = Text(doc.at("added"));
  if (!IsNull(doc, "used")) sm.Used = Text(doc.at("used"));
  sm.Into(meta);
}

// The palette fields sorted by key, byte by byte: the writer's order.
const std::array<PaletteFieldInfo, kPaletteCount>& SortedPalette() {
  static const auto sorted = [] {
    auto s = kPaletteFields;
    std::sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return s;
  }();
  return sorted;
}

// A non-finite value is refused rather than written, since JSON has no spelling for infinity or
// NaN.
template <class Record>
base::Result<Json> EncodeNumbers(std::string_view section, std::span<const NumberField<Record>> fields,
                                 const Record& r) {
  Json obj = Json::object();
  for (const auto& f : fields) {
    float v = r.*f.field;
    if (!std::isfinite(v))
      return std::unexpected(Invalid(base::Sprintf("uitheme: %s: %q is not a finite number", section, f.key)));
    obj[std::string(f.key)] = base::JsonFloat(v);
  }
  return obj;
}

}  // namespace

namespace codec {

// The version must be an integer that fits int64: an unsigned value above INT64_MAX is refused
// here so that Version's read as int64 cannot wrap.
base::Status CheckTypes(const Json& doc) {
  if (!doc.is_object()) return std::unexpected(Invalid("the file is not a JSON object"));
  if (!IsNull(doc, "version")) {
    const Json& v = doc.at("version");
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)))
      return std::unexpected(Invalid("\"version\" is not an integer"));
  }
  for (std::string_view key : {"generator", "name", "added", "used"})
    if (!IsNull(doc, key) && !doc.at(key).is_string())
      return std::unexpected(Invalid(base::Sprintf("%q is not a string", key)));
  if (!IsNull(doc, "tags")) {
    const Json& tags = doc.at("tags");
    if (!tags.is_array()) return std::unexpected(Invalid("\"tags\" is not an array"));
    for (const auto& tag : tags)
      if (!tag.is_string() && !tag.is_null()) return std::unexpected(Invalid("\"tags\" holds a value that is not a string"));
  }
  if (auto s = CheckStringMap(doc, "palette"); !s) return s;
  if (auto s = CheckStringMap(doc, "roles"); !s) return s;
  return {};
}

// Relies on CheckTypes having already accepted the version's type.
int64_t Version(const Json& doc) {
  if (IsNull(doc, "version")) return 0;
  return doc.at("version").get<int64_t>();
}

// Sections fill in this order, each committing only on its own success, so a failure in shape
// leaves the palette and roles already written into t; the metadata comes last and cannot fail.
base::Status Fill(const Json& doc, Theme& t) {
  if (auto s = FillPalette(doc, t.Palette); !s) return s;
  if (auto s = FillRoles(doc, t.Roles); !s) return s;
  if (auto s = DecodeNumbers<theme::Shape>(doc, "shape", kShapeFields, t.Shape); !s)
    return std::unexpected(base::Errorf("%s: %w", "shape", s.error()));
  if (auto s = DecodeNumbers<Space>(doc, "space", kSpaceFields, t.Space); !s)
    return std::unexpected(base::Errorf("%s: %w", "space", s.error()));
  if (auto s = DecodeType(doc, t.Type); !s) return std::unexpected(base::Errorf("%s: %w", "type", s.error()));
  FillMeta(doc, t.Meta);
  return {};
}

}  // namespace codec

base::Result<Theme> Decode(std::string_view data, std::string_view name) {
  auto doc = base::ParseJson(data);
  if (!doc) return std::unexpected(base::Errorf("uitheme: %s is not valid JSON: %w", name, doc.error()));
  if (auto s = codec::CheckTypes(*doc); !s)
    return std::unexpected(base::Errorf("uitheme: %s is not valid JSON: %w", name, s.error()));
  if (int64_t v = codec::Version(*doc); v > kVersion)
    return std::unexpected(base::ErrorfK(base::ErrKind::Newer,
                                         "uitheme: %s is version %d, newer than this build understands (%d)", name, v,
                                         kVersion));
  // Starting from the default keeps unspecified values, while Builtin and the metadata are reset
  // so only the file's own metadata survives.
  Theme t = Default();
  t.Builtin = false;
  t.Meta = userlib::Meta{};
  if (auto s = codec::Fill(*doc, t); !s) return std::unexpected(base::Errorf("uitheme: %s: %w", name, s.error()));
  // A blank name falls back to the file name without a trailing .json, matched case-sensitively:
  // dusk.json gives dusk, while Dusk.JSON stays whole.
  if (base::TrimSpace(t.Meta.Name).empty()) {
    std::string_view stem = name;
    if (stem.size() >= 5 && stem.substr(stem.size() - 5) == ".json") stem.remove_suffix(5);
    t.Meta.Name = std::string(stem);
  }
  return t;
}

base::Result<Theme> Load(const std::string& path) {
  std::string name = base::BaseName(path);
  // Only a regular file of a theme's size is read: a pipe, a device or a
  // folder would block the frame or fill the memory.
  auto data = base::ReadFileText(path, kMaxFileBytes);
  if (!data) {
    // Size and type refusals get their own Invalid messages naming the file; other read errors are
    // wrapped.
    if (data.error().Is(base::ErrKind::NotRegular))
      return std::unexpected(Invalid(base::Sprintf("uitheme: %s is not a regular file", name)));
    if (data.error().Is(base::ErrKind::TooLarge))
      return std::unexpected(Invalid(base::Sprintf("uitheme: %s is too large to be a theme", name)));
    return std::unexpected(base::Errorf("uitheme: reading %s: %w", name, data.error()));
  }
  return Decode(*data, name);
}

base::Result<std::string> Encode(const Theme& t) {
  Json doc = Json::object();
  doc["version"] = kVersion;
  doc["generator"] = "Vorlie";
  t.Meta.Store().AppendTo(doc);

  Json palette = Json::object();
  // All twenty-one palette fields are written, in key order; roles are written only when the map
  // is not empty.
  for (const auto& f : SortedPalette()) palette[std::string(f.key)] = Hex(t.Palette.*f.field);
  doc["palette"] = std::move(palette);
  if (!t.Roles.empty()) {
    Json roles = Json::object();
    for (const auto& [name, c] : t.Roles) roles[name] = Hex(c);
    doc["roles"] = std::move(roles);
  }
  auto shape = EncodeNumbers<theme::Shape>("shape", kShapeFields, t.Shape);
  if (!shape) return std::unexpected(shape.error());
  doc["shape"] = std::move(*shape);
  auto space = EncodeNumbers<Space>("space", kSpaceFields, t.Space);
  if (!space) return std::unexpected(space.error());
  doc["space"] = std::move(*space);
  Json type = Json::object();
  type["sectionCaps"] = t.Type.SectionCaps;
  doc["type"] = std::move(type);
  return base::DumpJson(doc);
}

}  // namespace uitheme
