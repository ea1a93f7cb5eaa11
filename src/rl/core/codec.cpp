// Picture files: the header-only size probe, decoding by file type, and
// writing PNG files.
#include <algorithm>
#include <cstring>

#include "base/file.h"
#include "base/sprintf.h"
#include "rl/core/codecs.h"
#include "rl/core/image.h"

namespace rl {
namespace {

base::Error Invalid(std::string msg) { return base::Error(std::move(msg), base::ErrKind::Invalid); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return out;
}

// Big-endian readers for PNG and JPEG fields; Le16 reads GIF's little-endian fields.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }

// Rejects zero or negative sizes. ImageSizeOk is applied only when limited. The callers' sizes are
// at most 31-bit (PNG) or 17-bit (JPEG, GIF), so the int casts hold.
base::Result<ImageInfo> Sized(ImageFormat format, int64_t w, int64_t h, bool limited) {
  const char* name = ImageFormatName(format);
  if (w <= 0 || h <= 0) return base::Fail(Invalid(base::Sprintf("%s: the picture has no pixels", name)));
  if (limited && !ImageSizeOk(w, h)) {
    return base::Fail(Invalid(base::Sprintf("%s: a picture of %d x %d pixels is too large", name, w, h)));
  }
  return ImageInfo{format, int(w), int(h)};
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The header's size, without the pixel limit; b starts with the signature.
base::Result<ImageInfo> PngHeaderSize(std::span<const uint8_t> b) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (b.size() < 24 || Be32(&b[8]) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) {
    // 24 bytes cover the 8-byte signature, then the chunk length, type, width and height, 4 bytes
    // each.
    return base::Fail(Invalid("png: the file is too short or has no header"));
  }
  const uint32_t w = Be32(&b[16]), h = Be32(&b[20]);
  // Sizes above INT_MAX are rejected before the int cast.
  if (w > 0x7fffffffu || h > 0x7fffffffu) return base::Fail(Invalid("png: malformed header"));
  if (w == 0 || h == 0) return base::Fail(Invalid("png: the picture has no pixels"));
  return ImageInfo{ImageFormat::Png, int(w), int(h)};
}

// The header is parsed without the limit, and Sized then adds the pixel limit.
base::Result<ImageInfo> ProbePng(std::span<const uint8_t> b, bool limited) {
  auto head = PngHeaderSize(b);
  if (!head) return head;
  return Sized(ImageFormat::Png, head->width, head->height, limited);
}

bool IsJpegFrameMarker(uint8_t m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

base::Result<ImageInfo> ProbeJpeg(std::span<const uint8_t> b, bool limited) {
  size_t i = 2;  // after SOI
  for (;;) {
    // A marker is 0xFF (any number of fill bytes) and a code; stray bytes
    // before it are skipped, as the decoder does.
    while (i < b.size() && b[i] != 0xFF) ++i;
    while (i < b.size() && b[i] == 0xFF) ++i;
    if (i >= b.size()) break;
    const uint8_t m = b[i++];
    // TEM and the RST0..RST7 markers carry no length field.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    // EOI or SOS before any SOF means no size can be read.
    if (m == 0xD9 || m == 0xDA) return base::Fail(Invalid("jpeg: no frame header before the image data"));
    if (i + 2 > b.size()) break;
    // The length counts its own two bytes, so i += len lands on the next marker.
    const size_t len = Be16(&b[i]);
    if (len < 2) return base::Fail(Invalid("jpeg: malformed marker"));
    if (IsJpegFrameMarker(m)) {
      // The frame header needs the length (2), precision (1), height (2) and width (2) bytes,
      // which is 7 bytes from i. Running out of data breaks to the "ends before the frame header"
      // error.
      if (len < 8 || i + 7 > b.size()) break;
      const uint32_t h = Be16(&b[i + 3]), w = Be16(&b[i + 5]);
      if (h == 0) return base::Fail(Invalid("jpeg: pictures without a height in the header are not supported"));
      return Sized(ImageFormat::Jpeg, w, h, limited);
    }
    i += len;
  }
  return base::Fail(Invalid("jpeg: the file ends before the frame header"));
}

base::Result<ImageInfo> ProbeGif(std::span<const uint8_t> b, bool limited) {
  // The 13 bytes are the 6-byte signature, screen width and height at offsets 6 and 8, the flags
  // at 10, and two more bytes.
  if (b.size() < 13) return base::Fail(Invalid("gif: the file ends inside the header"));
  const int64_t sw = Le16(&b[6]), sh = Le16(&b[8]);
  size_t i = 13;
  // The table holds 3 x 2^(n+1) bytes. Example: flags 0x87 add 3 << 8 = 768 bytes.
  if (b[10] & 0x80) i += size_t(3) << ((b[10] & 7) + 1);  // global colour table
  // Walk the blocks up to the first image descriptor: the decoder's canvas is
  // the screen grown to hold that frame.
  for (;;) {
    if (i >= b.size()) return base::Fail(Invalid("gif: the file ends before the first picture"));
    const uint8_t tag = b[i++];
    if (tag == 0x2C) {
      if (i + 8 > b.size()) return base::Fail(Invalid("gif: the file ends before the first picture"));
      const int64_t left = Le16(&b[i]), top = Le16(&b[i + 2]), fw = Le16(&b[i + 4]), fh = Le16(&b[i + 6]);
      // Example: a 100x100 screen with a frame at left 90 and width 20 gives a width of 110.
      return Sized(ImageFormat::Gif, std::max(sw, left + fw), std::max(sh, top + fh), limited);
    }
    if (tag == 0x21) {
      ++i;  // label
      // Sub-blocks: a length byte and that many bytes, until a zero length.
      for (;;) {
        if (i >= b.size()) return base::Fail(Invalid("gif: the file ends before the first picture"));
        const size_t n = b[i++];
        if (n == 0) break;
        // i may run past the end here; the check at the top of the loop catches it.
        i += n;
      }
      continue;
    }
    // 0x3B is the trailer; any other tag is not a block this walk knows.
    if (tag == 0x3B) return base::Fail(Invalid("gif: the file holds no picture"));
    return base::Fail(Invalid("gif: malformed file"));
  }
}

// The decoder for a file type (".png", ...), or null.
using Decoder = base::Result<Image> (*)(std::span<const uint8_t>, int64_t);
// The match ignores case, so ".PNG" and ".Jpeg" are accepted.
Decoder DecoderFor(std::string_view fileType) {
  const std::string t = Lower(fileType);
  if (t == ".png") return codec::DecodePng;
  if (t == ".jpg" || t == ".jpeg") return codec::DecodeJpeg;
  if (t == ".gif") return codec::DecodeGif;
  return nullptr;
}

}  // namespace

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "png";
    case ImageFormat::Jpeg:
      return "jpeg";
    case ImageFormat::Gif:
      return "gif";
  }
  return "unknown";
}

