#pragma once
// The rig as a glTF skin: one joint per bone, parents before children, each
// island's mesh bound wholly to its bone's joint, and every looping phrase
// sampled into translation, rotation and scale channels of the joints.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "doc/document.h"
#include "export/glb/builder.h"
#include "export/model.h"
#include "mesh/model.h"

namespace exporter {

// Between the canvas frame (origin at the drawing's top-left corner) and the
// world.
struct jointFrame {
  mesh::Mat4 toWorld, toCanvas;

  explicit jointFrame(const mesh::Place& p);
  // A rig transform as a joint's local matrix: relative to the world for a
  // joint without parent, else to its parent joint.
  mesh::Mat4 local(const mesh::Place& p, const doc::Xform& x, bool hasParent) const;
};

struct skeleton {
  bool present = false;
  std::vector<glb::JointNode> joints;  // parents before children
  std::vector<int> jointNodes;         // glTF node of each joint
  int skin = 0;
  int rigRoot = 0;
  std::map<int, int> boneToJoint;
  std::vector<int> islandToJoint;  // per island: joint, or −1
  int defaultJoint = 0;

  // The island's joint, else the default joint; none without a skeleton.
  std::optional<int> jointOf(int island) const;
};

// The bones' list positions, parents first; otherwise in list order. A
// parent link that closes a cycle is not followed.
std::vector<int> boneOrder(const doc::Rig& rig);
// Absent for Posed, without bones, or when no joint results.
skeleton skeletonFor(const mesh::Model& m, const doc::Document& d, Stance stance);
// "bone_" and k + 1 for an unnamed bone.
std::string boneName(const doc::Bone& b, int k);

// The ticks a phrase is sampled at: every 8 ticks when some bone's scale
// changes between keys, else at the keys; the phrase length last.
std::vector<doc::Tick> sampleTicks(const doc::Phrase& ph, doc::Tick length);
bool scaleMoves(const doc::Phrase& ph);
// The channels of one phrase; none for a phrase without keys. A copy of the
// rig is posed while sampling; the document is not changed.
std::vector<glb::Channel> phraseChannels(const doc::Document& d, const mesh::Place& place, const skeleton& sk,
                                         const doc::Phrase& ph);
// Adds one animation per phrase with keys; returns how many were written.
base::Result<int> writeAnimations(glb::Builder& b, const doc::Document& d, const mesh::Place& place, const skeleton& sk);
// The animation names for the sidecar.
std::vector<std::string> animNames(const doc::Document& d, const skeleton& sk);

}  // namespace exporter
