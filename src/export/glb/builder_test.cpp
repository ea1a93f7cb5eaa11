/*
 * Tests the glb Builder by building small files, reading the bytes back through readGLB (JSON
 * text, parsed JSON, binary chunk and total length) and checking members, accessor layout, byte
 * offsets and padding. Strips from makeStrip drive the index-width cases around the 65,535-vertex
 * limit, and one test hands those files to an external glTF validator, skipping when it is not
 * installed. Every file needs SetScene before Bytes; bytesOf records a failure and returns an
 * empty vector so the rest of a test can still run.
 */
#include "export/glb/builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/file.h"
#include "export/glb/json.h"
#include "export/glb/testing_test.h"
#include "testsupport.h"

namespace exporter::glb {
namespace {

using exporter::testing::readGLB;

// A strip of n vertices (n ≥ 3, a multiple of 3 or not) with triangles over
// consecutive vertices.
struct strip {
  std::vector<float> pos, nrm, uv;
  std::vector<uint32_t> idx;
};

// Positions stay small and distinct: x = i % 256, y = i / 256, z = i % 2, so vertex 300 sits at
// (44, 1, 0).
strip makeStrip(uint32_t n) {
  strip s;
  for (uint32_t i = 0; i < n; i++) {
    s.pos.insert(s.pos.end(), {float(i % 256), float(i / 256), float(i % 2)});
    s.nrm.insert(s.nrm.end(), {0, 0, 1});
    s.uv.insert(s.uv.end(), {float(i % 2), 0.5f});
  }
  // n vertices give n − 2 triangles and 3(n − 2) indices whose largest is n − 1; 65,536 vertices
  // therefore end on index 65535, the reserved restart value that forces 32-bit indices.
  for (uint32_t i = 0; i + 2 < n; i++) s.idx.insert(s.idx.end(), {i, i + 1, i + 2});
  return s;
}

std::vector<uint8_t> bytesOf(Builder& b) {
  // Bytes fails without a scene; the error text is printed with the failed expectation, and an
  // empty vector is returned so callers still get a value.
  auto r = b.Bytes();
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().What());
  return r ? *r : std::vector<uint8_t>{};
}

TEST(Builder, EmptyFileHasTheRequiredMembersInOrder) {
  Builder b;
  b.SetScene("s", {});
  auto f = readGLB(bytesOf(b));
  // The JSON chunk is padded with spaces to a multiple of 4, so trailing spaces are cut before
  // comparing; empty nodes, meshes, accessors and bufferViews are still written, optional lists
  // such as materials are not, and buffers holds one entry of length 0.
  EXPECT_EQ(f.jsonText.substr(0, f.jsonText.find_last_not_of(' ') + 1),
            R"({"asset":{"version":"2.0","generator":"Vorlie"},"scene":0,"scenes":[{"name":"s","nodes":[]}],)"
            R"("nodes":[],"meshes":[],"accessors":[],"bufferViews":[],"buffers":[{"byteLength":0}]})");
  EXPECT_TRUE(f.bin.empty());
}

TEST(Builder, BytesNeedsAScene) {
  Builder b;
  auto r = b.Bytes();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "glb: no scene was set");
}

