#include "movie/writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "base/file.h"
#include "base/sprintf.h"
#include "movie/gif.h"
#include "movie/leftovers.h"
#include "movie/pool.h"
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
  int n = 0;  // frames taken (the main thread's count)
  int w = 0, h = 0;
  // The frames' colours, counted by the workers as each frame is stored.
  std::mutex censusMu;
  census cens;
  bool done = false;
  // Frames are encoded and stored by the writer's own threads.
  framePool pool;
  std::mutex dirMu;  // the frames folder's removal
  // Written by the finishing thread only: the outputs made under temporary
  // names, and the files put down under final names.
  base::PendingFile gifFile, mp4File;
  std::vector<std::string> made;
  FramesClaim claim;  // the lock on dir, held while the folder is this writer's

  // A writer dropped before Finish was given up: its frames go.
  ~State() {
    if (!done) abandon();
  }
  std::string framePath(int i) const { return dir + "/" + base::Sprintf("%05d.png", i); }
  // Encodes frame i (w × h RGBA) as PNG into its file and counts its
  // colours; on a worker thread.
  base::Status store(int i, std::vector<uint8_t>& px);
  void abandon();
  void discard();
  base::Result<rl::Image> readFrame(int i) const;
  base::Result<movie::Result> write(std::stop_token tok, const std::function<void()>& step);
  base::Status writeGIF(std::stop_token tok, const std::function<void()>& step);
  base::Status streamGIF(std::stop_token tok, int fd, const palette& pal, mapper& m, const std::function<void()>& step);
  base::Status writeMP4(std::stop_token tok, const std::function<void()>& step);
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

base::Result<std::string> land(base::PendingFile& file, const std::vector<std::string>& stems,
                               const std::string& suffix, std::vector<std::string>& made) {
  if (auto st = file.Commit(); !st) return base::Fail(st.error());
  const std::string first = stems[0] + suffix;
  made.push_back(first);
  if (stems.size() < 2) return first;
  auto bytes = base::ReadFile(first);
  if (!bytes) return base::Fail(bytes.error());
  for (size_t i = 1; i < stems.size(); i++) {
    if (auto st = putAt(stems[i], suffix, *bytes); !st) return base::Fail(st.error());
    made.push_back(stems[i] + suffix);
  }
  return first;
}

void unmake(std::vector<std::string>& made) {
  for (const std::string& path : made) removeQuietly(path);
  made.clear();
}

void clearLeftovers(const std::string& root, const std::vector<std::string>& stems) {
  for (const std::string& stem : stems) {
    if (stem.empty()) continue;
    if (root.empty()) SweepLeftovers(base::DirName(stem));
    else SweepLeftoversBelow(root, base::DirName(stem));
  }
}

std::string lastLine(std::string_view out) {
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.remove_suffix(1);
  const size_t nl = out.rfind('\n');
  return std::string(nl == std::string_view::npos ? out : out.substr(nl + 1));
}

std::vector<std::string> mp4Args(const std::string& encoder, int fps, Quality q, const std::string& out) {
  std::vector<std::string> a = {"-y", "-f", "image2pipe", "-framerate", std::to_string(fps), "-i", "-"};
  for (std::string& v : videoArgs(encoder, q, false)) a.push_back(std::move(v));
  // The muxer is named: the file is written under a temporary name.
  a.insert(a.end(), {"-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4", out});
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
  clearLeftovers(want.Root, stems);
  auto claim = FramesClaim::Take(s.dir);
  if (!claim) return base::Fail(base::Errorf("making room for the frames: %w", claim.error()));
  s.claim = std::move(*claim);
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
    const auto [workers, buffers] = poolShape(int64_t(s.w) * int64_t(s.h) * 4, 4);
    s.pool.Configure(workers, buffers);
  } else if (frame.width != s.w || frame.height != s.h) {
    return base::Fail(
        base::Sprintf("frame %d is %dx%d where the recording is %dx%d", s.n, frame.width, frame.height, s.w, s.h));
  }
  bool spawn = false;
  if (base::Status st = s.pool.Put(s.n, frame.data, &spawn); !st) return st;
  s.n++;
  if (spawn) {
    spawnTask([self = s_] {
      if (self->pool.Work([&](int i, std::vector<uint8_t>& px) { return self->store(i, px); })) self->abandon();
    });
  }
  return {};
}

bool Writer::Ready() const { return !s_ || s_->done || s_->pool.Ready(); }

base::Status Writer::Drain() {
  if (!s_) return {};
  return s_->pool.Drain();
}

