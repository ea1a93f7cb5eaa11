// The animation pane, headless: playback timing against an injected clock,
// the toolbar's actions, and the timeline's gestures and drawing.
#include "views/anim/anim.h"

#include <cmath>
#include <random>

#include "doc/document.h"
#include "doc/rig.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;

// A document with a two-bone rig and a phrase "wave" of the given bars
// holding keys at the given ticks, each turning the first bone by the tick.
std::unique_ptr<doc::Document> animDoc(int bars, std::initializer_list<doc::Tick> keys, float bpm = 120,
                                       int beats = 4) {
  auto d = doc::New(16, 16);
  d->Rig = std::make_unique<doc::Rig>();
  d->Rig->AddBone(0, "arm", doc::Xform{8, 8, 0, 0}, 4);
  d->Rig->AddBone(1, "hand", doc::Xform{4, 0, 0, 0}, 2);
  d->Anim = std::make_unique<doc::Anim>();
  d->Anim->Timing = doc::Timing{bpm, beats};
  doc::Phrase p;
  p.Name = "wave";
  p.Bars = bars;
  for (doc::Tick t : keys) p.Keys.push_back(doc::Key{t, doc::Pose{{{1, doc::Xform{0, 0, float(t) / 8, 0}}}}});
  d->Anim->Phrases.push_back(std::move(p));
  return d;
}

// ---- playback timing -------------------------------------------------------------------------

TEST(AnimPlayback, LongRunsKeepTheTempoExactly) {
  struct runCase {
    const char* name;
    float bpm;
    float dt;  // as the window clock hands it over, in single precision
    int64_t steps;
    doc::Tick ticks;
  };
  const runCase cases[] = {
      {"an hour at 60 fps, 120 BPM", 120, 1.0f / 60, 216000, 691200},
      {"a second at 20 BPM", 20, 1.0f / 60, 60, 32},
      {"a second at 60 BPM", 60, 1.0f / 60, 60, 96},
      {"ten minutes at 144 fps, 97 BPM", 97, 1.0f / 144, 86400, 93120},
      {"a minute at 24 fps, 300 BPM", 300, 1.0f / 24, 1440, 28800},
      {"a minute at 7 fps, 33 BPM", 33, 1.0f / 7, 420, 3168},
  };
  for (const runCase& c : cases) {
    auto d = animDoc(100000, {0}, c.bpm);
    Anim a;
    a.togglePlay(*d);
    a.Advance(*d, 0.5);  // the first step after Play counts no time
    EXPECT_EQ(a.At, 0) << c.name;
    for (int64_t i = 0; i < c.steps; ++i) a.Advance(*d, double(c.dt));
    EXPECT_NEAR(double(a.At), double(c.ticks), 1) << c.name;
  }
}

TEST(AnimPlayback, RandomFrameTimesFollowTheSumOfTime) {
  std::mt19937 rng(20261212);
  std::uniform_real_distribution<float> frame(1.0f / 240, 1.0f / 20), tempo(20, 300);
  for (int run = 0; run < 40; ++run) {
    const float bpm = std::round(tempo(rng));
    auto d = animDoc(3, {0, 96});
    d->Anim->Timing.BPM = bpm;
    const doc::Tick L = d->Anim->Phrase()->Length(d->Anim->Timing);
    Anim a;
    a.At = 100;
    a.togglePlay(*d);
    a.Advance(*d, double(frame(rng)));  // not counted
    double sum = 0;
    const int n = 500 + run * 97;
    for (int i = 0; i < n; ++i) {
      const float dt = frame(rng);
      sum += double(dt);
      a.Advance(*d, double(dt));
    }
    const doc::Tick want = (100 + doc::Tick(std::floor(double(bpm) * sum / 60 * 96))) % L;
    const doc::Tick diff = std::min((a.At - want + L) % L, (want - a.At + L) % L);
    EXPECT_LE(diff, 1) << "run " << run << " at " << bpm << " BPM";
  }
}

