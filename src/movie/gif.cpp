/*
 * Builds GIF89a bytes. encodeOneFrame writes a complete one-image GIF: header, global colour
 * table, graphic control extension, image descriptor, LZW data and trailer. gifStream calls it for
 * every frame, sends the header only once (taken from the first frame), then sends each frame's
 * body without header or trailer to a byteSink, and writes one trailer on Close. lzwEncode feeds
 * codes through bitPacker into length-prefixed sub-blocks. bufWriter gathers sink output before
 * handing it to write(2).
 */
#include "movie/gif.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/sprintf.h"

namespace movie {
namespace {

// Writes v low byte first, the order of every 16-bit GIF field; 300 becomes 0x2C, 0x01.
void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

// Packs codes least significant bit first into 255-byte sub-blocks.
class bitPacker {
 public:
  explicit bitPacker(std::vector<uint8_t>& out) : out_(out) {}
  // Adds width bits of code above the pending bits and moves each whole byte out; fewer than 8
  // bits stay pending, so codes of up to 12 bits need at most 20 bits of acc_.
  void put(uint32_t code, int width) {
    acc_ |= uint64_t(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      byte(uint8_t(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // Pads the last partial byte with zero bits, sends any short final sub-block, then the
  // zero-length block that ends the image data.
  void finish() {
    if (bits_ > 0) byte(uint8_t(acc_));
    if (n_ > 0) flushBlock();
    out_.push_back(0);
  }

 private:
  // A block is sent as soon as it holds 255 bytes, so the length always fits its one-byte prefix.
  void byte(uint8_t b) {
    block_[n_++] = b;
    if (n_ == 255) flushBlock();
  }
  void flushBlock() {
    out_.push_back(uint8_t(n_));
    out_.insert(out_.end(), block_, block_ + n_);
    n_ = 0;
  }
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int bits_ = 0;
  uint8_t block_[255];
  size_t n_ = 0;
};

// The largest 12-bit code; lzwEncode emits a clear code when the next entry would take this
// number.
constexpr uint32_t kMaxCode = 4095;
constexpr size_t kTableSize = 8192;  // twice the codes, so probes stay short

}  // namespace

// Writes to the descriptor only when the buffer is full; the rest stays in buf_ until flush, so
// the caller must flush at the end.
base::Status bufWriter::write(std::span<const uint8_t> data) {
  while (!data.empty()) {
    if (n_ == sizeof buf_) {
      if (auto st = flush(); !st) return st;
    }
    const size_t take = std::min(data.size(), sizeof buf_ - n_);
    std::memcpy(buf_ + n_, data.data(), take);
    n_ += take;
    data = data.subspan(take);
  }
  return {};
}

// Loops because write may take fewer bytes than asked, and retries calls interrupted by a signal;
// on an error n_ is left as it was, so the buffered bytes remain.
base::Status bufWriter::flush() {
  size_t off = 0;
  while (off < n_) {
    const ssize_t w = ::write(fd_, buf_ + off, n_ - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      return base::Fail(base::ErrnoError("writing the GIF", errno));
    }
    off += size_t(w);
  }
  n_ = 0;
  return {};
}

int gifLog2(size_t n) {
  if (n < 2) return 0;
  int k = 0;
  // Counts halvings of n - 1 down to 1: n = 5 gives v = 4, 2, so k = 2 and 2^3 = 8 entries; n =
  // 256 gives k = 7 and 256 entries.
  for (size_t v = n - 1; v > 1; v >>= 1) k++;
  return k;
}

// 6 signature bytes and the 7-byte logical screen descriptor, then 3 bytes per table entry; 3
// colours round up to 4 entries, 13 + 12 = 25.
size_t gifHeaderLen(size_t paletteSize) { return 13 + 3 * (size_t(1) << (gifLog2(paletteSize) + 1)); }

// Application extension: introducer, label, 11-byte identifier, a 3-byte sub-block with sub-id 1
// and the loop count, then a terminator; a count of 0 loops forever.
std::vector<uint8_t> netscapeLoop(int loops) {
  std::vector<uint8_t> b = {0x21, 0xFF, 0x0B};
  for (char c : std::string_view("NETSCAPE2.0")) b.push_back(uint8_t(c));
  b.push_back(0x03);
  b.push_back(0x01);
  put16(b, loops);
  b.push_back(0x00);
  return b;
}

std::vector<int> delaysFor(int n, int fps) {
  std::vector<int> d;
  if (n <= 0 || fps <= 0) return d;
  d.reserve(size_t(n));
  int64_t prev = 0;
  for (int i = 0; i < n; i++) {
    // Each frame ends at its rounded cumulative time and takes the difference from the previous
    // end, so rounding never accumulates: at 30 fps the ends are 3, 7, 10, giving 3, 4, 3. Above
    // 100 fps a difference can be 0 and is raised to 1; the clamp keeps each delay in the 16-bit
    // field.
    const int64_t end = (100 * (int64_t(i) + 1) + fps / 2) / fps;
    const int64_t delay = end - prev;
    d.push_back(delay <= 0 ? 1 : int(std::min<int64_t>(delay, 0xFFFF)));
    prev = end;
  }
  return d;
}

void lzwEncode(std::span<const uint8_t> indices, int minCodeSize, std::vector<uint8_t>& out) {
  out.push_back(uint8_t(minCodeSize));
  bitPacker bits(out);
  // The two codes just past the literal indices; with minCodeSize 2 they are 4 and 5.
  const uint32_t clear = 1u << minCodeSize, eoi = clear + 1;
  // Keys are (prefix << 8 | byte) + 1, so 0 marks a free slot.
  static thread_local std::vector<uint32_t> keys, codes;
  // The tables are reused across calls on one thread; only keys is cleared, since a slot's code is
  // read only after its key matches.
  keys.assign(kTableSize, 0);
  codes.resize(kTableSize);
  int width = minCodeSize + 1;
  // hi is the last code assigned and overflow the first code that no longer fits in width bits.
  uint32_t hi = eoi, overflow = clear << 1;
  auto reset = [&] {
    std::fill(keys.begin(), keys.end(), 0);
    width = minCodeSize + 1;
    hi = eoi;
    overflow = clear << 1;
  };
  // Counts the code just written; when the table is full a clear code
  // starts it again. Returns false after a clear (no entry to add).
  auto incHi = [&]() {
    hi++;
    if (hi == overflow) {
      width++;
      overflow <<= 1;
    }
    if (hi == kMaxCode) {
      bits.put(clear, width);
      reset();
      return false;
    }
    return true;
  };
  bits.put(clear, width);
  if (indices.empty()) {
    bits.put(eoi, width);
    bits.finish();
    return;
  }
  // code is the table code of the longest string matched so far. With {1, 1, 1} and minCodeSize 2:
  // clear 4 is written, (1,1) misses so 1 is written and the pair gets code 6, the third 1 hits 6,
  // and the end writes 6 and eoi 5, each 3 bits wide.
  uint32_t code = indices[0];
  for (size_t i = 1; i < indices.size(); i++) {
    const uint32_t lit = indices[i];
    const uint32_t key = ((code << 8) | lit) + 1;
    size_t h = size_t((key * 0x9E3779B1u) >> 19) & (kTableSize - 1);
    bool found = false;
    while (keys[h] != 0) {
      if (keys[h] == key) {
        code = codes[h];
        found = true;
        break;
      }
      h = (h + 1) & (kTableSize - 1);
    }
    if (found) continue;
    bits.put(code, width);
    code = lit;
    // After a clear the table is empty and h is stale, so no entry is stored.
    if (!incHi()) continue;
    // h is the free slot where the probe stopped, so a later lookup of this key finds it.
    keys[h] = key;
    codes[h] = hi;
  }
  bits.put(code, width);
  (void)incHi();
  bits.put(eoi, width);
  bits.finish();
}

base::Status encodeOneFrame(const paletted& frame, int delay, int disposal, const std::vector<rl::Color>& pal, int w,
                            int h, std::vector<uint8_t>& out) {
  if (pal.empty() || pal.size() > 256)
    return base::Fail(base::Sprintf("encoding a GIF frame: %d colours", int(pal.size())));
  if (frame.w != w || frame.h != h || frame.pix.size() != size_t(w) * size_t(h))
    return base::Fail(base::Sprintf("encoding a GIF frame: a %dx%d frame on a %dx%d screen", frame.w, frame.h, w, h));
  const int k = gifLog2(pal.size());
  out.clear();
  for (char c : std::string_view("GIF89a")) out.push_back(uint8_t(c));
  put16(out, w);
  put16(out, h);
  // Global table present (0x80) with size field k, meaning 2^(k+1) entries; background index and
  // aspect ratio follow as 0.
  out.push_back(uint8_t(0x80 | k));
  out.push_back(0);
  out.push_back(0);
  const size_t entries = size_t(1) << (k + 1);
  int transparent = -1;
  // Pads the table with black up to its power-of-two size; the first colour with alpha 0 becomes
  // the transparent index.
  for (size_t i = 0; i < entries; i++) {
    if (i < pal.size()) {
      out.insert(out.end(), {pal[i].r, pal[i].g, pal[i].b});
      if (pal[i].a == 0 && transparent < 0) transparent = int(i);
    } else {
      out.insert(out.end(), {0, 0, 0});
    }
  }
  // Disposal sits in bits 2 to 4 and the transparency flag in bit 0; the delay and the transparent
  // index (0 when unused) follow.
  out.insert(out.end(), {0x21, 0xF9, 0x04, uint8_t(((disposal & 7) << 2) | (transparent >= 0 ? 1 : 0))});
  put16(out, delay);
  out.push_back(uint8_t(transparent >= 0 ? transparent : 0));
  out.push_back(0);
  // Image descriptor at (0, 0) covering the whole screen, with no local table and no interlace.
  out.push_back(0x2C);
  put16(out, 0);
  put16(out, 0);
  put16(out, w);
  put16(out, h);
  out.push_back(0);
  // GIF requires a minimum code size of at least 2, so 1- and 2-colour palettes still code with 2.
  lzwEncode(frame.pix, std::max(2, k + 1), out);
  out.push_back(0x3B);
  return {};
}

gifStream::gifStream(byteSink out, std::vector<rl::Color> pal, int w, int h, int frames)
    : out_(std::move(out)), pal_(std::move(pal)), w_(w), h_(h), frames_(frames) {}

// Each frame becomes a whole GIF in enc_; the first frame also gives the head, and every frame
// sends only its bytes between header and trailer. A failed head leaves written_ at 0, so the next
// Add tries the head again.
base::Status gifStream::Add(const paletted& frame, int delay, int disposal) {
  if (closed_) return base::Fail("that GIF is finished");
  if (auto st = encodeOneFrame(frame, delay, disposal, pal_, w_, h_, enc_); !st) return st;
  if (written_ == 0) {
    if (auto st = writeHead(enc_); !st) return st;
  }
  if (auto st = out_(std::span<const uint8_t>(enc_).subspan(headerLen_, enc_.size() - headerLen_ - 1)); !st) return st;
  written_++;
  return {};
}

// Every frame uses pal_, so the first frame's header, gifHeaderLen bytes long, serves as the
// stream head; the loop block follows only when more than one frame is expected.
base::Status gifStream::writeHead(std::span<const uint8_t> first) {
  if (pal_.empty()) return base::Fail("a streamed GIF needs the palette its frames were made against");
  headerLen_ = gifHeaderLen(pal_.size());
  if (first.size() < headerLen_ + 2 || std::memcmp(first.data(), "GIF89a", 6) != 0)
    return base::Fail(base::Sprintf("a %d-colour GIF frame came back as %d bytes, which is not a header plus a block",
                                    int(pal_.size()), int(first.size())));
  if (auto st = out_(first.first(headerLen_)); !st) return st;
  if (frames_ > 1 && loops_ >= 0) return out_(netscapeLoop(loops_));
  return {};
}

// The stream is closed even when this fails, so a second Close succeeds and later Adds are
// refused; only the trailer is written here.
base::Status gifStream::Close() {
  if (closed_) return {};
  closed_ = true;
  if (written_ == 0) return base::Fail("a GIF needs at least one frame");
  static const uint8_t trailer[] = {0x3B};
  return out_(trailer);
}

}  // namespace movie
