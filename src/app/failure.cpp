#include "app/failure.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/sprintf.h"
#include "base/utf8.h"
#include "i18n/i18n.h"

namespace app {
namespace {

// The packages whose name leads their errors.
constexpr std::array<std::string_view, 16> kPackages{"userlib", "uitheme", "media",   "palette", "layout", "config",
                                                     "project", "fsbrowse", "imgedit", "movie",   "glyph",  "keys",
                                                     "theme",   "i18n",     "doc",     "vector"};

// A failure or notice the libraries word for themselves, as they word it
// after their package's name: the key of its translation.
struct Known {
  i18n::Plural forms;  // a text without plural forms has only other
  int count = -1;      // the argument that picks the plural form
  // For a failure whose last argument is a detail (a decoder's or the
  // system's reason): the failure without it, said when the detail has no
  // translation, with the detail after it in parentheses.
  std::string_view head;

  constexpr Known(std::string_view key, std::string_view h = {}) : forms{{}, key}, head(h) {}
  constexpr Known(i18n::Plural p, int n) : forms(p), count(n) {}
};

constexpr Known kKnown[] = {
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
    i18n::Mark("%s is too large to read (%s, at most %s)"),
    i18n::Mark("%s is too large to be a theme"),
    i18n::Mark("%s is version %d, newer than this build understands (%d)"),
    i18n::Mark("a palette needs at least one colour"),
    // A palette file that does not import, as the importer words it.
    i18n::Mark("%s: no colours found"),
    i18n::Mark("%s: truncated: not even a header"),
    i18n::Mark("%s: a line is longer than %d bytes"),
    i18n::Mark("%s: this is an Aseprite sprite, not an Adobe swatch file — both use .ase. Export it from Aseprite as "
               ".gpl, .pal or .hex"),
    i18n::Mark("the app no longer ships the palette %q came from"),
    i18n::Mark("nothing to export: the palette is empty"),
    i18n::Mark("no ffmpeg on this machine, so no video was written"),
    i18n::Mark("nothing was recorded"),
    i18n::Mark("no layout %q to update"),
    i18n::Mark("no layout %q to rename"),
    i18n::Mark("no theme %q to update"),
    {i18n::Mark("reading %s: %s")},
    i18n::Mark("writing %s: %s"),
    i18n::Mark("creating the project folder: %s"),
    // Pictures that do not open, and what their decoders found.
    {i18n::Mark("cannot read %s: %s"), i18n::Mark("cannot read %s")},
    i18n::Mark("cannot read %s"),
    i18n::Mark("%s is too large to open"),
    i18n::Mark("%s is %dx%d, too large to open"),
    i18n::Mark("%s is not an image this build can read"),
    {i18n::Mark("%s is damaged: %s"), i18n::Mark("%s is damaged")},
    i18n::Mark("the file ends early"),
    i18n::Mark("the file is too short or has no header"),
    i18n::Mark("the image data is damaged"),
    i18n::Mark("the picture has no pixels"),
    i18n::Mark("malformed header"),
    i18n::Mark("malformed marker"),
    i18n::Mark("malformed file"),
    i18n::Mark("no frame header before the image data"),
    i18n::Mark("the file ends before the frame header"),
    i18n::Mark("pictures without a height in the header are not supported"),
    i18n::Mark("CMYK pictures are not supported"),
    i18n::Mark("too many scans"),
    i18n::Mark("the file ends inside the header"),
    i18n::Mark("the file ends before the first picture"),
    i18n::Mark("the file holds no picture"),
    i18n::Mark("the picture has no colour table"),
    i18n::Mark("a pixel lies outside the colour table"),
    i18n::Mark("the picture is %d x %d pixels, not %d x %d"),
    // The picture editor's render.
    i18n::Mark("there is no image to render"),
    i18n::Mark("the source has no pixels in it"),
    i18n::Mark("the crop encloses nothing"),
    i18n::Mark("the output size has to be at least one pixel"),
    i18n::Mark("the output size is past what this build will allocate"),
    // What reading the configuration, a layout, the thumbnail index or a
    // project cut, repaired or left out.
    {i18n::MarkN("%s holds %d workspace; only the first %d were read",
                 "%s holds %d workspaces; only the first %d were read"),
     1},
    {i18n::MarkN("%s holds more than %d panes; only its first %d workspace was read",
                 "%s holds more than %d panes; only its first %d workspaces were read"),
     2},
    i18n::Mark("%q holds more than %d entries; only the first %d were read"),
    {i18n::MarkN("%s: %d id or folder that could name no file of ours was left out",
                 "%s: %d ids or folders that could name no file of ours were left out"),
     1},
    {i18n::MarkN("%s: %d entry whose id is not a plain file name was left out",
                 "%s: %d entries whose ids are not plain file names were left out"),
     1},
    i18n::Mark("thumbnails: %s"),
    i18n::Mark("%s: some text was not valid UTF-8; the damaged characters now read as %s"),
    i18n::Mark("%s: mirror axis positions (in half cells) beyond ±%d were brought within it"),
    i18n::Mark("%s: layer depths beyond ±%d were brought within it"),
    i18n::Mark("%s: layer offsets beyond ±%d were brought within it"),
    i18n::Mark("%s: beats per bar beyond ±%d were brought within it"),
    i18n::Mark("%s: phrase lengths in bars beyond ±%d were brought within it"),
    {i18n::MarkN("%s: %d library reference that is not a plain file name was left out",
                 "%s: %d library references that are not plain file names were left out"),
     1},
    i18n::Mark("%s: layer %d (%q) did not say whether it is visible or how opaque; it reads as visible and fully "
               "opaque"),
};

// The common reasons the system gives, by their errno, in the user's words.
struct Reason {
  int err;
  std::string_view words;
  bool whole;  // the words say all the system's do; else those follow them
};
constexpr Reason kReasons[] = {
    {ENOENT, i18n::Mark("no such file or folder"), true},
    {EACCES, i18n::Mark("permission denied"), true},
    {EPERM, i18n::Mark("permission denied"), false},
    {ENOSPC, i18n::Mark("no space left on the disc"), true},
    {EDQUOT, i18n::Mark("no space left on the disc"), false},
    {EROFS, i18n::Mark("the disc is read-only"), true},
    {ENOTDIR, i18n::Mark("not a folder"), true},
    {EFBIG, i18n::Mark("the file is too large"), true},
};

// The system calls base names before the path they failed on ("open
// /a/b.json: …"): the user reads the path and the reason.
constexpr std::string_view kCalls[] = {"open", "read",  "stat",  "create", "write",      "remove",
                                       "mkdir", "sync", "lock", "close", "readdirent", "chmod"};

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

// A text in the user's words, and whether any of it was known.
struct Worded {
  std::string text;
  bool known = false;
};

// The system's words for each common reason, as this machine's C library
// words them.
const std::vector<std::string>& systemWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    for (const Reason& r : kReasons) w.emplace_back(std::strerror(r.err));
    return w;
  }();
  return words;
}

