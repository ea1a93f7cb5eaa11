// Skins and animation channels.
#include "base/sprintf.h"
#include "export/glb/builder.h"

namespace exporter::glb {

namespace {

// Values per key of an animated path; 0 for an unknown path.
int pathSize(const std::string& path) {
  // Translation and scale take 3 floats a key, rotation 4; callers treat 0 as an unknown path.
  if (path == "translation" || path == "scale") return 3;
  if (path == "rotation") return 4;
  return 0;
}

const char* vecType(int width) { return width == 4 ? "VEC4" : "VEC3"; }

// The parts of a rest transform that differ from the identity.
std::optional<std::array<float, 3>> trimTranslation(const std::array<float, 3>& t) {
  // Parts equal to the identity are left empty so the node omits them.
  if (t[0] == 0 && t[1] == 0 && t[2] == 0) return std::nullopt;
  return t;
}
std::optional<std::array<float, 4>> trimRotation(const std::array<float, 4>& r) {
  if (r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 1) return std::nullopt;
  return r;
}
std::optional<std::array<float, 3>> trimScale(const std::array<float, 3>& s) {
  if (s[0] == 1 && s[1] == 1 && s[2] == 1) return std::nullopt;
  return s;
}

}  // namespace

base::Result<Skeleton> Builder::AddSkeleton(const std::string& name, const std::vector<JointNode>& joints) {
  // All checks run before anything is added, so a failure leaves the builder unchanged.
  if (joints.empty()) return base::Fail("glb: a skin needs at least one joint");
  for (size_t i = 0; i < joints.size(); i++)
    if (joints[i].Parent >= int(i))
      return base::Fail(base::Errorf("glb: joint %d names a parent at %d, which is not above it", int(i),
                                     joints[i].Parent));
  Skeleton out;
  // The root node is added first, so the joint nodes that follow take consecutive indices.
  out.Root = AddNode(name, -1, {});
  for (const JointNode& j : joints) {
    node n;
    n.Name = j.Name;
    n.Translation = trimTranslation(j.Rest.T);
    n.Rotation = trimRotation(j.Rest.R);
    n.Scale = trimScale(j.Rest.S);
    doc_.Nodes.push_back(std::move(n));
    out.Joints.push_back(int(doc_.Nodes.size() - 1));
  }
  // Children are linked in a second pass, once every joint has a node index to point at.
  for (size_t i = 0; i < joints.size(); i++) {
    const int parent = joints[i].Parent < 0 ? out.Root : out.Joints[size_t(joints[i].Parent)];
    doc_.Nodes[size_t(parent)].Children.push_back(out.Joints[i]);
  }
  std::vector<float> ibm;
  ibm.reserve(joints.size() * 16);
  // Sixteen floats a joint in the order Mat4 stores them, one MAT4 element per joint.
  for (const JointNode& j : joints) ibm.insert(ibm.end(), j.InverseBind.M.begin(), j.InverseBind.M.end());
  const int view = addFloats(ibm, 0);
  const int acc = addAccessor({view, kFloat, int64_t(joints.size()), "MAT4", {}, {}});
  doc_.Skins.push_back({name, acc, out.Joints});
  out.Skin = int(doc_.Skins.size() - 1);
  return out;
}

base::Result<int> Builder::AddAnimation(const std::string& name, const std::vector<Channel>& channels) {
  if (channels.empty()) return base::Fail(base::Errorf("glb: animation %q has no channels", name));
  // Every channel is checked before any data is appended, so a bad channel adds nothing.
  for (const Channel& c : channels) {
    const int width = pathSize(c.Path);
    if (width == 0) return base::Fail(base::Errorf("glb: animation %q targets unknown path %q", name, c.Path));
    if (c.Sampler.Times.empty()) return base::Fail(base::Errorf("glb: animation %q has a channel with no keys", name));
    // Four rotation keys need 16 values and four translation keys need 12.
    if (c.Sampler.Values.size() != size_t(width) * c.Sampler.Times.size())
      return base::Fail(base::Errorf("glb: animation %q: %d values for %d %s keys", name,
                                     int64_t(c.Sampler.Values.size()), int64_t(c.Sampler.Times.size()), c.Path));
  }
  animation a;
  a.Name = name;
  for (const Channel& c : channels) {
    const Sampler& s = c.Sampler;
    const int tv = addFloats(s.Times, 0);
    // The time bounds are taken from the first and last keys, which relies on the times being
    // ascending.
    const int ta = addAccessor({tv, kFloat, int64_t(s.Times.size()), "SCALAR", {s.Times.front()}, {s.Times.back()}});
    const int vv = addFloats(s.Values, 0);
    const int va = addAccessor({vv, kFloat, int64_t(s.Times.size()), vecType(pathSize(c.Path)), {}, {}});
    a.Samplers.push_back({ta, va, s.Interp.empty() ? "LINEAR" : s.Interp});
    // The channel points at the sampler appended just above, so channels and samplers pair one to
    // one.
    a.Channels.push_back({int(a.Samplers.size() - 1), c.Node, c.Path});
  }
  doc_.Animations.push_back(std::move(a));
  return int(doc_.Animations.size() - 1);
}

}  // namespace exporter::glb
