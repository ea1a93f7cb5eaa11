// fuzz-links: glyph
// The Glyph Stamp opens any font file in the user's font folders: whatever
// the bytes, the scanner reads names or fails, and an opened font draws
// masks that fit their own boxes and fits heights, never crashing or
// swelling to gigabytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glyph/glyph.h"
#include "glyph/scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The code reads fonts by path, as it does the user's files.
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_glyph-" + std::to_string(::getpid()) + ".ttf";
  }();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  (void)glyph::ScanFile(path);
  auto font = glyph::Open(glyph::Face{glyph::FaceID(path, 0), "F", "", path, 0});
  if (font) {
    // A capital, a small letter, a digit, a Latin letter, a CJK ideograph,
    // an emoji and one past Unicode.
    static const char32_t codepoints[] = {U'A', U'g', U'0', 0xE9, 0x4E2D, 0x1F600, 0x110000};
    for (char32_t r : codepoints) {
      for (int height : {1, 12, 48}) {
        auto [m, ok] = font->Mask(r, height);
        if (!ok) continue;
        if (!m.Empty() && (m.Cover.size() != size_t(m.W) * size_t(m.H))) std::abort();
        (void)m.Cut(50);
      }
      const int h = font->FitHeight(r, 8, 40);
      if (h < 4 || h > 40) std::abort();
    }
  }
  std::remove(path.c_str());
  return 0;
}
