#include "movie/stream.h"

#include <unistd.h>

#include <atomic>

#include "base/sprintf.h"
#include "movie/pool.h"
#include "movie/process.h"
#include "movie/writer.h"

namespace movie {

constexpr size_t kTail = 4096;

namespace {
std::atomic<int64_t> frameLimitSet{0};  // ms; 0: kFrameLimit
std::chrono::milliseconds frameLimit() {
  const int64_t ms = frameLimitSet.load();
  return ms ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(kFrameLimit);
}
}  // namespace

void SetFrameLimitForTesting(std::chrono::milliseconds limit) { frameLimitSet = limit.count(); }

void tailWriter::write(std::string_view s) {
  std::lock_guard lock(mu_);
  buf_.append(s);
  if (buf_.size() > kTail) buf_.erase(0, buf_.size() - kTail);
}

std::string tailWriter::bytes() const {
  std::lock_guard lock(mu_);
  return buf_;
}

struct Stream::State {
  std::vector<std::string> stems;
  StreamWant want;
  Frame in, out;
  int fps = 0;
  Cmd cmd;
  std::shared_ptr<tailWriter> tail;
  // The video, under a temporary name until it is whole.
  base::PendingFile file;
  // The files put down under final names (by the finishing thread).
  std::vector<std::string> made;
  int n = 0;  // frames taken (the main thread's count)
  std::atomic<bool> done = false;
  // Frames are written into the encoder by a thread of the writer's own,
  // in order.
  framePool pool;

