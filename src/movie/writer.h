#pragma once
// The offline recording writer: frames arrive one by one and are kept as
// numbered PNG files while their colours are counted; Finish writes the
// wanted GIF (in-process) and MP4 (through ffmpeg) on a background thread and
// copies them under every other stem.
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/file.h"
#include "movie/encoder.h"
#include "movie/job.h"
#include "rl/core/types.h"

namespace movie {

struct Want {
  std::string GIF{};  // suffix appended to every stem (".view.gif"); empty: no GIF
  std::string MP4{};  // likewise for the video
  movie::Quality Quality{};
  bool KeepFrames = false;
  // The project folder the stems lie in: the sweep before a take reaches
  // their folders from it one name at a time and never acts through a link
  // that leads out of it (SweepLeftoversBelow). Empty: each stem's folder
  // as it is named.
  std::string Root{};
};

class Writer {
 public:
  Writer() = default;
  // Takes one 8-bit RGBA frame: it is copied into a buffer of a small pool
  // and encoded and stored by the writer's own threads. While every buffer
  // is taken it waits for one (Ready tells beforehand). A frame that could
  // not be stored fails the next Add, Drain and the job.
  base::Status Add(const rl::Image& frame);
  // Whether Add would take a frame now without waiting.
  bool Ready() const;
  // Waits until every frame taken is stored; the first error.
  base::Status Drain();
  // Hands the frames to a background thread and returns its job at once.
  Job Finish();
  // Gives up a recording before Finish: the frames folder goes.
  void Abandon();
  std::string framePath(int i) const;
  int Frames() const;

 private:
  friend base::Result<Writer> New(const std::vector<std::string>& stems, int fps, const Want& want);
  struct State;
  // Shared with the finishing thread, so dropping the writer is safe.
  std::shared_ptr<State> s_;
};

base::Result<Writer> New(const std::vector<std::string>& stems, int fps, const Want& want);

// Shared with the live stream.
// Refuses a recording with nowhere to land or without a frame rate.
base::Status checkRecording(const std::vector<std::string>& stems, int fps);
base::Status makeRoom(const std::string& file);
base::Status putAt(const std::string& stem, const std::string& suffix, std::span<const uint8_t> bytes);
// Renames a finished file of the first stem into place (a video or GIF is
// made under a temporary name beside it) and copies it under every other
// stem through atomic writes, adding each file it put down to made. Returns
// the first stem's path.
base::Result<std::string> land(base::PendingFile& file, const std::vector<std::string>& stems,
                               const std::string& suffix, std::vector<std::string>& made);
// Removes the files a job put down, and nothing else: never another
// recording's file under the same stem.
void unmake(std::vector<std::string>& made);
// Removes what killed runs left in the stems' folders: temporary files of
// unfinished recordings and copies (base::RemoveStaleTemporariesIn, so
// only old ones that nobody is writing) and frames folders no writer holds
// (sweepFrames); with a root, each folder reached from it as
// SweepLeftoversBelow does.
void clearLeftovers(const std::string& root, const std::vector<std::string>& stems);
std::string lastLine(std::string_view out);
std::vector<std::string> mp4Args(const std::string& encoder, int fps, Quality q, const std::string& out);

}  // namespace movie
