/*
 * Implements a printf whose arguments are checked at run time. SprintfV walks the format, parses
 * each directive's flags, width, precision and verb into a Spec, takes the next Arg, and passes
 * both to formatArg. formatArg dispatches by argument kind to formatInt, formatFloat, Quote or a
 * plain string copy. A verb that does not suit its argument comes back as a badVerb mark and is
 * appended unpadded; other results go through pad. Arguments are consumed left to right, one per
 * verb other than %%, and leftovers are listed at the end.
 */
#include "base/sprintf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <utf8proc.h>

#include "base/utf8.h"

namespace base {
namespace {

// One parsed directive. A width or prec of -1 means none was given, and verb holds the ASCII verb
// once SprintfV has accepted it.
struct Spec {
  bool plus = false, minus = false, sharp = false, space = false, zero = false;
  int width = -1;
  int prec = -1;
  char verb = 0;
};

// Type name shown inside mismatch marks. Char reports int32, and a float argument built from a
// float reports float32.
const char* typeName(const Arg& a) {
  switch (a.kind) {
    case Arg::Kind::Int: return "int";
    case Arg::Kind::Uint: return "uint";
    case Arg::Kind::Float: return a.f32 ? "float32" : "float64";
    case Arg::Kind::Str: return "string";
    case Arg::Kind::Bool: return "bool";
    case Arg::Kind::Err: return "error";
    case Arg::Kind::Char: return "int32";
  }
  return "?";
}

// Shortest decimal digits and exponent of v (v finite, > 0): v = 0.d1d2d3... x 10^dp.
void shortestDigits(const Arg& a, double v, std::string& digits, int& dp) {
  // Scientific to_chars with no precision gives the shortest round-trip digits. For example,
  // 1234.5 yields "1.2345e+03", so digits is "12345" and dp is 4. Converting back to float for f32
  // makes 0.1f yield "1e-01".
  char buf[64];
  std::to_chars_result r = a.f32 ? std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::scientific)
                                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, r.ptr - buf);
  size_t e = s.find('e');
  digits.clear();
  for (char c : s.substr(0, e))
    if (c >= '0' && c <= '9') digits += c;
  int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  dp = exp + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string expText(int exp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return buf;
}

// %g / %v for floats: shortest digits when no precision is given, %e form
// when the exponent is below -4 or at least the precision (6 for shortest).
std::string formatG(const Arg& a, double v, int prec, bool upper) {
  // An explicit precision is left to C's %g or %G, which also picks between the e form and the
  // decimal form.
  if (prec >= 0) {
    char fmt[16], buf[512];
    std::snprintf(fmt, sizeof fmt, "%%.%d%c", prec, upper ? 'G' : 'g');
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
  }
  // Zero returns before shortestDigits, which needs a positive value, and signbit keeps negative
  // zero as "-0".
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  std::string out;
  if (v < 0) {
    out = "-";
    v = -v;
  }
  std::string d;
  int dp;
  shortestDigits(a, v, d, dp);
  // exp is the power of ten of the first digit. 1234567.0 gives dp 7 and exp 6, which reaches the
  // limit and prints "1.234567e+06". 100000.0 gives exp 5 and stays "100000".
  int exp = dp - 1;
  int eprec = 6;
  if (exp < -4 || exp >= eprec) {
    out += d[0];
    if (d.size() > 1) {
      out += '.';
      out += d.substr(1);
    }
    std::string e = expText(exp);
    if (upper) e[0] = 'E';
    return out + e;
  }
  // For 0.0001, digits is "1" and dp is -3, so three zeros follow "0.". For 100000.0, dp is 6, so
  // five zeros follow "1". For 2.5, dp is 1, so the point splits "25".
  if (dp <= 0) {
    out += "0.";
    out.append(size_t(-dp), '0');
    out += d;
  } else if (dp >= int(d.size())) {
    out += d;
    out.append(size_t(dp - int(d.size())), '0');
  } else {
    out += d.substr(0, size_t(dp));
    out += '.';
    out += d.substr(size_t(dp));
  }
  return out;
}

std::string formatFloat(const Arg& a, const Spec& sp) {
  double v = a.f;
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  std::string body;
  char verb = sp.verb == 'v' ? 'g' : sp.verb;
  if (verb == 'g' || verb == 'G') {
    body = formatG(a, v, sp.prec, verb == 'G');
  } else {
    char fmt[16], buf[512];
    int prec = sp.prec >= 0 ? sp.prec : 6;
    std::snprintf(fmt, sizeof fmt, "%%.%d%c", std::min(prec, 300), verb);
    std::snprintf(buf, sizeof buf, fmt, v);
    body = buf;
  }
  // The plus or space flag goes only on text without a leading '-'. For example, "%+.1f" of 1.04
  // gives "+1.0".
  if (sp.plus && !body.starts_with('-')) body.insert(body.begin(), '+');
  else if (sp.space && !body.starts_with('-')) body.insert(body.begin(), ' ');
  return body;
}

// Sign and magnitude arrive separately, so every base prints a negative as '-' plus its magnitude:
// %x of -255 is "-ff". Digits are prepended least significant first, and the do-while yields "0"
// for zero.
std::string formatInt(bool neg, uint64_t mag, const Spec& sp) {
  std::string digits;
  char verb = sp.verb;
  if (verb == 'x' || verb == 'X') {
    const char* hex = verb == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    do {
      digits.insert(digits.begin(), hex[mag & 15]);
      mag >>= 4;
    } while (mag);
  } else if (verb == 'o') {
    do {
      digits.insert(digits.begin(), char('0' + (mag & 7)));
      mag >>= 3;
    } while (mag);
  } else if (verb == 'b') {
    do {
      digits.insert(digits.begin(), char('0' + (mag & 1)));
      mag >>= 1;
    } while (mag);
  } else {
    do {
      digits.insert(digits.begin(), char('0' + mag % 10));
      mag /= 10;
    } while (mag);
  }
  if (sp.prec >= 0) {
    // Precision is a minimum digit count, and a precision of 0 with a value of 0 prints no digits.
    if (sp.prec == 0 && digits == "0") digits.clear();
    while (int(digits.size()) < sp.prec) digits.insert(digits.begin(), '0');
  }
  std::string prefix;
  if (neg) prefix = "-";
  else if (sp.plus) prefix = "+";
  else if (sp.space) prefix = " ";
  if (sp.sharp && (verb == 'x' || verb == 'X')) prefix += verb == 'x' ? "0x" : "0X";
  // Zero padding goes between the sign and the digits.
  if (sp.zero && !sp.minus && sp.prec < 0 && sp.width > 0) {
    while (int(prefix.size() + digits.size()) < sp.width) digits.insert(digits.begin(), '0');
  }
  // The 0 flag pads here only without '-' or a precision. For -42 under %05d the result is
  // "-0042", already at width 5, so pad adds nothing.
  return prefix + digits;
}

// Printable means a space, or a code point whose Unicode category is a letter, mark, number,
// punctuation or symbol. quoteRune escapes everything else.
bool isPrintable(char32_t c) {
  if (c == ' ') return true;
  if (c > 0x10FFFF) return false;
  switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME: case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO: case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS: case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF: case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return true;
    default:
      return false;
  }
}

