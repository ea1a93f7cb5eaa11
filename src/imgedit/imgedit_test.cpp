// The editor model: pictures opened through Load agree with ImageMagick's own
// decoding and respect the pixel limit before decoding; rendering agrees with
// ImageMagick's flips and quarter turns; the crop arithmetic keeps its
// promises (bounds, minimum size, aspect lock, inner crop, trim).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/test_hostile.h"
#include "imgedit/imgedit.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace imgedit {
namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::HaveTool;
using testsupport::MagickRGBA;
using testsupport::ShellQuote;
using testsupport::TempDir;

// Returns the largest absolute difference between bytes at the same index, looking only as far as
// the shorter buffer, so callers compare the sizes first; for example {10, 200} against {12, 190}
// gives 10.
int MaxDiff(const Bytes& a, const Bytes& b) {
  int d = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
  return d;
}

// A W x H picture of random colours and alphas.
rl::Image Noise(int w, int h, unsigned seed, bool opaque = false) {
  // A fixed seed makes the same picture on every run, so failures repeat; each byte is the low 8
  // bits of one 32-bit draw.
  std::mt19937 rng(seed);
  rl::Image img;
  img.width = w;
  img.height = h;
  // The size is computed in size_t so that w * h * 4 is never formed in int.
  img.data.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < img.data.size(); ++i) img.data[i] = uint8_t(rng());
  if (opaque) {
    // Indices 3, 7, 11 and so on are the alpha byte of each RGBA pixel.
    for (size_t i = 3; i < img.data.size(); i += 4) img.data[i] = 255;
  }
  return img;
}

// ---- a PNG written by hand: 1-bit grey, every sample 0 ----------------------

