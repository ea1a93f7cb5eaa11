/*
 * Reads and writes the library's pictures as PNG and their sidecar data as JSON. Decode probes the
 * header, refuses other formats, checks both sides against kMaxSide, decodes, checks the decoded
 * size again, then copies the pixels into a new Item. LoadHeader reads only the first 33 bytes to
 * make a size-only item, while Load reads the whole file, capped at kMaxFileBytes. Encode turns
 * loaded pixels back into PNG bytes. An item's role and source round-trip through a sidecar
 * object, where any role other than 1 or 2 reads as none.
 */
#include "media/media.h"

#include <cstring>

#include "base/file.h"
#include "base/sprintf.h"
#include "i18n/i18n.h"
#include "rl/core/image.h"

namespace media {
namespace {

// The memcpy calls in Decode, Encode and Library::AddImage copy width*height*4 bytes between image
// data and Pixels, which holds only while a Color is four bytes.
static_assert(sizeof(doc::Color) == 4, "texture pixels are packed RGBA");

// The file name without its extension (from the last dot).
std::string Stem(const std::string& name) { return name.substr(0, name.size() - base::Ext(name).size()); }

// Probe and decode failures both get kind Invalid, with the cause kept through %w.
base::Error NotAPng(const std::string& name, const base::Error& cause) {
  return base::ErrorfK(base::ErrKind::Invalid, "media: %s is not a PNG this build can read: %w", name, cause);
}

// The PNG's size from its header, refusing other formats.
base::Result<rl::ImageInfo> PngHeader(std::span<const uint8_t> bytes, const std::string& name) {
  auto info = rl::ProbeImageSize(bytes);
  if (!info) return base::Fail(NotAPng(name, info.error()));
  // A file the probe recognises as some other format still fails, and the cause names that format.
  if (info->format != rl::ImageFormat::Png) {
    return base::Fail(NotAPng(name, base::Error(base::Sprintf("the file is %s, not PNG", rl::ImageFormatName(info->format)))));
  }
  return info;
}

// Pixels stay empty here; Decode fills them, LoadHeader does not.
Item Header(const std::string& name, int w, int h) {
  Item item;
  item.Name = Stem(name);
  item.Texture->W = w;
  item.Texture->H = h;
  return item;
}

}  // namespace

std::string Role::String() const {
  // Values 1 and 2 match DecodeExtra and RoleNames; 0 or any other value reads as "Media".
  switch (value) {
    case 1: return i18n::T("Brush texture");
    case 2: return i18n::T("Reference");
    default: return i18n::T("Media");
  }
}

// Only the two assignable roles are offered; none is not.
std::map<int, std::string> RoleNames() { return {{1, RoleBrush.String()}, {2, RoleReference.String()}}; }

// A null texture record counts as not loaded.
bool Item::Loaded() const { return Texture && Texture->Usable(); }

// Any role but brush or reference, including none, acts as a brush texture.
Role Item::EffectiveRole() const { return Role == RoleBrush || Role == RoleReference ? Role : RoleBrush; }

base::Status Item::DecodeExtra(const base::Json& j) {
  // Fields are reset first, so a sidecar that is not an object, or lacks them, never leaves values
  // from before; this never fails.
  Role = RoleNone;
  Source.clear();
  if (!j.is_object()) return {};
  const int64_t r = base::JsonInt(j, "role");
  // Only 1 and 2 are taken; any other number reads as RoleNone.
  Role = r == 1 || r == 2 ? media::Role(int(r)) : RoleNone;
  Source = base::JsonString(j, "source");
  return {};
}

base::Result<base::Json> Item::EncodeExtra() const {
  base::Json j = base::Json::object();
  if (Role != RoleNone) j["role"] = Role.value;
  if (!Source.empty()) j["source"] = Source;
  // With neither field set, a default Json is returned instead of an empty object.
  if (j.empty()) return base::Json();
  return j;
}

namespace detail {

base::Status CheckSize(int64_t w, int64_t h, const std::string& name) {
  // Non-positive sides are refused first; a strip one pixel wide and kMaxSide+1 high still fails
  // the second test.
  if (w <= 0 || h <= 0) return base::Fail(base::ErrorfK(base::ErrKind::Invalid, "media: %s has no pixels in it", name));
  if (w > kMaxSide || h > kMaxSide) {
    return base::Fail(
        base::ErrorfK(base::ErrKind::Invalid, "media: %s is %dx%d, past the %d-pixel limit", name, w, h, kMaxSide));
  }
  return {};
}

}  // namespace detail

base::Result<Item> LoadHeader(const std::string& path) {
  const std::string name = base::BaseName(path);
  // The signature and the header chunk.
  auto head = base::ReadFileHead(path, 33);
  if (!head) return base::Fail(base::Errorf("media: opening %s: %w", name, head.error()));
  auto info = PngHeader(*head, name);
  if (!info) return base::Fail(info.error());
  if (auto st = detail::CheckSize(info->width, info->height, name); !st) return base::Fail(st.error());
  // The item carries a size but no pixels.
  return Header(name, info->width, info->height);
}

base::Result<Item> Load(const std::string& path) {
  const std::string name = base::BaseName(path);
  auto bytes = base::ReadFile(path, kMaxFileBytes);
  if (!bytes) return base::Fail(base::Errorf("media: opening %s: %w", name, bytes.error()));
  return detail::Decode(name, *bytes);
}

namespace detail {

base::Result<Item> Decode(const std::string& name, std::span<const uint8_t> bytes) {
  // The size is checked from the header first, so an oversized file is
  // refused before its pixels are decoded.
  auto info = PngHeader(bytes, name);
  if (!info) return base::Fail(info.error());
  if (auto st = CheckSize(info->width, info->height, name); !st) return base::Fail(st.error());
  auto img = rl::LoadImageFromMemory(rl::ImageFormat::Png, bytes);
  if (!img) return base::Fail(NotAPng(name, img.error()));
  // Checks the size the decoder produced, which is what gets copied, in case it differs from the
  // header's.
  if (auto st = CheckSize(img->width, img->height, name); !st) return base::Fail(st.error());
  Item item = Header(name, img->width, img->height);
  // The count is taken in size_t before the copy of four bytes per pixel.
  item.Texture->Pixels.resize(size_t(img->width) * size_t(img->height));
  std::memcpy(item.Texture->Pixels.data(), img->data.data(), item.Texture->Pixels.size() * 4);
  return item;
}

}  // namespace detail

base::Result<std::vector<uint8_t>> Encode(const Item& item) {
  auto fail = [&](const base::Error& cause) { return base::Fail(base::Errorf("media: encoding %s: %w", item.ID, cause)); };
  // An unloaded item has no pixels to read, so it is refused before any copy.
  if (!item.Loaded()) return fail(base::Error("the picture's pixels are not loaded"));
  const doc::Texture& t = *item.Texture;
  rl::Image img;
  img.width = t.W;
  img.height = t.H;
  // Sized as width*height*4, so a 3 x 2 texture gives a 24-byte buffer.
  img.data.resize(size_t(t.W) * size_t(t.H) * 4);
  std::memcpy(img.data.data(), t.Pixels.data(), img.data.size());
  auto png = rl::EncodePNG(img);
  if (!png) return fail(png.error());
  return png;
}

}  // namespace media
