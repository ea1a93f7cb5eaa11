// The face cache file.
#include <span>

#include "base/file.h"
#include "base/json.h"
#include "base/jsonfield.h"
#include "base/sprintf.h"
#include "base/timefmt.h"
#include "glyph/scan.h"

namespace glyph {

FaceCache LoadFaceCache(const std::string& path, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  if (!detail::CheckRegularFile(path)) return {};
  auto text = base::ReadFileText(path, kFaceCacheLimit);
  if (!text) {
    if (tooLarge) *tooLarge = text.error().Is(base::ErrKind::TooLarge);
    return {};
  }
  auto j = base::ParseJson(*text);
  if (!j || !j->is_object()) return {};
  // A wrong type anywhere gives the empty cache: everything is scanned again.
  base::FieldReader top(*j);
  int version = 0;
  top("version", version);
  if (!top.Ok() || version != 1) return {};
  // A list member: absent or null reads as none, anything but a list fails.
  const auto list = [](const base::FieldReader& r, std::string_view key, bool& ok) {
    const base::Json* v = r.Get(key);
    if (v && !v->is_array()) ok = false;
    return v && v->is_array() ? std::span<const base::Json>(v->get_ref<const base::Json::array_t&>())
                              : std::span<const base::Json>();
  };
  bool ok = true;
  FaceCache c;
  for (const base::Json& fj : list(top, "files", ok)) {
    if (!fj.is_object()) return {};
    base::FieldReader r(fj);
    FileFaces f;
    r("path", f.Path);
    r("size", f.Size);
    if (r.Get("modTime")) {
      std::string when;
      r("modTime", when);
      auto t = base::ParseTime(when);
      if (!r.Ok() || !t) return {};
      f.ModTime = *t;
    }
    for (const base::Json& face : list(r, "faces", ok)) {
      if (!face.is_object()) return {};
      base::FieldReader fr(face);
      Face fc;
      fr("id", fc.ID);
      fr("family", fc.Family);
      fr("style", fc.Style);
      fr("path", fc.Path);
      fr("index", fc.Index);
      if (!fr.Ok()) return {};
      f.Faces.push_back(std::move(fc));
    }
    if (!r.Ok() || !ok) return {};
    c.Files.push_back(std::move(f));
  }
  if (!ok) return {};
  return c;
}

base::Status SaveFaceCache(const std::string& path, const std::vector<FileFaces>& files) {
  if (auto st = base::MakeDirs(base::DirName(path), 0755); !st) {
    base::Error e = st.error();  // its kind and the system's errno stay
    e.msg = "glyph: making the cache directory: " + e.msg;
    return base::Fail(std::move(e));
  }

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
  if (int64_t(bytes->size()) > kFaceCacheLimit)
    return base::Fail(base::Sprintf("glyph: the font cache would take %d bytes, more than its limit of %s",
                                    int64_t(bytes->size()), base::ByteSize(kFaceCacheLimit)),
                      base::ErrKind::TooLarge);

  // Written as every file of ours is: a temporary file of its own beside
  // the cache (two runs starting at once never write into one), renamed
  // over it when whole. What a killed run left goes first. The system's
  // errno stays with a failure, so the user reads its reason in their own
  // words.
  base::RemoveStaleTemporaries(path);
  return base::WriteAtomicWorded(path, *bytes, "glyph: ");
}

}  // namespace glyph
