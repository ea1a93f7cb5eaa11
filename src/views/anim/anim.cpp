// The animation pane's state, playback and toolbar: the effective timing,
// the active phrase, the playback step with its carried fraction of a tick,
// the pose at the playhead put on the rig, and the four groups of the bar
// (play, tempo, phrase, key). The plan is solved once for its shape and
// kept; its items read the frame's decisions when they are drawn.
#include "views/anim/anim.h"

#include <algorithm>
#include <cmath>

#include "base/textcase.h"
#include "doc/document.h"
#include "doc/rig.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/slider.h"

namespace views {

namespace {

// Widths of the icon buttons, the tempo slider and the phrase name field in the bar.
constexpr float kIconItem = 26, kSliderW = 150, kNameW = 120;
constexpr ui::Icon kIconPlay = 109, kIconStop = 108;

// The shared reason that disables both Play and Stop.
std::string_view noPhrase() { return i18n::TV("there is no phrase to play"); }

}  // namespace

// Any value not in kAnimDivisions falls back to 4, so a stored Div the table does not hold is
// shown and used as 4.
int effectiveDiv(int div) {
  for (int d : kAnimDivisions)
    if (d == div) return div;
  return 4;
}

// Steps to the next entry of kAnimDivisions, wrapping from the last entry to the first.
int nextDiv(int div) {
  for (size_t i = 0; i < kAnimDivisions.size(); ++i)
    if (kAnimDivisions[i] == div) return kAnimDivisions[(i + 1) % kAnimDivisions.size()];
  // Not in the table: the one in force is 4, whose next is 6 — but a value
  // the table does not hold starts the cycle.
  return div == 0 ? 6 : 1;
}

// Cycles 2 through 7 beats: 7 goes to 2, an unset or non-positive value counts as 4 and goes to 5,
// and anything above 7 goes back to 2.
int nextMetre(int64_t beats) {
  const int64_t now = beats > 0 ? beats : 4;
  const int64_t next = now + 1;
  return next >= 2 && next <= 7 ? int(next) : 2;
}

// Cycles 1 through 8 bars: 8, 0 or a negative count go to 1.
int nextBars(int64_t bars) {
  const int64_t next = bars + 1;
  return next >= 1 && next <= 8 ? int(next) : 1;
}

// Without an animation there is no phrase, and the timing is a default of 120 BPM and 4 beats;
// otherwise the active phrase and the rate its timing reports.
std::pair<const doc::Phrase*, doc::Timing> animPhrase(const doc::Document& d) {
  if (!d.Anim) return {nullptr, doc::Timing{120, 4}};
  return {d.Anim->Phrase(), d.Anim->Timing.Rate()};
}

// Creates the animation at 120 BPM in 4/4. An existing one with BPM 0 gets 120 back, and its beats
// are repaired only in that case.
doc::Anim& ensureAnim(doc::Document& d) {
  if (!d.Anim) {
    d.Anim = std::make_unique<doc::Anim>();
    d.Anim->Timing = doc::Timing{120, 4};
  } else if (d.Anim->Timing.BPM == 0) {
    d.Anim->Timing.BPM = 120;
    if (d.Anim->Timing.BeatsPerBar <= 0) d.Anim->Timing.BeatsPerBar = 4;
  }
  return *d.Anim;
}

std::unique_ptr<Anim> NewAnim() { return std::make_unique<Anim>(); }

// ---- playback ----------------------------------------------------------------------------

bool Anim::Advance(doc::Document& d, double dt) {
  // Stops itself when the phrase has gone, so the Play button's state follows.
  if (!Playing) return false;
  auto [ph, tm] = animPhrase(d);
  if (!ph) {
    Playing = false;
    return false;
  }
  // The first frame after Play moves nothing, so the time since the last frame does not jump the
  // playhead.
  if (freshPlay) {
    freshPlay = false;
    dt = 0;
  }
  // A frame time of 0, below it or not a number moves nothing; a stalled
  // frame of many seconds moves the playhead as far as the tempo says.
  if (!(dt > 0)) dt = 0;
  dt = std::min(dt, 1e6);
  // Beats are BPM × seconds / 60. At 120 BPM a frame of 1/60 s is 1/30 beat; the whole ticks move
  // the playhead, and the fraction stays in remainder for later frames.
  remainder += double(tm.BPM) * dt / 60 * double(doc::kTicksPerBeat);
  const double whole = std::floor(remainder);
  remainder -= whole;
  const doc::Tick L = ph->Length(tm);
  // Only the advance modulo the loop length is added, so a huge tick count is cut down before it
  // becomes a Tick; the playhead is wrapped before and after the addition.
  if (whole > 0 && L > 0) At = ph->Wrap(ph->Wrap(At, tm) + doc::Tick(std::fmod(whole, double(L))), tm);
  return applyPose(d, false);
}

// When recording, the change goes through edit.ChangingRig first; otherwise it is applied straight
// to the rig and marked with TouchRig. Either path gives false when there is no phrase or rig, or
// no pose at the playhead.
bool Anim::applyPose(doc::Document& d, bool record) {
  auto [ph, tm] = animPhrase(d);
  if (!ph || !d.Rig) return false;
  if (!ph->PoseInto(At, tm, pose_)) return false;
  if (record) {
    edit.ChangingRig(d);
    return d.Rig->ApplyPose(pose_);
  }
  if (!d.Rig->ApplyPose(pose_)) return false;
  d.TouchRig();
  return true;
}

// ---- the toolbar's actions ----------------------------------------------------------------

void Anim::togglePlay(const doc::Document& d) {
  Playing = !Playing;
  // Every start clears the carried fraction and marks the next Advance as the first.
  if (Playing) {
    remainder = 0;
    freshPlay = true;
    // Play after a pause goes on: Stop still goes back to where the first
    // Play found the playhead and the rig.
    if (haveBeforePlay_) return;
    // The playhead and rig pose that Stop will restore, taken only at the first Play since the
    // last Stop.
    wasAt = At;
    beforePlay_ = d.Rig ? d.Rig->CapturePose() : doc::Pose{};
    haveBeforePlay_ = true;
  }
}

void Anim::stop(doc::Document& d, AnimAction& act) {
  Playing = false;
  // The playhead returns to wasAt, set by the first Play or by a new phrase.
  At = wasAt;
  remainder = 0;
  // After a play the rig takes back the pose it had when playing began:
  // the phrase's pose at the playhead need not name every bone (a bone made
  // after the first key), and a bone it leaves out would keep the pose
  // playback left it in. Without a play, the pose at the playhead.
  if (haveBeforePlay_ && d.Rig) {
    if (d.Rig->ApplyPose(beforePlay_)) d.TouchRig();
    // The rig as it was saved is saved again: playing and stopping is no
    // change to keep.
    d.SettleRig();
  } else {
    applyPose(d, false);
  }
  // The next Play takes a new snapshot.
  haveBeforePlay_ = false;
  act.Status = i18n::T("stopped");
}

void Anim::newPhrase(doc::Document& d, AnimAction& act) {
  // Opened before ensureAnim, so creating the animation belongs to the same edit as the phrase.
  edit.ChangingRig(d);
  doc::Anim& a = ensureAnim(d);
  doc::Phrase p;
  p.Name = i18n::T("phrase");
  p.Bars = 2;
  p.Interp = doc::Interp::Smooth;
  // One key at tick 0 holds the current pose, or an empty pose when there is no rig.
  p.Keys.push_back(doc::Key{0, d.Rig ? d.Rig->CapturePose() : doc::Pose{}});
  a.Phrases.push_back(std::move(p));
  // The new phrase is the last one and becomes the active one; the playhead starts at its
  // beginning.
  a.Active = int(a.Phrases.size()) - 1;
  At = wasAt = 0;
  remainder = 0;
  act.Status = i18n::T("a phrase to fill");
}

void Anim::setTempo(doc::Document& d, int bpm) {
  edit.ChangingRig(d);
  ensureAnim(d).Timing.BPM = float(bpm);
}

void Anim::cycleMetre(doc::Document& d) {
  edit.ChangingRig(d);
  doc::Anim& a = ensureAnim(d);
  a.Timing.BeatsPerBar = nextMetre(a.Timing.BeatsPerBar);
}

void Anim::cycleBars(doc::Document& d) {
  doc::Phrase* p = d.Anim ? d.Anim->Phrase() : nullptr;
  // Returns before ChangingRig, so a click with no phrase opens no edit.
  if (!p) return;
  edit.ChangingRig(d);
  p->Bars = nextBars(p->Bars);
}

void Anim::toggleFeel(doc::Document& d) {
  doc::Phrase* p = d.Anim ? d.Anim->Phrase() : nullptr;
  if (!p) return;
  edit.ChangingRig(d);
  p->Interp = p->Interp == doc::Interp::Stepped ? doc::Interp::Smooth : doc::Interp::Stepped;
}

void Anim::rename(doc::Document& d, std::string_view typed) {
  doc::Phrase* p = d.Anim ? d.Anim->Phrase() : nullptr;
  // An empty or unchanged name is ignored without opening an edit.
  if (!p || typed.empty() || typed == p->Name) return;
  edit.ChangingRig(d);
  p->Name.assign(typed);
}

void Anim::keyPose(doc::Document& d, AnimAction& act) {
  doc::Phrase* p = d.Anim ? d.Anim->Phrase() : nullptr;
  if (!p || doc::Rig::Empty(d.Rig.get())) return;
  // The key lands at the playhead wrapped into the loop.
  const doc::Tick at = p->Wrap(At, d.Anim->Timing.Rate());
  edit.ChangingRig(d);
  // Looked up again after ChangingRig, so the key goes to the phrase active once that call
  // returns.
  p = d.Anim->Phrase();
  p->SetKey(at, d.Rig->CapturePose());
  act.Status = i18n::T("keyed");
}

void Anim::unkey(doc::Document& d, AnimAction& act) {
  doc::Phrase* p = d.Anim ? d.Anim->Phrase() : nullptr;
  if (!p) return;
  const doc::Tick at = p->Wrap(At, d.Anim->Timing.Rate());
  // No key at the wrapped playhead means no edit and no status message.
  if (p->KeyAt(at) < 0) return;
  edit.ChangingRig(d);
  d.Anim->Phrase()->RemoveKey(at);
  act.Status = i18n::T("key removed");
}

// ---- the bar -----------------------------------------------------------------------------

const ui::BarPlan& Anim::barPlan(ui::Context& ctx, std::string_view id, float w, doc::Document& d,
                                 AnimAction* act) {
  // Kept for the item callbacks, which run when the plan is drawn; Draw clears them again.
  barCtx_ = &ctx;
  barDoc_ = &d;
  barAct_ = act;
  if (barID_ != id) barID_.assign(id);
  auto [ph, tm] = animPhrase(d);
  // Refreshed every frame even when the plan is reused, because the items read these to decide
  // their enabled states and labels.
  now_.phrase = ph;
  now_.timing = tm;
  now_.onKey = ph && ph->KeyAt(ph->Wrap(At, tm)) >= 0;
  now_.rigEmpty = doc::Rig::Empty(d.Rig.get());
  // The key holds width, spacing, the PLAY caption's text and whether there is a phrase, since
  // that switches between the New phrase button and the phrase group.
  const barKey k{w, theme::GapTight, theme::WidgetH, i18n::TV("PLAY").data(), ph != nullptr};
  // The fitted labels that change with the document are measured again
  // when they change.
  const int beats = tm.BeatsPerBar, bars = ph ? ph->Bars : 0, feel = ph ? int(ph->Interp) : 0,
            div = effectiveDiv(Div);
  // The plan is solved again only when the key or one of the measured labels changes.
  if (k == barKey_ && beats == keptBeats_ && bars == keptBars_ && feel == keptFeel_ && div == keptDiv_) return bar_;
  keptBeats_ = beats;
  keptBars_ = bars;
  keptFeel_ = feel;
  keptDiv_ = div;

  ui::Bar bar = ui::NewBar();
  bar.Inset(theme::GapTight);
  bar.Group()
      .Caption(i18n::TV("PLAY"))
      .Item(kIconItem,
            [this](rl::Rectangle q) {
              ui::IconOpts o;
              o.Label = i18n::TV("Play");
              o.Tip = i18n::TV("runs the phrase at the tempo, round and round");
              if (!now_.phrase) o.Why = noPhrase();
              // A disabled button may still report a click; the && !o.Disabled keeps that from
              // acting.
              o.Disabled = !o.Why.empty();
              if (barCtx_->ToolButton(ui::IdBuf(barID_).Add(".play"), q, kIconPlay, Playing, o) && !o.Disabled)
                togglePlay(*barDoc_);
            })
      .Item(kIconItem, [this](rl::Rectangle q) {
        ui::IconOpts o;
        o.Label = i18n::TV("Stop");
        o.Tip = i18n::TV("puts the playhead back where it stood before playing began");
        if (!now_.phrase) o.Why = noPhrase();
        o.Disabled = !o.Why.empty();
        if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".stop"), q, kIconStop, o) && !o.Disabled)
          stop(*barDoc_, *barAct_);
      });
  bar.Group()
      .Caption(i18n::TV("TEMPO"))
      .ItemH(kSliderW, ui::SliderH(i18n::TV("BPM"), kSliderW),
             [this](rl::Rectangle q) {
               // The slider works on whole BPM between 20 and 300; a fractional tempo shows
               // truncated.
               int v = int(std::trunc(now_.timing.BPM));
               ui::SliderOpts o;
               o.Tip = i18n::TV("Beats a minute. It changes how fast the phrase plays and moves none of its keys");
               if (barCtx_->SliderIntOpts(ui::IdBuf(barID_).Add(".bpm"), q, i18n::TV("BPM"), &v, 20, 300, o))
                 setTempo(*barDoc_, v);
             })
      .Fit(ui::KeptText([beats] { return i18n::Tf("%d/4", beats); }, beats), [this](rl::Rectangle q) {
        ui::ButtonOpts o;
        o.Tip = i18n::TV(
            "Beats to the bar. A phrase is as many bars long whatever this says, so changing it re-times the loop "
            "rather than cutting it short");
        const int b = now_.timing.BeatsPerBar;
        if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".metre"), q,
                                ui::KeptText([b] { return i18n::Tf("%d/4", b); }, b), o))
          cycleMetre(*barDoc_);
      });
  // With no phrase the group is just a New phrase button; otherwise the name, length and feel of
  // the active phrase.
  if (!ph) {
    const std::string_view label = i18n::TV("New phrase");
    bar.Group().Caption(i18n::TV("PHRASE")).Fit(label, [this](rl::Rectangle q) {
      ui::ButtonOpts o;
      o.Primary = true;
      o.Tip = i18n::TV("Start a loop: two bars, with the pose you have now at its opening beat");
      if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".new"), q, i18n::TV("New phrase"), o))
        newPhrase(*barDoc_, *barAct_);
    });
  } else {
    const auto barsLabel = [](int n) {
      return ui::KeptText([n] { return i18n::N("%d bar", "%d bars", n, n); }, n);
    };
    bar.Group()
        .Caption(i18n::TV("PHRASE"))
        .Item(kNameW,
              [this](rl::Rectangle q) {
                // These items return early when the frame has no phrase.
                if (!now_.phrase) return;
                auto [typed, committed] =
                    barCtx_->TextInput(ui::IdBuf(barID_).Add(".name"), q, now_.phrase->Name, i18n::TV("name"));
                if (committed) rename(*barDoc_, typed);
              })
        .Fit(barsLabel(bars),
             [this, barsLabel](rl::Rectangle q) {
               if (!now_.phrase) return;
               ui::ButtonOpts o;
               o.Tip = i18n::TV(
                   "How long the loop is. Keys past the end are kept, so shortening a phrase and lengthening it "
                   "again loses nothing");
               if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".bars"), q, barsLabel(now_.phrase->Bars), o))
                 cycleBars(*barDoc_);
             })
        .Fit(feel == 1 ? i18n::TV("Stepped") : i18n::TV("Smooth"), [this](rl::Rectangle q) {
          if (!now_.phrase) return;
          const bool stepped = now_.phrase->Interp == doc::Interp::Stepped;
          ui::ButtonOpts o;
          o.Tip = stepped ? i18n::TV("Each key is held until the next one. Switch to Smooth to run between them "
                                     "instead")
                          : i18n::TV("The pose runs between the keys. Switch to Stepped for limited animation, "
                                     "which holds each key until the next");
          if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".feel"), q,
                                  stepped ? i18n::TV("Stepped") : i18n::TV("Smooth"), o))
            toggleFeel(*barDoc_);
        });
  }
  bar.Group()
      .Caption(i18n::TV("KEY"))
      .Fit(i18n::TV("Key the pose"),
           [this](rl::Rectangle q) {
             ui::ButtonOpts o;
             o.Primary = now_.phrase != nullptr;
             o.Tip = i18n::TV("Pin what the bones are doing now to the playhead");
             // Disabled with no phrase or with an empty rig.
             if (!now_.phrase || now_.rigEmpty) o.Why = i18n::TV("there is no phrase and no skeleton to key");
             o.Disabled = !o.Why.empty();
             if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".key"), q, i18n::TV("Key the pose"), o) && !o.Disabled)
               keyPose(*barDoc_, *barAct_);
           })
      .Fit(i18n::TV("Unkey"),
           [this](rl::Rectangle q) {
             ui::ButtonOpts o;
             o.Tip = i18n::TV("Take the key under the playhead out of the phrase");
             if (!now_.onKey) o.Why = i18n::TV("the playhead is not on a key");
             o.Disabled = !o.Why.empty();
             if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".unkey"), q, i18n::TV("Unkey"), o) && !o.Disabled)
               unkey(*barDoc_, *barAct_);
           })
      .Fit(ui::KeptText([div] { return i18n::Tf("1/%d", 4 * div); }, div), [this](rl::Rectangle q) {
        ui::ButtonOpts o;
        o.Tip = i18n::TV("The grid keys land on. Thirds are here because a triplet is not a rounded eighth");
        const int n = 4 * effectiveDiv(Div);
        if (barCtx_->ButtonOpts(ui::IdBuf(barID_).Add(".div"), q, ui::KeptText([n] { return i18n::Tf("1/%d", n); }, n),
                                o))
          cycleDiv();
      });
  bar.Fill();
  bar_ = bar.Solve(w);
  barKey_ = k;
  return bar_;
}

