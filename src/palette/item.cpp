/*
 * Reads and writes the JSON palette files of the library and serves the palettes embedded under
 * the built-in prefix. Load reads a file and passes its base name and bytes to Decode, which reads
 * every member with one FieldReader, reports any type error as invalid JSON, rejects a newer
 * version, then fills defaults, takes the id from the file name and copies the name into the
 * palette. Encode writes the same members in a fixed order and leaves out empty optional ones. The
 * built-ins are decoded once into a list sorted by id, which Builtins, FindBuiltin and BuiltinRev
 * search or copy, and StateOf compares an item's stored revision with its current fingerprint and
 * with the shipped one.
 */
#include "palette/item.h"

#include <algorithm>
#include <climits>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "config/config.h"
#include "base/jsonfield.h"
#include "embed/embed.h"

namespace palette {

namespace {

// The key part after this prefix is passed to Decode as the file name, so
// "palette/builtins/grid.json" gives the id "grid".
constexpr std::string_view kBuiltinPrefix = "palette/builtins/";

// Every decode failure, field type errors included, is wrapped under ErrKind::Invalid with the
// file name in front.
base::Error Invalid(std::string_view fileName, const base::Error& cause) {
  return base::ErrorfK(base::ErrKind::Invalid, "palette: %s is not valid JSON: %w", fileName, cause);
}

// The "origin" object: both members are texts.
base::Status ReadOrigin(base::FieldReader& r, std::optional<Origin>& out) {
  // An absent "origin" is no error and leaves out as it was.
  const base::Json* v = r.Get("origin");
  if (!v) return {};
  if (!v->is_object()) {
    r.WrongType(r.Path("origin"), "an object", *v);
    return r.Status();
  }
  Origin o;
  base::FieldReader sub(*v, r.Path("origin"));
  sub("builtin", o.Builtin);
  sub("rev", o.Rev);
  // A member of the wrong type fails the whole origin; the error is also handed to the outer
  // reader so the single Status check in Decode sees it.
  if (auto st = sub.Status(); !st) {
    r.Fail(st.error());
    return st;
  }
  // out is set only when every member read, so a bad origin never leaves a half-filled value.
  out = std::move(o);
  return {};
}

// "colors": a list whose text entries are colours; other entries, and texts
// that are no colour, are skipped.
base::Status ReadColors(base::FieldReader& r, std::vector<doc::Color>& out) {
  const base::Json* v = r.Get("colors");
  if (!v) return {};
  if (!v->is_array()) {
    r.WrongType(r.Path("colors"), "a list of texts", *v);
    return r.Status();
  }
  for (const base::Json& e : *v) {
    // The limit counts kept colours, not entries: skipped entries do not use it up, and with 600
    // valid entries the first 512 are kept.
    if (int(out.size()) >= kMaxColors) break;
    if (!e.is_string()) continue;
    if (auto c = doc::ParseHex(e.get_ref<const std::string&>())) out.push_back(*c);
  }
  return {};
}

// Cuts at the last dot only, so "dots.v2.json" gives "dots.v2"; a name without a dot is kept
// whole.
std::string_view Stem(std::string_view fileName) {
  size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

// The built-ins, decoded once for the whole run.
const std::vector<Item>& Shipped() {
  // A function-local static: decoded on the first call, with initialisation that C++ makes
  // thread-safe, and shared by every later call.
  static const std::vector<Item> list = [] {
    std::vector<Item> out;
    for (std::string_view key : embed::List(kBuiltinPrefix)) {
      auto bytes = embed::Get(key);
      if (!bytes) continue;
      auto it = Decode(key.substr(kBuiltinPrefix.size()), *bytes);
      // A built-in that fails to decode is left out without any error.
      if (!it || it->Pal->Colors.empty()) continue;
      // A built-in file without an origin gets one naming itself with the fingerprint of its
      // decoded palette, so each listed built-in counts as Installed.
      if (!it->Installed()) it->Origin = palette::Origin{it->ID, doc::PaletteRev(it->Pal)};
      out.push_back(std::move(*it));
    }
    // Sorted by id so FindShipped can use a binary search.
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.ID < b.ID; });
    return out;
  }();
  return list;
}

// Returns a pointer into the static list, valid for the whole run; the public callers copy the
// item before handing it out.
const Item* FindShipped(std::string_view id) {
  const auto& list = Shipped();
  // lower_bound finds the first id not below the one asked for; the equality check below makes the
  // match exact and case-sensitive.
  auto pos = std::lower_bound(list.begin(), list.end(), id, [](const Item& a, std::string_view b) { return a.ID < b; });
  if (pos == list.end() || pos->ID != id) return nullptr;
  return &*pos;
}

}  // namespace

// Only the base name reaches messages and Decode, so the id is the file stem whatever folder the
// file is in.
base::Result<Item> Load(const std::string& path) {
  std::string name = base::BaseName(path);
  auto bytes = base::ReadFile(path, kMaxFileBytes);
  if (!bytes) return base::Fail(base::Errorf("palette: reading %s: %w", name, bytes.error()));
  return Decode(name, *bytes);
}

