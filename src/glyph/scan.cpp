// The font folders, the walk, reading one file's face names, and the
// time-sliced scanner.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/utf8.h"
#include "glyph/scan.h"

namespace glyph {

namespace detail {
FT_Library Library();
}

// Builds the list from the platform string: darwin and windows return early with their own lists,
// and any other value gets the XDG-style list. Per-user folders come first and are added only when
// their source is non-empty, so an empty home or unset variable drops that entry instead of
// yielding a relative path.
std::vector<std::string> dirsFor(std::string_view platform, const std::string& home,
                                 const std::function<std::string(const std::string&)>& env) {
  std::vector<std::string> out;
  if (platform == "darwin") {
    if (!home.empty()) out.push_back(base::JoinPath(base::JoinPath(home, "Library"), "Fonts"));
    for (const char* d : {"/Library/Fonts", "/System/Library/Fonts", "/System/Library/AssetsV2", "/Network/Library/Fonts"})
      out.push_back(d);
    return out;
  }
  if (platform == "windows") {
    // LOCALAPPDATA is optional, but WINDIR falls back to C:\Windows, so the windows list always
    // ends with one system Fonts folder.
    if (std::string local = env("LOCALAPPDATA"); !local.empty())
      out.push_back(local + "\\Microsoft\\Windows\\Fonts");
    std::string windir = env("WINDIR");
    if (windir.empty()) windir = "C:\\Windows";
    out.push_back(windir + "\\Fonts");
    return out;
  }
  // XDG_DATA_HOME, when set, replaces home/.local/share instead of adding to it; home/.fonts is
  // still added after either.
  if (std::string data = env("XDG_DATA_HOME"); !data.empty()) {
    out.push_back(base::JoinPath(data, "fonts"));
  } else if (!home.empty()) {
    out.push_back(base::JoinPath(home, ".local/share/fonts"));
  }
  if (!home.empty()) out.push_back(base::JoinPath(home, ".fonts"));
  out.push_back("/usr/local/share/fonts");
  out.push_back("/usr/share/fonts");
  return out;
}

// Always builds the linux list from the process environment; an unset variable reads as empty,
// which dirsFor treats as absent.
std::vector<std::string> Dirs() {
  auto env = [](const std::string& name) -> std::string {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
  };
  return dirsFor("linux", env("HOME"), env);
}

// ---- one file's names ----

namespace {

// Mac Roman 0x80–0xFF.
constexpr char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Decodes big-endian UTF-16 two bytes per unit. A high surrogate followed by a low one is combined
// and both units are consumed, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::string decodeUTF16BE(const FT_Byte* p, FT_UInt len) {
  std::string out;
  const size_t n = len / 2;
  for (size_t i = 0; i < n; ++i) {
    const char32_t u = char32_t(p[2 * i] << 8 | p[2 * i + 1]);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      const char32_t v = char32_t(p[2 * i + 2] << 8 | p[2 * i + 3]);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        base::AppendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    // A lone or reversed surrogate becomes the replacement character instead of an invalid code
    // point.
    base::AppendUTF8(out, u >= 0xD800 && u <= 0xDFFF ? base::kReplacementChar : u);
  }
  // A trailing odd byte cannot form a unit; it adds one replacement character after the decoded
  // text.
  if (len % 2) base::AppendUTF8(out, base::kReplacementChar);
  return out;
}

// Bytes below 0x80 map to themselves and the rest index the 128-entry table at byte minus 0x80, so
// each byte yields exactly one code point.
std::string decodeMacRoman(const FT_Byte* p, FT_UInt len) {
  std::string out;
  for (FT_UInt i = 0; i < len; ++i) base::AppendUTF8(out, p[i] < 0x80 ? char32_t(p[i]) : char32_t(kMacRoman[p[i] - 0x80]));
  return out;
}

// The face's name record id in English where it has one: Windows US
// English, then any Windows record, then Unicode, then Mac Roman. Records
// in other encodings are not read. Empty when there is none.
std::string nameOf(FT_Face face, FT_UShort id) {
  // Lower rank is better and 4 means nothing found yet, so the first usable record of any kind
  // read (ranks 0 to 3) is taken and a later one replaces it only with a strictly better rank.
  // E.g. a Mac Roman record, then Windows French, then Windows US English ends on the US English
  // text.
  int bestRank = 4;
  std::string best;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != id) continue;
    int rank;
    std::string text;
    if (n.platform_id == 3 && (n.encoding_id == 0 || n.encoding_id == 1 || n.encoding_id == 10)) {
      rank = n.language_id == 0x409 ? 0 : 1;
      // Checked before decoding, so a record that cannot win is never decoded.
      if (rank >= bestRank) continue;
      text = decodeUTF16BE(n.string, n.string_len);
    } else if (n.platform_id == 0) {
      rank = 2;
      if (rank >= bestRank) continue;
      text = decodeUTF16BE(n.string, n.string_len);
    } else if (n.platform_id == 1 && n.encoding_id == 0) {
      rank = 3;
      if (rank >= bestRank) continue;
      text = decodeMacRoman(n.string, n.string_len);
    } else {
      continue;
    }
    // An empty decoded name does not count: the rank stays, so a later record of the same or worse
    // rank can still fill it.
    if (text.empty()) continue;
    bestRank = rank;
    best = std::move(text);
  }
  return best;
}

