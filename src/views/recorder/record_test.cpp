// The recording vocabulary: plans, camera paths, phrase sampling, window
// sizes, backgrounds and the reason given for every setting that does not
// apply.
#include "views/recorder/record.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "alloc_count.h"
#include "config/config.h"
#include "doc/document.h"
#include "doc/rig.h"
#include "i18n/i18n.h"
#include "project/file.h"
#include "theme/theme.h"

namespace views {
namespace {

// ---- keys ------------------------------------------------------------------------------------

TEST(RecordKeys, SourcesAndMotionsRoundTripAndUnknownKeysFallBack) {
  // The keys are listed in the enum's own order, so index i must parse to i and print back as the
  // same text. Reordering either the enum or these arrays breaks the round trip.
  const std::string_view sources[] = {"model", "vector", "canvas", "window", "phrase"};
  for (int i = 0; i < RecordSource::Count; ++i) {
    EXPECT_EQ(ParseRecordSource(sources[i]), i);
    EXPECT_EQ(RecordSource(i).Key(), sources[i]);
  }
  const std::string_view motions[] = {"turntable", "still", "drift"};
  for (int i = 0; i < RecordMotion::Count; ++i) {
    EXPECT_EQ(ParseRecordMotion(motions[i]), i);
    EXPECT_EQ(RecordMotion(i).Key(), motions[i]);
  }
  // Parsing is exact: a wrong case, a trailing space or newline, a numeral, or an empty key is not
  // matched. Each of these falls back to the first value, Model for sources and Turntable for
  // motions, rather than failing.
  for (std::string_view bad : {"", "Model", "window ", "3", "turntable\n"}) {
    EXPECT_EQ(ParseRecordSource(bad), RecordSource::Model) << bad;
    EXPECT_EQ(ParseRecordMotion(bad), RecordMotion::Turntable) << bad;
  }
  // An index outside the enum, above Count or below zero, prints as the first key, so a corrupt
  // stored value still yields a usable key.
  EXPECT_EQ(RecordSource(9).Key(), "model");
  EXPECT_EQ(RecordMotion(-1).Key(), "turntable");
}

TEST(RecordKeys, PredicatesOfEachSource) {
  struct row {
    int src;
    bool camera, window, phrase, untilStopped;
  };
  // One row per source gives the expected predicates. Model and Vector only film the camera,
  // Phrase films the camera and the phrase, Canvas runs until stopped, and Window films the window
  // and also runs until stopped.
  const row rows[] = {
      {RecordSource::Model, true, false, false, false},  {RecordSource::Vector, true, false, false, false},
      {RecordSource::Canvas, false, false, false, true}, {RecordSource::Window, false, true, false, true},
      {RecordSource::Phrase, true, false, true, false},
  };
  for (const row& r : rows) {
    const RecordSource s = r.src;
    EXPECT_EQ(s.FilmsTheCamera(), r.camera) << s.Key();
    EXPECT_EQ(s.FilmsTheWindow(), r.window) << s.Key();
    EXPECT_EQ(s.FilmsThePhrase(), r.phrase) << s.Key();
    EXPECT_EQ(s.RunsUntilStopped(), r.untilStopped) << s.Key();
  }
}

TEST(RecordKeys, NamesAndSizes) {
  EXPECT_EQ(RecordSourceNames().size(), 5u);
  // Index 3 is Window, matching its place in the keys array above.
  EXPECT_EQ(RecordSourceNames()[3], "The whole app window, as you use it");
  EXPECT_EQ(RecordMotionNames(), (std::vector<std::string>{"Turntable", "Hold still", "Drift"}));
  EXPECT_EQ(RecordQualityNames(), (std::vector<std::string>{"Smaller file", "Balanced", "Best looking"}));
  EXPECT_EQ(RecordSizeNames(), (std::vector<std::string>{"256 px", "512 px", "720 px", "1080 px"}));
  EXPECT_EQ(WindowRecordSizeNames(),
            (std::vector<std::string>{"The window's own size", "720p", "1080p", "1440p"}));
  struct sizeCase {
    int stored, px;
  };
  // A stored size of zero or below falls back to 512. Any positive value, even 777 or 100000,
  // passes through unchanged, so there is no upper cap here.
  for (const sizeCase c : {sizeCase{0, 512}, {-5, 512}, {256, 256}, {777, 777}, {100000, 100000}})
    EXPECT_EQ(RecordSizePx(c.stored), c.px) << c.stored;
}

// ---- the fixed-length plan -------------------------------------------------------------------

TEST(RecordPlanTest, PlanRecordingDefaultsClampsAndCounts) {
  struct planCase {
    const char* name;
    float secs;
    int fps;
    float turns;
    RecordPlan want;
  };
  const float inf = INFINITY, nan = NAN;
  // Each expected plan is {Frames, FPS, Turns, Secs}. Unset or negative values fall back to 4 s,
  // 30 fps and 1 turn, giving 4 × 30 = 120 frames. Values out of range clamp instead: seconds to
  // 1–20, rate to 5–240 and turns to 0.25–4. NaN seconds count as unset, while infinite turns
  // clamp to 4. Frames round half up, so 1.1 s × 5 fps = 5.5 becomes 6.
  const planCase cases[] = {
      {"all unset", 0, 0, 0, {120, 30, 1, 4}},
      {"too short, too fast, too many turns", 0.5f, 1000, 9, {240, 240, 4, 1}},
      {"longest at the fastest rate", 20, 240, 1, {4800, 240, 1, 20}},
      {"too long, too slow, too few turns", 90, 1, 0.1f, {100, 5, 0.25f, 20}},
      {"negative everything", -3, -7, -1, {120, 30, 1, 4}},
      {"not a number and infinite", nan, 24, inf, {96, 24, 4, 4}},
      {"fractional frames round half up", 1.1f, 5, 1, {6, 5, 1, 1.1f}},
      {"a second at 5 frames", 1, 5, 1, {5, 5, 1, 1}},
  };
  for (const planCase& c : cases) {
    const RecordPlan p = PlanRecording(c.secs, c.fps, c.turns);
    EXPECT_EQ(p.Frames, c.want.Frames) << c.name;
    EXPECT_EQ(p.FPS, c.want.FPS) << c.name;
    EXPECT_FLOAT_EQ(p.Turns, c.want.Turns) << c.name;
    EXPECT_FLOAT_EQ(p.Secs, c.want.Secs) << c.name;
  }
}

TEST(RecordPlanTest, AnglesOfEachMotion) {
  // The base angles are {Target, Dist 7.5, Yaw 35, Pitch 25}. Only yaw and pitch may move;
  // distance and target must come back untouched.
  const OrbitAngles base{{1, 2, 3}, 7.5f, 35, 25};
  const RecordPlan p = PlanRecording(4, 30, 1);  // 120 frames, one turn
  ASSERT_EQ(p.Frames, 120);
  struct angleCase {
    const char* name;
    int motion;
    float basePitch;
    int frame;
    float yaw, pitch;
  };
  // Turntable yaw is base + 360 × turns × frame / Frames, so frame 30 of 120 gives +90. Frame 119
  // gives +357, so the loop never repeats its first frame. Drift traces a small ellipse at angle θ
  // = 360° × turns × frame / Frames: yaw is base + 8·sin θ and pitch is base + 5·cos θ. That gives
  // pitch 30, then yaw 43, then pitch 20. Pitch then clamps to ±89, so 88 + 5 becomes 89.
  const angleCase cases[] = {
      {"turntable starts at the base", RecordMotion::Turntable, 25, 0, 35, 25},
      {"a quarter of the way", RecordMotion::Turntable, 25, 30, 35 + 90, 25},
      {"the last frame stops a step short", RecordMotion::Turntable, 25, 119, 35 + 357, 25},
      {"an unknown motion turns", 7, 25, 60, 35 + 180, 25},
      {"drift starts 5 degrees up", RecordMotion::Drift, 25, 0, 35, 30},
      {"drift a quarter round", RecordMotion::Drift, 25, 30, 35 + 8, 25},
      {"drift half round", RecordMotion::Drift, 25, 60, 35, 20},
      {"drift clamps at the top", RecordMotion::Drift, 88, 0, 35, 89},
      {"drift clamps at the bottom", RecordMotion::Drift, -88, 60, 35, -89},
      {"still holds", RecordMotion::Still, 25, 0, 35, 25},
      {"still holds later", RecordMotion::Still, 25, 97, 35, 25},
  };
  for (const angleCase& c : cases) {
    OrbitAngles b = base;
    b.Pitch = c.basePitch;
    const OrbitAngles a = p.AnglesAt(b, c.motion, c.frame);
    EXPECT_NEAR(a.Yaw, c.yaw, 1e-3) << c.name;
    EXPECT_NEAR(a.Pitch, c.pitch, 1e-3) << c.name;
    EXPECT_EQ(a.Dist, base.Dist) << c.name;
    EXPECT_EQ(a.Target.x, base.Target.x) << c.name;
    EXPECT_EQ(a.Target.z, base.Target.z) << c.name;
  }
  // Every whole drift circle comes back to where the first frame stood.
  const RecordPlan two = PlanRecording(4, 30, 2);
  const OrbitAngles first = two.AnglesAt(base, RecordMotion::Drift, 0);
  const OrbitAngles again = two.AnglesAt(base, RecordMotion::Drift, 60);
  EXPECT_NEAR(again.Yaw, first.Yaw, 1e-4);
  EXPECT_NEAR(again.Pitch, first.Pitch, 1e-4);
  // A plan with no frames stands still.
  EXPECT_EQ(RecordPlan{}.AnglesAt(base, RecordMotion::Turntable, 5).Yaw, base.Yaw);
}

TEST(RecordPlanTest, SceneTimeFollowsTheRate) {
  // Scene time is frame / FPS, so frame 12 at 24 fps is 0.5 s. A plan with zero FPS gives 0 rather
  // than infinity.
  const RecordPlan p = PlanRecording(2, 24, 1);
  EXPECT_DOUBLE_EQ(p.TimeAt(0), 0);
  EXPECT_DOUBLE_EQ(p.TimeAt(12), 0.5);
  EXPECT_DOUBLE_EQ(p.TimeAt(47), 47.0 / 24);
  EXPECT_DOUBLE_EQ(RecordPlan{}.TimeAt(10), 0);
}

TEST(RecordPlanTest, CanvasCapInMinutes) {
  struct canvasCase {
    int fps, mins;
    CanvasPlan want;
  };
  // MaxFrames is FPS × Mins × 60, for example 30 × 5 × 60 = 9000. Minutes outside 1–60 fall back
  // to 10 rather than clamping, so 0 and 61 both become 10 while 60 stays.
  for (const canvasCase& c : {canvasCase{30, 5, {30, 5, 9000}}, {30, 0, {30, 10, 18000}}, {12, 61, {12, 10, 7200}},
                              {240, 60, {240, 60, 864000}}, {5, 1, {5, 1, 300}}}) {
    const CanvasPlan p = PlanCanvasRecording(c.fps, c.mins);
    EXPECT_EQ(p.FPS, c.want.FPS);
    EXPECT_EQ(p.Mins, c.want.Mins);
    EXPECT_EQ(p.MaxFrames, c.want.MaxFrames) << c.fps << " " << c.mins;
  }
}

// ---- phrases ---------------------------------------------------------------------------------

// A document with one bone at (8, 8), a part bound to it and a phrase of the
// given bars whose keys turn the bone by the angle given for each tick.
std::unique_ptr<doc::Document> phraseDoc(int bars, std::initializer_list<std::pair<doc::Tick, float>> keys,
                                         float bpm = 120, int beats = 4) {
  // A 16 × 16 document. The rig and animation are replaced wholesale, so callers can reset either
  // pointer to build the "missing" cases.
  auto d = doc::New(16, 16);
  d->Rig = std::make_unique<doc::Rig>();
  const int bone = d->Rig->AddBone(0, "arm", doc::Xform{8, 8, 0, 0}, 4);
  const int part = d->Rig->AddPart("hand", {});
  d->Rig->BindPart(part, bone);
  // A second part with no bone, used to check that unbound parts keep an identity placement.
  d->Rig->AddPart("loose", {});
  d->Anim = std::make_unique<doc::Anim>();
  d->Anim->Timing = doc::Timing{bpm, beats};
  doc::Phrase p;
  p.Name = "wave";
  p.Bars = bars;
  // Each key poses only the one bone, setting its angle and leaving position at zero.
  for (auto [t, angle] : keys) p.Keys.push_back(doc::Key{t, doc::Pose{{{bone, doc::Xform{0, 0, angle, 0}}}}});
  d->Anim->Phrases.push_back(std::move(p));
  return d;
}

TEST(RecordPhrase, LengthsAndLoops) {
  struct lenCase {
    const char* name;
    int bars, beats;
    float bpm;
    float secs;
  };
  // Phrase length is bars × beats × 60 / bpm seconds, for example 2 × 4 × 0.5 = 4. Zero bars count
  // as 2 and zero beats as 4. A tempo outside the accepted range counts as 120, so 10 and 400 bpm
  // both give one 4/4 bar = 2 s.
  const lenCase lens[] = {
      {"two bars of 4/4 at 120", 2, 4, 120, 4},
      {"no bars count two", 0, 4, 120, 4},
      {"no beats count four", 1, 0, 60, 4},
      {"tempo too slow counts 120", 1, 4, 10, 2},
      {"tempo too fast counts 120", 1, 4, 400, 2},
      {"three bars of 3/4 at 90", 3, 3, 90, 6},
  };
  for (const lenCase& c : lens) {
    auto d = phraseDoc(c.bars, {}, c.bpm, c.beats);
    EXPECT_FLOAT_EQ(PhraseSeconds(*d), c.secs) << c.name;
  }
  auto none = doc::New(8, 8);
  // A document without an animation has no phrase, so its length is 0.
  EXPECT_EQ(PhraseSeconds(*none), 0);
  auto inactive = phraseDoc(2, {});
  // The active index points past the single phrase, which also counts as no phrase.
  inactive->Anim->Active = 3;
  EXPECT_EQ(PhraseSeconds(*inactive), 0);

  struct loopCase {
    float phrase;
    int loops;
    float secs;
  };
  // Loops clamp to 1–16, then drop to the most whole loops that fit in 20 s, never fewer than one.
  // So 6 s × 5 becomes 3 loops = 18 s, 1 s × 99 becomes 16 s, and 10.5 s × 2 keeps a single 10.5 s
  // loop. A phrase length of zero, negative or NaN gives 0.
  const loopCase loops[] = {
      {6, 5, 18}, {6, 1, 6},  {25, 1, 25}, {25, 3, 25}, {6, 0, 6},    {6, -2, 6},
      {1, 99, 16}, {0, 4, 0}, {-1, 4, 0},  {NAN, 2, 0}, {10, 2, 20}, {10.5f, 2, 10.5f},
  };
  for (const loopCase& c : loops) EXPECT_FLOAT_EQ(PhraseRecordSecs(c.phrase, c.loops), c.secs) << c.phrase << " × " << c.loops;
  // A phrase longer than the longest film is filmed once and cut.
  EXPECT_EQ(PlanRecording(PhraseRecordSecs(25, 1), 30, 1).Secs, 20);
}

TEST(RecordPhrase, WhyNothingToFilmInOrder) {
  auto noRig = doc::New(8, 8);
  auto noBones = doc::New(8, 8);
  noBones->Rig = std::make_unique<doc::Rig>();
  noBones->Rig->AddPart("p", {});
  auto noAnim = phraseDoc(2, {});
  noAnim->Anim.reset();
  auto outOfRange = phraseDoc(2, {{0, 10}});
  outOfRange->Anim->Active = 1;
  auto noKeys = phraseDoc(2, {});
  // Each document fails at exactly one step, so the table checks the order of the reasons. Bones
  // are checked first, then an animation with a valid active phrase, then keys. An empty reason
  // means there is something to film.
  auto fine = phraseDoc(2, {{0, 10}});
  struct whyCase {
    const char* name;
    const doc::Document* d;
    std::string_view why;
  };
  const whyCase cases[] = {
      {"no document", nullptr, "this drawing has no bones yet"},
      {"no rig", noRig.get(), "this drawing has no bones yet"},
      {"parts but no bones", noBones.get(), "this drawing has no bones yet"},
      {"no animation", noAnim.get(), "there is no phrase to play"},
      {"active phrase missing", outOfRange.get(), "there is no phrase to play"},
      {"no keys", noKeys.get(), "the phrase has no keys in it yet"},
      {"something to film", fine.get(), ""},
  };
  // A null document is accepted and reported like a drawing without bones.
  for (const whyCase& c : cases) EXPECT_EQ(WhyNoPhraseToFilm(c.d), c.why) << c.name;
}

TEST(RecordPhrase, PosesFollowThePhraseOnACopy) {
  // One bar of 4/4 at 120: 2 seconds, 384 ticks; the bone turns to 90 at
  // tick 96 and blends back toward 0 over the rest of the loop.
  auto d = phraseDoc(1, {{0, 0}, {96, 90}});
  // A pose set outside the phrase. PhrasePoses must work on its own copy, so this angle survives
  // in the document afterwards.
  d->Rig->Bones[0].Pose.Angle = 33;  // the document is posed elsewhere
  // The encoded bytes are the strictest "unchanged" check: they are compared with a fresh encoding
  // at the end.
  const auto bytesBefore = project::Encode(*d);
  ASSERT_TRUE(bytesBefore.has_value()) << bytesBefore.error().What();
  const doc::Rig rigBefore = d->Rig->Clone();

  // At 8 fps each frame is 0.125 s = a quarter beat = 24 ticks, so frame 4 is tick 96, where the
  // key reaches 90.
  const int fps = 8, frames = 24;  // three seconds: one and a half loops
  const auto poses = PhrasePoses(*d, frames, fps);
  ASSERT_EQ(poses.size(), size_t(frames));

  // The bound part turns with the bone, by the phrase's angle: 90° over the
  // first beat (a frame is 24 ticks), then back over three beats.
  const float want[] = {0, 22.5f, 45, 67.5f, 90, 82.5f, 75, 67.5f};
  for (int i = 0; i < 8; ++i) {
    // One placement per part in rig order: index 0 is the bound "hand" and index 1 is the unbound
    // "loose".
    ASSERT_EQ(poses[size_t(i)].size(), 2u);
    EXPECT_NEAR(poses[size_t(i)][0].Angle, want[i], 1e-3) << "frame " << i;
    EXPECT_TRUE(poses[size_t(i)][1].IsIdentity()) << "the unbound part stays, frame " << i;
  }
  // The loop comes round: frame 16 (tick 384) is frame 0 again.
  EXPECT_EQ(poses[16], poses[0]);

  // The same, done by hand on a copy.
  doc::Rig copy = rigBefore.Clone();
  const auto [phrase, timing] = std::pair{d->Anim->Phrase(), d->Anim->Timing.Rate()};
  for (int i = 0; i < frames; ++i) {
    // Seconds are turned into beats by bpm / 60 and into ticks at 96 per beat, then truncated. For
    // example, frame 12 is 1.5 s × 2 beats/s × 96 = tick 288.
    const auto tick = doc::Tick(double(timing.BPM) * (double(i) / fps) / 60 * 96);
    // When PoseAt gives nothing the copy keeps its previous pose, and poses build up across
    // frames. PhrasePoses must match that behaviour frame by frame.
    if (auto pose = phrase->PoseAt(tick, timing)) copy.ApplyPose(*pose);
    EXPECT_EQ(poses[size_t(i)], copy.PlaceParts(true)) << "frame " << i;
  }

  // The document is as it was, to the byte.
  EXPECT_TRUE(doc::Rig::Equal(d->Rig.get(), &rigBefore));
  // value() is safe here only because the first encoding was asserted to succeed.
  EXPECT_EQ(project::Encode(*d).value(), bytesBefore.value());
}

TEST(RecordPhrase, PosesWithoutKeysKeepTheRigsPoseAndEdgeCasesGiveNothing) {
  auto d = phraseDoc(2, {});
  // With no keys nothing overrides the rig, so every frame must carry this 30 degree angle rather
  // than zero.
  d->Rig->Bones[0].Pose.Angle = 30;
  const auto poses = PhrasePoses(*d, 5, 10);
  ASSERT_EQ(poses.size(), 5u);
  for (const auto& frame : poses) EXPECT_NEAR(frame[0].Angle, 30, 1e-4);

  auto noAnim = phraseDoc(2, {{0, 5}});
  noAnim->Anim.reset();
  auto noRig = phraseDoc(2, {{0, 5}});
  noRig->Rig.reset();
  auto ok = phraseDoc(2, {{0, 5}});
  // A missing animation or rig, a frame count of zero or below, or a zero rate all give an empty
  // list rather than frames of defaults.
  EXPECT_TRUE(PhrasePoses(*noAnim, 5, 10).empty());
  EXPECT_TRUE(PhrasePoses(*noRig, 5, 10).empty());
  EXPECT_TRUE(PhrasePoses(*ok, 0, 10).empty());
  EXPECT_TRUE(PhrasePoses(*ok, -3, 10).empty());
  EXPECT_TRUE(PhrasePoses(*ok, 5, 0).empty());
}

// ---- the window ------------------------------------------------------------------------------

TEST(RecordWindow, EvenUp) {
  struct evenCase {
    int v, want;
  };
  // Sizes below 2 become 2 and odd sizes round up. INT_MAX is odd and cannot round up without
  // overflow, so it rounds down to INT_MAX − 1 instead. INT_MIN becomes 2.
  for (const evenCase c : {evenCase{-4, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 4}, {1281, 1282}, {1280, 1280},
                           {INT_MAX, INT_MAX - 1}, {INT_MIN, 2}})
    EXPECT_EQ(evenUp(c.v), c.want) << c.v;
}

TEST(RecordWindow, PlansAndSizes) {
  struct windowCase {
    const char* name;
    int w, h, fps, lines, mins;
    int FPS, Mins, MaxFrames, InW, InH, OutW, OutH;
  };
  // The rate keeps 10–60 and falls back to 30 otherwise, so 5, 9 and 61 all become 30. Minutes
  // keep 1–60 and fall back to 10. Input is the window made even. With positive lines, OutH is the
  // lines made even and OutW is the width scaled to it. For example, 1282 × 720 / 802 = 1150.9
  // truncates to 1150. Zero or negative lines film at the window's own size.
  const windowCase cases[] = {
      {"odd window at 720 lines", 1281, 801, 5, 720, 0, 30, 10, 18000, 1282, 802, 1150, 720},
      {"odd window at its own size", 1281, 801, 5, 0, 0, 30, 10, 18000, 1282, 802, 1282, 802},
      {"1280 × 800 at 720", 1280, 800, 10, 720, 2, 10, 2, 1200, 1280, 800, 1152, 720},
      {"1280 × 800 at its own size", 1280, 800, 60, 0, 60, 60, 60, 216000, 1280, 800, 1280, 800},
      {"lines equal to the height", 1280, 800, 61, 800, 61, 30, 10, 18000, 1280, 800, 1280, 800},
      {"1279 wide gains a column", 1279, 800, 9, 0, 1, 30, 1, 1800, 1280, 800, 1280, 800},
      {"upscaled to 1440", 1280, 800, 30, 1440, 5, 30, 5, 9000, 1280, 800, 2304, 1440},
      {"odd lines", 640, 480, 30, 721, 5, 30, 5, 9000, 640, 480, 962, 722},
      {"nothing to see", 0, -5, 30, 0, 5, 30, 5, 9000, 2, 2, 2, 2},
      {"negative lines are its own size", 640, 480, 30, -720, 5, 30, 5, 9000, 640, 480, 640, 480},
  };
  for (const windowCase& c : cases) {
    // Quality, cursor and clicks are passed straight through to the plan. The checks below confirm
    // none is altered by the sizing.
    const WindowPlan p = PlanWindowRecording(c.w, c.h, c.fps, c.lines, c.mins, movie::Quality{2}, true, false);
    EXPECT_EQ(p.FPS, c.FPS) << c.name;
    EXPECT_EQ(p.Mins, c.Mins) << c.name;
    EXPECT_EQ(p.MaxFrames, c.MaxFrames) << c.name;
    EXPECT_EQ(p.InW, c.InW) << c.name;
    EXPECT_EQ(p.InH, c.InH) << c.name;
    EXPECT_EQ(p.OutW, c.OutW) << c.name;
    EXPECT_EQ(p.OutH, c.OutH) << c.name;
    // Lines are kept exactly as given, even −720, so a later At() can redo the sizing from the
    // stored request.
    EXPECT_EQ(p.Lines, c.lines) << c.name;
    EXPECT_EQ(p.Quality.step, 2) << c.name;
    EXPECT_TRUE(p.Cursor) << c.name;
    EXPECT_FALSE(p.Clicks) << c.name;
    // Four bytes per input pixel, worked out in 64 bits so a huge window cannot wrap.
    EXPECT_EQ(p.FrameBytes(), int64_t(c.InW) * c.InH * 4) << c.name;
  }
}

TEST(RecordWindow, ResizedAndHandEditedSizesNeverOverflow) {
  const WindowPlan p = PlanWindowRecording(1280, 800, 30, 720, 5, {}, true, true);
  // At() redoes only the sizing for a new window, keeping lines, rate and frame cap. 1921 becomes
  // 1922 wide, and 1922 × 720 / 1080 = 1281.3 becomes 1281, then 1282 once made even.
  const WindowPlan grown = p.At(1921, 1080);
  EXPECT_EQ(grown.InW, 1922);
  EXPECT_EQ(grown.InH, 1080);
  EXPECT_EQ(grown.OutW, 1282);  // 1922 × 720 / 1080 = 1281.3
  EXPECT_EQ(grown.OutH, 720);
  EXPECT_EQ(grown.MaxFrames, p.MaxFrames);

  // A hand-stored height of two billion lines over a wide window: worked
  // out in 64 bits, kept inside int and even (the film refuses it later).
  const WindowPlan huge = PlanWindowRecording(INT_MAX, 2, 30, INT_MAX, 5, {}, true, true);
  EXPECT_EQ(huge.InW, INT_MAX - 1);
  EXPECT_EQ(huge.InH, 2);
  EXPECT_EQ(huge.OutW, INT_MAX - 1);
  EXPECT_EQ(huge.OutH, INT_MAX - 1);
  EXPECT_EQ(huge.FrameBytes(), int64_t(INT_MAX - 1) * 2 * 4);
}

// ---- backgrounds -----------------------------------------------------------------------------

TEST(RecordBackground, KeysParseToColours) {
  const rl::Color bg = theme::Bg;
  const auto [tone, other] = theme::CheckerTones();
  struct bgCase {
    std::string_view key;
    rl::Color colour;
  };
  // "" and "view" give the theme's background, "none" is fully transparent, and "check" gives the
  // first checker tone. Hex digits may be of either case and may have a leading "#". Three digits
  // double each nibble, six are opaque and eight carry alpha. Four digits, bad digits and free
  // text fall back to the theme background.
  const bgCase cases[] = {
      {"", bg},
      {"view", bg},
      {"none", {0, 0, 0, 0}},
      {"check", tone},
      {"abc", {0xAA, 0xBB, 0xCC, 255}},
      {"#abc", {0xAA, 0xBB, 0xCC, 255}},
      {"#12345678", {0x12, 0x34, 0x56, 0x78}},
      {"#FF8000", {255, 128, 0, 255}},
      {"abcd", bg},
      {"#GGGGGG", bg},
      {"nothing like a colour", bg},
  };
  for (const bgCase& c : cases) {
    const rl::Color got = ParseRecordBackground(c.key);
    EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b && got.a == c.colour.a)
        << "\"" << c.key << "\" gave " << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
  }
  struct keyCase {
    rl::Color c;
    std::string key;
  };
  // Any colour with zero alpha is written as "none". Otherwise the key is "#RRGGBB" in upper case
  // with alpha dropped, so a half-transparent red saves as plain "#FF0000".
  for (const keyCase& c : {keyCase{{255, 0, 0, 128}, "#FF0000"}, {{1, 2, 3, 0}, "none"}, {{0, 0, 0, 255}, "#000000"},
                           {{0xAB, 0xCD, 0xEF, 255}, "#ABCDEF"}})
    EXPECT_EQ(RecordBackgroundKey(c.c), c.key);