// Whether file is the temporary file of an atomic write (".<name>.tmp-" and
// eight hexadecimal digits): a name the user never chose and never sees.
bool isTemporaryName(std::string_view file) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr size_t kDigits = 8;
  if (file.size() < 2 + kMark.size() + kDigits || file[0] != '.') return false;
  const std::string_view digits = file.substr(file.size() - kDigits);
  return file.substr(file.size() - kDigits - kMark.size(), kMark.size()) == kMark &&
         digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// head (the text before ": " and the reason) without the name of the system
// call in its last part, and without that part when the part before it
// names the same file already ("reading a.json: open /x/a.json") or it
// names a temporary file the part before it stands for ("writing
// /p/project.vorle: write /p/.project.vorle.tmp-1a2b3c4d").
std::string withoutCall(std::string_view head) {
  const size_t cut = head.rfind(": ");
  const size_t at = cut == std::string_view::npos ? 0 : cut + 2;
  const std::string_view part = head.substr(at), before = head.substr(0, at);
  for (std::string_view call : kCalls) {
    if (part.size() <= call.size() + 1 || !part.starts_with(call) || part[call.size()] != ' ') continue;
    const std::string_view path = part.substr(call.size() + 1);
    const std::string_view file = path.substr(path.rfind('/') + 1);
    if (isTemporaryName(file) && before.size() > 2 && before.ends_with(": "))
      return std::string(before.substr(0, before.size() - 2));
    for (std::string_view named : {path, file}) {
      if (!named.empty() && before.size() >= named.size() + 2 && before.ends_with(": ") &&
          before.substr(0, before.size() - 2).ends_with(named))
        return std::string(before.substr(0, before.size() - 2));
    }
    return std::string(before) + std::string(path);
  }
  return std::string(head);
}

