/*
 * Tests the animation model against hand-computed numbers. It checks tempo fallback, tick and
 * second conversion, phrase length and wrapping, and looping interpolation, both smooth and
 * stepped. It also checks that keys stay sorted and unique, that poses blend by bone id, that
 * poses pass between a rig and a pose, and how animations compare. Loop cases use the default
 * 768-tick phrase (2 bars × 4 beats × 96). Expected angles are written as the interpolation
 * fraction itself, so each one can be traced by hand.
 */
#include "doc/anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc/rig.h"

namespace doc {
namespace {

// A pose turning bone 1 by the angle.
Pose turn(float angle) { return Pose{{{1, {0, 0, angle, 0}}}}; }

// A missing pose or an empty one gives NaN, so EXPECT_NEAR fails instead of reading an absent
// bone.
float angleAt(const Phrase& ph, Tick t, const Timing& tm = {}) {
  std::optional<Pose> p = ph.PoseAt(t, tm);
  if (!p || p->Bones.empty()) return NAN;
  return p->Bones[0].Xform.Angle;
}

// Each input goes through Rate; a bar is beats × 96 ticks, so 7 beats give 672. A NaN BPM fails
// the range check and falls back to 120.
TEST(AnimTest, TempoNormalisation) {
  struct Case {
    Timing in;
    float bpm;
    int beats;
    Tick barTicks;
  } const cases[] = {
      {{0, 0}, 120, 4, 384},      {{10, 0}, 120, 4, 384},   {{500, 3}, 120, 3, 288},
      {{20, 1}, 20, 1, 96},       {{300, 7}, 300, 7, 672},  {{19.9f, -2}, 120, 4, 384},
      {{300.5f, 4}, 120, 4, 384}, {{NAN, 5}, 120, 5, 480},  {{90, 4}, 90, 4, 384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.BPM << " bpm, " << c.in.BeatsPerBar << " beats");
    Timing r = c.in.Rate();
    EXPECT_EQ(r.BPM, c.bpm);
    EXPECT_EQ(r.BeatsPerBar, c.beats);
    EXPECT_EQ(c.in.TicksPerBar(), c.barTicks);
  }

  Timing t{};
  EXPECT_DOUBLE_EQ(t.Seconds(96), 0.5);  // a beat at 120 bpm
  EXPECT_DOUBLE_EQ(t.Seconds(-192), -1);
  EXPECT_EQ(t.Ticks(0.5), 96);
  // 0.5104 s at 120 bpm is 2 × 0.5104 × 96 ≈ 97.99 ticks, truncated to 97.
  EXPECT_EQ(t.Ticks(0.5104), 97);  // truncated
  // At 60 bpm, 2 s is 2 beats, which is 192 ticks.
  EXPECT_EQ((Timing{60, 4}).Ticks(2), 192);
  EXPECT_EQ(t.Ticks(NAN), 0);
  // 1e300 ticks lies past the clamp, so the result is the clamped limit instead of an undefined
  // cast.
  EXPECT_GT(t.Ticks(1e300), 0);  // huge but defined
  EXPECT_LT(t.Ticks(-std::numeric_limits<double>::infinity()), 0);
}

TEST(AnimTest, PhraseLengthAndWrap) {
  struct Case {
    int bars;
    Timing timing;
    Tick length;
  } const cases[] = {{0, {}, 768}, {-1, {}, 768}, {2, {}, 768}, {3, {100, 3}, 864}, {1, {500, 0}, 384}};
  for (const auto& c : cases) {
    Phrase ph;
    ph.Bars = c.bars;
    EXPECT_EQ(ph.Length(c.timing), c.length) << "bars " << c.bars;
  }
  Phrase ph;
  // 1537 = 2 × 768 + 1 wraps to 1, and -769 leaves remainder -1, which wraps to 767.
  const std::pair<Tick, Tick> wraps[] = {{0, 0}, {767, 767}, {768, 0}, {-1, 767}, {-768, 0}, {1537, 1}, {-769, 767}};
  for (auto [in, want] : wraps) EXPECT_EQ(ph.Wrap(in, {}), want) << in;
}

TEST(AnimTest, PoseAtLoops) {
  Phrase two;  // keys at 0 and 384 of a 768-tick phrase
  two.SetKey(0, turn(0));
  two.SetKey(384, turn(90));
  Phrase late;  // keys only at 100 and 200
  late.SetKey(200, turn(100));
  late.SetKey(100, turn(0));
  Phrase stepped = two;
  stepped.Interp = Interp::Stepped;

  // Crossing the loop at 576: after the key at 384 the span is 768 − 384 = 384 and elapsed is 192,
  // so the angle is halfway back, 45. The tick -1 wraps to 767, which is 383 of those 384 ticks
  // toward 0.
  struct Case {
    const char* name;
    const Phrase& phrase;
    Tick at;
    float angle;
  } const cases[] = {
      {"first key", two, 0, 0},
      {"halfway up", two, 192, 45},
      {"second key", two, 384, 90},
      {"halfway back across the loop", two, 576, 45},
      {"loop length is the start", two, 768, 0},
      {"one tick before the start", two, -1, 90 * (1.0f / 384)},
      {"two loops on", two, 768 * 2 + 192, 45},
      {"before the first key", late, 50, 100 + (0 - 100) * (768.0f - 200 + 50) / (768 - 200 + 100)},
      {"after the last key", late, 700, 100 - 100 * (700.0f - 200) / (768 - 200 + 100)},
      {"between keys", late, 150, 50},
      {"stepped holds the earlier key", stepped, 383, 0},
      {"stepped at a key", stepped, 384, 90},
      {"stepped across the loop", stepped, 767, 90},
  };
  // The same poses made into one kept pose, which starts with bones of its
  // own and goes from case to case.
  Pose kept{{{7, {1, 1, 1, 1}}, {8, {}}}};
  // Each case is checked twice. Once through the angle from PoseAt. Once as a whole pose written
  // by PoseInto into kept, whose own bones 7 and 8 must be replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(angleAt(c.phrase, c.at), c.angle, 1e-3);
    ASSERT_TRUE(c.phrase.PoseInto(c.at, {}, kept));
    EXPECT_EQ(kept, c.phrase.PoseAt(c.at, {}));
  }
  // The loop closes: whole poses compare equal.
  EXPECT_EQ(two.PoseAt(768, {}), two.PoseAt(0, {}));
  // -1 and 767 wrap to the same tick, so their whole poses match.
  EXPECT_EQ(two.PoseAt(-1, {}), two.PoseAt(767, {}));
  EXPECT_EQ(late.PoseAt(768 + 150, {}), late.PoseAt(150, {}));