void Chunk(Bytes& out, const char* type, const Bytes& data) {
  // A PNG chunk is the big-endian length of its data alone, then the 4-byte type, the data and a
  // CRC-32 over type and data; start is taken after the length so the CRC skips it.
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
  };
  be32(uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A black picture of w x h; with pixels false only the signature and the
// header (no picture data at all).
Bytes BlackPng(uint32_t w, uint32_t h, bool pixels) {
  // The eight-byte PNG signature.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  // The header data begins with the width and then the height, each as 4 big-endian bytes.
  for (uint32_t v : {w, h}) {
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
  }
  ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // depth 1, grey, no interlace
  Chunk(png, "IHDR", ihdr);
  if (pixels) {
    // Each row is one filter byte (0, no filtering) followed by ceil(w / 8) bytes of 1-bit
    // samples, all zero for black; for 40 x 30 that is 30 rows of 6 bytes, 180 bytes in all.
    const Bytes raw(size_t(h) * (1 + (w + 7) / 8), 0);
    // compressBound gives the worst-case zlib size; z is cut down to the real length afterwards.
    // EXPECT is used instead of ASSERT because gtest's ASSERT only works in functions returning
    // void.
    uLongf len = compressBound(uLong(raw.size()));
    Bytes z(len);
    EXPECT_EQ(compress2(z.data(), &len, raw.data(), uLong(raw.size()), 9), Z_OK);
    z.resize(len);
    Chunk(png, "IDAT", z);
  }
  // The empty IEND chunk ends the file.
  Chunk(png, "IEND", {});
  return png;
}

bool Write(const std::string& path, const Bytes& b) { return base::WriteFileAtomic(path, b).has_value(); }

// ---- Load --------------------------------------------------------------------

TEST(Load, DecodesPicturesLikeImageMagick) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir tmp("imgedit-test");
  // The source is 17 x 9 random colour with a second, grey random picture copied in as its alpha;
  // the fixed seeds keep it the same on every run.
  ASSERT_EQ(testsupport::Run("convert -size 17x9 xc: -seed 7 +noise Random \\( -size 17x9 xc: -seed 8 +noise Random "
                             "-colorspace Gray \\) -alpha off -compose CopyOpacity -composite PNG32:" +
                             ShellQuote(tmp.Join("src.png"))),
            0);
  struct Case {
    std::string file, args, format;
    int tolerance;
    // When set, the text before its first space is appended to the file name and the rest is
    // passed as read options, so the GIF case reads "[0]" with "-background none -flatten".
    std::string magick = "";  // how ImageMagick should read it back
  };
  // Lossless formats must match byte for byte; the JPEG cases allow each byte to differ by up to
  // 2.
  const std::vector<Case> cases = {
      {"rgba16.png", "-depth 16 PNG64:", "png", 0},
      {"greyalpha.png", "-colorspace Gray -define png:color-type=4 -depth 8", "png", 0},
      {"greyalpha16.png", "-colorspace Gray -define png:color-type=4 -depth 16", "png", 0},
      {"palette.png", "-channel A -threshold 50% +channel -colors 12 PNG8:", "png", 0},
      {"pic.gif", "-channel A -threshold 50% +channel -colors 16", "gif", 0, "[0] -background none -flatten"},
      {"photo.jpg", "-alpha off -quality 92", "jpeg", 2},
      // A JPEG under a misleading name is still read by its content.
      {"photo-named.png", "-alpha off -quality 92 JPEG:", "jpeg", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Arguments ending in ':' are a format prefix glued straight onto the output path, as in
    // "PNG64:" followed by the path; other arguments need a space.
    const std::string sep = c.args.back() == ':' ? "" : " ";
    ASSERT_EQ(testsupport::Run("convert " + ShellQuote(tmp.Join("src.png")) + " " + c.args + sep +
                               ShellQuote(tmp.Join(c.file))),
              0);
    auto src = Load(tmp.Join(c.file));
    ASSERT_TRUE(src.has_value()) << src.error().What();
    EXPECT_EQ(src->Format, c.format);
    EXPECT_EQ(src->Path, tmp.Join(c.file));
    // The name is cut at the last '.', so "photo-named.png" gives "photo-named".
    EXPECT_EQ(src->Name, c.file.substr(0, c.file.rfind('.')));
    EXPECT_EQ(src->W, 17);
    EXPECT_EQ(src->H, 9);
    ASSERT_TRUE(src->Img.Valid());
    const size_t sp = c.magick.find(' ');
    const Bytes want = c.magick.empty() ? MagickRGBA(tmp.Join(c.file))
                                        : MagickRGBA(tmp.Join(c.file) + c.magick.substr(0, sp), c.magick.substr(sp + 1));
    // The sizes are asserted equal first because MaxDiff stops at the shorter buffer.
    ASSERT_EQ(src->Img.data.size(), want.size());
    if (c.tolerance == 0) {
      EXPECT_EQ(src->Img.data, want);
    } else {
      EXPECT_LE(MaxDiff(src->Img.data, want), c.tolerance);
    }
  }
}

TEST(Load, RefusesUnreadableFilesWithTheirName) {
  TempDir tmp("imgedit-test");
  ASSERT_TRUE(Write(tmp.Join("notes.txt"), Bytes{'h', 'e', 'l', 'l', 'o'}));
  // A sound header whose picture data is damaged.
  Bytes broken = BlackPng(40, 30, true);
  // The last 12 bytes are the IEND chunk and the 4 before them are IDAT's CRC, so size - 20 falls
  // in the final four bytes of the compressed data, the zlib checksum, which the expected message
  // names as its data check.
  broken[broken.size() - 20] ^= 0xff;
  ASSERT_TRUE(Write(tmp.Join("broken.png"), broken));
  // The header alone, no picture data.
  ASSERT_TRUE(Write(tmp.Join("headless.png"), BlackPng(40, 30, false)));
  // A whole picture cut off halfway.
  Bytes half = BlackPng(40, 30, true);
  half.resize(half.size() / 2);
  ASSERT_TRUE(Write(tmp.Join("half.png"), half));
  // The signature and a few bytes of the header.
  Bytes cut = BlackPng(40, 30, false);
  // 14 bytes keep the 8-byte signature, the 4-byte header length and two bytes of the chunk type.
  cut.resize(14);
  ASSERT_TRUE(Write(tmp.Join("cut.png"), cut));

  struct Case {
    std::string file, want;
  };
  const std::vector<Case> cases = {
      {"missing.png", "cannot read missing.png: No such file or directory"},
      {"notes.txt", "notes.txt is not an image this build can read"},
      // A damaged picture says so, with the decoder's reason: a missing
      // codec is not the trouble.
      {"broken.png", "broken.png is damaged: IDAT: incorrect data check"},
      {"headless.png", "headless.png is damaged: IEND: out of place"},
      {"half.png", "half.png is damaged: the file ends early"},
      {"cut.png", "cut.png is damaged: the file is too short or has no header"},
  };
  for (const Case& c : cases) {
    auto src = Load(tmp.Join(c.file));
    ASSERT_FALSE(src.has_value()) << c.file;
    EXPECT_EQ(src.error().What(), c.want);
  }
}

// The limit is 8192 x 5120 pixels, so 8192 x 5121 is one row of 8192 pixels too many; the swapped
// size checks that the order of the sides does not matter.
TEST(Load, ChecksThePixelLimitBeforeDecoding) {
  TempDir tmp("imgedit-test");
  // Headers only: a decode would fail, so the size message proves the check
  // came first. 8192 x 5121 is one row past the limit; far larger sizes
  // (beyond what the shared probe sizes) get the same message.
  struct Case {
    uint32_t w, h;
    std::string want;
  };
  const std::vector<Case> cases = {
      {8192, 5121, "big.png is 8192x5121, too large to open"},
      {5121, 8192, "big.png is 5121x8192, too large to open"},
      {100000, 100000, "big.png is 100000x100000, too large to open"},
      {0x7fffffff, 0x7fffffff, "big.png is 2147483647x2147483647, too large to open"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Write(tmp.Join("big.png"), BlackPng(c.w, c.h, false)));
    auto src = Load(tmp.Join("big.png"));
    ASSERT_FALSE(src.has_value());
    EXPECT_EQ(src.error().What(), c.want);
  }
  // A complete picture one row past the limit is refused the same way.
  ASSERT_TRUE(Write(tmp.Join("big.png"), BlackPng(8192, 5121, true)));
  auto over = Load(tmp.Join("big.png"));
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().What(), "big.png is 8192x5121, too large to open");
}

