/*
 * Draws the Recorder pane as a scrolling stack of cards and returns what the user did as a
 * RecorderAction. Draw first copies the model's settings into the action, and each card then binds
 * its controls to the action's fields, so edits land in place and set Changed. Select buttons and
 * swatches instead raise one-shot flags, with PickAt giving the rectangle a menu should hang from.
 * The source decides the cards: the window gets its own card and no frame or background cards,
 * camera sources get the turn card, and the rest get the canvas card. A non-empty reason string
 * disables a control, and a disabled control ignores its input.
 */
#include "views/recorderpane.h"

#include <algorithm>
#include <array>
#include <new>
#include <type_traits>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/select.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/forms.h"
#include "views/recordstop.h"

namespace views {

namespace {

// Marked for the catalog here and translated at each use; it is the reason that disables Video and
// both quality selects.
constexpr std::string_view kNoFFmpeg = i18n::Mark("no ffmpeg on this machine");
// The longest fixed-length recording, in seconds.
constexpr int kLongest = 20;

// Any index outside [0, n) becomes 0, so a stored value past the end of a name table reads the
// table's first entry: clampIndex(5, 3) is 0.
int clampIndex(int i, int n) { return i >= 0 && i < n ? i : 0; }

// A form row holding a select button; true when it was clicked, with
// act.PickAt set to the button.
void selectRow(ui::Context& ctx, ui::Section& s, std::string_view id, std::string_view label, std::string_view value,
               std::string_view tip, std::string_view why, bool* flag, RecorderAction& act) {
  // The kept label width lines this row's caption up with the other labelled rows.
  const float lw = keptFieldLabelW();
  s.Row(theme::WidgetH, [&ctx, &act, id, label, value, tip, why, flag, lw](rl::Rectangle r) {
    const rl::Rectangle b = labelledRow(r, label, lw);
    ui::SelectOpts o;
    o.Tip = tip;
    o.Why = why;
    o.Disabled = !why.empty();
    // The reason check drops any click on a disabled select, so no flag is raised and PickAt keeps
    // its earlier value.
    if (ctx.SelectButtonOpts(id, b, value, o) && !o.Disabled) {
      *flag = true;
      act.PickAt = b;
    }
  });
}

// A switch row bound to *value; disabled (why not empty) it shows off and
// its result is ignored.
void switchRow(ui::Context& ctx, ui::Section& s, std::string_view id, std::string_view label, std::string_view hint,
               bool* value, std::string_view why, RecorderAction& act) {
  s.SwitchRow(label, hint, [&ctx, &act, id, label, hint, value, why](rl::Rectangle r) {
    ui::SwitchOpts o;
    if (!why.empty()) {
      o.Disabled = true;
      o.Why = why;
      // When disabled, the switch is drawn over a local false, so it shows off whatever is stored,
      // and any toggle lands on that local, leaving *value and Changed alone.
      bool off = false;
      ctx.SwitchRowOpts(id, r, label, hint, &off, o);
      return;
    }
    if (ctx.SwitchRowOpts(id, r, label, hint, value, o)) act.Changed = true;
  });
}

// The same whose reason is decided while the row draws (Mark clicks
// follows Draw the pointer of the same frame).
template <class Why>
void switchRowLate(ui::Context& ctx, ui::Section& s, std::string_view id, std::string_view label,
                   std::string_view hint, bool* value, Why why, RecorderAction& act) {
  s.SwitchRow(label, hint, [&ctx, &act, id, label, hint, value, why](rl::Rectangle r) {
    ui::SwitchOpts o;
    // The reason is asked for at draw time, after the rows above have drawn into act, so a switch
    // earlier in the same section can enable this one within the same frame.
    const std::string_view w = why();
    if (!w.empty()) {
      o.Disabled = true;
      o.Why = w;
      bool off = false;
      ctx.SwitchRowOpts(id, r, label, hint, &off, o);
      return;
    }
    if (ctx.SwitchRowOpts(id, r, label, hint, value, o)) act.Changed = true;
  });
}

// A slider row over an int or a float; a disabled one shows the action's
// value, with its reason alone as tooltip, and its result is ignored.
template <class T>
void sliderRow(ui::Context& ctx, ui::Section& s, std::string_view id, std::string_view label, T* value, T lo, T hi,
               std::string_view tip, std::string_view why, RecorderAction& act) {
  s.SliderRow(label, [&ctx, &act, id, label, value, lo, hi, tip, why](rl::Rectangle r) {
    ui::SliderOpts o;
    o.Tip = tip;
    // A disabled slider is bound to a copy of the action's value: it still shows that value, a
    // drag moves only the copy, and the tooltip is the reason alone.
    T shown = *value;
    T* bound = value;
    if (!why.empty()) {
      o.Disabled = true;
      o.Why = why;
      o.Tip = {};
      bound = &shown;
    }
    bool changed;
    // Chosen at compile time: an int goes to the whole-number slider and any other type to the
    // float one.
    if constexpr (std::is_same_v<T, int>) {
      changed = ctx.SliderIntOpts(id, r, label, bound, lo, hi, o);
    } else {
      changed = ctx.SliderOpts(id, r, label, bound, lo, hi, o);
    }
    // Checking Disabled again keeps a change reported by a copy-bound slider from marking the
    // action.
    if (changed && !o.Disabled) act.Changed = true;
  });
}

// Every control id in the pane is the pane's id with a suffix, so two panes with different ids
// keep separate controls.
std::string_view suffixed(std::string_view id, std::string_view suffix) { return ui::KeepFrameText(id, suffix); }

}  // namespace

std::string_view windowSizeLabel(int n) {
  // A size listed in WindowRecordSizes takes the name at the same index; any other number, such as
  // 777, reads as a pixel count, "777 px".
  for (size_t i = 0; i < WindowRecordSizes.size(); ++i)
    if (WindowRecordSizes[i] == n) return ui::KeptText([i] { return WindowRecordSizeNames()[i]; }, i);
  return ui::KeptText([n] { return i18n::Tf("%d px", n); }, n);
}

std::string_view loopsTip(const RecorderModel& m) {
  // Cut is checked first: when the phrase runs past the longest recording, no loop count is
  // promised at all.
  if (m.PhraseCut) {
    return ui::KeptText(
        [] {
          return i18n::Tf(
              "the animation plays longer than the %d seconds a recording can last, so the film stops partway "
              "through it",
              kLongest);
        },
        kLongest);
  }
  // Only an ask above a positive fitted count gets this tip: Loops 16 with 10 fitting names 10,
  // while Loops 10 falls through to the plain tip.
  if (m.LoopsFitted > 0 && m.Loops > m.LoopsFitted) {
    const int fitted = m.LoopsFitted;
    return ui::KeptText(
        [fitted] {
          return i18n::Tf(
              "how many times the animation plays — %d is as many as fits in %d seconds, which is the longest a "
              "recording runs",
              fitted, kLongest);
        },
        fitted);
  }
  return i18n::TV("how many times the animation plays in the file — whole loops, so it ends where it began");
}

// n swatches plus one more cell for the colour-wheel button, all the same width.
std::span<const rl::Rectangle> recordSwatchCells(int n, rl::Rectangle r) { return ui::SplitEven(n + 1, r); }

void drawRecordSwatch(const RecordSwatch& s, rl::Rectangle r, bool chosen, bool hot) {
  const int ring = ui::RingFor(chosen, hot, true);
  // A checked swatch is an 8-pixel checkerboard clipped to its cell, with the ring drawn over it
  // separately; every other swatch is a chip in its colour.
  if (s.Check) {
    ui::Clip(r, [&] { ui::Checker(r, 8); });
    ui::SelectionRing(ring, r, theme::shape.RadiusControl);
    return;
  }
  ui::Chip(r, s.Color, ring);
}

float recordPauseW() {
  // Wide enough for either label, so the button keeps its width when Pause flips to Resume.
  return std::max(ui::ButtonW(i18n::TV("Pause")), ui::ButtonW(i18n::TV("Resume")));
}

std::string_view recordPauseLabel(bool paused) { return paused ? i18n::TV("Resume") : i18n::TV("Pause"); }

recordRowBoxes recordProgressRow(rl::Rectangle r) {
  const float stopW = ui::ButtonW(i18n::TV("Stop"));
  const float pauseW = recordPauseW();
  recordRowBoxes b;
  // The row is laid out from the right: Stop against the right edge, Pause a gap to its left, and
  // the bar takes what remains, clamped to zero width when the row is too narrow.
  b.stop = {r.x + r.width - stopW, r.y, stopW, r.height};
  b.pause = {b.stop.x - theme::Gap - pauseW, r.y, pauseW, r.height};
  b.bar = {r.x, r.y, std::max(0.0f, b.pause.x - theme::Gap - r.x), r.height};
  return b;
}

void recordAside(ui::Section& s, const RecorderModel& m) {
  // Writing shows an accent status, taking shows done over total, such as "3 / 120", and idle
  // shows the last result dimmed, or nothing when there is none.
  if (m.Busy) {
    if (m.Busy->Writing) {
      s.Status(i18n::TV("writing…"), theme::Accent);
      return;
    }
    const int done = m.Busy->Done, total = m.Busy->Total;
    s.Readout(ui::KeptText([done, total] { return i18n::Tf("%d / %d", done, total); }, done, total));
    return;
  }
  if (!m.Last.empty()) s.Status(m.Last, theme::Dim);
}

RecorderAction recorderActionFor(const RecorderModel& m) {
  // Each setting starts at the model's value, so an untouched frame hands back what was stored,
  // even a Loops value past its slider's end.
  RecorderAction act;
  act.Secs = m.Plan.Secs;
  act.FPS = m.Plan.FPS;
  act.Turns = m.Plan.Turns;
  act.Loops = m.Loops;
  act.GIF = m.GIF;
  act.MP4 = m.MP4;
  act.Frames = m.Frames;
  act.Fit = m.Fit;
  act.FooterKeys = m.FooterKeys;
  act.CanvasMins = m.Canvas.Mins;
  act.WindowFPS = m.Window.FPS;
  act.WindowMins = m.Window.Mins;
  act.WindowCursor = m.Window.Cursor;
  act.WindowClicks = m.Window.Clicks;
  return act;
}

std::unique_ptr<Recorder> NewRecorder() { return std::make_unique<Recorder>(); }

void Recorder::drawSourceCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                              RecorderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("SOURCE"));
  // The source is clamped before it indexes the name table; the note below is given the model's
  // value unclamped.
  const int src = clampIndex(m.Source, RecordSource::Count);
  selectRow(ctx, s, suffixed(id, ".source"), i18n::TV("Record"), i18n::TV(RecordSourceNameKeys()[size_t(src)]),
            i18n::TV("what the recording is of"), {}, &act.PickSource, act);
  s.Note(RecordSourceNote(m.Source, m.Following));
  switchRow(ctx, s, suffixed(id, ".footerkeys"), i18n::TV("Keys in the footer"),
            i18n::TV("start, pause and stop without coming back to this pane"), &act.FooterKeys, {}, act);
  s.DrawIn(st);
}

