#include "movie/writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "base/file.h"
#include "base/sprintf.h"
#include "movie/gif.h"
#include "movie/process.h"
#include "movie/quantise.h"
#include "rl/core/codecs.h"
#include "rl/core/image.h"

namespace movie {

struct Writer::State {
  std::vector<std::string> stems;
  int fps = 0;
  Want want;
  std::string dir;
  int n = 0;
  int w = 0, h = 0;
  census cens;
  bool done = false;

  // A writer dropped before Finish was given up: its frames go.
  ~State() {
    if (!done) abandon();
  }
  std::string framePath(int i) const { return dir + "/" + base::Sprintf("%05d.png", i); }
  void abandon();
  void discard();
  base::Result<rl::Image> readFrame(int i) const;
  base::Result<movie::Result> write(std::stop_token tok, const std::function<void()>& step);
  base::Result<std::vector<std::string>> writeGIF(std::stop_token tok, const std::function<void()>& step);
  base::Status streamGIF(std::stop_token tok, int fd, const palette& pal, mapper& m, const std::function<void()>& step);
  base::Result<std::vector<std::string>> writeMP4(std::stop_token tok, const std::function<void()>& step);
};

namespace {

void removeQuietly(const std::string& path) { ::unlink(path.c_str()); }

// Writes all of data into fd.
base::Status writeAll(int fd, std::span<const uint8_t> data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t w = ::write(fd, data.data(), data.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return base::Fail(base::ErrnoError("write " + path, errno));
    }
    data = data.subspan(size_t(w));
  }
  return {};
}

}  // namespace

base::Status makeRoom(const std::string& file) {
  const std::string dir = base::DirName(file);
  if (dir.empty() || dir == ".") return {};
  return base::MakeDirs(dir, 0755);
}

base::Status putAt(const std::string& stem, const std::string& suffix, std::span<const uint8_t> bytes) {
  const std::string path = stem + suffix;
  if (auto st = makeRoom(path); !st) return st;
  // Through a temporary file, so a failed copy leaves no half file under
  // the final name.
  return base::WriteFileAtomic(path, bytes, 0644);
}

base::Result<std::vector<std::string>> spreadCopies(const std::vector<std::string>& stems, const std::string& suffix) {
  const std::string first = stems[0] + suffix;
  auto bytes = base::ReadFile(first);
  if (!bytes) return base::Fail(bytes.error());
  for (size_t i = 1; i < stems.size(); i++)
    if (auto st = putAt(stems[i], suffix, *bytes); !st) return base::Fail(st.error());
  return std::vector<std::string>{first};
}

std::string lastLine(std::string_view out) {
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.remove_suffix(1);
  const size_t nl = out.rfind('\n');
  return std::string(nl == std::string_view::npos ? out : out.substr(nl + 1));
}

std::vector<std::string> mp4Args(const std::string& encoder, int fps, Quality q, const std::string& out) {
  std::vector<std::string> a = {"-y", "-f", "image2pipe", "-framerate", std::to_string(fps), "-i", "-"};
  for (std::string& v : videoArgs(encoder, q, false)) a.push_back(std::move(v));
  a.insert(a.end(), {"-pix_fmt", "yuv420p", "-movflags", "+faststart", out});
  return a;
}

base::Status checkRecording(const std::vector<std::string>& stems, int fps) {
  if (stems.empty() || stems[0].empty()) return base::Fail("a recording needs somewhere to land");
  if (fps <= 0) return base::Fail(base::Sprintf("a recording needs a frame rate, not %d", fps));
  return {};
}

base::Result<Writer> New(const std::vector<std::string>& stems, int fps, const Want& want) {
  if (auto st = checkRecording(stems, fps); !st) return base::Fail(st.error());
  Writer wr;
  wr.s_ = std::make_shared<Writer::State>();
  Writer::State& s = *wr.s_;
  s.stems = stems;
  s.fps = fps;
  s.want = want;
  s.dir = stems[0] + ".frames";
  if (auto st = base::MakeDirs(s.dir, 0755); !st)
    return base::Fail(base::Errorf("making room for the frames: %w", st.error()));
  return wr;
}