TEST(Load, JpegAndGifHeadersPastTheLimitAreTooLargeToo) {
  TempDir tmp("imgedit-test");
  // The headers alone: SOI and a baseline frame header; a GIF screen and its
  // first image descriptor.
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x03,
                      0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                     0x2C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // Each pair holds a file name and its header bytes; both are expected to report 65535 x 65535.
  for (const auto& [file, bytes] : {std::pair{"huge.jpg", jpeg}, std::pair{"huge.gif", gif}}) {
    ASSERT_TRUE(Write(tmp.Join(file), bytes));
    auto src = Load(tmp.Join(file));
    ASSERT_FALSE(src.has_value()) << file;
    EXPECT_EQ(src.error().What(), std::string(file) + " is 65535x65535, too large to open");
  }
}

TEST(Load, SpecialAndOversizedFilesAreRefusedAtOnce) {
  TempDir tmp("imgedit-test");
  // Make is asked for files with a size limit one byte past rl::kMaxImageFileBytes; the assertion
  // requires exactly four of them.
  const auto files = testhostile::Make(tmp.Path(), "pic", ".png", rl::kMaxImageFileBytes + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("imgedit::Load on hostile files");
  for (const auto& f : files) {
    auto src = Load(f.path);
    ASSERT_FALSE(src.has_value()) << f.what;
    const std::string name = base::BaseName(f.path);
    // The file described as "an oversized file" must be refused for its size; each of the others
    // must be refused as not regular.
    EXPECT_EQ(src.error().What(), name + (std::string_view(f.what) == "an oversized file" ? " is too large to open"
                                                                                         : " is not a regular file"));
  }
}

TEST(Load, AcceptsExactlyThePixelLimit) {
  TempDir tmp("imgedit-test");
  // 8192 x 5120 equals kMaxSourcePixels exactly, as the check below confirms, so this picture must
  // open.
  ASSERT_TRUE(Write(tmp.Join("edge.png"), BlackPng(8192, 5120, true)));
  auto src = Load(tmp.Join("edge.png"));
  ASSERT_TRUE(src.has_value()) << src.error().What();
  EXPECT_EQ(src->W, 8192);
  EXPECT_EQ(src->H, 5120);
  EXPECT_EQ(int64_t(src->W) * src->H, kMaxSourcePixels);
  ASSERT_TRUE(src->Img.Valid());
  // The last pixel comes out black and opaque, showing the final row was decoded and that grey
  // without alpha becomes alpha 255.
  const size_t last = src->Img.data.size() - 4;
  EXPECT_EQ(src->Img.data[last + 0], 0);
  EXPECT_EQ(src->Img.data[last + 3], 255);
}

// ---- Render --------------------------------------------------------------------

Transform Whole(int w, int h, double angle, bool smooth) {
  // Builds a transform with no flips whose crop covers the whole straightened picture and whose
  // output size is that crop rounded, one output pixel per straightened unit.
  Transform t;
  t.Angle = angle;
  t.Crop = FullCrop(w, h, angle);
  t.OutW = t.Crop.Round().W;
  t.OutH = t.Crop.Round().H;
  t.Smooth = smooth;
  return t;
}

TEST(Render, IdentityCopiesThePicture) {
  const rl::Image img = Noise(64, 32, 1);
  EXPECT_EQ(FullCrop(64, 32, 0), (Rect{0, 0, 64, 32}));
  for (bool smooth : {false, true}) {
    auto out = Render(&img, Whole(64, 32, 0, smooth));
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->width, 64);
    ASSERT_EQ(out->height, 32);
    if (!smooth) {
      // With nearest sampling at scale 1 every pixel, including colour under alpha 0, must come
      // through unchanged.
      EXPECT_EQ(out->data, img.data);
    } else {
      // Bilinear at pixel centres keeps each pixel; only colour under alpha
      // 0 is lost (it has no colour to keep).
      for (size_t i = 0; i < img.data.size(); i += 4) {
        if (img.data[i + 3] == 0) continue;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(out->data[i + k], img.data[i + k]) << i;
      }
    }
  }
}

