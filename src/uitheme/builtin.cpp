/*
 * Builds the built-in themes, whose ids are the two embedded documents followed by the computed
 * variants. A variant id is built by its spec; any other id is decoded from its embedded JSON and
 * stamped with that id. List and Default build once into function statics, and a built-in that
 * fails there ends the process through Fatal.
 */
#include <cstdio>
#include <cstdlib>

#include "base/sprintf.h"
#include "base/textcase.h"
#include "embed/embed.h"
#include "uitheme/codec.h"
#include "uitheme/variant.h"

namespace uitheme {

namespace {

// The two embedded themes, then the computed variants.
constexpr std::string_view kEmbedded[] = {"organic", "night-wave"};

[[noreturn]] void Fatal(const std::string& msg) {
  std::fprintf(stderr, "%s\n", msg.c_str());
  std::exit(1);
}

// Decodes an embedded document completely over an all-zero theme.
base::Result<Theme> DecodeEmbedded(std::string_view id) {
  std::string key = "uitheme/themes/" + std::string(id) + ".json";
  auto data = embed::Get(key);
  if (!data) return std::unexpected(base::Errorf("no embedded document %s", key));
  std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  auto doc = base::ParseJson(text);
  if (!doc) return std::unexpected(doc.error());
  if (auto s = codec::CheckTypes(*doc); !s) return std::unexpected(s.error());
  // A document newer than kVersion is refused with the Newer kind, as user files are.
  if (int64_t v = codec::Version(*doc); v > kVersion)
    return std::unexpected(
        base::ErrorfK(base::ErrKind::Newer, "version %d, newer than this build understands (%d)", v, kVersion));
  Theme t;
  if (auto s = codec::Fill(*doc, t); !s) return std::unexpected(s.error());
  return t;
}

const std::vector<Theme>& List() {
  static const std::vector<Theme> list = [] {
    std::vector<Theme> out;
    for (std::string_view id : BuiltinIDs()) {
      auto t = BuildBuiltin(id);
      if (!t) Fatal(base::Sprintf("uitheme: built-in %s: %v", id, t.error()));
      out.push_back(std::move(*t));
    }
    return out;
  }();
  return list;
}

}  // namespace

base::Result<Theme> BuildBuiltin(std::string_view id) {
  // Variants are looked up first, so a variant id never reaches the embedded-document path.
  if (const variantSpec* v = FindVariant(id)) return v->build();
  auto t = DecodeEmbedded(id);
  if (!t) return t;
  // The id and the Builtin flag come from here, not from the document; a blank or all-white-space
  // name falls back to the id.
  t->Meta.ID = std::string(id);
  t->Builtin = true;
  if (base::TrimSpace(t->Meta.Name).empty()) t->Meta.Name = std::string(id);
  return t;
}

const Theme& Default() {
  static const Theme def = [] {
    auto t = BuildBuiltin("organic");
    if (!t) Fatal(base::Sprintf("uitheme: the %s document does not parse: %v", "organic", t.error()));
    return std::move(*t);
  }();
  return def;
}

std::vector<Theme> Builtins() { return List(); }

std::vector<std::string_view> BuiltinIDs() {
  std::vector<std::string_view> ids(std::begin(kEmbedded), std::end(kEmbedded));
  for (const auto& v : Variants()) ids.push_back(v.ID);
  return ids;
}

// A linear search of the cached list, in list order, returning a copy of the first match.
std::optional<Theme> FindBuiltin(std::string_view id) {
  for (const Theme& t : List())
    if (t.Meta.ID == id) return t;
  return std::nullopt;
}

}  // namespace uitheme
