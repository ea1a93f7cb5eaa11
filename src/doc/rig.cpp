/*
 * Implements the rig's lookups, edits and forward kinematics. Bones and parts are found by a
 * linear scan over IDs, with 0 meaning none, so a rig holding stale parent ids still answers.
 * Edits that move a bone or part to a new frame first compute its rest world transform with the
 * old links. They then store the new rest relative to the new frame, so the rest placement is
 * kept. BoneWorlds computes every bone at once and tolerates parent cycles, and BoneWorldOf falls
 * back to it when its chain walk detects one.
 */
#include "doc/rig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace doc {

namespace {

// A scratch buffer that lives on the stack for small rigs.
template <class T, size_t N>
class scratch {
 public:
  // Up to N elements use the inline array, and n = 0 is fine; larger sizes allocate once. data_
  // points into this object, so a scratch is used only in place and never copied.
  explicit scratch(size_t n) {
    if (n > N) heap_.resize(n);
    data_ = n > N ? heap_.data() : small_.data();
  }
  T& operator[](size_t i) { return data_[i]; }

 private:
  std::array<T, N> small_{};
  std::vector<T> heap_;
  T* data_;
};

// The local transform of a bone: its rest, then its pose when posed.
Xform localOf(const Bone& b, bool posed) { return posed ? Compose(b.Rest, b.Pose) : b.Rest; }

}  // namespace

int Bone::Links() const {
  // A Reach of zero or below picks the default chain length; a positive one is capped at the
  // maximum.
  if (Reach <= 0) return ik::kDefaultLinks;
  return std::min(Reach, ik::kMaxLinks);
}

bool Rig::Equal(const Rig* a, const Rig* b) {
  // Two empty rigs, or an absent and an empty one, are equal before any pointer check. Past that
  // check, a single absent side means the other is non-empty, so the answer is false.
  if (Empty(a) && Empty(b)) return true;
  if (a == nullptr || b == nullptr) return false;
  return a->Bones == b->Bones && a->Parts == b->Parts;
}

int Rig::BoneIndex(int id) const {
  // 0 is the "no bone" id, so it never matches, even if some bone held it.
  if (id == 0) return -1;
  for (size_t i = 0; i < Bones.size(); ++i)
    if (Bones[i].ID == id) return static_cast<int>(i);
  return -1;
}

const Bone* Rig::Bone(int id) const {
  int i = BoneIndex(id);
  return i < 0 ? nullptr : &Bones[i];
}

Bone* Rig::Bone(int id) {
  int i = BoneIndex(id);
  return i < 0 ? nullptr : &Bones[i];
}

int Rig::PartIndex(int id) const {
  if (id == 0) return -1;
  for (size_t i = 0; i < Parts.size(); ++i)
    if (Parts[i].ID == id) return static_cast<int>(i);
  return -1;
}

const Part* Rig::Part(int id) const {
  int i = PartIndex(id);
  return i < 0 ? nullptr : &Parts[i];
}

Part* Rig::Part(int id) {
  int i = PartIndex(id);
  return i < 0 ? nullptr : &Parts[i];
}

std::vector<int> Rig::PartsUnder(int boneID) const {
  std::vector<int> out;
  if (boneID == 0) return out;
  for (const doc::Part& p : Parts)
    if (p.Bone == boneID) out.push_back(p.ID);
  return out;
}

bool Rig::Posed() const {
  return std::any_of(Bones.begin(), Bones.end(), [](const doc::Bone& b) { return b.Pose != Xform{}; });
}

int Rig::AddBone(int parentID, std::string name, Xform rest, float length) {
  // An unknown parent makes the new bone a root instead of failing.
  if (BoneIndex(parentID) < 0) parentID = 0;
  int id = 1;
  // New ids are one past the highest existing id, starting at 1. Ids 1, 2 and 5 give 6, so a
  // removed id is reused only when it was the highest.
  for (const doc::Bone& b : Bones) id = std::max(id, b.ID + 1);
  doc::Bone b;
  b.ID = id;
  b.Name = std::move(name);
  b.Parent = parentID;
  b.Rest = rest;
  b.Length = length;
  Bones.push_back(std::move(b));
  return id;
}

int Rig::AddPart(std::string name, std::vector<PartRef> refs) {
  int id = 1;
  for (const doc::Part& p : Parts) id = std::max(id, p.ID + 1);
  doc::Part p;
  p.ID = id;
  p.Name = std::move(name);
  p.Refs = std::move(refs);
  Parts.push_back(std::move(p));
  return id;
}

