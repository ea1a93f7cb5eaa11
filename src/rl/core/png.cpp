// PNG decoding and encoding through libpng.
//
// libpng reports errors by longjmp to the jmp_buf set in the function that
// called setjmp. The functions that call setjmp here (and the callbacks libpng
// calls) hold only trivially destructible locals; every object with a
// destructor (vectors, results) lives in their callers, which longjmp never
// unwinds.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/sprintf.h"
#include "rl/core/codecs.h"

namespace rl {
namespace {

struct PngCtx {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  std::vector<uint8_t>* out = nullptr;  // encoding
  int64_t maxPixels = 0;
  png_uint_32 width = 0, height = 0;
  // Decoding into a caller's buffer: the only size accepted (0: any).
  png_uint_32 wantWidth = 0, wantHeight = 0;
  bool wrongSize = false;
  bool tooLarge = false;
  bool outOfMemory = false;
  char msg[200] = {};
};

void OnError(png_structp png, png_const_charp msg) {
  auto* c = static_cast<PngCtx*>(png_get_error_ptr(png));
  std::snprintf(c->msg, sizeof c->msg, "%s", msg ? msg : "error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t n) {
  auto* c = static_cast<PngCtx*>(png_get_io_ptr(png));
  if (n > c->size - c->pos) png_error(png, "the file ends early");
  std::memcpy(out, c->data + c->pos, n);
  c->pos += n;
}

void OnWrite(png_structp png, png_bytep data, size_t n) {
  auto* c = static_cast<PngCtx*>(png_get_io_ptr(png));
  try {
    c->out->insert(c->out->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    c->outOfMemory = true;
  }
  if (c->outOfMemory) png_error(png, "out of memory");
}

void OnFlush(png_structp) {}

// Reads the header and sets the transforms that turn every kind of PNG into
// 8-bit RGBA. False on error (c->msg) or when the picture is too large.
bool ReadHeader(PngCtx* c) {
  if (setjmp(png_jmpbuf(c->png))) return false;
  png_read_info(c->png, c->info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(c->png, c->info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  c->width = w, c->height = h;
  if (c->wantWidth != 0 && (w != c->wantWidth || h != c->wantHeight)) {
    c->wrongSize = true;
    return false;
  }
  if (!codec::SizeWithin(w, h, c->maxPixels)) {
    c->tooLarge = true;
    return false;
  }
  // Deflate packs at most 1032 bytes into one, so a file too short to hold
  // the pixels it declares is refused before anything is allocated.
  const int64_t pixelBytes = (int64_t(w) * h * png_get_channels(c->png, c->info) * depth + 7) / 8;
  if (pixelBytes > int64_t(c->size) * 1040 + 4096) png_error(c->png, "the file is too short for its picture size");
  const bool trns = png_get_valid(c->png, c->info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(c->png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(c->png);
  if (trns) png_set_tRNS_to_alpha(c->png);
  if (depth == 16) png_set_strip_16(c->png);  // keep the high byte
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(c->png);
  if (!(type & PNG_COLOR_MASK_ALPHA) && !trns) png_set_add_alpha(c->png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(c->png);
  png_read_update_info(c->png, c->info);
  if (png_get_rowbytes(c->png, c->info) != size_t(w) * 4) png_error(c->png, "unexpected pixel layout");
  return true;
}

bool ReadPixels(PngCtx* c, png_bytepp rows) {
  if (setjmp(png_jmpbuf(c->png))) return false;
  png_read_image(c->png, rows);
  return true;
}

bool WritePng(PngCtx* c, png_bytepp rows, const PngOptions& o) {
  if (setjmp(png_jmpbuf(c->png))) return false;
  png_set_write_fn(c->png, c, OnWrite, OnFlush);
  png_set_IHDR(c->png, c->info, c->width, c->height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (o.Level >= 0) png_set_compression_level(c->png, o.Level);
  if (o.RunsOnly) png_set_compression_strategy(c->png, Z_RLE);
  switch (o.Filter) {
    case PngFilter::Adaptive:
      break;
    case PngFilter::None:
      png_set_filter(c->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      break;
    case PngFilter::Sub:
      png_set_filter(c->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
      break;
  }
  png_write_info(c->png, c->info);
  png_write_image(c->png, rows);
  png_write_end(c->png, nullptr);
  return true;
}

base::Error Invalid(std::string msg) { return base::Error(std::move(msg), base::ErrKind::Invalid); }

// Decodes bytes into the buffer that into(width, height) hands back once the
// header is read (null when it cannot be had). want: the only size accepted
// (0 x 0: any).
template <class Into>
base::Status decodePng(std::span<const uint8_t> bytes, int64_t maxPixels, png_uint_32 wantW, png_uint_32 wantH,
                       Into into) {
  static constexpr uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSig, 8) != 0) return base::Fail(Invalid("png: not a PNG file"));

  PngCtx c;
  c.data = bytes.data();
  c.size = bytes.size();
  c.maxPixels = maxPixels;
  c.wantWidth = wantW;
  c.wantHeight = wantH;
  c.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &c, OnError, OnWarning);
  if (!c.png) return base::Fail("png: out of memory");
  c.info = png_create_info_struct(c.png);
  if (!c.info) {
    png_destroy_read_struct(&c.png, nullptr, nullptr);
    return base::Fail("png: out of memory");
  }
  png_set_read_fn(c.png, &c, OnRead);
  // Same side limit as ImageSizeOk's pixel limit; the pixel count is checked
  // in ReadHeader. Ancillary chunks are capped so a file cannot make libpng
  // hold much more than its own size.
  png_set_user_limits(c.png, 1u << 28, 1u << 28);
  png_set_chunk_malloc_max(c.png, 8u << 20);
  // CRC errors in ancillary chunks skip the chunk; in critical ones they fail.
  png_set_crc_action(c.png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);

  std::vector<png_bytep> rows;
  bool ok = ReadHeader(&c);
  if (ok) {
    uint8_t* dst = into(c.width, c.height);
    rows.resize(c.height);
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = dst + y * size_t(c.width) * 4;
    ok = ReadPixels(&c, rows.data());
  }
  png_destroy_read_struct(&c.png, &c.info, nullptr);
  if (c.wrongSize) {
    return base::Fail(Invalid(base::Sprintf("png: the picture is %d x %d pixels, not %d x %d", int64_t(c.width),
                                            int64_t(c.height), int64_t(wantW), int64_t(wantH))));
  }
  if (c.tooLarge) {
    return base::Fail(Invalid(base::Sprintf("png: a picture of %d x %d pixels is too large", int64_t(c.width), int64_t(c.height))));
  }
  if (!ok) return base::Fail(Invalid(base::Sprintf("png: %s", c.msg)));
  return {};
}

}  // namespace

base::Result<Image> codec::DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels) {
  Image img;
  auto st = decodePng(bytes, maxPixels, 0, 0, [&img](png_uint_32 w, png_uint_32 h) {
    img.width = int(w);
    img.height = int(h);
    img.data.resize(size_t(w) * size_t(h) * 4);
    return img.data.data();
  });
  if (!st) return base::Fail(st.error());
  return img;
}

base::Status DecodePNGInto(std::span<const uint8_t> bytes, int width, int height, std::span<uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    return base::Fail(Invalid(base::Sprintf("png: a buffer of %d bytes cannot hold %d x %d pixels",
                                            int64_t(rgba.size()), width, height)));
  }
  return decodePng(bytes, int64_t(width) * height, png_uint_32(width), png_uint_32(height),
                   [&rgba](png_uint_32, png_uint_32) { return rgba.data(); });
}

base::Result<std::vector<uint8_t>> EncodePNG(const Image& image, const PngOptions& options) {
  if (!image.Valid()) return base::Fail(Invalid("png: cannot encode an empty or malformed image"));
  PngOptions o = options;
  if (o.Level > 9) o.Level = 9;
  std::vector<uint8_t> out;
  // Room for the raw rows plus deflate's and the chunks' framing, so the
  // output never moves while it grows; what a well-compressed picture does
  // not use is handed back at the end.
  const size_t raw = size_t(image.height) * (size_t(image.width) * 4 + 1);
  out.reserve(raw + raw / 256 + 1024);
  PngCtx c;
  c.out = &out;
  c.width = png_uint_32(image.width);
  c.height = png_uint_32(image.height);
  c.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &c, OnError, OnWarning);
  if (!c.png) return base::Fail("png: out of memory");
  c.info = png_create_info_struct(c.png);
  if (!c.info) {
    png_destroy_write_struct(&c.png, nullptr);
    return base::Fail("png: out of memory");
  }
  std::vector<png_bytep> rows(size_t(image.height));
  // libpng takes non-const rows but only reads them when no transform is set.
  auto* base = const_cast<uint8_t*>(image.data.data());
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = base + y * size_t(image.width) * 4;
  const bool ok = WritePng(&c, rows.data(), o);
  png_destroy_write_struct(&c.png, &c.info);
  if (!ok) return base::Fail(base::Sprintf("png: %s", c.msg));
  if (out.capacity() - out.size() > out.size() + (64 << 10)) out.shrink_to_fit();
  return out;
}

base::Result<std::vector<uint8_t>> EncodePNG(const Image& image, int compressionLevel) {
  // At the fastest levels the adaptive filter search costs more than it saves.
  const bool fast = compressionLevel >= 0 && compressionLevel <= 1;
  return EncodePNG(image, PngOptions{compressionLevel, fast ? PngFilter::Sub : PngFilter::Adaptive});
}

}  // namespace rl
