#include "export/glb/json.h"

#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace exporter::glb {

std::string FormatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The shortest digits that read back to v, as d.ddde±x.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, size_t(r.ptr - buf));
  const size_t e = sci.find('e');
  std::string out;
  std::string_view mant = sci.substr(0, e);
  if (mant.front() == '-') out += '-', mant.remove_prefix(1);
  int exp10 = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exp10);
  const float a = std::fabs(v);
  if (a < 1e-6f || a >= 1e21f) {
    out += mant;
    out += exp10 < 0 ? "e-" : "e+";
    out += std::to_string(exp10 < 0 ? -exp10 : exp10);
    return out;
  }
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  if (exp10 < 0) {
    out += "0.";
    out.append(size_t(-exp10 - 1), '0');
    out += digits;
  } else {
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

void quote(std::string& out, const std::string& raw) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string s = base::ValidUTF8(raw) ? raw : base::ReplaceInvalidUTF8(raw);
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<':
      case '>':
      case '&':
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

struct writer {
  std::string out;
  int indent = 0;
  bool bad = false;

  void newline(int depth) {
    if (indent == 0) return;
    out += '\n';
    out.append(size_t(depth) * size_t(indent), ' ');
  }

  // The nesting of the trees written here is fixed by their shape (a dozen
  // levels at most), so plain recursion is safe.
  void value(const base::Json& j, int depth) {
    switch (j.type()) {
      case base::Json::value_t::null: out += "null"; break;
      case base::Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; break;
      case base::Json::value_t::number_integer: out += std::to_string(j.get<int64_t>()); break;
      case base::Json::value_t::number_unsigned: out += std::to_string(j.get<uint64_t>()); break;
      case base::Json::value_t::number_float: {
        const float f = float(j.get<double>());
        if (!std::isfinite(f)) bad = true;
        out += FormatFloat(f);
        break;
      }
      case base::Json::value_t::string: quote(out, j.get_ref<const std::string&>()); break;
      case base::Json::value_t::array: {
        out += '[';
        if (j.empty()) {
          out += ']';
          break;
        }
        bool first = true;
        for (const auto& e : j) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          value(e, depth + 1);
        }
        newline(depth);
        out += ']';
        break;
      }
      case base::Json::value_t::object: {
        out += '{';
        if (j.empty()) {
          out += '}';
          break;
        }
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
          if (!first) out += ',';
          first = false;
          newline(depth + 1);
          quote(out, it.key());
          out += indent ? ": " : ":";
          value(it.value(), depth + 1);
        }
        newline(depth);
        out += '}';
        break;
      }
      default: bad = true; break;  // binary and discarded values are never built here
    }
  }
};

}  // namespace

base::Result<std::string> Marshal(const base::Json& j, int indent) {
  writer w;
  w.indent = indent < 0 ? 0 : indent;
  w.value(j, 0);
  if (w.bad) return base::Fail("json: unsupported value: a number that is not finite", base::ErrKind::Invalid);
  if (w.indent) w.out += '\n';
  return std::move(w.out);
}

}  // namespace exporter::glb
