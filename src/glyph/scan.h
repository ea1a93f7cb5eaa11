#pragma once
// Font discovery: the machine's font folders, a time-sliced scan of their
// font files for named faces, and the face cache ("fonts.json") that lets a
// normal start skip every file whose size and time are unchanged.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/timefmt.h"
#include "glyph/glyph.h"

namespace glyph {

// One font file and its named faces: the unit of the face cache.
struct FileFaces {
  std::string Path;
  int64_t Size = 0;
  base::Time ModTime;
  std::vector<Face> Faces;

  // Same size and the same modification instant.
  bool fresh(int64_t size, const base::Time& modTime) const { return Size == size && ModTime == modTime; }
};

struct FaceCache {
  int Version = 1;
  std::vector<FileFaces> Files;
};

// The font folders of this machine, in walk order.
std::vector<std::string> Dirs();
// The font folders of a platform ("linux", "darwin" or "windows"); env
// gives a variable's value, empty when unset.
std::vector<std::string> dirsFor(std::string_view platform, const std::string& home,
                                 const std::function<std::string(const std::string&)>& env);

// The named faces of one font file (only regular files are read): family
// and style from the name records, English where the font has English
// names. Fails with the opening error, "glyph: %s: %w" when FreeType cannot
// parse it or "glyph: %s: no named faces" (%s is the file's base name).
base::Result<std::vector<Face>> ScanFile(const std::string& path);

// One scan of the font folders. The walk is done when it is made; StepFor
// then reads the queued files a few at a time.
class Scanner {
 public:
  // Reads queued files until the budget is spent (at least one while any
  // remain). True while files remain.
  bool StepFor(std::chrono::nanoseconds budget);
  // The clock StepFor spends its budget on (nullptr: the steady clock);
  // for tests.
  static void SetClockForTesting(std::chrono::steady_clock::time_point (*now)());
  bool Done() const { return head_ >= pending_.size(); }
  // Files handled so far, and the files the walk queued.
  std::pair<int, int> Progress() const { return {int(head_), int(pending_.size())}; }
  // A sorted copy of the faces found so far (by family, style and id, byte
  // by byte).
  std::vector<Face> Faces();
  // The first face found with that id.
  std::optional<Face> Find(std::string_view id) const;
  // The files taken from the cache or read, in that order: what the cache
  // file stores.
  const std::vector<FileFaces>& Cache() const { return files_; }
  // Files that failed to read.
  int Failed() const { return failed_; }

 private:
  friend Scanner newScannerIn(const std::vector<std::string>& dirs, const FaceCache& cache);
  struct pendingFile {
    std::string path;
    int64_t size = 0;
    base::Time modTime;
  };
  void adopt(FileFaces f);
  void scanOne();

  std::vector<pendingFile> pending_;
  size_t head_ = 0;  // pending_[head_:] are still to read
  std::vector<FileFaces> files_;
  std::vector<Face> faces_;
  std::unordered_set<std::string> seen_;
  int failed_ = 0;
  std::vector<Face> sorted_;
  size_t sortedFor_ = 0;
  bool haveSorted_ = false;
};

// A scanner that reads every font file.
Scanner NewScanner();
// A scanner that takes the cache's fresh entries without opening them.
Scanner NewScannerFrom(const FaceCache& cache);
// The same over the given folders.
Scanner newScannerIn(const std::vector<std::string>& dirs, const FaceCache& cache);

// The largest face cache read or written: some forty times what the fonts
// of a well-stocked machine make (a font file takes about 400 bytes).
inline constexpr int64_t kFaceCacheLimit = int64_t(16) << 20;

// The cache at path; empty when missing, unreadable, not valid, of another
// version or larger than kFaceCacheLimit (never an error: everything is
// scanned again). *tooLarge, when given, tells the last case apart.
FaceCache LoadFaceCache(const std::string& path, bool* tooLarge = nullptr);
// Writes the cache as one compact JSON line without a final newline,
// through a temporary file renamed over path. A file whose time RFC 3339
// cannot hold is left out (it is read again next time). A cache larger than
// kFaceCacheLimit is refused, so what is written can always be read.
base::Status SaveFaceCache(const std::string& path, const std::vector<FileFaces>& files);

}  // namespace glyph
