#pragma once
// Palette items of the user's palette library: a palette with library
// metadata and, for a copy of one of the program's own palettes, where it came
// from. The palette file codec, the built-in palettes embedded in the program
// and the state of an installed built-in against the one now shipped.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "doc/palette.h"
#include "userlib/store.h"

namespace palette {

// Palettes hold at most this many colours; file readers drop the rest.
inline constexpr int kMaxColors = 512;
// The largest palette file read: a library item, or a file to import
// (a palette of 512 colours with names is some tens of KiB in any format).
inline constexpr int64_t kMaxFileBytes = int64_t(4) << 20;
// The palette library holds at most this many palettes.
inline constexpr int kLibraryMax = 500;
// The palette file format version this build writes and understands.
inline constexpr int kVersion = 1;

// The built-in palette an item was installed from.
struct Origin {
  std::string Builtin;  // the built-in's id
  std::string Rev;      // doc::PaletteRev of the built-in when installed or last restored
  friend bool operator==(const Origin&, const Origin&) = default;
};

// True when the origin is present and names a built-in.
inline bool Installed(const std::optional<Origin>& o) { return o && !o->Builtin.empty(); }

struct Item : userlib::Meta {
  // Shared with the document while the palette is in use, never null. A
  // copy of the item copies the palette's contents, never the pointer.
  std::shared_ptr<doc::Palette> Pal = std::make_shared<doc::Palette>();
  std::optional<palette::Origin> Origin;

  Item() = default;
  Item(const Item& o) : userlib::Meta(o), Pal(std::make_shared<doc::Palette>(*o.Pal)), Origin(o.Origin) {}
  Item& operator=(const Item& o) {
    if (this != &o) {
      userlib::Meta::operator=(o);
      Pal = std::make_shared<doc::Palette>(*o.Pal);
      Origin = o.Origin;
    }
    return *this;
  }
  Item(Item&&) noexcept = default;
  Item& operator=(Item&&) noexcept = default;

  bool Installed() const { return palette::Installed(Origin); }
  // Copies the item's name into the palette's (done before the palette is
  // used or written).
  void sync() { Pal->Name = Name; }
};

// The state of an item against the palette the program ships under its
// origin's id.
enum class State : int {
  NotOurs = 0,        // not from the program
  AsShipped = 1,      // unchanged, and the shipped palette has not changed
  Edited = 2,         // edited by the user; the shipped palette has not changed
  Newer = 3,          // unchanged, but a newer version is shipped
  EditedNewer = 4,    // edited, and a newer version is shipped
};

// Reads a palette file: "palette: reading %s: %w" when it cannot be read,
// else Decode of its base name and bytes.
base::Result<Item> Load(const std::string& path);
// A new item from a palette file's name and bytes. The id is the file name
// without its extension; bad colour entries are skipped, at most 512 are
// taken, and a file without any gets one opaque white.
base::Result<Item> Decode(std::string_view fileName, std::span<const uint8_t> bytes);
base::Result<Item> Decode(std::string_view fileName, std::string_view text);
// The palette file of an item: two-space indent, final newline.
base::Result<std::vector<uint8_t>> Encode(const Item& item);

// The palette files of a library folder for userlib::Store.
class Codec final : public userlib::Codec<Item> {
 public:
  base::Result<Item> Decode(const std::string& path) const override { return Load(path); }
  base::Result<std::vector<uint8_t>> Encode(const Item& item) const override { return palette::Encode(item); }
  std::string Ext() const override { return ".json"; }
  bool Sidecar() const override { return false; }
};

// A file name for exporting the item: the slug of its name ("palette" when
// that is empty) followed by ext.
std::string SuggestFileName(const Item& item, std::string_view ext);

// Copies of every built-in palette, in ascending id order.
std::vector<Item> Builtins();
// A copy of the built-in with exactly this id.
std::optional<Item> FindBuiltin(std::string_view id);
// doc::PaletteRev of the built-in with this id, or "" when none is shipped.
std::string BuiltinRev(std::string_view id);

// The state of item (may be null) against the shipped revision ("" when the
// palette is no longer shipped).
State StateOf(const Item* item, std::string_view shippedRev);

// "palette %q did not come from the app, so there is nothing to go back to".
base::Error errNotOurs(std::string_view id);

}  // namespace palette
