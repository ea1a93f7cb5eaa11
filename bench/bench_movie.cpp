// The GIF path of a recording: our writer end to end beside one ffmpeg run
// with its two-pass palette filters on the same frames, with the PSNR of both
// results against the source as counters; and the census, quantise-and-dither
// and LZW stages alone.
//
//   build/bench/bench_movie --benchmark_filter=GIF120 --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/process.h"
#include "fixtures.h"
#include "movie/gif.h"
#include "movie/quantise.h"
#include "movie/writer.h"
#include "rl/core/codecs.h"
#include "rl/core/image.h"

namespace {

// Each frame is kSide x kSide RGBA, so 256 * 256 * 4 = 262,144 bytes. There are 120 frames at 30
// fps, four seconds of recording, which is the 120 in the GIF120 benchmark names.
constexpr int kSide = 256;
constexpr int kFrames = 120;
constexpr int kFps = 30;

// Frame f of a moving gradient with a few solid shapes: thousands of
// colours, so the census spills, median cut runs and frames are dithered.
rl::Image Rendered(int f) {
  // The buffer is zero-filled, but every pixel below gets alpha 255, so a rendered frame has no
  // transparency.
  rl::Image img{std::vector<uint8_t>(size_t(kSide) * kSide * 4), kSide, kSide};
  // The disc centre moves right one pixel a frame, from x 60 to 179 by the last frame. Its y
  // swings up to 40 pixels either side of 128.
  const int cx = 60 + f, cy = 128 + int(40 * std::sin(f * 0.1));
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) {
      uint8_t* p = &img.data[(size_t(y) * kSide + size_t(x)) * 4];
      // Each channel wraps through the uint8_t cast, so the gradients scroll and repeat. For
      // example, x = 200 and f = 50 give red 300, stored as 44.
      p[0] = uint8_t(x + 2 * f), p[1] = uint8_t(y + f), p[2] = uint8_t((x + y) / 2 + 3 * f), p[3] = 255;
      // This is a solid disc of radius 30 (30 * 30 = 900) that overwrites the gradient.
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 900) p[0] = 240, p[1] = 200, p[2] = 40;
      // This is a bar 49 columns wide (x 151 to 199) and 39 rows tall, sliding down one row a
      // frame. f stays below 120, so f % 200 is f itself.
      if (x > 150 && x < 200 && y > (f % 200) && y < (f % 200) + 40) p[0] = 20, p[1] = 30, p[2] = 90;
    }
  return img;
}

// Frame f of 12-colour pixel art (blocks that move), some of it transparent.
rl::Image PixelArt(int f) {
  // Pixels skipped by the continue below keep this zero fill, alpha 0 included, and that is what
  // makes them transparent.
  rl::Image img{std::vector<uint8_t>(size_t(kSide) * kSide * 4), kSide, kSide};
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) {
      // The bands are diagonal, 16 pixels wide, and shift one pixel left per frame. k runs 0 to
      // 12, and only k = 12 is left empty, leaving 12 opaque colours.
      const int k = ((x + f) / 16 + y / 16) % 13;
      uint8_t* p = &img.data[(size_t(y) * kSide + size_t(x)) * 4];
      if (k == 12) continue;  // transparent
      // For example, k = 11 gives (220, 68, 121).
      p[0] = uint8_t(20 * k), p[1] = uint8_t(255 - 17 * k), p[2] = uint8_t(k * k), p[3] = 255;
    }
  return img;
}

// Each set is built on first use and then cached for the program's life, index 0 rendered and
// index 1 pixel art. The benchmarks call this before their timed loops so the build is not
// measured.
const std::vector<rl::Image>& Frames(bool art) {
  static std::vector<rl::Image> sets[2];
  std::vector<rl::Image>& s = sets[art];
  if (s.empty())
    for (int f = 0; f < kFrames; f++) s.push_back(art ? PixelArt(f) : Rendered(f));
  return s;
}

