// Opening picture files for the editor.
#include <cstring>
#include <string_view>

#include "base/file.h"
#include "base/sprintf.h"
#include "imgedit/imgedit.h"
#include "rl/core/image.h"

namespace imgedit {
namespace {

// The name without its extension (from the last dot).
std::string Stem(const std::string& name) { return name.substr(0, name.size() - base::Ext(name).size()); }

// The decoder's reason without its format's prefix ("png: the file ends
// early" → "the file ends early").
std::string reason(const base::Error& e, std::string_view format) {
  std::string_view m = e.What();
  const std::string prefix = std::string(format) + ": ";
  if (m.starts_with(prefix)) m.remove_prefix(prefix.size());
  return std::string(m);
}

}  // namespace

base::Result<Source> Load(const std::string& path) {
  const std::string name = base::BaseName(path);
  auto bytes = base::ReadFile(path, rl::kMaxImageFileBytes);
  if (!bytes) {
    if (bytes.error().Is(base::ErrKind::NotRegular))
      return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is not a regular file", name));
    if (bytes.error().Is(base::ErrKind::TooLarge))
      return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is too large to open", name));
    // The system's reason, without the path the name already stands for.
    const base::Error& e = bytes.error();
    if (e.sys == 0) return base::Fail(base::Errorf("cannot read %s", name));
    base::Error why = base::ErrorfK(e.kind, "cannot read %s: %s", name, e.SysText());
    why.sys = e.sys;
    return base::Fail(std::move(why));
  }
  auto tooLarge = [&](int64_t w, int64_t h) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is %dx%d, too large to open", name, w, h));
  };

  // The size as the header declares it, however large, so that a picture
  // past the limit is called too large whatever its format.
  auto info = rl::ProbeImageHeader(*bytes);
  if (!info) {
    // A file that starts as a picture of a known format but whose header
    // cannot be read is damaged, not of a kind this build lacks.
    if (auto what = rl::ProbeImageFormat(*bytes)) {
      return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is damaged: %s", name,
                                      reason(info.error(), rl::ImageFormatName(*what))));
    }
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is not an image this build can read", name));
  }
  if (info->width <= 0 || info->height <= 0) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s has no pixels in it", name));
  }
  if (int64_t(info->width) * int64_t(info->height) > kMaxSourcePixels) return tooLarge(info->width, info->height);

  auto img = rl::LoadImageFromMemory(info->format, *bytes);
  if (!img) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is damaged: %s", name,
                                    reason(img.error(), rl::ImageFormatName(info->format))));
  }
  if (!img->Valid()) return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s has no pixels in it", name));
  Source s;
  s.Path = path;
  s.Name = Stem(name);
  s.Format = rl::ImageFormatName(info->format);
  s.W = img->width;
  s.H = img->height;
  s.Img = std::move(*img);
  return s;
}

}  // namespace imgedit
