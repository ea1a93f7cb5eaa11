// The rig as a skin and its phrases as animations.
#include "export/anim.h"

#include <unordered_map>

namespace exporter {

namespace {

// Without an animation a default Timing is used; either way Rate() is applied, which in the tests
// makes 10 BPM sample as 120.
doc::Timing tempo(const doc::Document& d) { return d.Anim ? d.Anim->Timing.Rate() : doc::Timing{}.Rate(); }

// Numbers come from the list position, so skipped phrases leave gaps such as phrase_1, phrase_3.
std::string phraseName(const doc::Phrase& ph, size_t i) {
  return ph.Name.empty() ? "phrase_" + std::to_string(i + 1) : ph.Name;
}

}  // namespace

// toWorld moves by the canvas origin and toCanvas by its negation, so the two cancel.
jointFrame::jointFrame(const mesh::Place& p) {
  const mesh::Vec3 o = p.CanvasOrigin();
  toWorld = mesh::Translation(o);
  toCanvas = mesh::Translation({-o.x, -o.y, -o.z});
}

mesh::Mat4 jointFrame::local(const mesh::Place& p, const doc::Xform& x, bool hasParent) const {
  mesh::Mat4 m = mesh::Mat4::Mul(p.PoseMatrix(x), toWorld);
  // For a child, the parent's trailing toWorld meets this leading toCanvas and they cancel, so
  // parent × child comes out as both poses followed by one toWorld.
  return hasParent ? mesh::Mat4::Mul(toCanvas, m) : m;
}

std::optional<int> skeleton::jointOf(int island) const {
  if (!present) return std::nullopt;
  if (island >= 0 && size_t(island) < islandToJoint.size() && islandToJoint[size_t(island)] >= 0)
    return islandToJoint[size_t(island)];
  return defaultJoint;
}

std::vector<int> boneOrder(const doc::Rig& rig) {
  const size_t n = rig.Bones.size();
  std::unordered_map<int, int> at;
  // With duplicate IDs emplace keeps the first index; a parent ID not found makes the bone a root.
  for (size_t i = 0; i < n; i++) at.emplace(rig.Bones[i].ID, int(i));
  auto parentOf = [&](int i) {
    auto it = at.find(rig.Bones[size_t(i)].Parent);
    return it == at.end() ? -1 : it->second;
  };
  enum : char { fresh, inProgress, done };
  std::vector<char> state(n, fresh);
  std::vector<int> out, chain;
  out.reserve(n);
  for (size_t i = 0; i < n; i++) {
    if (state[i] != fresh) continue;
    // Walk up through the parents not yet visited; a parent in progress
    // closes a cycle and is not entered.
    chain.clear();
    // A parent already done stops the walk, so each bone is emitted once; e.g. bone 1 (index 0)
    // under 3 (index 2) under 4 (index 3) emits indices 3, 2, 0.
    for (int k = int(i); k >= 0 && state[size_t(k)] == fresh; k = parentOf(k)) {
      state[size_t(k)] = inProgress;
      chain.push_back(k);
    }
    // Reversing the chain puts the topmost bone first; in a cycle the bone met last comes out
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      state[size_t(*it)] = done;
      out.push_back(*it);
    }
  }
  return out;
}

std::string boneName(const doc::Bone& b, int k) { return b.Name.empty() ? "bone_" + std::to_string(k + 1) : b.Name; }