bool Rig::RemoveBone(int id) {
  int i = BoneIndex(id);
  if (i < 0) return false;
  const doc::Bone gone = Bones[i];
  for (doc::Bone& b : Bones) {
    if (b.ID == id || b.Parent != id) continue;
    // A corrupt two-bone cycle would otherwise leave the child its own parent.
    b.Parent = gone.Parent == b.ID ? 0 : gone.Parent;
    // Prefixing the removed bone's rest keeps the child's world placement, since the grandparent's
    // frame ∘ gone.Rest ∘ child.Rest is the same product as before.
    b.Rest = Compose(gone.Rest, b.Rest);
  }
  for (doc::Part& p : Parts) {
    if (p.Bone != id) continue;
    // Bound parts go to the removed bone's parent. For a root that is 0, so they become unbound,
    // with their rest now in the world.
    p.Bone = gone.Parent;
    p.Rest = Compose(gone.Rest, p.Rest);
  }
  Bones.erase(Bones.begin() + i);
  return true;
}

bool Rig::RemovePart(int id) {
  int i = PartIndex(id);
  if (i < 0) return false;
  Parts.erase(Parts.begin() + i);
  return true;
}

bool Rig::SetBoneParent(int id, int parentID) {
  int i = BoneIndex(id);
  if (i < 0 || parentID == id) return false;
  if (parentID != 0 && BoneIndex(parentID) < 0) return false;
  // Refuse a parent inside the bone's own subtree. The walk is bounded so that
  // a corrupt cycle above the new parent cannot hold it.
  int cur = parentID;
  // A valid chain to a root never has more steps than there are bones, so at most Bones.size()+1
  // steps are walked; a longer walk can only be a cycle.
  for (size_t steps = 0; cur != 0 && steps <= Bones.size(); ++steps) {
    if (cur == id) return false;
    int k = BoneIndex(cur);
    if (k < 0) break;
    cur = Bones[k].Parent;
  }
  // The same parent again: nothing to do (recomputing would only add rounding).
  if (Bones[i].Parent == parentID) return true;
  // Both world transforms are read at rest before Parent changes. The new rest is inverse(parent
  // world) ∘ old world, and for parentID 0 the parent world is the identity.
  Xform w = BoneWorldOf(id, false);
  Xform p = BoneWorldOf(parentID, false);
  Bones[i].Parent = parentID;
  Bones[i].Rest = Compose(p.Inverse(), w);
  return true;
}

bool Rig::BindPart(int partID, int boneID) {
  int i = PartIndex(partID);
  if (i < 0) return false;
  if (boneID != 0 && BoneIndex(boneID) < 0) return false;
  // The part's rest placement is read before Bone changes, so rebinding leaves it in place.
  // Binding to 0 stores the world placement itself as the rest.
  Xform w = PlacePart(i, false);
  Xform b = BoneWorldOf(boneID, false);
  Parts[i].Bone = boneID;
  Parts[i].Rest = Compose(b.Inverse(), w);
  return true;
}

bool Rig::SetBoneTip(int id, float x, float y) {
  int i = BoneIndex(id);
  if (i < 0) return false;
  // The target is brought into the parent's frame, where the joint sits at (Rest.DX, Rest.DY), so
  // (dx, dy) is the new bone vector from the joint.
  vec2 l = BoneBase(id, false).Inverse().Apply(x, y);
  float dx = l.X - Bones[i].Rest.DX, dy = l.Y - Bones[i].Rest.DY;
  float len = static_cast<float>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
  // Written as a negated test so that a non-finite target is refused too.
  if (!(len >= 0.25f) || !std::isfinite(len)) return false;
  float oldLen = Bones[i].Length;
  // atan2 gives radians, and × 180 / π turns them into the degrees Angle holds. With y down, a
  // target straight below the joint gives 90.
  Bones[i].Rest.Angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180 /
                                           std::numbers::pi);
  Bones[i].Length = len;
  for (doc::Bone& c : Bones) {
    if (c.Parent != id || c.ID == id) continue;
    // Only children whose joint sat on the old tip, within 0.001 of (oldLen, 0), move to the new
    // tip. Children jointed elsewhere keep their offsets.
    if (std::hypot(c.Rest.DX - oldLen, c.Rest.DY) < 0.001f) {
      c.Rest.DX = len;
      c.Rest.DY = 0;
    }
  }
  return true;
}

void Rig::ClearPose() {
  for (doc::Bone& b : Bones) b.Pose = Xform{};
}

void Rig::Shift(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  const Xform s{static_cast<float>(dx), static_cast<float>(dy), 0, 0};
  const Xform back{static_cast<float>(-dx), static_cast<float>(-dy), 0, 1};
  // Bones whose parent is missing are placed in the world like roots, so they
  // move like roots.
  for (doc::Bone& b : Bones)
    if (BoneIndex(b.Parent) < 0) b.Rest = Compose(s, b.Rest);
  // Every part's rest first gets the opposite shift composed on the right. Parts that are unbound,
  // or whose bone is missing, then also get the shift on the left.
  for (doc::Part& p : Parts) {
    p.Rest = Compose(p.Rest, back);
    if (BoneIndex(p.Bone) < 0) p.Rest = Compose(s, p.Rest);
  }
}

