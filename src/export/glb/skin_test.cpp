/*
 * Tests the glTF builder's skeleton and animation output by building small rigs in a Builder,
 * serialising them and reading back the GLB's JSON and binary chunks. AddSkeleton is expected to
 * add a rig root node, one node per joint and a skin whose inverse-bind matrices fill the first
 * accessor. AddAnimation adds one sampler per channel, with an input and an output accessor. The
 * error tests check the messages and that a refused call leaves the document without nodes, skins
 * or accessors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "export/glb/builder.h"
#include "export/glb/testing_test.h"

namespace exporter::glb {
namespace {

using exporter::testing::readGLB;

// Builds a joint whose rest pose is only translation t and whose inverse bind moves by -t; for t =
// {1,2,3} the matrix carries -1,-2,-3 in its translation column.
JointNode joint(const char* name, int parent, std::array<float, 3> t) {
  JointNode j;
  j.Name = name;
  j.Parent = parent;
  j.Rest.T = t;
  j.InverseBind = mesh::Translation({-t[0], -t[1], -t[2]});
  return j;
}

TEST(Skin, SkeletonNodesSkinAndInverseBinds) {
  Builder b;
  JointNode turned = joint("c", 0, {0, 0, 0});
  turned.Rest.R = {0, 0, 0.6f, 0.8f};
  turned.Rest.S = {2, 2, 2};
  // Parents index the joint list: a and b are roots, and c's parent 0 is a, so c becomes a's
  // child.
  auto s = b.AddSkeleton("rig", {joint("a", -1, {1, 2, 3}), joint("b", -1, {0, 0, 0}), turned});
  ASSERT_TRUE(s.has_value());
  // Node 0 is the rig root; joint nodes follow at 1..3 and a parentless joint becomes a child of
  // that root.
  EXPECT_EQ(s->Root, 0);
  EXPECT_EQ(s->Joints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->Skin, 0);
  b.SetScene("s", {s->Root});
  auto f = readGLB(*b.Bytes());
  // Zero translations and default rotation and scale are omitted, so b carries only its name.
  EXPECT_EQ(f.json["nodes"].dump(),
            R"([{"name":"rig","children":[1,2]},{"name":"a","children":[3],"translation":[1,2,3]},{"name":"b"},)"
            R"({"name":"c","rotation":[0,0,0.6,0.8],"scale":[2,2,2]}])");
  EXPECT_EQ(f.json["skins"].dump(), R"([{"name":"rig","inverseBindMatrices":0,"joints":[1,2,3]}])");
  const base::Json& acc = f.json["accessors"][0];
  EXPECT_EQ(acc.dump(), R"({"bufferView":0,"componentType":5126,"count":3,"type":"MAT4"})");
  // Inverse-bind matrices are not vertex data, so their buffer view carries no target.
  EXPECT_FALSE(f.json["bufferViews"][0].contains("target"));
  float m[16];
  std::memcpy(m, f.bin.data(), sizeof m);  // the first joint's matrix, column-major
  EXPECT_EQ(m[12], -1);
  EXPECT_EQ(m[13], -2);
  EXPECT_EQ(m[14], -3);
  // The identity rotation and scale put 1 on each diagonal element, summing to 4.
  EXPECT_EQ(m[0] + m[5] + m[10] + m[15], 4);
}

TEST(Skin, SkeletonErrors) {
  Builder b;
  auto none = b.AddSkeleton("rig", {});
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().What(), "glb: a skin needs at least one joint");
  // Joint 1 naming parent 1 is refused: a parent must come earlier in the list.
  auto later = b.AddSkeleton("rig", {joint("a", -1, {}), joint("b", 1, {})});
  ASSERT_FALSE(later.has_value());
  EXPECT_EQ(later.error().What(), "glb: joint 1 names a parent at 1, which is not above it");
  // Failed calls must leave nothing half-added.
  EXPECT_TRUE(b.Document().Nodes.empty());
  EXPECT_TRUE(b.Document().Skins.empty());
}

TEST(Skin, AnimationSamplersAndAccessors) {
  Builder b;
  auto s = b.AddSkeleton("rig", {joint("a", -1, {})});
  ASSERT_TRUE(s.has_value());
  const int node = s->Joints[0];
  // The translation channel has 3 keys and 9 values (3 per VEC3 key); the rotation channel has 2
  // keys and 8 values, and its empty interpolation becomes LINEAR.
  auto a = b.AddAnimation("walk", {{node, "translation", {{0, 0.5f, 1}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, "STEP"}},
                                   {node, "rotation", {{0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}, ""}}});
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(*a, 0);
  b.SetScene("s", {s->Root});
  auto f = readGLB(*b.Bytes());
  EXPECT_EQ(f.json["animations"].dump(),
            R"([{"name":"walk","channels":[{"sampler":0,"target":{"node":1,"path":"translation"}},)"
            R"({"sampler":1,"target":{"node":1,"path":"rotation"}}],)"
            R"("samplers":[{"input":1,"output":2,"interpolation":"STEP"},{"input":3,"output":4,"interpolation":"LINEAR"}]}])");
  // Accessor 0 holds the skin's matrices, so each channel's input and output take the next two: 1
  // and 2, then 3 and 4.
  const base::Json& acc = f.json["accessors"];
  // Only key times get min and max, here 0 and 1.
  EXPECT_EQ(acc[1].dump(), R"({"bufferView":1,"componentType":5126,"count":3,"type":"SCALAR","min":[0],"max":[1]})");
  EXPECT_EQ(acc[2].dump(), R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC3"})");
  EXPECT_EQ(acc[4].dump(), R"({"bufferView":4,"componentType":5126,"count":2,"type":"VEC4"})");
}

TEST(Skin, AnimationErrors) {
  const struct {
    Channel ch;
    const char* want;
  } cases[] = {
      {{0, "weights", {{0}, {1}, ""}}, R"(glb: animation "a" targets unknown path "weights")"},
      {{0, "scale", {{}, {}, ""}}, R"(glb: animation "a" has a channel with no keys)"},
      {{0, "rotation", {{0, 1}, {0, 0, 0, 1}, ""}}, R"(glb: animation "a": 4 values for 2 rotation keys)"},
  };
  for (const auto& c : cases) {
    Builder b;
    auto r = b.AddAnimation("a", {c.ch});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().What(), c.want);
    EXPECT_TRUE(b.Document().Accessors.empty());
  }
  Builder b;
  // An empty channel list is refused on its own.
  auto r = b.AddAnimation("a", {});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), R"(glb: animation "a" has no channels)");
}

}  // namespace
}  // namespace exporter::glb
