/*
 * Keeps the user's palette library on top of a userlib store of Items and tracks which palette is
 * active. NewIn builds the store, passes the write hold, seeds an empty library with chosen
 * built-ins, then picks the active palette, in that order. Adding goes through Add or write, which
 * give the item a name no other item has, ignoring case, and copy the name into the palette.
 * Operations that change the active palette set activeChanged_, which ActiveMoved reports once and
 * clears. Restore and the Install state come from comparing an item's origin with the shipped
 * built-ins.
 */
#include "palette/library.h"

#include <algorithm>

#include "base/sprintf.h"
#include "base/textcase.h"
#include "config/config.h"
#include "palette/export.h"
#include "palette/import.h"

namespace palette {

Library New(std::string_view savedActive, const bool* hold) {
  auto dir = config::PalettesDir();
  // When the palettes folder cannot be found the library still gets a store, built failed with
  // that error.
  if (!dir) return Library(userlib::NewFailed<Item>(dir.error(), std::make_unique<Codec>()));
  return NewIn(*dir, savedActive, hold);
}

Library NewIn(std::string dir, std::string_view savedActive, const bool* hold) {
  Library lib(userlib::NewStore<Item>(std::move(dir), std::make_unique<Codec>(), kLibraryMax));
  // The hold is passed before seed, whose writes go through the same store.
  lib.Store().HoldWritesWhile(hold);
  lib.seed();
  lib.setActive(savedActive);
  return lib;
}

void Library::seed() {
  // Only an empty store with no error is seeded; a library holding even one palette is left as it
  // is.
  if (store_.Count() > 0 || store_.Err()) return;
  for (std::string_view id : kSeedIDs) {
    auto b = FindBuiltin(id);
    if (!b) continue;
    // Seeded copies are marked OnKnife, which the built-in files never carry.
    b->Pal->OnKnife = true;
    // The first failed write ends seeding; palettes already written stay.
    if (!write(*b)) return;
  }
}

// The saved id wins if it still exists, else kDefaultActive, else the first item, else none. Only
// the fallback paths set activeChanged_, so restoring the saved id is not reported as a move.
void Library::setActive(std::string_view saved) {
  if (!saved.empty() && Find(saved)) {
    activeID_ = std::string(saved);
    return;
  }
  if (Find(kDefaultActive)) {
    activeID_ = std::string(kDefaultActive);
  } else if (!All().empty()) {
    activeID_ = All().front()->ID;
  } else {
    activeID_.clear();
  }
  activeChanged_ = true;
}

doc::Palette& Library::Active() {
  return *ActivePal();
}

// Returns a reference, so the fallback palette lives in a member that is made once and reused; it
// is used only while the library is empty. A stale active id yields the first item without
// changing activeID_.
const std::shared_ptr<doc::Palette>& Library::ActivePal() {
  if (Item* it = Find(activeID_)) return it->Pal;
  if (!All().empty()) return All().front()->Pal;
  if (!fallback_) fallback_ = std::make_shared<doc::Palette>(doc::FallbackPalette());
  return fallback_;
}

bool Library::ActiveMoved() {
  // Read-and-clear: a second call returns false until the active palette changes again.
  bool moved = activeChanged_;
  activeChanged_ = false;
  return moved;
}

Item* Library::InstalledFrom(std::string_view builtinID) const {
  for (const auto& it : All()) {
    // Linear scan; the first item installed from that built-in is returned.
    if (it->Installed() && it->Origin->Builtin == builtinID) return it.get();
  }
  return nullptr;
}

// One entry per built-in, in id order; with no installed copy, StateOf gets null and gives
// NotOurs.
std::vector<CatalogueEntry> Library::Catalogue() const {
  std::vector<CatalogueEntry> out;
  for (Item& b : Builtins()) {
    CatalogueEntry e;
    e.Installed = InstalledFrom(b.ID);
    e.State = StateOf(e.Installed, doc::PaletteRev(b.Pal));
    e.Builtin = std::move(b);
    out.push_back(std::move(e));
  }
  return out;
}

bool Library::SetActive(std::string_view id) {
  // Returns false, with no change flag, when the id is already active or unknown.
  if (id == activeID_ || !Find(id)) return false;
  activeID_ = std::string(id);
  activeChanged_ = true;
  return true;
}

// Trims the name, uses "untitled" for a blank one and appends " 2", " 3" and so on until no item
// has the name, ignoring case; with "Grid" and "grid 2" present, "grid" gives "grid 3".
std::string Library::uniqueName(std::string_view name) const {
  std::string base(base::TrimSpace(name));
  if (base.empty()) base = "untitled";
  auto taken = [&](const std::string& candidate) {
    std::string key = base::ToLower(candidate);
    for (const auto& it : All()) {
      if (base::ToLower(it->Name) == key) return true;
    }
    return false;
  };
  if (!taken(base)) return base;
  for (int n = 2;; ++n) {
    std::string candidate = base::Sprintf("%s %d", base, n);
    if (!taken(candidate)) return candidate;
  }
}

base::Result<Item*> Library::write(const Item& builtin) {
  Item it;
  *it.Pal = *builtin.Pal;
  it.Name = uniqueName(builtin.Name);
  it.Tags = builtin.Tags;
  it.Origin = builtin.Origin;
  auto added = store_.Add(std::move(it));
  if (!added) return added;
  (*added)->sync();
  return added;
}

base::Result<Item*> Library::Install(std::string_view builtinID) {
  auto b = FindBuiltin(builtinID);
  if (!b) return base::Fail(base::Errorf("the app ships no palette %q", builtinID));
  // A built-in already installed returns the existing item rather than adding a second copy.
  if (Item* have = InstalledFrom(builtinID)) return have;
  return write(*b);
}

base::Result<Item*> Library::Add(doc::Palette p) {
  // An empty palette is refused; one over kMaxColors is cut to the first 512 colours.
  if (p.Colors.empty()) return base::Fail("a palette needs at least one colour", base::ErrKind::Invalid);
  if (p.Colors.size() > size_t(kMaxColors)) p.Colors.resize(size_t(kMaxColors));
  Item it;
  it.Name = uniqueName(p.Name);
  *it.Pal = std::move(p);
  auto added = store_.Add(std::move(it));
  if (!added) return added;
  (*added)->sync();
  // Each palette added this way becomes the active one.
  activeID_ = (*added)->ID;
  activeChanged_ = true;
  return added;
}

base::Result<Item*> Library::NewPalette(std::string_view name) {
  doc::Palette p;
  p.Name = std::string(name);
  p.Colors = {doc::Color{0, 0, 0, 255}, doc::Color{255, 255, 255, 255}};
  return Add(std::move(p));
}

base::Result<Item*> Library::Duplicate(std::string_view id, std::string_view name) {
  Item* src = Find(id);
  if (!src) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "no palette %q to copy", id));
  doc::Palette p = src->Pal->Clone();
  // With no name given the copy is named after the source plus " copy", which uniqueName may still
  // number.
  p.Name = name.empty() ? src->Name + " copy" : std::string(name);
  return Add(std::move(p));
}

