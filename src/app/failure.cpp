#include "app/failure.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "base/sprintf.h"
#include "base/utf8.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// The packages whose name leads their errors.
constexpr std::array<std::string_view, 16> kPackages{"userlib", "uitheme", "media",   "palette", "layout", "config",
                                                     "project", "fsbrowse", "imgedit", "movie",   "glyph",  "keys",
                                                     "theme",   "i18n",     "doc",     "vector"};

// Failures the libraries word for themselves, as they word them after
// their package's name; each is also the catalog key of its translation.
constexpr std::string_view kKnown[] = {
    i18n::Mark("the library is full (%d is the limit)"),
    i18n::Mark("there is nowhere to keep these"),
    i18n::Mark("%q is not in this library"),
    i18n::Mark("no asset %q to rename"),
    i18n::Mark("%q is not a tag"),
    i18n::Mark("a picture needs a name"),
    i18n::Mark("there is nothing called %q"),
    i18n::Mark("%s is %dx%d, past the %d-pixel limit"),
    i18n::Mark("%s has no pixels in it"),
    i18n::Mark("there are no pixels to add"),
    i18n::Mark("%q could not be removed"),
    i18n::Mark("%s is not a regular file"),
    i18n::Mark("%s is too large to be a theme"),
    i18n::Mark("%s is version %d, newer than this build understands (%d)"),
    i18n::Mark("a palette needs at least one colour"),
    i18n::Mark("the app no longer ships the palette %q came from"),
    i18n::Mark("nothing to export: the palette is empty"),
    i18n::Mark("no ffmpeg on this machine, so no video was written"),
    i18n::Mark("nothing was recorded"),
    i18n::Mark("no layout %q to update"),
    i18n::Mark("no layout %q to rename"),
    i18n::Mark("no theme %q to update"),
};

// A package name and ": " at at; its length, 0 when there is none.
size_t packageAt(std::string_view s, size_t at) {
  for (std::string_view p : kPackages) {
    if (s.substr(at, p.size()) == p && s.substr(at + p.size(), 2) == ": ") return p.size() + 2;
  }
  return 0;
}

// The text of a Go-quoted string whose opening quote is at text[at]; its
// end (past the closing quote) in *end.
std::optional<std::string> unquoteAt(std::string_view text, size_t at, size_t* end) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      *end = i + 1;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    const char e = text[i];
    int digits = 0;
    switch (e) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case 'x': digits = 2; break;
      case 'u': digits = 4; break;
      case 'U': digits = 8; break;
      default: out += e; break;
    }
    if (digits == 0) continue;
    if (i + size_t(digits) >= text.size()) return std::nullopt;
    const std::string hex(text.substr(i + 1, size_t(digits)));
    char* stop = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &stop, 16);
    if (stop != hex.c_str() + hex.size()) return std::nullopt;
    if (e == 'x') {
      out += char(v);
    } else {
      base::AppendUTF8(out, char32_t(v));
    }
    i += size_t(digits);
  }
  return std::nullopt;
}

bool unformatFrom(std::string_view f, size_t fi, std::string_view t, size_t ti, std::vector<std::string>& args) {
  while (fi < f.size()) {
    if (f[fi] != '%' || fi + 1 >= f.size()) {
      if (ti >= t.size() || t[ti] != f[fi]) return false;
      ++fi, ++ti;
      continue;
    }
    const char verb = f[fi + 1];
    fi += 2;
    if (verb == '%') {
      if (ti >= t.size() || t[ti] != '%') return false;
      ++ti;
      continue;
    }
    if (verb == 'q') {
      size_t end = 0;
      std::optional<std::string> s = unquoteAt(t, ti, &end);
      if (!s) return false;
      args.push_back(std::move(*s));
      if (unformatFrom(f, fi, t, end, args)) return true;
      args.pop_back();
      return false;
    }
    if (verb == 'd') {
      size_t end = ti;
      if (end < t.size() && t[end] == '-') ++end;
      const size_t first = end;
      while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
      // Longest first, then shorter runs of the same digits.
      for (size_t stop = end; stop > first; --stop) {
        args.emplace_back(t.substr(ti, stop - ti));
        if (unformatFrom(f, fi, t, stop, args)) return true;
        args.pop_back();
      }
      return false;
    }
    // %s, %v, %w: any text, the shortest that lets the rest match.
    for (size_t stop = ti; stop <= t.size(); ++stop) {
      args.emplace_back(t.substr(ti, stop - ti));
      if (unformatFrom(f, fi, t, stop, args)) return true;
      args.pop_back();
    }
    return false;
  }
  return ti == t.size();
}

}  // namespace

std::optional<std::vector<std::string>> unformat(std::string_view format, std::string_view text) {
  std::vector<std::string> args;
  if (!unformatFrom(format, 0, text, 0, args)) return std::nullopt;
  return args;
}

std::string withoutPackages(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  size_t i = 0;
  while (i < message.size()) {
    // At the start and after each ": " a package's name may lead a cause.
    if (i == 0 || (i >= 2 && message.substr(i - 2, 2) == ": ")) {
      if (const size_t n = packageAt(message, i)) {
        i += n;
        continue;
      }
    }
    out += message[i++];
  }
  return out;
}

std::string userError(std::string_view message) {
  const std::string plain = withoutPackages(message);
  for (std::string_view key : kKnown) {
    const std::optional<std::vector<std::string>> found = unformat(key, plain);
    if (!found) continue;
    // The arguments go back in as the verbs want them: numbers as numbers.
    std::vector<base::Arg> args;
    args.reserve(found->size());
    const std::string verbs = i18n::Verbs(key);
    for (size_t i = 0; i < found->size(); ++i) {
      if (i < verbs.size() && verbs[i] == 'd') {
        args.emplace_back(int64_t(std::strtoll((*found)[i].c_str(), nullptr, 10)));
      } else {
        args.emplace_back((*found)[i]);
      }
    }
    return i18n::TfV(key, args);
  }
  return plain;
}

std::string userError(const base::Error& e) { return userError(std::string_view(e.What())); }

}  // namespace app
