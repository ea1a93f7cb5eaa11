/*
 * Builds the media library on a userlib store of Items and keeps an optional thumbnail cache in
 * step with it. Attaching the cache, and each successful Add, AddImage or Remove, hands the cache
 * the full list of stored ids and file paths. Texture loads pixels lazily into the item's existing
 * record, so anyone already holding that record sees them. Adds go through media's decoding or
 * encoding so the store always receives PNG bytes. A role change writes only the sidecar and puts
 * the old role back if that write fails.
 */
#include "media/library.h"

#include <cstring>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "config/config.h"

namespace media {
namespace {

// The NotFound kind lets a caller tell a missing id apart from a failed read or write.
base::Error Nothing(std::string_view id) {
  return base::ErrorfK(base::ErrKind::NotFound, "media: there is nothing called %q", id);
}

}  // namespace

// When the media folder cannot be determined, the library sits on a failed store carrying that
// error and gets no cache; otherwise NewIn scans the folder, and attaching the cache refreshes it
// once.
Library New() {
  auto dir = config::MediaDir();
  if (!dir) return Library(userlib::NewFailed<Item>(dir.error(), std::make_unique<Codec>()));
  Library lib = NewIn(std::move(*dir));
  lib.UseThumbs(NewThumbs());
  return lib;
}

Library NewIn(std::string dir) {
  return Library(userlib::NewStore<Item>(std::move(dir), std::make_unique<Codec>(), kLibraryMax));
}

void Library::UseThumbs(std::unique_ptr<media::Thumbs> cache) {
  thumbs_ = std::move(cache);
  refreshThumbs();
}

// Rebuilds the whole list each time rather than passing a change: one id and path per stored item,
// in the store's order.
void Library::refreshThumbs() {
  if (!thumbs_) return;
  std::vector<ThumbSource> sources;
  sources.reserve(store_.All().size());
  for (const auto& it : store_.All()) sources.push_back(ThumbSource{it->ID, store_.PathFor(it->ID)});
  thumbs_->Refresh(sources);
}

base::Result<std::shared_ptr<const doc::Texture>> Library::Texture(std::string_view id) {
  Item* it = store_.Find(id);
  if (!it) return base::Fail(Nothing(id));
  // A failed load leaves the item unloaded, so a later call tries the read again.
  if (!it->Loaded()) {
    auto loaded = media::Load(store_.PathFor(id));
    if (!loaded) return base::Fail(loaded.error());
    // The record keeps its identity: whoever asked for it before sees it.
    *it->Texture = std::move(*loaded->Texture);
  }
  // Shares ownership with the item's own record, which is why the pointer outlives removal of the
  // item.
  return std::shared_ptr<const doc::Texture>(it->Texture);
}

std::vector<Item*> Library::Filtered(const userlib::Filter& f, const userlib::ProjectRefs& refs) const {
  // Gives the filter each item's effective role as an int, so an item with no role is filtered as
  // a brush texture.
  return store_.Filtered(f, refs, [](const Item& it) { return int(it.EffectiveRole()); });
}

base::Result<Item*> Library::Add(const std::string& path, Role role) {
  // The bytes are read once, so that what is stored is exactly what was
  // checked, even if the file changes meanwhile.
  const std::string name = base::BaseName(path);
  auto bytes = base::ReadFile(path, kMaxFileBytes);
  if (!bytes) return base::Fail(base::Errorf("media: opening %s: %w", name, bytes.error()));
  auto item = detail::Decode(name, *bytes);
  if (!item) return base::Fail(item.error());
  item->Role = role;
  item->Source = path;
  // The stored bytes are the file's own bytes, not a re-encoding of the decoded pixels.
  auto added = store_.AddBytes(std::move(*item), *bytes);
  if (!added) return added;
  refreshThumbs();
  return added;
}

base::Result<Item*> Library::AddImage(std::string_view name, const rl::Image* picture, Role role) {
  // A null picture is refused; so is one with a positive size but invalid pixel data. A zero or
  // negative size passes here and is refused by CheckSize just below.
  if (!picture || (picture->width > 0 && picture->height > 0 && !picture->Valid())) {
    return base::Fail("media: there are no pixels to add");
  }
  const std::string given(name);
  if (auto st = detail::CheckSize(picture->width, picture->height, given); !st) return base::Fail(st.error());
  Item item;
  const std::string trimmed(base::TrimSpace(name));
  // The extension is cut, so "sky.png" gives "sky"; a blank name leaves Name empty.
  if (!trimmed.empty()) item.Name = trimmed.substr(0, trimmed.size() - base::Ext(trimmed).size());
  item.Role = role;
  doc::Texture& t = *item.Texture;
  t.W = picture->width;
  t.H = picture->height;
  t.Pixels.resize(size_t(t.W) * size_t(t.H));
  // Pixels are packed 4-byte RGBA, so a 3 x 2 picture copies 24 bytes.
  std::memcpy(t.Pixels.data(), picture->data.data(), t.Pixels.size() * 4);
  // Encoding first means the store holds a PNG, the same format Add stores.
  auto png = Encode(item);
  if (!png) return base::Fail(png.error());
  auto added = store_.AddBytes(std::move(item), *png);
  if (!added) return added;
  refreshThumbs();
  return added;
}

base::Result<Item*> Library::Rename(std::string_view id, std::string_view name) {
  if (!store_.Has(id)) return base::Fail(Nothing(id));
  // A blank name would change nothing; saying so beats a rename that did not happen.
  if (base::TrimSpace(name).empty()) return base::Fail("media: a picture needs a name");
  return store_.Rename(id, name);
}

base::Status Library::SetRole(std::string_view id, Role role) {
  Item* it = store_.Find(id);
  if (!it) return base::Fail(Nothing(id));
  // Nothing to write, so no sidecar is touched.
  if (it->Role == role) return {};
  const Role before = it->Role;
  it->Role = role;
  if (auto st = store_.WriteMeta(*it); !st) {
    // Memory keeps agreeing with the folder.
    it->Role = before;
    return st;
  }
  return {};
}

base::Status Library::Remove(std::string_view id) {
  if (!store_.Has(id)) return base::Fail(Nothing(id));
  if (!store_.Delete(id)) {
    // The store's own error is preferred; the generic message covers a failure that recorded none.
    if (store_.Err()) return base::Fail(*store_.Err());
    return base::Fail(base::Errorf("media: %q could not be removed", id));
  }
  refreshThumbs();
  return {};
}

Item* Library::First(Role role) const {
  for (const auto& it : store_.All()) {
    // An item with no role matches RoleBrush, because EffectiveRole maps it there.
    if (it->EffectiveRole() == role) return it.get();
  }
  return nullptr;
}

std::string Library::IDOf(const doc::Texture* t) const {
  if (!t) return "";
  for (const auto& it : store_.All()) {
    // Compares pointers, not pixels: an identical copy of a texture still gives "".
    if (it->Texture.get() == t) return it->ID;
  }
  return "";
}

}  // namespace media
