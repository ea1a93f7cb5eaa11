// The face cache file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/timefmt.h"
#include "glyph/scan.h"

namespace glyph {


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
        auto t = base::ParseTime(mt.get<std::string>());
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
    auto when = base::FormatTime(f.ModTime);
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
