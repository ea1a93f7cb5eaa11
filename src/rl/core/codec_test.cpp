// Picture codecs checked against ImageMagick: fixtures are made with
// `convert` in a temporary folder and our decoded pixels are compared with
// its own RGBA dump; PNGs we write must pass pngcheck and read back the same
// in ImageMagick; the size probe must agree with `identify`.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/file.h"
#include "rl/core/codecs.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace rl {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::HaveTool;
using testsupport::ShellQuote;

// Fixture shared by all codec tests: one temporary folder lives for the whole suite, and every
// fixture picture is written there by ImageMagick's convert. SetUp skips each test when convert or
// identify is missing, then makes the shared 13 x 7 src.png once. Make runs convert inside the
// folder and hands back the bytes of the file it wrote.
class CodecTest : public ::testing::Test {
 protected:
  // One folder for the whole suite, so src.png made by the first test stays available to every
  // later test; TearDownTestSuite releases it.
  static void SetUpTestSuite() { dir_.emplace("rl_codec_test"); }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    // GTEST_SKIP inside SetUp skips the test body too, so no test runs convert or identify when
    // they are absent.
    if (!HaveTool("convert") || !HaveTool("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_FALSE(dir_->Path().empty());
    // A 13 x 7 picture of random colours with random alpha.
    static bool made = false;
    // The static flag is set only after convert succeeds, so a failed attempt is retried by the
    // next test rather than leaving later tests without src.png.
    if (!made) {
      // Random colour noise gets a second, greyscale noise picture copied in as its opacity; fixed
      // seeds make every run produce the same pixels, and PNG32: forces 8-bit RGBA.
      ASSERT_EQ(testsupport::Run("convert -size 13x7 xc: -seed 3 +noise Random \\( -size 13x7 xc: -seed 4 +noise "
                                 "Random -colorspace Gray \\) -alpha off -compose CopyOpacity -composite PNG32:" +
                                 ShellQuote(Path("src.png"))),
                0);
      made = true;
    }
  }

  static std::string Path(const std::string& name) { return dir_->Join(name); }

  // Makes name with "convert <args> <name>" and returns its bytes.
  static Bytes Make(const std::string& args, const std::string& name) {
    // "PNG32:" and the like go right before the name.
    const std::string sep = !args.empty() && args.back() == ':' ? "" : " ";
    // Changing into the folder lets args name src.png and other fixtures without a path.
    const std::string cmd = "cd " + ShellQuote(dir_->Path()) + " && convert " + args + sep + name;
    EXPECT_EQ(testsupport::Run(cmd), 0) << cmd;
    // When the name has no ':', find gives npos and npos + 1 wraps to 0, so the whole name is
    // read; otherwise only the part after the prefix is read.
    auto bytes = base::ReadFile(Path(name.substr(name.find(':') + 1)));
    EXPECT_TRUE(bytes.has_value()) << name;
    // An unreadable file gives empty bytes, so the caller's size or header checks fail rather than
    // reading through a null optional.
    return bytes ? *bytes : Bytes{};
  }

  static inline std::optional<testsupport::TempDir> dir_;
};

// Largest difference between two equally long byte strings.
int MaxDiff(const Bytes& a, const Bytes& b) {
  int d = 0;
  // Compares only the shared prefix; callers assert equal sizes first.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
  return d;
}

TEST_F(CodecTest, DecodesEveryKindOfPngLikeImageMagick) {
  struct Case {
    std::string name, args;
    // A PNG is an 8-byte signature, then the IHDR length (4), type (4), width (4) and height (4),
    // so bit depth sits at byte 24, colour type at 25 and interlace at 28.
    int depth, colorType, interlace;  // the IHDR the fixture must have
  };
  const std::vector<Case> cases = {
      {"rgba8.png", "src.png PNG32:", 8, 6, 0},
      {"rgb8.png", "src.png -alpha off PNG24:", 8, 2, 0},
      {"rgba16.png", "src.png -depth 16 PNG64:", 16, 6, 0},
      {"rgb16.png", "src.png -alpha off -depth 16 PNG48:", 16, 2, 0},
      // Random 16-bit samples: only the high byte survives.
      {"noise16.png", "-size 13x7 -depth 16 xc: -seed 5 +noise Random -alpha off PNG48:", 16, 2, 0},
      {"grey8.png", "src.png -alpha off -colorspace Gray -define png:color-type=0 -depth 8", 8, 0, 0},
      {"grey16.png", "src.png -alpha off -colorspace Gray -define png:color-type=0 -depth 16", 16, 0, 0},
      {"grey1.png",
       "src.png -alpha off -colorspace Gray -threshold 50% -define png:color-type=0 -define png:bit-depth=1", 1, 0,
       0},
      {"grey2.png",
       "src.png -alpha off -colorspace Gray -posterize 4 -define png:color-type=0 -define png:bit-depth=2", 2, 0, 0},
      {"greyalpha8.png", "src.png -colorspace Gray -define png:color-type=4 -depth 8", 8, 4, 0},
      {"greyalpha16.png", "src.png -colorspace Gray -define png:color-type=4 -depth 16", 16, 4, 0},
      {"palette-trns.png", "src.png -channel A -threshold 50% +channel -colors 12 PNG8:", 8, 3, 0},
      {"palette4.png", "src.png -alpha off -colors 5 -define png:color-type=3 -define png:bit-depth=4", 4, 3, 0},
      {"rgb-trns.png",
       "-size 6x4 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 4,2' -transparent blue "
       "-define png:color-type=2",
       8, 2, 0},
      {"grey-trns.png",
       "-size 6x4 xc:gray50 -fill black -draw 'point 1,1' -transparent black -define png:color-type=0", 8, 0, 0},
      {"interlaced.png", "src.png -interlace PNG PNG32:", 8, 6, 1},
      {"interlaced16.png", "src.png -interlace PNG -depth 16 PNG64:", 16, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Make(c.args, c.name);
    // At least 30 bytes, so index 28 can be read.
    ASSERT_GT(file.size(), 29u);
    // Checks that ImageMagick really wrote the requested layout; otherwise a case would quietly
    // test some other PNG form.
    ASSERT_EQ(file[24], c.depth);
    ASSERT_EQ(file[25], c.colorType);
    ASSERT_EQ(file[28], c.interlace);
    auto img = LoadImageFromMemory(".png", file);
    ASSERT_TRUE(img.has_value()) << img.error().What();
    // PNG is lossless, so the decoded bytes must equal ImageMagick's RGBA dump exactly.
    const Bytes want = testsupport::MagickRGBA(Path(c.name));
    ASSERT_EQ(img->data.size(), want.size());
    EXPECT_EQ(img->data, want);
    // The probe must give the same size as a full decode.
    auto info = ProbeImageSize(file);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->format, ImageFormat::Png);
    EXPECT_EQ(info->width, img->width);
    EXPECT_EQ(info->height, img->height);
  }
  // Decoding by the probed format instead of a file name.
  const Bytes jpg = Make("src.png -alpha off", "by-content.jpg");
  auto info = ProbeImageSize(jpg);
  ASSERT_TRUE(info.has_value());
  EXPECT_STREQ(ImageFormatName(info->format), "jpeg");
  auto img = LoadImageFromMemory(info->format, jpg);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->width, 13);
  // Forcing a different format on the JPEG bytes must fail rather than guess from the content.
  EXPECT_FALSE(LoadImageFromMemory(ImageFormat::Gif, jpg).has_value());
}