// text with the system's reason at its end in the user's words; whether it
// had one.
bool wordReason(std::string& text) {
  for (size_t i = 0; i < std::size(kReasons); ++i) {
    const std::string& sys = systemWords()[i];
    std::string words = i18n::T(kReasons[i].words);
    if (!kReasons[i].whole) words += " (" + sys + ")";
    if (text == sys) {
      text = std::move(words);
      return true;
    }
    if (text.size() > sys.size() + 2 && text.ends_with(sys) && text.substr(text.size() - sys.size() - 2, 2) == ": ") {
      std::string head = withoutCall(std::string_view(text).substr(0, text.size() - sys.size() - 2));
      text = head.empty() ? std::move(words) : head + ": " + words;
      return true;
    }
  }
  return false;
}

// A text the known failures hold, in the user's words; tailWorded: its end
// is already a reason in the user's words. Where several forms fit ("%s has
// no pixels in it" and "the source has no pixels in it"), the one with the
// most words of its own is the text's.
Worded knownText(const std::string& text, bool tailWorded) {
  const Known* best = nullptr;
  std::string_view form;
  std::vector<std::string> found;
  size_t own = 0;
  for (const Known& k : kKnown) {
    for (std::string_view f : {k.forms.other, k.forms.one}) {
      const size_t words = f.size() - 2 * i18n::Verbs(f).size();
      if (f.empty() || (best && words <= own)) continue;
      if (std::optional<std::vector<std::string>> args = unformat(f, text)) {
        best = &k, form = f, found = std::move(*args), own = words;
      }
    }
  }
  if (!best) return {text, tailWorded};
  const std::string verbs = i18n::Verbs(form);
  const size_t n = found.size();
  // A text argument may be a failure of its own; the last one reaches the
  // end of the text when the form ends in its verb.
  const bool lastAtEnd = form.size() >= 2 && form[form.size() - 2] == '%';
  std::vector<std::string> words(n);
  std::vector<base::Arg> args;
  args.reserve(n);
  int64_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    const std::string& a = found[i];
    const char verb = i < verbs.size() ? verbs[i] : 's';
    if (verb == 'd') {
      const int64_t v = std::strtoll(a.c_str(), nullptr, 10);
      if (int(i) == best->count) count = v;
      args.emplace_back(v);
      continue;
    }
    if (verb == 'q') {
      words[i] = a;
    } else {
      const bool last = i + 1 == n;
      const Worded w = knownText(a, last && lastAtEnd && tailWorded);
      // A detail the user's language has no words for comes after the
      // failure, in parentheses.
      if (last && !best->head.empty() && !w.known) return {i18n::TfV(best->head, args) + " (" + a + ")", true};
      words[i] = w.text;
    }
    args.emplace_back(words[i]);
  }
  if (!best->forms.one.empty()) return {i18n::NV(best->forms.one, best->forms.other, count, args), true};
  return {i18n::TfV(form, args), true};
}

Worded worded(std::string text) {
  const bool reason = wordReason(text);
  return knownText(text, reason);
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

std::string userError(std::string_view message) { return worded(withoutPackages(message)).text; }

std::string userError(const base::Error& e) { return userError(std::string_view(e.What())); }

void appendNotices(std::string& status, std::span<const std::string> notices) {
  for (const std::string& n : notices) status += (status.empty() ? "" : " — ") + userError(n);
}

}  // namespace app
