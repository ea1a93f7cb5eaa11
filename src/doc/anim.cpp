/*
 * Normalises the tempo and converts between ticks and seconds. It also looks up keyed poses in
 * looping phrases, blends two poses, and copies bone poses between a rig and a pose. SetKey keeps
 * each phrase's keys sorted by tick with at most one key a tick. PoseInto relies on that order
 * when it scans forward for the keys around the wrapped tick. It then hands that pair to
 * LerpPoseInto, or copies the earlier key for stepped phrases. LerpPoseInto and CapturePose both
 * return poses sorted by bone id, and Pose equality compares entries in order. Anim::Equal
 * compares empty or absent animations only by the tempo in force.
 */
#include "doc/anim.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/rig.h"

namespace doc {

Timing Timing::Rate() const {
  Timing r;
  // A NaN BPM fails both comparisons and so falls back to 120; {19.9, -2} gives 120 bpm and 4
  // beats.
  r.BPM = BPM >= 20 && BPM <= 300 ? BPM : 120;
  r.BeatsPerBar = BeatsPerBar > 0 ? BeatsPerBar : 4;
  return r;
}

// Widened before the multiply; 3 beats give 3 × 96 = 288 ticks a bar.
Tick Timing::TicksPerBar() const { return static_cast<Tick>(Rate().BeatsPerBar) * kTicksPerBeat; }

double Timing::Seconds(Tick t) const {
  // At the fallback 120 bpm, 96 ticks are one beat, 1 × 60 / 120 = 0.5 s.
  return static_cast<double>(t) / kTicksPerBeat * 60 / static_cast<double>(Rate().BPM);
}

Tick Timing::Ticks(double seconds) const {
  // At 120 bpm, 0.5 s gives 120 × 0.5 / 60 × 96 = 96 ticks; the cast below truncates toward zero.
  double t = static_cast<double>(Rate().BPM) * seconds / 60 * kTicksPerBeat;
  // Out-of-range values would make the conversion undefined.
  if (std::isnan(t)) return 0;
  // Just under the int64 maximum, so the cast stays defined; infinities are clamped to ±lim as
  // well.
  constexpr double lim = 9.2e18;
  if (t >= lim) return static_cast<Tick>(lim);
  if (t <= -lim) return static_cast<Tick>(-lim);
  return static_cast<Tick>(t);
}

const Xform* Pose::find(int bone) const {
  for (const BonePose& b : Bones)
    if (b.Bone == bone) return &b.Xform;
  return nullptr;
}

Tick Phrase::Length(const Timing& timing) const {
  // Bars of 0 or less count as 2, so the fallback tempo gives 2 × 384 = 768 ticks.
  return static_cast<Tick>(Bars > 0 ? Bars : 2) * timing.TicksPerBar();
}

Tick Phrase::Wrap(Tick t, const Timing& timing) const {
  Tick len = Length(timing);
  if (len <= 0) return 0;
  // The C++ remainder keeps the sign of t, so a negative t is shifted up one length: -1 % 768 is
  // -1, which becomes 767.
  Tick m = t % len;
  return m < 0 ? m + len : m;
}

int Phrase::KeyAt(Tick t) const {
  // The first match is the only one, because SetKey never adds a second key at a tick.
  for (size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i].At == t) return static_cast<int>(i);
  return -1;
}

int Phrase::SetKey(Tick t, doc::Pose pose) {
  // An existing key keeps its place and takes only the new pose.
  if (int i = KeyAt(t); i >= 0) {
    Keys[i].Pose = std::move(pose);
    return i;
  }
  Keys.push_back(Key{t, std::move(pose)});
  // The appended key is sorted into place, which moves the index of the new key and of any later
  // keys.
  std::stable_sort(Keys.begin(), Keys.end(), [](const Key& a, const Key& b) { return a.At < b.At; });
  // The index is looked up again after the sort: adding 100 to keys {300} returns 0.
  return KeyAt(t);
}

bool Phrase::RemoveKey(Tick t) {
  int i = KeyAt(t);
  if (i < 0) return false;
  Keys.erase(Keys.begin() + i);
  return true;
}

std::optional<Pose> Phrase::PoseAt(Tick t, const Timing& timing) const {
  Pose out;
  if (!PoseInto(t, timing, out)) return std::nullopt;
  return out;
}

