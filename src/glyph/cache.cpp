// File times in RFC 3339 with nanoseconds, and the face cache file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "glyph/scan.h"

namespace glyph {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

FileTime FileTime::FromStat(int64_t sec, int64_t nsec) {
  FileTime t;
  t.Sec = sec;
  t.Nsec = int32_t(nsec);
  const time_t tt = time_t(sec);
  struct tm tm {};
  if (localtime_r(&tt, &tm)) t.Offset = int32_t(tm.tm_gmtoff);
  return t;
}

std::optional<std::string> FormatFileTime(const FileTime& t) {
  if (t.Nsec < 0 || t.Nsec > 999999999 || t.Offset <= -86400 || t.Offset >= 86400) return std::nullopt;
  // Guard the arithmetic: far outside the writable years anyway.
  if (t.Sec < -(int64_t(1) << 50) || t.Sec > (int64_t(1) << 50)) return std::nullopt;
  const int64_t local = t.Sec + t.Offset;
  const int64_t days = floorDiv(local, 86400);
  const int64_t secs = local - days * 86400;
  int64_t y;
  int m, d;
  civilFromDays(days, y, m, d);
  if (y < 0 || y > 9999) return std::nullopt;
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, secs / 3600, secs / 60 % 60, secs % 60);
  if (t.Nsec != 0) {
    std::string frac = fmt::format("{:09}", t.Nsec);
    while (frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  if (t.Offset == 0) {
    out += "Z";
  } else {
    const int off = t.Offset < 0 ? -t.Offset : t.Offset;
    out += fmt::format("{}{:02}:{:02}", t.Offset < 0 ? '-' : '+', off / 3600, off / 60 % 60);
  }
  return out;
}

std::optional<FileTime> ParseFileTime(std::string_view s) {
  size_t i = 0;
  auto digits = [&](size_t n, int& out) {
    if (i + n > s.size()) return false;
    out = 0;
    for (size_t k = 0; k < n; ++k) {
      const char c = s[i + k];
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    i += n;
    return true;
  };
  auto lit = [&](char a, char b = 0) {
    if (i < s.size() && (s[i] == a || (b && s[i] == b))) {
      ++i;
      return true;
    }
    return false;
  };
  int y, mo, d, h, mi, se;
  if (!digits(4, y) || !lit('-') || !digits(2, mo) || !lit('-') || !digits(2, d) || !lit('T', 't') ||
      !digits(2, h) || !lit(':') || !digits(2, mi) || !lit(':') || !digits(2, se))
    return std::nullopt;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || se > 59) return std::nullopt;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  FileTime t;
  t.Nsec = 0;
  if (lit('.')) {
    size_t n = 0;
    int64_t frac = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (n < 9) frac = frac * 10 + (s[i] - '0');
      ++n;
      ++i;
    }
    if (n == 0) return std::nullopt;
    for (size_t k = n; k < 9; ++k) frac *= 10;
    t.Nsec = int32_t(frac);
  }
  if (lit('Z', 'z')) {
    t.Offset = 0;
  } else {
    const bool neg = i < s.size() && s[i] == '-';
    if (!lit('+', '-')) return std::nullopt;
    int oh, om;
    if (!digits(2, oh) || !lit(':') || !digits(2, om) || oh > 23 || om > 59) return std::nullopt;
    t.Offset = (neg ? -1 : 1) * (oh * 3600 + om * 60);
  }
  if (i != s.size()) return std::nullopt;
  t.Sec = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se - t.Offset;
  return t;
}

// ---- the cache file ----

namespace {

// Reads the cache; a wrong type anywhere throws, and the caller gives the
// empty cache.
struct reader {
  static const base::Json& field(const base::Json& obj, const char* key) {
    static const base::Json null;
    auto it = obj.find(key);
    return it == obj.end() ? null : *it;
  }
  static std::string text(const base::Json& obj, const char* key) {
    const base::Json& v = field(obj, key);
    if (v.is_null()) return "";
    if (!v.is_string()) throw std::runtime_error(key);
    return v.get<std::string>();
  }
  template <class Int>
  static Int whole(const base::Json& obj, const char* key) {
    const base::Json& v = field(obj, key);
    if (v.is_null()) return 0;
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > uint64_t(std::numeric_limits<Int>::max())) throw std::runtime_error(key);
      return Int(u);
    }
    if (v.is_number_integer()) {
      const int64_t n = v.get<int64_t>();
      if (n < int64_t(std::numeric_limits<Int>::min()) || n > int64_t(std::numeric_limits<Int>::max()))
        throw std::runtime_error(key);
      return Int(n);
    }
    throw std::runtime_error(key);
  }
  static const base::Json& array(const base::Json& obj, const char* key) {
    const base::Json& v = field(obj, key);
    if (!v.is_null() && !v.is_array()) throw std::runtime_error(key);
    return v;
  }
};

}  // namespace