// Quarter turns and flips against ImageMagick's own geometry operators.
TEST(Render, QuarterTurnsAndFlipsMatchImageMagick) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir tmp("imgedit-test");
  // The picture is opaque so that bilinear output loses no colour under alpha 0 and can match
  // ImageMagick exactly.
  const rl::Image img = Noise(13, 7, 2, /*opaque=*/true);
  ASSERT_TRUE(rl::ExportImage(img, tmp.Join("src.png")).has_value());
  // At a quarter turn the sine and cosine are exact, so the sides swap with no rounding.
  auto [rw, rh] = RotatedSize(64, 32, 90);
  EXPECT_EQ(rw, 32.0);
  EXPECT_EQ(rh, 64.0);

  struct Case {
    double angle;
    bool flipH, flipV;
    std::string magick;
  };
  // 450 is a whole turn plus 90 and -90 should equal 270; in the last case ImageMagick mirrors
  // before turning, so the flip must come before the turn.
  const std::vector<Case> cases = {
      {90, false, false, "-rotate 90"},   {180, false, false, "-rotate 180"}, {270, false, false, "-rotate 270"},
      {-90, false, false, "-rotate -90"}, {450, false, false, "-rotate 90"},  {0, true, false, "-flop"},
      {0, false, true, "-flip"},          {90, true, false, "-flop -rotate 90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magick);
    const Bytes want = MagickRGBA(tmp.Join("src.png"), c.magick);
    for (bool smooth : {false, true}) {
      Transform t = Whole(13, 7, c.angle, smooth);
      t.FlipH = c.flipH;
      t.FlipV = c.flipV;
      auto out = Render(&img, t);
      ASSERT_TRUE(out.has_value());
      ASSERT_EQ(out->data.size(), want.size());
      EXPECT_EQ(out->data, want) << "smooth " << smooth;
    }
  }
}

// Each case is invalid in more than one way where possible, so the message shows which check runs
// first: a null image with an empty crop and zero size must report the missing image.
TEST(Render, RefusesBadRequestsInOrder) {
  const rl::Image img = Noise(4, 4, 3);
  const rl::Image empty;
  Transform ok = Whole(4, 4, 0, false);
  struct Case {
    const rl::Image* img;
    Rect crop;
    int w, h;
    std::string want;
  };
  // 8193 is one past kMaxOutSide.
  const std::vector<Case> cases = {
      {nullptr, Rect{}, 0, 0, "imgedit: there is no image to render"},
      {&empty, Rect{}, 0, 0, "imgedit: the source has no pixels in it"},
      {&img, Rect{0, 0, 0, 4}, 0, 0, "imgedit: the crop encloses nothing"},
      {&img, Rect{0, 0, 4, -1}, 4, 4, "imgedit: the crop encloses nothing"},
      {&img, ok.Crop, 0, 4, "imgedit: the output size has to be at least one pixel"},
      {&img, ok.Crop, 4, 0, "imgedit: the output size has to be at least one pixel"},
      {&img, ok.Crop, 8193, 4, "imgedit: the output size is past what this build will allocate"},
      {&img, ok.Crop, 4, 8193, "imgedit: the output size is past what this build will allocate"},
  };
  for (const Case& c : cases) {
    Transform t = ok;
    t.Crop = c.crop;
    t.OutW = c.w;
    t.OutH = c.h;
    auto out = Render(c.img, t);
    ASSERT_FALSE(out.has_value()) << c.want;
    EXPECT_EQ(out.error().What(), c.want);
  }
  // A picture whose pixel buffer is shorter than its size says has none.
  rl::Image shortImg = Noise(4, 4, 3);
  // Eight bytes is two pixels, where a 4 x 4 picture needs 64.
  shortImg.data.resize(8);
  ASSERT_FALSE(Render(&shortImg, ok).has_value());
  // Non-finite angles and crops never read outside the picture.
  Transform odd = ok;
  // A NaN angle is treated as 0 by SinCos, so rendering must still succeed.
  odd.Angle = NAN;
  EXPECT_TRUE(Render(&img, odd).has_value());
  odd.Crop.X = INFINITY;
  odd.Smooth = true;
  EXPECT_TRUE(Render(&img, odd).has_value());
}

