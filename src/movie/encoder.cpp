/*
 * Locates ffmpeg once, then finds a working H.264 encoder by trial-encoding a short synthetic clip
 * with each row of the encoder table. The result is cached in process-wide state that is never
 * freed. Every query checks an override first, which answers in place of both the search and the
 * probe. once_flags keep the search, the probe and the warm-up to one run each. A shared_mutex
 * guards the cached result, its known flag and the override, while Warm and AwaitWarm coordinate a
 * background probe through a separate mutex and condition variable.
 */
#include "movie/encoder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "base/process.h"
#include "movie/job.h"
#include "movie/process.h"

namespace movie {
namespace {

// Indexed by the quality step; Key and ParseQuality both map through it.
const char* const kKeys[] = {"smaller", "balanced", "best"};

struct encoderRow {
  const char* name;
  std::vector<std::string> (*args)(Quality q, bool live);
};

// Row order matters: probe tries the rows in order and takes the first that works as Live, and
// videoArgs falls back to the last row. The nvenc row ignores live, and libx264 adds the ultrafast
// preset only when live.
const encoderRow kEncoders[] = {
    {"h264_nvenc",
     [](Quality q, bool) {
       return std::vector<std::string>{"-c:v", "h264_nvenc", "-preset", "p4", "-rc", "constqp", "-qp", q.nvencQP()};
     }},
    {"libx264",
     [](Quality q, bool live) {
       std::vector<std::string> a{"-c:v", "libx264"};
       if (live) a.insert(a.end(), {"-preset", "ultrafast"});
       a.insert(a.end(), {"-crf", q.crf()});
       return a;
     }},
};

// searched guards path and probed guards cap and known. mu guards cap, known and forced for
// readers.
struct probeState {
  std::once_flag searched;
  std::string path;
  std::once_flag probed;
  std::once_flag warmed;
  std::mutex warmMu;  // guards warming and warmDone
  std::condition_variable warmEnded;
  bool warming = false, warmDone = false;
  std::shared_mutex mu;
  Capability cap;
  bool known = false;
  std::optional<Capability> forced;  // under mu
};

// Never destroyed: the warm-up thread may outlive static destruction.
probeState& state() {
  static probeState* s = new probeState;
  return *s;
}

// Copies the override under a shared lock, so a concurrent overrideEncoder is never seen
// half-written.
std::optional<Capability> forced() {
  std::shared_lock lock(state().mu);
  return state().forced;
}

}  // namespace

// Out-of-range steps read as balanced. nvencQP and crf likewise treat any step other than 0 or 2
// as the middle value.
std::string Quality::Key() const { return kKeys[step >= 0 && step <= 2 ? step : 1]; }
std::string Quality::nvencQP() const { return step == 0 ? "24" : step == 2 ? "8" : "15"; }
std::string Quality::crf() const { return step == 0 ? "28" : step == 2 ? "18" : "23"; }

// Unknown keys parse as balanced.
Quality ParseQuality(std::string_view key) {
  for (int i = 0; i < 3; i++)
    if (key == kKeys[i]) return {i};
  return {1};
}

std::vector<std::string> videoArgs(std::string_view encoder, Quality q, bool live) {
  for (const encoderRow& r : kEncoders)
    if (encoder == r.name) return r.args(q, live);
  // std::end(kEncoders)[-1] is the last row.
  return std::end(kEncoders)[-1].args(q, live);
}

std::pair<std::string, bool> FFmpeg() {
  // An override answers without searching, and the pair's bool is whether its path is non-empty.
  if (auto f = forced()) return {f->Path, !f->Path.empty()};
  probeState& s = state();
  std::call_once(s.searched, [&] { s.path = base::FindProgram("ffmpeg"); });
  return {s.path, !s.path.empty()};
}

std::vector<std::string> trialArgs(const std::string& encoder, const std::string& out) {
  // A black 256 × 144 clip at 10 frames per second for 0.3 s, encoded with the balanced live
  // arguments so the trial uses what live recording will use. -y lets ffmpeg overwrite the
  // placeholder file.
  std::vector<std::string> a = {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=256x144:r=10:d=0.3"};
  for (std::string& v : videoArgs(encoder, Quality{1}, true)) a.push_back(std::move(v));
  a.insert(a.end(), {"-pix_fmt", "yuv420p", out});
  return a;
}

bool trialEncode(const std::string& ffmpegPath, const std::string& encoder, std::chrono::milliseconds deadline) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::string tmpl = (dir / "vorlie-encoder-XXXXXX.mp4").string();
  // The suffix length of 4 keeps ".mp4" after the replaced XXXXXX so ffmpeg can infer the
  // container. The descriptor is closed at once because ffmpeg writes by path.
  const int fd = ::mkstemps(tmpl.data(), 4);
  if (fd < 0) return false;
  ::close(fd);
  const RunOutput r = run({}, ffmpegPath, trialArgs(encoder, tmpl), Clock::now() + deadline);
  struct stat st {};
  // Success needs a status from run and a non-empty output file; the file is removed either way.
  const bool ok = r.status.has_value() && ::stat(tmpl.c_str(), &st) == 0 && st.st_size > 0;
  ::unlink(tmpl.c_str());
  return ok;
}

Capability probe(const std::string& ffmpegPath, std::chrono::milliseconds deadline) {
  Capability c;
  if (ffmpegPath.empty()) {
    c.Why = "no ffmpeg on this machine, so no video can be written";
    return c;
  }
  c.Path = ffmpegPath;
  // Every row is tried, so a probe can take up to one deadline per row. Live is the first row that
  // works, and Offline prefers libx264 when it works. If both rows work, Live is h264_nvenc and
  // Offline is libx264; if only libx264 works, both are libx264.
  for (const encoderRow& r : kEncoders) {
    if (!trialEncode(ffmpegPath, r.name, deadline)) continue;
    if (c.Live.empty()) c.Live = r.name;
    if (std::string_view(r.name) == "libx264") c.Offline = r.name;
  }
  if (c.Live.empty()) {
    c.Why = "the ffmpeg on this machine could not write a test video";
    return c;
  }
  if (c.Offline.empty()) c.Offline = c.Live;
  return c;
}

namespace {
// Atomic because the probe may read it on any thread.
std::atomic<int64_t> trialDeadlineSet{0};  // ms; 0: kTrialDeadline
}  // namespace

// Affects only a probe that has not yet run, since Capable probes once.
void SetTrialDeadlineForTesting(std::chrono::milliseconds deadline) { trialDeadlineSet = deadline.count(); }

Capability Capable() {
  if (auto f = forced()) return *f;
  probeState& s = state();
  // Concurrent callers block in call_once until the first probe finishes. cap and known are set
  // together under the exclusive lock, so Known never sees one without the other.
  std::call_once(s.probed, [&] {
    const int64_t set = trialDeadlineSet.load();
    Capability c = probe(FFmpeg().first, set ? std::chrono::milliseconds(set) : kTrialDeadline);
    std::unique_lock lock(s.mu);
    s.cap = std::move(c);
    s.known = true;
  });
  std::shared_lock lock(s.mu);
  return s.cap;
}

std::pair<Capability, bool> Known() {
  if (auto f = forced()) return {*f, true};
  probeState& s = state();
  std::shared_lock lock(s.mu);
  // known stays false until Capable's probe has stored its result.
  return {s.cap, s.known};
}

bool HasFFmpeg() {
  probeState& s = state();
  {
    std::shared_lock lock(s.mu);
    // Reads the override in place instead of copying it, which keeps this call free of allocation.
    if (s.forced) return !s.forced->Path.empty();
  }
  std::call_once(s.searched, [&] { s.path = base::FindProgram("ffmpeg"); });
  return !s.path.empty();
}

bool KnownNoVideo() {
  probeState& s = state();
  std::shared_lock lock(s.mu);
  // Points at the override or the stored result rather than copying; with neither, the answer is
  // false.
  const Capability* c = s.forced ? &*s.forced : s.known ? &s.cap : nullptr;
  return c && (!c->Why.empty() || c->Live.empty());
}

void Warm() {
  probeState& s = state();
  std::call_once(s.warmed, [&] {
    {
      std::lock_guard lock(s.warmMu);
      // warming is set before the task spawns, so an AwaitWarm right after Warm waits for it.
      s.warming = true;
    }
    spawnTask([&s] {
      (void)Capable();
      std::lock_guard lock(s.warmMu);
      s.warmDone = true;
      s.warmEnded.notify_all();
    });
  });
}

void AwaitWarm() {
  probeState& s = state();
  std::unique_lock lock(s.warmMu);
  // Returns at once when Warm never ran, since warming stays false.
  s.warmEnded.wait(lock, [&] { return !s.warming || s.warmDone; });
}

void overrideEncoder(std::optional<Capability> c) {
  std::unique_lock lock(state().mu);
  // Replaces only the override. Any probed result stays cached underneath and answers again once
  // the override is cleared with nullopt.
  state().forced = std::move(c);
}

}  // namespace movie
