// The animation pane's timeline: the lane (a ruler of bars and beats over a
// band of key diamonds, the playhead across both), the readout under it,
// and the two gestures a press in the lane starts — scrubbing the playhead
// and dragging a key — both on the pane's snapping grid.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "doc/document.h"
#include "doc/rig.h"
#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/anim/anim.h"

namespace views {

namespace {

// Maps ticks to lane x and back, snaps them to the pane's division grid, and turns a press in the
// lane into either a scrub of the playhead or a key drag that continues each frame until button 1
// is released. drawTimeline is the entry point: it lays out the lane rectangle that every mapping
// reads, runs the input, looks the phrase up again because the input may have changed it, and then
// draws the ruler, keys, playhead and readout. A key drag rebuilds the keys from the press-time
// copy in dragBase_, so keys it passes over come back. Every change to the playhead resets the
// playback remainder and puts the pose on the rig inside the pane's undo step.
constexpr int kTextSize = 13;
// drawRuler numbers beats only when each beat is at least this many pixels wide.
constexpr float kBeatLabelW = 26;

// Half-open: a point on the right or bottom edge is outside.
bool inside(rl::Vector2 p, rl::Rectangle r) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The grab margin lets a press a few pixels past either end still land. A press at right + 5
// clamps to L, which wraps to tick 0.
rl::Rectangle widened(rl::Rectangle r) { return {r.x - kAnimGrab, r.y, r.width + 2 * kAnimGrab, r.height}; }

rl::Rectangle bandOf(rl::Rectangle lane) {
  return {lane.x, lane.y + kAnimRulerH, lane.width, lane.height - kAnimRulerH};
}

}  // namespace

float animBodyH() { return kAnimLaneH + theme::GapTight + theme::RowH; }

// Rounds to the nearest whole pixel, with halves going down: 3.5 gives 3 and 3.6 gives 4. Lines
// are then drawn at x + 0.5 so they fill one pixel column.
float markEdgeF(float x) { return std::ceil(x - 0.5f); }

// Two triangles make the left and right halves, so each diamond records two triangle calls.
void drawDiamond(float x, float y, float r, rl::Color c) {
  rl::DrawTriangle({x - r, y}, {x, y + r}, {x, y - r}, c);
  rl::DrawTriangle({x, y - r}, {x, y + r}, {x + r, y}, c);
}

// ---- mapping -----------------------------------------------------------------------------

float Anim::xOf(doc::Tick t, doc::Tick L) const {
  // An empty loop maps every tick to the left edge rather than dividing by zero.
  if (L <= 0) return lane.x;
  return lane.x + float(t) * lane.width / float(L);
}

doc::Tick Anim::tickAt(float x, doc::Tick L) const {
  // The negated test also rejects a width that is not a number.
  if (!(lane.width > 0) || L <= 0) return 0;
  float f = (x - lane.x) / lane.width;
  if (!(f >= 0)) f = 0;  // also a pointer position that is not a number
  // Clamping to 1 makes a point past the right edge give L, which snapTick then wraps to 0.
  f = std::min(f, 1.0f);
  // In double precision: a loop of millions of ticks keeps its whole ticks.
  return std::min(doc::Tick(double(f) * double(L)), L);
}

doc::Tick Anim::snapTick(doc::Tick t, const doc::Phrase& ph, const doc::Timing& tm) const {
  // With 96 ticks a beat and division 4, s is 24. The max keeps a division finer than a tick from
  // giving a step of 0.
  const doc::Tick s = std::max<doc::Tick>(doc::kTicksPerBeat / effectiveDiv(Div), 1);
  // Rounds half up, then wraps. For example, 35 gives (35+12)/24*24 = 24, 36 gives 48, and 767
  // rounds to 768, which wraps to 0.
  return ph.Wrap((t + s / 2) / s * s, tm);
}

doc::Tick Anim::keyUnder(const doc::Phrase& ph, doc::Tick L, float x) const {
  doc::Tick best = -1;
  // Starting at kAnimGrab limits the pick to 9 px. The <= test accepts exactly 9 px and lets a
  // later key win a tie.
  float bestD = kAnimGrab;
  for (const doc::Key& k : ph.Keys) {
    // Keys outside [0, L) are not drawn on the lane, so they cannot be grabbed.
    if (k.At < 0 || k.At >= L) continue;
    const float dist = std::fabs(xOf(k.At, L) - x);
    // Keys are sorted: on a tie the later one wins.
    if (dist <= bestD) {
      bestD = dist;
      best = k.At;
    }
  }
  return best;
}

// ---- input -------------------------------------------------------------------------------

void Anim::handleInput(ui::Context& ctx, std::string_view id, doc::Document& d, const doc::Phrase& ph,
                       const doc::Timing& tm) {
  // A gesture in progress takes the input until its release, before any new press is looked at.
  if (dragKey) {
    continueKeyDrag(ctx, id, d);
    return;
  }
  if (scrubbing) {
    continueScrub(ctx, id, d, ph, tm);
    return;
  }
  if (!inside(ctx.Mouse, widened(lane)) || !ctx.MousePressed(1) || !ctx.Available(id)) return;
  const doc::Tick L = ph.Length(tm);
  // Records the document that this gesture began on.
  gestureDoc_ = d.Serial();
  // Only a press in the band over a key drags it. A press anywhere else, including empty band,
  // scrubs.
  if (inside(ctx.Mouse, widened(bandOf(lane)))) {
    if (const doc::Tick k = keyUnder(ph, L, ctx.Mouse.x); k >= 0) {
      dragKey = true;
      dragFrom = dragStart_ = k;
      // The keys as they were at the press. continueKeyDrag rebuilds from this copy on every move.
      dragBase_ = ph.Keys;
      ctx.GrabMouse(id);
      return;
    }
  }
  scrubbing = true;
  ctx.GrabMouse(id);
  // The press itself scrubs, so a plain click moves the playhead.
  scrubTo(d, ctx.Mouse.x, ph, tm);
}

void Anim::scrubTo(doc::Document& d, float x, const doc::Phrase& ph, const doc::Timing& tm) {
  const doc::Tick t = snapTick(tickAt(x, ph.Length(tm)), ph, tm);
  // A press that snaps to the tick already in force leaves playback running.
  if (t != At) {
    At = t;
    // A scrub ends the play: the next Play starts from here.
    Playing = false;
    haveBeforePlay_ = false;
  }
  remainder = 0;
  applyPose(d, true);
}

void Anim::continueScrub(ui::Context& ctx, std::string_view id, doc::Document& d, const doc::Phrase& ph,
                         const doc::Timing& tm) {
  if (!ctx.MouseDown(1)) {
    scrubbing = false;
    // Releases the grab only when this pane holds it.
    if (ctx.GrabID() == id) ctx.ReleaseMouse();
    return;
  }
  scrubTo(d, ctx.Mouse.x, ph, tm);
}

void Anim::continueKeyDrag(ui::Context& ctx, std::string_view id, doc::Document& d) {
  const auto end = [&] {
    dragKey = false;
    dragBase_.clear();
    if (ctx.GrabID() == id) ctx.ReleaseMouse();
  };
  if (!ctx.MouseDown(1)) {
    end();
    return;
  }
  // The phrase is fetched again each frame. If it has gone, the drag ends.
  doc::Phrase* ph = d.Anim ? d.Anim->Phrase() : nullptr;
  if (!ph) {
    end();
    return;
  }
  const doc::Timing tm = d.Anim->Timing.Rate();
  const doc::Tick t = snapTick(tickAt(ctx.Mouse.x, ph->Length(tm)), *ph, tm);
  remainder = 0;
  // No move starts no undo step and changes nothing.
  if (t == dragFrom) return;
  // If the dragged key is no longer there, the drag ends.
  const int at = ph->KeyAt(dragFrom);
  if (at < 0) {
    end();
    return;
  }
  edit.ChangingRig(d);
  ph = d.Anim->Phrase();
  // From the keys as they were at the press: a key passed over is back, and
  // only one at the tick the dragged key lands on is replaced.
  doc::Pose pose = std::move(ph->Keys[size_t(at)].Pose);
  ph->Keys = dragBase_;
  ph->RemoveKey(dragStart_);
  ph->SetKey(t, std::move(pose));
  dragFrom = t;
  At = t;
  applyPose(d, true);
}

// ---- drawing -----------------------------------------------------------------------------

void Anim::drawRuler(doc::Tick L, int beatsPerBar) const {
  const float top = lane.y, h = kAnimRulerH;
  const doc::Tick bar = doc::Tick(beatsPerBar) * doc::kTicksPerBeat;
  if (L <= 0 || bar <= 0) return;
  const double beats = double(L) / double(doc::kTicksPerBeat);
  const double beatW = double(lane.width) / beats;
  const double barW = beatW * beatsPerBar;
  // At most one mark a pixel column: beats only when they are 1 px apart,
  // and every k-th bar when bars are narrower than that.
  const bool showBeats = beatW >= 1;
  doc::Tick barStep = 1;
  // Shows every k-th bar so that marks stay at least 1 px apart: a bar 0.25 px wide gives k = 4.
  // The max guards against dividing by zero.
  if (barW < 1) barStep = doc::Tick(std::ceil(1 / std::max(barW, 1e-12)));
  const doc::Tick step = showBeats ? doc::kTicksPerBeat : bar * barStep;
  const bool beatLabels = beatW >= kBeatLabelW;
  char buf[24];
  for (doc::Tick t = 0; t < L; t += step) {
    const float x = markEdgeF(xOf(t, L));
    // When the step is a beat, every beatsPerBar-th mark falls on a bar.
    const bool isBar = t % bar == 0;
    if (isBar) {
      rl::DrawLineEx({x + 0.5f, top}, {x + 0.5f, top + h}, 1, theme::SectionRule());
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(t / bar + 1));
      ui::TextAtSize(x + 3, top + 1, buf, kTextSize, theme::TextLabel());
    } else {
      // Beat marks cover only the lower 45% of the ruler.
      rl::DrawLineEx({x + 0.5f, top + h - 0.45f * h}, {x + 0.5f, top + h}, 1, theme::OutlineQuiet());
      if (beatLabels) {
        // Beat numbers count from 1 within their bar.
        std::snprintf(buf, sizeof buf, "%lld",
                      static_cast<long long>((t / doc::kTicksPerBeat) % beatsPerBar + 1));
        ui::TextAtSize(x + 3, top + 1, buf, kTextSize, theme::TextNoteFaint());
      }
    }
  }
}