FaceCache LoadFaceCache(const std::string& path) {
  if (!detail::CheckRegularFile(path)) return {};
  auto text = base::ReadFileText(path);
  if (!text) return {};
  auto j = base::ParseJson(*text);
  if (!j || !j->is_object()) return {};
  FaceCache c;
  try {
    if (reader::whole<int>(*j, "version") != 1) return {};
    for (const base::Json& fj : reader::array(*j, "files")) {
      if (!fj.is_object()) return {};
      FileFaces f;
      f.Path = reader::text(fj, "path");
      f.Size = reader::whole<int64_t>(fj, "size");
      const base::Json& mt = reader::field(fj, "modTime");
      if (!mt.is_null()) {
        if (!mt.is_string()) return {};
        auto t = ParseFileTime(mt.get<std::string>());
        if (!t) return {};
        f.ModTime = *t;
      }
      for (const base::Json& face : reader::array(fj, "faces")) {
        if (!face.is_object()) return {};
        Face fc;
        fc.ID = reader::text(face, "id");
        fc.Family = reader::text(face, "family");
        fc.Style = reader::text(face, "style");
        fc.Path = reader::text(face, "path");
        fc.Index = reader::whole<int>(face, "index");
        f.Faces.push_back(std::move(fc));
      }
      c.Files.push_back(std::move(f));
    }
  } catch (const std::exception&) {
    return {};
  }
  return c;
}

base::Status SaveFaceCache(const std::string& path, const std::vector<FileFaces>& files) {
  if (auto st = base::MakeDirs(base::DirName(path), 0755); !st)
    return base::Fail(base::Sprintf("glyph: making the cache directory: %s", st.error().What()), st.error().kind);

  base::Json j = base::Json::object();
  j["version"] = 1;
  base::Json list = base::Json::array();
  for (const FileFaces& f : files) {
    auto when = FormatFileTime(f.ModTime);
    if (!when) continue;  // read again next time rather than fail every save
    base::Json fj = base::Json::object();
    fj["path"] = f.Path;
    fj["size"] = f.Size;
    fj["modTime"] = *when;
    base::Json faces = base::Json::array();
    for (const Face& face : f.Faces) {
      base::Json o = base::Json::object();
      o["id"] = face.ID;
      o["family"] = face.Family;
      if (!face.Style.empty()) o["style"] = face.Style;
      o["path"] = face.Path;
      if (face.Index != 0) o["index"] = face.Index;
      faces.push_back(std::move(o));
    }
    fj["faces"] = std::move(faces);
    list.push_back(std::move(fj));
  }
  j["files"] = list.empty() ? base::Json(nullptr) : std::move(list);
  auto bytes = base::DumpJsonCompact(j);
  if (!bytes) return base::Fail(base::Sprintf("glyph: encoding the font cache: %s", bytes.error().What()));

  const std::string tmp = path + ".tmp";
  auto fail = [&](const char* what, const std::string& name, int err) {
    ::unlink(tmp.c_str());
    return base::Fail(base::Sprintf(what, name, base::ErrnoError("", err).What()), base::ErrnoError("", err).kind);
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    // Nothing of ours to remove when the open itself failed.
    return base::Fail(base::Sprintf("glyph: writing %s: %s", tmp, base::ErrnoError("", err).What()),
                      base::ErrnoError("", err).kind);
  }
  const std::string& data = *bytes;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return fail("glyph: writing %s: %s", tmp, err);
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail("glyph: writing %s: %s", tmp, err);
  }
  if (::close(fd) != 0) return fail("glyph: writing %s: %s", tmp, errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("glyph: replacing %s: %s", path, errno);
  return {};
}

}  // namespace glyph
