// Filming the whole window: after each drawn frame, before it is shown, the
// back buffer is read into one fixed frame buffer, the pointer and a ring at
// each press are drawn into it, and it goes straight into the live encoder.
// Also the status bar's Record, Pause and Stop keys.
#include "app/app.h"
#include "app/recorder/recordcursor.h"
#include "flex/flex.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "views/recorder/recordstop.h"

namespace app {

namespace {

constexpr ui::Icon kIconRecord = 106, kIconPause = 107, kIconStop = 108;

}  // namespace

views::WindowPlan App::windowPlan() const {
  return views::PlanWindowRecording(rl::GetRenderWidth(), rl::GetRenderHeight(), cfg_.RecordWindowFPS,
                                    cfg_.RecordWindowSize, cfg_.RecordWindowMaxMins,
                                    movie::ParseQuality(cfg_.RecordWindowQuality), cfg_.RecordWindowCursorOn(),
                                    cfg_.RecordWindowClicksOn());
}

void App::startWindowRecording(const exporter::Targets& t) {
  auto r = std::make_unique<recording>();
  r->src = views::RecordSource::Window;
  r->wplan = windowPlan();
  r->total = r->wplan.MaxFrames;
  r->stems = t.Stems();
  // No encoder yet: the stream opens once the window's size has settled.
  rec_ = std::move(r);
}

void App::captureWindowFrame() {
  if (!rec_ || !rec_->src.FilmsTheWindow() || rec_->paused || rec_->Done()) return;
  recording& r = *rec_;
  const double now = ctx_.Frame().Time, every = 1.0 / double(std::max(1, r.wplan.FPS));
  if (r.i > 0 && now - r.capturedAt < every) return;
  if (!rl::LoadImageFromScreenInto(r.screen)) return;
  const int w = r.screen.width, h = r.screen.height;
  if (!r.stream) {
    // A window still being resized does not fix the film's size: the
    // stream opens on the second capture of one size.
    if (!r.sizeSettled(w, h)) {
      r.sawW = w;
      r.sawH = h;
      return;
    }
    if (!openWindowStream(r, w, h)) return;  // the recording is gone
  }
  const RecordBuffer buf{r.buf, r.wplan.InW, r.wplan.InH};
  fitIntoBuffer(buf, r.screen.data, w, h);
  const input::Frame& f = ctx_.Frame();
  drawRecordedCursor(buf, r.wplan,
                     recordedPointer({f.Mouse.X, f.Mouse.Y}, w, h, rl::GetScreenWidth(), rl::GetScreenHeight()),
                     f.BtnPressed != input::ButtonSet{});
  if (base::Status st = r.stream->Add(r.buf); !st) return failRecording(st.error());
  ++r.i;
  // The film plays at its rate: frames are due on a steady beat, not one
  // interval after whichever drawn frame came last (which would lose up to
  // a frame's time on every capture); a stall is not made up for.
  r.capturedAt = r.i == 1 || now - r.capturedAt >= 2 * every ? now : r.capturedAt + every;
}

bool App::openWindowStream(recording& r, int w, int h) {
  const views::WindowPlan p = r.wplan.At(w, h);
  // A stored output height can ask for anything: refused before the
  // encoder or the buffer is made.
  if (p.OutW > views::kMaxShotSide || p.OutH > views::kMaxShotSide) {
    failRecording(base::Error(i18n::T("the picture has to be at most 8192 pixels on a side")));
    return false;
  }
  auto s = movie::NewStream(r.stems, movie::Frame{p.InW, p.InH}, movie::Frame{p.OutW, p.OutH}, p.FPS,
                            movie::StreamWant{".window.mp4", p.Quality, projectDir_});
  if (!s) {
    failRecording(s.error());
    return false;
  }
  r.wplan = p;
  r.stream = std::move(*s);
  r.buf.assign(size_t(p.FrameBytes()), 0);
  r.w = p.OutW;
  r.h = p.OutH;
  status_ = i18n::Tf("recording the window at %d×%d — stop when you are done", p.OutW, p.OutH);
  return true;
}

void App::pauseRecording() {
  if (!rec_ || !rec_->src.RunsUntilStopped()) return;
  recording& r = *rec_;
  r.paused = !r.paused;
  if (r.paused) {
    status_ = i18n::T("recording paused");
    return;
  }
  // The pause is left out of the film, not held as a still.
  r.capturedAt = ctx_.Frame().Time;
  r.lastAt = r.capturedAt;
  status_ = i18n::T("recording again");
}

void App::finishWindowRecording() {
  std::unique_ptr<recording> r = releaseRecording();
  if (!r) return;
  if (!r->stream) {
    status_ = i18n::T("nothing was recorded");
    lastRecord_ = status_;
    return;
  }
  beginRecordWrite(r->stream->Finish());
}

void App::drawRecordKeys(const flex::Layout& l) {
  // The probe starts early, so that Record rarely waits for it.
  movie::Warm();
  auto at = [&](std::string_view key) {
    const auto f = l.Rect(key);
    return f ? rl::Rectangle{f->X, f->Y, f->W, f->H} : rl::Rectangle{};
  };
  // Read once: a click on Record enables Pause and Stop from the next frame.
  const recording* r = rec_.get();
  const bool recording = r != nullptr, writing = writingRecording(), paused = r && r->paused;
  const views::RecordSource src = r ? r->src : views::RecordSource();

  ui::IconOpts rec;
  rec.Label = i18n::TV("Record");
  rec.Tip = i18n::TV("starts filming whatever the Recorder pane is pointed at");
  rec.Why = recording ? i18n::TV("a recording is already running") : whyNoRecording();
  rec.Disabled = !rec.Why.empty();
  const bool recClicked = ctx_.PaneButtonOpts("status.rec", at("rec"), kIconRecord, theme::KeyTintRecord(), rec);

  ui::IconOpts pause;
  pause.Label = paused ? i18n::TV("Carry on") : i18n::TV("Pause");
  pause.Tip = paused ? i18n::TV("takes up the recording where it was paused")
                     : i18n::TV("stops taking frames; the file is still waiting for the rest");
  if (!recording && !writing) pause.Why = i18n::TV("nothing is being recorded");
  else if (writing) pause.Why = i18n::TV("the frames are all taken — this is the file being written");
  else pause.Why = views::WhyNoRecordPause(src);
  pause.Disabled = !pause.Why.empty();
  const bool pauseClicked = ctx_.PaneButtonOpts("status.recpause", at("recpause"), paused ? kIconRecord : kIconPause,
                                                theme::KeyTintPane(), pause);

  ui::IconOpts stop;
  stop.Label = views::RecordStopName(writing);
  stop.Tip = views::RecordStopTip(writing);
  if (!recording && !writing) stop.Why = i18n::TV("nothing is being recorded");
  stop.Disabled = !stop.Why.empty();
  const bool stopClicked = ctx_.PaneButtonOpts("status.recstop", at("recstop"), kIconStop, theme::KeyTintPane(), stop);

  if (recClicked) startRecording();
  else if (pauseClicked) pauseRecording();
  else if (stopClicked) stopRecording();
}

}  // namespace app