TEST(AnimPlayback, TheRemainderResetsWheneverThePlayheadIsSetByHand) {
  auto d = animDoc(2, {0, 192});
  Anim a;
  AnimAction act;
  const auto carry = [&] {
    a.Playing = true;
    a.freshPlay = false;
    a.remainder = 0;
    a.Advance(*d, 1.0 / 60);  // 3.2 ticks: 0.2 carried
    ASSERT_GT(a.remainder, 0.1);
  };
  carry();
  a.Playing = false;
  a.togglePlay(*d);
  EXPECT_EQ(a.remainder, 0) << "play";
  carry();
  a.stop(*d, act);
  EXPECT_EQ(a.remainder, 0) << "stop";
  carry();
  a.lane = {0, 0, 768, kAnimLaneH};
  a.scrubTo(*d, 100, *d->Anim->Phrase(), d->Anim->Timing);
  EXPECT_EQ(a.remainder, 0) << "scrub";
  carry();
  a.newPhrase(*d, act);
  EXPECT_EQ(a.remainder, 0) << "new phrase";
}

TEST(AnimPlayback, OddFrameTimesAndBadPhrasesNeitherCrashNorMove) {
  struct oddCase {
    const char* name;
    double dt;
    doc::Tick at;
  };
  const double nan = std::nan("");
  for (const oddCase& c : {oddCase{"zero", 0, 0}, oddCase{"negative", -1, 0}, oddCase{"not a number", nan, 0},
                           oddCase{"a stalled second at 120", 1.0, 192}, oddCase{"a huge stall", 1e300, -1}}) {
    auto d = animDoc(2, {0});
    Anim a;
    a.Playing = true;
    a.Advance(*d, c.dt);
    if (c.at >= 0) {
      EXPECT_EQ(a.At, c.at) << c.name;
    }
    EXPECT_GE(a.At, 0) << c.name;
    EXPECT_LT(a.At, 768) << c.name;
  }
  // Keys out of order, repeated and far outside the loop, a phrase without
  // keys, poses naming no bone, zero bars and beats from a file.
  auto d = animDoc(0, {5000, 96, 96, -40});
  d->Anim->Timing = doc::Timing{0, 0};
  d->Anim->Phrases[0].Keys[0].Pose.Bones[0].Bone = 77;
  Anim a;
  a.Playing = true;
  for (int i = 0; i < 200; ++i) a.Advance(*d, 1.0 / 30);
  d->Anim->Phrases[0].Keys.clear();
  EXPECT_FALSE(a.Advance(*d, 1.0 / 30));
  d->Anim->Active = 3;
  EXPECT_FALSE(a.Advance(*d, 1.0 / 30));
  EXPECT_FALSE(a.Playing) << "no phrase: playback stops";
}

// ---- the toolbar's rules ---------------------------------------------------------------------

