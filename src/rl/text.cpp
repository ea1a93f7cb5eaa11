// Fonts: baking TrueType/OpenType fonts with FreeType into a glyph atlas,
// the built-in fallback font, and drawing and measuring text.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "rl/core/image.h"
#include "rl/internal.h"

namespace rl {
namespace detail {

// font_default.cpp
Image DefaultFontAtlas(std::vector<Rectangle>& recs, std::vector<GlyphInfo>& glyphs, int& padding);

namespace {

constexpr int kLineSpacing = 2;  // extra pixels between lines of a text
// BakeFontAtlas refuses larger pixel sizes with a warning.
constexpr int kMaxFontSize = 1024;
constexpr int kMaxAtlas = 16384;  // pixels on a side
constexpr int kPadding = 1;      // empty pixels around every glyph in an atlas
constexpr int kMaxEmPerSpan = 16;  // fonts' ascent - descent is about an em

// One requested code point after rendering. When the glyph fails to load, w and h stay 0 and
// coverage stays empty, but the entry is still kept so entry i matches code point i.
struct Baked {
  int codepoint;
  GlyphInfo info;
  int w = 0, h = 0;
  std::vector<uint8_t> coverage;  // w * h
};

// Rebuilds the (code point, glyph index) table, sorted by code point, for GetGlyphIndex's binary
// search. The stable sort keeps list order among equal code points, which lets unique keep the
// first.
void BuildLookup(Font& f) {
  f.lookup.clear();
  f.lookup.reserve(f.glyphs.size());
  for (size_t i = 0; i < f.glyphs.size(); ++i) f.lookup.emplace_back(f.glyphs[i].value, int(i));
  std::stable_sort(f.lookup.begin(), f.lookup.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The first glyph of a code point listed twice wins.
  f.lookup.erase(std::unique(f.lookup.begin(), f.lookup.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 f.lookup.end());
}

// Smallest power of two at or above v, and 1 for v <= 1; for example, 100 gives 128.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Packs glyph bitmaps into rows of a power-of-two atlas: white, with the
// coverage in alpha.
Image PackAtlas(std::vector<Baked>& baked, std::vector<Rectangle>& recs) {
  int64_t area = 0;
  int widest = 1;
  for (const Baked& b : baked) {
    area += int64_t(b.w + 2 * kPadding) * (b.h + 2 * kPadding);
    widest = std::max(widest, b.w + 2 * kPadding);
  }
  // A square estimate with 20% slack, widened to the widest cell so every cell fits a row. 95
  // glyphs of 10 x 14 make 12 x 16 cells: area 18240, sqrt(21888) ≈ 148, so the width is 256.
  const int width = std::max(NextPow2(int(std::ceil(std::sqrt(double(area) * 1.2)))), NextPow2(widest));
  std::vector<size_t> order(baked.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Shelf packing, tallest first: each row's height is set by its first cell, and the stable sort
  // keeps equal heights in input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return baked[a].h > baked[b].h; });
  // recs is indexed like baked, not by packing order, so glyph i keeps its own rectangle.
  recs.assign(baked.size(), Rectangle{});
  int x = 0, y = 0, rowH = 0;
  for (size_t i : order) {
    const int cw = baked[i].w + 2 * kPadding, ch = baked[i].h + 2 * kPadding;
    // A cell that doesn't fit starts a new row below the tallest cell of the current row.
    if (x + cw > width) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    // The rectangle covers the glyph proper, inside its padding ring.
    recs[i] = Rectangle{float(x + kPadding), float(y + kPadding), float(baked[i].w), float(baked[i].h)};
    x += cw;
    rowH = std::max(rowH, ch);
  }
  // The height is the used rows rounded up to a power of two, and at least 1.
  const int height = NextPow2(std::max(y + rowH, 1));
  Image atlas;
  atlas.width = width;
  atlas.height = height;
  // Every pixel starts as white with alpha 0, so padding and unused space differ from glyph pixels
  // only in alpha.
  atlas.data.assign(size_t(width) * size_t(height) * 4, 0);
  for (size_t px = 0; px < size_t(width) * size_t(height); ++px) {
    atlas.data[px * 4] = atlas.data[px * 4 + 1] = atlas.data[px * 4 + 2] = 255;
  }
  for (size_t i = 0; i < baked.size(); ++i) {
    const Baked& b = baked[i];
    const int ox = int(recs[i].x), oy = int(recs[i].y);
    for (int row = 0; row < b.h; ++row) {
      for (int col = 0; col < b.w; ++col) {
        // Byte 3 of each 4-byte pixel takes the coverage.
        atlas.data[((size_t(oy + row) * width) + ox + col) * 4 + 3] = b.coverage[size_t(row) * b.w + col];
      }
    }
  }
  return atlas;
}

struct DefaultData {
  Font font;
  Image atlas;
};

DefaultData& Default() {
  // Built once on first call by a function-local static. The atlas image is kept so FontsInit can
  // upload it, and upload it again after FontsShutdown.
  static DefaultData d = [] {
    DefaultData data;
    data.atlas = DefaultFontAtlas(data.font.recs, data.font.glyphs, data.font.glyphPadding);
    // The built-in atlas is laid out for a 10-pixel font, so draws scale by fontSize / 10.
    data.font.baseSize = 10;
    data.font.glyphCount = int(data.font.glyphs.size());
    BuildLookup(data.font);
    return data;
  }();
  return d;
}

Font& DefaultFont() { return Default().font; }

// Draws one glyph with its top-left pen position at (x, y).
void DrawGlyph(const Font& font, int index, float x, float y, float scale, Color tint) {
  // index must be valid for both recs and glyphs; GetGlyphIndex gives such an index for any font
  // that has glyphs.
  const Rectangle& r = font.recs[size_t(index)];
  const GlyphInfo& g = font.glyphs[size_t(index)];
  // Empty glyphs, such as a space or a glyph that failed to bake, get no quad.
  if (r.width <= 0 || r.height <= 0) return;
  const float pad = float(font.glyphPadding);
  // The quad grows by the padding on each side: scaled like the glyph on screen, and in atlas
  // pixels in texture space. The glyph's texels therefore keep their place inside it.
  const float dx = x + (float(g.offsetX) - pad) * scale;
  const float dy = y + (float(g.offsetY) - pad) * scale;
  const float dw = (r.width + 2 * pad) * scale, dh = (r.height + 2 * pad) * scale;
  const float tw = float(font.texture.width), th = float(font.texture.height);
  const float u0 = (r.x - pad) / tw, v0 = (r.y - pad) / th;
  const float u1 = (r.x + r.width + pad) / tw, v1 = (r.y + r.height + pad) / th;
  const Vector2 pos[4] = {{dx, dy}, {dx, dy + dh}, {dx + dw, dy + dh}, {dx + dw, dy}};
  const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  TexturedQuad(font.texture.id, pos, uv, tint);
}

float GlyphAdvance(const Font& font, int index) {
  const GlyphInfo& g = font.glyphs[size_t(index)];
  // Uses advanceX when set; otherwise the bitmap width plus its left offset.
  return g.advanceX != 0 ? float(g.advanceX) : font.recs[size_t(index)].width + float(g.offsetX);
}

// The font to measure with: the built-in one stands in for a font with no
// glyphs (a failed bake).
const Font& Usable(const Font& font) { return font.glyphs.empty() ? DefaultFont() : font; }

// The font to draw with: also the built-in one for a font without an atlas.
const Font& Drawable(const Font& font) {
  return font.glyphs.empty() || font.texture.id == 0 ? DefaultFont() : font;
}

void DrawTextRaw(const Font& font, std::string_view text, Vector2 position, float fontSize, float spacing,
                 Color tint) {
  // position is the top-left of the first line. With base 10 and fontSize 20, a glyph of advance 6
  // with spacing 1 moves the pen 6 * 2 + 1 = 13.
  const float scale = fontSize / float(font.baseSize);
  float ox = 0, oy = 0;
  for (size_t pos = 0; pos < text.size();) {
    const auto [cp, len] = base::DecodeRune(text, pos);
    pos += len;
    // A newline moves down fontSize + kLineSpacing and back to the left edge, adding no spacing.
    if (cp == '\n') {
      oy += fontSize + kLineSpacing;
      ox = 0;
      continue;
    }
    const int index = GetGlyphIndex(font, int(cp));
    // Spaces and tabs only advance the pen.
    if (cp != ' ' && cp != '\t') DrawGlyph(font, index, position.x + ox, position.y + oy, scale, tint);
    ox += GlyphAdvance(font, index) * scale + spacing;
  }
}

}  // namespace

void FontsInit() {
  Font& f = DefaultFont();
  // Until FontsInit runs, the default font's texture id is 0, and DrawTextEx draws nothing with
  // it. A second call does nothing while the texture exists.
  if (f.texture.id != 0) return;
  Texture2D t = LoadTextureFromImage(Default().atlas);
  f.texture = t;
}

void FontsShutdown() {
  Font& f = DefaultFont();
  if (f.texture.id != 0) UnloadTexture(f.texture);
  // Resetting to an empty texture lets a later FontsInit upload the atlas again.
  f.texture = Texture2D{};
}

}  // namespace detail

using namespace detail;

Font LoadFontFromMemory(std::string_view fileType, std::span<const uint8_t> data, int fontSize,
                        std::span<const int> codepoints) {
  (void)fileType;  // FreeType recognises the format from the data
  return LoadFontFromAtlas(BakeFontAtlas(data, fontSize, codepoints));
}

Font LoadFontFromAtlas(FontAtlas baked) {
  Font font = std::move(baked.font);
  // A failed bake has no glyphs; it yields an empty Font, and no texture is made.
  if (font.glyphs.empty()) return Font{};
  font.texture = LoadTextureFromImage(baked.atlas);
  return font;
}

FontAtlas BakeFontAtlas(std::span<const uint8_t> data, int fontSize, std::span<const int> codepoints) {
  FontAtlas out;
  Font& font = out.font;
  // Zero or negative sizes mean 32 pixels.
  if (fontSize <= 0) fontSize = 32;
  if (fontSize > kMaxFontSize) {
    TraceLog(LOG_WARNING, "FONT: pixel size %d is larger than %d", fontSize, kMaxFontSize);
    return out;
  }
  if (data.empty()) {
    TraceLog(LOG_WARNING, "FONT: no font data");
    return out;
  }
  std::vector<int> cps(codepoints.begin(), codepoints.end());
  if (cps.empty()) {
    // With no code points given, printable ASCII 32 through 126 is baked, 95 glyphs.
    for (int c = 32; c < 127; ++c) cps.push_back(c);
  }

  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    TraceLog(LOG_WARNING, "FONT: FreeType could not start");
    return out;
  }
  FT_Face face = nullptr;
  // Faces without outlines are refused because the baking below scales outlines. Each early return
  // frees the face, then the library.
  if (FT_New_Memory_Face(lib, data.data(), FT_Long(data.size()), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
    TraceLog(LOG_WARNING, "FONT: the data is not a scalable font");
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
  }
  // The pixel size spans ascent - descent of the horizontal header. Whole
  // pixel metrics are truncated in exact integer arithmetic, so that an
  // advance that scales to a whole number of pixels is not lost to rounding.
  int64_t ascent = face->ascender, descent = face->descender;
  // The horizontal header's ascender and descender win when their span is positive; otherwise the
  // face's own values are used.
  if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
      hhea && hhea->Ascender - hhea->Descender > 0) {
    ascent = hhea->Ascender;
    descent = hhea->Descender;
  }
  const int64_t span = ascent - descent;
  if (span <= 0) {
    TraceLog(LOG_WARNING, "FONT: the font has no vertical metrics");
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
  }
  // The pixel size spans ascent - descent: metrics far below the em (a
  // damaged font) would scale every glyph to thousands of pixels a side,
  // gigabytes of coverage and atlas for a font of a few pixels.
  if (span * kMaxEmPerSpan < int64_t(face->units_per_EM)) {
    TraceLog(LOG_WARNING, "FONT: the vertical metrics are far smaller than the em");
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
  }
  const double scale = double(fontSize) / double(span);
  // With ascent 800, descent -200 and fontSize 20: span 1000, scale 0.02 pixels per unit, and the
  // baseline sits 800 * 20 / 1000 = 16 pixels below the top.
  const int baseline = int(ascent * fontSize / span);
  // Outlines are scaled to an em of fontSize pixels, then by the transform to
  // an em of scale * unitsPerEm pixels.
  FT_Set_Char_Size(face, 0, FT_F26Dot6(fontSize) * 64, 72, 72);
  // f reduces to unitsPerEm / span. 2048 units per em and a span of 2400 give f ≈ 0.853, shrinking
  // outlines so that ascent to descent is fontSize pixels. The matrix holds f in 16.16 fixed
  // point.
  const double f = scale * face->units_per_EM / fontSize;
  FT_Matrix m{FT_Fixed(std::lround(f * 65536.0)), 0, 0, FT_Fixed(std::lround(f * 65536.0))};
  FT_Set_Transform(face, &m, nullptr);

  std::vector<Baked> baked;
  baked.reserve(cps.size());
  for (int cp : cps) {
    // FreeType maps a code point the font lacks to glyph 0, so such a code point is baked from
    // that glyph.
    const FT_UInt gi = FT_Get_Char_Index(face, FT_ULong(cp));
    Baked b;
    b.codepoint = cp;
    b.info.value = cp;
    FT_Fixed adv = 0;
    // The advance is in font units, converted with the same truncating integer division as the
    // baseline: 500 units at fontSize 20 over span 1000 give 10.
    if (FT_Get_Advance(face, gi, FT_LOAD_NO_SCALE, &adv) == 0) b.info.advanceX = int(int64_t(adv) * fontSize / span);
    // Unhinted outlines are rendered into a coverage bitmap. On failure the glyph stays empty and
    // only advances the pen.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      b.w = int(bm.width);
      b.h = int(bm.rows);
      b.info.offsetX = g->bitmap_left;
      // offsetY is measured down from the top of the line: the baseline minus the bitmap's rise
      // above it.
      b.info.offsetY = baseline - g->bitmap_top;
      b.coverage.resize(size_t(b.w) * size_t(b.h));
      // Rows are stepped by the absolute pitch, which can be wider than the bitmap.
      const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
      for (int row = 0; row < b.h; ++row) {
        const uint8_t* src = bm.buffer + size_t(row) * pitch;
        for (int col = 0; col < b.w; ++col) b.coverage[size_t(row) * b.w + col] = src[col];
      }
    }
    baked.push_back(std::move(b));
  }
  // FreeType is released here; only the copied coverage is used from now on.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (baked.empty()) return out;