TEST(Builder, IndexWidthFollowsVertexCount) {
  // 65,535 vertices still fit 16-bit indices; from 65,536 on, the index
  // 65535 would be glTF's reserved restart value, so 32-bit indices are used.
  const struct {
    uint32_t verts;
    int type;
    int64_t bytesPerIndex;
  } cases[] = {{3, kUnsignedShort, 2}, {65535, kUnsignedShort, 2}, {65536, kUnsignedInt, 4}, {65537, kUnsignedInt, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verts);
    strip s = makeStrip(c.verts);
    Builder b;
    auto m = b.AddMesh("m", -1, s.pos, s.nrm, s.uv, s.idx, std::nullopt);
    ASSERT_TRUE(m.has_value());
    b.SetScene("s", {b.AddNode("n", *m, {})});
    auto f = readGLB(bytesOf(b));
    // Follows the primitive's "indices" number to its accessor rather than assuming its position
    // in the list.
    const base::Json& idx = f.json["accessors"][f.json["meshes"][0]["primitives"][0]["indices"].get<int>()];
    EXPECT_EQ(idx["componentType"], c.type);
    EXPECT_EQ(idx["count"], s.idx.size());
    const base::Json& view = f.json["bufferViews"][idx["bufferView"].get<int>()];
    // The view holds count × width bytes: 3 vertices give 3 indices and 6 bytes, 65,536 vertices
    // give 196,602 indices and 786,408 bytes.
    EXPECT_EQ(view["byteLength"], int64_t(s.idx.size()) * c.bytesPerIndex);
    EXPECT_EQ(view["target"], kElementArrayBuffer);
    // The last index reads back from the buffer.
    const size_t at = view["byteOffset"].get<size_t>() + (s.idx.size() - 1) * size_t(c.bytesPerIndex);
    // Indices are little-endian, so the low two bytes come first; 32-bit indices add the next two
    // as the high half.
    uint32_t last = f.bin[at] | uint32_t(f.bin[at + 1]) << 8;
    if (c.bytesPerIndex == 4) last |= uint32_t(f.bin[at + 2]) << 16 | uint32_t(f.bin[at + 3]) << 24;
    EXPECT_EQ(last, s.idx.back());
  }
}

TEST(Builder, ValidatorAcceptsEveryIndexWidth) {
  if (!exporter::testing::haveValidator())
    GTEST_SKIP() << "the glTF validator is not installed (scripts/deps.sh --test)";
  testsupport::TempDir tmp("vorlie-export");
  const std::string& dir = tmp.Path();
  // The two counts on either side of the switch from 16-bit to 32-bit indices.
  for (uint32_t n : {65535u, 65536u}) {
    SCOPED_TRACE(n);
    strip s = makeStrip(n);
    Builder b;
    auto m = b.AddMesh("m", -1, s.pos, s.nrm, s.uv, s.idx, std::nullopt);
    ASSERT_TRUE(m.has_value());
    b.SetScene("s", {b.AddNode("n", *m, {})});
    const std::string path = dir + "/strip" + std::to_string(n) + ".glb";
    ASSERT_TRUE(base::WriteFileAtomic(path, bytesOf(b)).has_value());
    auto v = exporter::testing::validate(path);
    ASSERT_TRUE(v.ran);
    EXPECT_EQ(v.errors, 0) << v.report;
  }
}

TEST(Builder, MeshAccessorsAndSkinAttributes) {
  Builder b;
  const std::vector<float> pos = {1, 2, 3, -1, 5, 0, 0, 0, 0};
  const std::vector<float> nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  const std::vector<float> uv = {0, 0, 1, 0, 0, 1};
  const std::vector<uint32_t> idx = {0, 1, 2};
  // Joint 2 binds every vertex; material 0 is only referenced, not checked, by AddMesh.
  auto m = b.AddMesh("tri", 0, pos, nrm, uv, idx, 2);
  ASSERT_TRUE(m.has_value());
  b.SetScene("s", {b.AddNode("n", *m, {})});
  auto f = readGLB(bytesOf(b));
  const base::Json& prim = f.json["meshes"][0]["primitives"][0];
  EXPECT_EQ(prim.dump(),
            R"({"attributes":{"JOINTS_0":4,"NORMAL":1,"POSITION":0,"TEXCOORD_0":2,"WEIGHTS_0":5},"indices":3,"material":0})");
  const base::Json& acc = f.json["accessors"];
  // Only POSITION carries bounds; they are the per-axis extremes of (1, 2, 3), (−1, 5, 0) and (0,
  // 0, 0).
  EXPECT_EQ(acc[0].dump(), R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[-1,0,0],"max":[1,5,3]})");
  EXPECT_EQ(acc[1].dump(), R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"})");
  EXPECT_EQ(acc[2].dump(), R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"})");
  // Joints are four unsigned shorts a vertex (8 bytes), weights four floats (16 bytes), which sets
  // the strides read below.
  EXPECT_EQ(acc[4].dump(), R"({"bufferView":4,"componentType":5123,"count":3,"type":"VEC4"})");
  EXPECT_EQ(acc[5].dump(), R"({"bufferView":5,"componentType":5126,"count":3,"type":"VEC4"})");
  // Joints (2, 0, 0, 0) and weights (1, 0, 0, 0) for every vertex.
  const size_t jo = f.json["bufferViews"][4]["byteOffset"].get<size_t>();
  const size_t wo = f.json["bufferViews"][5]["byteOffset"].get<size_t>();
  for (size_t v = 0; v < 3; v++) {
    // The low byte of the first joint short is the joint number; the remaining seven bytes of the
    // vertex are zero.
    EXPECT_EQ(f.bin[jo + 8 * v], 2);
    for (size_t k = 1; k < 8; k++) EXPECT_EQ(f.bin[jo + 8 * v + k], 0);
    float w[4];
    std::memcpy(w, f.bin.data() + wo + 16 * v, 16);
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1] + w[2] + w[3], 0.0f);
  }
}