std::string Writer::framePath(int i) const { return s_ ? s_->framePath(i) : ""; }
int Writer::Frames() const { return s_ ? s_->n : 0; }

base::Status Writer::Add(const rl::Image& frame) {
  if (!s_ || s_->done) return base::Fail("that recording is over");
  State& s = *s_;
  if (!frame.Valid()) return base::Fail("that frame has no pixels in it");
  if (s.n == 0) {
    if (!s.want.MP4.empty() && (frame.width % 2 != 0 || frame.height % 2 != 0))
      return base::Fail(base::Sprintf("a video needs even edges and this is %dx%d", frame.width, frame.height));
    s.w = frame.width;
    s.h = frame.height;
  } else if (frame.width != s.w || frame.height != s.h) {
    return base::Fail(
        base::Sprintf("frame %d is %dx%d where the recording is %dx%d", s.n, frame.width, frame.height, s.w, s.h));
  }
  auto png = rl::EncodePNG(frame, 1);
  if (!png) return base::Fail(png.error());
  const std::string path = s.framePath(s.n);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return base::Fail(base::ErrnoError("open " + path, errno));
  base::Status st = writeAll(fd, *png, path);
  if (::close(fd) != 0 && st) st = base::Fail(base::ErrnoError("close " + path, errno));
  if (!st) return st;
  // Counted once stored, so a frame that failed to land adds no colours.
  s.cens.take(frame.data);
  s.n++;
  return {};
}

void Writer::State::abandon() {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  dir.clear();
}

void Writer::Abandon() {
  // After Finish the folder belongs to the finishing thread.
  if (s_ && !s_->done) s_->abandon();
}

void Writer::State::discard() {
  for (const std::string& stem : stems)
    for (const std::string* suffix : {&want.GIF, &want.MP4})
      if (!suffix->empty()) removeQuietly(stem + *suffix);
  abandon();
}

Job Writer::Finish() {
  if (!s_ || s_->done) return settledJob(s_ ? s_->n : 0, base::Error("that recording is over"));
  s_->done = true;
  const int outputs = int(!s_->want.GIF.empty()) + int(!s_->want.MP4.empty());
  const int total = std::max(1, s_->n * outputs);
  auto src = std::make_shared<std::stop_source>();
  Job job = Job::newJob([src] { src->request_stop(); }, total);
  spawnTask([s = s_, job, src] {
    int made = 0;
    const std::function<void()> step = [&] { job.wrote(++made); };
    auto res = s->write(src->get_token(), step);
    if (src->stop_requested()) {
      s->discard();
      movie::Result stopped;
      stopped.Frames = s->n;
      job.settle(std::move(stopped), base::Fail(ErrStopped));
      return;
    }
    if (res) {
      job.settle(std::move(*res), {});
    } else {
      movie::Result r;
      r.Frames = s->n;
      job.settle(std::move(r), base::Fail(std::move(res.error())));
    }
  });
  return job;
}

base::Result<rl::Image> Writer::State::readFrame(int i) const {
  auto bytes = base::ReadFile(framePath(i));
  if (!bytes) return base::Fail(bytes.error());
  auto img = rl::codec::DecodePng(*bytes);
  if (!img) return base::Fail(base::Errorf("reading frame %d back: %w", i, img.error()));
  return img;
}

base::Result<movie::Result> Writer::State::write(std::stop_token tok, const std::function<void()>& step) {
  movie::Result res;
  res.Frames = n;
  if (n == 0) {
    abandon();
    return base::Fail("nothing was recorded");
  }
  struct clearFrames {
    State& s;
    ~clearFrames() {
      if (!s.want.KeepFrames) s.abandon();
    }
  } clear{*this};
  if (!want.GIF.empty()) {
    auto paths = writeGIF(tok, step);
    if (!paths) return base::Fail(paths.error());
    res.Paths.insert(res.Paths.end(), paths->begin(), paths->end());
  }
  if (!want.MP4.empty()) {
    auto paths = writeMP4(tok, step);
    if (!paths) {
      res.Warnings.push_back(paths.error().msg);
    } else {
      res.Paths.insert(res.Paths.end(), paths->begin(), paths->end());
    }
  }
  return res;
}

