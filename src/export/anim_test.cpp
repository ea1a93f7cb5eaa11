// The rig as joints and its phrases as channels: orders, sample ticks and
// times, and the skinning maths checked against the model's own posing.
#include "export/anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "export/glb/testing_test.h"

namespace exporter {
namespace {

constexpr doc::Color kRed{200, 40, 30, 255};

doc::Bone bone(int id, int parent, const char* name, doc::Xform rest = {}) {
  doc::Bone b;
  b.ID = id;
  b.Parent = parent;
  b.Name = name;
  b.Rest = rest;
  return b;
}

TEST(Anim, BoneOrderPutsParentsFirst) {
  doc::Rig r;
  // 4 → 3 → 1 (listed 1, 3, 4), 2 a root, 5 and 6 parents of each other.
  r.Bones = {bone(1, 3, "a"), bone(2, 0, "b"), bone(3, 4, "c"), bone(4, 0, "d"), bone(5, 6, "e"), bone(6, 5, "f"),
             bone(7, 99, "g")};
  EXPECT_EQ(boneOrder(r), (std::vector<int>{3, 2, 0, 1, 5, 4, 6}));
}

// A 6 × 4 canvas with blocks on the left and the right, and a rig of the
// given bones; the left block is bound to the first bone when bind is set.
struct fixture {
  std::unique_ptr<doc::Document> d;
  mesh::Model m;
};

fixture withBones(std::vector<doc::Bone> bones, doc::Pivot pivot = doc::Pivot::BottomCentre) {
  fixture f;
  f.d = doc::New(6, 4);
  f.d->Pivot = pivot;
  for (int y = 0; y < 4; y++) {
    f.d->Layers[0]->Pixels[size_t(y * 6)] = kRed;
    f.d->Layers[0]->Pixels[size_t(5 + y * 6)] = kRed;
  }
  f.d->Rig = std::make_unique<doc::Rig>();
  f.d->Rig->Bones = std::move(bones);
  f.m = mesh::Build(*f.d);
  return f;
}

TEST(Anim, OneIdentityBoneSitsAtTheCanvasOrigin) {
  for (doc::Pivot pivot : {doc::Pivot::BottomCentre, doc::Pivot::Centre, doc::Pivot::TopLeft}) {
    fixture f = withBones({bone(1, 0, "")}, pivot);
    skeleton sk = skeletonFor(f.m, *f.d, Stance::AsDesigned);
    ASSERT_TRUE(sk.present);
    ASSERT_EQ(sk.joints.size(), 1u);
    const mesh::Vec3 o = f.m.Place().CanvasOrigin();
    EXPECT_EQ(sk.joints[0].Name, "bone_1");
    EXPECT_EQ(sk.joints[0].Parent, -1);
    EXPECT_EQ(sk.joints[0].Rest.T, (std::array<float, 3>{o.x, o.y, o.z}));
    EXPECT_EQ(sk.joints[0].InverseBind, mesh::Translation({-o.x, -o.y, -o.z}));
    // Every island falls back to the default joint.
    EXPECT_EQ(sk.jointOf(0), 0);
    EXPECT_EQ(sk.jointOf(1), 0);
    EXPECT_EQ(sk.jointOf(99), 0);

    glb::Builder b;
    auto s = b.AddSkeleton("rig", sk.joints);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->Root, 0);
    EXPECT_EQ(b.Document().Nodes[0].Children, (std::vector<int>{1}));
    EXPECT_EQ(b.Document().Skins[0].Joints, (std::vector<int>{1}));
    EXPECT_EQ(b.Document().Accessors[0].Type, "MAT4");
    EXPECT_EQ(b.Document().Accessors[0].Count, 1);
  }
  EXPECT_FALSE(skeletonFor(withBones({}).m, *withBones({}).d, Stance::AsDesigned).present);
  fixture f = withBones({bone(1, 0, "")});
  EXPECT_FALSE(skeletonFor(f.m, *f.d, Stance::Posed).present);
  EXPECT_EQ(skeleton{}.jointOf(0), std::nullopt);
}

TEST(Anim, UnnamedBonesAreNumberedByJoint) {
  fixture f = withBones({bone(5, 7, ""), bone(6, 0, "root"), bone(7, 6, "")});
  skeleton sk = skeletonFor(f.m, *f.d, Stance::AsDesigned);
  ASSERT_EQ(sk.joints.size(), 3u);
  EXPECT_EQ(sk.joints[0].Name, "root");
  EXPECT_EQ(sk.joints[1].Name, "bone_2");  // bone 7
  EXPECT_EQ(sk.joints[2].Name, "bone_3");  // bone 5, listed first
  EXPECT_EQ(sk.joints[1].Parent, 0);
  EXPECT_EQ(sk.joints[2].Parent, 1);
  EXPECT_EQ(sk.defaultJoint, 0);
}

doc::Phrase phraseWithKeys(std::vector<doc::Tick> at, bool scale = false) {
  doc::Phrase ph;
  for (size_t i = 0; i < at.size(); i++)
    ph.SetKey(at[i], {{{1, {float(i), 0, 10.0f * float(i), scale && i > 0 ? 2.0f : 0.0f}}}});
  return ph;
}

TEST(Anim, SampleTicks) {
  const doc::Tick len = 2 * 4 * 96;
  EXPECT_EQ(sampleTicks(phraseWithKeys({0, 384}), len), (std::vector<doc::Tick>{0, 384, 768}));
  EXPECT_EQ(sampleTicks(phraseWithKeys({96}), len), (std::vector<doc::Tick>{0, 96, 768}));
  EXPECT_EQ(sampleTicks(phraseWithKeys({0, 900}), len), (std::vector<doc::Tick>{0, 768}));
  // Keys outside the loop never make times run backwards.
  EXPECT_EQ(sampleTicks(phraseWithKeys({-5, 96}), len), (std::vector<doc::Tick>{0, 96, 768}));
  std::vector<doc::Tick> dense = sampleTicks(phraseWithKeys({0, 384}, true), len);
  ASSERT_EQ(dense.size(), 97u);
  for (size_t i = 0; i < dense.size(); i++) EXPECT_EQ(dense[i], doc::Tick(8 * i));
  // A scale of 0 reads as 1.
  doc::Phrase same;
  same.SetKey(0, {{{1, {0, 0, 0, 0}}}});
  same.SetKey(96, {{{1, {0, 0, 0, 1}}}});
  EXPECT_FALSE(scaleMoves(same));
}

TEST(Anim, PhraseTimesInterpolationAndNames) {
  fixture f = withBones({bone(1, 0, "a")});
  f.d->Anim = std::make_unique<doc::Anim>();
  doc::Phrase stepped = phraseWithKeys({0, 96});
  stepped.Interp = doc::Interp::Stepped;
  doc::Phrase empty;
  empty.Name = "empty";
  doc::Phrase smooth = phraseWithKeys({96});
  f.d->Anim->Phrases = {stepped, empty, smooth};
  skeleton sk = skeletonFor(f.m, *f.d, Stance::AsDesigned);
  glb::Builder b;
  auto s = b.AddSkeleton("rig", sk.joints);
  ASSERT_TRUE(s.has_value());
  sk.jointNodes = s->Joints;

  for (float bpm : {120.0f, 10.0f}) {  // 10 is out of range and reads as 120
    f.d->Anim->Timing = {bpm, 4};
    std::vector<glb::Channel> ch = phraseChannels(*f.d, f.m.Place(), sk, stepped);
    ASSERT_EQ(ch.size(), 3u);
    EXPECT_EQ(ch[0].Path, "translation");
    EXPECT_EQ(ch[1].Path, "rotation");
    EXPECT_EQ(ch[2].Path, "scale");
    for (const glb::Channel& c : ch) {
      EXPECT_EQ(c.Node, 1);
      EXPECT_EQ(c.Sampler.Interp, "STEP");
      EXPECT_EQ(c.Sampler.Times, (std::vector<float>{0, 0.5f, 4}));
    }
  }
  EXPECT_EQ(phraseChannels(*f.d, f.m.Place(), sk, smooth)[0].Sampler.Interp, "LINEAR");
  EXPECT_TRUE(phraseChannels(*f.d, f.m.Place(), sk, empty).empty());

  auto n = writeAnimations(b, *f.d, f.m.Place(), sk);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n, 2);
  ASSERT_EQ(b.Document().Animations.size(), 2u);
  EXPECT_EQ(b.Document().Animations[0].Name, "phrase_1");
  EXPECT_EQ(b.Document().Animations[1].Name, "phrase_3");
  EXPECT_EQ(animNames(*f.d, sk), (std::vector<std::string>{"phrase_1", "phrase_3"}));
  EXPECT_TRUE(animNames(*f.d, skeleton{}).empty());
}

