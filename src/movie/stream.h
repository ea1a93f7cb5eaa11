#pragma once
// The live video stream: raw RGBA frames written straight into a running
// ffmpeg that encodes an MP4 as it goes (window recordings). Finishing closes
// its input and waits for the file on a background thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "movie/encoder.h"
#include "movie/job.h"

namespace movie {

struct Frame {
  int W = 0, H = 0;
  bool Even() const { return W >= 2 && H >= 2 && W % 2 == 0 && H % 2 == 0; }
  int64_t Bytes() const { return int64_t(W) * int64_t(H) * 4; }
};

// How long a frame may wait for the encoder to take it.
inline constexpr std::chrono::seconds kFrameLimit{5};
// Makes streams wait `limit` instead (zero: kFrameLimit again); for tests.
void SetFrameLimitForTesting(std::chrono::milliseconds limit);

struct StreamWant {
  std::string MP4{};  // suffix appended to every stem (".window.mp4")
  movie::Quality Quality{};
  std::string Root{};  // as Want's: the project folder the stems lie in
};

// Keeps the last 4096 bytes written to it.
class tailWriter {
 public:
  void write(std::string_view s);
  std::string bytes() const;

 private:
  mutable std::mutex mu_;
  std::string buf_;
};

class Stream {
 public:
  Stream() = default;
  // One frame of the input size, rows from the top, 4 bytes per pixel. It
  // is copied into a buffer of a small pool and written into the encoder by
  // the stream's own thread; while every buffer is taken, Add waits for one
  // (Ready tells beforehand). A write waits at most kFrameLimit for the
  // encoder: an encoder that takes no frame for that long is killed without
  // waiting for it, its file removed, and the stream is over. Such a
  // failure comes back from a later Add, or from Drain.
  base::Status Add(std::span<const uint8_t> rgba);
  bool Ready() const;
  // Waits until every frame taken is in the encoder; the first error.
  base::Status Drain();
  Job Finish();
  // Gives the recording up: the encoder is killed and its file removed.
  void Abandon();

 private:
  friend base::Result<Stream> NewStream(const std::vector<std::string>& stems, Frame in, Frame out, int fps,
                                        const StreamWant& want);
  struct State;
  std::shared_ptr<State> s_;
};

base::Result<Stream> NewStream(const std::vector<std::string>& stems, Frame in, Frame out, int fps,
                               const StreamWant& want);

std::vector<std::string> streamArgs(const std::string& encoder, Frame in, Frame out, int fps, Quality q,
                                    const std::string& path);

}  // namespace movie
