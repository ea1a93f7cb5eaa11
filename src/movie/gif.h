#pragma once
// The streamed animated GIF: one global palette, the head written once, then
// each frame encoded on its own (our own LZW coder) and appended, so only one
// frame is ever held in memory.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/error.h"
#include "movie/quantise.h"
#include "rl/core/types.h"

namespace movie {

using byteSink = std::function<base::Status(std::span<const uint8_t>)>;

// Writes through a 4096-byte buffer to a file descriptor.
class bufWriter {
 public:
  explicit bufWriter(int fd) : fd_(fd) {}
  base::Status write(std::span<const uint8_t> data);
  base::Status flush();
  byteSink sink() {
    return [this](std::span<const uint8_t> d) { return write(d); };
  }

 private:
  int fd_;
  uint8_t buf_[4096];
  size_t n_ = 0;
};

// The smallest k with 2^(k+1) >= n (at least 2 entries): 0 below 2, else
// floor(log2(n - 1)).
int gifLog2(size_t n);
// Signature, logical screen and global colour table: 13 + 3 * 2^(k+1).
size_t gifHeaderLen(size_t paletteSize);
// The 19-byte NETSCAPE2.0 looping block.
std::vector<uint8_t> netscapeLoop(int loops);
// Frame delays in hundredths of a second so that whole seconds of film add
// up exactly (for rates up to 100 frames per second).
std::vector<int> delaysFor(int n, int fps);

// LZW-codes indices with the given minimum code size into GIF data
// sub-blocks (at most 255 bytes each, then the 0 terminator), appended to out.
void lzwEncode(std::span<const uint8_t> indices, int minCodeSize, std::vector<uint8_t>& out);

// A complete one-image GIF89a (no loop block) with pal as its global colour
// table, into out (cleared first).
base::Status encodeOneFrame(const paletted& frame, int delay, int disposal, const std::vector<rl::Color>& pal, int w,
                            int h, std::vector<uint8_t>& out);

class gifStream {
 public:
  gifStream(byteSink out, std::vector<rl::Color> pal, int w, int h, int frames);
  base::Status Add(const paletted& frame, int delay, int disposal);
  base::Status Close();

 private:
  base::Status writeHead(std::span<const uint8_t> first);
  byteSink out_;
  std::vector<rl::Color> pal_;
  int w_, h_;
  int loops_ = 0;
  int frames_;
  size_t headerLen_ = 0;
  int written_ = 0;
  bool closed_ = false;
  std::vector<uint8_t> enc_;
};

}  // namespace movie
