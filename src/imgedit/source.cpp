// Opening picture files for the editor.
#include <cstring>

#include "base/file.h"
#include "base/sprintf.h"
#include "imgedit/imgedit.h"
#include "rl/core/image.h"

namespace imgedit {
namespace {

// The name without its extension (from the last dot).
std::string Stem(const std::string& name) { return name.substr(0, name.size() - base::Ext(name).size()); }

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The size a PNG's header declares, read directly: the shared probe refuses
// pictures far past our own limit without telling their size, and the user
// should still learn why such a file is refused.
bool PngHeaderSize(std::span<const uint8_t> b, int64_t* w, int64_t* h) {
  static constexpr uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || std::memcmp(b.data(), kSig, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
  *w = Be32(&b[16]);
  *h = Be32(&b[20]);
  return true;
}

}  // namespace

base::Result<Source> Load(const std::string& path) {
  const std::string name = base::BaseName(path);
  auto bytes = base::ReadFile(path);
  if (!bytes) return base::Fail(base::Errorf("cannot read %s", name));
  auto unreadable = [&] {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is not an image this build can read", name));
  };
  auto tooLarge = [&](int64_t w, int64_t h) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s is %dx%d, too large to open", name, w, h));
  };

  auto info = rl::ProbeImageSize(*bytes);
  if (!info) {
    int64_t w = 0, h = 0;
    if (PngHeaderSize(*bytes, &w, &h) && w > 0 && h > 0 && w * h > kMaxSourcePixels) return tooLarge(w, h);
    return unreadable();
  }
  if (info->width <= 0 || info->height <= 0) {
    return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "%s has no pixels in it", name));
  }
  if (int64_t(info->width) * int64_t(info->height) > kMaxSourcePixels) return tooLarge(info->width, info->height);

  auto img = rl::LoadImageFromMemory(info->format, *bytes);
  if (!img || !img->Valid()) return unreadable();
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