// ---- one frame -----------------------------------------------------------------------------

AnimAction Anim::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d) {
  AnimAction act;
  // Read and reset by TakeDrawn.
  drawn_ = true;
  if (id_ != id) id_.assign(id);
  // A gesture begun on another document is dropped; its edit was dropped
  // with that document.
  if ((scrubbing || dragKey) && gestureDoc_ != d.Serial()) endGestures(ctx);
  ui::Fill(r, theme::Bg);
  ui::Stack st = scroll.Begin(r);
  // Zero gap lets the single GapTight skip below set the space between bar and timeline.
  st.gap = 0;  // the rows are spaced by hand: gapTight between bar and lane
  const float w = std::max(st.Remaining().width, 0.0f);
  const ui::BarPlan& plan = barPlan(ctx, id, w, d, &act);
  const rl::Rectangle barRect = st.Row(plan.Height());
  plan.Draw(barRect);
  st.Skip(theme::GapTight);
  drawTimeline(ctx, id, st.Row(animBodyH()), d, act);
  scroll.End(ctx, id, st);
  // Settles any open edit after the bar and timeline have had their clicks this frame.
  edit.Settle(ctx, d);
  // Cleared so the plan's callbacks cannot reach a document or action after this frame.
  barCtx_ = nullptr;
  barDoc_ = nullptr;
  barAct_ = nullptr;
  return act;
}

// Reports whether Draw ran since the previous call, and resets the flag.
bool Anim::TakeDrawn() {
  const bool was = drawn_;
  drawn_ = false;
  return was;
}

void Anim::endGestures(ui::Context& ctx) {
  // The mouse is released only if this pane holds the grab.
  if ((scrubbing || dragKey) && ctx.GrabID() == id_) ctx.ReleaseMouse();
  scrubbing = dragKey = false;
  dragBase_.clear();
}

void Anim::EndEdits(ui::Context& ctx, doc::Document& d) {
  // Gestures end before the edit is closed.
  endGestures(ctx);
  edit.End(d);
}

}  // namespace views
