// Opening faces and drawing glyphs with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "base/file.h"
#include "base/sprintf.h"
#include "glyph/glyph.h"

namespace glyph {

namespace {
// Glyphs span about an em; one whose outline reaches this many ems in
// either direction comes from a damaged font.
constexpr int64_t kMaxEms = 16;
}  // namespace

namespace detail {

// Searches FreeType's error list in order. A code that is not in the list gets text built from the
// number alone, such as "FreeType error 5".
std::string FreeTypeError(int err) {
// The error table of fterrors.h, expanded here as (code, words) pairs.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
  struct Entry {
    int err;
    const char* msg;
  };
  static const Entry kErrors[] =
#include FT_ERRORS_H
  for (const Entry& e : kErrors) {
    if (e.msg && e.err == err) return e.msg;
  }
  return base::Sprintf("FreeType error %d", err);
}

// stat follows symbolic links, so a link to a font passes and a link to a FIFO or directory fails.
// A failed stat reports errno under "open <path>". Anything other than a regular file fails as
// Invalid before any read is tried.
base::Status CheckRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return base::Fail(base::ErrnoError("open " + path, errno));
  if (!S_ISREG(st.st_mode)) return base::Fail("open " + path + ": not a regular file", base::ErrKind::Invalid);
  return {};
}

// The package's own FreeType library, made on first use (main thread only).
FT_Library Library() {
  // Runs once. If FT_Init_FreeType fails, lib stays null for the rest of the process, and every
  // later Open reports "cannot start FreeType" instead of retrying.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

}  // namespace detail

struct Font::Impl {
  std::vector<uint8_t> data;  // FreeType reads the face from here: kept as long as the face
  FT_Face face = nullptr;
  // The destructor body runs before members are destroyed, so the face is closed while data, the
  // bytes it reads, still exists.
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

Font::Font(glyph::Face face, std::unique_ptr<Impl> impl, int64_t bytes)
    : face_(std::move(face)), impl_(std::move(impl)), bytes_(bytes) {}
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

base::Result<Font> Open(const glyph::Face& face) {
  if (auto st = detail::CheckRegularFile(face.Path); !st) return base::Fail(st.error());
  auto data = base::ReadFile(face.Path);
  if (!data) return base::Fail(data.error());
  const std::string label = face.Label();
  FT_Library lib = detail::Library();
  if (!lib) return base::Fail(base::Sprintf("glyph: %s: %s", label, "cannot start FreeType"));

  auto impl = std::make_unique<Font::Impl>();
  impl->data = std::move(*data);
  const int64_t bytes = int64_t(impl->data.size());
  // Index -1 asks FreeType only to recognise the file and fill num_faces. The probe is closed at
  // once and serves to bound face.Index: a file with three faces accepts 0 to 2 and rejects 3 or
  // -1 with "no face".
  FT_Face probe = nullptr;
  FT_Error err = FT_New_Memory_Face(lib, impl->data.data(), FT_Long(impl->data.size()), -1, &probe);
  if (err != 0) return base::Fail(base::Sprintf("glyph: %s: %s", label, detail::FreeTypeError(err)));
  const FT_Long count = probe->num_faces;
  FT_Done_Face(probe);
  if (face.Index < 0 || face.Index >= count) return base::Fail(base::Sprintf("glyph: %s: no face %d", label, face.Index));
  err = FT_New_Memory_Face(lib, impl->data.data(), FT_Long(impl->data.size()), face.Index, &impl->face);
  if (err != 0) {
    // Cleared so that ~Impl, which runs when impl is dropped on this return, does not pass it to
    // FT_Done_Face.
    impl->face = nullptr;
    return base::Fail(base::Sprintf("glyph: %s: %s", label, detail::FreeTypeError(err)));
  }
  // The Font is built before the check because stampable draws through impl_. On failure it is
  // destroyed together with its face and bytes.
  Font font(face, std::move(impl), bytes);
  if (!font.stampable()) return base::Fail(base::Sprintf("glyph: %s: no outlines to scale", label));
  return font;
}

bool Font::stampable() const {
  for (char32_t r : {U'A', U'a', U'0', U'.'}) {
    auto [m, ok] = MaskAtPPEM(r, 32);
    if (ok && !m.Empty()) return true;
  }
  return false;
}

// Glyph index 0 is the missing-glyph slot, so a code point absent from the character map reports
// false.
bool Font::Has(char32_t r) const { return impl_ && impl_->face && FT_Get_Char_Index(impl_->face, FT_ULong(r)) != 0; }

bool Font::hasAll(std::u32string_view rs) const {
  for (char32_t r : rs) {
    if (!Has(r)) return false;
  }
  return true;
}

bool Font::HasLatin() const { return hasAll(U"AZaz09.,"); }
bool Font::HasLatinText() const { return HasLatin() && hasAll(U"\u00E9\u00FC\u00F1\u00E7"); }

std::vector<char32_t> Font::Covered(const std::vector<char32_t>& list) const {
  std::vector<char32_t> out;
  for (char32_t r : list) {
    if (Has(r)) out.push_back(r);
  }
  return out;
}

std::pair<glyph::Mask, bool> Font::MaskAtPPEM(char32_t r, int size) const {
  if (!impl_ || !impl_->face) return {{}, false};
  if (size <= 0) size = 1;
  FT_Face f = impl_->face;
  // Sized anew at every call, so no sized state outlives it; 72 dpi makes
  // one em `size` pixels.
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(size)) != 0) return {{}, false};
  const FT_UInt gi = FT_Get_Char_Index(f, FT_ULong(r));
  // No embedded bitmap strike may stand in for the outline.
  if (FT_Load_Glyph(f, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {{}, false};
  // A damaged outline far outside the em would draw into a bitmap of up to
  // gigabytes, and the searches below draw each glyph many times.
  if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&f->glyph->outline, &box);
    // At size 32 the limit is 16 × 32 × 64 = 32768 units, which is 512 pixels. The box sides are
    // widened to 64 bits before subtracting.
    const int64_t limit = kMaxEms * size * 64;  // 26.6 pixels
    if (int64_t(box.xMax) - box.xMin > limit || int64_t(box.yMax) - box.yMin > limit) return {{}, false};
  }
  glyph::Mask m;
  // Advance is in 26.6 units, and adding 32 before the shift rounds to the nearest pixel: 1250
  // (about 19.5 px) becomes 20.
  m.Advance = int((int64_t(f->glyph->advance.x) + 32) >> 6);
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return {{}, false};
  const FT_Bitmap& bm = f->glyph->bitmap;
  const int w = int(bm.width), h = int(bm.rows);
  // A glyph that draws no pixels, such as a space, still reports success with its advance and an
  // empty box.
  if (w <= 0 || h <= 0) return {m, true};
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer) return {{}, false};
  // Maps top-down row y to memory. With a negative pitch the buffer is read bottom row first, so
  // row y lies h−1−y rows along.
  auto row = [&](int y) -> const uint8_t* {
    return bm.pitch >= 0 ? bm.buffer + int64_t(y) * bm.pitch : bm.buffer + int64_t(h - 1 - y) * -int64_t(bm.pitch);
  };
  // These start values lie outside the bitmap. If x1 is still −1 after the scan, no pixel had
  // coverage.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = row(y);
    for (int x = 0; x < w; ++x) {
      if (p[x] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {m, true};
  m.W = x1 - x0 + 1;
  m.H = y1 - y0 + 1;
  m.Cover.resize(size_t(m.W) * size_t(m.H));
  for (int y = 0; y < m.H; ++y) std::copy_n(row(y0 + y) + x0, m.W, m.Cover.begin() + int64_t(y) * m.W);
  return {std::move(m), true};
}

std::pair<glyph::Mask, bool> Font::Mask(char32_t r, int height) const {
  if (height <= 0) height = 1;
  auto first = MaskAtPPEM(r, height);
  if (!first.second) return {{}, false};
  if (first.first.Empty()) return first;
  glyph::Mask best = std::move(first.first);
  // Binary search over sizes 1..8·height for the largest whose ink is at most height tall. For
  // height 16: mid 64 is too tall so hi=63, then mid 32 is too tall, then mid 16 fits so lo=17,
  // and so on until lo passes hi.
  int64_t bestSize = 0, lo = 1, hi = std::min<int64_t>(8 * int64_t(height), INT_MAX);
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    auto [m, ok] = MaskAtPPEM(r, int(mid));
    // Any searched size that fails to draw, including an outline over the 16-em limit, fails the
    // whole call.
    if (!ok) return {{}, false};
    if (m.H > height) {
      hi = mid - 1;
    } else {
      if (mid > bestSize) {
        best = std::move(m);
        bestSize = mid;
      }
      lo = mid + 1;
    }
  }
  return {std::move(best), true};
}

int Font::FitHeight(char32_t r, int widest, int height) const {
  if (height < 4) height = 4;
  if (widest <= 0) return height;
  // Each pass scales height by widest/W. For example, if W at height 40 is 38 px with widest 10,
  // next = 40·10/38 = 10, and the next pass draws at height 10.
  for (int pass = 0; pass < 8; ++pass) {
    auto [m, ok] = Mask(r, height);
    if (!ok || m.Empty() || m.W <= widest) return height;
    int64_t next = int64_t(height) * widest / m.W;
    if (next >= height) next = height - 1;
    if (next < 4) return 4;
    height = int(next);
  }
  // After the eighth pass the height is returned without being drawn again, so its width is not
  // checked.
  return height;
}

}  // namespace glyph