void Recorder::drawWindowCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                              RecorderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("THE WINDOW"));
  // The head shows the size that is written, OutW x OutH, not the captured window's size.
  const int w = m.Window.OutW, h = m.Window.OutH;
  s.Readout(ui::KeptText([w, h] { return i18n::Tf("%d x %d", w, h); }, w, h));
  selectRow(ctx, s, suffixed(id, ".winsize"), i18n::TV("Size"), windowSizeLabel(m.WindowSize),
            i18n::TV("the window's own size costs nothing; anything else is resampled by the encoder"), {},
            &act.PickWindowSize, act);
  sliderRow(ctx, s, suffixed(id, ".winfps"), i18n::TV("Frames a second"), &act.WindowFPS, 10, 60,
            i18n::TV("every frame costs the app a readback, so a high rate here slows down the very thing being "
                     "filmed"),
            {}, act);
  // Quality here is disabled only when ffmpeg is missing, and the stored step is clamped into the
  // three quality names.
  selectRow(ctx, s, suffixed(id, ".winquality"), i18n::TV("Video quality"),
            i18n::TV(RecordQualityNameKeys()[size_t(clampIndex(m.Window.Quality.step, 3))]),
            i18n::TV("how hard the encoder tries — this one is about the picture, not the file size"),
            m.HaveFFmpeg ? std::string_view{} : i18n::TV(kNoFFmpeg), &act.PickWindowQuality, act);
  sliderRow(ctx, s, suffixed(id, ".winmins"), i18n::TV("Stop after"), &act.WindowMins, 1, 60,
            i18n::TV("minutes — a take nobody stopped would otherwise fill the disk"), {}, act);
  if (!m.Encoder.empty()) s.Note(m.Encoder);
  switchRow(ctx, s, suffixed(id, ".wincursor"), i18n::TV("Draw the pointer"),
            i18n::TV("the real one is not in the recording, so this one is drawn in"), &act.WindowCursor, {}, act);
  // The reason closure reads the action through this pointer when its row draws, after Draw the
  // pointer has had this frame's click, so Mark clicks follows the pointer switch within the same
  // frame.
  const RecorderAction* a = &act;
  switchRowLate(ctx, s, suffixed(id, ".winclicks"), i18n::TV("Mark clicks"),
                i18n::TV("a ring where a button goes down"), &act.WindowClicks,
                [a] {
                  return a->WindowCursor ? std::string_view{}
                                         : i18n::TV("there is no pointer drawn to mark a click on");
                },
                act);
  s.DrawIn(st);
}