  // A stream dropped while it runs is abandoned: no encoder is left behind.
  ~State() {
    if (!done && cmd) giveUp(true);
  }
  // Writes one frame into the encoder; on the writer's thread.
  base::Status feed(const std::vector<uint8_t>& px);
  // Kills the encoder and removes its file; the stream is over. Without
  // reap, a thread of the library waits for the killed encoder, so a hung
  // one costs the caller nothing more.
  void giveUp(bool reap) {
    done = true;
    if (!reap) {
      if (cmd->proc) (void)cmd->proc->CloseInput();
      signalStop(cmd);
      spawnTask([c = cmd] { (void)wait(c); });
    } else {
      kill();
    }
    file.Drop();
  }
  void kill() {
    if (cmd->proc) (void)cmd->proc->CloseInput();
    killCmd(cmd);
  }
  base::Result<movie::Result> write();
};

std::vector<std::string> streamArgs(const std::string& encoder, Frame in, Frame out, int fps, Quality q,
                                    const std::string& path) {
  std::vector<std::string> a = {"-y",
                                "-f",
                                "rawvideo",
                                "-pixel_format",
                                "rgba",
                                "-video_size",
                                base::Sprintf("%dx%d", in.W, in.H),
                                "-framerate",
                                std::to_string(fps),
                                "-i",
                                "-",
                                "-an"};
  if (in.W != out.W || in.H != out.H) a.insert(a.end(), {"-vf", base::Sprintf("scale=%d:%d", out.W, out.H)});
  for (std::string& v : videoArgs(encoder, q, true)) a.push_back(std::move(v));
  // The muxer is named: the file is written under a temporary name.
  a.insert(a.end(), {"-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4", path});
  return a;
}

base::Result<Stream> NewStream(const std::vector<std::string>& stems, Frame in, Frame out, int fps,
                               const StreamWant& want) {
  if (auto st = checkRecording(stems, fps); !st) return base::Fail(st.error());
  if (want.MP4.empty()) return base::Fail("a streamed recording has to be written as a video");
  if (!in.Even()) return base::Fail(base::Sprintf("a video needs even edges and the capture is %dx%d", in.W, in.H));
  if (!out.Even()) return base::Fail(base::Sprintf("a video needs even edges and this is %dx%d", out.W, out.H));
  const auto [program, found] = FFmpeg();
  if (!found) return base::Fail("no ffmpeg on this machine, so no video was written");
  clearLeftovers(want.Root, stems);
  auto file = base::PendingFile::Create(stems[0] + want.MP4);
  if (!file) return base::Fail(file.error());

  Stream s;
  s.s_ = std::make_shared<Stream::State>();
  Stream::State& st = *s.s_;
  st.stems = stems;
  st.want = want;
  st.in = in;
  st.out = out;
  st.fps = fps;
  st.tail = std::make_shared<tailWriter>();
  st.file = std::move(*file);
  const std::string encoder = Capable().Live;
  // No token: only an explicit kill stops a live encoder.
  st.cmd = command({}, program, streamArgs(encoder, in, out, fps, want.Quality, st.file.TempPath()));
  st.cmd->opts.err = base::Sink::Capture;
  st.cmd->opts.onOutput = [tail = st.tail](std::string_view b) { tail->write(b); };
  st.cmd->opts.pipeInput = true;
  if (auto r = start(st.cmd); !r) return base::Fail(base::Errorf("could not start the video encoder: %w", r.error()));
  return s;
}

// Why a stream takes no more: the encoder's own failure when the writer's
// thread gave up on it, else that it was finished or abandoned.
static base::Error streamOver(const framePool& pool) {
  if (auto failed = pool.Failed()) return *failed;
  return base::Error("that recording is over");
}

base::Status Stream::Add(std::span<const uint8_t> rgba) {
  if (!s_) return base::Fail("that recording is over");
  if (s_->done) return base::Fail(streamOver(s_->pool));
  State& s = *s_;
  if (int64_t(rgba.size()) != s.in.Bytes())
    return base::Fail(base::Sprintf("a frame of %dx%d is %d bytes and this is %d", s.in.W, s.in.H, s.in.Bytes(),
                                    int64_t(rgba.size())));
  if (s.n == 0) s.pool.Configure(1, poolShape(s.in.Bytes(), 1).second);
  // The frame waits in the pool; the writer's thread feeds the encoder. A
  // frame the encoder did not take comes back as the error of a later Add.
  bool spawn = false;
  if (base::Status st = s.pool.Put(s.n, rgba, &spawn); !st) return st;
  s.n++;
  if (spawn) {
    spawnTask([self = s_] {
      // A stream abandoned meanwhile is cleaned up by Abandon.
      (void)self->pool.Work([&](int, std::vector<uint8_t>& px) { return self->feed(px); });
    });
  }
  return {};
}

bool Stream::Ready() const { return !s_ || s_->done || s_->pool.Ready(); }

base::Status Stream::Drain() {
  if (!s_) return {};
  return s_->pool.Drain();
}

base::Status Stream::State::feed(const std::vector<uint8_t>& px) {
  // A frame the encoder has not taken within the limit means it hangs: it
  // is killed rather than let freeze whoever feeds it.
  auto w = cmd->proc->Write(px, std::chrono::steady_clock::now() + frameLimit());
  if (!w && w.error().Is(base::ErrKind::TimedOut)) {
    base::Error e(base::Sprintf("the video encoder stopped taking frames: it took no frame for %d seconds — %s",
                                int(std::chrono::duration_cast<std::chrono::seconds>(frameLimit()).count()),
                                lastLine(tail->bytes())));
    // The failure is on record before the stream is over, so the main
    // thread, finding it over, can say why.
    pool.Fail(e);
    giveUp(false);
    return base::Fail(std::move(e));
  }
  // An encoder that stopped reading has ended or is ending: Finish reports
  // how, Abandon removes what it left.
  if (!w)
    return base::Fail(
        base::Errorf("the video encoder stopped taking frames: %w — %s", w.error(), lastLine(tail->bytes())));
  return {};
}

base::Result<movie::Result> Stream::State::write() {
  if (auto st = cmd->proc->CloseInput(); !st) {
    kill();
    return base::Fail(st.error());
  }
  const base::Status waited = wait(cmd);
  // Whatever the encoder made of no input, there is no recording; a video
  // it failed on goes with its temporary file.
  if (n == 0) return base::Fail("nothing was recorded");
  if (!waited)
    return base::Fail(
        base::Errorf("ffmpeg could not write the video: %w — %s", waited.error(), lastLine(tail->bytes())));
  auto path = land(file, stems, want.MP4, made);
  if (!path) return base::Fail(path.error());
  movie::Result r;
  r.Frames = n;
  r.Paths = {std::move(*path)};
  return r;
}

Job Stream::Finish() {
  if (!s_) return settledJob(0, base::Error("that recording is over"));
  if (s_->done) return settledJob(s_->n, streamOver(s_->pool));
  s_->done = true;
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  Job job = Job::newJob(
      [stopped, cmd = s_->cmd] {
        stopped->store(true);
        signalStop(cmd);
      },
      s_->n);
  job.wrote(s_->n);
  spawnTask([s = s_, job, stopped] {
    // The frames still waiting go into the encoder first; one it did not
    // take shows in how it ends.
    (void)s->pool.Drain();
    auto res = s->write();
    movie::Result r;
    r.Frames = s->n;
    if (stopped->load() || !res) {
      // Whatever this recording had put down goes, and only that: the
      // files of earlier recordings under the same stems stay.
      s->file.Drop();
      unmake(s->made);
    }
    if (stopped->load()) {
      job.settle(std::move(r), base::Fail(ErrStopped));
    } else if (res) {
      job.settle(std::move(*res), {});
    } else {
      job.settle(std::move(r), base::Fail(std::move(res.error())));
    }
  });
  return job;
}

void Stream::Abandon() {
  if (!s_ || s_->done) return;
  // A frame being written now ends as soon as the encoder is killed.
  if (!s_->pool.Stop()) {
    signalStop(s_->cmd);
    (void)s_->pool.Drain();
  }
  s_->giveUp(true);
}

}  // namespace movie