base::Status Writer::State::store(int i, std::vector<uint8_t>& px) {
  // The buffer is lent to an image for the encoder and given back.
  rl::Image frame{std::move(px), w, h};
  struct giveBack {
    rl::Image& f;
    std::vector<uint8_t>& px;
    ~giveBack() { px = std::move(f.data); }
  } back{frame, px};
  auto png = rl::EncodePNG(frame, 1);
  if (!png) return base::Fail(png.error());
  const std::string path = framePath(i);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return base::Fail(base::ErrnoError("open " + path, errno));
  base::Status st = writeAll(fd, *png, path);
  if (::close(fd) != 0 && st) st = base::Fail(base::ErrnoError("close " + path, errno));
  if (!st) return st;
  // Counted once stored, so a frame that failed to land adds no colours.
  std::lock_guard lock(censusMu);
  cens.take(frame.data);
  return {};
}

void Writer::State::abandon() {
  std::lock_guard lock(dirMu);
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  claim.Release();
  dir.clear();
}

void Writer::Abandon() {
  // After Finish the folder belongs to the finishing thread. A frame being
  // stored now finishes first: its worker removes the folder after it.
  if (!s_ || s_->done) return;
  s_->done = true;
  if (s_->pool.Stop()) s_->abandon();
}

void Writer::State::discard() {
  gifFile.Drop();
  mp4File.Drop();
  unmake(made);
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
    // The frames still on their way land first.
    base::Result<movie::Result> res = base::Fail("that recording is over");
    if (base::Status stored = s->pool.Drain(); stored) {
      res = s->write(src->get_token(), step);
    } else {
      res = base::Fail(stored.error());
      s->abandon();
    }
    if (src->stop_requested()) {
      s->discard();
      s->abandon();
      movie::Result stopped;
      stopped.Frames = s->n;
      job.settle(std::move(stopped), base::Fail(ErrStopped));
      return;
    }
    if (res) {
      job.settle(std::move(*res), {});
    } else {
      s->discard();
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
      else s.claim.Keep();
    }
  } clear{*this};
  // Both outputs are made under temporary names first and land together,
  // so a job stopped or failing on the way leaves every earlier file as it
  // was.
  if (!want.GIF.empty())
    if (auto st = writeGIF(tok, step); !st) return base::Fail(st.error());
  if (!want.MP4.empty())
    if (auto st = writeMP4(tok, step); !st) res.Warnings.push_back(st.error().msg);
  if (tok.stop_requested()) return base::Fail("context canceled", base::ErrKind::Canceled);
  for (auto [file, suffix] : {std::pair{&gifFile, &want.GIF}, std::pair{&mp4File, &want.MP4}}) {
    if (!file->Pending()) continue;
    auto path = land(*file, stems, *suffix, made);
    if (!path) return base::Fail(path.error());
    res.Paths.push_back(std::move(*path));
  }
  return res;
}

base::Status Writer::State::writeGIF(std::stop_token tok, const std::function<void()>& step) {
  const palette pal = cens.Palette();
  mapper m(pal.colors, pal.exact);
  auto file = base::PendingFile::Create(stems[0] + want.GIF);
  if (!file) return base::Fail(file.error());
  // A GIF that failed or was cancelled is dropped with its temporary file;
  // one the disk did not keep fails when it lands.
  if (auto st = streamGIF(tok, file->Fd(), pal, m, step); !st) return st;
  gifFile = std::move(*file);
  return {};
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

base::Status Writer::State::writeMP4(std::stop_token tok, const std::function<void()>& step) {
  const auto [program, found] = FFmpeg();
  if (!found) return base::Fail("no ffmpeg on this machine, so no video was written");
  // A failed or short video is dropped with its temporary file: nothing
  // ever stands under its final name but a whole video.
  auto file = base::PendingFile::Create(stems[0] + want.MP4);
  if (!file) return base::Fail(file.error());
  const std::string encoder = Capable().Offline;
  Cmd cmd = command(tok, program, mp4Args(encoder, fps, want.Quality, file->TempPath()));
  auto buf = std::make_shared<std::string>();
  cmd->opts.out = base::Sink::Capture;
  cmd->opts.err = base::Sink::Capture;
  cmd->opts.onOutput = [buf](std::string_view s) { buf->append(s); };
  cmd->opts.pipeInput = true;
  if (auto st = start(cmd); !st) return base::Fail(base::Errorf("could not start the video encoder: %w", st.error()));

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
    return base::Fail(base::Errorf("ffmpeg could not write the video: %w — %s", st.error(), lastLine(*buf)));
  if (!feedErr) return base::Fail(feedErr.error());
  if (fed < n)
    return base::Fail(
        base::Error(base::Sprintf("the encoder took %d of the %d frames and stopped without saying why", fed, n)));
  mp4File = std::move(*file);
  return {};
}

}  // namespace movie