TEST(AnimBar, ThePanesEdgeCases) {
  // A new pane snaps to 1/16.
  Anim fresh;
  EXPECT_EQ(effectiveDiv(fresh.Div), 4);
  auto d = animDoc(2, {0, 192});
  const doc::Phrase& ph = *d->Anim->Phrase();
  const doc::Timing tm = d->Anim->Timing.Rate();
  struct snapCase {
    doc::Tick in, out;
  };
  for (snapCase c : {snapCase{35, 24}, {36, 48}, {11, 0}, {12, 24}, {767, 0}, {768, 0}})
    EXPECT_EQ(fresh.snapTick(c.in, ph, tm), c.out) << c.in;

  // Play, Play, Stop.
  Anim a;
  a.At = 96;
  a.togglePlay(*d);
  EXPECT_TRUE(a.Playing);
  a.At = 300;
  a.togglePlay(*d);
  EXPECT_FALSE(a.Playing);
  EXPECT_EQ(a.At, 300) << "stops in place";
  AnimAction act;
  a.stop(*d, act);
  EXPECT_EQ(a.At, 96);
  EXPECT_EQ(act.Status, "stopped");

  // New phrase without a rig.
  auto bare = doc::New(8, 8);
  Anim n;
  n.At = 50;
  n.newPhrase(*bare, act);
  n.edit.End(*bare);
  ASSERT_TRUE(bare->Anim);
  ASSERT_EQ(bare->Anim->Phrases.size(), 1u);
  EXPECT_EQ(bare->Anim->Phrases[0].Name, "phrase");
  EXPECT_EQ(bare->Anim->Phrases[0].Bars, 2);
  ASSERT_EQ(bare->Anim->Phrases[0].Keys.size(), 1u);
  EXPECT_EQ(bare->Anim->Phrases[0].Keys[0].At, 0);
  EXPECT_TRUE(bare->Anim->Phrases[0].Keys[0].Pose.Bones.empty());
  EXPECT_EQ(bare->Anim->Timing, (doc::Timing{120, 4}));
  EXPECT_EQ(n.At, 0);
  EXPECT_EQ(act.Status, "a phrase to fill");
  EXPECT_TRUE(bare->Undo()) << "one undo step";
  EXPECT_FALSE(bare->Anim && !bare->Anim->Phrases.empty());

  // A stored tempo of 500 plays at 120.
  d->Anim->Timing.BPM = 500;
  EXPECT_EQ(animPhrase(*d).second.BPM, 120);
  EXPECT_EQ(animPhrase(*bare).second, (doc::Timing{120, 4}));

  // The metre and bars cycles, from the stored values a file may hold.
  struct cycleCase {
    int64_t from;
    int metre, bars;
  };
  const cycleCase cycles[] = {
      {4, 5, 5}, {7, 2, 8}, {2, 3, 3}, {0, 5, 1}, {-5, 5, 1}, {8, 2, 1}, {2147483647, 2, 1},
  };
  for (const cycleCase& c : cycles) {
    EXPECT_EQ(nextMetre(c.from), c.metre) << c.from;
    EXPECT_EQ(nextBars(c.from), c.bars) << c.from;
  }
  int m = 4;
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(m = nextMetre(m));
  EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 2, 3, 4}));

  // The division cycle.
  std::vector<int> divs;
  for (int v = 1, i = 0; i < 7; ++i) divs.push_back(v = nextDiv(v));
  EXPECT_EQ(divs, (std::vector<int>{2, 3, 4, 6, 8, 16, 1}));
  EXPECT_EQ(nextDiv(0), 6) << "a new pane's 1/16 goes on to 1/24";
  EXPECT_EQ(nextDiv(5), 1);
}

// Stop gives the rig back as it stood when playing began, also a bone the
// phrase's first key leaves out (made after the phrase was started), with
// and without a pause first; Stop without a play puts the pose at the
// playhead on the rig.
TEST(AnimBar, StopGivesBackThePoseFromBeforePlay) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused first" : "stopped while playing");
    auto d = animDoc(2, {0, 192});
    doc::Phrase& ph = *d->Anim->Phrase();
    ph.Keys[0].Pose.Bones.clear();
    ph.Keys[1].Pose.Bones.push_back({2, doc::Xform{0, 0, 40, 0}});
    d->Rig->Bone(1)->Pose.Angle = 5;
    const doc::Pose before = d->Rig->CapturePose();
    Anim a;
    a.togglePlay(*d);
    for (int i = 0; i < 40; ++i) a.Advance(*d, 1.0 / 60);
    ASSERT_NE(d->Rig->CapturePose(), before) << "the rig moved while it played";
    if (pause) a.togglePlay(*d);
    const uint64_t rev = d->RigRev();
    AnimAction act;
    a.stop(*d, act);
    EXPECT_EQ(a.At, 0);
    EXPECT_EQ(d->Rig->CapturePose(), before);
    EXPECT_GT(d->RigRev(), rev) << "the rig views see the change";
  }
  auto d = animDoc(2, {0, 192});
  Anim a;
  a.At = 100;
  a.wasAt = 192;
  AnimAction act;
  a.stop(*d, act);
  EXPECT_FLOAT_EQ(d->Rig->Bone(1)->Pose.Angle, 24) << "the key at 192";
}