void quoteRune(std::string& out, char32_t c, char quote) {
  switch (c) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (c == char32_t(quote)) {
    out += '\\';
    out += quote;
    return;
  }
  if (isPrintable(c)) {
    AppendUTF8(out, c);
    return;
  }
  char buf[16];
  if (c < 0x80) std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
  else if (c < 0x10000) std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
  else std::snprintf(buf, sizeof buf, "\\U%08x", unsigned(c));
  out += buf;
}

std::string plainValue(const Arg& a) {
  switch (a.kind) {
    case Arg::Kind::Int: return std::to_string(a.i);
    case Arg::Kind::Uint: return std::to_string(a.u);
    case Arg::Kind::Char: return std::to_string(a.i);
    case Arg::Kind::Float: {
      Spec sp;
      sp.verb = 'g';
      return formatFloat(a, sp);
    }
    case Arg::Kind::Str:
    case Arg::Kind::Err: return std::string(a.s);
    case Arg::Kind::Bool: return a.i ? "true" : "false";
  }
  return {};
}

std::string badVerb(char verb, const Arg& a) {
  return std::string("%!") + verb + "(" + typeName(a) + "=" + plainValue(a) + ")";
}

// Width counts code points, not bytes, so %3s of "żó" (4 bytes) adds one space. Zero fill is used
// only when not left-aligned and never for s or q.
void pad(std::string& out, const std::string& body, const Spec& sp) {
  size_t n = RuneCount(body);
  if (sp.width > 0 && int(n) < sp.width) {
    size_t fill = size_t(sp.width) - n;
    if (sp.minus) {
      out += body;
      out.append(fill, ' ');
    } else {
      out.append(fill, sp.zero && sp.verb != 's' && sp.verb != 'q' ? '0' : ' ');
      out += body;
    }
  } else {
    out += body;
  }
}

