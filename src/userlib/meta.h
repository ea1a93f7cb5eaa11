#pragma once
// The metadata every user library item carries (id, name, tags, when it was
// added and last used), its stored JSON form, and the tag rules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "base/jsonfield.h"

namespace userlib {

// Library times are Unix seconds in UTC; 0 means never.
using Time = int64_t;

struct StoredMeta;

// Item types embed this record (as their first base, Go-style embedding: an
// item's fields ID, Name, ... read directly). Any type with
// Metadata() returning its Meta can be kept in a Store.
struct Meta {
  std::string ID;                 // the file stem; unique in the library; never changes
  std::string Name;               // display name
  std::vector<std::string> Tags;  // cleaned by CleanTags
  Time Added = 0;                 // when the item entered the library
  Time Used = 0;                  // when it was last used

  Meta& Metadata() { return *this; }
  const Meta& Metadata() const { return *this; }

  // The stored form (tags cleaned, times as RFC 3339 text).
  StoredMeta Store() const;
};

// The JSON form of a Meta: "name", "tags", "added", "used", each left out
// when empty. Embedded in the JSON item files and in sidecars.
struct StoredMeta {
  std::string Name;
  std::vector<std::string> Tags;
  std::string Added;
  std::string Used;

  // Copies into m: the name as stored, the cleaned tags, and the times
  // (any offset accepted; an empty or unparsable time becomes 0). ID stays.
  void Into(Meta& m) const;
  // Appends the non-empty keys to a JSON object, in order.
  void AppendTo(base::Json& obj) const;
  // Reads the four keys of an object (type errors are recorded in r).
  static StoredMeta Read(base::FieldReader& r);
};

// The current time (whole seconds, UTC). Tests may replace the clock.
Time Now();
using Clock = Time (*)();
// Installs a clock (nullptr restores the system clock); returns the old one.
Clock SetClock(Clock c);

// The trimmed name, or the id when the trimmed name is empty.
std::string DisplayName(const Meta& m);
// Name order: display names lowered, byte by byte; then ids.
bool lessByName(const Meta& a, const Meta& b);

// Tags. Two tags are the same when their keys (base::Slug) are equal; a
// text whose key is empty is not a tag.
std::string TagKey(std::string_view tag);
// Trims each tag and drops empty keys and repeated keys; order and first
// spellings are kept.
std::vector<std::string> CleanTags(const std::vector<std::string>& tags);
bool HasTag(const Meta& m, std::string_view tag);
// Appends the trimmed tag unless its key is empty or already carried.
bool addTag(Meta& m, std::string_view tag);
// Drops every tag with the tag's key; true when any was dropped.
bool removeTag(Meta& m, std::string_view tag);

// One row of a library's tag vocabulary.
struct TagCount {
  std::string Tag;  // as first written (trimmed)
  std::string Key;
  int N = 0;        // items carrying it
};

// Sets the item's Used time to now (memory only).
void Touch(Meta& m);

}  // namespace userlib
