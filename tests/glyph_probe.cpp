// A glyph as the Glyph Stamp should press it, worked out straight with
// FreeType and nothing of the program's: the largest whole size per em whose
// unhinted, outline-only drawing is at most HEIGHT pixels of ink tall, its
// coverage cut at 128, trimmed to its ink. Prints "W H" and then H rows of
// '#' (on) and '.' (off). Built with the tests, never installed.
//
//   glyph_probe FONT CODEPOINT HEIGHT
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct ink {
  int w = 0, h = 0;
  std::vector<unsigned char> on;  // w × h, coverage ≥ 128
  int inkH = 0;                  // rows holding any coverage
};

bool draw(FT_Face f, unsigned long cp, int ppem, ink* out) {
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(ppem)) != 0) return false;
  if (FT_Load_Char(f, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) return false;
  const FT_Bitmap& b = f->glyph->bitmap;
  int x0 = int(b.width), x1 = -1, y0 = int(b.rows), y1 = -1;
  for (int y = 0; y < int(b.rows); y++)
    for (int x = 0; x < int(b.width); x++)
      if (b.buffer[y * b.pitch + x] > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  *out = {};
  if (x1 < 0) return true;
  out->w = x1 - x0 + 1;
  out->h = out->inkH = y1 - y0 + 1;
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) out->on.push_back(b.buffer[y * b.pitch + x] >= 128);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: glyph_probe FONT CODEPOINT HEIGHT\n");
    return 2;
  }
  const unsigned long cp = std::strtoul(argv[2], nullptr, 0);
  const int height = std::atoi(argv[3]);
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, argv[1], 0, &face) != 0) return 1;
  ink best;
  // Every size up to 8 × the height, the largest that fits winning.
  for (int ppem = 1; ppem <= 8 * height; ppem++) {
    ink g;
    if (!draw(face, cp, ppem, &g)) return 1;
    if (g.inkH > 0 && g.inkH <= height) best = g;
  }
  std::printf("%d %d\n", best.w, best.h);
  for (int y = 0; y < best.h; y++) {
    for (int x = 0; x < best.w; x++) std::putchar(best.on[size_t(y * best.w + x)] ? '#' : '.');
    std::putchar('\n');
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