void Recorder::drawTurnCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                            RecorderAction& act) {
  // A phrase source renames the card THE LOOP; the same rows follow either way, and the model's
  // reasons decide which of them are inert.
  const bool phrase = m.Source.FilmsThePhrase();
  ui::Section s = ui::NewSection(phrase ? i18n::TV("THE LOOP") : i18n::TV("THE TURN"));
  const int frames = m.Plan.Frames;
  // The plan's frame count, in the singular or plural form, for example "120 frames".
  s.Readout(ui::KeptText([frames] { return i18n::N("%d frame", "%d frames", frames, frames); }, frames));
  selectRow(ctx, s, suffixed(id, ".motion"), i18n::TV("Camera"),
            i18n::TV(RecordMotionNameKeys()[size_t(clampIndex(m.Motion, RecordMotion::Count))]),
            i18n::TV("turn all the way round, hold still while the ground moves, or drift in small circles"),
            m.WhyNoMotion, &act.PickMotion, act);
  // Drift counts little circles; any other motion counts turns round the model.
  const std::string_view turnsTip =
      m.Motion == RecordMotion::Drift
          ? i18n::TV("how many little circles the camera makes — a whole number of them ends where it began")
          : i18n::TV("how far the camera goes round — one turn ends where it began, so the file loops without a jump");
  sliderRow<float>(ctx, s, suffixed(id, ".turns"), i18n::TV("Turns"), &act.Turns, 0.25f, 4, turnsTip, m.WhyNoTurns,
                   act);
  // The Loops tip is built from the model's counts, so it can name how many loops fit.
  sliderRow(ctx, s, suffixed(id, ".loops"), i18n::TV("Loops"), &act.Loops, 1, 16, loopsTip(m), m.WhyNoLoops, act);
  sliderRow<float>(ctx, s, suffixed(id, ".secs"), i18n::TV("Seconds"), &act.Secs, 1, float(kLongest),
              i18n::TV("how long the recording runs for"), m.WhyNoSecs, act);
  const std::string_view fpsTip = ui::KeptText(
      [] { return i18n::Tf("above %d a GIF cannot keep the rate, so a fast recording is video only", kGIFMaxFPS); });
  // The rate slider runs from 5 to 240 over act.FPS, the same field the canvas card's rate slider
  // edits.
  sliderRow(ctx, s, suffixed(id, ".fps"), i18n::TV("Frames a second"), &act.FPS, 5, 240, fpsTip, {}, act);
  s.DrawIn(st);
}