void Anim::drawKeys(const doc::Phrase& ph, doc::Tick L, doc::Tick at) const {
  const rl::Rectangle band = bandOf(lane);
  const float cy = band.y + band.height / 2;
  int past = 0;
  for (const doc::Key& k : ph.Keys) {
    // Keys at or past the loop's end are counted for the note, not drawn. Negative keys are
    // skipped uncounted.
    if (k.At >= L) {
      ++past;
      continue;
    }
    if (k.At < 0) continue;
    // The key under the wrapped playhead is drawn in the accent colour.
    drawDiamond(xOf(k.At, L), cy, 6, k.At == at ? theme::Accent : theme::Fg);
  }
  if (past > 0) {
    const std::string_view t =
        ui::KeptText([past] { return i18n::N("+%d past the end", "+%d past the end", past, past); }, past);
    const float w = ui::TextWidthAt(kTextSize, t);
    ui::TextAtSize(band.x + band.width - w - theme::Pad, cy - 8, t, kTextSize, theme::TextNoteFaint());
  }
}

void Anim::drawPlayhead(doc::Tick L, doc::Tick at) const {
  // The playhead's line spans the whole lane, with its diamond near the top.
  const float x = markEdgeF(xOf(at, L));
  rl::DrawLineEx({x + 0.5f, lane.y}, {x + 0.5f, lane.y + lane.height}, 1, theme::Accent);
  drawDiamond(x, lane.y + 2, 7, theme::Accent);
}

