#pragma once
// The project file "project.vorle": one document as a UTF-8 JSON object
// indented by two spaces, each layer's cells carried as the base64 text of a
// PNG picture of the canvas size.
//
// Only the document's content is stored (canvas, title and slug, placement,
// mirror axes, palette and paint colours, library references, rig, animation
// and layers). Tool settings, selection, floating paste, history, revisions,
// layer ids and solo flags start from doc::New's values after loading.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "doc/document.h"
#include "rl/core/image.h"

namespace project {

// The newest format version this build reads and the one it writes.
inline constexpr int kVersion = 1;
inline constexpr std::string_view kGenerator = "Vorlie";
// The most cells (pixels and side colours of every layer together) a file
// may ask to be allocated: 256 MiB of RGBA.
inline constexpr int64_t kMaxCells = int64_t(1) << 26;
// The largest project file read: kMaxCells cells as base64 PNG text with
// room to spare for the rest of the file.
inline constexpr int64_t kMaxFileBytes = int64_t(512) << 20;

// A project file as this program last read or wrote it: its size, its time
// of change and a digest of its bytes, so that a save can tell whether
// another program replaced the file since.
struct DiskStamp {
  bool Known = false;  // false: nothing read or written yet
  int64_t Size = -1;
  int64_t ChangedNs = -1;  // the file's modification time, in nanoseconds
  std::array<uint8_t, 20> Digest{};

  // The stamp of bytes just read from or written to path (its size and time
  // as they are now).
  static DiskStamp Of(const std::string& path, std::span<const uint8_t> bytes);
  static DiskStamp Of(const std::string& path, std::string_view bytes);
  // Whether the file at path still holds what the stamp describes: the same
  // size and time, or else the same bytes. A stamp of nothing known and a
  // missing file (removed by hand: a save loses nothing) count as unchanged.
  bool Matches(const std::string& path) const;
};

// Writes the document to path (".vorle" appended when the path has no
// extension) atomically: a temporary file in the same folder, synced, then
// renamed over the old one, so a failed save leaves the old file as it was.
// Returns the path written. The document is not changed.
//
// Save and Load both first remove the temporary files that earlier saves of
// the same file left behind when they were cut short (see
// base::RemoveStaleTemporaries); nothing else in the folder is touched.
base::Result<std::string> Save(const std::string& path, const doc::Document& d, DiskStamp* stamp = nullptr);

// Reads the file at path into a new document. Its content and shape
// revisions are raised and the whole canvas is marked changed; marking it
// saved and clearing its history are the caller's.
//
// What the file holds is taken as it is, with two kinds of repair. Text
// that is not valid UTF-8 (a title or name damaged by another program) reads
// with U+FFFD in place of each bad byte, and the cells load as they are.
// Mirror axes beyond ±2^20 half cells, layer depths beyond ±2^20 and layer
// offsets beyond ±2^26 are brought within those bounds, so that the
// editor's arithmetic on them cannot overflow. Each kind of repair adds a
// message naming the file to notices (when given), for the status line.
base::Result<std::unique_ptr<doc::Document>> Load(const std::string& path,
                                                  std::vector<std::string>* notices = nullptr,
                                                  DiskStamp* stamp = nullptr);

// Islands are named afresh in every run (part_1, part_2 … of each layer),
// while the rig keeps the names its parts were given: after a load, the
// island a part of one island is cut from takes the part's name, so the
// layer list and the Bones pane name it alike. Load does it.
void NameIslandsAfterParts(doc::Document& d);

// How each cell grid is encoded: the encoder's default compression without a
// row filter. Pixel art repeats whole pixels, which deflate finds in the raw
// rows; filtering them first mostly hides those repeats (unfiltered files
// came out about a quarter smaller and twice as fast to write).
inline constexpr rl::PngOptions kGridPNG{-1, rl::PngFilter::None};

// The file's text for the document, as Save writes it.
base::Result<std::string> Encode(const doc::Document& d);
// The document held in a file's bytes; path names the file in messages (its
// base name) and gives the title of an untitled file (its folder's name).
base::Result<std::unique_ptr<doc::Document>> Decode(std::span<const uint8_t> bytes, std::string_view path,
                                                    std::vector<std::string>* notices = nullptr);

// A cell grid text: the standard base64 of a PNG of exactly w x h pixels,
// 8-bit straight RGBA, cell (x, y) being pixel (x, y).
base::Result<std::string> EncodeGrid(std::span<const doc::Color> cells, int w, int h);
// Decodes a cell grid text of a w x h canvas straight into cells (resized
// to w·h). The PNG's size is compared with the canvas from its header before
// anything is allocated or decoded.
// Any colour type and bit depth is read and converted to 8-bit RGBA.
base::Status DecodeGrid(std::string_view text, int w, int h, std::vector<doc::Color>& cells);

}  // namespace project
