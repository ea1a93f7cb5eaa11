#pragma once
// Strict reading of the members of a JSON object into typed fields. A member
// that is absent or null leaves the field as it is; a member of the wrong type
// (or a number out of the field's range) records one error that names the
// member, and later reads are skipped. Used by every reader of the program's
// JSON files so that a damaged file is refused rather than half read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json.h"

namespace base {

class FieldReader {
 public:
  // where names the object in messages ("" for the top level, else a path
  // such as "session.workspaces[1]").
  explicit FieldReader(const Json& obj, std::string where = "");

  void operator()(std::string_view key, std::string& out);
  void operator()(std::string_view key, int& out);
  void operator()(std::string_view key, int64_t& out);
  void operator()(std::string_view key, float& out);
  void operator()(std::string_view key, bool& out);
  void operator()(std::string_view key, std::optional<bool>& out);
  void operator()(std::string_view key, std::vector<std::string>& out);
  void operator()(std::string_view key, std::map<std::string, std::string>& out);
  void operator()(std::string_view key, std::map<std::string, std::map<std::string, float>>& out);
  void operator()(std::string_view key, std::map<std::string, std::vector<std::string>>& out);

  // The member when present and not null (and no error so far), else null.
  const Json* Get(std::string_view key) const;
  // The path of a member for messages and nested readers.
  std::string Path(std::string_view key) const;

  bool Ok() const { return !err_.has_value(); }
  // Records an error unless one is recorded already.
  void Fail(base::Error e);
  // Records "<path> should be <want>, not <what the value is>".
  void WrongType(std::string_view path, std::string_view want, const Json& got);
  base::Status Status() const;

 private:
  const Json& obj_;
  std::string where_;
  std::optional<Error> err_;
};

// Conversions of single values (false and a message when the type is wrong).
bool JsonToString(const Json& j, std::string& out);
bool JsonToInt(const Json& j, int& out);
bool JsonToInt64(const Json& j, int64_t& out);
bool JsonToFloat(const Json& j, float& out);

// The name of a JSON value's type for messages ("a number", "a list", ...).
std::string_view JsonKindName(const Json& j);

}  // namespace base
