// fuzz-links: rl_core base
// Feeds arbitrary bytes to the size probe and to the PNG, JPEG and GIF
// decoders. Decoded pictures must be well formed, and when the probe and the
// decoder of the probed format both succeed they must agree on the size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "rl/core/codecs.h"
#include "rl/core/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // Pictures the program would refuse by their probed size are not decoded,
  // as in the program; the decoders get the same smaller limit.
  constexpr int64_t kLimit = int64_t(1) << 22;
  const auto info = rl::ProbeImageSize(bytes);
  if (info && int64_t(info->width) * info->height > kLimit) return 0;

  const rl::ImageFormat formats[3] = {rl::ImageFormat::Png, rl::ImageFormat::Jpeg, rl::ImageFormat::Gif};
  for (const rl::ImageFormat f : formats) {
    const auto img = f == rl::ImageFormat::Png    ? rl::codec::DecodePng(bytes, kLimit)
                     : f == rl::ImageFormat::Jpeg ? rl::codec::DecodeJpeg(bytes, kLimit)
                                                  : rl::codec::DecodeGif(bytes, kLimit);
    if (!img) continue;
    if (!img->Valid()) std::abort();
    if (info && info->format == f && (info->width != img->width || info->height != img->height)) std::abort();
  }
  return 0;
}
