#pragma once
// The animation pane: a toolbar (play, tempo, phrase, key) over a timeline
// lane that shows the active phrase's loop as a ruler of bars and beats over
// a band of key diamonds, with the playhead across both. The animation lives
// in the document; the pane keeps its playhead, its snapping division and
// its gestures, and changes the document through its DocEdit so that a click
// or a whole drag is one undo step. Playback and Stop pose the rig without
// an undo step.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/anim.h"
#include "rl/core/types.h"
#include "ui/bar.h"
#include "views/common/docedit.h"
#include "views/common/pane.h"
#include "views/common/panescroll.h"

namespace doc {
class Document;
}
namespace ui {
class Context;
}

namespace views {

// The snapping divisions of a beat, in button order.
inline constexpr std::array<int, 7> kAnimDivisions{1, 2, 3, 4, 6, 8, 16};
// The division in force: div when it is in the table, else 4.
int effectiveDiv(int div);
// The division after the one in force, wrapping from 16 to 1.
int nextDiv(int div);
// The metre and bars buttons' next values: one more, and the cycle's start
// (2 beats, 1 bar) past its end or for anything outside the cycle. Computed
// in 64 bits, so that a value from a file cannot overflow.
int nextMetre(int64_t beats);
int nextBars(int64_t bars);

// The active phrase (null when there is nothing to play) and the timing in
// force (a tempo of 20 to 300, beats per bar above 0).
std::pair<const doc::Phrase*, doc::Timing> animPhrase(const doc::Document& d);
// The document's animation, made at 120 BPM, 4/4 when missing; a stored
// tempo of exactly 0 is repaired on the way.
doc::Anim& ensureAnim(doc::Document& d);

// The lane's geometry.
inline constexpr float kAnimLaneH = 44, kAnimRulerH = 18, kAnimGrab = 9;
// The timeline row's height: the lane, gapTight and the readout row.
float animBodyH();
// x placed on a whole pixel, as vertical lines are.
float markEdgeF(float x);
// A filled diamond of half-diagonal r at (x, y).
void drawDiamond(float x, float y, float r, rl::Color c);

struct AnimAction {
  std::string Status;
};

struct Anim : PaneState, PaneBusy, PaneEdits {
  doc::Tick At = 0;  // the playhead; readers wrap it into the loop
  int Div = 0;       // the snapping division (0 reads as 4)
  bool Playing = false;
  doc::Tick wasAt = 0;  // where playing last started; Stop returns there
  rl::Rectangle lane{};
  PaneScroll scroll;
  DocEdit edit;
  bool scrubbing = false;
  bool dragKey = false;
  doc::Tick dragFrom = 0;  // the dragged key's tick now
  // The part of a tick playback has not moved yet, carried from frame to
  // frame so that the playhead keeps the tempo exactly.
  double remainder = 0;
  // The first step after Play counts no time: the frame time then may hold
  // a nap that ended when Play was pressed.
  bool freshPlay = false;
  // The rig's pose when playing last started, which Stop gives back;
  // held from Play until Stop.
  doc::Pose beforePlay_;
  bool haveBeforePlay_ = false;

  // One frame of the pane inside r.
  AnimAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d);
  // One playback step dt seconds on; true when the rig's pose changed.
  bool Advance(doc::Document& d, double dt);
  // Puts the phrase's pose at the playhead on the rig: inside the pane's
  // undo step with record, else with only the rig revision raised. True
  // when the pose changed.
  bool applyPose(doc::Document& d, bool record);
  doc::Pose pose_;  // the pose applied last, its storage kept from frame to frame
  bool Busy() const override { return Playing || scrubbing || dragKey; }
  bool TakeDrawn() override;
  void EndEdits(ui::Context& ctx, doc::Document& d) override;

  // ---- the toolbar's actions ----
  void togglePlay(const doc::Document& d);
  void stop(doc::Document& d, AnimAction& act);
  void newPhrase(doc::Document& d, AnimAction& act);
  void setTempo(doc::Document& d, int bpm);
  void cycleMetre(doc::Document& d);
  void cycleBars(doc::Document& d);
  void toggleFeel(doc::Document& d);
  void rename(doc::Document& d, std::string_view typed);
  void keyPose(doc::Document& d, AnimAction& act);
  void unkey(doc::Document& d, AnimAction& act);
  void cycleDiv() { Div = nextDiv(Div); }

  // ---- the timeline ----
  void drawTimeline(ui::Context& ctx, std::string_view id, rl::Rectangle row, doc::Document& d, AnimAction& act);
  void handleInput(ui::Context& ctx, std::string_view id, doc::Document& d, const doc::Phrase& ph,
                   const doc::Timing& tm);
  // The tick of the key nearest x (within 9 px, the later on a tie), or −1.
  doc::Tick keyUnder(const doc::Phrase& ph, doc::Tick L, float x) const;
  void scrubTo(doc::Document& d, float x, const doc::Phrase& ph, const doc::Timing& tm);
  void continueScrub(ui::Context& ctx, std::string_view id, doc::Document& d, const doc::Phrase& ph,
                     const doc::Timing& tm);
  void continueKeyDrag(ui::Context& ctx, std::string_view id, doc::Document& d);
  float xOf(doc::Tick t, doc::Tick L) const;
  doc::Tick tickAt(float x, doc::Tick L) const;
  // t on the division's grid (halfway goes to the later step), wrapped.
  doc::Tick snapTick(doc::Tick t, const doc::Phrase& ph, const doc::Timing& tm) const;
  void drawRuler(doc::Tick L, int beatsPerBar) const;
  void drawKeys(const doc::Phrase& ph, doc::Tick L, doc::Tick at) const;
  void drawPlayhead(doc::Tick L, doc::Tick at) const;
  void endGestures(ui::Context& ctx);

  // ---- frame state ----
  bool drawn_ = false;
  uint64_t gestureDoc_ = 0;  // the document the gesture in progress began on
  std::string id_;           // the pane's id, kept for ending gestures
  // The key drag works from the keys as they were at the press, so a key
  // passed over comes back once the dragged one moves on.
  std::vector<doc::Key> dragBase_;
  doc::Tick dragStart_ = 0;  // the dragged key's tick at the press

  // The toolbar, solved once for its shape and kept.
  const ui::BarPlan& barPlan(ui::Context& ctx, std::string_view id, float w, doc::Document& d, AnimAction* act);
  ui::BarPlan bar_;
  struct barKey {
    float w = -1, gap = 0, h = 0;
    const void* lang = nullptr;
    bool phrase = false;
    bool operator==(const barKey&) const = default;
  } barKey_;
  int keptBeats_ = -1, keptBars_ = -1, keptFeel_ = -1, keptDiv_ = -1;
  std::string barID_;
  ui::Context* barCtx_ = nullptr;
  doc::Document* barDoc_ = nullptr;
  AnimAction* barAct_ = nullptr;
  // What the bar shows this frame, read when it is declared.
  struct barNow {
    const doc::Phrase* phrase = nullptr;
    doc::Timing timing;
    bool onKey = false;
    bool rigEmpty = true;
  } now_;
};

std::unique_ptr<Anim> NewAnim();

}  // namespace views
