#pragma once
// The user's media library: the pictures brought in as brush textures and
// reference pictures, one PNG (at most 512 x 512) with a sidecar per picture
// in the "media" folder, at most 200 of them, and the thumbnail cache kept in
// step with them. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "media/media.h"
#include "media/thumb.h"
#include "rl/core/types.h"
#include "userlib/filter.h"
#include "userlib/store.h"

namespace media {

inline constexpr int kLibraryMax = 200;

class Library {
 public:
  explicit Library(userlib::Store<Item> store) : store_(std::move(store)) {}

  // Attaches a thumbnail cache (null detaches) and refreshes it at once.
  void UseThumbs(std::unique_ptr<media::Thumbs> cache);

  // The item's own texture record, its pixels loaded first when they are
  // not (once: later calls read nothing from disk). Shared, never copied:
  // it stays valid while anyone holds it, even after the item is removed.
  base::Result<std::shared_ptr<const doc::Texture>> Texture(std::string_view id);

  // The items passing the filter with the open project's references, in the
  // filter's order; the role test uses each item's effective role.
  std::vector<Item*> Filtered(const userlib::Filter& f, const userlib::ProjectRefs& refs) const;

  // Adds a PNG file (stored byte for byte) after reading it in full, so that
  // a file that is not a readable PNG or breaks the size limit is refused
  // before anything is written.
  base::Result<Item*> Add(const std::string& path, Role role);
  // Adds a picture made in memory under a name (blank: the store names it).
  base::Result<Item*> AddImage(std::string_view name, const rl::Image* picture, Role role);
  // A blank name is refused.
  base::Result<Item*> Rename(std::string_view id, std::string_view name);
  // Changes the role, rewriting the sidecar only; the same role writes nothing.
  base::Status SetRole(std::string_view id, Role role);
  // Deletes the picture, its sidecar and its thumbnail.
  base::Status Remove(std::string_view id);

  // The first item in the store's order whose effective role is role.
  Item* First(Role role) const;
  // The id of the item whose own texture record t is (by identity); "" for
  // null or a record of no item.
  std::string IDOf(const doc::Texture* t) const;

  const std::vector<std::unique_ptr<Item>>& All() const { return store_.All(); }
  int Count() const { return store_.Count(); }
  const std::string& Dir() const { return store_.Dir(); }
  const std::optional<base::Error>& Err() const { return store_.Err(); }
  Item* Find(std::string_view id) const { return store_.Find(id); }
  std::string PathFor(std::string_view id) const { return store_.PathFor(id); }
  userlib::Store<Item>& Store() { return store_; }
  const userlib::Store<Item>& Store() const { return store_; }
  // The thumbnail cache, or null.
  media::Thumbs* Thumbs() const { return thumbs_.get(); }

 private:
  void refreshThumbs();

  userlib::Store<Item> store_;
  std::unique_ptr<media::Thumbs> thumbs_;
};

// The library in the user's media folder with the thumbnail cache in the
// user's cache folder; when the media folder cannot be determined, an empty
// library whose Err says why and which has no cache.
Library New();
// The library on a folder (scanned at once), without a thumbnail cache.
Library NewIn(std::string dir);

}  // namespace media
