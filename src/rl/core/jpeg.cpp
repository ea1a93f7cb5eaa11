// JPEG decoding through libjpeg(-turbo).
//
// libjpeg reports fatal errors through error_exit, which must not return; ours
// longjmps back to the function that called setjmp. Those functions and the
// callbacks hold only trivially destructible locals; objects with destructors
// live in DecodeJpeg, which longjmp never unwinds.
#include <cstdio>
#include <csetjmp>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "base/sprintf.h"
#include "rl/core/codecs.h"

namespace rl {
namespace {

// A progressive file may carry any number of scans, each re-reading the whole
// coefficient buffer; real files have at most a few dozen.
constexpr int kMaxScans = 1000;

struct JpegCtx {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_progress_mgr progress;
  jmp_buf jump;
  bool created = false;
  bool tooLarge = false;
  bool cmyk = false;
  int64_t maxPixels = 0;
  int64_t width = 0, height = 0;
  char msg[JMSG_LENGTH_MAX] = {};
};

JpegCtx* Ctx(j_common_ptr cinfo) { return static_cast<JpegCtx*>(cinfo->client_data); }

void OnErrorExit(j_common_ptr cinfo) {
  JpegCtx* c = Ctx(cinfo);
  cinfo->err->format_message(cinfo, c->msg);
  std::longjmp(c->jump, 1);
}

// Warnings are not printed. Running out of data and damaged image data are
// errors: libjpeg would otherwise fill the rest of the picture with grey or
// garbage and carry on. Harmless oddities (stray bytes between markers,
// unknown markers) are let through.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE) {
    JpegCtx* c = Ctx(cinfo);
    if (code == JWRN_JPEG_EOF) {
      std::snprintf(c->msg, sizeof c->msg, "the file ends early");
    } else {
      std::snprintf(c->msg, sizeof c->msg, "the image data is damaged");
    }
    std::longjmp(c->jump, 1);
  }
  cinfo->err->num_warnings++;
}

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    JpegCtx* c = Ctx(cinfo);
    std::snprintf(c->msg, sizeof c->msg, "too many scans");
    std::longjmp(c->jump, 1);
  }
}

// Reads the header and starts decompression into RGBA. False on error
// (c->msg), for CMYK files and for pictures too large.
bool Start(JpegCtx* c, const uint8_t* data, size_t size) {
  if (setjmp(c->jump)) return false;
  jpeg_create_decompress(&c->cinfo);
  c->created = true;
  c->cinfo.client_data = c;
  c->cinfo.progress = &c->progress;
  jpeg_mem_src(&c->cinfo, data, (unsigned long)size);
  jpeg_read_header(&c->cinfo, TRUE);
  c->width = c->cinfo.image_width;
  c->height = c->cinfo.image_height;
  if (!codec::SizeWithin(c->width, c->height, c->maxPixels)) {
    c->tooLarge = true;
    return false;
  }
  if (c->cinfo.jpeg_color_space == JCS_CMYK || c->cinfo.jpeg_color_space == JCS_YCCK) {
    c->cmyk = true;
    return false;
  }
  // Coefficient buffers of progressive files: a few bytes per pixel at most.
  c->cinfo.mem->max_memory_to_use = long(c->maxPixels * 8 + (64 << 20));
  c->cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&c->cinfo);
  if (c->cinfo.output_components != 4) ERREXIT(&c->cinfo, JERR_BAD_IN_COLORSPACE);
  return true;
}

bool ReadRows(JpegCtx* c, uint8_t* out) {
  if (setjmp(c->jump)) return false;
  const size_t stride = size_t(c->cinfo.output_width) * 4;
  while (c->cinfo.output_scanline < c->cinfo.output_height) {
    JSAMPROW row = out + size_t(c->cinfo.output_scanline) * stride;
    if (jpeg_read_scanlines(&c->cinfo, &row, 1) != 1) {
      std::snprintf(c->msg, sizeof c->msg, "the file ends early");
      return false;
    }
  }
  return true;
}

base::Error Invalid(std::string msg) { return base::Error(std::move(msg), base::ErrKind::Invalid); }

}  // namespace

base::Result<Image> codec::DecodeJpeg(std::span<const uint8_t> bytes, int64_t maxPixels) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
    return base::Fail(Invalid("jpeg: not a JPEG file"));
  }
  JpegCtx c;
  c.maxPixels = maxPixels;
  c.cinfo.err = jpeg_std_error(&c.err);
  c.err.error_exit = OnErrorExit;
  c.err.emit_message = OnMessage;
  c.cinfo.client_data = &c;  // error_exit may run inside jpeg_create_decompress
  c.progress.progress_monitor = OnProgress;

  Image img;
  bool ok = Start(&c, bytes.data(), bytes.size());
  if (ok) {
    img.width = int(c.cinfo.output_width);
    img.height = int(c.cinfo.output_height);
    img.data.resize(size_t(img.width) * size_t(img.height) * 4);
    ok = ReadRows(&c, img.data.data());
  }
  if (c.created) jpeg_destroy_decompress(&c.cinfo);
  if (c.tooLarge) {
    return base::Fail(Invalid(base::Sprintf("jpeg: a picture of %d x %d pixels is too large", c.width, c.height)));
  }
  if (c.cmyk) return base::Fail(Invalid("jpeg: CMYK pictures are not supported"));
  if (!ok) return base::Fail(Invalid(base::Sprintf("jpeg: %s", c.msg)));
  return img;
}

}  // namespace rl
