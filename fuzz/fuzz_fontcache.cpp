// fuzz-links: glyph base
// The font cache (fonts.json) sits in the user's cache folder, where a
// half-written file or another program may leave anything: whatever the
// bytes, it reads as a cache or as none (every font is then read again),
// never crashing. A cache that reads is written and read back to the same
// entries, but for those whose time the file cannot hold (left out, read
// again next time).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/timefmt.h"
#include "glyph/scan.h"

namespace {

std::string gFolder;

void RemoveFolder() {
  for (const char* name : {"/fonts.json", "/again.json"}) std::remove((gFolder + name).c_str());
  ::rmdir(gFolder.c_str());
}

// A folder of this process's own for the two files, removed at exit.
const std::string& Folder() {
  if (gFolder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_fontcache-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    gFolder = t;
    std::atexit(RemoveFolder);
  }
  return gFolder;
}

bool SameEntry(const glyph::FileFaces& a, const glyph::FileFaces& b) {
  return a.Path == b.Path && a.Size == b.Size && base::FormatTime(a.ModTime) == base::FormatTime(b.ModTime) &&
         a.Faces == b.Faces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/fonts.json", again = Folder() + "/again.json";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  bool tooLarge = true;
  const glyph::FaceCache c = glyph::LoadFaceCache(path, &tooLarge);
  if (tooLarge != (int64_t(size) > glyph::kFaceCacheLimit)) __builtin_trap();
  if (c.Files.empty()) return 0;

  std::vector<glyph::FileFaces> kept;
  for (const glyph::FileFaces& f : c.Files)
    if (base::FormatTime(f.ModTime)) kept.push_back(f);
  if (!glyph::SaveFaceCache(again, c.Files)) __builtin_trap();
  const glyph::FaceCache back = glyph::LoadFaceCache(again);
  if (back.Files.size() != kept.size()) __builtin_trap();
  for (size_t i = 0; i < kept.size(); ++i)
    if (!SameEntry(back.Files[i], kept[i])) __builtin_trap();
  return 0;
}
