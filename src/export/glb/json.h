#pragma once
// The JSON text of export files: members in the order they were added,
// 32-bit floats in their shortest round-trip form (exponent form below 1e-6
// and from 1e21 on, as in 1e-7), "<", ">" and "&" escaped as \u003c, \u003e
// and \u0026, invalid UTF-8 replaced by U+FFFD, and non-finite numbers
// refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json.h"

namespace exporter::glb {

// A float member of a tree passed to Marshal. Floats are stored as doubles
// holding a 32-bit value exactly; integers stay integers.
inline base::Json Float(float v) { return base::Json(double(v)); }

// The text of a 32-bit float in the form above; "NaN" or "±Inf" otherwise.
std::string FormatFloat(float v);

// Writes JSON text straight into a string: values, and members after Key,
// separated and indented as they come.
class Writer {
 public:
  // Compact when indent is 0, else that many spaces a level.
  explicit Writer(int indent = 0) : indent_(indent < 0 ? 0 : indent) {}
  // One tab a level and no final line break (the block model's layout).
  static Writer Tabbed() {
    Writer w(1);
    w.fill_ = '\t';
    w.finalBreak_ = false;
    return w;
  }

  Writer& BeginObject();
  Writer& EndObject();
  Writer& BeginArray();
  Writer& EndArray();
  // Room for n bytes of text, when the caller can tell.
  Writer& Reserve(size_t n) {
    out_.reserve(n);
    return *this;
  }
  // The next value is this member's.
  Writer& Key(std::string_view k);
  Writer& String(std::string_view s);
  Writer& Int(int64_t v);
  Writer& Float(float v);
  Writer& Bool(bool v);
  Writer& Null();
  // A whole tree (floats as in Float).
  Writer& Value(const base::Json& j);

  // The text, with a final line break when indented with spaces; fails when
  // a number was not finite.
  base::Result<std::string> Finish();

 private:
  void element();
  void newline(size_t depth);

  std::string out_;
  int indent_ = 0;
  char fill_ = ' ';
  bool finalBreak_ = true;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
  bool bad_ = false;
};

// Compact text when indent is 0; otherwise each member and element on its
// own line, indented by that many spaces a level, with a final line break.
base::Result<std::string> Marshal(const base::Json& j, int indent = 0);

}  // namespace exporter::glb
