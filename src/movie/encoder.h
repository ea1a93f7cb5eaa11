#pragma once
// Video goes through an external ffmpeg found on PATH at run time. This
// finds it once, proves once per run which H.264 encoder works by a short
// trial encode, and builds the encoder part of every command line.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace movie {

// The encoder quality step: 0 smaller file, 1 balanced, 2 best picture.
struct Quality {
  int32_t step = 1;
  // "smaller", "balanced" or "best"; callers pass only 0, 1 or 2.
  std::string Key() const;
  std::string nvencQP() const;
  std::string crf() const;
};
Quality ParseQuality(std::string_view key);

struct Capability {
  std::string Path;     // the ffmpeg program; empty when none was found
  std::string Live;     // encoder for live recording; empty when none works
  std::string Offline;  // encoder for frames already on disk
  std::string Why;      // why video is impossible; empty when it is possible
  bool Hardware() const { return !Live.empty() && Live != "libx264"; }
  friend bool operator==(const Capability&, const Capability&) = default;
};

// The ffmpeg on PATH, searched once per process.
std::pair<std::string, bool> FFmpeg();
// Starts the probe on a background thread (once).
void Warm();
// Waits until the probe Warm started has finished, its trial encoders
// ended; returns at once when Warm was never called.
void AwaitWarm();
// Runs the probe once per process (concurrent callers wait for it).
Capability Capable();
// The probe's result and whether it has finished; never waits or starts it.
std::pair<Capability, bool> Known();

// Allocation-free answers for callers that ask every frame: whether an
// ffmpeg was found (searching once), and whether the probe has finished and
// found no encoder that works (never waits or starts it).
bool HasFFmpeg();
bool KnownNoVideo();

// The encoder arguments of the named row; an unknown name takes the last row.
std::vector<std::string> videoArgs(std::string_view encoder, Quality q, bool live);

// Internals, exposed for the tests.
inline constexpr std::chrono::milliseconds kTrialDeadline{10000};
// Makes Capable's probe give each trial `deadline` instead (zero:
// kTrialDeadline again).
void SetTrialDeadlineForTesting(std::chrono::milliseconds deadline);
Capability probe(const std::string& ffmpegPath, std::chrono::milliseconds deadline = kTrialDeadline);
bool trialEncode(const std::string& ffmpegPath, const std::string& encoder,
                 std::chrono::milliseconds deadline = kTrialDeadline);
std::vector<std::string> trialArgs(const std::string& encoder, const std::string& out);
// Makes FFmpeg, Capable and Known answer c instead of searching and probing
// (none: back to the real thing), so the writers can be tested against fake
// encoders whatever this process found before.
void overrideEncoder(std::optional<Capability> c);

}  // namespace movie