// Unlike ProbeImageSize, this requires the PNG signature and applies no pixel limit.
base::Result<ImageInfo> ProbePNGSize(std::span<const uint8_t> bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) {
    return base::Fail(Invalid("png: not a PNG file"));
  }
  return PngHeaderSize(bytes);
}

std::optional<ImageFormat> ProbeImageFormat(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  if (bytes.size() >= 6 &&
      (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0)) {
    return ImageFormat::Gif;
  }
  return std::nullopt;
}

namespace {

base::Result<ImageInfo> probe(std::span<const uint8_t> bytes, bool limited) {
  // An unknown format maps to ImageFormat(-1), which matches no case and falls through to the
  // error.
  switch (ProbeImageFormat(bytes).value_or(ImageFormat(-1))) {
    case ImageFormat::Png: return ProbePng(bytes, limited);
    case ImageFormat::Jpeg: return ProbeJpeg(bytes, limited);
    case ImageFormat::Gif: return ProbeGif(bytes, limited);
  }
  return base::Fail(Invalid("image: not a PNG, JPEG or GIF file"));
}

}  // namespace

// The size check includes the pixel limit, while ProbeImageHeader only parses the header.
base::Result<ImageInfo> ProbeImageSize(std::span<const uint8_t> bytes) { return probe(bytes, true); }

base::Result<ImageInfo> ProbeImageHeader(std::span<const uint8_t> bytes) { return probe(bytes, false); }

base::Result<Image> LoadImageFromMemory(std::string_view fileType, std::span<const uint8_t> bytes) {
  const Decoder decode = DecoderFor(fileType);
  if (!decode) return base::Fail(Invalid(base::Sprintf("image: unsupported file type %q", fileType)));
  // Every decoder receives kMaxImagePixels as its pixel cap.
  return decode(bytes, kMaxImagePixels);
}

base::Result<Image> LoadImageFromMemory(ImageFormat format, std::span<const uint8_t> bytes) {
  switch (format) {
    case ImageFormat::Png:
      return codec::DecodePng(bytes, kMaxImagePixels);
    case ImageFormat::Jpeg:
      return codec::DecodeJpeg(bytes, kMaxImagePixels);
    case ImageFormat::Gif:
      return codec::DecodeGif(bytes, kMaxImagePixels);
  }
  return base::Fail(Invalid("image: unknown format"));
}

base::Result<Image> LoadImage(const std::string& fileName) {
  const std::string ext = base::Ext(fileName);
  // The extension is checked before reading, so unsupported files are never read; the read is
  // capped at kMaxImageFileBytes.
  if (!DecoderFor(ext)) return base::Fail(Invalid(base::Sprintf("image: unsupported file type %q", ext)));
  auto bytes = base::ReadFile(fileName, kMaxImageFileBytes);
  if (!bytes) return base::Fail(bytes.error());
  return LoadImageFromMemory(ext, *bytes);
}

base::Result<std::vector<uint8_t>> ExportImageToMemory(const Image& image, std::string_view fileType) {
  // The comparison ignores case; every type other than ".png" is refused.
  if (Lower(fileType) != ".png") {
    return base::Fail(Invalid(base::Sprintf("image: cannot write %q files, only \".png\"", fileType)));
  }
  return EncodePNG(image);
}

base::Status ExportImage(const Image& image, const std::string& fileName) {
  auto bytes = ExportImageToMemory(image, base::Ext(fileName));
  if (!bytes) return base::Fail(bytes.error());
  // The file is written through WriteFileAtomic; an encode failure returns before anything is
  // written.
  return base::WriteFileAtomic(fileName, *bytes);
}

}  // namespace rl
