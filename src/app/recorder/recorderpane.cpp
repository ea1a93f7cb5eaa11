// The Recorder pane on the application's side: what it shows (its model,
// rebuilt for every draw, so nothing here waits or searches), what its
// answers do (the values stored when they really changed, then at most one
// request), the seven option menus and the background colour wheel.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/dialogs/colorroute.h"
#include "app/recorder/recorderpane.h"
#include "i18n/i18n.h"
#include "movie/encoder.h"

namespace app {

namespace {

// The most loops, and the longest recording in seconds.
constexpr int kMostLoops = 16;
constexpr float kLongestSecs = 20;

bool sameColor(rl::Color a, rl::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Which note an encoder capability gives: 0 none, 1 the graphics card, 2
// the processor.
int encoderNoteKind(const std::pair<movie::Capability, bool>& known) {
  if (!known.second || !known.first.Why.empty()) return 0;
  return known.first.Hardware() ? 1 : 2;
}

std::string_view encoderNoteText(int kind) {
  if (kind == 1) return i18n::TV("encoded by the graphics card, which costs the app almost nothing");
  if (kind == 2) return i18n::TV("encoded by the processor — this one shares a core with the app");
  return {};
}

}  // namespace

std::string_view recordEncoderNote() { return encoderNoteText(encoderNoteKind(movie::Known())); }

std::string_view App::keptEncoderNote() {
  // The probe answers once per run: asked until it has, then remembered
  // (asking copies its texts).
  if (encoderNoteKind_ < 0) {
    const auto known = movie::Known();
    if (known.second) encoderNoteKind_ = encoderNoteKind(known);
    return encoderNoteText(encoderNoteKind(known));
  }
  return encoderNoteText(encoderNoteKind_);
}

bool App::haveFFmpeg() {
  // Searched once per run by the library; remembered here, since asking
  // copies the path.
  if (haveFFmpeg_ < 0) haveFFmpeg_ = movie::FFmpeg().second ? 1 : 0;
  return haveFFmpeg_ == 1;
}

bool App::recordPaperOpaque() {
  // The answer reads one channel of the live common values; it is asked
  // again only when that entry moved, since asking builds the parameter
  // list.
  const std::optional<float> alpha = vectorValues("common").Get("paper.a");
  if (!paperKnown_ || alpha != paperAlpha_) {
    paperOpaque_ = vectorPaperOpaque();
    paperAlpha_ = alpha;
    paperKnown_ = true;
  }
  return paperOpaque_;
}

std::string_view App::recordBackgroundKey() const {
  return cfg_.RecordBackground.empty() ? std::string_view("view") : std::string_view(cfg_.RecordBackground);
}

views::RecorderModel App::recorderModel() {
  views::RecorderModel m;
  m.Plan = recordPlan();
  m.Source = views::ParseRecordSource(cfg_.RecordSource);
  const bool phrase = m.Source.FilmsThePhrase();
  const shotView v = lookingThroughAnglesFrom(phrase ? kKindRig3D : kKindView3D);
  m.Following = v.live;
  {
    int loops = std::clamp(cfg_.RecordLoops, 1, kMostLoops);
    const float secs = views::PhraseSeconds(*doc_);
    if (secs > 0)
      while (loops > 1 && float(loops) * secs > kLongestSecs) --loops;
    m.LoopsFitted = loops;
    m.PhraseCut = secs > kLongestSecs;
  }
  std::tie(m.W, m.H) = recordShotSizeIn(m.Source, v.w, v.h);
  m.HaveFFmpeg = haveFFmpeg();
  movie::Warm();
  m.Size = views::RecordSizePx(cfg_.RecordSize);
  m.Fit = cfg_.RecordFitOn();
  m.Motion = views::ParseRecordMotion(cfg_.RecordMotion);
  m.WhyNoMotion = views::WhyNoRecordMotion(m.Source);
  m.WhyNoTurns = views::WhyNoRecordTurns(m.Source, m.Motion);
  m.WhyNoSecs = views::WhyNoRecordSeconds(m.Source);
  m.Loops = std::max(1, cfg_.RecordLoops);
  m.WhyNoLoops = views::WhyNoRecordLoops(m.Source);
  m.WhyNoFit = views::WhyNoRecordFit(m.Source);
  m.Quality = movie::ParseQuality(cfg_.RecordQuality);
  m.Shape = views::ParseShotShape(cfg_.RecordShape);
  m.Background = recordBackgroundKey();
  m.BackgroundNote = views::RecordBackgroundNote(m.Source, recordPaperOpaque());
  m.GIF = cfg_.RecordGIFOn();
  m.MP4 = cfg_.RecordMP4;
  m.Frames = cfg_.RecordFrames;
  m.WhyNoGIF = views::WhyNoRecordGIF(m.Source, m.Plan.FPS);
  m.WhyNot = whyNoRecording();
  m.Last = lastRecord_;
  m.Canvas = views::PlanCanvasRecording(m.Plan.FPS, cfg_.RecordCanvasMaxMins);
  m.Window = windowPlan();
  m.WindowSize = cfg_.RecordWindowSize;
  m.FooterKeys = cfg_.RecordKeysInFooter;
  m.Encoder = keptEncoderNote();
  if (const recording* r = recordingNow()) {
    views::RecordProgress p;
    p.Done = r->i;
    p.Total = r->total;
    p.Frac = r->Progress();
    m.Busy = p;
    m.Paused = r->paused;
    m.WhyNoPause = views::WhyNoRecordPause(r->src);
  } else if (writingRecording()) {
    const movie::Job& j = RecordWrite();
    views::RecordProgress p;
    std::tie(p.Done, p.Total) = j.Written();
    p.Frac = j.Progress();
    p.Writing = true;
    m.Busy = p;
    m.WhyNoPause = i18n::TV("the frames are all taken — this is the file being written");
  } else {
    m.WhyNoPause = views::WhyNoRecordPause(m.Source);
  }
  return m;
}

void App::storeRecorderChange(bool held) {
  if (held) {
    // A slider is held: the values apply now, the file waits for the
    // release.
    ++cfgGen_;
    heldRecorderWrite_ = true;
    return;
  }
  heldRecorderWrite_ = false;
  saveConfig();
}

void App::flushRecorderWrite(bool now) {
  if (!heldRecorderWrite_) return;
  if (!now && (!ctx_.DragID().empty() || picker_.Edits(views::ColorTarget::Record))) return;
  heldRecorderWrite_ = false;
  saveConfig();
}

void App::applyRecorder(const views::RecorderAction& a) {
  if (a.Changed) {
    config::Config& c = cfg_;
    const auto now = std::tie(c.RecordSecs, c.RecordFPS, c.RecordTurns, c.RecordLoops, c.RecordGIF, c.RecordMP4,
                                 c.RecordFrames, c.RecordFit, c.RecordCanvasMaxMins, c.RecordWindowFPS,
                                 c.RecordWindowMaxMins, c.RecordWindowCursor, c.RecordWindowClicks,
                                 c.RecordKeysInFooter);
    const auto was = std::make_tuple(c.RecordSecs, c.RecordFPS, c.RecordTurns, c.RecordLoops, c.RecordGIF,
                                     c.RecordMP4, c.RecordFrames, c.RecordFit, c.RecordCanvasMaxMins,
                                     c.RecordWindowFPS, c.RecordWindowMaxMins, c.RecordWindowCursor,
                                     c.RecordWindowClicks, c.RecordKeysInFooter);
    // The animation's length is not a setting: the seconds are stored only
    // while they are the user's to set.
    if (views::WhyNoRecordSeconds(views::ParseRecordSource(c.RecordSource)).empty()) c.RecordSecs = a.Secs;
    c.RecordFPS = a.FPS;
    c.RecordTurns = a.Turns;
    c.RecordLoops = a.Loops;
    c.SetRecordGIF(a.GIF);
    c.RecordMP4 = a.MP4;
    c.RecordFrames = a.Frames;
    c.SetRecordFit(a.Fit);
    c.RecordCanvasMaxMins = a.CanvasMins;
    c.RecordWindowFPS = a.WindowFPS;
    c.RecordWindowMaxMins = a.WindowMins;
    c.SetRecordWindowCursor(a.WindowCursor);
    c.SetRecordWindowClicks(a.WindowClicks);
    c.RecordKeysInFooter = a.FooterKeys;
    if (now != was) storeRecorderChange(!ctx_.DragID().empty());
  }
  if (a.SetBackground && a.Background != recordBackgroundKey()) {
    cfg_.RecordBackground.assign(a.Background);
    storeRecorderChange(false);
  }
  if (a.Start) return startRecording();
  if (a.Cancel) return stopRecording();
  if (a.Pause) return pauseRecording();
  if (a.PickSource) return openRecordSourceMenu(a.PickAt);
  if (a.PickSize) return openRecordSizeMenu(a.PickAt);
  if (a.PickShape) return openRecordShapeMenu(a.PickAt);
  if (a.PickQuality) return openRecordQualityMenu(a.PickAt);
  if (a.PickWindowSize) return openRecordWindowSizeMenu(a.PickAt);
  if (a.PickWindowQuality) return openRecordWindowQualityMenu(a.PickAt);
  if (a.PickMotion) return openRecordMotionMenu(a.PickAt);
  if (a.PickBackground) return openRecordBackgroundWheel(a.PickAt);
  if (a.ShowFolder) return showExportsFolder();
}

// ---- the seven menus ----

void App::openRecordSourceMenu(rl::Rectangle at) {
  openMenuUnder(recordSourceMenu_, "recordsourcemenu", at, views::RecordSourceNames());
}
void App::openRecordSizeMenu(rl::Rectangle at) {
  openMenuUnder(recordSizeMenu_, "recordsizemenu", at, views::RecordSizeNames());
}
void App::openRecordShapeMenu(rl::Rectangle at) {
  openMenuUnder(recordShapeMenu_, "recordshapemenu", at, views::ShotShapeNames());
}
void App::openRecordMotionMenu(rl::Rectangle at) {
  openMenuUnder(recordMotionMenu_, "recordmotionmenu", at, views::RecordMotionNames());
}
void App::openRecordQualityMenu(rl::Rectangle at) {
  openMenuUnder(recordQualityMenu_, "recordqualitymenu", at, views::RecordQualityNames());
}
void App::openRecordWindowSizeMenu(rl::Rectangle at) {
  openMenuUnder(recordWindowSizeMenu_, "recordwindowsizemenu", at, views::WindowRecordSizeNames());
}
void App::openRecordWindowQualityMenu(rl::Rectangle at) {
  openMenuUnder(recordWindowQualityMenu_, "recordwindowqualitymenu", at, views::RecordQualityNames());
}

namespace {
// Stores v in *field and answers whether that changed it.
template <class T, class V>
bool store(T& field, const V& v) {
  if (field == v) return false;
  field = v;
  return true;
}
}  // namespace

// The setters store the pick's key; a pick outside the list, or the value
// already stored, writes nothing. They belong to the configuration, so a
// pick still counts when the pane that opened the menu has closed.
void App::setRecordSource(int i) {
  if (i < 0 || i >= views::RecordSource::Count) return;
  if (store(cfg_.RecordSource, views::RecordSource(i).Key())) saveConfig();
}
void App::setRecordSize(int i) {
  if (i < 0 || i >= int(views::RecordSizes.size())) return;
  if (store(cfg_.RecordSize, views::RecordSizes[size_t(i)])) saveConfig();
}
void App::setRecordShape(int i) {
  if (i < 0 || i >= views::kShotShapes) return;
  if (store(cfg_.RecordShape, views::Key(views::ShotShape(i)))) saveConfig();
}
void App::setRecordMotion(int i) {
  if (i < 0 || i >= views::RecordMotion::Count) return;
  if (store(cfg_.RecordMotion, views::RecordMotion(i).Key())) saveConfig();
}
void App::setRecordQuality(int i) {
  if (i < 0 || i >= 3) return;
  if (store(cfg_.RecordQuality, movie::Quality{i}.Key())) saveConfig();
}
void App::setRecordWindowSize(int i) {
  if (i < 0 || i >= int(views::WindowRecordSizes.size())) return;
  if (store(cfg_.RecordWindowSize, views::WindowRecordSizes[size_t(i)])) saveConfig();
}
void App::setRecordWindowQuality(int i) {
  if (i < 0 || i >= 3) return;
  if (store(cfg_.RecordWindowQuality, movie::Quality{i}.Key())) saveConfig();
}

void App::processRecorderMenu(std::string_view id, void (App::*set)(int)) {
  if (ui::Menu* m = recorderMenu(id))
    if (auto [i, picked] = m->Process(ctx_); picked) (this->*set)(i);
}

ui::Menu* App::recorderMenu(std::string_view id) {
  if (id == "recordsourcemenu") return &recordSourceMenu_;
  if (id == "recordsizemenu") return &recordSizeMenu_;
  if (id == "recordshapemenu") return &recordShapeMenu_;
  if (id == "recordqualitymenu") return &recordQualityMenu_;
  if (id == "recordmotionmenu") return &recordMotionMenu_;
  if (id == "recordwindowsizemenu") return &recordWindowSizeMenu_;
  if (id == "recordwindowqualitymenu") return &recordWindowQualityMenu_;
  return nullptr;
}

bool App::recorderMenuOpen(std::string_view id) const {
  const ui::Menu* m = const_cast<App*>(this)->recorderMenu(id);
  return m && m->popup().IsOpen();
}

// ---- the background wheel ----

void App::openRecordBackgroundWheel(rl::Rectangle at) {
  recordWheelKey_ = cfg_.RecordBackground;
  picker_.Open(views::ColorTarget::Record, {at.x, at.y + at.height}, views::ParseRecordBackground(recordBackgroundKey()));
}

void App::setRecordBackground(rl::Color c) {
  // The colour the stored key stands for already ("view", "check", "none"
  // included) stores nothing: merely opening the wheel keeps the key.
  if (sameColor(c, views::ParseRecordBackground(recordBackgroundKey()))) return;
  const std::string key = views::RecordBackgroundKey(c);
  if (key == recordBackgroundKey()) return;
  cfg_.RecordBackground = key;
  // While the wheel is open the colour applies now and is written once it
  // closes.
  storeRecorderChange(picker_.Edits(views::ColorTarget::Record));
}

// The background is held in memory while the picker is open and written
// once it closes; a cancel puts back the key it opened on.
constinit const colorRoute kRecordColorRoute{
    .target = views::ColorTarget::Record,
    .title = i18n::Mark("WHAT THE RECORDING SITS ON"),
    .every = &App::colorIntoRecord,
    .kept = &App::colorKeptInRecord,
    .cancelled = &App::colorCancelledInRecord,
};

void App::colorIntoRecord(views::ColorTarget, rl::Color c) { setRecordBackground(c); }

void App::colorKeptInRecord(views::ColorTarget, rl::Color) { flushRecorderWrite(true); }

void App::colorCancelledInRecord(views::ColorTarget, rl::Color) {
  // Cancel puts back the key stored at opening, whatever colours passed
  // through; the file still holds it, since nothing was written meanwhile.
  const bool back = cfg_.RecordBackground != recordWheelKey_;
  if (back) cfg_.RecordBackground = recordWheelKey_;
  if (heldRecorderWrite_) {
    heldRecorderWrite_ = false;
    ++cfgGen_;
  } else if (back) {
    saveConfig();
  }
}

}  // namespace app