TEST(AnimBar, KeysRenamesAndTheUndoSteps) {
  auto d = animDoc(2, {0, 192});
  Anim a;
  AnimAction act;
  // Keying where a key is replaces it.
  d->Rig->Bones[0].Pose.Angle = 33;
  a.At = 192 + 768;  // wrapped onto the key
  a.keyPose(*d, act);
  a.edit.End(*d);
  EXPECT_EQ(act.Status, "keyed");
  ASSERT_EQ(d->Anim->Phrase()->Keys.size(), 2u);
  EXPECT_EQ(d->Anim->Phrase()->Keys[1].Pose.find(1)->Angle, 33);
  // Unkey only on a key.
  a.At = 100;
  act = {};
  a.unkey(*d, act);
  EXPECT_TRUE(act.Status.empty());
  EXPECT_EQ(d->Anim->Phrase()->Keys.size(), 2u);
  a.At = 192;
  a.unkey(*d, act);
  a.edit.End(*d);
  EXPECT_EQ(act.Status, "key removed");
  EXPECT_EQ(d->Anim->Phrase()->Keys.size(), 1u);
  // An empty rename keeps the name; another name is one step.
  a.rename(*d, "");
  EXPECT_EQ(d->Anim->Phrase()->Name, "wave");
  a.rename(*d, "walk");
  a.edit.End(*d);
  EXPECT_EQ(d->Anim->Phrase()->Name, "walk");
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Anim->Phrase()->Name, "wave");
  // Without a rig nothing is keyed.
  d->Rig.reset();
  act = {};
  a.keyPose(*d, act);
  EXPECT_TRUE(act.Status.empty());
}

// ---- the pane, frame by frame ------------------------------------------------------------

class AnimPaneTest : public UiTest {
 protected:
  AnimAction frame(const input::Frame& f) {
    AnimAction act;
    rl::ClearRecordedCalls();
    Frame(f, [&] { act = a.Draw(ctx, "pane.9", pane, *d); });
    return act;
  }
  // The screen x of a tick on the lane, in the middle of its pixel span.
  float xAt(doc::Tick t) const {
    const doc::Tick L = d->Anim->Phrase()->Length(d->Anim->Timing);
    return a.lane.x + (float(t) + 0.5f) * a.lane.width / float(L);
  }
  float bandY() const { return a.lane.y + kAnimRulerH + 13; }
  float rulerY() const { return a.lane.y + 5; }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text) out.push_back(c.text);
    return out;
  }
  bool shows(std::string_view t) const {
    for (const std::string& s : texts())
      if (s == t) return true;
    return false;
  }
  std::vector<doc::Tick> keys() const {
    std::vector<doc::Tick> out;
    for (const doc::Key& k : d->Anim->Phrase()->Keys) out.push_back(k.At);
    return out;
  }
  std::unique_ptr<doc::Document> d = animDoc(2, {0, 192});
  Anim a;
  rl::Rectangle pane{0, 0, 900, 300};
};

TEST_F(AnimPaneTest, PressesScrubOntoTheGrid) {
  frame(At(0, 0));
  ASSERT_GT(a.lane.width, 500);
  struct pressCase {
    const char* what;
    float x;
    doc::Tick at;
  };
  const float right = a.lane.x + a.lane.width;
  for (const pressCase& c : {pressCase{"35 → 24", xAt(35), 24}, {"36 → 48", xAt(36), 48}, {"11 → 0", xAt(11), 0},
                             {"12 → 24", xAt(12), 24}, {"right of the lane", right + 5, 0},
                             {"a quarter along", a.lane.x + a.lane.width / 4, 192}}) {
    a.At = 500;
    frame(Press(c.x, rulerY()));
    frame(Release(c.x, rulerY()));
    EXPECT_EQ(a.At, c.at) << c.what;
    EXPECT_FALSE(a.scrubbing);
  }
  frame(At(0, 0));
  EXPECT_TRUE(shows("bar 1 · beat 3"));
  // One scrub is one undo step, and the pose at the playhead is on the rig.
  EXPECT_FLOAT_EQ(d->Rig->Bones[0].Pose.Angle, 24.0f);
}