void Recorder::drawCanvasCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                              RecorderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("THE CANVAS"));
  const int most = m.Canvas.MaxFrames;
  // The canvas plan's cap: 30 a second for 10 minutes reads "up to 18000 frames".
  s.Readout(ui::KeptText([most] { return i18n::Tf("up to %d frames", most); }, most));
  const std::string_view fpsTip = ui::KeptText([] {
    return i18n::Tf("how fast the film plays, and the most frames a second it will take — above %d a GIF cannot keep up",
                    kGIFMaxFPS);
  });
  sliderRow(ctx, s, suffixed(id, ".fps"), i18n::TV("Frames a second"), &act.FPS, 5, 240, fpsTip, {}, act);
  sliderRow(ctx, s, suffixed(id, ".canvasmins"), i18n::TV("Stop after"), &act.CanvasMins, 1, 60,
            i18n::TV("minutes of film, not minutes at the desk — thinking time takes no frames, and a take nobody "
                     "stopped would otherwise fill the disk"),
            {}, act);
  s.Note(i18n::TV("press Record and draw; press Stop when you are done"));
  s.DrawIn(st);
}

void Recorder::drawFrameCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                             RecorderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("THE FRAME"));
  const int w = m.W, h = m.H, px = m.Size;
  s.Readout(ui::KeptText([w, h] { return i18n::Tf("%d x %d", w, h); }, w, h));
  selectRow(ctx, s, suffixed(id, ".size"), i18n::TV("Size"),
            ui::KeptText([px] { return i18n::Tf("%d px", px); }, px),
            i18n::TV("the long edge — a recording pays this per frame, so a GIF grows with the square of it"), {},
            &act.PickSize, act);
  // The stored shape is clamped into the shot-shape table before its name is looked up.
  selectRow(ctx, s, suffixed(id, ".shape"), i18n::TV("Shape"),
            i18n::TV(ShotShapeKeys()[size_t(clampIndex(int(m.Shape), kShotShapes))]),
            i18n::TV("the camera looks up and down by a fixed amount, so a taller shape shows less of the model to "
                     "the sides, not more"),
            {}, &act.PickShape, act);
  // A non-empty WhyNoFit disables this switch, which then shows off.
  switchRow(ctx, s, suffixed(id, ".fit"), i18n::TV("Keep the model in frame"),
            i18n::TV("stands the camera back so nothing clips, at any point in the turn"), &act.Fit, m.WhyNoFit, act);
  s.DrawIn(st);
}