  // The chequered backdrop uses 8-pixel cells in the theme's two checker tones. A plain colour
  // backdrop is not chequered.
  const Backdrop check = RecordBackdrop("check");
  EXPECT_TRUE(check.Chequered());
  EXPECT_EQ(check.Cell, 8);
  EXPECT_TRUE(check.Tone.r == tone.r && check.Other.r == other.r && check.Other.g == other.g);
  const Backdrop red = RecordBackdrop("#ff0000");
  EXPECT_FALSE(red.Chequered());
  EXPECT_TRUE(red.Tone.r == 255 && red.Tone.g == 0 && red.Tone.a == 255);
  EXPECT_EQ(RecordBackdrop("none").Tone.a, 0);
}

TEST(RecordBackground, SwatchesInOrderWithKeysThatParseBack) {
  const auto sw = RecordSwatches();
  const std::string_view keys[] = {"view", "#000000", "#FFFFFF", "none", "check"};
  const std::string_view names[] = {"The view's own", "Black", "White", "None", "Transparency check"};
  // Every swatch's key must parse back to the swatch's own colour, so the picker and the saved
  // setting always agree.
  for (size_t i = 0; i < sw.size(); ++i) {
    EXPECT_EQ(sw[i].Key, keys[i]);
    EXPECT_EQ(sw[i].Name, names[i]);
    // Only the last swatch, "check", is flagged as the chequer.
    EXPECT_EQ(sw[i].Check, i == 4);
    const rl::Color back = ParseRecordBackground(sw[i].Key);
    EXPECT_TRUE(back.r == sw[i].Color.r && back.g == sw[i].Color.g && back.b == sw[i].Color.b &&
                back.a == sw[i].Color.a)
        << sw[i].Key;
  }
  EXPECT_EQ(sw[1].Color.a, 255);
  EXPECT_EQ(sw[3].Color.a, 0);
  const auto [tone, other] = theme::CheckerTones();
  // The chequer swatch also carries the second tone, so it can be drawn as a chequer rather than a
  // flat colour.
  EXPECT_TRUE(sw[4].Other.r == other.r && sw[4].Other.g == other.g && sw[4].Other.b == other.b);
}

// ---- hand-edited settings ----------------------------------------------------------------------

// The "record…" keys of a hand-edited configuration, through the real
// reader into the plans: a value of the wrong type or beyond its number type
// makes the file unusable with a message naming the key (the file's rule);
// anything the reader takes, however far out of range, plans sanely.
TEST(RecordSettings, HandEditedValuesArePlannedOrRefused) {
  struct refusedCase {
    const char* json;
    const char* says;
  };
  // Each refusal message must name the offending key. Fractional rates, numbers beyond int or
  // float, a number where text is expected, and an array where a number is expected are all
  // refused.
  const refusedCase refused[] = {
      {R"({"recordSecs": "four"})", "\"recordSecs\" should be a number"},
      {R"({"recordFps": 2.5})", "\"recordFps\""},
      {R"({"recordFps": 3000000000})", "\"recordFps\" is out of range"},
      {R"({"recordSecs": 1e39})", "\"recordSecs\" is out of range"},
      {R"({"recordSource": 3})", "\"recordSource\" should be a text"},
      {R"({"recordWindowCursor": "yes"})", "\"recordWindowCursor\" should be a boolean"},
      {R"({"recordWindowSize": [720]})", "\"recordWindowSize\""},
  };
  for (const refusedCase& c : refused) {
    const auto cfg = config::Decode(c.json, "config.json");
    ASSERT_FALSE(cfg.has_value()) << c.json;
    EXPECT_NE(cfg.error().msg.find(c.says), std::string::npos) << cfg.error().msg;
  }

  // Values of the right type are accepted however far out of range, and planning has to cope with
  // each of them.
  const auto cfg = config::Decode(R"({"recordSecs": -3, "recordFps": 100000, "recordTurns": 1e30,
      "recordSource": "nonsense", "recordMotion": "spin", "recordBackground": "#12",
      "recordLoops": -7, "recordCanvasMaxMins": 100000, "recordSize": -1,
      "recordWindowFps": 2147483647, "recordWindowSize": 2147483647, "recordWindowMaxMins": -2147483648})",
                                  "config.json");
  ASSERT_TRUE(cfg.has_value()) << cfg.error().msg;
  // Seconds −3 fall back to 4, while 100000 fps and 1e30 turns clamp to 240 and 4, giving 4 × 240
  // = 960 frames.
  const RecordPlan plan = PlanRecording(cfg->RecordSecs, cfg->RecordFPS, cfg->RecordTurns);
  EXPECT_EQ(plan.Secs, 4);
  EXPECT_EQ(plan.FPS, 240);
  EXPECT_EQ(plan.Turns, 4);
  EXPECT_EQ(plan.Frames, 960);
  EXPECT_EQ(ParseRecordSource(cfg->RecordSource), RecordSource::Model);
  EXPECT_EQ(ParseRecordMotion(cfg->RecordMotion), RecordMotion::Turntable);
  EXPECT_EQ(ParseRecordBackground(cfg->RecordBackground), theme::Bg);
  // Loops of −7 count as one, so a 3 s phrase stays 3 s.
  EXPECT_EQ(PhraseRecordSecs(3, cfg->RecordLoops), 3);
  // 100000 minutes is out of range and falls back to 10, giving 240 × 10 × 60 frames.
  EXPECT_EQ(PlanCanvasRecording(plan.FPS, cfg->RecordCanvasMaxMins).MaxFrames, 240 * 10 * 60);
  EXPECT_EQ(RecordSizePx(cfg->RecordSize), 512);
  // A window rate of INT_MAX falls back to 30 and minutes of INT_MIN fall back to 10. A height of
  // INT_MAX lines drives both output sides to the largest even int.
  const WindowPlan w = PlanWindowRecording(1280, 800, cfg->RecordWindowFPS, cfg->RecordWindowSize,
                                           cfg->RecordWindowMaxMins, {}, true, true);
  EXPECT_EQ(w.FPS, 30);
  EXPECT_EQ(w.Mins, 10);
  EXPECT_EQ(w.OutH, INT_MAX - 1);
  EXPECT_EQ(w.OutW, INT_MAX - 1);  // 1280 × (2³¹ − 1) / 800 is past int: kept at its largest even value
}