// Every frame of a GIF as the screen shows it (frames composited with their
// offsets, transparency and disposal), decoded by giflib.
std::vector<std::vector<uint8_t>> DecodeAll(const std::string& path) {
  // On an open or read failure the result is empty. Psnr then sees a frame-count mismatch and
  // returns 0.
  std::vector<std::vector<uint8_t>> out;
  int err = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &err);
  if (!g) return out;
  if (DGifSlurp(g) != GIF_OK) {
    DGifCloseFile(g, &err);
    return out;
  }
  const int w = g->SWidth, h = g->SHeight;
  // The canvas starts as transparent zeros. saved is filled only for frames that ask to be
  // restored afterwards.
  std::vector<uint8_t> canvas(size_t(w) * size_t(h) * 4, 0), saved;
  for (int i = 0; i < g->ImageCount; i++) {
    const SavedImage& im = g->SavedImages[i];
    GraphicsControlBlock gcb{};
    // These defaults apply when a frame has no graphics control block: every index is drawn, and
    // the zero disposal mode matches neither branch below, so the canvas simply carries over.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(g, i, &gcb);
    // A local colour map takes precedence over the global one. With neither, map is null and every
    // pixel of the frame is skipped.
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g->SColorMap;
    // The snapshot must be taken before drawing so that DISPOSE_PREVIOUS puts back the canvas as
    // it was before this frame.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
    const GifImageDesc& d = im.ImageDesc;
    for (int y = 0; y < d.Height; y++)
      for (int x = 0; x < d.Width; x++) {
        const int idx = im.RasterBits[y * d.Width + x];
        const int sx = d.Left + x, sy = d.Top + y;
        // A transparent index leaves the pixel underneath showing. Pixels past the screen edge and
        // indices beyond the map are dropped.
        if (idx == gcb.TransparentColor || sx >= w || sy >= h || !map || idx >= map->ColorCount) continue;
        uint8_t* p = &canvas[(size_t(sy) * size_t(w) + size_t(sx)) * 4];
        p[0] = map->Colors[idx].Red, p[1] = map->Colors[idx].Green, p[2] = map->Colors[idx].Blue, p[3] = 255;
      }
    // The frame is recorded before disposal, because disposal only shapes what the next frame is
    // drawn over.
    out.push_back(canvas);
    // Only the frame's own rectangle, clipped to the screen, is cleared to transparent zeros.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = d.Top; y < std::min(h, d.Top + d.Height); y++)
        for (int x = d.Left; x < std::min(w, d.Left + d.Width); x++)
          std::fill_n(&canvas[(size_t(y) * size_t(w) + size_t(x)) * 4], 4, uint8_t(0));
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = saved;
    }
  }
  DGifCloseFile(g, &err);
  return out;
}

// PSNR in dB over the colour of opaque source pixels (transparent ones must
// come back transparent, else they count as fully wrong).
double Psnr(const std::vector<rl::Image>& src, const std::vector<std::vector<uint8_t>>& got) {
  // 0 marks a failed comparison, as when DecodeAll returned nothing or a frame size differs.
  if (got.size() != src.size()) return 0;
  double se = 0;
  size_t n = 0;
  for (size_t f = 0; f < src.size(); f++) {
    const std::vector<uint8_t>& a = src[f].data;
    const std::vector<uint8_t>& b = got[f];
    if (b.size() != a.size()) return 0;
    for (size_t i = 0; i < a.size(); i += 4) {
      // A source alpha below 128 counts as transparent. Its colour is ignored, but any visible
      // decoded pixel there is charged the full 3 * 255².
      if (a[i + 3] < 128) {
        if (b[i + 3] != 0) se += 3 * 255.0 * 255.0;
      } else {
        // Decoded alpha is not checked here. A pixel left transparent on the canvas reads as black
        // and is charged by its colour difference.
        for (int c = 0; c < 3; c++) se += double(a[i + c] - b[i + c]) * double(a[i + c] - b[i + c]);
      }
      // Every pixel adds three samples, whichever branch it took.
      n += 3;
    }
  }
  // An exact match returns 99 instead of dividing by zero in the log below.
  if (se == 0) return 99;
  // For example, a mean squared error of 6.5 gives 10 * log10(65025 / 6.5), about 40.0 dB.
  return 10 * std::log10(255.0 * 255.0 / (se / double(n)));
}

// round gives each call its own file (ours0.gif, ours1.gif, ...). A failure at creation, at any
// frame or at finishing returns an empty string.
std::string OursOnce(const std::string& dir, bool art, int round) {
  const std::string stem = dir + "/ours" + std::to_string(round);
  auto w = movie::New({stem}, kFps, {.GIF = ".gif"});
  if (!w) return "";
  for (const rl::Image& f : Frames(art))
    if (!w->Add(f)) return "";
  // Waiting for Finish puts all of the writer's work inside the timed iteration.
  if (!w->Finish().Wait()) return "";
  return stem + ".gif";
}