TEST_F(AnimPaneTest, AScrubThatChangesNothingLeavesTheProjectSaved) {
  frame(At(0, 0));
  a.At = 0;
  d->Rig->ApplyPose(*d->Anim->Phrase()->PoseAt(0, d->Anim->Timing));
  d->MarkSaved();
  frame(Press(xAt(5), rulerY()));
  frame(Hold(xAt(8), rulerY()));
  frame(Release(xAt(8), rulerY()));
  frame(At(0, 0));
  EXPECT_EQ(a.At, 0);
  EXPECT_FALSE(d->Dirty()) << "the pose at the playhead was on the rig already";
  // A stored tempo of 500 shows 120 on the slider.
  d->Anim->Timing.BPM = 500;
  frame(At(0, 0));
  EXPECT_TRUE(shows("120"));
}

TEST_F(AnimPaneTest, AScrubStopsPlaybackOnlyWhenItMoves) {
  frame(At(0, 0));
  a.At = 192;
  a.Playing = true;
  frame(Press(xAt(190), rulerY()));
  EXPECT_TRUE(a.Playing) << "the same snapped tick";
  frame(Hold(xAt(290), rulerY()));
  EXPECT_FALSE(a.Playing);
  EXPECT_EQ(a.At, 288);
  frame(Release(xAt(290), rulerY()));
}

TEST_F(AnimPaneTest, DraggingAKeyPassesOverAnotherAndIsOneStep) {
  d = animDoc(2, {0, 192, 384});
  frame(At(0, 0));
  // Two keys 2 ticks apart: the later one is taken.
  d->Anim->Phrases[0].Keys.push_back(doc::Key{194, {}});
  EXPECT_EQ(a.keyUnder(*d->Anim->Phrase(), 768, xAt(193)), 194);
  d->Anim->Phrases[0].Keys.pop_back();

  frame(Press(xAt(192), bandY()));
  EXPECT_TRUE(a.dragKey);
  EXPECT_EQ(keys(), (std::vector<doc::Tick>{0, 192, 384}));
  frame(Hold(xAt(384), bandY()));
  EXPECT_EQ(keys(), (std::vector<doc::Tick>{0, 384})) << "dropped here it would replace the key";
  frame(Hold(xAt(480), bandY()));
  EXPECT_EQ(keys(), (std::vector<doc::Tick>{0, 384, 480})) << "passed over, the key is back";
  EXPECT_FLOAT_EQ(d->Anim->Phrase()->Keys[1].Pose.find(1)->Angle, 48) << "the one passed over keeps its pose";
  EXPECT_FLOAT_EQ(d->Anim->Phrase()->Keys[2].Pose.find(1)->Angle, 24) << "the dragged one carries its pose";
  EXPECT_EQ(a.At, 480) << "the playhead follows";
  frame(Release(xAt(480), bandY()));
  frame(At(0, 0));
  EXPECT_FALSE(a.dragKey);
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(keys(), (std::vector<doc::Tick>{0, 192, 384})) << "one undo step";

  // Dropped on another key's tick, that key is replaced.
  frame(Press(xAt(192), bandY()));
  frame(Hold(xAt(384), bandY()));
  frame(Release(xAt(384), bandY()));
  frame(At(0, 0));
  EXPECT_EQ(keys(), (std::vector<doc::Tick>{0, 384}));
  EXPECT_FLOAT_EQ(d->Anim->Phrase()->Keys[1].Pose.find(1)->Angle, 24);
}