skeleton skeletonFor(const mesh::Model& m, const doc::Document& d, Stance stance) {
  skeleton sk;
  if (stance == Stance::Posed || !d.Rig || d.Rig->Bones.empty()) return sk;
  const doc::Rig& rig = *d.Rig;
  const mesh::Place place = m.Place();
  const jointFrame frame(place);
  for (int bi : boneOrder(rig)) {
    const doc::Bone& b = rig.Bones[size_t(bi)];
    const int k = int(sk.joints.size());
    glb::JointNode j;
    // Only bones already given a joint are found, so a bone whose parent closes a cycle becomes a
    // root; parent 0 means none.
    auto parent = sk.boneToJoint.find(b.Parent);
    j.Parent = b.Parent != 0 && parent != sk.boneToJoint.end() ? parent->second : -1;
    // The bind matrix is the bone's BoneWorldOf transform placed as a root's local matrix would
    // be.
    const mesh::Mat4 bind = mesh::Mat4::Mul(place.PoseMatrix(rig.BoneWorldOf(b.ID, false)), frame.toWorld);
    j.InverseBind = mesh::Mat4::Inverse(bind).first;  // the identity when singular
    sk.boneToJoint[b.ID] = k;
    j.Name = boneName(b, k);
    // Rest goes through the same local() as the sampled channels, so an unposed rig's channels
    // repeat it.
    j.Rest = mesh::Decompose(frame.local(place, b.Rest, j.Parent >= 0));
    sk.joints.push_back(std::move(j));
  }
  if (sk.joints.empty()) return sk;
  sk.present = true;
  for (size_t k = 0; k < sk.joints.size(); k++)
    if (sk.joints[k].Parent < 0) {
      sk.defaultJoint = int(k);
      break;
    }
  const std::vector<int> bones = m.IslandBones(d);
  sk.islandToJoint.assign(m.Islands.size(), -1);
  // Islands with bone 0 or with a bone that has no joint keep −1 and fall back to the default
  // joint.
  for (size_t i = 0; i < m.Islands.size() && i < bones.size(); i++) {
    auto it = sk.boneToJoint.find(bones[i]);
    if (bones[i] != 0 && it != sk.boneToJoint.end()) sk.islandToJoint[i] = it->second;
  }
  return sk;
}

bool scaleMoves(const doc::Phrase& ph) {
  std::unordered_map<int, float> first;
  for (const doc::Key& k : ph.Keys)
    for (const doc::BonePose& bp : k.Pose.Bones) {
      // Scaling() makes 0 and 1 equal; other scales are compared exactly against the bone's first
      // keyed value.
      const float s = bp.Xform.Scaling();
      auto [it, added] = first.emplace(bp.Bone, s);
      if (!added && it->second != s) return true;
    }
  return false;
}

std::vector<doc::Tick> sampleTicks(const doc::Phrase& ph, doc::Tick length) {
  std::vector<doc::Tick> ticks;
  if (scaleMoves(ph)) {
    // Dense mode ignores the keys: a length of 768 gives 0, 8, … 760 and then 768, 97 ticks.
    for (doc::Tick t = 0; t < length; t += 8) ticks.push_back(t);
  } else {
    // Tick 0 is added when no key sits there, so every channel starts at the loop's start.
    if (ph.Keys.empty() || ph.Keys.front().At != 0) ticks.push_back(0);
    // Keys are sorted; any that lie outside [0, length) or repeat a tick
    // would break the ascending times glTF requires.
    for (const doc::Key& k : ph.Keys)
      if (k.At >= 0 && k.At < length && (ticks.empty() || k.At > ticks.back())) ticks.push_back(k.At);
  }
  // The length always closes the loop: keys {−5, 96} at length 768 give {0, 96, 768}.
  ticks.push_back(length);
  return ticks;
}