std::string formatArg(const Arg& a, const Spec& sp, bool& bad) {
  bad = false;
  char verb = sp.verb;
  switch (a.kind) {
    case Arg::Kind::Int:
    case Arg::Kind::Uint:
    case Arg::Kind::Char: {
      bool neg = a.kind != Arg::Kind::Uint && a.i < 0;
      // Negating in uint64_t keeps the most negative int64 well defined: -9223372036854775808
      // becomes the magnitude 9223372036854775808.
      uint64_t mag = a.kind == Arg::Kind::Uint ? a.u : (neg ? uint64_t(0) - uint64_t(a.i) : uint64_t(a.i));
      if (verb == 'd' || verb == 'v' || verb == 'x' || verb == 'X' || verb == 'o' || verb == 'b') {
        if (a.kind == Arg::Kind::Char && verb == 'v') {
          Spec d = sp;
          d.verb = 'd';
          return formatInt(neg, mag, d);
        }
        return formatInt(neg, mag, sp);
      }
      if (verb == 'c') return EncodeUTF8(char32_t(a.kind == Arg::Kind::Uint ? a.u : uint64_t(a.i)));
      if (verb == 'q') {
        std::string out = "'";
        quoteRune(out, char32_t(a.kind == Arg::Kind::Uint ? a.u : uint64_t(a.i)), '\'');
        return out + "'";
      }
      break;
    }
    case Arg::Kind::Float:
      if (verb == 'v' || verb == 'g' || verb == 'G' || verb == 'f' || verb == 'F' || verb == 'e' || verb == 'E') {
        Spec s2 = sp;
        if (s2.verb == 'F') s2.verb = 'f';
        return formatFloat(a, s2);
      }
      break;
    case Arg::Kind::Str:
    case Arg::Kind::Err:
      // %w is accepted only for Error arguments, so a plain string under %w ends in the mismatch
      // mark.
      if (verb == 'w' && a.kind != Arg::Kind::Err) break;
      if (verb == 's' || verb == 'v' || verb == 'w') {
        if (sp.prec >= 0) {
          std::string out;
          size_t pos = 0;
          // Precision counts code points. %.2s of "żółw" advances over two runes (4 bytes) and
          // returns "żó" without splitting a character.
          for (int k = 0; k < sp.prec && pos < a.s.size(); k++) pos += DecodeRune(a.s, pos).second;
          return std::string(a.s.substr(0, pos));
        }
        return std::string(a.s);
      }
      if (verb == 'q') return Quote(a.s);
      if (verb == 'x' || verb == 'X') {
        const char* hex = verb == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : a.s) {
          out += hex[c >> 4];
          out += hex[c & 15];
        }
        return out;
      }
      break;
    case Arg::Kind::Bool:
      if (verb == 't' || verb == 'v') return a.i ? "true" : "false";
      break;
  }
  bad = true;
  return badVerb(verb, a);
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out = "\"";
  size_t pos = 0;
  while (pos < s.size()) {
    auto [c, n] = DecodeRune(s, pos);
    // A replacement char of length 1 that is not the literal three-byte U+FFFD marks an
    // undecodable byte. That byte prints as \x and its value, so "\xff" stays visible as \xff.
    if (c == kReplacementChar && n == 1 && !(s.size() - pos >= 3 && s.substr(pos, 3) == "\xEF\xBF\xBD")) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(static_cast<unsigned char>(s[pos])));
      out += buf;
    } else {
      quoteRune(out, c, '"');
    }
    pos += n;
  }
  return out + "\"";
}