void BM_GIF120_Ours(benchmark::State& state) {
  // Arg 0 selects the rendered gradient and Arg 1 the pixel art.
  const bool art = state.range(0) == 1;
  bench::TempDir dir;
  Frames(art);
  std::string last;
  int round = 0;
  for (auto _ : state) {
    // last keeps the most recent file for the quality check after the loop.
    last = OursOnce(dir.path, art, round++);
    if (last.empty()) state.SkipWithError("the writer failed");
  }
  // Quality is measured once, outside the timing, on the final iteration's file. An empty path
  // decodes to nothing and scores 0.
  state.counters["PSNR"] = Psnr(Frames(art), DecodeAll(last));
  state.SetLabel(art ? "12-colour pixel art" : "rendered gradient");
}
// Wall-clock time is used, so work done outside the calling thread is counted too.
BENCHMARK(BM_GIF120_Ours)->ComputeStatistics("min", bench::MinOf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GIF120_FFmpeg(benchmark::State& state) {
  const bool art = state.range(0) == 1;
  const std::string ffmpeg = base::FindProgram("ffmpeg");
  if (ffmpeg.empty()) {
    state.SkipWithError("no ffmpeg on this machine");
    return;
  }
  bench::TempDir dir;
  const std::string out = dir.path + "/ffmpeg.gif";
  const std::string size = std::to_string(kSide) + "x" + std::to_string(kSide);
  Frames(art);
  for (auto _ : state) {
    // Raw RGBA arrives on stdin, so size and rate must be given. palettegen builds one palette
    // from all frames before paletteuse maps them, and -y lets every iteration overwrite the same
    // file.
    auto p = base::Process::Start(
        ffmpeg,
        {"-v", "error", "-y", "-f", "rawvideo", "-pixel_format", "rgba", "-video_size", size, "-framerate",
         std::to_string(kFps), "-i", "-", "-lavfi", "split[a][b];[a]palettegen[p];[b][p]paletteuse", out},
        {.pipeInput = true});
    if (!p) {
      state.SkipWithError("ffmpeg did not start");
      return;
    }
    // Write results are ignored. Closing stdin afterwards ends ffmpeg's input, and a failure shows
    // up in Wait or in the PSNR.
    for (const rl::Image& f : Frames(art)) (void)(*p)->Write(f.data);
    (void)(*p)->CloseInput();
    // Waiting for the process puts ffmpeg's whole run inside the timed iteration.
    if (!(*p)->Wait()) state.SkipWithError("ffmpeg failed");
  }
  state.counters["PSNR"] = Psnr(Frames(art), DecodeAll(out));
  state.SetLabel(art ? "12-colour pixel art" : "rendered gradient");
}
BENCHMARK(BM_GIF120_FFmpeg)
    ->ComputeStatistics("min", bench::MinOf)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every iteration feeds all 120 rendered frames into a new census, and items are counted per
// frame.
void BM_Census(benchmark::State& state) {
  const auto& frames = Frames(false);
  for (auto _ : state) {
    movie::census c;
    for (const rl::Image& f : frames) c.take(f.data);
    benchmark::DoNotOptimize(c.exactMode());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Census)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMillisecond);

// Storing a frame as PNG at the fastest level, and reading it back.
void BM_StoreFrame(benchmark::State& state) {
  const auto& frames = Frames(false);
  size_t i = 0;
  // i cycles through the 120 frames, so successive iterations encode different pictures.
  for (auto _ : state) benchmark::DoNotOptimize(rl::EncodePNG(frames[i++ % frames.size()], 1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreFrame)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

void BM_ReadFrameBack(benchmark::State& state) {
  // Frame 7 is encoded once outside the loop, so only decoding is timed.
  const auto png = rl::EncodePNG(Frames(false)[7], 1);
  for (auto _ : state) benchmark::DoNotOptimize(rl::codec::DecodePng(*png));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadFrameBack)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

void BM_QuantiseAndDither(benchmark::State& state) {
  const auto& frames = Frames(false);
  movie::census c;
  for (const rl::Image& f : frames) c.take(f.data);
  // The palette and mapper are built once from a census of all frames. Only quantise is timed, and
  // out and rows are reused across iterations.
  const movie::palette pal = c.Palette();
  movie::mapper m(pal.colors, pal.exact);
  movie::paletted out;
  std::vector<int32_t> rows;
  size_t i = 0;
  for (auto _ : state) {
    movie::quantise(frames[i++ % frames.size()].data, kSide, kSide, m, pal.transparent, out, rows);
    benchmark::DoNotOptimize(out.pix.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuantiseAndDither)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

void BM_LZW(benchmark::State& state) {
  const auto& frames = Frames(false);
  movie::census c;
  for (const rl::Image& f : frames) c.take(f.data);
  const movie::palette pal = c.Palette();
  movie::mapper m(pal.colors, pal.exact);
  movie::paletted frame;
  std::vector<int32_t> rows;
  // Frame 0 is quantised once, and its indices are the fixed input for every LZW iteration.
  movie::quantise(frames[0].data, kSide, kSide, m, pal.transparent, frame, rows);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // out is cleared each iteration so the encoded output does not pile up across iterations.
    out.clear();
    movie::lzwEncode(frame.pix, 8, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput is counted over the input indices, not over the compressed output.
  state.SetBytesProcessed(state.iterations() * int64_t(frame.pix.size()));
}
BENCHMARK(BM_LZW)->ComputeStatistics("min", bench::MinOf)->Unit(benchmark::kMicrosecond);

}  // namespace
