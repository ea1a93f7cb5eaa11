#pragma once
// The user's palette collection: palette files in the "palettes" folder
// beside the configuration, at most 500, and the active palette new
// documents and the palette panes start from. An empty library is seeded
// with ten of the program's palettes on first run. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "doc/palette.h"
#include "palette/item.h"
#include "userlib/filter.h"
#include "userlib/store.h"

namespace palette {

// One row of the built-in catalogue.
struct CatalogueEntry {
  Item Builtin;              // a copy of the shipped palette
  Item* Installed = nullptr; // the library's copy installed from it, if any
  palette::State State = State::NotOurs;
};

// The built-ins an empty library is seeded with, in order.
inline constexpr std::string_view kSeedIDs[] = {
    "ceiling-bright", "apple-cart", "floating-lovers", "paper-cut-out", "cloud-study",
    "breadbox-sunset", "copper-bars", "ink-wash", "cross-hatch", "pastel-dust",
};
// The active palette when none was saved.
inline constexpr std::string_view kDefaultActive = "ceiling-bright";

class Library {
 public:
  explicit Library(userlib::Store<Item> store) : store_(std::move(store)) {}

  // ---- queries

  Item* Find(std::string_view id) const { return store_.Find(id); }
  // The palettes sorted by name (the store's own list).
  const std::vector<std::unique_ptr<Item>>& All() const { return store_.All(); }
  const std::string& Dir() const { return store_.Dir(); }
  userlib::Store<Item>& Store() { return store_; }
  const userlib::Store<Item>& Store() const { return store_; }
  std::vector<Item*> Filtered(const userlib::Filter& f, const userlib::ProjectRefs& refs) const {
    return store_.Filtered(f, refs);
  }

  const std::string& ActiveID() const { return activeID_; }
  // The active palette; else the first palette's by name; else the program's
  // fallback palette. Never null; valid until the library next changes.
  doc::Palette& Active();
  // The same palette as the shared record the document holds.
  const std::shared_ptr<doc::Palette>& ActivePal();
  // Whether the active palette changed since the last call (clears the flag).
  bool ActiveMoved();
  // The first palette in name order installed from that built-in.
  Item* InstalledFrom(std::string_view builtinID) const;
  // One entry per built-in in id order.
  std::vector<CatalogueEntry> Catalogue() const;

  // ---- changes (items returned are the library's own)

  bool SetActive(std::string_view id);
  base::Result<Item*> Install(std::string_view builtinID);
  // Adds a palette (cut to 512 colours) under a unique name; it becomes active.
  base::Result<Item*> Add(doc::Palette p);
  // A palette of opaque black and white.
  base::Result<Item*> NewPalette(std::string_view name);
  // A copy of a palette named name (the original's name and " copy" when
  // name is empty).
  base::Result<Item*> Duplicate(std::string_view id, std::string_view name = {});
  // Puts an installed built-in back to the version now shipped.
  base::Result<Item*> Restore(std::string_view id);
  base::Result<Item*> Rename(std::string_view id, std::string_view name);
  // Writes a palette after it was edited in place (no palette: no error).
  base::Status Save(std::string_view id);
  // Reads a palette file of another program and adds it; a file that names
  // no palette gives it the name untitled.
  base::Result<Item*> Import(const std::string& path, std::string_view untitled = "untitled");
  // Writes the palette in the format the path's extension names.
  base::Status Export(std::string_view id, const std::string& path);
  // False for the last palette, an unknown id or a failed removal.
  bool Delete(std::string_view id);

  // Construction steps (used by New and NewIn).
  void seed();
  void setActive(std::string_view saved);

 private:
  base::Result<Item*> write(const Item& builtin);
  std::string uniqueName(std::string_view name) const;

  userlib::Store<Item> store_;
  std::string activeID_;
  bool activeChanged_ = false;
  std::shared_ptr<doc::Palette> fallback_;  // made on first need, then kept
};

// The library in the user's palettes folder, with the saved active id. When
// the folder cannot be located, an empty library whose writes fail with
// that error. While *hold is true nothing is written, the seed included
// (userlib::Store::HoldWritesWhile).
Library New(std::string_view savedActive, const bool* hold = nullptr);
// The library in a given folder: scanned, seeded when empty, active chosen.
Library NewIn(std::string dir, std::string_view savedActive, const bool* hold = nullptr);

}  // namespace palette