std::string SprintfV(std::string_view format, std::span<const Arg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t argi = 0;
  size_t i = 0;
  while (i < format.size()) {
    size_t pct = format.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, pct - i));
    i = pct + 1;
    Spec sp;
    for (; i < format.size(); i++) {
      char c = format[i];
      if (c == '+') sp.plus = true;
      else if (c == '-') sp.minus = true;
      else if (c == '#') sp.sharp = true;
      else if (c == ' ') sp.space = true;
      else if (c == '0') sp.zero = true;
      else break;
    }
    // Once v reaches 100000 it stops growing, but the remaining digits are still consumed and the
    // result is clamped to 4096. For example, "%999999999d" gets width 4096 without int overflow.
    auto readNum = [&](int& dst) {
      int v = 0;
      bool any = false;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        if (v < 100000) v = v * 10 + (format[i] - '0');
        i++;
        any = true;
      }
      if (any) dst = std::min(v, 4096);
      return any;
    };
    readNum(sp.width);
    if (i < format.size() && format[i] == '.') {
      i++;
      if (!readNum(sp.prec)) sp.prec = 0;
    }
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    // The verb is one code point.
    auto [verb, vlen] = DecodeRune(format, i);
    i += vlen;
    if (verb == '%') {
      out += '%';
      continue;
    }
    // An unknown or non-ASCII verb still consumes one argument, which keeps later verbs aligned,
    // and its mark shows the whole verb as UTF-8.
    if (verb >= 0x80 || !std::strchr("sdqvxXgGfFeEwctob", char(verb))) {
      std::string v = EncodeUTF8(verb);
      if (argi < args.size()) {
        const Arg& a = args[argi++];
        out += "%!" + v + "(" + typeName(a) + "=" + plainValue(a) + ")";
      } else {
        out += "%!" + v + "(MISSING)";
      }
      continue;
    }
    sp.verb = char(verb);
    if (argi >= args.size()) {
      out += std::string("%!") + sp.verb + "(MISSING)";
      continue;
    }
    const Arg& a = args[argi++];
    bool bad = false;
    std::string body = formatArg(a, sp, bad);
    if (bad) out += body;
    else pad(out, body, sp);
  }
  // For example, "%d" with 1, "x", 2 appends "%!(EXTRA string=x, int=2)".
  if (argi < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = argi; k < args.size(); k++) {
      if (k > argi) out += ", ";
      out += std::string(typeName(args[k])) + "=" + plainValue(args[k]);
    }
    out += ")";
  }
  return out;
}

Error ErrorfV(std::string_view format, std::span<const Arg> args) {
  Error e(SprintfV(format, args));
  for (const Arg& a : args) {
    // Only the first Error argument supplies kind and sys; later Error arguments affect only the
    // message.
    if (a.kind == Arg::Kind::Err && a.err) {
      e.kind = a.err->kind;
      e.sys = a.err->sys;
      break;
    }
  }
  return e;
}

}  // namespace base