base::Result<Item*> Library::Restore(std::string_view id) {
  Item* it = Find(id);
  if (!it) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "no palette %q to restore", id));
  if (!it->Installed()) return base::Fail(errNotOurs(id));
  auto shipped = FindBuiltin(it->Origin->Builtin);
  if (!shipped) return base::Fail(base::Errorf("the app no longer ships the palette %q came from", it->Name));
  *it->Pal = *shipped->Pal;  // in place: whoever shares it sees the shipped colours
  it->Tags = shipped->Tags;
  // The revision is reset to the shipped fingerprint, so the item reads as AsShipped afterwards.
  it->Origin = palette::Origin{shipped->ID, doc::PaletteRev(shipped->Pal)};
  if (it->Name != shipped->Name) {
    if (auto r = store_.Rename(id, shipped->Name); !r) return base::Fail(r.error());
  }
  // Runs after the rename so the written palette carries the final name.
  it->sync();
  if (auto st = store_.Write(*it); !st) return base::Fail(st.error());
  return it;
}

base::Result<Item*> Library::Rename(std::string_view id, std::string_view name) {
  Item* it = Find(id);
  if (!it) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "no palette %q to rename", id));
  if (auto r = store_.Rename(id, name); !r) return base::Fail(r.error());
  it->sync();
  if (auto st = store_.Write(*it); !st) return base::Fail(st.error());
  return it;
}

base::Status Library::Save(std::string_view id) {
  Item* it = Find(id);
  // An unknown id is not an error here; nothing is written.
  if (!it) return {};
  it->sync();
  return store_.Write(*it);
}

base::Result<Item*> Library::Import(const std::string& path, std::string_view untitled) {
  auto p = LoadPalette(path);
  if (!p) return base::Fail(p.error());
  // A file with a blank palette name takes the caller's untitled text before uniqueName runs.
  if (base::TrimSpace(p->Name).empty()) p->Name = std::string(untitled);
  return Add(std::move(*p));
}

base::Status Library::Export(std::string_view id, const std::string& path) {
  Item* it = Find(id);
  if (!it) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "no palette %q to export", id));
  it->sync();
  // FormatFor picks the format from the path; sync first so the file carries the item's current
  // name.
  return SavePalette(path, *it->Pal, FormatFor(path));
}

bool Library::Delete(std::string_view id) {
  // The last palette cannot be deleted, so the library never becomes empty through Delete.
  if (store_.Count() <= 1) return false;
  const auto& all = All();
  auto pos = std::find_if(all.begin(), all.end(), [&](const auto& it) { return it->ID == id; });
  if (pos == all.end()) return false;
  // The position is kept so the active palette can move to a neighbour once this item is gone.
  size_t index = size_t(pos - all.begin());
  bool wasActive = activeID_ == id;
  std::string keep(id);  // id may point into the item being deleted
  if (!store_.Delete(keep)) return false;
  if (wasActive && !All().empty()) {
    // The item now at the same index becomes active, or the last if the deleted one was last:
    // deleting index 2 of 3 leaves 2 items and picks index 1.
    activeID_ = All()[std::min(index, All().size() - 1)]->ID;
    activeChanged_ = true;
  }
  return true;
}

}  // namespace palette
