#include "movie/stream.h"

#include <unistd.h>

#include <atomic>

#include "base/sprintf.h"
#include "movie/process.h"
#include "movie/writer.h"

namespace movie {

constexpr size_t kTail = 4096;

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
  int n = 0;
  bool done = false;

  // A stream dropped while it runs is abandoned: no encoder is left behind.
  ~State() {
    if (!done && cmd) {
      kill();
      ::unlink(path().c_str());
    }
  }
  std::string path() const { return stems[0] + want.MP4; }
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
  a.insert(a.end(), {"-pix_fmt", "yuv420p", "-movflags", "+faststart", path});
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
  const std::string path = stems[0] + want.MP4;
  if (auto st = makeRoom(path); !st) return base::Fail(st.error());

  Stream s;
  s.s_ = std::make_shared<Stream::State>();
  Stream::State& st = *s.s_;
  st.stems = stems;
  st.want = want;
  st.in = in;
  st.out = out;
  st.fps = fps;
  st.tail = std::make_shared<tailWriter>();
  const std::string encoder = Capable().Live;
  // No token: only an explicit kill stops a live encoder.
  st.cmd = command({}, program, streamArgs(encoder, in, out, fps, want.Quality, path));
  st.cmd->opts.err = base::Sink::Capture;
  st.cmd->opts.onOutput = [tail = st.tail](std::string_view b) { tail->write(b); };
  st.cmd->opts.pipeInput = true;
  if (auto r = start(st.cmd); !r) return base::Fail(base::Errorf("could not start the video encoder: %w", r.error()));
  return s;
}

base::Status Stream::Add(std::span<const uint8_t> rgba) {
  if (!s_ || s_->done) return base::Fail("that recording is over");
  State& s = *s_;
  if (int64_t(rgba.size()) != s.in.Bytes())
    return base::Fail(base::Sprintf("a frame of %dx%d is %d bytes and this is %d", s.in.W, s.in.H, s.in.Bytes(),
                                    int64_t(rgba.size())));
  if (auto w = s.cmd->proc->Write(rgba); !w)
    return base::Fail(
        base::Errorf("the video encoder stopped taking frames: %w — %s", w.error(), lastLine(s.tail->bytes())));
  s.n++;
  return {};
}

base::Result<movie::Result> Stream::State::write() {
  if (auto st = cmd->proc->CloseInput(); !st) {
    kill();
    return base::Fail(st.error());
  }
  const base::Status waited = wait(cmd);
  if (n == 0) {
    // Whatever the encoder made of no input, there is no recording.
    ::unlink(path().c_str());
    return base::Fail("nothing was recorded");
  }
  if (!waited) {
    ::unlink(path().c_str());
    return base::Fail(
        base::Errorf("ffmpeg could not write the video: %w — %s", waited.error(), lastLine(tail->bytes())));
  }
  auto paths = spreadCopies(stems, want.MP4);
  if (!paths) return base::Fail(paths.error());
  movie::Result r;
  r.Frames = n;
  r.Paths = std::move(*paths);
  return r;
}

Job Stream::Finish() {
  if (!s_ || s_->done) return settledJob(s_ ? s_->n : 0, base::Error("that recording is over"));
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
    auto res = s->write();
    movie::Result r;
    r.Frames = s->n;
    if (stopped->load()) {
      // Copies may already have been made: a stopped recording leaves no
      // file under any stem.
      for (const std::string& stem : s->stems) ::unlink((stem + s->want.MP4).c_str());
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
  s_->done = true;
  s_->kill();
  ::unlink(s_->path().c_str());
}

}  // namespace movie