std::vector<glb::Channel> phraseChannels(const doc::Document& d, const mesh::Place& place, const skeleton& sk,
                                         const doc::Phrase& ph) {
  if (ph.Keys.empty() || !d.Rig) return {};
  const doc::Timing timing = tempo(d);
  // Bars of 0 or less count as 2; with 4 beats per bar and the tests' 96 ticks per beat that is
  // 768 ticks.
  const doc::Tick length = doc::Tick(ph.Bars > 0 ? ph.Bars : 2) * timing.BeatsPerBar * doc::kTicksPerBeat;
  const std::vector<doc::Tick> ticks = sampleTicks(ph, length);

  std::vector<float> times;
  times.reserve(ticks.size());
  // Seconds are beats × 60 / BPM: tick 96 at 120 BPM is 0.5 s.
  for (doc::Tick t : ticks) times.push_back(float(double(t) / double(doc::kTicksPerBeat) * 60.0 / double(timing.BPM)));
  const std::string interp = ph.Interp == doc::Interp::Stepped ? "STEP" : "LINEAR";

  // The phrase poses a copy: the document's own rig is only read.
  doc::Rig rig = d.Rig->Clone();
  const size_t n = rig.Bones.size();
  // A bone is local to its parent exactly when its joint is, so that the
  // channels animate the same hierarchy the skeleton declares.
  std::vector<int> joint(n, -1);
  std::vector<char> hasParent(n, 0);
  for (size_t i = 0; i < n; i++) {
    auto it = sk.boneToJoint.find(rig.Bones[i].ID);
    if (it != sk.boneToJoint.end() && size_t(it->second) < sk.joints.size()) {
      joint[i] = it->second;
      hasParent[i] = sk.joints[size_t(it->second)].Parent >= 0;
    } else {
      hasParent[i] = rig.BoneIndex(rig.Bones[i].Parent) >= 0;
    }
  }

  const jointFrame frame(place);
  std::vector<std::vector<float>> T(n), R(n), S(n);
  for (doc::Tick t : ticks) {
    // When PoseAt gives nothing, the copy keeps the pose it already had, from the previous tick or
    // from the clone.
    if (auto pose = ph.PoseAt(t, d.Anim ? d.Anim->Timing : doc::Timing{})) rig.ApplyPose(*pose);
    for (size_t i = 0; i < n; i++) {
      const doc::Bone& b = rig.Bones[i];
      // The pose is composed onto the rest, and each sample appends 3 translation, 4 rotation and
      // 3 scale floats.
      const mesh::TRS trs = mesh::Decompose(frame.local(place, doc::Compose(b.Rest, b.Pose), hasParent[i]));
      T[i].insert(T[i].end(), trs.T.begin(), trs.T.end());
      R[i].insert(R[i].end(), trs.R.begin(), trs.R.end());
      S[i].insert(S[i].end(), trs.S.begin(), trs.S.end());
    }
  }

  std::vector<glb::Channel> out;
  for (size_t i = 0; i < n; i++) {
    // jointNodes is filled by the caller from the built skin; without it no channels come out.
    if (joint[i] < 0 || size_t(joint[i]) >= sk.jointNodes.size()) continue;
    const int node = sk.jointNodes[size_t(joint[i])];
    out.push_back({node, "translation", {times, std::move(T[i]), interp}});
    out.push_back({node, "rotation", {times, std::move(R[i]), interp}});
    out.push_back({node, "scale", {times, std::move(S[i]), interp}});
  }
  return out;
}

base::Result<int> writeAnimations(glb::Builder& b, const doc::Document& d, const mesh::Place& place, const skeleton& sk) {
  if (!sk.present || !d.Anim || d.Anim->Phrases.empty()) return 0;
  int count = 0;
  for (size_t i = 0; i < d.Anim->Phrases.size(); i++) {
    const doc::Phrase& ph = d.Anim->Phrases[i];
    std::vector<glb::Channel> channels = phraseChannels(d, place, sk, ph);
    if (channels.empty()) continue;
    // The first builder failure is returned, and this loop does not undo animations added before
    // it.
    if (auto r = b.AddAnimation(phraseName(ph, i), channels); !r) return base::Fail(r.error());
    count++;
  }
  return count;
}

std::vector<std::string> animNames(const doc::Document& d, const skeleton& sk) {
  std::vector<std::string> out;
  if (!sk.present || !d.Anim) return out;
  for (size_t i = 0; i < d.Anim->Phrases.size(); i++)
    if (!d.Anim->Phrases[i].Keys.empty()) out.push_back(phraseName(d.Anim->Phrases[i], i));
  return out;
}

}  // namespace exporter