// Owns one FreeType face and releases it on scope exit, so each early return or continue in
// ScanFile frees what it opened.
struct faceCloser {
  FT_Face f = nullptr;
  ~faceCloser() {
    if (f) FT_Done_Face(f);
  }
};

}  // namespace

base::Result<std::vector<Face>> ScanFile(const std::string& path) {
  // Paths the regular-file check rejects fail here before any open; the tests expect a FIFO, a
  // folder and /dev/zero to end here.
  if (auto st = detail::CheckRegularFile(path); !st) return base::Fail(st.error());
  {
    // Opened and closed at once only to report an open failure, such as missing permission, as an
    // errno message naming the path, not as a FreeType error.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return base::Fail(base::ErrnoError("open " + path, errno));
    ::close(fd);
  }
  const std::string name = base::BaseName(path);
  FT_Library lib = detail::Library();
  if (!lib) return base::Fail(base::Sprintf("glyph: %s: %s", name, "cannot start FreeType"));
  // FreeType reads the file at offsets as it needs them.
  faceCloser all;
  // Face index -1 asks FreeType only for the face count in num_faces; this handle is not used for
  // names.
  if (FT_Error err = FT_New_Face(lib, path.c_str(), -1, &all.f); err != 0) {
    // Cleared so faceCloser does not release a face that failed to open.
    all.f = nullptr;
    return base::Fail(base::Sprintf("glyph: %s: %s", name, detail::FreeTypeError(err)));
  }
  const FT_Long count = all.f->num_faces;
  std::vector<Face> faces;
  // The cap keeps the index within the low 16 bits FreeType takes as the face number.
  for (FT_Long i = 0; i < count && i <= 0xFFFF; ++i) {
    faceCloser one;
    if (FT_New_Face(lib, path.c_str(), i, &one.f) != 0) {
      one.f = nullptr;
      continue;
    }
    std::string family = nameOf(one.f, 1);
    // A face without a family is skipped but does not shift the others: indices stay those of the
    // file, so a collection can yield 0 and 2.
    if (family.empty()) continue;
    const int index = int(i);
    faces.push_back(Face{FaceID(path, index), std::move(family), nameOf(one.f, 2), path, index});
  }
  // A file that opens but gives no named face is an error, so the scanner counts it as failed.
  if (faces.empty()) return base::Fail(base::Sprintf("glyph: %s: no named faces", name));
  return faces;
}

// ---- the walk and the scanner ----

namespace {

// Only the extension decides, compared after ASCII lowercasing, so A.TTF counts and web.woff does
// not; the content is not looked at.
bool isFontFile(std::string_view name) {
  std::string ext = base::Ext(name);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc" || ext == ".dfont";
}

// Depth first, entries in byte order; links to folders are not followed.
template <class Visit>
void walk(const std::string& dir, const Visit& visit) {
  // Each frame: a folder's sorted entries and the next to visit.
  struct frame {
    std::string dir;
    std::vector<std::string> names;
    size_t next = 0;
  };
  // An explicit stack of frames instead of recursion, so folder depth does not grow the call
  // stack.
  std::vector<frame> frames;
  auto enter = [&](const std::string& d) {
    DIR* h = ::opendir(d.c_str());
    if (!h) return;  // unreadable or missing: contributes nothing
    frame f{d, {}, 0};
    // The whole listing is read and the handle closed before any entry is visited, so only one
    // directory handle is open at a time.
    while (dirent* e = ::readdir(h)) {
      const std::string_view n = e->d_name;
      if (n != "." && n != "..") f.names.emplace_back(n);
    }
    ::closedir(h);
    std::sort(f.names.begin(), f.names.end());
    frames.push_back(std::move(f));
  };
  enter(dir);
  while (!frames.empty()) {
    frame& top = frames.back();
    if (top.next >= top.names.size()) {
      frames.pop_back();
      continue;
    }
    const std::string path = base::JoinPath(top.dir, top.names[top.next++]);
    struct stat st {};
    // lstat does not follow links, so a link to a folder is not entered and goes to visit like a
    // file, where the visitor's filter and stat decide about it. Entries that vanished since the
    // listing are skipped.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      enter(path);  // may reallocate frames: top is not used after this
      continue;
    }
    visit(path);
  }
}

}  // namespace