TEST_F(AnimPaneTest, TheLaneShowsKeysReadoutsAndStatus) {
  d->Anim->Phrases[0].Keys.push_back(doc::Key{800, {}});
  a.At = 0;
  frame(At(0, 0));
  EXPECT_TRUE(shows("bar 1 · beat 1"));
  EXPECT_TRUE(shows("+1 past the end"));
  // The key under the playhead is the accent's, the other the foreground's.
  int accent = 0, fg = 0;
  for (const rl::Call& c : rl::RecordedCalls()) {
    if (c.kind != rl::CallKind::Triangle) continue;
    if (c.color == theme::Accent) ++accent;
    if (c.color == theme::Fg) ++fg;
  }
  EXPECT_EQ(fg, 2) << "one diamond, two triangles";
  EXPECT_EQ(accent, 4) << "the key at the playhead and the playhead's own diamond";
  a.At = 408;
  frame(At(0, 0));
  EXPECT_TRUE(shows("bar 2 · beat 1 · +24"));
  // Beat numbers only where a beat is 26 px wide.
  EXPECT_TRUE(shows("2"));
  d->Anim->Phrases[0].Bars = 8;
  d->Anim->Timing.BeatsPerBar = 7;
  frame(At(0, 0));
  EXPECT_TRUE(shows("8")) << "bar numbers always";
  int faint = 0;
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Text && c.color == theme::TextNoteFaint()) ++faint;
  EXPECT_EQ(faint, 0);

  a.Playing = true;
  EXPECT_EQ(frame(At(0, 0)).Status, "playing wave");
}

TEST_F(AnimPaneTest, AHugePhraseDrawsABoundedRuler) {
  d->Anim->Phrases[0].Bars = 2000000000;
  a.At = 123456789;
  frame(At(0, 0));
  size_t lines = 0;
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Line || c.kind == rl::CallKind::LineThick) ++lines;
  EXPECT_LE(lines, size_t(a.lane.width) + 4);
  EXPECT_GT(lines, 10u);
  // A lane one pixel wide and a phrase of length 0 after a bad file.
  pane = {0, 0, 1, 200};
  frame(Press(0, 20));
  frame(Release(0, 20));
  d->Anim->Timing.BeatsPerBar = 0;
  d->Anim->Phrases[0].Bars = 0;
  frame(At(0, 0));
  SUCCEED();
}

TEST_F(AnimPaneTest, TheToolbarsButtonsActWhenClicked) {
  frame(At(0, 0));
  // The bar's items in order: play, stop, tempo, metre, name, bars, feel,
  // key, unkey, division.
  const auto centre = [&](size_t item) {
    const ui::BarSlot& sl = a.bar_.Slots()[item];
    return rl::Vector2{theme::Pad + sl.Rect.x + sl.Rect.width / 2, theme::Pad + sl.Rect.y + sl.Rect.height / 2};
  };
  const auto click = [&](size_t item) {
    const rl::Vector2 c = centre(item);
    frame(Press(c.x, c.y));
    return frame(Release(c.x, c.y));  // a button acts on its release
  };
  a.At = 96;
  click(0);
  EXPECT_TRUE(a.Playing);
  EXPECT_EQ(a.wasAt, 96);
  a.At = 300;
  EXPECT_EQ(click(1).Status, "stopped") << "a button's status wins over \"playing\"";
  EXPECT_EQ(a.At, 96);
  click(3);
  EXPECT_EQ(d->Anim->Timing.BeatsPerBar, 5);
  click(5);
  EXPECT_EQ(d->Anim->Phrase()->Bars, 3);
  click(6);
  EXPECT_EQ(d->Anim->Phrase()->Interp, doc::Interp::Stepped);
  click(9);
  EXPECT_EQ(a.Div, 6);
  frame(At(0, 0));
  EXPECT_TRUE(shows("1/24"));
  EXPECT_TRUE(shows("5/4"));
  EXPECT_TRUE(shows("3 bars"));
  EXPECT_TRUE(shows("Stepped"));
}

TEST_F(AnimPaneTest, NoPhraseShowsTheHintAndTakesNoInput) {
  d->Anim->Phrases.clear();
  frame(Press(100, 60));
  EXPECT_TRUE(shows("no phrase yet — make one and key a pose into it"));
  EXPECT_FALSE(a.scrubbing);
  EXPECT_TRUE(shows("New phrase"));
  EXPECT_TRUE(shows("1/16"));
}

}  // namespace
}  // namespace views