// Each of the h rows is the listed colours in order; callers pass as many colours as the width w.
rl::Image Solid(int w, int h, std::initializer_list<rl::Color> row) {
  rl::Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y) {
    for (const rl::Color& c : row) img.data.insert(img.data.end(), {c.r, c.g, c.b, c.a});
  }
  return img;
}

TEST(Render, BilinearIsPremultipliedAndFadesAtTheEdge) {
  // Half-transparent red beside opaque blue: halfway between them the blend
  // is pure red and blue by alpha weight, never darkened towards black.
  const rl::Image pair = Solid(2, 1, {{255, 0, 0, 128}, {0, 0, 255, 255}});
  Transform t;
  // The 1 x 1 output samples about x = 1.0005, almost halfway between the pixel centres 0.5 and
  // 1.5; alpha is (128 + 255) / 2 = 191.5, giving 192, and the premultiplied red 64 and blue
  // 127.5, divided by 191.5 and scaled to 255, give 85 and 170.
  t.Crop = Rect{1, 0, 0.001, 1};  // a sliver around x = 1: the two pixels' border
  t.OutW = t.OutH = 1;
  t.Smooth = true;
  auto mid = Render(&pair, t);
  ASSERT_TRUE(mid.has_value());
  // a = (128/255 + 1) / 2; red share = (128/255) / (128/255 + 1).
  EXPECT_EQ(mid->data[0], 85);
  EXPECT_EQ(mid->data[1], 0);
  EXPECT_EQ(mid->data[2], 170);
  EXPECT_EQ(mid->data[3], 192);

  // At the picture's outer edge the sample mixes with transparent, keeping
  // the edge pixel's colour.
  const rl::Image green = Solid(1, 1, {{0, 200, 0, 255}});
  // The sample near x = 0.0005 lies halfway between the pixel's centre at 0.5 and the transparent
  // outside at -0.5, so alpha is 255 / 2, rounded to 128, while premultiplied colour divided back
  // keeps green at 200.
  t.Crop = Rect{0, 0, 0.001, 1};
  auto edge = Render(&green, t);
  ASSERT_TRUE(edge.has_value());
  EXPECT_EQ(edge->data[1], 200);
  EXPECT_EQ(edge->data[3], 128);
  // Outside the picture altogether: transparent black.
  t.Crop = Rect{-5, 0, 1, 1};
  auto outside = Render(&green, t);
  ASSERT_TRUE(outside.has_value());
  EXPECT_EQ(outside->data, (Bytes{0, 0, 0, 0}));
  t.Smooth = false;
  outside = Render(&green, t);
  EXPECT_EQ(outside->data, (Bytes{0, 0, 0, 0}));
}

TEST(Render, DownscalesAFineAngleInsideTheTurnedPicture) {
  // An opaque picture turned by 30 degrees and cropped to its largest inner
  // rectangle has no transparent pixels; the corners of its full crop do.
  rl::Image img = Noise(120, 80, 4, /*opaque=*/true);
  Transform t;
  t.Angle = 30;
  t.Crop = LargestInnerCrop(120, 80, 30, 0);
  // The aspect is the picture's own, 120 / 80 = 1.5, so FitOutput gives 40 by round(26.67) = 27.
  std::tie(t.OutW, t.OutH) = FitOutput(t.Crop, 40);
  t.Smooth = true;
  auto inner = Render(&img, t);
  ASSERT_TRUE(inner.has_value());
  EXPECT_EQ(std::max(inner->width, inner->height), 40);
  for (size_t i = 3; i < inner->data.size(); i += 4) ASSERT_EQ(inner->data[i], 255) << i;
  t.Crop = FullCrop(120, 80, 30);
  auto full = Render(&img, t);
  ASSERT_TRUE(full.has_value());
  // Byte 3 is the alpha of the top-left output pixel; at 30 degrees that corner of the full crop
  // lies outside the turned picture.
  EXPECT_EQ(full->data[3], 0);
}

// ---- Geometry ------------------------------------------------------------------