void Rig::RemapAnchors(int oldW, int oldH, int newW, int newH, int dx, int dy) {
  // Negative sizes count as 0, and the product is taken in 64 bits. With an empty old canvas every
  // anchor is out of range, so the division below never sees oldW 0.
  const int64_t oldN = int64_t(std::max(oldW, 0)) * std::max(oldH, 0);
  for (doc::Part& p : Parts) {
    for (PartRef& r : p.Refs) {
      if (r.Anchor < 0 || r.Anchor >= oldN) {
        r.Anchor = -1;
        continue;
      }
      // Example: with oldW 10, anchor 23 is cell (3, 2). With dx 1, dy 0 and newW 12, it becomes 4
      // + 2·12 = 28.
      int64_t x = r.Anchor % oldW + int64_t(dx), y = r.Anchor / oldW + int64_t(dy);
      r.Anchor = x >= 0 && y >= 0 && x < newW && y < newH ? static_cast<int>(x + y * newW) : -1;
    }
  }
}

std::vector<Xform> Rig::BoneWorlds(bool posed) const {
  std::vector<Xform> out;
  BoneWorlds(posed, &out);
  return out;
}

void Rig::BoneWorlds(bool posed, std::vector<Xform>* into) const {
  const size_t n = Bones.size();
  std::vector<Xform>& out = *into;
  // Every slot is reset first, so a reused buffer keeps no stale transforms.
  out.assign(n, Xform{});
  // 0 unvisited, 1 in progress, 2 done. The visit walks up to the parents on an
  // explicit stack; a parent found in progress is a cycle and counts as the
  // identity.
  scratch<uint8_t, 32> state(n);
  // Only unvisited bones are pushed, and each is marked in progress as soon as it reaches the top,
  // so no bone is on the stack twice and n slots suffice.
  scratch<int, 32> stack(n);
  for (size_t i = 0; i < n; ++i) {
    if (state[i] == 2) continue;
    size_t sp = 0;
    stack[sp++] = static_cast<int>(i);
    while (sp > 0) {
      int k = stack[sp - 1];
      int pi = BoneIndex(Bones[k].Parent);
      if (state[k] == 0) {
        state[k] = 1;
        // A bone whose parent is unvisited stays under it on the stack. When it comes back to the
        // top its state is 1, so it falls through and composes on its finished parent.
        if (pi >= 0 && state[pi] == 0) {
          stack[sp++] = pi;
          continue;
        }
      }
      // Example cycle: A and B are each other's parent, and the walk starts at A. Then B composes
      // on the identity, because A is in progress, and A composes on B's world.
      Xform parent = pi >= 0 && state[pi] == 2 ? out[pi] : Xform{};
      out[k] = Compose(parent, localOf(Bones[k], posed));
      state[k] = 2;
      --sp;
    }
  }
}

Xform Rig::BoneWorldOf(int id, bool posed) const {
  int i = BoneIndex(id);
  if (i < 0) return Xform{};
  // Walk up to the root; the usual, acyclic case needs only the chain.
  scratch<int, 32> chain(Bones.size());
  size_t len = 0;
  for (int k = i; k >= 0; k = BoneIndex(Bones[k].Parent)) {
    // A chain with more entries than there are bones must repeat one, so the whole computation is
    // handed to BoneWorlds.
    if (len == Bones.size()) return BoneWorlds(posed)[i];  // a cycle
    chain[len++] = k;
  }
  Xform w;
  while (len > 0) w = Compose(w, localOf(Bones[chain[--len]], posed));
  return w;
}

Xform Rig::BoneBase(int id, bool posed) const {
  int i = BoneIndex(id);
  if (i < 0) return Xform{};
  // A root, or a bone with a missing parent, gets the identity as its base.
  return BoneWorldOf(Bones[i].Parent, posed);
}

vec2 Rig::BonePivot(int id, bool posed) const { return BoneWorldOf(id, posed).Apply(0, 0); }

vec2 Rig::BoneTip(int id, bool posed) const {
  const doc::Bone* b = Bone(id);
  if (b == nullptr) return {};
  // The tip is Length along the bone's local x axis, which Angle turns to the bone's direction.
  return BoneWorldOf(id, posed).Apply(b->Length, 0);
}

Xform Rig::PlacePart(int index, bool posed) const {
  if (index < 0 || static_cast<size_t>(index) >= Parts.size()) return Xform{};
  const doc::Part& p = Parts[index];
  return Compose(BoneWorldOf(p.Bone, posed), p.Rest);
}

std::vector<Xform> Rig::PlaceParts(bool posed) const {
  std::vector<Xform> out;
  PlaceParts(BoneWorlds(posed), &out);
  return out;
}

void Rig::PlaceParts(std::span<const Xform> worlds, std::vector<Xform>* out) const {
  out->clear();
  for (const doc::Part& p : Parts) {
    int b = BoneIndex(p.Bone);
    // Unbound parts, and indices beyond the given worlds, use the identity, so the part's rest is
    // used as its world placement.
    out->push_back(Compose(b >= 0 && size_t(b) < worlds.size() ? worlds[size_t(b)] : Xform{}, p.Rest));
  }
}

}  // namespace doc
