/*
 * Converts library metadata between memory and its stored JSON form. Times become RFC 3339 text,
 * with 0 becoming an empty string and back, and tags are re-cleaned both ways. Tag identity rests
 * on the key from TagKey, which HasTag, addTag, removeTag and CleanTags all compare. Now() reads a
 * process-wide clock pointer that SetClock swaps.
 */
#include "userlib/meta.h"

#include <atomic>

#include "base/textcase.h"
#include "base/timefmt.h"
#include "base/textcase.h"

namespace userlib {

namespace {

// Read and swapped atomically; null selects base::NowUnix.
std::atomic<Clock> gClock{nullptr};

std::string FormatTime(Time t) { return t == 0 ? std::string() : base::FormatRFC3339(t); }

Time ParseTime(const std::string& s) {
  if (s.empty()) return 0;
  // Unparsable text falls back to 0, the same as never.
  return base::ParseRFC3339(s).value_or(0);
}

}  // namespace

Time Now() {
  Clock c = gClock.load();
  return c ? c() : base::NowUnix();
}

Clock SetClock(Clock c) { return gClock.exchange(c); }

StoredMeta Meta::Store() const { return StoredMeta{Name, CleanTags(Tags), FormatTime(Added), FormatTime(Used)}; }

void StoredMeta::Into(Meta& m) const {
  // The name is copied even when blank; Store::readSidecar puts back the item file's own name in
  // that case.
  m.Name = Name;
  m.Tags = CleanTags(Tags);
  m.Added = ParseTime(Added);
  m.Used = ParseTime(Used);
}

void StoredMeta::AppendTo(base::Json& obj) const {
  if (!Name.empty()) obj["name"] = Name;
  std::vector<std::string> tags = CleanTags(Tags);
  // Tags are cleaned again here, so the object never holds an empty or repeated key.
  if (!tags.empty()) obj["tags"] = tags;
  if (!Added.empty()) obj["added"] = Added;
  if (!Used.empty()) obj["used"] = Used;
}

StoredMeta StoredMeta::Read(base::FieldReader& r) {
  StoredMeta s;
  r("name", s.Name);
  r("tags", s.Tags);
  r("added", s.Added);
  r("used", s.Used);
  return s;
}

std::string DisplayName(const Meta& m) {
  std::string_view n = base::TrimSpace(m.Name);
  return n.empty() ? m.ID : std::string(n);
}

bool lessByName(const Meta& a, const Meta& b) {
  // Both names are lowered on every comparison; ids break ties between equal names.
  std::string la = base::ToLower(DisplayName(a)), lb = base::ToLower(DisplayName(b));
  if (la != lb) return la < lb;
  return a.ID < b.ID;
}

std::string TagKey(std::string_view tag) { return base::Slug(tag); }

std::vector<std::string> CleanTags(const std::vector<std::string>& tags) {
  std::vector<std::string> out, keys;
  for (const std::string& t : tags) {
    std::string_view trimmed = base::TrimSpace(t);
    std::string key = TagKey(trimmed);
    // keys tracks the keys already kept: for {" sky ", "sky"} only the first survives, trimmed to
    // "sky".
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(std::move(key));
    out.emplace_back(trimmed);
  }
  return out;
}

bool HasTag(const Meta& m, std::string_view tag) {
  std::string key = TagKey(tag);
  if (key.empty()) return false;
  for (const std::string& t : m.Tags) {
    if (TagKey(t) == key) return true;
  }
  return false;
}

bool addTag(Meta& m, std::string_view tag) {
  std::string_view trimmed = base::TrimSpace(tag);
  // Checked before appending, so another spelling of a carried key is refused and false returned.
  if (TagKey(trimmed).empty() || HasTag(m, trimmed)) return false;
  m.Tags.emplace_back(trimmed);
  return true;
}

bool removeTag(Meta& m, std::string_view tag) {
  std::string key = TagKey(tag);
  if (key.empty()) return false;
  size_t before = m.Tags.size();
  // Every spelling with the key goes, not only the first.
  std::erase_if(m.Tags, [&](const std::string& t) { return TagKey(t) == key; });
  return m.Tags.size() != before;
}

void Touch(Meta& m) { m.Used = Now(); }

}  // namespace userlib
