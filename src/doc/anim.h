#pragma once
// The pose animation: looping phrases of key poses on a timeline of 96 ticks
// a beat. Between keys the bones' pose transforms are interpolated (offsets
// and scale linearly, angles the short way); the last key blends back into the
// first across the loop point.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/xform.h"

namespace doc {

// A time on the timeline, in ticks.
using Tick = int64_t;
inline constexpr Tick kTicksPerBeat = 96;

// The tempo. Values out of range fall back to 120 bpm and 4 beats a bar.
struct Timing {
  float BPM = 0;
  int BeatsPerBar = 0;

  friend bool operator==(const Timing&, const Timing&) = default;

  // The values in force: BPM when 20 ≤ BPM ≤ 300, else 120; BeatsPerBar when
  // above 0, else 4.
  Timing Rate() const;
  Tick TicksPerBar() const;
  // The time of a tick, in seconds.
  double Seconds(Tick t) const;
  // The tick reached after the given seconds (truncated).
  Tick Ticks(double seconds) const;
};

// One bone's pose transform.
struct BonePose {
  int Bone = 0;
  doc::Xform Xform;
  friend bool operator==(const BonePose&, const BonePose&) = default;
};

// The pose transforms of some bones; poses built here are sorted by bone id.
struct Pose {
  std::vector<BonePose> Bones;

  // The transform of the first entry for the bone, or null.
  const doc::Xform* find(int bone) const;
  Pose Clone() const { return *this; }
  // Entry by entry, in order.
  bool Equal(const Pose& o) const { return Bones == o.Bones; }
  friend bool operator==(const Pose&, const Pose&) = default;
};

struct Key {
  Tick At = 0;
  doc::Pose Pose;
  friend bool operator==(const Key&, const Key&) = default;
};

enum class Interp : int {
  Smooth = 0,   // interpolate between keys
  Stepped = 1,  // hold each key until the next
};

struct Phrase {
  std::string Name;
  int Bars = 0;  // ≤ 0 means 2
  doc::Interp Interp = doc::Interp::Smooth;
  std::vector<Key> Keys;  // sorted by At, at most one key a tick

  friend bool operator==(const Phrase&, const Phrase&) = default;

  // Bars × ticks per bar.
  Tick Length(const Timing& timing) const;
  // The tick brought into [0, Length); 0 when the length is not positive.
  Tick Wrap(Tick t, const Timing& timing) const;
  // The index of the key at exactly that tick, or −1.
  int KeyAt(Tick t) const;
  // Replaces the pose of the key at the tick or adds a key there; returns the
  // key's index in tick order.
  int SetKey(Tick t, doc::Pose pose);
  bool RemoveKey(Tick t);
  // The pose at a tick, looping over the phrase; none for a phrase without
  // keys.
  std::optional<doc::Pose> PoseAt(Tick t, const Timing& timing) const;
  // The same into out, whose storage is kept; false when there is no key.
  bool PoseInto(Tick t, const Timing& timing, doc::Pose& out) const;
};

struct Anim {
  doc::Timing Timing;
  std::vector<doc::Phrase> Phrases;
  int Active = 0;  // the phrase being edited or played

  // No phrases. Empty(nullptr) is true: an absent animation is empty.
  bool Empty() const { return Phrases.empty(); }
  static bool Empty(const Anim* a) { return a == nullptr || a->Empty(); }
  // The active phrase, or null when Active is out of range.
  const doc::Phrase* Phrase() const;
  doc::Phrase* Phrase();
  Anim Clone() const { return *this; }
  // Whether two animations (either possibly absent) are the same. Empty ones
  // are equal when their tempos in force are; an absent one has the zero
  // tempo.
  static bool Equal(const Anim* a, const Anim* b);
};

// The blend of two poses at t (0 gives a, 1 gives b), sorted by bone id.
// Bones only one pose names keep that pose's transform.
Pose LerpPose(const Pose& a, const Pose& b, float t);
// The same into out, whose storage is kept.
void LerpPoseInto(const Pose& a, const Pose& b, float t, Pose& out);

}  // namespace doc
