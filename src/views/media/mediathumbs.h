#pragma once
// The GPU textures of the media library's thumbnails: one per picture, made
// from the picture's cached thumbnail once the cache has rendered it, and
// made again when the cache renders a new one. The application owns one
// store for the run, syncs it once a frame before anything is drawn and
// unloads it at shutdown; the Media pane and the texture brush's picture
// grid draw from it. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rl/rl.h"

namespace media {
class Thumbs;
struct Item;
}  // namespace media

namespace views {

class MediaThumbs {
 public:
  // Brings the textures in line with every picture of the library (not a
  // filtered list): a thumbnail with a new revision is uploaded, and the
  // textures of pictures no longer listed are released.
  void Sync(std::span<const std::unique_ptr<media::Item>> items);
  // The picture's texture, or none before its thumbnail is uploaded.
  std::optional<rl::Texture2D> Get(std::string_view id) const;
  // Releases every texture.
  void Unload();
  // Raised by every upload and release: what a pane shows from the store
  // changed.
  uint64_t Generation() const { return gen_; }
  int Count() const { return int(tex_.size()); }

  // The upload of one thumbnail (the old texture released first).
  void upload(std::string_view id, const rl::Image& picture);

  media::Thumbs* src = nullptr;  // the library's cache; shared, not owned

 private:
  struct entry {
    rl::Texture2D tex{};
    int64_t rev = 0;
    uint64_t seen = 0;  // the sync that last found the picture listed
  };
  std::map<std::string, entry, std::less<>> tex_;
  uint64_t syncs_ = 0;
  uint64_t gen_ = 0;
};

// A store over the cache (null: no thumbnails ever), with nothing uploaded.
std::unique_ptr<MediaThumbs> NewMediaThumbs(media::Thumbs* src);

// The largest rectangle of the shape w × h centred in box (the whole box
// when either size is 0 or less).
rl::Rectangle previewFit(rl::Rectangle box, float w, float h);

}  // namespace views
