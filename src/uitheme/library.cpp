/*
 * Wires the theme store to the theme codec: files are read with Load and written as Encode's text
 * turned into bytes. New falls back to a failed store carrying the folder error, so callers still
 * get a Library.
 */
#include "uitheme/library.h"

#include "base/sprintf.h"
#include "base/textcase.h"
#include "config/config.h"

namespace uitheme {

base::Result<Theme> Codec::Decode(const std::string& path) const { return Load(path); }

base::Result<std::vector<uint8_t>> Codec::Encode(const Theme& t) const {
  auto text = uitheme::Encode(t);
  if (!text) return std::unexpected(text.error());
  return std::vector<uint8_t>(text->begin(), text->end());
}

Library New() {
  auto dir = config::ThemesDir();
  if (!dir) return Library(userlib::NewFailed<Theme>(dir.error(), std::make_unique<Codec>()));
  return NewIn(std::move(*dir));
}

Library NewIn(std::string dir) {
  return Library(userlib::NewStore<Theme>(std::move(dir), std::make_unique<Codec>(), kLibraryMax));
}

base::Result<Theme*> Library::Add(std::string_view name, const Theme& t) {
  Theme item = t.Clone();
  item.Meta.Name = std::string(base::TrimSpace(name));
  return store_.Add(std::move(item));
}

base::Result<Theme*> Library::Update(std::string_view id, const Theme& t) {
  Theme* stored = store_.Find(id);
  if (!stored) return std::unexpected(base::Errorf("uitheme: no theme %q to update", id));
  Theme next = t.Clone();
  next.Meta = stored->Meta;
  if (auto st = store_.Update(next); !st) return std::unexpected(st.error());
  // The record is looked up again by id so the pointer returned is the store's own, updated
  // record.
  return store_.Find(id);
}

}  // namespace uitheme