TEST_F(CodecTest, DecodesJpegLikeImageMagick) {
  struct Case {
    std::string name, args;
  };
  const std::vector<Case> cases = {
      {"colour.jpg", "src.png -alpha off -quality 90"},
      {"colour444.jpg", "src.png -alpha off -quality 95 -sampling-factor 1x1"},
      {"grey.jpg", "src.png -alpha off -colorspace Gray"},
      {"progressive.jpg", "src.png -alpha off -interlace JPEG"},
      {"wide.jpg", "-size 45x33 gradient:red-blue -quality 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Make(c.args, c.name);
    // The upper-case extension is accepted, so matching the extension ignores case.
    auto img = LoadImageFromMemory(".JPG", file);
    ASSERT_TRUE(img.has_value()) << img.error().What();
    const Bytes want = testsupport::MagickRGBA(Path(c.name));
    ASSERT_EQ(img->data.size(), want.size());
    // Decoders may differ by rounding in the inverse DCT and upsampling.
    EXPECT_LE(MaxDiff(img->data, want), 2);
    // Alpha is every fourth byte starting at 3; JPEG carries no alpha, so every pixel must come
    // out opaque.
    for (size_t i = 3; i < img->data.size(); i += 4) ASSERT_EQ(img->data[i], 255);
  }
  // A CMYK JPEG is refused as Invalid, and the message names CMYK.
  const Bytes cmyk = Make("src.png -alpha off -colorspace CMYK", "cmyk.jpg");
  auto img = LoadImageFromMemory(".jpeg", cmyk);
  ASSERT_FALSE(img.has_value());
  EXPECT_TRUE(img.error().Is(base::ErrKind::Invalid));
  EXPECT_NE(img.error().What().find("CMYK"), std::string::npos) << img.error().What();
}

TEST_F(CodecTest, DecodesTheFirstGifFrameOnItsScreen) {
  struct Case {
    std::string name, args;
  };
  const std::vector<Case> cases = {
      {"opaque.gif", "src.png -alpha off -colors 30"},
      {"transparent.gif", "src.png -channel A -threshold 50% +channel -colors 16"},
      {"interlaced.gif", "src.png -alpha off -colors 30 -interlace GIF"},
      // A frame placed inside a larger logical screen: the rest is transparent.
      {"offset.gif", "src.png -alpha off -colors 8 -repage 20x15+3+4"},
      // Two frames: only the first counts.
      {"two.gif", "\\( src.png -alpha off -colors 8 \\) \\( -size 13x7 xc:red \\) -loop 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Make(c.args, c.name);
    auto img = LoadImageFromMemory(".gif", file);
    ASSERT_TRUE(img.has_value()) << img.error().What();
    // "[0]" selects the first frame, and flattening onto a transparent background paints it on its
    // logical screen, so offset.gif is compared at 20 x 15 with a transparent border.
    const Bytes want = testsupport::MagickRGBA(Path(c.name) + "[0]", "-background none -flatten");
    ASSERT_EQ(img->data.size(), want.size());
    EXPECT_EQ(img->data, want);
    std::string dims;
    // %W %H are the screen (page) size, so the decoder must return the screen size, not the
    // frame's 13 x 7.
    ASSERT_EQ(testsupport::Run("identify -format '%W %H' " + ShellQuote(Path(c.name) + "[0]"), &dims), 0);
    EXPECT_EQ(std::to_string(img->width) + " " + std::to_string(img->height), dims);
  }
}

TEST_F(CodecTest, ProbeAgreesWithIdentify) {
  struct Case {
    std::string name, args, format;
    ImageFormat want;
  };
  // PNG and JPEG are checked against %w %h, GIF against %W %H; screen.gif must probe as 300 x 200,
  // not 10 x 10.
  const std::vector<Case> cases = {
      {"big.png", "-size 3000x2000 xc:red", "%w %h", ImageFormat::Png},
      {"tall.png", "-size 1x9000 xc:red", "%w %h", ImageFormat::Png},
      {"big.jpg", "-size 2500x1700 xc:blue", "%w %h", ImageFormat::Jpeg},
      {"progressive.jpg", "-size 300x77 gradient: -interlace JPEG", "%w %h", ImageFormat::Jpeg},
      {"exif.jpg", "-size 40x30 xc:green -set comment 'a comment before the frame'", "%w %h", ImageFormat::Jpeg},
      {"big.gif", "-size 1200x900 xc:red", "%W %H", ImageFormat::Gif},
      {"screen.gif", "-size 10x10 xc:red -repage 300x200+5+5", "%W %H", ImageFormat::Gif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Make(c.args, c.name);
    std::string dims;
    ASSERT_EQ(testsupport::Run("identify -format '" + c.format + "' " + ShellQuote(Path(c.name) + "[0]"), &dims), 0);
    auto info = ProbeImageSize(file);
    ASSERT_TRUE(info.has_value()) << info.error().What();
    EXPECT_EQ(info->format, c.want);
    EXPECT_EQ(std::to_string(info->width) + " " + std::to_string(info->height), dims);
  }
}

TEST_F(CodecTest, EncodedPngPassesPngcheckAndReadsBackInImageMagick) {
  // Straight alpha: colour under transparent pixels must survive.
  Image img = GenImageColor(37, 11, BLANK);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Channels wrap at 256 through the casts; for example pixel (2, 3) is (14, 69, 6, 77). Alpha
      // is 0 wherever 31x + 5y is a multiple of 256, such as (0, 0), and those colours must still
      // come back unchanged.
      ImageDrawPixel(&img, x, y, {uint8_t(x * 7), uint8_t(y * 23), uint8_t(x * y), uint8_t((x * 31 + y * 5) % 256)});
    }
  }
  // Each form of options; filter: the row filter every row must carry
  // (pngcheck's number), or -1 when the encoder chooses.
  struct Case {
    std::string name;
    PngOptions options;
    int filter;
  };
  // PngOptions fields in order: level, filter, then the flag the case names call runs only.
  const std::vector<Case> cases = {
      {"default", {}, -1},
      {"level 0", {0, PngFilter::Sub}, 1},
      {"level 9 adaptive", {9, PngFilter::Adaptive}, -1},
      {"level 6 unfiltered", {6, PngFilter::None}, 0},
      {"level 1 unfiltered", {1, PngFilter::None}, 0},
      {"runs only, unfiltered", {1, PngFilter::None, true}, 0},
      {"runs only, sub", {1, PngFilter::Sub, true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto png = EncodePNG(img, c.options);
    ASSERT_TRUE(png.has_value()) << png.error().What();
    // The returned vector may be at most about twice its size plus 64 KiB, so the encoder does not
    // hand back a much oversized buffer.
    EXPECT_LE(png->capacity(), 2 * png->size() + (64 << 10));
    // The case's index in the vector makes each file name unique, for example ours-3.png.
    const std::string file = Path("ours-" + std::to_string(&c - cases.data()) + ".png");
    ASSERT_TRUE(base::WriteFileAtomic(file, *png).has_value());
    // Without pngcheck the filter check is skipped, but the read-back checks below still run.
    if (HaveTool("pngcheck")) {
      const std::vector<int> filters = testsupport::PngRowFilters(file);
      EXPECT_EQ(filters.size(), size_t(img.height));
      if (c.filter >= 0) {
        // Every row must carry the same filter, so its count equals the number of rows.
        EXPECT_EQ(std::count(filters.begin(), filters.end(), c.filter), long(filters.size()));
      }
    }
    // Any change to colour under transparent pixels would show up here as a byte mismatch.
    EXPECT_EQ(testsupport::MagickRGBA(file), img.data);
    auto back = LoadImageFromMemory(".png", *png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->data, img.data);
  }
  // The level-only form keeps its meaning.
  EXPECT_EQ(*EncodePNG(img, 1), *EncodePNG(img, PngOptions{1, PngFilter::Sub}));
  EXPECT_EQ(*EncodePNG(img), *EncodePNG(img, PngOptions{}));

  // ExportImage writes the file; other types are refused and write nothing.
  ASSERT_TRUE(ExportImage(img, Path("export.png")).has_value());
  auto loaded = LoadImage(Path("export.png"));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->data, img.data);
  // Only PNG can be exported; a .jpg name is refused and no file may be left behind.
  auto bad = ExportImage(img, Path("export.jpg"));
  EXPECT_FALSE(bad.has_value());
  EXPECT_FALSE(base::Exists(Path("export.jpg")));
  EXPECT_FALSE(ExportImageToMemory(img, ".bmp").has_value());
  EXPECT_TRUE(ExportImageToMemory(img, ".PNG").has_value());
  // An empty Image has nothing to encode and must fail.
  EXPECT_FALSE(EncodePNG(Image{}).has_value());
  EXPECT_FALSE(LoadImage(Path("missing.png")).has_value());
}

// ---- Broken input -----------------------------------------------------------

Bytes Chunk(const char* type, const Bytes& data) {
  // Builds one PNG chunk: a big-endian data length, the 4-byte type, the data, then a CRC. For
  // example, IEND with no data is 00 00 00 00, "IEND", then its CRC.
  Bytes out;
  const uint32_t n = uint32_t(data.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  // The CRC covers the type and data but not the length, as the PNG format requires.
  const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
  return out;
}

// Big-endian bytes, e.g. 13 gives 00 00 00 0D.
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// A PNG of the given header fields whose IDAT holds `rows` rows of zeros.
Bytes HandPng(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint32_t rows, size_t rowBytes) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr = Be32(w);
  const Bytes hb = Be32(h);
  ihdr.insert(ihdr.end(), hb.begin(), hb.end());
  // Compression, filter method and interlace are all 0.
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, 0});
  const Bytes c1 = Chunk("IHDR", ihdr);
  png.insert(png.end(), c1.begin(), c1.end());
  // Each row is a filter byte of 0 (None) plus rowBytes zero bytes. Because rows is independent of
  // h, callers can supply too few or too many rows: HandPng(3, 2, 8, 6, 2, 12) gives 2 x 13 = 26
  // raw bytes.
  const Bytes raw(rows * (rowBytes + 1), 0);
  Bytes z(compressBound(uLong(raw.size())));
  uLongf zn = uLongf(z.size());
  compress(z.data(), &zn, raw.data(), uLong(raw.size()));
  // compress lowers zn to the compressed length, so the buffer is trimmed to it.
  z.resize(zn);
  const Bytes c2 = Chunk("IDAT", z);
  png.insert(png.end(), c2.begin(), c2.end());
  const Bytes c3 = Chunk("IEND", {});
  png.insert(png.end(), c3.begin(), c3.end());
  return png;
}

