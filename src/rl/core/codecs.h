#pragma once
// The decoders behind LoadImageFromMemory, each with its own pixel limit
// (the fuzzer uses a smaller one than kMaxImagePixels to stay fast).
#include <cstdint>
#include <span>

#include "base/error.h"
#include "rl/core/image.h"

namespace rl::codec {

base::Result<Image> DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels = kMaxImagePixels);
base::Result<Image> DecodeJpeg(std::span<const uint8_t> bytes, int64_t maxPixels = kMaxImagePixels);
base::Result<Image> DecodeGif(std::span<const uint8_t> bytes, int64_t maxPixels = kMaxImagePixels);

// Whether width x height fits both ImageSizeOk and maxPixels.
inline bool SizeWithin(int64_t width, int64_t height, int64_t maxPixels) {
  return ImageSizeOk(width, height) && width * height <= maxPixels;
}

}  // namespace rl::codec