// ---- why a setting does not apply ------------------------------------------------------------

TEST(RecordReasons, EveryRefusalBySource) {
  const std::string_view kFitVector = "the line art already fits itself to the page",
                         kFitCanvas = "the canvas is flat — there is no camera to stand back",
                         kFitWindow = "the window is filmed as it is, so there is no camera to stand back",
                         kMoveCanvas = "the canvas is filmed as you draw it, so there is no camera to move",
                         kMoveWindow = "the window is filmed as you use it, so there is no camera to move",
                         kStill = "the camera is holding still, so there is nothing to count",
                         kSecs = "the animation says how long it is — set Loops to film it more than once",
                         kLoops = "only an animation loops — everything else is filmed for as long as you ask",
                         kGifWindow =
                             "the window is filmed straight into the video, so there are no frames left to build a "
                             "GIF from",
                         kPause = "this recording is a fixed number of frames, so there is nothing to pause",
                         kNote3D = "from the 3D view in this workspace — orbit there to line the shot up",
                         kNoteNo3D = "no 3D view in this workspace, so the angle is the last one seen",
                         kNoteCanvas =
                             "a frame each time the drawing changes, until you stop it — thinking time costs nothing",
                         kNoteWindow = "every frame of the app as you use it, until you stop it",
                         kPaper =
                             "the line art's own Paper is opaque, so it covers this — clear its alpha in the Vector "
                             "pane to let the background show";
  struct row {
    int src;
    std::string_view fit, motion, turnsTurning, turnsStill, secs, loops, gif30, pause, note3D, noteNo3D, paper;
  };
  // Columns: fit, motion, turns while turning, turns while still, seconds, loops, GIF at 30 fps,
  // pause, note with a 3D view, note without one, and paper. Canvas and Window have no camera, so
  // they give their "no camera to move" reason for every motion. Camera sources refuse turns only
  // when holding still.
  const row rows[] = {
      {RecordSource::Model, "", "", "", kStill, "", kLoops, "", kPause, kNote3D, kNoteNo3D, ""},
      {RecordSource::Vector, kFitVector, "", "", kStill, "", kLoops, "", kPause, kNote3D, kNoteNo3D, kPaper},
      {RecordSource::Canvas, kFitCanvas, kMoveCanvas, kMoveCanvas, kMoveCanvas, "", kLoops, "", "", kNoteCanvas,
       kNoteCanvas, ""},
      {RecordSource::Window, kFitWindow, kMoveWindow, kMoveWindow, kMoveWindow, "", kLoops, kGifWindow, "",
       kNoteWindow, kNoteWindow, ""},
      {RecordSource::Phrase, "", "", "", kStill, kSecs, "", "", kPause, kNote3D, kNoteNo3D, ""},
  };
  for (const row& r : rows) {
    const RecordSource s = r.src;
    // Names the source in any failure, since the rows share one set of checks.
    SCOPED_TRACE(std::string(s.Key()));
    EXPECT_EQ(WhyNoRecordFit(s), r.fit);
    EXPECT_EQ(WhyNoRecordMotion(s), r.motion);
    EXPECT_EQ(WhyNoRecordTurns(s, RecordMotion::Turntable), r.turnsTurning);
    EXPECT_EQ(WhyNoRecordTurns(s, RecordMotion::Drift), r.turnsTurning);
    EXPECT_EQ(WhyNoRecordTurns(s, RecordMotion::Still), r.turnsStill);
    EXPECT_EQ(WhyNoRecordSeconds(s), r.secs);
    EXPECT_EQ(WhyNoRecordLoops(s), r.loops);
    EXPECT_EQ(WhyNoRecordGIF(s, 30), r.gif30);
    EXPECT_EQ(WhyNoRecordPause(s), r.pause);
    EXPECT_EQ(RecordSourceNote(s, true), r.note3D);
    EXPECT_EQ(RecordSourceNote(s, false), r.noteNo3D);
    // Only Vector, and only when the flag is true, warns that the opaque Paper hides the
    // background.
    EXPECT_EQ(RecordBackgroundNote(s, true), r.paper);
    EXPECT_EQ(RecordBackgroundNote(s, false), "");
  }
}

