#pragma once
// The skeleton: a tree of bones, each with a rest transform in its parent's
// frame and a pose on top of it, and parts (named groups of islands) bound to
// bones. Coordinates are canvas cells, x right and y down; angles are degrees,
// positive clockwise on screen; everything computes in 32-bit floats.
//
// Rig is a plain copyable value: the document keeps it behind a unique_ptr
// (absent until the first bone) and copies it for undo snapshots.
#include <span>
#include <string>
#include <vector>

#include "doc/anim.h"
#include "doc/ik.h"
#include "doc/xform.h"

namespace doc {

struct Bone {
  int ID = 0;  // ≥ 1, unique within the rig
  std::string Name;
  int Parent = 0;  // 0 for a root
  // The bone's frame in its parent's frame (in the world for a root): (DX, DY)
  // is the joint, Angle the direction of the bone.
  Xform Rest;
  Xform Pose;  // the posed change on top of Rest
  float Length = 0;
  doc::Limit Limit;
  int Reach = 0;  // inverse-kinematics chain length, see Links

  friend bool operator==(const Bone&, const Bone&) = default;

  // The number of bones a drag on this bone poses: 2 for Reach ≤ 0, at most 6.
  int Links() const;
};

// One island of a part: a cell of the island in a layer. It holds as long as
// that cell stays painted.
struct PartRef {
  int LayerID = 0;
  int Anchor = 0;  // canvas cell index x + y·W
  friend bool operator==(const PartRef&, const PartRef&) = default;
};

struct Part {
  int ID = 0;  // ≥ 1, unique within the rig
  std::string Name;
  std::vector<PartRef> Refs;
  Xform Rest;    // the part's cells in its bone's frame (the world when unbound)
  int Bone = 0;  // 0 when unbound
  friend bool operator==(const Part&, const Part&) = default;
};

struct Rig {
  std::vector<doc::Bone> Bones;  // in creation order
  std::vector<doc::Part> Parts;  // in creation order

  // Neither bones nor parts. Empty(nullptr) is true: an absent rig is empty.
  bool Empty() const { return Bones.empty() && Parts.empty(); }
  static bool Empty(const Rig* r) { return r == nullptr || r->Empty(); }
  Rig Clone() const { return *this; }
  // Whether two rigs (either possibly absent) are the same; empty rigs are
  // equal.
  static bool Equal(const Rig* a, const Rig* b);

  // Lookups: −1 or null for an absent id and for 0.
  int BoneIndex(int id) const;
  const doc::Bone* Bone(int id) const;
  doc::Bone* Bone(int id);
  int PartIndex(int id) const;
  const doc::Part* Part(int id) const;
  doc::Part* Part(int id);
  // The ids of the parts bound to the bone, in part order; none for 0.
  std::vector<int> PartsUnder(int boneID) const;
  // Whether any bone's Pose is not the zero transform.
  bool Posed() const;

  // Editing. Each returns false (or changes nothing) for impossible requests.
  int AddBone(int parentID, std::string name, Xform rest, float length);
  int AddPart(std::string name, std::vector<PartRef> refs);
  // Children and bound parts of the removed bone move to its parent, keeping
  // their rest places.
  bool RemoveBone(int id);
  bool RemovePart(int id);
  // Reparents a bone keeping its rest place in the world; refuses cycles.
  bool SetBoneParent(int id, int parentID);
  // Binds a part to a bone (0 unbinds) keeping its rest place.
  bool BindPart(int partID, int boneID);
  // Points a bone's rest at a world point, changing its angle and length;
  // children on the old tip move to the new one. Refuses points closer than
  // 0.25 to the joint.
  bool SetBoneTip(int id, float x, float y);
  void ClearPose();
  // Follows canvas content moved by whole cells: root bones and unbound parts
  // move with it, bound parts stay on their bones.
  void Shift(int dx, int dy);
  // Follows a canvas resize in which every old cell (x, y) moved to
  // (x + dx, y + dy): each part reference's anchor cell index is recomputed
  // for the new width; an anchor that left the canvas (or never lay on it)
  // becomes −1, which no island holds. Shift only moves the transforms; the
  // resize calls both.
  void RemapAnchors(int oldW, int oldH, int newW, int newH, int dx, int dy);

  // Forward kinematics. posed = false uses rest transforms only.
  // One world transform per bone, indexed like Bones. Parent links that form
  // a cycle still give finite results.
  std::vector<Xform> BoneWorlds(bool posed) const;
  // The same into a buffer the caller keeps, so a frame reuses its memory.
  void BoneWorlds(bool posed, std::vector<Xform>* out) const;
  Xform BoneWorldOf(int id, bool posed) const;
  // The world transform of the bone's parent; identity for a root.
  Xform BoneBase(int id, bool posed) const;
  vec2 BonePivot(int id, bool posed) const;
  vec2 BoneTip(int id, bool posed) const;
  // The world placement of a part's cells (by part index).
  Xform PlacePart(int index, bool posed) const;
  std::vector<Xform> PlaceParts(bool posed) const;
  // The same from the bones' world transforms (BoneWorlds), into a buffer.
  void PlaceParts(std::span<const Xform> worlds, std::vector<Xform>* out) const;

  // Inverse kinematics (ik.cpp).
  // Poses the chain ending in the bone so that its tip reaches toward (x, y);
  // free ignores turn limits. True when a pose angle changed.
  bool ReachFor(int boneID, float x, float y, bool free);
  // The bone ids ReachFor moves, base first; empty for an absent bone.
  std::vector<int> ReachChain(int boneID) const;
  // Sets a bone's pose angle, clamped by its limit unless free. False for an
  // absent bone or an unchanged value.
  bool SetPoseAngle(int boneID, float angle, bool free);

  // Poses (anim.cpp).
  // Every bone's id and Pose, sorted by id.
  doc::Pose CapturePose() const;
  // Sets the Pose of each bone the pose names; true when one changed.
  bool ApplyPose(const doc::Pose& pose);
};

}  // namespace doc