TEST(Geometry, OutputSizes) {
  struct Case {
    Rect crop;
    int longest, w, h;
  };
  // Worked cases: 1000 x 10 at 256 scales by 0.256 to 256 x 2.56, giving 3; a zero width is empty,
  // giving 1 x 1; longest 0 or 9000 becomes 8192, so 10000 x 20 gives 16.38, then 16; 2.5 x 0.4
  // rounds half away to 3, and 0 rises to 1.
  const std::vector<Case> fit = {
      {{0, 0, 1000, 10}, 256, 256, 3}, {{0, 0, 0, 10}, 256, 1, 1},    {{0, 0, 100, 40}, 256, 100, 40},
      {{0, 0, 512, 128}, 256, 256, 64}, {{0, 0, 300, 1}, 256, 256, 1}, {{0, 0, 10000, 20}, 0, 8192, 16},
      {{0, 0, 10000, 20}, 9000, 8192, 16}, {{0, 0, 2.5, 0.4}, 256, 3, 1}, {{0, 0, 1e300, 5}, 256, 256, 1},
  };
  for (const Case& c : fit) {
    EXPECT_EQ(FitOutput(c.crop, c.longest), std::pair(c.w, c.h)) << c.crop.W << "x" << c.crop.H;
  }
  // 9000 x 100 scales by 8192 / 9000, so 100 becomes 91.02, rounded to 91; longest 0 means 8192,
  // so 300 x 20 is already legal.
  EXPECT_EQ(ClampOut(9000, 100, 8192), std::pair(8192, 91));
  EXPECT_EQ(ClampOut(0, -3, 64), std::pair(1, 1));
  EXPECT_EQ(ClampOut(64, 64, 64), std::pair(64, 64));
  EXPECT_EQ(ClampOut(300, 20, 0), std::pair(300, 20));
}