// The whole walk runs here, so the returned scanner already knows every queued file; each font
// file is adopted from a fresh cache entry, queued for StepFor, or dropped when not regular.
Scanner newScannerIn(const std::vector<std::string>& dirs, const FaceCache& cache) {
  ::tzset();  // file times are written in the local offset
  Scanner s;
  // Points into cache.Files, which need outlive only this call; adopt takes its own FileFaces.
  std::unordered_map<std::string, const FileFaces*> byPath;
  for (const FileFaces& f : cache.Files) byPath[f.Path] = &f;
  for (const std::string& dir : dirs) {
    walk(dir, [&](const std::string& path) {
      if (!isFontFile(path)) return;
      struct stat st {};
      // A path that cannot be stat'ed, like a dangling link, is still queued with zero size, so
      // ScanFile reports it and it counts as failed.
      if (::stat(path.c_str(), &st) != 0) {
        s.pending_.push_back({path, 0, base::Time{}});
        return;
      }
      // Only regular files: a FIFO would block the read, a device never end it.
      if (!S_ISREG(st.st_mode)) return;
      const int64_t size = int64_t(st.st_size);
      const base::Time when = base::Time::Local(int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec));
      // Matched by path alone: an entry is used only when size and modification instant both equal
      // the file's now, so one nanosecond later or one byte longer means a re-read. Entries for
      // paths the walk no longer finds are dropped.
      if (auto it = byPath.find(path); it != byPath.end() && it->second->fresh(size, when)) {
        s.adopt(*it->second);
        return;
      }
      s.pending_.push_back({path, size, when});
    });
  }
  return s;
}

Scanner NewScanner() { return newScannerIn(Dirs(), FaceCache{}); }
Scanner NewScannerFrom(const FaceCache& cache) { return newScannerIn(Dirs(), cache); }

// Keeps every file for the cache, but adds a face only the first time its ID is seen, so a file
// the folder list reaches twice gives its faces once.
void Scanner::adopt(FileFaces f) {
  for (const Face& face : f.Faces) {
    if (seen_.insert(face.ID).second) faces_.push_back(face);
  }
  files_.push_back(std::move(f));
}

void Scanner::scanOne() {
  // head_ moves past the file before it is read, so a failed file still counts as handled and is
  // never retried; its path is moved out since the entry is not read again.
  pendingFile& p = pending_[head_++];
  auto faces = ScanFile(p.path);
  if (!faces) {
    ++failed_;
    return;
  }
  adopt(FileFaces{std::move(p.path), p.size, p.modTime, std::move(*faces)});
}

namespace {
// Shared by all scanners, so a test clock affects each of them until it is reset.
std::chrono::steady_clock::time_point (*scanNow)() = std::chrono::steady_clock::now;
}  // namespace

void Scanner::SetClockForTesting(std::chrono::steady_clock::time_point (*now)()) {
  scanNow = now ? now : std::chrono::steady_clock::now;
}

// The deadline is checked only after a file, so each call reads at least one file while any remain
// and can overrun by one file's time; with nothing queued it returns false without reading.
bool Scanner::StepFor(std::chrono::nanoseconds budget) {
  const auto deadline = scanNow() + budget;
  while (!Done()) {
    scanOne();
    if (scanNow() > deadline) break;
  }
  return !Done();
}

std::vector<Face> Scanner::Faces() {
  // faces_ only grows, so an unchanged size means no new faces since the last sort and the sorted
  // copy is reused; callers still get a copy.
  if (!haveSorted_ || sortedFor_ != faces_.size()) {
    sorted_ = faces_;
    std::sort(sorted_.begin(), sorted_.end(), [](const Face& a, const Face& b) {
      // std::string comparison goes byte by byte, so an empty style sorts first and capital
      // letters before small ones; ID breaks the remaining ties.
      if (a.Family != b.Family) return a.Family < b.Family;
      if (a.Style != b.Style) return a.Style < b.Style;
      return a.ID < b.ID;
    });
    sortedFor_ = faces_.size();
    haveSorted_ = true;
  }
  return sorted_;
}

// A linear search over the unsorted list; IDs are unique there because adopt filters repeats.
std::optional<Face> Scanner::Find(std::string_view id) const {
  for (const Face& f : faces_) {
    if (f.ID == id) return f;
  }
  return std::nullopt;
}

}  // namespace glyph
