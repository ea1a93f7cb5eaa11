/*
 * Converts single JSON values to C++ types with range checks, and builds FieldReader on top of
 * them to read the members of one object into fields while keeping only the first error. Each
 * operator() looks its member up with Get, which answers null once an error is recorded, when the
 * object is not an object, or when the member is absent or null. A converter then decides whether
 * the value fits, and a mismatch reaches Fail through WrongType or BadNumber. Lists and maps are
 * built in a local and moved into the field only after every element has converted, so a failed
 * read leaves the field as it was.
 */
#include "base/jsonfield.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/sprintf.h"

namespace base {

// Signed and unsigned integers both read as "a whole number", so a message never depends on how
// the parser happened to store a value.
std::string_view JsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    default: return "an unknown value";
  }
}

bool JsonToString(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get_ref<const std::string&>();
  return true;
}

// A non-negative integer may arrive as unsigned: 9223372036854775808 is above INT64_MAX and is
// refused rather than wrapped to a negative value. A float such as 3.0 is refused because only the
// integer kinds pass.
bool JsonToInt64(const Json& j, int64_t& out) {
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = int64_t(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  return false;
}

// Narrows after the 64-bit check: 3000000000 passes JsonToInt64 but exceeds INT_MAX (2147483647),
// so the answer is false and out is untouched.
bool JsonToInt(const Json& j, int& out) {
  int64_t v = 0;
  if (!JsonToInt64(j, v)) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = int(v);
  return true;
}

// Accepts integers as well as floats. 1e39 is a finite double but lies above FLT_MAX (about
// 3.4e38), so it is refused instead of turning into infinity.
bool JsonToFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
  out = float(d);
  return true;
}

FieldReader::FieldReader(const Json& obj, std::string where) : obj_(obj), where_(std::move(where)) {}

// With where "session.workspaces[1]" and key "name" this gives "session.workspaces[1].name"; at
// the top level it gives just "name".
std::string FieldReader::Path(std::string_view key) const {
  if (where_.empty()) return std::string(key);
  std::string p = where_;
  p += '.';
  p += key;
  return p;
}

// The first error wins, and its kind is forced to Invalid whatever the caller passed, so every
// failure of a reader has the same kind.
void FieldReader::Fail(Error e) {
  if (!err_) {
    e.kind = ErrKind::Invalid;
    err_ = std::move(e);
  }
}

void FieldReader::WrongType(std::string_view path, std::string_view want, const Json& got) {
  Fail(Errorf("%q should be %s, not %s", path, want, JsonKindName(got)));
}

base::Status FieldReader::Status() const {
  if (err_) return base::Fail(*err_);
  return {};
}

// After an error every later read sees null and becomes a no-op. A non-object obj reads as if all
// its members were absent and records no error.
const Json* FieldReader::Get(std::string_view key) const {
  if (err_ || !obj_.is_object()) return nullptr;
  auto it = obj_.find(key);
  if (it == obj_.end() || it->is_null()) return nullptr;
  return &*it;
}

void FieldReader::operator()(std::string_view key, std::string& out) {
  const Json* v = Get(key);
  if (v && !JsonToString(*v, out)) WrongType(Path(key), "a text", *v);
}

namespace {

// A number member that did not convert: out of range when it is a number of
// the kind wanted, else of the wrong type.
void BadNumber(FieldReader& r, const std::string& path, const Json& v, bool rightKind, std::string_view want) {
  // For an int field, 3000000000 is an integer, so the message is "out of range"; 2.5 is not, so
  // it gets "should be a whole number, not a number".
  if (rightKind) {
    r.Fail(Errorf("%q is out of range", path));
  } else {
    r.WrongType(path, want, v);
  }
}

}  // namespace

void FieldReader::operator()(std::string_view key, int& out) {
  const Json* v = Get(key);
  if (v && !JsonToInt(*v, out)) BadNumber(*this, Path(key), *v, v->is_number_integer(), "a whole number");
}

void FieldReader::operator()(std::string_view key, int64_t& out) {
  const Json* v = Get(key);
  if (v && !JsonToInt64(*v, out)) BadNumber(*this, Path(key), *v, v->is_number_integer(), "a whole number");
}

