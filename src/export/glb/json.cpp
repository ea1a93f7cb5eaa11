/*
 * Produces JSON text: FormatFloat renders 32-bit floats, quote escapes strings, and Writer emits
 * tokens one at a time, keeping one flag per open container to know whether a comma and line break
 * are due. value walks a base::Json tree recursively through the same Writer calls, and Marshal
 * wraps that with a fresh Writer. Non-finite floats still get text, but they set a flag that makes
 * Finish fail, so the error appears only when the text is taken.
 */
#include "export/glb/json.h"

#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace exporter::glb {

std::string FormatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // Negative zero keeps its sign as "-0".
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The shortest digits that read back to v, as d.ddde±x.
  char buf[64];
  // Scientific form with no precision gives the shortest digits that read back to v, so 0.0625
  // becomes "6.25e-02".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, size_t(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string out;
  std::string_view mant = sci.substr(0, e);
  if (mant.front() == '-') out += '-', mant.remove_prefix(1);
  int exp10 = 0;
  // The '+' is skipped because std::from_chars does not accept a leading plus sign.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exp10);
  const float a = std::fabs(v);
  // Outside [1e-6, 1e21) the mantissa is kept with an unpadded exponent: 1e-7 becomes "1e-7",
  // 3.4e38 becomes "3.4e+38".
  if (a < 1e-6f || a >= 1e21f) {
    out += mant;
    out += exp10 < 0 ? "e-" : "e+";
    out += std::to_string(exp10 < 0 ? -exp10 : exp10);
    return out;
  }
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  // For 0.0625, digits "625" and exponent −2 give "0." plus one zero plus "625".
  if (exp10 < 0) {
    out += "0.";
    out.append(size_t(-exp10 - 1), '0');
    out += digits;
  } else {
    // The digits before the point number the exponent plus one: 100 has digits "1" and exponent 2,
    // so three places, "100"; −2.75 has one place, "2.75".
    const size_t whole = size_t(exp10) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole);
      out += '.';
      out += digits.substr(whole);
    }
  }
  return out;
}

namespace {

void quote(std::string& out, std::string_view raw) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string repaired;
  // Bad UTF-8 is replaced before escaping, so the output is always valid UTF-8.
  if (!base::ValidUTF8(raw)) {
    repaired = base::ReplaceInvalidUTF8(raw);
    raw = repaired;
  }
  out += '"';
  size_t plain = 0;  // start of the run of characters copied as they are
  for (size_t i = 0; i < raw.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    // Runs of ordinary bytes, including the bytes of multi-byte UTF-8 characters, are copied in
    // one append when the run ends.
    if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') continue;
    out.append(raw, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(raw, plain, raw.size() - plain);
  out += '"';
}

// The nesting of the trees written here is fixed by their shape (a dozen
// levels at most), so plain recursion is safe.
void value(Writer& w, const base::Json& j) {
  switch (j.type()) {
    case base::Json::value_t::null: w.Null(); break;
    case base::Json::value_t::boolean: w.Bool(j.get<bool>()); break;
    case base::Json::value_t::number_integer: w.Int(j.get<int64_t>()); break;
    case base::Json::value_t::number_unsigned: w.Int(int64_t(j.get<uint64_t>())); break;
    // Every float in a tree is narrowed to 32 bits before writing.
    case base::Json::value_t::number_float: w.Float(float(j.get<double>())); break;
    case base::Json::value_t::string: w.String(j.get_ref<const std::string&>()); break;
    case base::Json::value_t::array:
      w.BeginArray();
      for (const auto& e : j) value(w, e);
      w.EndArray();
      break;
    case base::Json::value_t::object:
      w.BeginObject();
      for (auto it = j.begin(); it != j.end(); ++it) {
        w.Key(it.key());
        value(w, it.value());
      }
      w.EndObject();
      break;
    default: w.Float(NAN); break;  // binary and discarded values are never built here
  }
}

}  // namespace

void Writer::newline(size_t depth) {
  // With indent 0 no line breaks are written, which is what makes the text compact.
  if (indent_ == 0) return;
  out_ += '\n';
  out_.append(depth * size_t(indent_), fill_);
}

void Writer::element() {
  // A value right after its key goes on the same line with no comma.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // At top level there is no container, so nothing separates values.
  if (first_.empty()) return;
  if (!first_.back()) out_ += ',';
  first_.back() = false;
  // Members and elements are indented one level deeper than the container's opening line.
  newline(first_.size());
}

Writer& Writer::BeginObject() {
  element();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

Writer& Writer::BeginArray() {
  element();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

Writer& Writer::EndObject() {
  // An empty container closes on the same line ("{}" or "[]"); a full one closes on its own line
  // at the parent's depth.
  const bool empty = first_.empty() || first_.back();
  if (!first_.empty()) first_.pop_back();
  if (!empty) newline(first_.size());
  out_ += '}';
  return *this;
}

Writer& Writer::EndArray() {
  const bool empty = first_.empty() || first_.back();
  if (!first_.empty()) first_.pop_back();
  if (!empty) newline(first_.size());
  out_ += ']';
  return *this;
}

Writer& Writer::Key(std::string_view k) {
  element();
  quote(out_, k);
  // Indented text puts a space after the colon; compact text does not.
  out_ += indent_ ? ": " : ":";
  afterKey_ = true;
  return *this;
}

Writer& Writer::String(std::string_view s) {
  element();
  quote(out_, s);
  return *this;
}

Writer& Writer::Int(int64_t v) {
  element();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
  return *this;
}

Writer& Writer::Float(float v) {
  element();
  // The flag stays set, so one bad number fails the whole text at Finish.
  if (!std::isfinite(v)) bad_ = true;
  out_ += FormatFloat(v);
  return *this;
}

Writer& Writer::Bool(bool v) {
  element();
  out_ += v ? "true" : "false";
  return *this;
}

Writer& Writer::Null() {
  element();
  out_ += "null";
  return *this;
}

base::Result<std::string> Writer::Finish() {
  if (bad_) return base::Fail("json: unsupported value: a number that is not finite", base::ErrKind::Invalid);
  // Tabbed writers turn finalBreak_ off and so end without a line break.
  if (indent_ && finalBreak_) out_ += '\n';
  return std::move(out_);
}

Writer& Writer::Value(const base::Json& j) {
  value(*this, j);
  return *this;
}

base::Result<std::string> Marshal(const base::Json& j, int indent) {
  Writer w(indent);
  w.Value(j);
  return w.Finish();
}

}  // namespace exporter::glb