  // A faster bar changes the loop length.
  EXPECT_NEAR(angleAt(two, 500, Timing{120, 3}), 90 - 90 * (500.0f - 384) / (576 - 384), 1e-3);

  Phrase none;
  EXPECT_FALSE(none.PoseAt(10, {}).has_value());
  EXPECT_FALSE(none.PoseInto(10, {}, kept));
  Phrase one;
  one.SetKey(500, turn(33));
  // A single key gives its pose even at a tick far before it.
  EXPECT_EQ(angleAt(one, 3), 33);
}

TEST(AnimTest, KeysStaySortedAndUnique) {
  Phrase ph;
  // SetKey returns the index after sorting: 100 lands before 300 at index 0, and 200 lands between
  // them at index 1.
  EXPECT_EQ(ph.SetKey(300, turn(3)), 0);
  EXPECT_EQ(ph.SetKey(100, turn(1)), 0);
  EXPECT_EQ(ph.SetKey(200, turn(2)), 1);
  // A second key at 200 replaces the pose in place, so the count stays at three.
  EXPECT_EQ(ph.SetKey(200, turn(20)), 1);  // replaced
  ASSERT_EQ(ph.Keys.size(), 3u);
  EXPECT_EQ(ph.Keys[1].Pose, turn(20));
  EXPECT_EQ(ph.KeyAt(300), 2);
  EXPECT_EQ(ph.KeyAt(301), -1);
  EXPECT_TRUE(ph.RemoveKey(100));
  // Nothing is left at 100, so the second removal reports false.
  EXPECT_FALSE(ph.RemoveKey(100));
  ASSERT_EQ(ph.Keys.size(), 2u);
  EXPECT_EQ(ph.Keys[0].At, 200);
  EXPECT_EQ(ph.Keys[1].At, 300);
}

TEST(AnimTest, LerpPose) {
  // Bone 1 goes from 170 to -170, a 20° turn the short way through 180. Bone 2 is only in b and
  // bone 3 only in a. The blend comes out sorted 1, 2, 3 although b lists 2 before 1.
  Pose a{{{1, {0, 0, 170, 0}}, {3, {2, 0, 0, 0}}}};
  Pose b{{{2, {5, 5, 5, 2}}, {1, {10, 0, -170, 0}}}};
  Pose mid = LerpPose(a, b, 0.5f);
  ASSERT_EQ(mid.Bones.size(), 3u);
  EXPECT_EQ(mid.Bones[0].Bone, 1);
  EXPECT_FLOAT_EQ(mid.Bones[0].Xform.Angle, 180);  // through 180, not 0
  EXPECT_FLOAT_EQ(mid.Bones[0].Xform.DX, 5);
  EXPECT_EQ(mid.Bones[1], b.Bones[0]);  // only in b: unchanged
  EXPECT_EQ(mid.Bones[2], a.Bones[1]);  // only in a: unchanged
  EXPECT_EQ(*mid.find(3), (Xform{2, 0, 0, 0}));
  EXPECT_EQ(mid.find(9), nullptr);
  EXPECT_TRUE(mid.Clone().Equal(mid));
  EXPECT_FALSE(mid.Equal(a));
}

TEST(AnimTest, CaptureAndApplyPoses) {
  Rig rig;
  rig.AddBone(0, "a", {}, 1);
  rig.AddBone(1, "b", {}, 1);
  rig.AddBone(2, "c", {}, 1);
  // The swap breaks id order in Bones, so the captured order must come from CapturePose's sort;
  // the captured ids are 1, 2 and 3.
  std::swap(rig.Bones[0], rig.Bones[2]);  // capture sorts by id
  rig.Bone(2)->Pose = {1, 2, 3, 4};

  Pose p = rig.CapturePose();
  ASSERT_EQ(p.Bones.size(), 3u);
  EXPECT_EQ(p.Bones[0], (BonePose{1, {}}));
  EXPECT_EQ(p.Bones[1], (BonePose{2, {1, 2, 3, 4}}));
  EXPECT_EQ(p.Bones[2], (BonePose{3, {}}));

  EXPECT_FALSE(rig.ApplyPose(p));  // nothing differs
  // Bones 7 and 0 are absent from the rig and are skipped. Bone 2 is set back to the zero
  // transform and bone 3 turns to 45.
  Pose q{{{2, {}}, {7, {9, 9, 9, 9}}, {0, {9, 9, 9, 9}}, {3, {0, 0, 45, 0}}}};
  EXPECT_TRUE(rig.ApplyPose(q));
  EXPECT_EQ(rig.Bone(2)->Pose, Xform{});
  EXPECT_EQ(rig.Bone(3)->Pose.Angle, 45);
  EXPECT_EQ(rig.Bone(1)->Pose, Xform{});  // not named: kept
  EXPECT_EQ(rig.Bones.size(), 3u);
  EXPECT_FALSE(rig.ApplyPose(Pose{{{7, {1, 1, 1, 1}}}}));  // absent bones only
  EXPECT_TRUE(Rig{}.CapturePose().Bones.empty());
}

TEST(AnimTest, Equality) {
  Anim withPhrase;
  withPhrase.Phrases.push_back(Phrase{"walk", 2, Interp::Smooth, {}});
  withPhrase.Phrases[0].SetKey(0, turn(10));
  Anim empty120{{120, 4}, {}, 0};
  Anim empty90{{90, 4}, {}, 0};
  // Active 3 is also ignored, because empty animations compare only by tempo.
  Anim emptyOdd{{10, 0}, {}, 3};  // counts as 120 and 4

  auto changed = [&](auto edit) {
    Anim a = withPhrase.Clone();
    edit(a);
    return a;
  };
  // Each variant is a clone with a single edit, so any inequality comes from that edit.
  const Anim otherActive = changed([](Anim& a) { a.Active = 1; });
  const Anim otherBpm = changed([](Anim& a) { a.Timing.BPM = 121; });
  const Anim otherName = changed([](Anim& a) { a.Phrases[0].Name = "run"; });
  const Anim otherKey = changed([](Anim& a) { a.Phrases[0].SetKey(0, turn(11)); });
  const Anim clone = withPhrase.Clone();

  struct Case {
    const char* name;
    const Anim *a, *b;
    bool equal;
  } const cases[] = {
      {"both absent", nullptr, nullptr, true},
      {"absent and empty at the default tempo", nullptr, &empty120, true},
      {"absent and empty with out-of-range tempo", nullptr, &emptyOdd, true},
      {"absent and empty at another tempo", nullptr, &empty90, false},
      {"empty tempos differ", &empty120, &empty90, false},
      {"absent and with phrases", nullptr, &withPhrase, false},
      {"empty and with phrases", &empty120, &withPhrase, false},
      {"clone", &withPhrase, &clone, true},
      {"active differs", &withPhrase, &otherActive, false},
      {"bpm differs", &withPhrase, &otherBpm, false},
      {"name differs", &withPhrase, &otherName, false},
      {"key pose differs", &withPhrase, &otherKey, false},
  };
  // Each pair is checked in both orders, so Equal must be symmetric for absent, empty and full
  // animations.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Anim::Equal(c.a, c.b), c.equal);
    EXPECT_EQ(Anim::Equal(c.b, c.a), c.equal);
  }

  EXPECT_TRUE(Anim::Empty(nullptr));
  EXPECT_TRUE(empty120.Empty());
  // With no phrases, Active 0 is out of range and the active phrase is null.
  EXPECT_EQ(empty120.Phrase(), nullptr);
  EXPECT_EQ(withPhrase.Phrase(), &withPhrase.Phrases[0]);
  // Active 1 with one phrase is out of range and gives null.
  EXPECT_EQ(otherActive.Phrase(), nullptr);
}

}  // namespace
}  // namespace doc
