// The streamed GIF: head, blocks, LZW and delays, read back by gifsicle,
// giftext and ImageMagick.
#include "movie/gif.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <random>

#include "movie/test_fakes.h"
#include "testsupport.h"

namespace movie {
namespace {

using rl::Color;

// A whole GIF from paletted frames, collected in memory.
std::vector<uint8_t> Stream(const std::vector<paletted>& frames, const std::vector<Color>& pal, int delay = 4) {
  // frames must not be empty, since the screen size comes from the first; each frame is added with
  // disposal 2.
  std::vector<uint8_t> bytes;
  gifStream g(
      [&](std::span<const uint8_t> d) {
        bytes.insert(bytes.end(), d.begin(), d.end());
        return base::Status{};
      },
      pal, frames[0].w, frames[0].h, int(frames.size()));
  for (const paletted& f : frames) EXPECT_TRUE(g.Add(f, delay, 2).has_value());
  EXPECT_TRUE(g.Close().has_value());
  return bytes;
}

// Indices below colours from a seeded generator, so a seed gives the same frame on every run.
paletted Noise(int w, int h, int colours, uint32_t seed) {
  std::mt19937 rng(seed);
  paletted p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
  for (uint8_t& i : p.pix) i = uint8_t(rng() % uint32_t(colours));
  return p;
}

// Opaque entries whose red channel equals the index, so entries differ and none is transparent.
std::vector<Color> Greys(int n) {
  std::vector<Color> pal;
  for (int i = 0; i < n; i++) pal.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255});
  return pal;
}

std::string Save(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(GIFHead, SizesAndLoopBlock) {
  struct Case {
    int colours;
    int frames;
    size_t headerLen;
    bool loop;
  } cases[] = {{1, 1, 19, false}, {2, 1, 19, false},    {3, 1, 25, false},  {3, 2, 25, true},
               {5, 3, 37, true},  {256, 1, 781, false}, {256, 2, 781, true}};
  // Checks the header length, the packed byte at offset 10, and that a loop block follows the head
  // exactly when there is more than one frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colours << " colours, " << c.frames << " frames");
    EXPECT_EQ(gifHeaderLen(size_t(c.colours)), c.headerLen);
    std::vector<paletted> frames;
    for (int f = 0; f < c.frames; f++) frames.push_back(Noise(5, 4, c.colours, uint32_t(f)));
    const std::vector<uint8_t> g = Stream(frames, Greys(c.colours));
    // Room for the head, a 19-byte block and more, so the offsets read below stay in range.
    ASSERT_GT(g.size(), c.headerLen + 19);
    EXPECT_EQ(std::string(g.begin(), g.begin() + 6), "GIF89a");
    EXPECT_EQ(g[10], 0x80 | gifLog2(size_t(c.colours)));
    // 0x21 0xFF opens an application extension; without a loop block the graphic control extension
    // (0x21 0xF9) starts there.
    const bool loop = g[c.headerLen] == 0x21 && g[c.headerLen + 1] == 0xFF;
    EXPECT_EQ(loop, c.loop);
    // The graphic control extension follows: disposal 2, no transparency.
    const size_t gce = c.headerLen + (loop ? 19 : 0);
    EXPECT_EQ(g[gce + 1], 0xF9);
    // Disposal 2 shifted into bits 2 to 4 gives 8, with no transparency flag because every Greys
    // entry has alpha 255.
    EXPECT_EQ(g[gce + 3], 2 << 2);
    EXPECT_EQ(g.back(), 0x3B);
  }
  // Three colours fill a 4-entry table starting at offset 13, so the unused fourth entry is bytes
  // 22 to 24.
  const std::vector<uint8_t> three = Stream({Noise(4, 4, 3, 1)}, Greys(3));
  EXPECT_EQ(std::vector<uint8_t>(three.begin() + 22, three.begin() + 25), (std::vector<uint8_t>{0, 0, 0}))
      << "the unused fourth entry is black";
}

