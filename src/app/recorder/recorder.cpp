// Recording: whether one can start and why not, freezing the settings into
// a plan, one frame per application frame (the canvas: one per drawing
// change), the write in the background once the frames are taken, and
// stopping, cancelling and failing. The main thread renders and reads back
// each frame; the writer encodes and stores it on its own threads, and the
// write job is only looked at, never waited for.
#include <chrono>

#include "app/app.h"
#include "app/export/export.h"
#include "app/failure.h"
#include "base/file.h"
#include "gpu/pose.h"
#include "gpu/style.h"
#include "i18n/i18n.h"
#include "rl/core/rmath.h"
#include "views/vector/vectorpage.h"
#include "views/view3d/grid3d.h"

namespace app {

namespace {

constexpr std::string_view kWriting = i18n::Mark("writing the recording — this can take a while");
constexpr std::string_view kNoVideo = i18n::Mark("the ffmpeg on this machine cannot write a video");

// "wrote …" naming every file a recording wrote: the first with its whole
// path when whole, the others (in the same folder) by their names.
std::string wroteFiles(const std::vector<std::string>& paths, bool whole) {
  const std::string first = whole ? paths.front() : base::BaseName(paths.front());
  if (paths.size() == 1) return i18n::Tf("wrote %s", first);
  std::string rest;
  for (size_t i = 1; i < paths.size(); ++i) rest += (i > 1 ? ", " : "") + base::BaseName(paths[i]);
  return i18n::Tf("wrote %s and %s", first, rest);
}

}  // namespace

void recording::abandon() {
  if (out) out->Abandon();
  if (stream) stream->Abandon();
}

std::string_view whyNoEncoder() { return movie::KnownNoVideo() ? i18n::TV(kNoVideo) : std::string_view(); }

Kind cameraKindFor(views::RecordSource src) { return src.FilmsThePhrase() ? kKindRig3D : kKindView3D; }

std::pair<std::string_view, std::string_view> recordSuffixes(views::RecordSource src) {
  switch (int(src)) {
    case views::RecordSource::Vector: return {".vector.gif", ".vector.mp4"};
    case views::RecordSource::Phrase: return {".phrase.gif", ".phrase.mp4"};
    default: return {".view.gif", ".view.mp4"};
  }
}

int recordTotal(views::RecordSource src, const views::RecordPlan& plan, int canvasMins) {
  if (src == views::RecordSource::Canvas) return views::PlanCanvasRecording(plan.FPS, canvasMins).MaxFrames;
  return plan.Frames;
}

void recordPoseMatrices(const mesh::Place& place, const recording& r, int i, std::vector<rl::Matrix>& mats) {
  const int parts = r.rigged ? r.rigged->Parts() : 0;
  mats.assign(size_t(parts), rl::MatrixIdentity());
  if (i < 0 || size_t(i) >= r.poses.size()) return;
  const std::vector<doc::Xform>& pose = r.poses[size_t(i)];
  // The last group holds the cells bound to no part: it never moves.
  const size_t n = std::min(pose.size(), size_t(std::max(0, parts - 1)));
  for (size_t k = 0; k < n; ++k) mats[k] = gpu::PoseMatrix(place, pose[k]);
}

// ---- what can be recorded ----

std::string_view App::whyNoRecording() {
  if (writingRecording()) return i18n::TV("the last recording is still being written");
  if (!hasProject()) return i18n::TV(errNoProject.What());
  const views::RecordSource src = views::ParseRecordSource(cfg_.RecordSource);
  if (src.FilmsTheWindow()) {
    if (!movie::HasFFmpeg()) return i18n::TV("filming the window needs ffmpeg, and there is none on this machine");
    return whyNoEncoder();
  }
  if (src.FilmsThePhrase())
    if (const std::string_view why = views::WhyNoPhraseToFilm(doc_.get()); !why.empty()) return why;
  if (src.FilmsTheCamera() && (!Model() || modelEmpty_)) return i18n::TV("nothing to record yet");
  const bool gif = recordGIFWanted(), mp4 = recordMP4Wanted();
  if (cfg_.RecordGIFOn() && !gif && !mp4)
    return i18n::TV("nothing to write — a GIF cannot keep this rate, so record the video or slow it down");
  if (!gif && !mp4) return i18n::TV("nothing to write — choose GIF or MP4");
  if (recordVideoIsTheOnlyOutput(src)) return whyNoEncoder();
  return {};
}

bool App::recordGIFWanted() const {
  const views::RecordSource src = views::ParseRecordSource(cfg_.RecordSource);
  return cfg_.RecordGIFOn() && views::WhyNoRecordGIF(src, recordPlan().FPS).empty();
}

bool App::recordMP4Wanted() const { return cfg_.RecordMP4 && movie::HasFFmpeg(); }

bool App::recordVideoIsTheOnlyOutput(views::RecordSource src) const {
  return src.FilmsTheWindow() || (recordMP4Wanted() && !recordGIFWanted());
}

movie::Want App::recordWant() const {
  const auto [gif, mp4] = recordSuffixes(views::ParseRecordSource(cfg_.RecordSource));
  movie::Want w;
  if (recordGIFWanted()) w.GIF = gif;
  if (recordMP4Wanted()) w.MP4 = mp4;
  w.Quality = movie::ParseQuality(cfg_.RecordQuality);
  w.KeepFrames = cfg_.RecordFrames;
  return w;
}

int App::recordLoops() const { return cfg_.RecordLoops <= 0 ? 1 : cfg_.RecordLoops; }

views::RecordPlan App::recordPlan() const {
  float secs = cfg_.RecordSecs;
  if (views::ParseRecordSource(cfg_.RecordSource).FilmsThePhrase()) {
    const float phrase = views::PhraseRecordSecs(views::PhraseSeconds(*doc_), recordLoops());
    if (phrase > 0) secs = phrase;
  }
  return views::PlanRecording(secs, cfg_.RecordFPS, cfg_.RecordTurns);
}

int App::recordGrid() {
  if (const views::Orbit* o = orbitInWorkspace(); o && !o->ShowGrid) return views::kGroundNone;
  return views::ParseGridStyle(cfg_.Grid3D());
}

std::pair<int, int> App::recordShotSizeIn(views::RecordSource src, int viewW, int viewH) const {
  if (src.FilmsTheWindow()) {
    const views::WindowPlan p = windowPlan();
    return {p.OutW, p.OutH};
  }
  if (src == views::RecordSource::Canvas) {
    viewW = doc_->W;
    viewH = doc_->H;
  }
  auto [w, h] = views::ShotSize(views::ParseShotShape(cfg_.RecordShape), views::RecordSizePx(cfg_.RecordSize),
                                viewW, viewH);
  // A video needs even edges.
  auto even = [](int v) { return v % 2 != 0 && v < std::numeric_limits<int>::max() ? v + 1 : v; };
  return {even(w), even(h)};
}

std::pair<int, int> App::recordShotSize() {
  const views::RecordSource src = views::ParseRecordSource(cfg_.RecordSource);
  const shotView v = lookingThroughAnglesFrom(cameraKindFor(src));
  return recordShotSizeIn(src, v.w, v.h);
}

views::OrbitAngles App::fittedAngles(views::RecordSource src, views::OrbitAngles a, int w, int h) const {
  if (!cfg_.RecordFitOn() || !views::WhyNoRecordFit(src).empty() || !gpuMesh_ || h <= 0) return a;
  const auto [mn, mx, ok] = gpuMesh_->SceneBounds();
  if (!ok) return a;
  return a.FitTurn(mn, mx, float(w) / float(h));
}

// ---- starting ----

void App::startRecording() {
  if (rec_) return;
  const views::RecordSource src = views::ParseRecordSource(cfg_.RecordSource);
  if (src.FilmsTheCamera()) syncModel();
  if (const std::string_view why = whyNoRecording(); !why.empty()) {
    status_ = why;
    lastRecord_ = status_;
    return;
  }
  if (recordVideoIsTheOnlyOutput(src)) {
    // Waits for the one-time probe when it has not finished.
    const movie::Capability c = movie::Capable();
    if (!c.Why.empty() || c.Live.empty()) {
      status_ = i18n::T(kNoVideo);
      lastRecord_ = status_;
      return;
    }
  }
  if (src.FilmsTheCamera()) {
    dropFloat();
    syncModel();
  }
  auto targets = exportTargets(std::chrono::system_clock::now());
  if (!targets) return reportRecordFailure(targets.error());
  if (src.FilmsTheWindow()) return startWindowRecording(*targets);

  auto r = std::make_unique<recording>();
  r->src = src;
  r->plan = recordPlan();
  const shotView v = lookingThroughAnglesFrom(cameraKindFor(src));
  std::tie(r->w, r->h) = recordShotSizeIn(src, v.w, v.h);
  // Refused before the frames folder or any film is made.
  if (r->w > views::kMaxShotSide || r->h > views::kMaxShotSide)
    return reportRecordFailure(base::Error(i18n::T("the picture has to be at most 8192 pixels on a side")));
  r->angles = fittedAngles(src, v.angles, r->w, r->h);
  r->stems = targets->Stems();
  movie::Want want = recordWant();
  want.Root = projectDir_;
  // With the video asked for and no ffmpeg, the writer says so in the
  // outcome instead of the video being dropped without a word.
  if (cfg_.RecordMP4 && want.MP4.empty() && !want.GIF.empty() && !movie::HasFFmpeg())
    want.MP4 = recordSuffixes(src).second;
  auto out = movie::New(r->stems, r->plan.FPS, want);
  if (!out) return reportRecordFailure(out.error());
  r->out = std::move(*out);
  if (src.FilmsThePhrase()) {
    mesh::Model fresh;
    if (const mesh::Model* m = modelForExport(fresh)) {
      r->rigged = std::make_unique<gpu::Mesh>();
      r->rigged->UpdateRigged(*m, m->RigGroups(*doc_));
      r->place = m->Place();
    }
    r->poses = views::PhrasePoses(*doc_, r->plan.Frames, r->plan.FPS);
  }
  r->total = recordTotal(src, r->plan, cfg_.RecordCanvasMaxMins);
  r->fit = cfg_.RecordFitOn() && views::WhyNoRecordFit(src).empty();
  r->motion = views::ParseRecordMotion(cfg_.RecordMotion);
  r->style = int(gpu::ParseModelStyle(cfg_.Model3D()));
  r->grid = recordGrid();
  r->bg = views::RecordBackdrop(cfg_.RecordBackground);
  r->rend = cfg_.VectorRendererID();
  r->i = 0;
  r->paused = false;
  const int frames = r->plan.Frames;
  rec_ = std::move(r);
  status_ = src == views::RecordSource::Canvas
                ? i18n::T("recording the canvas as you draw it — stop when you are done")
                : i18n::N("recording %d frame", "recording %d frames", frames);
}

// ---- each frame ----

void App::stepRecording() {
  if (!rec_) return;
  recording& r = *rec_;
  if (r.Done()) return finishRecording();
  if (r.src.FilmsTheWindow() || r.paused) return;
  if (!wantsFrameNow(r)) return;
  // The writer encodes and stores frames on its own threads; while every
  // buffer of its pool is taken the recording waits (this frame takes no
  // picture), so the editor keeps its pace and no frame is dropped.
  if (!r.out->Ready()) return;
  auto img = recordFrame(r, r.i);
  if (!img) return failRecording(img.error());
  if (base::Status st = r.out->Add(**img); !st) return failRecording(st.error());
  // A driver that cannot smooth the frames leaves it to the processor,
  // which is slower: said once a take.
  if (!r.saidProcessorSmooths && r.shot.SmoothedOnProcessor()) {
    r.saidProcessorSmooths = true;
    status_ = i18n::T("the graphics driver cannot smooth the frames, so the processor does it, more slowly");
  }
  ++r.i;
  r.lastRev = doc_->Rev();
  r.lastAt = ctx_.Frame().Time;
}

bool App::wantsFrameNow(const recording& r) const {
  if (r.src != views::RecordSource::Canvas || r.i == 0) return true;
  if (doc_->Rev() == r.lastRev) return false;
  return r.plan.FPS > 0 && ctx_.Frame().Time - r.lastAt >= 1.0 / double(r.plan.FPS);
}

rl::Camera3D App::cameraAt(const recording& r, int i) const {
  views::OrbitAngles a = r.angles;
  if (r.fit && r.h > 0 && gpuMesh_) {
    const auto [mn, mx, ok] = gpuMesh_->SceneBounds();
    if (ok) a = a.FitTurn(mn, mx, float(r.w) / float(r.h));
  }
  return r.plan.AnglesAt(a, r.motion, i).Camera();
}

base::Result<const rl::Image*> App::recordFrame(recording& r, int i) {
  if (r.src == views::RecordSource::Canvas) return r.film.Frame(doc_.get(), r.w, r.h, r.bg);
  const rl::Camera3D cam = cameraAt(r, i);
  if (r.src == views::RecordSource::Vector) {
    const vector::Scene s = vectorSceneFrom(r.rend, views::CameraToVector(cam));
    return views::RasterVectorInto(r.shot, s, r.w, r.h, r.bg);
  }
  views::Scene* scene = gpuMesh_.get();
  if (r.src.FilmsThePhrase() && r.rigged) {
    recordPoseMatrices(r.place, r, i, r.mats);
    r.rigged->Pose(r.mats);
    scene = r.rigged.get();
  }
  views::ShotOpts o;
  o.W = r.w;
  o.H = r.h;
  o.Style = r.style;
  o.Grid = r.grid;
  o.Secs = r.plan.TimeAt(i);
  o.Bg = r.bg;
  return views::RasterViewInto(r.shot, scene, cam, o);
}

// ---- finishing and writing ----

std::unique_ptr<recording> App::releaseRecording() {
  std::unique_ptr<recording> r = std::move(rec_);
  if (!r) return r;
  r->shot.Unload();
  if (r->rigged) r->rigged->Unload();
  return r;
}

void App::finishRecording() {
  if (rec_ && rec_->src.FilmsTheWindow()) return finishWindowRecording();
  std::unique_ptr<recording> r = releaseRecording();
  if (!r) return;
  beginRecordWrite(r->out->Finish());
}

void App::beginRecordWrite(movie::Job job) {
  recWrite_ = std::move(job);
  status_ = i18n::T(kWriting);
  lastRecord_ = status_;
}

void App::stepRecordWrite() {
  if (recWrite_.Absent() || !recWrite_.Done()) return;
  auto res = recWrite_.Result();
  recWrite_ = {};
  if (!res) {
    // A cancelled write was said when it was cancelled.
    if (res.error().Is(base::ErrKind::Canceled)) return;
    return reportRecordFailure(res.error());
  }
  if (leaveWhenRecorded_) {
    recordRun_.paths = res->Paths;
    recordRun_.warnings = res->Warnings;
  }
  for (const std::string& w : res->Warnings) {
    status_ = i18n::Tf("the recording failed: %s", userError(w));
    lastRecord_ = status_;
  }
  if (res->Paths.empty()) return;
  // The files are said and shown as an export's is (every one: a GIF and
  // its video); the Export pane keeps its own line.
  status_ = wroteFiles(res->Paths, true);
  lastRecord_ = wroteFiles(res->Paths, false);
  revealAfterExport(res->Paths.front());
  // A video that was not written is said after the file that was.
  for (const std::string& w : res->Warnings) {
    status_ += " — " + userError(w);
    lastRecord_ += " — " + userError(w);
  }
}

// ---- stopping, cancelling, failing ----

void App::stopRecording() {
  if (!rec_ && writingRecording()) {
    cancelRecordWrite();
    status_ = i18n::T("stopped writing the recording");
    lastRecord_ = status_;
    return;
  }
  if (rec_ && rec_->src.RunsUntilStopped()) return finishRecording();
  cancelRecording();
}

void App::cancelRecordWrite() {
  recWrite_.Cancel();
  recWrite_ = {};
}

void App::cancelRecording() { cancelRecordingBecause(i18n::T("recording cancelled")); }

void App::cancelRecordingBecause(std::string_view message) {
  const bool writing = writingRecording();
  if (writing) cancelRecordWrite();
  std::unique_ptr<recording> r = releaseRecording();
  if (!r && !writing) return;
  if (r) r->abandon();
  status_ = message;
  lastRecord_ = status_;
}

void App::failRecording(const base::Error& e) {
  if (writingRecording()) cancelRecordWrite();
  if (std::unique_ptr<recording> r = releaseRecording()) r->abandon();
  reportRecordFailure(e);
}

void App::reportRecordFailure(const base::Error& e) {
  // The Export pane keeps its own line.
  std::string exportLine = std::move(lastExport_);
  reportWriteFailure(i18n::T("the recording failed"), e);
  lastExport_ = std::move(exportLine);
  lastRecord_ = status_;
}

void App::endRecordingForDocumentSwap() {
  // A window recording films the window, whatever document it shows; a
  // write under way holds frames already taken and runs to its end.
  if (!rec_ || rec_->src.FilmsTheWindow()) return;
  if (std::unique_ptr<recording> r = releaseRecording()) r->abandon();
  status_ = i18n::T("recording cancelled — the project changed");
  lastRecord_ = status_;
}

// ---- the Recorder pane and -record ----

void App::ShowRecorder() { showPane(kKindRecorder, i18n::T("recorder")); }

base::Status App::RecordOnce() {
  scripted_ = true;
  ShowRecorder();
  if (views::ParseRecordSource(cfg_.RecordSource) == views::RecordSource::Canvas)
    return base::Fail(i18n::T("a canvas recording needs somebody drawing, so it cannot be scripted"));
  startRecording();
  if (!rec_) return base::Fail(lastRecord_);
  leaveWhenRecorded_ = true;
  recordRun_ = {};
  return {};
}

int App::RecordRunReport(std::string& out, std::string& err) const {
  if (!leaveWhenRecorded_) return -1;
  out.clear();
  err.clear();
  for (const std::string& p : recordRun_.paths) out += i18n::Tf("wrote %s", p) + "\n";
  for (const std::string& w : recordRun_.warnings) err += i18n::Tf("warning: %s", w) + "\n";
  if (recordRun_.paths.empty()) {
    err += i18n::Tf("cannot record: %s", lastRecord_) + "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
