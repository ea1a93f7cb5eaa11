// The picture preview under the picker's sidebar: decoded once per selected
// file (the header first, so that a huge picture is refused before any pixel
// is decoded), kept as one small texture, released on opening and closing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "base/file.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "rl/core/image.h"
#include "theme/theme.h"
#include "views/picker/words.h"
#include "ui/buttons.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/text.h"
#include "views/media/mediathumbs.h"
#include "views/picker/dirpicker.h"

namespace views {
namespace {

// Enough for the header of any PNG, GIF or JPEG short of a huge metadata
// block; a header not found there is looked for in the whole file.
constexpr size_t kHeadBytes = 256 * 1024;
constexpr float kCaptionH = 18;

std::string lowerExt(std::string_view name) { return base::ToLower(base::Ext(name)); }

bool extIn(std::string_view name, std::span<const std::string_view> set) {
  const std::string e = lowerExt(name);
  return std::find(set.begin(), set.end(), e) != set.end();
}

// Reads at most limit bytes of fd from its start; nothing on failure.
base::Result<std::vector<uint8_t>> readFrom(int fd, size_t limit) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return base::Fail(i18n::T("cannot read this file"));
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  while (out.size() < limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
    if (n < 0) return base::Fail(i18n::T("cannot read this file"));
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

}  // namespace

bool isKnownImage(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kKnown = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".avif"};
  return extIn(name, kKnown);
}

bool isPreviewable(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kDecoded = {".png", ".jpg", ".jpeg", ".gif"};
  return extIn(name, kDecoded);
}

base::Result<rl::Image> decodePreview(const std::string& path) {
  // Only a regular file of a picture's size: a pipe or a device would stall
  // the frame.
  auto opened = base::OpenRegular(path, rl::kMaxImageFileBytes);
  if (!opened) return base::Fail(i18n::T("cannot read this file"));
  const int fd = *opened;
  struct closer {
    int fd;
    ~closer() { ::close(fd); }
  } keep{fd};
  const std::string unreadable = i18n::T("not a readable image");
  auto head = readFrom(fd, kHeadBytes);
  if (!head) return base::Fail(head.error());
  // The size as the header declares it, past any decoding limit, so that a
  // picture of any format too large to preview says so.
  auto info = rl::ProbeImageHeader(*head);
  if (!info && head->size() == kHeadBytes) {
    auto whole = readFrom(fd, SIZE_MAX);
    if (!whole) return base::Fail(whole.error());
    info = rl::ProbeImageHeader(*whole);
  }
  if (!info || info->width <= 0 || info->height <= 0) return base::Fail(unreadable);
  if (int64_t(info->width) * int64_t(info->height) > kPreviewMaxPixels) {
    return base::Fail(i18n::Tf("too large to preview (%d x %d)", info->width, info->height));
  }
  auto bytes = readFrom(fd, SIZE_MAX);
  if (!bytes) return base::Fail(bytes.error());
  auto img = rl::LoadImageFromMemory(info->format, *bytes);
  if (!img || !img->Valid()) return base::Fail(unreadable);
  return std::move(*img);
}

float previewH(const preview& p, float sidebarW) {
  if (p.path.empty()) return 0;
  return std::min(std::max(sidebarW - 2 * theme::Pad, 0.0f), float(kPreviewPointMax)) + kCaptionH;
}

std::string DirPicker::wantsPreview() const {
  if (mode_ == PickFolder) return {};
  const std::string f = selectedFile();
  if (f.empty() || !isKnownImage(f)) return {};
  return base::JoinPath(path_, f);
}

void DirPicker::syncPreview(const std::string& path) {
  if (path == preview_.path) return;
  unloadPreview();
  preview_.path = path;
  if (path.empty()) return;
  if (!isPreviewable(path)) {
    preview_.note = i18n::Tf("no preview for %s files", lowerExt(path));
    return;
  }
  auto img = decodePreview(path);
  if (!img) {
    preview_.note = pickerWords(img.error());
    return;
  }
  const int w = img->width, h = img->height;
  const int longer = std::max(w, h);
  if (longer > kPreviewTexMax) {
    const double s = double(kPreviewTexMax) / longer;
    rl::ImageResize(&*img, std::max(1, int(w * s)), std::max(1, int(h * s)));
  }
  preview_.tex = rl::LoadTextureFromImage(*img);
  preview_.filter = w > kPreviewPointMax || h > kPreviewPointMax ? rl::TEXTURE_FILTER_BILINEAR : rl::TEXTURE_FILTER_POINT;
  rl::SetTextureFilter(preview_.tex, preview_.filter);
  preview_.w = w;
  preview_.h = h;
}

void DirPicker::unloadPreview() {
  if (preview_.tex.id != 0) rl::UnloadTexture(preview_.tex);
  preview_ = {};
}

void DirPicker::drawPreview(rl::Rectangle band) {
  const rl::Rectangle box{band.x + theme::Pad, band.y, std::max(0.0f, band.width - 2 * theme::Pad),
                          std::max(0.0f, band.height - kCaptionH)};
  ui::Field(box, ui::SurfacePreview, false, false);
  if (preview_.tex.id == 0) {
    const std::string_view note = ui::EllipsizeTail(preview_.note, band.width - 2 * theme::Pad);
    ui::TextAtSize(box.x + theme::Pad, box.y + (box.height - 13) / 2, note, 13, theme::Dim);
    return;
  }
  ui::Clip(box, [&] { ui::Checker(box, 8); });
  const rl::Rectangle inner = ui::FieldInner(box);
  if (inner.width > 0 && inner.height > 0 && preview_.w > 0 && preview_.h > 0) {
    const rl::Rectangle dest = previewFit(inner, float(preview_.w), float(preview_.h));
    rl::DrawTexturePro(preview_.tex, {0, 0, float(preview_.tex.width), float(preview_.tex.height)}, dest, {0, 0}, 0,
                       rl::WHITE);
  }
  char cap[48];
  std::snprintf(cap, sizeof cap, "%d x %d", preview_.w, preview_.h);
  ui::TextAtSize(band.x + theme::Pad, box.y + box.height + (kCaptionH - 13) / 2, cap, 13, theme::Dim);
}

}  // namespace views