void Recorder::drawBackgroundCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                                  RecorderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("BACKGROUND"));
  const float lw = keptFieldLabelW();
  const std::string_view chosen = m.Background;
  s.Row(theme::WidgetH, [&ctx, &act, id, lw, chosen](rl::Rectangle r) {
    const rl::Rectangle area = labelledRow(r, i18n::TV("Sits on"), lw);
    const std::array<RecordSwatch, 5> list = RecordSwatches();
    const int n = int(list.size());
    const std::span<const rl::Rectangle> cells = recordSwatchCells(n, area);
    for (int i = 0; i < n; ++i) {
      const RecordSwatch& sw = list[size_t(i)];
      const rl::Rectangle cell = cells[size_t(i)];
      ui::IdBuf swid(id);
      swid.Add(".sw").Add(sw.Key);
      // Only an exact key match marks a swatch as chosen, so a key that matches none leaves every
      // swatch plain.
      const ui::ctlResult in = ctx.ctlInput(swid, cell, {false, {}, sw.Name, {}}, sw.Key == chosen);
      ctx.showTip(swid, in.tip);
      const bool hot = in.state == theme::State::Hover || in.state == theme::State::Held;
      drawRecordSwatch(sw, cell, sw.Key == chosen, hot);
      // A click hands over the swatch's key with SetBackground raised; PickAt is not touched.
      if (in.clicked) {
        act.SetBackground = true;
        act.Background = sw.Key;
      }
    }
    // The cell after the swatches holds the wheel button, which sets PickBackground and anchors
    // the picker at that cell.
    const rl::Rectangle last = cells[size_t(n)];
    ui::IconOpts o;
    o.Tip = i18n::TV("any other colour");
    if (ctx.IconButtonOpts(ui::IdBuf(id).Add(".pick"), last, ui::IconSwatches, theme::Dim, o)) {
      act.PickBackground = true;
      act.PickAt = last;
    }
  });
  if (!m.BackgroundNote.empty()) s.Note(m.BackgroundNote);
  s.DrawIn(st);
}

void Recorder::recordRow(ui::Context& ctx, std::string_view id, ui::Section& s, const RecorderModel& m,
                         RecorderAction& act) {
  // Idle: Record and Show folder go in one button group, and a non-empty WhyNot disables only
  // Record.
  if (!m.Busy) {
    ui::ButtonGroup g = ui::NewButtonGroup(suffixed(id, ".do"));
    ui::ButtonOpts rec;
    rec.Primary = true;
    rec.Tip = i18n::TV("turn the model and write it out, one frame at a time");
    rec.Why = m.WhyNot;
    rec.Disabled = !m.WhyNot.empty();
    bool* start = &act.Start;
    g.Button("record", i18n::TV("Record"), rec, [start] { *start = true; });
    ui::ButtonOpts folder;
    folder.Tip = i18n::TV("open the exports folder this lands in");
    bool* show = &act.ShowFolder;
    g.Button("folder", i18n::TV("Show folder"), folder, [show] { *show = true; });
    // The row draws when the card does, after this returns: the group goes
    // into frame scratch with it.
    const ui::ButtonGroup* gp =
        ::new (ui::FrameAlloc(sizeof(ui::ButtonGroup), alignof(ui::ButtonGroup))) ui::ButtonGroup(std::move(g));
    // Both lambdas capture only the pointer into frame scratch, never the local group it was moved
    // from.
    s.RowFor([gp](float w) { return gp->HFor(w); }, [&ctx, gp](rl::Rectangle r) { gp->DrawIn(ctx, r); });
    return;
  }
  // Busy: the progress, the reason and the paused state are copied, so the row lambda holds values
  // rather than reading the model later.
  const RecordProgress busy = *m.Busy;
  const std::string_view why = m.WhyNoPause;
  const bool paused = m.Paused;
  s.Row(theme::WidgetH, [&ctx, &act, id, busy, why, paused](rl::Rectangle r) {
    const recordRowBoxes b = recordProgressRow(r);
    ui::ProgressBar(b.bar, busy.Frac);
    ui::ButtonOpts po;
    po.Tip = i18n::TV("the paused stretch is left out of the film rather than held as a still");
    po.Why = why;
    po.Disabled = !why.empty();
    // A click on a disabled Pause is dropped by the Disabled check.
    if (ctx.ButtonOpts(ui::IdBuf(id).Add(".pause"), b.pause, recordPauseLabel(paused), po) && !po.Disabled)
      act.Pause = true;
    ui::ButtonOpts so;
    so.Tip = RecordStopTip(busy.Writing);
    // Stop keeps its label while writing; only its tip changes with busy.Writing.
    if (ctx.ButtonOpts(ui::IdBuf(id).Add(".cancel"), b.stop, i18n::TV("Stop"), so)) act.Cancel = true;
  });
}

