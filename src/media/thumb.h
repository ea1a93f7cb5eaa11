#pragma once
// The thumbnail cache of the media library: one PNG per picture, at most 256
// pixels on its longer side, in the user's cache folder, with "index.json"
// recording which version of each source picture (its size and modification
// time) a thumbnail was made from. Stale and missing thumbnails are rendered
// on the main thread in time slices (StepFor), so a large library comes up
// to date without stalling the window.
//
// Textures: the cache hands out CPU pictures (Load); whoever draws them
// uploads them (rl::LoadTextureFromImage) and compares Rev with the
// revision of the texture it holds to notice a changed thumbnail.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "rl/core/types.h"

namespace media {

// The longer side of a thumbnail, at most.
inline constexpr int kThumbSide = 256;
// The largest index and thumbnail files read (a full library's index is
// some 30 KiB; a thumbnail PNG at most 256 KiB of pixels).
inline constexpr int64_t kThumbIndexLimit = int64_t(4) << 20;
inline constexpr int64_t kThumbFileLimit = int64_t(1) << 20;
// The time the shell gives StepFor each frame.
inline constexpr std::chrono::milliseconds kThumbSlice{4};

// One rendered thumbnail.
struct ThumbEntry {
  std::string ID;       // picture id
  int64_t SrcSize = 0;  // bytes of the source PNG it was made from
  int64_t SrcTime = 0;  // that source's modification time, nanoseconds since 1970 (UTC)
  int W = 0, H = 0;     // thumbnail size
};

// A picture the cache should hold a thumbnail of.
struct ThumbSource {
  std::string ID;
  std::string Path;  // its PNG
};

class Thumbs {
 public:
  // A switched-off cache: every operation does nothing and nothing is ready.
  Thumbs() = default;
  // The cache in a folder, with the index read from it. An entry whose id is
  // not base::ValidID is left out with a notice (see TakeNotices): ids name
  // the thumbnail files, and no id from the file may name one outside the
  // folder.
  explicit Thumbs(std::string dir);

  // Brings the render queue and the index in line with the library's
  // pictures: a picture whose thumbnail was made from a source of another
  // size or modification time (or has none) is queued; thumbnails of
  // pictures no longer listed are deleted.
  void Refresh(std::span<const ThumbSource> sources);
  // Renders queued thumbnails until the budget is spent (at least one per
  // call while any is queued); writes the index once the queue is empty.
  // True while work remains.
  bool StepFor(std::chrono::nanoseconds budget);
  // The clock StepFor spends its budget on (nullptr: the steady clock);
  // for tests.
  static void SetClockForTesting(std::chrono::steady_clock::time_point (*now)());
  // The length of the render queue.
  int Pending() const { return int(pending_.size()); }
  // Whether the index holds a thumbnail for the id.
  bool Ready(std::string_view id) const;
  // The thumbnail's revision (its source's modification time in nanoseconds
  // XOR its size), or none when it is not ready.
  std::optional<int64_t> Rev(std::string_view id) const;
  // The thumbnail's pixels (straight RGBA). A thumbnail that has gone
  // missing or is damaged is dropped from the index and its error returned.
  base::Result<rl::Image> Load(std::string_view id);
  // Writes the index when it changed (at shutdown).
  void Close();
  // What reading the index found wrong and left out (entries whose id could
  // not name a thumbnail file in the folder, an index that could not be
  // read), for the status line; emptied by the call.
  std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }

  const std::string& Dir() const { return dir_; }
  // The index entry of an id, or null.
  const ThumbEntry* Entry(std::string_view id) const;

 private:
  struct thumbJob {
    std::string id;
    std::string src;
    int64_t size = 0;
    int64_t mod = 0;  // nanoseconds since 1970
  };

  void render(const thumbJob& job);
  void writeIndex();
  std::string pathOf(std::string_view id) const;

  std::string dir_;
  std::map<std::string, ThumbEntry, std::less<>> fresh_;
  std::deque<thumbJob> pending_;
  bool dirty_ = false;
  std::vector<std::string> notices_;
};

// The cache in the user's "thumbs" cache folder; switched off when that
// folder cannot be determined.
std::unique_ptr<Thumbs> NewThumbs();
// The cache in a given folder.
std::unique_ptr<Thumbs> NewThumbsIn(std::string dir);

namespace detail {
// The index entries a file's text holds, with notices for what it leaves out
// (an entry whose id cannot name a file in the folder); none when the text
// is not a version 1 index. name names the file in the notices.
std::map<std::string, ThumbEntry, std::less<>> ParseIndex(std::string_view text, std::string_view name,
                                                         std::vector<std::string>* notices);
// RFC 3339 with nanoseconds ("2026-12-12T02:05:15.123456789Z", trailing
// zeros of the fraction dropped) and back (any offset).
std::string FormatNanoTime(int64_t ns);
std::optional<int64_t> ParseNanoTime(std::string_view text);
}  // namespace detail

}  // namespace media
