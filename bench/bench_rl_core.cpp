// Picture codecs, resizing and matrix maths of the platform layer's core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "rl/core/image.h"
#include "rl/core/rmath.h"

namespace {

// A size x size picture with smooth gradients, hard edges and some alpha,
// closer to real artwork than noise.
rl::Image Picture(int size) {
  // The image starts blank and is filled one pixel at a time.
  rl::Image img = rl::GenImageColor(size, size, rl::BLANK);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Every third diagonal of 16-pixel cells is an opaque block with blue 200. For example, x =
      // 20, y = 5 gives 1 + 0, not a multiple of 3, so that pixel gets blue 20 ^ 5 = 17 and alpha
      // 128 + 20 = 148.
      const bool block = ((x / 16) + (y / 16)) % 3 == 0;
      rl::ImageDrawPixel(&img, x, y,
                         {uint8_t(x * 255 / size), uint8_t(y * 255 / size), uint8_t(block ? 200 : (x ^ y) & 0xff),
                          uint8_t(block ? 255 : 128 + (x & 127))});
    }
  }
  return img;
}

std::vector<uint8_t> Jpeg(const rl::Image& img) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // With the standard error manager, a libjpeg error ends the program instead of returning here.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates out and sets size as compression proceeds.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(img.width);
  c.image_height = JDIMENSION(img.height);
  c.input_components = 4;
  // JCS_EXT_RGBA lets the RGBA rows go in unchanged; the alpha channel is dropped from the JPEG.
  c.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // Rows are width * 4 bytes apart. The const_cast exists only because libjpeg takes a non-const
    // row pointer.
    JSAMPROW row = const_cast<uint8_t*>(img.data.data()) + size_t(c.next_scanline) * size_t(img.width) * 4;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // The bytes are copied out before the compressor is destroyed and the libjpeg buffer is freed.
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

void BM_EncodePNG(benchmark::State& state) {
  const rl::Image img = Picture(int(state.range(0)));
  // The level, -1 or 1, is passed straight to EncodePNG.
  const int level = int(state.range(1));
  size_t size = 0;
  for (auto _ : state) {
    auto png = rl::EncodePNG(img, level);
    size = png->size();
    benchmark::DoNotOptimize(png);
  }
  // This reports the size of the last encoding. Every iteration encodes the same input.
  state.counters["bytes"] = double(size);
  // Throughput counts raw RGBA input, for example 256 * 256 * 4 = 262,144 bytes per iteration at
  // size 256.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(img.data.size()));
}
BENCHMARK(BM_EncodePNG)->Args({256, -1})->Args({256, 1})->Args({1024, -1})->Args({1024, 1});

void BM_DecodePNG(benchmark::State& state) {
  const rl::Image img = Picture(int(state.range(0)));
  // The PNG is encoded once at the default level, and only decoding is timed.
  const std::vector<uint8_t> png = *rl::EncodePNG(img);
  for (auto _ : state) benchmark::DoNotOptimize(rl::LoadImageFromMemory(".png", png));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(img.data.size()));
}
BENCHMARK(BM_DecodePNG)->Arg(256)->Arg(1024);

void BM_DecodeJPEG(benchmark::State& state) {
  const rl::Image img = Picture(int(state.range(0)));
  // The JPEG comes from libjpeg directly, so only rl's decoder is measured.
  const std::vector<uint8_t> jpg = Jpeg(img);
  for (auto _ : state) benchmark::DoNotOptimize(rl::LoadImageFromMemory(".jpg", jpg));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(img.data.size()));
}
BENCHMARK(BM_DecodeJPEG)->Arg(256)->Arg(1024);

void BM_ProbePNG(benchmark::State& state) {
  const std::vector<uint8_t> png = *rl::EncodePNG(Picture(256));
  // Only the size is read from the PNG; nothing is decoded in full.
  for (auto _ : state) benchmark::DoNotOptimize(rl::ProbeImageSize(png));
}
BENCHMARK(BM_ProbePNG);

void BM_ImageResize(benchmark::State& state) {
  const rl::Image src = Picture(256);
  const int to = int(state.range(0));
  for (auto _ : state) {
    // ImageResize works in place, so each iteration copies the source first, and that copy is part
    // of the timing.
    rl::Image img = src;
    rl::ImageResize(&img, to, to);
    benchmark::DoNotOptimize(img.data.data());
  }
  // Items are output pixels, for example 1024 * 1024 = 1,048,576 per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * to * to);
}
BENCHMARK(BM_ImageResize)->Arg(128)->Arg(1024);

void BM_ImageResizeNN(benchmark::State& state) {
  const rl::Image src = Picture(256);
  const int to = int(state.range(0));
  for (auto _ : state) {
    rl::Image img = src;
    rl::ImageResizeNN(&img, to, to);
    benchmark::DoNotOptimize(img.data.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * to * to);
}
BENCHMARK(BM_ImageResizeNN)->Arg(1024);

void BM_MatrixMultiply(benchmark::State& state) {
  rl::Matrix a = rl::MatrixRotate({1, 2, 3}, 0.5f), b = rl::MatrixTranslate(1, 2, 3);
  for (auto _ : state) {
    // Passing the inputs through DoNotOptimize keeps the compiler from folding the product into a
    // constant.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(rl::MatrixMultiply(a, b));
  }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInvert(benchmark::State& state) {
  rl::Matrix a = rl::MatrixMultiply(rl::MatrixRotate({1, 2, 3}, 0.5f), rl::MatrixTranslate(1, 2, 3));
  for (auto _ : state) {
    // This hides a from the optimiser so the inverse is computed on every iteration.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(rl::MatrixInvert(a));
  }
}
BENCHMARK(BM_MatrixInvert);

}  // namespace