TEST(Builder, WrongListsFailAndChangeNothing) {
  const struct {
    size_t pos, nrm, uv;
    const char* want;
  } cases[] = {
      {7, 7, 4, "glb: positions length 7 is not a multiple of 3"},
      {9, 6, 6, "glb: 2 normals for 3 positions"},
      {9, 9, 5, "glb: 2 uvs for 3 positions"},
  };
  for (const auto& c : cases) {
    Builder b;
    // An empty index list is enough: the lengths are checked before anything is added, and the
    // checks below prove no accessor, view or mesh was left behind.
    auto r = b.AddMesh("m", 0, std::vector<float>(c.pos), std::vector<float>(c.nrm), std::vector<float>(c.uv), {},
                       std::nullopt);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().What(), c.want);
    EXPECT_TRUE(b.Document().Meshes.empty());
    EXPECT_TRUE(b.Document().Accessors.empty());
    EXPECT_TRUE(b.Document().BufferViews.empty());
  }
}

TEST(Builder, MaterialsTexturesAndPadding) {
  Builder b;
  // 13 bytes put the first view at 0–12, padding at 13–15, the second view at 16–28 and padding at
  // 29–31, a 32-byte buffer.
  const std::vector<uint8_t> png(13, 0xAB);  // odd length
  EXPECT_EQ(b.AddPNGTexture(png, "one"), 0);
  EXPECT_EQ(b.AddPNGTexture(png, "two"), 1);
  EXPECT_EQ(b.AddTexturedMaterial("plain", 0, "", false), 0);
  EXPECT_EQ(b.AddTexturedMaterial("flat", 1, kBlend, true), 1);
  // A second unlit material must not add the extension name again: extensionsUsed lists it once.
  EXPECT_EQ(b.AddTexturedMaterial("flat2", 1, "", true), 2);
  b.SetScene("", {});
  auto f = readGLB(bytesOf(b));
  EXPECT_EQ(f.json["extensionsUsed"], base::Json::array({"KHR_materials_unlit"}));
  EXPECT_FALSE(f.json.contains("extensionsRequired"));
  EXPECT_EQ(f.json["materials"][0].dump(),
            R"({"name":"plain","pbrMetallicRoughness":{"baseColorTexture":{"index":0},"baseColorFactor":[1,1,1,1],)"
            R"("metallicFactor":0,"roughnessFactor":1}})");
  EXPECT_EQ(f.json["materials"][1]["alphaMode"], "BLEND");
  EXPECT_EQ(f.json["materials"][1]["extensions"].dump(), R"({"KHR_materials_unlit":{}})");
  // Each texture gets its own sampler, so two textures give two identical samplers.
  EXPECT_EQ(f.json["samplers"].size(), 2u);
  EXPECT_EQ(f.json["samplers"][1].dump(), R"({"magFilter":9728,"minFilter":9728,"wrapS":33071,"wrapT":33071})");
  EXPECT_EQ(f.json["textures"][1].dump(), R"({"sampler":1,"source":1})");
  EXPECT_EQ(f.json["images"][1].dump(), R"({"name":"two","bufferView":1,"mimeType":"image/png"})");
  // The second view starts at the next multiple of 4 after 13 bytes; the gap
  // and the tail are zero bytes; views without target omit it.
  EXPECT_EQ(f.json["bufferViews"][1].dump(), R"({"buffer":0,"byteOffset":16,"byteLength":13})");
  EXPECT_EQ(f.bin.size(), 32u);
  for (size_t i : {13u, 14u, 15u, 29u, 30u, 31u}) EXPECT_EQ(f.bin[i], 0) << i;
  EXPECT_EQ(f.json["buffers"][0]["byteLength"], 32);
  // An empty scene name leaves the name member out.
  EXPECT_FALSE(f.json["scenes"][0].contains("name"));
}

