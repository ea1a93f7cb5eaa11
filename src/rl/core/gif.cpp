// GIF decoding through giflib: the first frame, composited onto the logical
// screen. giflib reports errors by return codes, so no setjmp here.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/sprintf.h"
#include "rl/core/codecs.h"

namespace rl {
namespace {

// Read cursor over the in-memory file, handed to giflib as UserData; pos never passes size because
// OnRead advances only by what remains.
struct GifSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

// giflib's read callback: copies up to n bytes and returns how many it gave, which is fewer than
// n, or zero, once the data runs out, so giflib sees a short read.
int OnRead(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<GifSource*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t k = std::min(size_t(n), s->size - s->pos);
  std::memcpy(out, s->data + s->pos, k);
  s->pos += k;
  return int(k);
}

// Deleter that lets every early return in DecodeGif close the decoder; the close status is
// ignored.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
  }
};

base::Error Invalid(std::string msg) { return base::Error(std::move(msg), base::ErrKind::Invalid); }

base::Error GifError(int code) {
  const char* text = GifErrorString(code);
  // Some short reads fail without an error code.
  return Invalid(base::Sprintf("gif: %s", text ? text : "the file is truncated or malformed"));
}

}  // namespace

base::Result<Image> codec::DecodeGif(std::span<const uint8_t> bytes, int64_t maxPixels) {
  // The six-byte signature is checked before giflib sees the data, so non-GIF input gets its own
  // message.
  if (bytes.size() < 6 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0)) {
    return base::Fail(Invalid("gif: not a GIF file"));
  }
  GifSource src{bytes.data(), bytes.size(), 0};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, OnRead, &err));
  if (!gif) return base::Fail(GifError(err));

  int transparent = -1;  // from the graphic control extension before the frame
  // Skips extension records until the first image descriptor; reaching the terminator first means
  // there is no frame to decode.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return base::Fail(GifError(gif->Error));
    if (type == TERMINATE_RECORD_TYPE) return base::Fail(Invalid("gif: the file holds no picture"));
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return base::Fail(GifError(gif->Error));
      // In the graphics control block ext[0] is the length, the low bit of ext[1] flags a
      // transparent index and ext[4] is that index; a later block without the flag resets it to
      // -1.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
      // The remaining sub-blocks of the extension must be read before the next record; ext becomes
      // null after the last one.
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return base::Fail(GifError(gif->Error));
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return base::Fail(Invalid("gif: malformed file"));
    break;
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return base::Fail(GifError(gif->Error));

  const GifImageDesc& d = gif->Image;
  const int64_t left = d.Left, top = d.Top, fw = d.Width, fh = d.Height;
  // The canvas grows to hold a frame that reaches past the logical screen: a 10-wide screen with a
  // frame at left 8 and width 5 gives width 13.
  const int64_t cw = std::max<int64_t>(gif->SWidth, left + fw);
  const int64_t ch = std::max<int64_t>(gif->SHeight, top + fh);
  if (!SizeWithin(cw, ch, maxPixels)) {
    return base::Fail(Invalid(base::Sprintf("gif: a picture of %d x %d pixels is too large", cw, ch)));
  }
  // A local colour table takes precedence over the global one.
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || !map->Colors) return base::Fail(Invalid("gif: the picture has no colour table"));

  Image img;
  img.width = int(cw);
  img.height = int(ch);
  // Zero-filled, so pixels the frame does not cover and pixels with the transparent index stay
  // transparent black.
  img.data.assign(size_t(cw) * size_t(ch) * 4, 0);
  // A frame with no area yields the blank canvas without reading pixel data.
  if (fw == 0 || fh == 0) return img;

  bool badPixel = false;
  std::vector<GifPixelType> line(static_cast<size_t>(fw));
  // Decodes frame row y into canvas row top + y from column left. An index past the colour table
  // sets badPixel, so fail can tell that apart from a giflib error.
  auto putRow = [&](int64_t y) -> bool {
    if (DGifGetLine(gif.get(), line.data(), int(fw)) == GIF_ERROR) return false;
    uint8_t* out = img.data.data() + (size_t(top + y) * size_t(cw) + size_t(left)) * 4;
    for (int64_t x = 0; x < fw; ++x, out += 4) {
      const int idx = line[size_t(x)];
      if (idx == transparent) continue;
      if (idx >= map->ColorCount) {
        badPixel = true;
        return false;
      }
      const GifColorType& c = map->Colors[idx];
      out[0] = c.Red, out[1] = c.Green, out[2] = c.Blue, out[3] = 255;
    }
    return true;
  };
  auto fail = [&]() -> base::Result<Image> {
    if (badPixel) return base::Fail(Invalid("gif: a pixel lies outside the colour table"));
    return base::Fail(GifError(gif->Error));
  };
  // Each frame row is read exactly once, in file order; with fh = 5 the rows come as 0, 4, 2, 1,
  // 3.
  if (d.Interlace) {
    // Rows come in four passes: every 8th from 0, every 8th from 4, every
    // 4th from 2, every 2nd from 1.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int64_t y = kStart[pass]; y < fh; y += kStep[pass]) {
        if (!putRow(y)) return fail();
      }
    }
  } else {
    for (int64_t y = 0; y < fh; ++y) {
      if (!putRow(y)) return fail();
    }
  }
  return img;
}

}  // namespace rl