  out.atlas = PackAtlas(baked, font.recs);
  // An oversized atlas discards the whole bake, glyphs included, so loading it yields an empty
  // Font.
  if (out.atlas.width > kMaxAtlas || out.atlas.height > kMaxAtlas) {
    TraceLog(LOG_WARNING, "FONT: %zu glyphs at %d pixels do not fit one atlas", baked.size(), fontSize);
    return FontAtlas{};
  }
  font.baseSize = fontSize;
  font.glyphPadding = kPadding;
  font.glyphs.reserve(baked.size());
  // glyphs is filled in baked order, matching the recs from PackAtlas.
  for (const Baked& b : baked) font.glyphs.push_back(b.info);
  font.glyphCount = int(font.glyphs.size());
  BuildLookup(font);
  return out;
}

void UnloadFont(const Font& font) {
  // Fonts without a texture, and the built-in font or copies of it, are left alone.
  if (font.texture.id == 0 || font.texture.id == DefaultFont().texture.id) return;
  UnloadTexture(font.texture);
}

const Font& GetFontDefault() { return DefaultFont(); }

bool IsFontValid(const Font& font) { return font.baseSize > 0 && !font.glyphs.empty() && font.texture.id != 0; }

// Falls back to '?' and then to glyph 0, so the result is always an index, valid whenever the font
// has at least one glyph.
int GetGlyphIndex(const Font& font, int codepoint) {
  const auto find = [&](int cp) {
    if (font.lookup.empty()) {  // a font put together by hand
      for (size_t i = 0; i < font.glyphs.size(); ++i) {
        if (font.glyphs[i].value == cp) return int(i);
      }
      return -1;
    }
    // (cp, -1) sorts before every real pair with that code point, since indices are never
    // negative, so lower_bound lands on it when it is present.
    const auto it = std::lower_bound(font.lookup.begin(), font.lookup.end(), std::pair<int, int>(cp, -1));
    return (it != font.lookup.end() && it->first == cp) ? it->second : -1;
  };
  int i = find(codepoint);
  if (i < 0) i = find('?');
  return i < 0 ? 0 : i;
}

Vector2 MeasureTextEx(const Font& fontIn, std::string_view text, float fontSize, float spacing) {
  // A font with no glyphs is measured with the built-in font.
  const Font& font = Usable(fontIn);
  if (text.empty() || font.baseSize <= 0) return Vector2{0, 0};
  const float scale = fontSize / float(font.baseSize);
  // Height starts at one line, and each newline adds fontSize + kLineSpacing, as in DrawTextRaw;
  // "ab\nc" at size 20 is 42 high.
  float lineW = 0, maxW = 0, height = fontSize;
  int lineCount = 0, maxCount = 0;
  for (size_t pos = 0; pos < text.size();) {
    const auto [cp, len] = base::DecodeRune(text, pos);
    pos += len;
    if (cp == '\n') {
      maxW = std::max(maxW, lineW);
      lineW = 0;
      lineCount = 0;
      height += fontSize + kLineSpacing;
      continue;
    }
    // Advances are summed unscaled and scaled once at the end.
    lineW += GlyphAdvance(font, GetGlyphIndex(font, int(cp)));
    ++lineCount;
    if (lineW > maxW) maxW = lineW;
    maxCount = std::max(maxCount, lineCount);
  }
  // Spacing is added between the glyphs of the line with the most glyphs. With base 10, fontSize
  // 20, and "ab" at advances 6 and spacing 2, the width is 12 * 2 + 2 = 26.
  return Vector2{maxW * scale + float(std::max(maxCount - 1, 0)) * spacing, height};
}

namespace {

// Records a text call in headless mode, with the box the text measures.
void NoteText(const Font& font, std::string_view text, Vector2 position, Vector2 origin, float rotation,
              float fontSize, float spacing, Color tint) {
  // The recorded rectangle is the unrotated measured box at position; origin and rotation are
  // stored beside it.
  const Vector2 size = MeasureTextEx(font, text, fontSize, spacing);
  Call c;
  c.kind = CallKind::Text;
  // This is the texture of the font actually used, so after a fallback it is the built-in one.
  c.texture = font.texture.id;
  c.text = std::string(text);
  c.rec = Rectangle{position.x, position.y, size.x, size.y};
  c.origin = origin;
  c.rotation = rotation;
  c.fontSize = fontSize;
  c.spacing = spacing;
  c.color = tint;
  Record(std::move(c));
}

}  // namespace

void DrawTextEx(const Font& fontIn, std::string_view text, Vector2 position, float fontSize, float spacing,
                Color tint) {
  // A font with no glyphs or no texture falls back to the built-in font before recording or
  // drawing.
  const Font& font = Drawable(fontIn);
  if (Headless()) return NoteText(font, text, position, Vector2{0, 0}, 0, fontSize, spacing, tint);
  // This can still happen when the built-in texture has not been uploaded yet.
  if (font.texture.id == 0 || font.baseSize <= 0) return;
  DrawTextRaw(font, text, position, fontSize, spacing, tint);
}

void DrawTextPro(const Font& fontIn, std::string_view text, Vector2 position, Vector2 origin, float rotation,
                 float fontSize, float spacing, Color tint) {
  const Font& font = Drawable(fontIn);
  if (Headless()) return NoteText(font, text, position, origin, rotation, fontSize, spacing, tint);
  if (font.texture.id == 0 || font.baseSize <= 0) return;
  // Text drawn at (0, 0) is shifted by -origin, rotated, then moved to position, so origin is the
  // rotation's pivot in text space. The push and pop keep the caller's matrix unchanged.
  rlPushMatrix();
  rlTranslatef(position.x, position.y, 0);
  rlRotatef(rotation, 0, 0, 1);
  rlTranslatef(-origin.x, -origin.y, 0);
  DrawTextRaw(font, text, Vector2{0, 0}, fontSize, spacing, tint);
  rlPopMatrix();
}

}  // namespace rl