// n is clamped, so cutting beyond the end returns the whole input.
Bytes Cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

Bytes Flip(Bytes b, size_t at) {
  // An index past the end leaves the bytes unchanged.
  if (at < b.size()) b[at] ^= 0x55;
  return b;
}

TEST_F(CodecTest, BrokenFilesGiveErrors) {
  const Bytes png = Make("src.png PNG32:", "whole.png");
  const Bytes pngIl = Make("-size 40x30 gradient:red-blue -interlace PNG PNG24:", "whole-il.png");
  const Bytes jpg = Make("-size 64x48 gradient:red-blue -quality 90", "whole.jpg");
  const Bytes jpgProg = Make("-size 64x48 gradient:red-blue -interlace JPEG", "whole-prog.jpg");
  const Bytes gif = Make("-size 64x48 plasma:fractal -seed 2 -colors 64", "whole.gif");
  // Confirms the hand builder makes a valid file, so each HandPng case below fails only for the
  // one field it changes.
  ASSERT_TRUE(LoadImageFromMemory(".png", HandPng(3, 2, 8, 6, 2, 12)).has_value()) << "the hand-made PNG is valid";
  // Where the last IDAT chunk's data ends (its CRC follows).
  size_t idatEnd = 0;
  // Walks chunks from just after the signature; each chunk takes 12 + len bytes (length, type,
  // CRC), and the last IDAT seen sets idatEnd.
  for (size_t at = 8; at + 8 <= png.size();) {
    const size_t len = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    if (std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8) == "IDAT") idatEnd = at + 8 + len;
    at += 12 + len;
  }
  ASSERT_GT(idatEnd, 0u);
  // A restart marker dropped into the middle of the JPEG's entropy-coded data.
  size_t sos = 0;
  // Keeps the last FF DA pair found, taken as the start-of-scan marker.
  for (size_t i = 2; i + 1 < jpg.size(); ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) sos = i;
  }
  ASSERT_GT(sos, 0u);
  Bytes jpgDamaged = jpg;
  // Halfway between that marker and the end of the file, a 0xFFD3 pair is written over two bytes
  // of scan data.
  const size_t mid = (sos + jpg.size()) / 2;
  jpgDamaged[mid] = 0xFF;
  jpgDamaged[mid + 1] = 0xD3;

  struct Case {
    std::string name, type;
    Bytes bytes;
    std::string prefix;  // the message starts with this
  };
  // Flip at 29 hits the first byte of IHDR's CRC (8 + 4 + 4 + 13), and idatEnd - 5 lands inside
  // the IDAT data. Colour type 5 and depth 7 are not PNG values. The 3 x 5 picture holds only 2
  // rows, and the 3000 x 1000 RGB picture needs 9 MB from one compressed row.
  const std::vector<Case> cases = {
      {"empty png", ".png", {}, "png: "},
      {"png signature only", ".png", Cut(png, 8), "png: "},
      {"png cut in the header", ".png", Cut(png, 20), "png: "},
      {"png cut in the image data", ".png", Cut(png, png.size() / 2), "png: "},
      {"png cut before the IDAT CRC", ".png", Cut(png, idatEnd), "png: "},
      {"interlaced png cut in the image data", ".png", Cut(pngIl, pngIl.size() * 2 / 3), "png: "},
      {"png bad signature", ".png", Flip(png, 1), "png: not a PNG"},
      {"png header CRC wrong", ".png", Flip(png, 29), "png: "},
      {"png image data corrupt", ".png", Flip(png, idatEnd - 5), "png: "},
      {"png width 0", ".png", HandPng(0, 2, 8, 6, 2, 0), "png: "},
      {"png bad colour type", ".png", HandPng(3, 2, 8, 5, 2, 12), "png: "},
      {"png bad bit depth", ".png", HandPng(3, 2, 7, 2, 2, 9), "png: "},
      {"png too few rows", ".png", HandPng(3, 5, 8, 6, 2, 12), "png: "},
      // 9 MB of pixels cannot come out of a 70-byte file.
      {"png far too short for its size", ".png", HandPng(3000, 1000, 8, 2, 1, 9000),
       "png: the file is too short for its picture size"},
      {"png too large", ".png", HandPng(50000, 50000, 8, 6, 1, 0), "png: a picture of 50000 x 50000 pixels is too large"},
      {"png named jpeg", ".jpg", png, "jpeg: not a JPEG"},
      {"empty jpeg", ".jpg", {}, "jpeg: "},
      {"jpeg marker only", ".jpg", Cut(jpg, 3), "jpeg: "},
      {"jpeg cut in the header", ".jpg", Cut(jpg, 100), "jpeg: "},
      {"jpeg cut in the scan", ".jpg", Cut(jpg, jpg.size() / 2), "jpeg: "},
      {"progressive jpeg cut", ".jpg", Cut(jpgProg, jpgProg.size() * 3 / 4), "jpeg: "},
      {"jpeg image data damaged", ".jpg", jpgDamaged, "jpeg: "},
      {"jpeg garbage after SOI", ".jpg", Bytes{0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4, 5, 6}, "jpeg: "},
      {"empty gif", ".gif", {}, "gif: "},
      {"gif cut in the header", ".gif", Cut(gif, 10), "gif: "},
      {"gif cut in the colour table", ".gif", Cut(gif, 100), "gif: "},
      {"gif cut in the image data", ".gif", Cut(gif, gif.size() * 2 / 3), "gif: "},
      {"gif without a picture", ".gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x3B}, "gif: "},
      // 2 x 2 screen, no colour tables, one 2 x 2 frame.
      {"gif without colours", ".gif",
       Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x4C, 0x01, 0,
             0x3B},
       "gif: "},
      {"unknown type", ".bmp", png, "image: unsupported file type \".bmp\""},
  };
  for (const Case& c : cases) {
    auto img = LoadImageFromMemory(c.type, c.bytes);
    ASSERT_FALSE(img.has_value()) << c.name;
    EXPECT_TRUE(img.error().Is(base::ErrKind::Invalid)) << c.name;
    // rfind with position 0 returns 0 only when the message starts with the prefix.
    EXPECT_EQ(img.error().What().rfind(c.prefix, 0), 0u) << c.name << ": " << img.error().What();
  }
}