TEST(Geometry, RoundAndRotatedSize) {
  // Halves round away from zero, 1.5 to 2 and -1.5 to -2; width 0.2 rounds to 0 and becomes 1.
  EXPECT_EQ((Rect{1.5, -1.5, 0.2, 2.5}).Round(), (PixelRect{2, -2, 1, 3}));
  // -4 becomes 1, and 1e20 is held at the int maximum.
  EXPECT_EQ((Rect{0, 0, -4, 1e20}).Round(), (PixelRect{0, 0, 1, INT32_MAX}));
  EXPECT_EQ((Rect{0, 0, 3, 0}).Aspect(), 0);
  for (double a : {90.0, 270.0, -90.0, 450.0}) {
    EXPECT_EQ(RotatedSize(64, 32, a), std::pair(32.0, 64.0)) << a;
  }
  EXPECT_EQ(RotatedSize(64, 32, 180), std::pair(64.0, 32.0));
  // Huge angles lose whole turns exactly instead of overflowing to NaN.
  for (double a : {-1.4557e308, 1e300, 3.6e20}) {
    auto [hw, hh] = RotatedSize(2, 16, a);
    EXPECT_TRUE(std::isfinite(hw) && std::isfinite(hh)) << a;
    EXPECT_TRUE(std::isfinite(LargestInnerCrop(2, 16, a, 0).H)) << a;
  }
  // Exact equality requires whole turns to be removed with no rounding; std::fmod is exact.
  EXPECT_EQ(RotatedSize(64, 32, 3.6e20 + 90), RotatedSize(64, 32, std::fmod(3.6e20 + 90, 360)));
  auto [w, h] = RotatedSize(10, 10, 45);
  // At 45 degrees each side is 10 cos 45 + 10 sin 45 = 10 √2.
  EXPECT_NEAR(w, 10 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(h, 10 * std::sqrt(2.0), 1e-12);
}

TEST(Geometry, ClampAndDrag) {
  // In b (100 x 50), "slides in" moves X from 90 to 80 because 90 + 20 passes 100, and Y from 45
  // to 40; "grows to m" raises 0.5 and 0 to 4.
  const Rect b{0, 0, 100, 50};
  struct Case {
    const char* what;
    Rect got, want;
  };
  // Bottom-right with aspect 2: R reaches 40, giving width 30 and height 15; dragged by 500, R
  // stops at 100, width 90 needs height 45 > 40, so it shrinks to 80 x 40; the right grip at width
  // 40 gives height 20, centred at 15, so Y = 5; the bottom grip at height 20 gives width 40,
  // centred at 20, so X = 0.
  const std::vector<Case> cases = {
      {"clamp: too big", ClampCrop({-10, -10, 500, 500}, b, 2), {0, 0, 100, 50}},
      {"clamp: slides in", ClampCrop({90, 45, 20, 10}, b, 2), {80, 40, 20, 10}},
      {"clamp: grows to m", ClampCrop({5, 5, 0.5, 0}, b, 4), {5, 5, 4, 4}},
      {"drag: body slides", DragCrop({10, 10, 20, 20}, gizmo::HandleBody, 200, -200, b, 0, 2), {80, 0, 20, 20}},
      {"drag: not a grip", DragCrop({10, 10, 20, 20}, gizmo::HandleRotate, 5, 5, b, 0, 2), {10, 10, 20, 20}},
      {"drag: right stops at m", DragCrop({10, 10, 10, 10}, gizmo::HandleRight, -20, 0, b, 0, 2), {10, 10, 2, 10}},
      {"drag: left stops at bounds", DragCrop({10, 10, 10, 10}, gizmo::HandleLeft, -20, 0, b, 0, 2),
       {0, 10, 20, 10}},
      {"drag: top-left", DragCrop({10, 10, 10, 10}, gizmo::HandleTopLeft, -3, 4, b, 0, 2), {7, 14, 13, 6}},
      {"drag: bottom-right aspect 2", DragCrop({10, 10, 20, 10}, gizmo::HandleBottomRight, 10, 0, b, 2, 2),
       {10, 10, 30, 15}},
      {"drag: corner aspect fits the bounds", DragCrop({10, 10, 20, 10}, gizmo::HandleBottomRight, 500, 0, b, 2, 2),
       {10, 10, 80, 40}},
      {"drag: top-left aspect 1 keeps bottom-right", DragCrop({20, 20, 10, 10}, gizmo::HandleTopLeft, -5, 0, b, 1, 2),
       {15, 15, 15, 15}},
      {"drag: right aspect centres vertically", DragCrop({10, 10, 20, 10}, gizmo::HandleRight, 20, 0, b, 2, 2),
       {10, 5, 40, 20}},
      {"drag: bottom aspect centres horizontally", DragCrop({10, 10, 20, 10}, gizmo::HandleBottom, 0, 10, b, 2, 2),
       {0, 10, 40, 20}},
      {"aspect keeps area and centre", ApplyAspect({10, 10, 20, 20}, 4, b, 2), {0, 15, 40, 10}},
      {"aspect shrinks to bounds", ApplyAspect({0, 0, 100, 50}, 4, b, 2), {0, 12.5, 100, 25}},
      {"no aspect clamps", ApplyAspect({90, 0, 20, 20}, 0, b, 2), {80, 0, 20, 20}},
  };
  // ApplyAspect {10, 10, 20, 20} at 4 gives w = sqrt(400 · 4) = 40 and h = 10 about centre (20,
  // 20); on the whole of b, w = 141.42 is scaled by 0.707 to 100, which is why close doubles are
  // compared by ulps.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.got.X, c.want.X) << c.what;
    EXPECT_DOUBLE_EQ(c.got.Y, c.want.Y) << c.what;
    EXPECT_DOUBLE_EQ(c.got.W, c.want.W) << c.what;
    EXPECT_DOUBLE_EQ(c.got.H, c.want.H) << c.what;
  }
  // Any drag of any grip ends inside the bounds with at least m on each side.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(-150, 150);
  for (int i = 0; i < 2000; ++i) {
    // Each random start is first clamped into b, so every drag begins from a legal crop.
    const Rect start = ClampCrop({d(rng) + 50, d(rng) + 25, std::abs(d(rng)), std::abs(d(rng))}, b, 2);
    // Every third run has no aspect; the others draw an aspect between 0.2 and 5.2.
    const double aspect = i % 3 == 0 ? 0 : std::abs(d(rng)) / 30 + 0.2;
    // Handle values 1 to 9 cover the body and all eight grips.
    const Rect r = DragCrop(start, gizmo::Handle(int(rng() % 9) + 1), d(rng), d(rng), b, aspect, 2);
    ASSERT_GE(r.X, b.X - 1e-9);
    ASSERT_GE(r.Y, b.Y - 1e-9);
    ASSERT_LE(r.Right(), b.Right() + 1e-9);
    ASSERT_LE(r.Bottom(), b.Bottom() + 1e-9);
    ASSERT_GE(r.W, 2 - 1e-9);
    ASSERT_GE(r.H, 2 - 1e-9);
  }
}