void Recorder::drawOutputCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const RecorderModel& m,
                              RecorderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("OUTPUT"));
  // The aside goes in the card's head, to the right of the OUTPUT title.
  recordAside(s, m);
  switchRow(ctx, s, suffixed(id, ".gif"), i18n::TV("Animated GIF"),
            i18n::TV("plays anywhere, and needs nothing installed"), &act.GIF, m.WhyNoGIF, act);
  switchRow(ctx, s, suffixed(id, ".mp4"), i18n::TV("Video"),
            i18n::TV("smaller and sharper, through ffmpeg on this machine"), &act.MP4,
            m.HaveFFmpeg ? std::string_view{} : i18n::TV(kNoFFmpeg), act);
  // The model's value, not the action's: Video switched on enables this
  // from the next frame.
  const std::string_view whyNoQuality = !m.HaveFFmpeg ? i18n::TV(kNoFFmpeg)
                                        : !m.MP4 ? i18n::TV("only the video reads this, and it is switched off")
                                                 : std::string_view{};
  // The reason comes from the model: missing ffmpeg is named before Video being off.
  selectRow(ctx, s, suffixed(id, ".quality"), i18n::TV("Video quality"),
            i18n::TV(RecordQualityNameKeys()[size_t(clampIndex(m.Quality.step, 3))]),
            i18n::TV("how hard the encoder tries — the GIF is unaffected"), whyNoQuality, &act.PickQuality, act);
  switchRow(ctx, s, suffixed(id, ".frames"), i18n::TV("Keep the frames"),
            i18n::TV("the numbered PNGs the recording was made from"), &act.Frames, {}, act);
  // The record row comes last in the output card.
  recordRow(ctx, id, s, m, act);
  s.DrawIn(st);
}

RecorderAction Recorder::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, RecorderModel m) {
  // The action is filled before the size check, so even a zero-size pane returns the stored
  // values.
  RecorderAction act = recorderActionFor(m);
  // A pane with no width or no height draws nothing at all.
  if (!(r.width > 0 && r.height > 0)) return act;
  ctx.Surface(r, [&] {
    ui::Stack st = scroll.Begin(r);
    drawSourceCard(ctx, id, st, m, act);
    st.Skip(theme::GapSection);
    // The source picks the middle card: window, camera (turn or loop) or canvas.
    if (m.Source.FilmsTheWindow()) {
      drawWindowCard(ctx, id, st, m, act);
    } else if (m.Source.FilmsTheCamera()) {
      drawTurnCard(ctx, id, st, m, act);
    } else {
      drawCanvasCard(ctx, id, st, m, act);
    }
    st.Skip(theme::GapSection);
    // A window recording draws neither the frame card nor the background card.
    if (!m.Source.FilmsTheWindow()) {
      drawFrameCard(ctx, id, st, m, act);
      st.Skip(theme::GapSection);
      drawBackgroundCard(ctx, id, st, m, act);
      st.Skip(theme::GapSection);
    }
    drawOutputCard(ctx, id, st, m, act);
    scroll.End(ctx, id, st);
  });
  return act;
}

}  // namespace views