TEST_F(CodecTest, DecodeIntoACallersBuffer) {
  // Straight RGBA and a palette picture with transparency, which is
  // converted on the way: the same pixels as the decoder that allocates.
  for (const std::string name : {"src.png", "palette.png"}) {
    SCOPED_TRACE(name);
    // src.png already exists from SetUp; the palette picture is made here with 16 colours.
    const Bytes file = name == "src.png" ? *base::ReadFile(Path(name)) : Make("src.png -colors 16 PNG8:", name);
    auto want = LoadImageFromMemory(".png", file);
    ASSERT_TRUE(want.has_value()) << want.error().What();
    // Filled with 0xAB, so any byte the decoder leaves unwritten shows up as a mismatch.
    Bytes got(want->data.size(), 0xAB);
    ASSERT_TRUE(DecodePNGInto(file, want->width, want->height, got).has_value());
    EXPECT_EQ(got, want->data);
  }

  // A header claiming 60000 x 60000: the probe reports that size although no
  // such picture may be made, and decoding refuses it as the wrong size.
  const Bytes huge = HandPng(60000, 60000, 8, 6, 1, 0);
  // The general probe refuses a size too large to load, while ProbePNGSize still reports the raw
  // header size.
  EXPECT_FALSE(ProbeImageSize(huge).has_value());
  auto size = ProbePNGSize(huge);
  ASSERT_TRUE(size.has_value()) << size.error().What();
  EXPECT_EQ(size->width, 60000);
  EXPECT_EQ(size->height, 60000);
  // Holds exactly 13 x 7 RGBA pixels, 364 bytes; the cases pass a span over its first bufBytes, so
  // 360 is four bytes short.
  Bytes buf(13 * 7 * 4);
  struct Case {
    std::string name;
    Bytes bytes;
    int w, h;
    size_t bufBytes;
    std::string message;  // the whole message, or a prefix ending in ": "
  };
  const Bytes src = *base::ReadFile(Path("src.png"));
  const std::vector<Case> cases = {
      {"far larger than wanted", huge, 13, 7, buf.size(), "png: the picture is 60000 x 60000 pixels, not 13 x 7"},
      {"a row short", src, 13, 6, 13 * 6 * 4, "png: the picture is 13 x 7 pixels, not 13 x 6"},
      {"buffer of the wrong size", src, 13, 7, buf.size() - 4, "png: a buffer of 360 bytes cannot hold 13 x 7 pixels"},
      {"cut in half", Cut(src, src.size() / 2), 13, 7, buf.size(), "png: "},
      {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 13, 7, buf.size(), "png: not a PNG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto st = DecodePNGInto(c.bytes, c.w, c.h, std::span<uint8_t>(buf.data(), c.bufBytes));
    ASSERT_FALSE(st.has_value());
    EXPECT_TRUE(st.error().Is(base::ErrKind::Invalid));
    // A message ending in ": " is checked as a prefix, any other as the whole text.
    if (c.message.ends_with(": ")) {
      EXPECT_EQ(st.error().What().rfind(c.message, 0), 0u) << st.error().What();
    } else {
      EXPECT_EQ(st.error().What(), c.message);
    }
  }
  // 20 bytes end inside IHDR before the height field (bytes 20 to 23), so even the size probe must
  // fail.
  EXPECT_FALSE(ProbePNGSize(Cut(src, 20)).has_value());
}

// A 1 x 1 GIF with a two-colour table (black, white) whose one pixel has
// colour index `index`; with transparent >= 0, a graphic control extension
// marks that index transparent.
Bytes HandGif(uint8_t index, int transparent) {
  // GIF89a header with a 1 x 1 screen; flag 0x80 marks a global colour table of two entries,
  // followed by black (0, 0, 0) and white (255, 255, 255).
  Bytes g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  // Graphic control extension: block size 4, flag 1 turns transparency on, zero delay, the
  // transparent index, then the block terminator.
  if (transparent >= 0) g.insert(g.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(transparent), 0});
  // Image descriptor at (0, 0), 1 x 1, no local table, then an LZW minimum code size of 2, so
  // clear is 4, end is 5 and codes are 3 bits wide.
  g.insert(g.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
  // LZW with 3-bit codes, least significant bit first: clear (4), index, end (5).
  const unsigned bits = 4u | unsigned(index) << 3 | 5u << 6;
  // One sub-block of two bytes, the block terminator 0, then the trailer 0x3B.
  g.insert(g.end(), {2, uint8_t(bits), uint8_t(bits >> 8), 0, 0x3B});
  return g;
}

TEST_F(CodecTest, GifColourIndexes) {
  struct Case {
    std::string name;
    uint8_t index;
    int transparent;
    bool ok;
    Color want;
  };
  // The table has only indexes 0 and 1, so index 3 fails unless it is the transparent one. Marking
  // 1 transparent leaves a pixel of index 0 opaque black.
  const std::vector<Case> cases = {
      {"white", 1, -1, true, WHITE},
      {"black", 0, -1, true, BLACK},
      {"transparent index", 1, 1, true, BLANK},
      {"another index transparent", 0, 1, true, BLACK},
      {"outside the table", 3, -1, false, {}},
      {"outside the table but transparent", 3, 3, true, BLANK},
  };
  for (const Case& c : cases) {
    auto img = LoadImageFromMemory(".gif", HandGif(c.index, c.transparent));
    ASSERT_EQ(img.has_value(), c.ok) << c.name << (img ? "" : ": " + img.error().What());
    if (c.ok) {
      EXPECT_EQ(GetImageColor(*img, 0, 0), c.want) << c.name;
    } else {
      EXPECT_EQ(img.error().What(), "gif: a pixel lies outside the colour table");
    }
  }
  // ImageMagick reads the hand-made file the same way.
  const std::string file = Path("hand.gif");
  ASSERT_TRUE(base::WriteFileAtomic(file, HandGif(1, -1)).has_value());
  // ImageMagick reads the same single opaque white pixel.
  EXPECT_EQ(testsupport::MagickRGBA(file), (Bytes{255, 255, 255, 255}));
}

TEST_F(CodecTest, StrayBytesBetweenJpegSegmentsAreTolerated) {
  // Some writers leave bytes between segments; the decoder skips them and
  // the pixels are unaffected, so such files still load.
  const Bytes jpg = Make("-size 32x24 gradient:red-blue -quality 90", "stray.jpg");
  auto clean = LoadImageFromMemory(".jpg", jpg);
  ASSERT_TRUE(clean.has_value()) << clean.error().What();
  // After SOI comes the first segment; insert three bytes after it.
  ASSERT_EQ(jpg[2], 0xFF);
  // The segment at byte 2 stores its big-endian length at bytes 4 and 5, and that length counts
  // the two length bytes themselves. A length of 16 therefore ends the segment at 20.
  const size_t firstEnd = 4 + (size_t(jpg[4]) << 8 | jpg[5]);
  Bytes stray = jpg;
  // None of the three bytes is 0xFF, so none can be read as a marker.
  stray.insert(stray.begin() + long(firstEnd), {0x12, 0x34, 0x56});
  auto img = LoadImageFromMemory(".jpg", stray);
  ASSERT_TRUE(img.has_value()) << img.error().What();
  EXPECT_EQ(img->data, clean->data);
  auto info = ProbeImageSize(stray);
  ASSERT_TRUE(info.has_value()) << info.error().What();
  EXPECT_EQ(info->width, 32);
}

TEST_F(CodecTest, ProbeRefusesBrokenAndHugeHeaders) {
  const Bytes png = Make("src.png PNG32:", "probe.png");
  // Same convert arguments; the extension alone decides JPEG or GIF.
  const Bytes jpg = Make("-size 64x48 xc:red", "probe.jpg");
  const Bytes gif = Make("-size 64x48 xc:red", "probe.gif");
  struct Case {
    std::string name;
    Bytes bytes;
    std::string prefix;
  };
  // Width 0x80000000 does not fit a signed 32-bit int. "jpeg scan before frame" holds SOI and then
  // SOS with no frame header before it. The huge GIF declares a 65535 x 65535 screen around a 1 x
  // 1 frame.
  const std::vector<Case> cases = {
      {"empty", {}, "image: not a PNG, JPEG or GIF"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "image: not a PNG, JPEG or GIF"},
      {"png cut", Cut(png, 20), "png: "},
      {"png huge", HandPng(50000, 50000, 8, 6, 1, 0), "png: a picture of 50000 x 50000 pixels is too large"},
      {"png zero", HandPng(0, 7, 8, 6, 1, 0), "png: the picture has no pixels"},
      {"png over 2^31", HandPng(0x80000000u, 1, 8, 6, 1, 0), "png: "},
      {"jpeg cut before the frame", Cut(jpg, 6), "jpeg: "},
      {"jpeg scan before frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, "jpeg: "},
      {"gif cut", Cut(gif, 12), "gif: "},
      {"gif huge screen", Bytes{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, 0x3B},
       "gif: a picture of 65535 x 65535 pixels is too large"},
      {"gif no picture", Bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x3B}, "gif: "},
  };
  for (const Case& c : cases) {
    auto info = ProbeImageSize(c.bytes);
    ASSERT_FALSE(info.has_value()) << c.name;
    EXPECT_TRUE(info.error().Is(base::ErrKind::Invalid)) << c.name;
    EXPECT_EQ(info.error().What().rfind(c.prefix, 0), 0u) << c.name << ": " << info.error().What();
  }
  // The decoders refuse the same huge GIF screen before allocating.
  auto huge = LoadImageFromMemory(".gif", cases[9].bytes);
  ASSERT_FALSE(huge.has_value());
  EXPECT_NE(huge.error().What().find("too large"), std::string::npos) << huge.error().What();
  // A decoder's own limit is honoured too.
  auto limited = codec::DecodePng(png, 13 * 7 - 1);
  ASSERT_FALSE(limited.has_value());
  EXPECT_NE(limited.error().What().find("too large"), std::string::npos);
}

}  // namespace
}  // namespace rl