TEST(RecordReasons, GIFRateLimitAt50) {
  // A GIF delay is in whole hundredths, so 50 fps is a 2-hundredth delay, the shortest this rule
  // allows. Anything above 50 is refused.
  const std::string_view limit = "a GIF counts whole hundredths of a second, so it cannot go above 50 a second";
  for (int src : {RecordSource::Model, RecordSource::Vector, RecordSource::Canvas, RecordSource::Phrase}) {
    EXPECT_EQ(WhyNoRecordGIF(src, 50), "") << src;
    EXPECT_EQ(WhyNoRecordGIF(src, 5), "") << src;
    EXPECT_EQ(WhyNoRecordGIF(src, 51), limit) << src;
    EXPECT_EQ(WhyNoRecordGIF(src, 240), limit) << src;
  }
  // The window's reason comes first, whatever the rate.
  EXPECT_EQ(WhyNoRecordGIF(RecordSource::Window, 51).substr(0, 40), "the window is filmed straight into the v");
}

TEST(RecordReasons, AskedEveryFrameTheyAllocateNothingAndFollowTheLanguage) {
  (void)WhyNoRecordGIF(RecordSource::Model, 60);  // the formatted limit is made once
  {
    testsupport::AllocCounter count;
    size_t seen = 0;
    // 50 frames × 5 sources covers every reason function, including both note variants. The sum
    // keeps the results used, and it must be non-zero.
    for (int frame = 0; frame < 50; ++frame)
      for (int s = 0; s < RecordSource::Count; ++s) {
        seen += WhyNoRecordFit(s).size() + WhyNoRecordMotion(s).size() +
                WhyNoRecordTurns(s, RecordMotion::Still).size() + WhyNoRecordSeconds(s).size() +
                WhyNoRecordLoops(s).size() + WhyNoRecordGIF(s, 60).size() + WhyNoRecordPause(s).size() +
                RecordSourceNote(s, frame % 2 == 0).size() + RecordBackgroundNote(s, true).size();
      }
    EXPECT_GT(seen, 0u);
    EXPECT_EQ(count.Allocations(), 0u);
  }
  // Switching the language is shared global state, so it is set back to English before the case
  // ends.
  i18n::Set("de");
  const std::string_view de = WhyNoRecordGIF(RecordSource::Model, 60);
  EXPECT_NE(de, "a GIF counts whole hundredths of a second, so it cannot go above 50 a second");
  // The German text still contains "50", so the number is formatted into the translated string
  // rather than being part of the English.
  EXPECT_NE(de.find("50"), std::string_view::npos) << de;
  EXPECT_NE(WhyNoRecordPause(RecordSource::Model), "this recording is a fixed number of frames, so there is nothing to pause");
  i18n::Set("en");
  // After switching back, the English text returns, so the formatted limit follows the current
  // language.
  EXPECT_EQ(WhyNoRecordGIF(RecordSource::Model, 60),
            "a GIF counts whole hundredths of a second, so it cannot go above 50 a second");
}

}  // namespace
}  // namespace views