bool Phrase::PoseInto(Tick t, const Timing& timing, Pose& out) const {
  const size_t n = Keys.size();
  // With one key, that pose holds at every tick and no wrapping is needed.
  if (n == 0) return false;
  if (n == 1) {
    out.Bones.assign(Keys[0].Pose.Bones.begin(), Keys[0].Pose.Bones.end());
    return true;
  }
  const Tick len = Length(timing);
  const Tick at = Wrap(t, timing);

  // The last key at or before the tick; before the first key the loop comes
  // from the last key across the loop point.
  size_t prev = n;
  // The scan stops at the first key after the wrapped tick, which is only correct because the keys
  // are sorted by At.
  for (size_t i = 0; i < n && Keys[i].At <= at; ++i) prev = i;
  Tick elapsed;
  if (prev == n) {
    prev = n - 1;
    // With keys at 100 and 200 in a 768-tick loop and at = 50, prev is the key at 200 and elapsed
    // is 768 − 200 + 50 = 618.
    elapsed = len - Keys[prev].At + at;
  } else {
    elapsed = at - Keys[prev].At;
  }
  const size_t next = prev + 1 == n ? 0 : prev + 1;
  Tick span = Keys[next].At - Keys[prev].At;
  // The last key's span runs across the loop point to the first key: 768 − 200 + 100 = 668.
  if (prev == n - 1) span = len - Keys[prev].At + Keys[0].At;
  // A span of zero or less holds the earlier pose rather than dividing by it.
  if (Interp == doc::Interp::Stepped || span <= 0) {
    out.Bones.assign(Keys[prev].Pose.Bones.begin(), Keys[prev].Pose.Bones.end());
    return true;
  }
  // With keys at 0 and 384 and at = 192, frac = 192 / 384 = 0.5.
  float frac = static_cast<float>(elapsed) / static_cast<float>(span);
  LerpPoseInto(Keys[prev].Pose, Keys[next].Pose, frac, out);
  return true;
}

const Phrase* Anim::Phrase() const {
  // Negative or past-the-end values of Active give null, as Active 1 does with a single phrase.
  if (Active < 0 || static_cast<size_t>(Active) >= Phrases.size()) return nullptr;
  return &Phrases[Active];
}

Phrase* Anim::Phrase() {
  if (Active < 0 || static_cast<size_t>(Active) >= Phrases.size()) return nullptr;
  return &Phrases[Active];
}

bool Anim::Equal(const Anim* a, const Anim* b) {
  // When either animation is empty, both must be empty. A null one takes the zero Timing, whose
  // Rate is 120 bpm with 4 beats.
  if (Empty(a) || Empty(b)) {
    if (!Empty(a) || !Empty(b)) return false;
    doc::Timing ta = a ? a->Timing : doc::Timing{}, tb = b ? b->Timing : doc::Timing{};
    return ta.Rate() == tb.Rate();
  }
  // Animations with phrases compare the stored tempo fields, not Rate, so 10 and 0 bpm differ here
  // although both run at 120.
  return a->Timing.BPM == b->Timing.BPM && a->Timing.BeatsPerBar == b->Timing.BeatsPerBar &&
         a->Active == b->Active && a->Phrases == b->Phrases;
}

Pose LerpPose(const Pose& a, const Pose& b, float t) {
  Pose out;
  LerpPoseInto(a, b, t, out);
  return out;
}

void LerpPoseInto(const Pose& a, const Pose& b, float t, Pose& out) {
  out.Bones.clear();
  // The result holds at most the sum of both sizes, when no bone is shared.
  out.Bones.reserve(a.Bones.size() + b.Bones.size());
  // Bones named by a come first: blended where b names them too, kept as they are otherwise.
  for (const BonePose& e : a.Bones) {
    const Xform* other = b.find(e.Bone);
    out.Bones.push_back({e.Bone, other ? LerpXform(e.Xform, *other, t) : e.Xform});
  }
  // Next come the bones only b names, unchanged.
  for (const BonePose& e : b.Bones)
    if (a.find(e.Bone) == nullptr) out.Bones.push_back(e);
  // By bone id, entries of one bone in the order they came: an insertion
  // sort, stable and without the buffer a stable sort takes (a pose holds a
  // few bones, mostly in order already).
  for (size_t i = 1; i < out.Bones.size(); ++i)
    for (size_t j = i; j > 0 && out.Bones[j].Bone < out.Bones[j - 1].Bone; --j)
      std::swap(out.Bones[j], out.Bones[j - 1]);
}

Pose Rig::CapturePose() const {
  Pose p;
  p.Bones.reserve(Bones.size());
  // One entry per bone, in the rig's order; the stable sort then orders them by id and keeps
  // duplicates in rig order.
  for (const doc::Bone& b : Bones) p.Bones.push_back({b.ID, b.Pose});
  std::stable_sort(p.Bones.begin(), p.Bones.end(),
                   [](const BonePose& x, const BonePose& y) { return x.Bone < y.Bone; });
  return p;
}

bool Rig::ApplyPose(const doc::Pose& pose) {
  bool changed = false;
  for (const BonePose& e : pose.Bones) {
    // Bones the rig lacks are skipped, and equal transforms are not counted as changes.
    doc::Bone* b = Bone(e.Bone);
    if (b == nullptr || b->Pose == e.Xform) continue;
    b->Pose = e.Xform;
    changed = true;
  }
  return changed;
}

}  // namespace doc
