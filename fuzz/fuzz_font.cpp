// fuzz-links: rl
// Font files come from the user's folders (system fonts, glyph stamps): any
// bytes either bake a font whose glyphs are all in its atlas or give a font
// without glyphs, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "rl/headless.h"
#include "rl/rl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    rl::SetTraceLogLevel(rl::LOG_NONE);
    rl::InitHeadless(64, 64);
    return true;
  }();
  (void)ready;
  // ASCII, a Latin letter, a CJK ideograph, an emoji and one past Unicode.
  static const int codepoints[] = {' ', '?', 'A', 'g', '0', 0xE9, 0x4E2D, 0x1F600, 0x110000};
  const rl::Font f = rl::LoadFontFromMemory(".ttf", std::span<const uint8_t>(data, size), 24, codepoints);
  if (rl::IsFontValid(f)) {
    if (f.glyphCount != int(std::size(codepoints)) || f.recs.size() != f.glyphs.size()) std::abort();
    for (const rl::Rectangle& r : f.recs) {
      if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > f.texture.width ||
          r.y + r.height > f.texture.height)
        std::abort();
    }
    (void)rl::MeasureTextEx(f, "Hag\xC3\xA9", 24, 1);
  }
  rl::UnloadFont(f);
  rl::ClearRecordedCalls();
  return 0;
}