void FieldReader::operator()(std::string_view key, float& out) {
  const Json* v = Get(key);
  // Every number that fails JsonToFloat (such as 1e39) is out of range; only a value that is not a
  // number gets the wrong-type message.
  if (v && !JsonToFloat(*v, out)) BadNumber(*this, Path(key), *v, v->is_number(), "a number");
}

void FieldReader::operator()(std::string_view key, bool& out) {
  const Json* v = Get(key);
  if (!v) return;
  if (v->is_boolean()) {
    out = v->get<bool>();
  } else {
    WrongType(Path(key), "a boolean", *v);
  }
}

// Get is checked first so that an absent or null member leaves out empty instead of setting it to
// false. Ok() keeps a member of the wrong type from setting it.
void FieldReader::operator()(std::string_view key, std::optional<bool>& out) {
  if (!Get(key)) return;
  bool b = false;
  (*this)(key, b);
  if (Ok()) out = b;
}

namespace {

// An element's error is named by the list path with "[]" and no index, for example "tags[]" should
// be a text. false tells the caller to stop reading.
bool ReadStringList(FieldReader& r, const Json& v, const std::string& path, std::vector<std::string>& out) {
  if (!v.is_array()) {
    r.WrongType(path, "a list of texts", v);
    return false;
  }
  std::vector<std::string> list;
  list.reserve(v.size());
  for (const auto& e : v) {
    std::string s;
    if (!JsonToString(e, s)) {
      r.WrongType(path + "[]", "a text", e);
      return false;
    }
    list.push_back(std::move(s));
  }
  out = std::move(list);
  return true;
}

}  // namespace

void FieldReader::operator()(std::string_view key, std::vector<std::string>& out) {
  const Json* v = Get(key);
  if (v) ReadStringList(*this, *v, Path(key), out);
}

void FieldReader::operator()(std::string_view key, std::map<std::string, std::string>& out) {
  const Json* v = Get(key);
  if (!v) return;
  if (!v->is_object()) return WrongType(Path(key), "an object", *v);
  std::map<std::string, std::string> m;
  // items() visits members in file order, but m is a std::map, so the result is sorted by key.
  for (const auto& [k, e] : v->items()) {
    std::string s;
    if (!JsonToString(e, s)) return WrongType(Path(key) + "." + k, "a text", e);
    m[k] = std::move(s);
  }
  out = std::move(m);
}

void FieldReader::operator()(std::string_view key, std::map<std::string, std::map<std::string, float>>& out) {
  const Json* v = Get(key);
  if (!v) return;
  if (!v->is_object()) return WrongType(Path(key), "an object", *v);
  std::map<std::string, std::map<std::string, float>> m;
  for (const auto& [id, inner] : v->items()) {
    std::string p = Path(key) + "." + id;
    // An id whose value is null is left out of the result entirely, unlike the map of lists below,
    // where a null value gives an empty entry.
    if (inner.is_null()) continue;
    if (!inner.is_object()) return WrongType(p, "an object", inner);
    std::map<std::string, float>& dst = m[id];
    for (const auto& [k, e] : inner.items()) {
      float f = 0;
      if (!JsonToFloat(e, f)) return BadNumber(*this, p + "." + k, e, e.is_number(), "a number");
      dst[k] = f;
    }
  }
  out = std::move(m);
}

void FieldReader::operator()(std::string_view key, std::map<std::string, std::vector<std::string>>& out) {
  const Json* v = Get(key);
  if (!v) return;
  if (!v->is_object()) return WrongType(Path(key), "an object", *v);
  std::map<std::string, std::vector<std::string>> m;
  for (const auto& [id, list] : v->items()) {
    if (list.is_null()) {
      // Creates an empty list, so the id still appears in the result.
      m[id];
      continue;
    }
    // On failure the error is already recorded; out stays as it was because m is local.
    if (!ReadStringList(*this, list, Path(key) + "." + id, m[id])) return;
  }
  out = std::move(m);
}

}  // namespace base
