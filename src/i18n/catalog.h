#pragma once
// The loaded form of a translation catalog (internal to i18n and its tests).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "i18n/i18n.h"

namespace i18n::detail {

struct StrHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using StrMap = std::unordered_map<std::string, V, StrHash, std::equal_to<>>;

// Plural forms by category: one, few, many, other (empty = not given).
using Forms = std::array<std::string, 4>;

// One loaded language; never changes after loading.
struct Catalog {
  Lang lang;
  StrMap<std::string> text;
  StrMap<Forms> plural;
};

// Reads a catalog file's text. Anything unreadable leaves the catalog empty;
// entries of the wrong type and translations whose verbs differ from their
// key's are skipped.
Catalog Parse(std::string_view lang, std::string_view json);

// Makes c the active catalog (tests use it to install hand-made catalogs);
// it is kept until exit like every loaded catalog.
void Publish(Catalog c);

// The index of a category name in Forms, or -1.
int CategoryIndex(std::string_view name);

}  // namespace i18n::detail