TEST(Geometry, LargestInnerCrop) {
  EXPECT_EQ(LargestInnerCrop(64, 32, 0, 0), (Rect{0, 0, 64, 32}));
  // At 90 degrees the box is 32 x 64 and the aspect is 2; the bisection from 64 finds height 16
  // within 64 / 2^40, about 6e-11, which is well inside 1e-8.
  EXPECT_NEAR(LargestInnerCrop(64, 32, 90, 0).W, 32, 1e-8);  // within the fit tolerance
  EXPECT_EQ(LargestInnerCrop(0, 32, 10, 0), Rect{});
  for (double angle : {45.0, 7.0, -30.0}) {
    for (double aspect : {0.0, 1.0, 3.0}) {
      SCOPED_TRACE(angle);
      const int W = 200, H = 100;
      const Rect r = LargestInnerCrop(W, H, angle, aspect);
      auto [rw, rh] = RotatedSize(W, H, angle);
      EXPECT_NEAR(r.CenterX(), rw / 2, 1e-9);
      EXPECT_NEAR(r.CenterY(), rh / 2, 1e-9);
      // An aspect of 0 means the picture's own, 200 / 100 = 2.
      EXPECT_NEAR(r.Aspect(), aspect > 0 ? aspect : 2.0, 1e-9);
      EXPECT_LT(r.H, H);
      // Every corner lies inside the turned picture and one touches its edge.
      const double rad = angle * M_PI / 180, s = std::sin(rad), c = std::cos(rad);
      double closest = 1e9;
      for (double x : {r.X, r.Right()}) {
        for (double y : {r.Y, r.Bottom()}) {
          const double dx = x - rw / 2, dy = y - rh / 2;
          const double u = W / 2.0 + dx * c + dy * s, v = H / 2.0 + dy * c - dx * s;
          EXPECT_GE(u, -1e-9);
          EXPECT_LE(u, W + 1e-9);
          EXPECT_GE(v, -1e-9);
          EXPECT_LE(v, H + 1e-9);
          closest = std::min({closest, std::abs(u), std::abs(W - u), std::abs(v), std::abs(H - v)});
        }
      }
      // Being largest, the crop must have at least one corner on a source edge.
      EXPECT_LT(closest, 1e-9);
    }
  }
}

TEST(Geometry, TrimCropFollowsTheVisiblePixels) {
  // Alpha 8 is at the threshold and ignored; alpha 9 is kept.
  rl::Image img = Solid(10, 6, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                                {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  auto at = [&](int x, int y) { return &img.data[(size_t(y) * 10 + x) * 4 + 3]; };
  Transform t;
  EXPECT_FALSE(TrimCrop(&img, t, 8).second);
  *at(1, 1) = 8;
  // Alpha equal to the threshold does not count as visible.
  EXPECT_FALSE(TrimCrop(&img, t, 8).second);
  *at(2, 1) = 9;
  *at(6, 4) = 255;
  auto [r, found] = TrimCrop(&img, t, 8);
  ASSERT_TRUE(found);
  // The visible pixels (2, 1) and (6, 4) span x from 2 to 7 and y from 1 to 5.
  EXPECT_EQ(r, (Rect{2, 1, 5, 4}));
  t.FlipH = true;
  // Mirroring maps u to 10 - u, so the span 2 to 7 becomes 3 to 8.
  EXPECT_EQ(TrimCrop(&img, t, 8).first, (Rect{3, 1, 5, 4}));
  t.FlipH = false;
  t.Angle = 90;
  // At 90 degrees the straightened size is 6 x 10: x = 3 - (v - 3) turns v from 1 to 5 into x from
  // 5 to 1, and y = 5 + (u - 5) gives 2 to 7.
  EXPECT_EQ(TrimCrop(&img, t, 8).first, (Rect{1, 2, 4, 5}));
  EXPECT_FALSE(TrimCrop(nullptr, t, 8).second);

  // At a fine angle the box equals the bounds of every visible pixel's four
  // corners, mapped one by one.
  rl::Image noise = Noise(31, 17, 6);
  // Alpha under 230 is zeroed, leaving scattered visible pixels.
  for (size_t i = 3; i < noise.data.size(); i += 4) noise.data[i] = noise.data[i] < 230 ? 0 : noise.data[i];
  t = Transform{};
  t.Angle = 23;
  t.FlipV = true;
  auto [rw, rh] = RotatedSize(31, 17, 23);
  const double rad = 23 * M_PI / 180, s = std::sin(rad), c = std::cos(rad);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 31; ++x) {
      if (noise.data[(size_t(y) * 31 + x) * 4 + 3] <= 8) continue;
      for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 2; ++cx) {
          // 15.5 and 8.5 are half of 31 and 17; v uses 17 - y for FlipV. Every corner of every
          // visible pixel is mapped, without TrimCrop's row-ends shortcut.
          const double u = x + cx - 15.5, v = 17 - (y + cy) - 8.5;
          const double px = rw / 2 + u * c - v * s, py = rh / 2 + u * s + v * c;
          x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
      }
    }
  }
  auto [trim, ok] = TrimCrop(&noise, t, 8);
  ASSERT_TRUE(ok);
  // Each expected edge is held inside the straightened bounds, as TrimCrop clamps its box into the
  // full crop.
  EXPECT_NEAR(trim.X, std::max(0.0, x0), 1e-9);
  EXPECT_NEAR(trim.Y, std::max(0.0, y0), 1e-9);
  EXPECT_NEAR(trim.Right(), std::min(rw, x1), 1e-9);
  EXPECT_NEAR(trim.Bottom(), std::min(rh, y1), 1e-9);
}

}  // namespace
}  // namespace imgedit
