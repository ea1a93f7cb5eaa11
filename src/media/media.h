#pragma once
// Library pictures: the media item (a PNG of at most 512 x 512 pixels with
// its role and where it came from), reading such files by header or in full,
// and the codec the user library store keeps them with.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "doc/tool.h"
#include "rl/core/types.h"
#include "userlib/store.h"

namespace media {

// Each side of a library picture is 1 … kMaxSide pixels.
inline constexpr int kMaxSide = 512;
// The largest picture file read: 512 x 512 pixels stored without compression
// take 1 MiB; the rest is room for what other programs put in a PNG.
inline constexpr int64_t kMaxFileBytes = int64_t(16) << 20;

// What a picture is for: 1 a brush texture, 2 a reference picture; 0 means
// no role was recorded. Other values are accepted and named "Media".
struct Role {
  int value = 0;

  constexpr Role() = default;
  constexpr Role(int v) : value(v) {}
  constexpr operator int() const { return value; }

  // The translated display name.
  std::string String() const;
};

inline constexpr Role RoleNone{0};
inline constexpr Role RoleBrush{1};
inline constexpr Role RoleReference{2};

// The two named roles and their translated names.
std::map<int, std::string> RoleNames();

struct Item : userlib::Meta {
  // The picture: W and H always; the pixels may be absent until first
  // needed (see Loaded). The record is the item's own and is shared, never
  // copied, with whoever paints with it.
  std::shared_ptr<doc::Texture> Texture = std::make_shared<doc::Texture>();
  media::Role Role;
  std::string Source;  // the file it was added from; empty when made in the program

  // At least W x H pixels and W above 0.
  bool Loaded() const;
  // The role shown and filtered on: the recorded one when it is 1 or 2,
  // else a brush texture.
  media::Role EffectiveRole() const;

  // The sidecar's "extra" object: "role" (left out when 0) and "source"
  // (left out when empty); null when both are left out.
  base::Status DecodeExtra(const base::Json& j);
  base::Result<base::Json> EncodeExtra() const;
};

// An item from a PNG file's header alone: its size and, as its name, the
// file name without its extension.
base::Result<Item> LoadHeader(const std::string& path);
// The same with every pixel decoded to straight 8-bit RGBA.
base::Result<Item> Load(const std::string& path);
// The PNG bytes of a loaded item's pixels.
base::Result<std::vector<uint8_t>> Encode(const Item& item);

// Picture files for userlib::Store: ".png" with a sidecar; scanning reads
// headers only.
class Codec final : public userlib::Codec<Item> {
 public:
  base::Result<Item> Decode(const std::string& path) const override { return LoadHeader(path); }
  base::Result<std::vector<uint8_t>> Encode(const Item& item) const override { return media::Encode(item); }
  std::string Ext() const override { return ".png"; }
  bool Sidecar() const override { return true; }
};

namespace detail {
// "media: %s has no pixels in it" or "media: %s is %dx%d, past the %d-pixel
// limit" when a side is outside 1 … kMaxSide.
base::Status CheckSize(int64_t w, int64_t h, const std::string& name);
// An item with every pixel decoded from a PNG file's bytes; name is the
// file name (for the item's name and the messages).
base::Result<Item> Decode(const std::string& name, std::span<const uint8_t> bytes);
}  // namespace detail

}  // namespace media