TEST(Builder, JsonChunkIsPaddedWithSpaces) {
  // Scene names of 0 to 3 letters give texts of every length modulo 4,
  // 4k + 1 among them.
  for (int extra = 0; extra < 4; extra++) {
    Builder b;
    // Names of 0 to 3 letters shift the text length through every remainder modulo 4.
    b.SetScene(std::string(size_t(extra), 'x'), {});
    auto raw = bytesOf(b);
    auto f = readGLB(raw);
    // The text as Bytes wrote it (Bytes fills in the buffer list).
    auto done = b.Document().Text();
    ASSERT_TRUE(done.has_value());
    const size_t len = done->size();
    // Rounded up to the next multiple of 4, so a 101-byte text takes 104 bytes.
    ASSERT_EQ(f.jsonText.size(), (len + 3) / 4 * 4);
    EXPECT_EQ(f.jsonText.substr(0, len), *done);
    EXPECT_EQ(f.jsonText.substr(len), std::string(f.jsonText.size() - len, ' '));
    // 12 bytes of file header, then an 8-byte header before the JSON chunk and another before the
    // binary chunk.
    EXPECT_EQ(f.total, 12 + 8 + f.jsonText.size() + 8 + f.bin.size());
  }
}

TEST(Builder, NodesAndScene) {
  Builder b;
  EXPECT_EQ(b.AddNode("a", -1, {}), 0);
  EXPECT_EQ(b.AddNode("b", 0, {0}), 1);
  // Node −1 does not exist; the output shows that binding it changes nothing.
  b.BindNodeToSkin(1, 0);
  b.BindNodeToSkin(-1, 0);
  b.SetScene("first", {0});
  // A second SetScene replaces the first scene rather than adding one, and "scene" stays 0.
  b.SetScene("second", {1});
  auto f = readGLB(bytesOf(b));
  // Node "a" has no mesh, skin or children, so only its name is written.
  EXPECT_EQ(f.json["nodes"].dump(), R"([{"name":"a"},{"name":"b","mesh":0,"skin":0,"children":[0]}])");
  EXPECT_EQ(f.json["scenes"].dump(), R"([{"name":"second","nodes":[1]}])");
  EXPECT_EQ(f.json["scene"], 0);
}

TEST(Builder, BoundsOf) {
  using A = std::array<float, 3>;
  const struct {
    std::vector<float> in;
    A lo, hi;
  } cases[] = {
      {{1, 2, 3, -1, 5, 0}, {-1, 2, 0}, {1, 5, 3}},
      {{1, 2}, {0, 0, 0}, {0, 0, 0}},
      {{1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3}},
      {{}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto [lo, hi] = boundsOf(c.in);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
}

}  // namespace
}  // namespace exporter::glb

namespace exporter::glb {
namespace {

TEST(Builder, NonFiniteNumbersFailTheJSONChunk) {
  Builder b;
  // The NaN becomes the POSITION minimum on x, so AddMesh succeeds and the failure appears only
  // when Bytes writes the JSON.
  const std::vector<float> pos = {std::nanf(""), 0, 0, 1, 0, 0, 0, 1, 0};  // a bound that is not a number
  const std::vector<float> nrm(9, 0.0f), uv(6, 0.0f);
  const std::vector<uint32_t> idx = {0, 1, 2};
  auto m = b.AddMesh("bad", -1, pos, nrm, uv, idx, std::nullopt);
  ASSERT_TRUE(m.has_value());
  b.SetScene("s", {b.AddNode("n", *m, {})});
  auto r = b.Bytes();
  ASSERT_FALSE(r.has_value());
  // rfind with position 0 succeeds only at the start, so this checks the error begins with that
  // prefix.
  EXPECT_EQ(r.error().What().rfind("glb: marshalling JSON chunk: ", 0), 0u) << r.error().What();
}

}  // namespace
}  // namespace exporter::glb