TEST(GIFStream, CallsOutOfOrder) {
  std::vector<uint8_t> sink;
  auto collect = [&](std::span<const uint8_t> d) {
    sink.insert(sink.end(), d.begin(), d.end());
    return base::Status{};
  };
  gifStream empty(collect, Greys(2), 2, 2, 1);
  // Closing with no frames fails once; after that the stream counts as closed.
  EXPECT_EQ(empty.Close().error().msg, "a GIF needs at least one frame");
  EXPECT_TRUE(empty.Close().has_value()) << "closing twice does nothing";
  EXPECT_EQ(empty.Add(Noise(2, 2, 2, 0), 1, 2).error().msg, "that GIF is finished");
  gifStream noPalette(collect, {}, 2, 2, 1);
  // encodeOneFrame rejects the empty palette before any head is written.
  EXPECT_FALSE(noPalette.Add(Noise(2, 2, 1, 0), 1, 2).has_value());
  gifStream wrongSize(collect, Greys(2), 3, 3, 1);
  EXPECT_FALSE(wrongSize.Add(Noise(2, 2, 2, 0), 1, 2).has_value());
  gifStream failing([](std::span<const uint8_t>) { return base::Status(base::Fail("disk full")); }, Greys(2), 2, 2, 1);
  // The sink fails on the first write of the head, and its error comes back unchanged.
  EXPECT_EQ(failing.Add(Noise(2, 2, 2, 0), 1, 2).error().msg, "disk full");
}

TEST(GIFStream, NoiseThatFillsTheCodeTableDecodesExactly) {
  if (!testsupport::HaveTool("convert") || !testsupport::HaveTool("gifsicle"))
    GTEST_SKIP() << "needs ImageMagick and gifsicle";
  testsupport::TempDir dir;
  struct Case {
    int w, h, colours;
  } cases[] = {{256, 256, 256}, {97, 61, 5}, {1, 1, 2}, {300, 7, 2}, {64, 64, 17}};
  // 256x256 noise in 256 colours fills the code table many times, so clear codes appear mid-image;
  // the 1x1 case codes a single index.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << ", " << c.colours << " colours");
    const paletted f = Noise(c.w, c.h, c.colours, 99);
    std::vector<Color> pal;
    for (int i = 0; i < c.colours; i++) pal.push_back({uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 255});
    // Two identical frames bring in the loop block and a second frame body; gifsicle checks the
    // structure and ImageMagick decodes frame 0 for an exact RGB comparison.
    const std::string path = Save(dir.Path(), "noise.gif", Stream({f, f}, pal));
    EXPECT_EQ(testsupport::Run({"gifsicle", "--info", path}, nullptr), 0);
    const std::vector<uint8_t> rgba = testsupport::MagickRGBA(path + "[0]");
    ASSERT_EQ(rgba.size(), f.pix.size() * 4);
    size_t wrong = 0;
    for (size_t i = 0; i < f.pix.size(); i++) {
      const Color want = pal[f.pix[i]];
      if (rgba[i * 4] != want.r || rgba[i * 4 + 1] != want.g || rgba[i * 4 + 2] != want.b) wrong++;
    }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(GIFDelays, AddUpToWholeSeconds) {
  struct Case {
    int fps;
    std::vector<int> first;
    int perSecond;
  } cases[] = {{30, {3, 4, 3, 3, 4, 3}, 100}, {24, {4, 4, 5, 4, 4, 4}, 100}, {50, {2, 2, 2}, 100},
               {60, {2, 1, 2, 2, 1, 2}, 100}, {200, {1, 1, 1}, 200},         {1, {100, 100}, 100}};
  for (const Case& c : cases) {
    // After fps frames the rounded end is exactly 100, so each second sums to 100; at 200 fps
    // every other difference is 0 and raised to 1, giving 200.
    const std::vector<int> d = delaysFor(c.fps * 3, c.fps);
    EXPECT_EQ(std::vector<int>(d.begin(), d.begin() + std::ptrdiff_t(c.first.size())), c.first) << c.fps;
    EXPECT_EQ(std::accumulate(d.begin(), d.begin() + c.fps, 0), c.perSecond) << c.fps;
    EXPECT_EQ(std::accumulate(d.begin(), d.end(), 0), 3 * c.perSecond) << c.fps;
  }
  EXPECT_TRUE(delaysFor(0, 30).empty());
}

}  // namespace
}  // namespace movie