base::Result<Item> Decode(std::string_view fileName, std::span<const uint8_t> bytes) {
  // Views the same bytes as characters without copying them.
  return Decode(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

base::Result<Item> Decode(std::string_view fileName, std::string_view text) {
  auto doc = base::ParseJson(text);
  if (!doc) return base::Fail(Invalid(fileName, doc.error()));
  if (!doc->is_object()) return base::Fail(Invalid(fileName, base::Error("the file is not a JSON object")));

  base::FieldReader r(*doc);
  // A missing "version" stays 0 and passes the newer-version check, so such files are read as
  // current.
  int64_t version = 0;
  r("version", version);
  std::string generator;
  r("generator", generator);
  // The library metadata is read from the same reader before the item exists and applied further
  // down, after all checks pass.
  userlib::StoredMeta stored = userlib::StoredMeta::Read(r);
  Item it;
  r("description", it.Pal->Description);
  r("author", it.Pal->Author);
  int64_t columns = 0;
  r("columns", columns);
  r("onKnife", it.Pal->OnKnife);
  (void)ReadOrigin(r, it.Origin);
  (void)ReadColors(r, it.Pal->Colors);
  // Type errors from every member are checked here at once; because this comes first, a file with
  // both a bad member and a newer version reports the bad member.
  if (auto st = r.Status(); !st) return base::Fail(Invalid(fileName, st.error()));
  if (version > kVersion) {
    return base::Fail(base::ErrorfK(base::ErrKind::Newer,
                                    "palette: %s is version %d, newer than this build understands (%d)", fileName,
                                    version, kVersion));
  }
  // A column count the swatch grid cannot use reads as "no preference".
  it.Pal->Columns = columns > 0 && columns <= INT_MAX ? int(columns) : 0;
  // A palette is never left empty: a file with no usable colour gets one opaque white.
  if (it.Pal->Colors.empty()) it.Pal->Colors.push_back(doc::Color{255, 255, 255, 255});

  stored.Into(it);
  // Set after stored.Into, so the id always comes from the file name.
  it.ID = std::string(Stem(fileName));
  // A blank or all-space name falls back to the id, e.g. "   " in blank.json gives the name
  // "blank".
  if (base::TrimSpace(it.Name).empty()) it.Name = it.ID;
  // Last step, so the palette's name matches the item's final name.
  it.sync();
  return it;
}

base::Result<std::vector<uint8_t>> Encode(const Item& item) {
  base::Json j = base::Json::object();
  // The key order written here is what the tests compare byte for byte.
  j["version"] = kVersion;
  j["generator"] = "Vorlie";
  item.Store().AppendTo(j);
  const doc::Palette& p = *item.Pal;
  if (!p.Description.empty()) j["description"] = p.Description;
  if (!p.Author.empty()) j["author"] = p.Author;
  // Zero means no preference and is left out; Decode reads a missing "columns" back as 0.
  if (p.Columns != 0) j["columns"] = p.Columns;
  if (item.Origin) j["origin"] = base::Json{{"builtin", item.Origin->Builtin}, {"rev", item.Origin->Rev}};
  if (p.OnKnife) j["onKnife"] = true;
  base::Json colors = base::Json::array();
  // As the tests show, an opaque colour is written with six digits and any other with an extra
  // alpha pair.
  for (doc::Color c : p.Colors) colors.push_back(doc::HexA(c));
  j["colors"] = std::move(colors);
  auto text = base::DumpJson(j);
  if (!text) return base::Fail(text.error());
  return std::vector<uint8_t>(text->begin(), text->end());
}

std::string SuggestFileName(const Item& item, std::string_view ext) {
  std::string slug = config::Slug(item.Name);
  if (slug.empty()) slug = "palette";
  return slug + std::string(ext);
}

// Returns a copy; the Item copy constructor copies the palette contents, so edits by the caller do
// not reach the shared list.
std::vector<Item> Builtins() { return Shipped(); }

std::optional<Item> FindBuiltin(std::string_view id) {
  const Item* it = FindShipped(id);
  if (!it) return std::nullopt;
  return *it;
}

std::string BuiltinRev(std::string_view id) {
  const Item* it = FindShipped(id);
  // The empty string for an unshipped id is what StateOf reads as "no newer version".
  return it ? doc::PaletteRev(it->Pal) : std::string();
}

// edited compares the palette's current fingerprint with the stored revision; newer compares the
// shipped revision with it. E.g. stored "a", current "a", shipped "b" gives Newer; an empty
// shippedRev never counts as newer.
State StateOf(const Item* item, std::string_view shippedRev) {
  if (!item || !item->Installed()) return State::NotOurs;
  const std::string& rev = item->Origin->Rev;
  bool edited = doc::PaletteRev(item->Pal) != rev;
  bool newer = !shippedRev.empty() && shippedRev != rev;
  if (edited && newer) return State::EditedNewer;
  if (edited) return State::Edited;
  if (newer) return State::Newer;
  return State::AsShipped;
}

base::Error errNotOurs(std::string_view id) {
  return base::Errorf("palette %q did not come from the app, so there is nothing to go back to", id);
}

}  // namespace palette