void Anim::drawTimeline(ui::Context& ctx, std::string_view id, rl::Rectangle row, doc::Document& d,
                        AnimAction& act) {
  auto [ph, tm] = animPhrase(d);
  // The lane is at least 1 px wide, so the mappings never divide by a zero width.
  lane = {row.x + theme::Pad, row.y, std::max(row.width - 2 * theme::Pad, 1.0f), kAnimLaneH};
  if (!ph) {
    ui::TextSized(kTextSize, {row.x, row.y, row.width, theme::RowH},
                  i18n::TV("no phrase yet — make one and key a pose into it"), theme::TextMuted());
    return;
  }
  handleInput(ctx, id, d, *ph, tm);
  // The input may have changed the phrase.
  std::tie(ph, tm) = animPhrase(d);
  if (!ph) return;
  const doc::Tick L = ph->Length(tm);
  // At may lie outside the loop and is wrapped only for display.
  const doc::Tick at = ph->Wrap(At, tm);
  ui::Field(bandOf(lane), ui::SurfaceInput, false, false);
  drawRuler(L, tm.BeatsPerBar);
  drawKeys(*ph, L, at);
  drawPlayhead(L, at);

  const doc::Tick barT = doc::Tick(tm.BeatsPerBar) * doc::kTicksPerBeat;
  // For example, at = 408 with 4 beats of 96 ticks gives barT 384, bar 2, beat 1 and rest 24,
  // shown as "bar 2 · beat 1 · +24".
  const int bar = int(at / barT + 1), beat = int(at % barT / doc::kTicksPerBeat + 1);
  const int rest = int(at % doc::kTicksPerBeat);
  const std::string_view text =
      ui::KeptText([bar, beat] { return i18n::Tf("bar %d · beat %d", bar, beat); }, bar, beat);
  char buf[160];
  std::string_view shown = text;
  if (rest != 0) {
    // The length is clamped because snprintf returns the untruncated length, or a negative value
    // on error.
    const int n = std::snprintf(buf, sizeof buf, "%.*s · %+d", int(text.size()), text.data(), rest);
    shown = std::string_view(buf, size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
  }
  ui::TextSized(kTextSize, {row.x, lane.y + kAnimLaneH + theme::GapTight, row.width, theme::RowH}, shown,
                theme::TextMuted());
  // A status set earlier this frame, such as a button's, takes precedence over the playing status.
  if (act.Status.empty() && Playing)
    act.Status = ui::KeptText([p = ph] { return i18n::Tf("playing %s", p->Name); }, ph->Name);
}

}  // namespace views
