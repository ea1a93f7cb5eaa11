#pragma once
// CPU images: making, copying, resizing, flipping, cropping, rotating and
// pixel access, plus the picture codecs (PNG, JPEG and GIF decoding, PNG
// encoding) and a header-only size probe. Names and meanings follow raylib;
// failures are values (base::Error with kind Invalid for bad input).
//
// Every image here is 8-bit straight RGBA (types.h). Functions that change an
// image in place take it by pointer, as raylib does, and leave an invalid
// image (see Image::Valid) or an unusable request untouched.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "rl/core/types.h"

namespace rl {

// The largest picture accepted anywhere (width * height), 1 GiB of RGBA.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 28;
// The largest picture file read whole (a PNG of the editor's largest source
// stored without compression is some 160 MiB).
inline constexpr int64_t kMaxImageFileBytes = int64_t(256) << 20;

// Whether an image of this size may be made: both sides positive and the
// pixel count within kMaxImagePixels (computed in 64 bits).
bool ImageSizeOk(int64_t width, int64_t height);

// ---- Making and reading images ---------------------------------------------

// A width x height image filled with color; an empty image when the size is
// not ImageSizeOk.
Image GenImageColor(int width, int height, Color color);
Image ImageCopy(const Image& image);
// Releases the pixels (the image becomes empty).
void UnloadImage(Image& image);

// The pixels as colours, row by row (empty for an invalid image).
std::vector<Color> LoadImageColors(const Image& image);
void UnloadImageColors(std::vector<Color>& colors);
// The pixel at (x, y); BLANK outside the image.
Color GetImageColor(const Image& image, int x, int y);
// Sets the pixel at (x, y) to color (no blending); outside the image nothing
// happens.
void ImageDrawPixel(Image* dst, int x, int y, Color color);

// ---- Reshaping in place -----------------------------------------------------

// Bilinear resampling on the straight (not premultiplied) RGBA channels,
// sampling at pixel centres with edges clamped. (raylib uses a higher-order
// scaler here; bilinear keeps small pixel art predictable.)
void ImageResize(Image* image, int newWidth, int newHeight);
// Nearest neighbour: destination pixel x takes source pixel
// floor(x * width / newWidth), likewise for y.
void ImageResizeNN(Image* image, int newWidth, int newHeight);
void ImageFlipVertical(Image* image);
void ImageFlipHorizontal(Image* image);
// Keeps the part of the image inside crop (truncated to whole pixels and
// clipped to the image); a crop that misses the image changes nothing.
void ImageCrop(Image* image, Rectangle crop);
// Quarter turns clockwise and counter-clockwise.
void ImageRotateCW(Image* image);
void ImageRotateCCW(Image* image);

// ---- Codecs -----------------------------------------------------------------

enum class ImageFormat { Png, Jpeg, Gif };

// "png", "jpeg" or "gif".
const char* ImageFormatName(ImageFormat format);

struct ImageInfo {
  ImageFormat format = ImageFormat::Png;
  int width = 0;
  int height = 0;
};

// Reads only the headers: the format (from the file's signature) and the
// size the decoder would produce (for GIF the logical screen, grown to hold
// the first frame). Fails for unknown, malformed or truncated headers and for
// pictures larger than kMaxImagePixels.
base::Result<ImageInfo> ProbeImageSize(std::span<const uint8_t> bytes);
// The same without the size limit: the size a header declares, however
// large, so that a reader can say a picture is too large rather than
// unreadable.
base::Result<ImageInfo> ProbeImageHeader(std::span<const uint8_t> bytes);
// The format a file's signature names, whatever follows it; none when it
// starts as no format this build reads.
std::optional<ImageFormat> ProbeImageFormat(std::span<const uint8_t> bytes);

// Decodes a picture file held in memory into 8-bit RGBA. fileType is the
// extension with its dot, any case: ".png", ".jpg"/".jpeg" or ".gif".
//   PNG: every colour type and bit depth, palette transparency, interlacing;
//        16-bit samples keep their high byte. Gamma and colour profiles are
//        ignored (samples are taken as they are).
//   JPEG: greyscale and colour (YCbCr/RGB); CMYK is refused.
//   GIF: the first frame composited onto the logical screen (transparent
//        where the frame does not cover it; the transparent index has alpha 0).
// Truncated or corrupt files give an error (kind Invalid), never a partial
// picture.
base::Result<Image> LoadImageFromMemory(std::string_view fileType, std::span<const uint8_t> bytes);
// The same with the format named directly, as ProbeImageSize reports it (for
// decoding by content rather than by file name).
base::Result<Image> LoadImageFromMemory(ImageFormat format, std::span<const uint8_t> bytes);
// Reads the file and decodes it by its extension.
base::Result<Image> LoadImage(const std::string& fileName);

// The size a PNG's header declares, read without decoding anything and
// without the pixel limit, so that a caller expecting a given size can refuse
// any other (however large) in its own words. Fails for a file that is not a
// PNG or whose header is malformed.
base::Result<ImageInfo> ProbePNGSize(std::span<const uint8_t> bytes);
// Decodes a PNG of exactly width x height pixels straight into rgba (4 bytes a
// pixel, row by row, width * height * 4 bytes), converting as
// LoadImageFromMemory does. A picture of another size is refused from its
// header before anything is decoded; on any failure rgba's content is
// unspecified.
base::Status DecodePNGInto(std::span<const uint8_t> bytes, int width, int height, std::span<uint8_t> rgba);

// How each row is filtered before compression. Adaptive tries every filter on
// every row and keeps the one that looks smallest; None stores rows as they
// are, which on pixel art and on random colours is about as small and much
// faster; Sub predicts each byte from the pixel to its left.
enum class PngFilter { Adaptive, None, Sub };

struct PngOptions {
  int Level = -1;  // zlib's 0..9; -1 is the default (6), 1 the fastest
  PngFilter Filter = PngFilter::Adaptive;
  // zlib's run-length strategy: only repeats of the previous byte are looked
  // for. Several times faster than level 1 on noisy pictures and as small
  // there; much larger on flat colours without a filter.
  bool RunsOnly = false;
};

// PNG encoding: 8-bit RGBA, no interlacing.
base::Result<std::vector<uint8_t>> EncodePNG(const Image& image, const PngOptions& options);
// The same at a zlib level (see PngOptions); levels 0 and 1 filter with Sub,
// the others adaptively.
base::Result<std::vector<uint8_t>> EncodePNG(const Image& image, int compressionLevel = -1);
// The image as a file of fileType (".png" is the only type written).
base::Result<std::vector<uint8_t>> ExportImageToMemory(const Image& image, std::string_view fileType);
// Writes the image to fileName (which must end in ".png") atomically.
base::Status ExportImage(const Image& image, const std::string& fileName);

}  // namespace rl