// Column-major matrix of a glTF node transform.
mesh::Mat4 matrixOf(const float* t, const float* r, const float* s) {
  const float x = r[0], y = r[1], z = r[2], w = r[3];
  const float rot[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
  mesh::Mat4 m = mesh::Mat4::Identity();
  for (int c = 0; c < 3; c++) m.SetCol(c, {rot[3 * c] * s[c], rot[3 * c + 1] * s[c], rot[3 * c + 2] * s[c]});
  m.SetCol(3, {t[0], t[1], t[2]});
  return m;
}

void expectNear(const mesh::Mat4& a, const mesh::Mat4& b, float tol) {
  for (size_t i = 0; i < 16; i++) EXPECT_NEAR(a.M[i], b.M[i], tol) << "element " << i;
}

// World matrices of the skeleton's joints from their channels, where
// value(sampler, width) reads one translation, rotation or scale from a
// channel's sampler. None when a joint lacks one of the three.
template <class Value>
std::optional<std::vector<mesh::Mat4>> jointWorlds(const skeleton& sk, const std::vector<glb::Channel>& ch,
                                                   Value value) {
  std::vector<mesh::Mat4> world(sk.joints.size());
  for (size_t k = 0; k < sk.joints.size(); k++) {
    std::vector<float> t, r, sc;
    for (const glb::Channel& c : ch) {
      if (c.Node != sk.jointNodes[k]) continue;
      if (c.Path == "translation") t = value(c.Sampler, 3);
      if (c.Path == "rotation") r = value(c.Sampler, 4);
      if (c.Path == "scale") sc = value(c.Sampler, 3);
    }
    EXPECT_FALSE(t.empty() || r.empty() || sc.empty()) << "joint " << k << " lacks a channel";
    if (t.empty() || r.empty() || sc.empty()) return std::nullopt;
    const mesh::Mat4 local = matrixOf(t.data(), r.data(), sc.data());
    const int p = sk.joints[k].Parent;
    world[k] = p < 0 ? local : mesh::Mat4::Mul(world[size_t(p)], local);
  }
  return world;
}

// Three bones (the child listed first, turned and scaled rests), two parts
// bound to two of them, stacked orientation and a non-trivial pivot.
fixture posedRig() {
  fixture f = withBones({bone(3, 2, "tip", {1.5f, 0.5f, 30, 0.8f}), bone(1, 0, "root", {3, 4, -90, 0}),
                         bone(2, 1, "mid", {2, 0, 45, 1.25f})},
                        doc::Pivot::Centre);
  f.d->Orientation = doc::Orientation::Stacked;
  f.d->PixelsPerUnit = 4;
  doc::Rig& r = *f.d->Rig;
  const int id = f.d->Layers[0]->ID;
  r.BindPart(r.AddPart("left", {{id, 0}}), 2);
  r.BindPart(r.AddPart("right", {{id, 5}}), 3);
  f.m = mesh::Build(*f.d);
  f.d->Anim = std::make_unique<doc::Anim>();
  f.d->Anim->Timing = {90, 3};
  doc::Phrase ph;
  ph.SetKey(0, {{{1, {0, 0, 0, 0}}, {2, {0, 0, 0, 0}}, {3, {0, 0, 0, 0}}}});
  ph.SetKey(144, {{{1, {0.5f, -1, 20, 1.5f}}, {2, {0, 0, -60, 0}}, {3, {1, 1, 90, 0.5f}}}});
  f.d->Anim->Phrases = {ph};
  return f;
}

TEST(Anim, RestJointsCancelTheirInverseBinds) {
  fixture f = posedRig();
  skeleton sk = skeletonFor(f.m, *f.d, Stance::AsDesigned);
  ASSERT_EQ(sk.joints.size(), 3u);
  std::vector<mesh::Mat4> world(sk.joints.size());
  for (size_t k = 0; k < sk.joints.size(); k++) {
    const glb::JointNode& j = sk.joints[k];
    const mesh::Mat4 local = matrixOf(j.Rest.T.data(), j.Rest.R.data(), j.Rest.S.data());
    world[k] = j.Parent < 0 ? local : mesh::Mat4::Mul(world[size_t(j.Parent)], local);
    expectNear(mesh::Mat4::Mul(world[k], j.InverseBind), mesh::Mat4::Identity(), 1e-5f);
  }
}

// The farthest any vertex skinned by the joint worlds lies from where the
// model itself puts it with the rig in the given pose (the rig's own pose is
// put back afterwards). rest is the model's unposed sheet.
float skinError(fixture& f, const skeleton& sk, const std::vector<mesh::Mat4>& world, const mesh::Sheet& rest,
                const doc::Pose& pose) {
  doc::Document& d = *f.d;
  const doc::Pose before = d.Rig->CapturePose();
  d.Rig->ApplyPose(pose);
  const mesh::Sheet posed = f.m.SheetPosed(d);
  d.Rig->ApplyPose(before);
  float worst = 0;
  for (const mesh::Part& part : f.m.Parts(d)) {
    const int j = *sk.jointOf(part.Island);
    const mesh::Mat4 skin = mesh::Mat4::Mul(world[size_t(j)], sk.joints[size_t(j)].InverseBind);
    const mesh::Geometry g0 = rest.Geometry(&part.Quads), g1 = posed.Geometry(&part.Quads);
    EXPECT_EQ(g0.Positions.size(), g1.Positions.size()) << part.Name;
    if (g0.Positions.size() != g1.Positions.size()) return INFINITY;
    for (size_t v = 0; v < g0.Positions.size(); v += 3) {
      const mesh::Vec3 p = skin.Point({g0.Positions[v], g0.Positions[v + 1], g0.Positions[v + 2]});
      worst = std::max({worst, std::fabs(p.x - g1.Positions[v]), std::fabs(p.y - g1.Positions[v + 1]),
                        std::fabs(p.z - g1.Positions[v + 2])});
    }
  }
  return worst;
}

// The skinned vertices at a sampled tick land where the model itself puts
// them when the rig holds that tick's pose.
TEST(Anim, SkinnedVerticesFollowThePosedModel) {
  fixture f = posedRig();
  const doc::Document& d = *f.d;
  skeleton sk = skeletonFor(f.m, d, Stance::AsDesigned);
  glb::Builder b;
  auto s = b.AddSkeleton("rig", sk.joints);
  ASSERT_TRUE(s.has_value());
  sk.jointNodes = s->Joints;
  const doc::Pose before = d.Rig->CapturePose();
  std::vector<glb::Channel> ch = phraseChannels(d, f.m.Place(), sk, d.Anim->Phrases[0]);
  EXPECT_EQ(d.Rig->CapturePose(), before);
  ASSERT_EQ(ch.size(), 9u);
  // The scale changes, so the phrase (2 bars of 3 beats) is sampled every 8
  // ticks.
  const std::vector<doc::Tick> ticks = sampleTicks(d.Anim->Phrases[0], 576);
  ASSERT_EQ(ticks.size(), 73u);
  ASSERT_EQ(ch[0].Sampler.Times.size(), ticks.size());

  const mesh::Sheet rest = f.m.Sheet();
  for (size_t i = 0; i < ticks.size(); i++) {
    SCOPED_TRACE(ticks[i]);
    // Joint worlds from the channel values at sample i.
    const auto world = jointWorlds(sk, ch, [&](const glb::Sampler& sampler, int width) {
      const float* v = sampler.Values.data() + size_t(width) * i;
      return std::vector<float>(v, v + width);
    });
    ASSERT_TRUE(world.has_value());
    auto pose = d.Anim->Phrases[0].PoseAt(ticks[i], d.Anim->Timing);
    ASSERT_TRUE(pose.has_value());
    EXPECT_LE(skinError(f, sk, *world, rest, *pose), 1e-4f);
  }
}

// Channel value at time t as a glTF viewer computes it: linear for
// translation and scale, spherical (the short way) for rotation, held for
// STEP.
std::vector<float> valueAt(const glb::Sampler& s, int width, float t) {
  size_t i = 0;
  while (i + 2 < s.Times.size() && s.Times[i + 1] <= t) i++;
  const float t0 = s.Times[i], t1 = s.Times[i + 1];
  const float u = s.Interp == "STEP" ? 0 : std::clamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
  const float* a = s.Values.data() + size_t(width) * i;
  const float* b = a + width;
  std::vector<float> out(static_cast<size_t>(width));
  if (width == 4) {
    double d = 0;
    for (int k = 0; k < 4; k++) d += double(a[k]) * b[k];
    const double sign = d < 0 ? -1 : 1;
    d = std::min(1.0, std::fabs(d));
    const double th = std::acos(d);
    double wa = 1 - u, wb = u;
    if (th > 1e-6) wa = std::sin((1 - u) * th) / std::sin(th), wb = std::sin(u * th) / std::sin(th);
    for (int k = 0; k < 4; k++) out[size_t(k)] = float(wa * a[k] + sign * wb * b[k]);
  } else {
    for (int k = 0; k < width; k++) out[size_t(k)] = a[k] + u * (b[k] - a[k]);
  }
  return out;
}

// Between samples the skin, as a viewer interpolates it, stays on the path
// the phrase takes in the editor: turning bones move their children along
// arcs, not chords.
TEST(Anim, BetweenSamplesTheSkinFollowsThePhrase) {
  fixture f = posedRig();
  const doc::Document& d = *f.d;
  doc::Phrase ph;  // turns only, no scale change
  ph.SetKey(0, {{{1, {0, 0, 0, 0}}, {2, {0, 0, 0, 0}}}});
  ph.SetKey(144, {{{1, {0.5f, -1, 80, 0}}, {2, {0, 0, -60, 0}}}});
  ph.SetKey(288, {{{1, {0, 0, -30, 0}}, {2, {0, 0, 90, 0}}}});
  d.Anim->Phrases = {ph};
  skeleton sk = skeletonFor(f.m, d, Stance::AsDesigned);
  glb::Builder b;
  auto s = b.AddSkeleton("rig", sk.joints);
  ASSERT_TRUE(s.has_value());
  sk.jointNodes = s->Joints;
  std::vector<glb::Channel> ch = phraseChannels(d, f.m.Place(), sk, ph);
  ASSERT_EQ(ch.size(), 9u);
  const mesh::Sheet rest = f.m.Sheet();
  float worst = 0;
  for (doc::Tick tick = 0; tick < 576; tick += 4) {
    const float t = float(double(tick) / 96 * 60 / 90);
    const auto world =
        jointWorlds(sk, ch, [&](const glb::Sampler& sampler, int width) { return valueAt(sampler, width, t); });
    ASSERT_TRUE(world.has_value());
    const auto pose = ph.PoseAt(tick, d.Anim->Timing);
    ASSERT_TRUE(pose.has_value());
    worst = std::max(worst, skinError(f, sk, *world, rest, *pose));
  }
  EXPECT_LT(worst, 1e-4f);
}

// A joint's parent is the same in the skeleton and in the channels: even when
// two bones name each other as parent (a damaged file), the channels of an
// unposed rig repeat every joint's rest transform.
TEST(Anim, ChannelsAtRestRepeatTheSkeleton) {
  fixture f = withBones({bone(5, 6, "e", {2, 1, 30, 0}), bone(6, 5, "f", {1, 3, -45, 2}), bone(7, 0, "g", {4, 4, 10, 0}),
                         bone(8, 7, "h", {1, 0, 0, 0})},
                        doc::Pivot::Centre);
  doc::Document& d = *f.d;
  d.Anim = std::make_unique<doc::Anim>();
  doc::Phrase ph;
  ph.SetKey(0, {{{5, {}}, {6, {}}, {7, {}}, {8, {}}}});
  d.Anim->Phrases = {ph};
  skeleton sk = skeletonFor(f.m, d, Stance::AsDesigned);
  ASSERT_EQ(sk.joints.size(), 4u);
  EXPECT_EQ(sk.joints[0].Name, "f");
  EXPECT_EQ(sk.joints[0].Parent, -1);  // its parent "e" had no joint yet
  EXPECT_EQ(sk.joints[1].Parent, 0);
  glb::Builder b;
  auto s = b.AddSkeleton("rig", sk.joints);
  ASSERT_TRUE(s.has_value());
  sk.jointNodes = s->Joints;
  std::vector<glb::Channel> ch = phraseChannels(d, f.m.Place(), sk, ph);
  ASSERT_EQ(ch.size(), 12u);
  for (const glb::Channel& c : ch) {
    const size_t k = size_t(std::find(sk.jointNodes.begin(), sk.jointNodes.end(), c.Node) - sk.jointNodes.begin());
    ASSERT_LT(k, sk.joints.size());
    const mesh::TRS& rest = sk.joints[k].Rest;
    const float* want = c.Path == "translation" ? rest.T.data() : c.Path == "rotation" ? rest.R.data() : rest.S.data();
    const size_t width = c.Path == "rotation" ? 4 : 3;
    for (size_t i = 0; i < c.Sampler.Values.size(); i++)
      EXPECT_NEAR(c.Sampler.Values[i], want[i % width], 1e-5f) << sk.joints[k].Name << " " << c.Path;
  }
}

}  // namespace
}  // namespace exporter