base::Result<std::vector<std::string>> Writer::State::writeGIF(std::stop_token tok, const std::function<void()>& step) {
  const palette pal = cens.Palette();
  mapper m(pal.colors, pal.exact);
  const std::string out = stems[0] + want.GIF;
  if (auto st = makeRoom(out); !st) return base::Fail(st.error());
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return base::Fail(base::ErrnoError("open " + out, errno));
  base::Status st = streamGIF(tok, fd, pal, m, step);
  if (::close(fd) != 0 && st) st = base::Fail(base::ErrnoError("close " + out, errno));
  if (!st) {
    // A GIF that failed, was cancelled or did not close is not a GIF.
    removeQuietly(out);
    return base::Fail(st.error());
  }
  return spreadCopies(stems, want.GIF);
}

base::Status Writer::State::streamGIF(std::stop_token tok, int fd, const palette& pal, mapper& m,
                                      const std::function<void()>& step) {
  bufWriter bw(fd);
  gifStream g(bw.sink(), pal.colors, w, h, n);
  const std::vector<int> delays = delaysFor(n, fps);
  paletted frame;
  std::vector<int32_t> errRows;
  for (int i = 0; i < n; i++) {
    if (tok.stop_requested()) return base::Fail("context canceled", base::ErrKind::Canceled);
    auto img = readFrame(i);
    if (!img) return base::Fail(img.error());
    if (img->width != w || img->height != h)
      return base::Fail(
          base::Sprintf("frame %d is %dx%d where the recording is %dx%d", i, img->width, img->height, w, h));
    quantise(img->data, w, h, m, pal.transparent, frame, errRows);
    if (auto st = g.Add(frame, delays[size_t(i)], 2); !st) return st;
    step();
  }
  base::Status st = g.Close();
  base::Status fl = bw.flush();
  return st ? fl : st;
}

base::Result<std::vector<std::string>> Writer::State::writeMP4(std::stop_token tok, const std::function<void()>& step) {
  const auto [program, found] = FFmpeg();
  if (!found) return base::Fail("no ffmpeg on this machine, so no video was written");
  const std::string out = stems[0] + want.MP4;
  if (auto st = makeRoom(out); !st) return base::Fail(st.error());
  // A failed or short video is never left under its final name.
  auto failed = [&](base::Error e) -> base::Result<std::vector<std::string>> {
    removeQuietly(out);
    return base::Fail(std::move(e));
  };
  const std::string encoder = Capable().Offline;
  Cmd cmd = command(tok, program, mp4Args(encoder, fps, want.Quality, out));
  auto buf = std::make_shared<std::string>();
  cmd->opts.out = base::Sink::Capture;
  cmd->opts.err = base::Sink::Capture;
  cmd->opts.onOutput = [buf](std::string_view s) { buf->append(s); };
  cmd->opts.pipeInput = true;
  if (auto st = start(cmd); !st) return failed(base::Errorf("could not start the video encoder: %w", st.error()));

  // Feeds the stored PNG files; a write that fails means the encoder stopped
  // reading, which its exit status explains.
  int fed = 0;
  base::Status feedErr;
  for (; fed < n; fed++) {
    auto bytes = base::ReadFile(framePath(fed));
    if (!bytes) {
      feedErr = base::Fail(bytes.error());
      break;
    }
    if (!cmd->proc->Write(*bytes)) break;
    step();
  }
  (void)cmd->proc->CloseInput();
  if (auto st = wait(cmd); !st)
    return failed(base::Errorf("ffmpeg could not write the video: %w — %s", st.error(), lastLine(*buf)));
  if (!feedErr) return failed(feedErr.error());
  if (fed < n)
    return failed(
        base::Error(base::Sprintf("the encoder took %d of the %d frames and stopped without saying why", fed, n)));
  auto paths = spreadCopies(stems, want.MP4);
  if (!paths) return failed(paths.error());
  return paths;
}

}  // namespace movie
