// The model export checked by real consumers: the Khronos glTF validator,
// assimp and jq, plus determinism and the rig's pose across an export.
#include "export/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "base/file.h"
#include "base/sprintf.h"
#include "export/anim.h"
#include "export/fixture_test.h"
#include "export/glb/testing_test.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace exporter {
namespace {

using testing::glbFile;
using testing::readGLB;

using testing::kBlue;
using testing::kRed;
using testing::manyVertices;
using testing::paint;
using testing::rigged;

// One opaque block of 3 × 2 cells.
std::unique_ptr<doc::Document> singleIsland() {
  // A 6 × 4 canvas with one red block on layer 0; exports as one mesh of 12 triangles.
  auto d = doc::New(6, 4);
  d->SetSlug("block");
  paint(*d, 0, 1, 1, 3, 2, kRed);
  return d;
}

// A block whose cells are partly see-through.
std::unique_ptr<doc::Document> translucent() {
  // A blue 4 × 4 fill with a centre of alpha 128, enough to switch the material to BLEND.
  auto d = doc::New(4, 4);
  paint(*d, 0, 0, 0, 3, 3, kBlue);
  paint(*d, 0, 1, 1, 2, 2, {250, 250, 250, 128});
  return d;
}

// Returns an empty vector on a read failure, which callers can check with empty().
std::vector<uint8_t> readBytes(const std::string& path) {
  auto b = base::ReadFile(path);
  EXPECT_TRUE(b.has_value()) << path;
  return b ? *b : std::vector<uint8_t>{};
}

// Owns the temporary folder, so the exported files exist as long as this value does.
struct exported {
  std::unique_ptr<testsupport::TempDir> tmp;
  ModelResult res;
  Targets targets;
  std::string dir;
};

// Exports into an archive stem and a latest stem under one temp folder; name also names the root
// node, scene, texture, material and rig.
exported exportDoc(const doc::Document& d, ModelOptions opts = {}, const std::string& name = "model") {
  exported e;
  e.tmp = std::make_unique<testsupport::TempDir>("vorlie-export");
  e.dir = e.tmp->Path();
  e.targets = {e.dir + "/exports/2026-01-02_030405_" + name, e.dir + "/exports/latest/" + name};
  mesh::Model m = mesh::Build(d);
  auto r = Model(e.targets, name, m, d, opts);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().What());
  // On failure res stays default, so later checks fail against empty paths and zero counts.
  if (r) e.res = *r;
  return e;
}

// Warnings the layout of a skinned model makes inevitable: each part's node
// sits under its layer node and the model's root, so it is not a root node
// itself (the glTF rule that parents do not move skinned meshes).
const std::set<std::string> kAllowedWarnings = {"NODE_SKINNED_MESH_NON_ROOT"};

TEST(ModelExport, TheKhronosValidatorFindsNoErrors) {
  struct testCase {
    const char* name;
    std::unique_ptr<doc::Document> (*make)();
    ModelOptions opts;
    int meshes;
    bool skinned;
  };
  // The posed rig expects no skin, since Posed drops the skin, so no warning is tolerated there.
  const testCase cases[] = {
      {"a single opaque island", singleIsland, {}, 1, false},
      {"an island above 65,535 vertices", manyVertices, {}, 1, false},
      {"a rig of three bones with two phrases", rigged, {}, 3, true},
      {"the same rig posed", rigged, {false, Stance::Posed}, 3, false},
      {"an unlit model with partial alpha", translucent, {true, Stance::AsDesigned}, 1, false},
  };
  // Skipped as a whole when Node.js or the validator is missing.
  if (!testing::haveValidator())
    GTEST_SKIP() << "the glTF validator is not installed (scripts/deps.sh --test)";
  for (const testCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = c.make();
    exported e = exportDoc(*d, c.opts);
    EXPECT_EQ(e.res.Meshes, c.meshes);
    testing::validation v = testing::validate(e.res.GLB);
    // ran is false if the validator's output was not JSON.
    ASSERT_TRUE(v.ran);
    EXPECT_EQ(v.errors, 0) << v.report;
    // A warning passes only for a skinned case and only if it is in the allowed set.
    for (const std::string& w : v.warnings)
      EXPECT_TRUE(c.skinned && kAllowedWarnings.count(w)) << w << "\n" << v.report;
  }
}

TEST(ModelExport, LargeIslandUses32BitIndicesAndWarns) {
  auto d = manyVertices();
  exported e = exportDoc(*d);
  glbFile f = readGLB(readBytes(e.res.GLB));
  const base::Json& acc = f.json["accessors"];
  const base::Json& prim = f.json["meshes"][0]["primitives"][0];
  // The vertex count is taken from the POSITION accessor the first primitive points at.
  const int64_t verts = acc[prim["attributes"]["POSITION"].get<int>()]["count"].get<int64_t>();
  ASSERT_GT(verts, 65536);
  // An index count beyond 16 bits needs the 32-bit unsigned component type.
  EXPECT_EQ(acc[prim["indices"].get<int>()]["componentType"], 5125);
  // Exactly one warning, word for word as buildModel formats it.
  ASSERT_EQ(e.res.Warnings.size(), 1u);
  EXPECT_EQ(e.res.Warnings[0], base::Sprintf("island %q has %d vertices, over raylib's 65536-vertex limit — raylib will "
                                             "truncate it; split the shape or reduce its detail",
                                             d->Islands()[0].Name, verts));
}

TEST(ModelExport, AssimpLoadsTheRiggedFile) {
  if (!testsupport::HaveTool("assimp")) GTEST_SKIP() << "assimp is not installed";
  auto d = rigged();
  exported e = exportDoc(*d);
  EXPECT_EQ(e.res.Joints, 3);
  EXPECT_EQ(e.res.Animations, 2);
  std::string out;
  const int status = testsupport::Run("assimp info " + testsupport::ShellQuote(e.res.GLB) + " 2>&1", &out);
  ASSERT_EQ(status, 0) << out;
  // Reads the integer printed after a label in assimp's report, or -1 when the label is absent.
  auto count = [&](const std::string& label) {
    size_t at = out.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(out.c_str() + at + label.size());
  };
  EXPECT_EQ(count("Meshes:"), 3) << out;
  EXPECT_EQ(count("Animations:"), 2) << out;
  // assimp lists the skin's joints as bones of every mesh bound to it.
  EXPECT_EQ(count("Bones:"), 3 * 3) << out;
  // Two animations with three channels each, one per joint.
  EXPECT_EQ(count("Animation Channels:"), 2 * 3) << out;
  // Each part appears as a mesh with 24 vertices and 12 faces.
  for (const char* mesh : {"(part_1): [24 / 3 / 12", "(part_2): [24 / 3 / 12", "(part_3): [24 / 3 / 12"})
    EXPECT_NE(out.find(mesh), std::string::npos) << mesh;
  for (const char* name : {"'wave'", "'phrase_2'"}) EXPECT_NE(out.find(name), std::string::npos) << name;
  // The joint hierarchy under the rig's root: body, then arm, then hand,
  // although the hand bone was listed first.
  const size_t tree = out.find("Node hierarchy:");
  ASSERT_NE(tree, std::string::npos);
  size_t at = tree;
  // Each search starts where the last name was found, so the names must appear in this order.
  for (const char* name : {"model_rig", "body", "arm", "hand"}) {
    at = out.find(name, at);
    EXPECT_NE(at, std::string::npos) << name;
  }
}

TEST(ModelExport, SidecarMembersCheckedWithJq) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  auto d = rigged();
  // Pixels per unit and pivot are set so they can be recognised in the sidecar.
  d->PixelsPerUnit = 8;
  d->Pivot = doc::Pivot::Centre;
  exported e = exportDoc(*d);
  const std::string archive = testsupport::ShellQuote(e.res.Sidecar);
  const std::string latest = testsupport::ShellQuote(e.targets.Latest + ".meshes.json");
  auto jq = [&](const std::string& filter, const std::string& file) {
    std::string out;
    EXPECT_EQ(testsupport::Run("jq -c " + testsupport::ShellQuote(filter) + " " + file, &out), 0) << filter;
    return out;
  };
  // Marshal's fixed member order; animations and joints appear because the rig is present.
  EXPECT_EQ(jq("keys_unsorted", archive),
            R"(["generator","model","canvas","pixelsPerUnit","pivot","stance","animations","joints","orientation","bounds","meshes"])"
            "\n");
  // Model names the archive GLB's file name; canvas, joints and animation names come from the
  // rigged fixture.
  EXPECT_EQ(jq("[.generator, .model, .canvas, .pixelsPerUnit, .pivot, .stance, .animations, .joints, .orientation]",
               archive),
            R"(["Vorlie","2026-01-02_030405_model.glb",{"w":16,"h":8},8,"center","as-designed",["wave","phrase_2"],3,"back-to-front"])"
            "\n");
  EXPECT_EQ(jq(".meshes | map(keys_unsorted) | unique", archive),
            R"([["index","name","layer","path","layerIndex","cells","bounds"]])"
            "\n");
  // All three parts sit on layer 0, and each path is layer "/" name.
  EXPECT_EQ(jq(".meshes | map([.index, .layer, .layerIndex, .cells, (.path == .layer + \"/\" + .name)])", archive),
            R"([[0,"base",0,20,true],[1,"base",0,8,true],[2,"base",0,9,true]])"
            "\n");
  // The overall bounds hold every mesh's bounds.
  EXPECT_EQ(jq("[.bounds.min as $lo | .bounds.max as $hi | .meshes[] | [range(3) as $k | "
               ".bounds.min[$k] >= $lo[$k] and .bounds.max[$k] <= $hi[$k]] | all] | all",
               archive),
            "true\n");
  // The two sidecars differ only in the file they describe.
  EXPECT_EQ(jq(".model", latest), "\"model.glb\"\n");
  // Removing model leaves identical sidecars for the two stems.
  EXPECT_EQ(jq("del(.model)", archive), jq("del(.model)", latest));
  // The text itself: two-space indentation, a final line break.
  auto text = base::ReadFileText(e.res.Sidecar);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->substr(0, 26), "{\n  \"generator\": \"Vorlie\",");
  EXPECT_EQ(text->back(), '\n');
}

// Posed exports drop the skin, so the sidecar has no joints or animations and the GLB no skins or
// animations.
TEST(ModelExport, PosedSidecarHasNoRig) {
  auto d = rigged();
  exported e = exportDoc(*d, {false, Stance::Posed});
  auto sc = base::ParseJson(*base::ReadFileText(e.res.Sidecar));
  ASSERT_TRUE(sc.has_value());
  EXPECT_EQ((*sc)["stance"], "posed");
  EXPECT_FALSE(sc->contains("joints"));
  EXPECT_FALSE(sc->contains("animations"));
  glbFile f = readGLB(readBytes(e.res.GLB));
  EXPECT_FALSE(f.json.contains("skins"));
  EXPECT_FALSE(f.json.contains("animations"));
  // Without a rig root the scene holds only the model's root.
  EXPECT_EQ(f.json["scenes"][0]["nodes"].size(), 1u);
  EXPECT_EQ(e.res.Joints, 0);
  EXPECT_EQ(e.res.Animations, 0);
}

TEST(ModelExport, SameDocumentGivesSameBytesAndKeepsThePose) {
  auto d = rigged();
  // Gives bone 1 a non-rest angle, so the check below would notice if exporting changed the pose.
  d->Rig->SetPoseAngle(d->Rig->Bones[1].ID, 30, true);
  const doc::Pose before = d->Rig->CapturePose();
  exported a = exportDoc(*d);
  // buildModel takes the document by const reference, and the pose must survive each export
  // unchanged.
  EXPECT_EQ(d->Rig->CapturePose(), before);
  exported b = exportDoc(*d);
  EXPECT_EQ(d->Rig->CapturePose(), before);
  const std::vector<uint8_t> glb = readBytes(a.res.GLB);
  ASSERT_FALSE(glb.empty());
  // Two exports of one document give byte-identical files.
  EXPECT_EQ(glb, readBytes(b.res.GLB));
  // The latest copy matches the archive copy byte for byte.
  EXPECT_EQ(glb, readBytes(a.targets.Latest + ".glb"));
  // Both exports use the same archive stem name, so their sidecars' model names match too.
  EXPECT_EQ(readBytes(a.res.Sidecar), readBytes(b.res.Sidecar));
}

TEST(ModelExport, MaterialAndLayers) {
  // Alpha: opaque gives no alpha mode; one texel at 128 gives BLEND; a texel
  // at alpha 0 alone does not.
  auto opaque = singleIsland();
  exported e = exportDoc(*opaque);
  glbFile f = readGLB(readBytes(e.res.GLB));
  EXPECT_FALSE(f.json["materials"][0].contains("alphaMode"));
  EXPECT_FALSE(f.json.contains("extensionsUsed"));
  EXPECT_EQ(f.json["materials"][0]["name"], "model_material");
  EXPECT_EQ(f.json["images"][0]["name"], "model_atlas");

  auto blend = translucent();
  // Unlit with partial alpha: BLEND plus the unlit extension listed under extensionsUsed.
  e = exportDoc(*blend, {true, Stance::AsDesigned});
  f = readGLB(readBytes(e.res.GLB));
  EXPECT_EQ(f.json["materials"][0]["alphaMode"], "BLEND");
  EXPECT_EQ(f.json["extensionsUsed"], base::Json::array({"KHR_materials_unlit"}));

  // Layers 0 and 2 hold parts, layer 1 is empty: two layer nodes in order,
  // under the root, which is the last node.
  auto d = doc::New(6, 4);
  // Layer 1 ("middle") gets no paint, so it gets no node.
  d->AddLayer("middle", 2);
  d->AddLayer("front", 2);
  d->Layers[0]->Name = "back";
  // Layer 0 gets one block and layer 2 gets two separate blocks, so three parts in all.
  paint(*d, 0, 0, 0, 1, 1, kRed);
  paint(*d, 2, 3, 0, 4, 1, kBlue);
  paint(*d, 2, 3, 3, 5, 3, kBlue);
  e = exportDoc(*d, {}, "layered");
  f = readGLB(readBytes(e.res.GLB));
  const base::Json& nodes = f.json["nodes"];
  // Parts take nodes 0–2, layer nodes 3–4 and the root 5.
  ASSERT_EQ(nodes.size(), 6u);  // three parts, two layers, the root
  EXPECT_EQ(nodes[3]["name"], "back");
  EXPECT_EQ(nodes[3]["children"], base::Json::array({0}));
  EXPECT_EQ(nodes[4]["name"], "front");
  EXPECT_EQ(nodes[4]["children"], base::Json::array({1, 2}));
  EXPECT_EQ(nodes[5]["name"], "layered");
  EXPECT_EQ(nodes[5]["children"], base::Json::array({3, 4}));
  // Without a rig, the root is the scene's only node.
  EXPECT_EQ(f.json["scenes"][0], (base::Json{{"name", "layered"}, {"nodes", {5}}}));
  EXPECT_EQ(e.res.Meshes, 3);
  EXPECT_EQ(e.res.Tris, 3 * 12);
}

// An empty canvas is refused before anything is written.
TEST(ModelExport, RefusalsAndFileErrors) {
  auto empty = doc::New(4, 4);
  mesh::Model m = mesh::Build(*empty);
  testsupport::TempDir tmp("vorlie-export");
  const std::string& dir = tmp.Path();
  auto r = Model({dir + "/a", ""}, "x", m, *empty, {});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "nothing to export: the canvas is empty");
  EXPECT_FALSE(base::Exists(dir + "/a.glb"));

  // A latest stem that cannot be written: the archive files stay and the
  // error names the latest folder.
  auto d = singleIsland();
  m = mesh::Build(*d);
  // A regular file named blocked makes creating blocked/latest fail.
  ASSERT_TRUE(base::WriteFileAtomic(dir + "/blocked", std::string_view("file")).has_value());
  // The archive stem comes first, so its two files are written before the latest stem fails.
  r = Model({dir + "/out/a", dir + "/blocked/latest/a"}, "x", m, *d, {});
  ASSERT_FALSE(r.has_value());
  // rfind from 0 checks that the message starts with the failing folder.
  EXPECT_EQ(r.error().What().rfind("creating " + dir + "/blocked/latest: ", 0), 0u) << r.error().What();
  EXPECT_TRUE(base::Exists(dir + "/out/a.glb"));
  EXPECT_TRUE(base::Exists(dir + "/out/a.meshes.json"));
}

// Invalid UTF-8 in a layer name and in the model name must come out as U+FFFD, encoded EF BF BD.
TEST(ModelExport, InvalidUTF8NamesAreRepaired) {
  auto d = singleIsland();
  d->Layers[0]->Name = "ba\xffse";
  // The name ends in a lone lead byte, which is replaced the same way.
  exported e = exportDoc(*d, {}, "m\xc3");
  std::vector<uint8_t> raw = readBytes(e.res.GLB);
  glbFile f = readGLB(raw);
  // With one part at node 0, the layer is node 1 and the root node 2.
  EXPECT_EQ(f.json["nodes"][1]["name"], "ba\xef\xbf\xbdse");
  EXPECT_EQ(f.json["nodes"][2]["name"], "m\xef\xbf\xbd");
  auto sc = base::ParseJson(*base::ReadFileText(e.res.Sidecar));
  ASSERT_TRUE(sc.has_value());
  EXPECT_EQ((*sc)["meshes"][0]["layer"], "ba\xef\xbf\xbdse");
}

// The texture is compressed for speed, never at the cost of a pixel: both
// ways of compressing it (flat pixel art and noise take different ones)
// decode in ImageMagick to exactly the atlas, and every row is stored
// unfiltered. The pictures are kept under build/test-output/export.
TEST(ModelExport, TextureHoldsTheAtlasPixelsExactly) {
  if (!testsupport::HaveTool("compare") || !testsupport::HaveTool("pngcheck"))
    GTEST_SKIP() << "ImageMagick or pngcheck is not installed";
  auto flat = [] {
    auto d = doc::New(40, 30);
    paint(*d, 0, 2, 2, 37, 27, kRed);
    paint(*d, 0, 10, 10, 20, 20, kBlue);
    return d;
  };
  auto noisy = [] {
    auto d = doc::New(40, 30);
    // The fixed seed makes the noise identical on each run; alpha is 128 + (seed >> 25), so
    // 128..255, exercising partial alpha.
    uint32_t seed = 1;
    for (doc::Color& c : d->Layers[0]->Pixels) {
      seed = seed * 1664525u + 1013904223u;
      c = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(128 + (seed >> 25))};
    }
    return d;
  };
  const std::string out = VORLIE_BINARY_DIR "/test-output/export";
  ASSERT_TRUE(base::MakeDirs(out, 0755).has_value());
  // One flat and one noisy atlas, to reach both compression paths.
  const std::pair<const char*, std::unique_ptr<doc::Document>> cases[] = {{"flat", flat()}, {"noisy", noisy()}};
  for (const auto& [name, d] : cases) {
    SCOPED_TRACE(name);
    exported e = exportDoc(*d);
    if (testing::haveValidator()) {
      testing::validation v = testing::validate(e.res.GLB);
      EXPECT_EQ(v.errors, 0) << v.report;
    }
    glbFile f = readGLB(readBytes(e.res.GLB));
    // Finds the image's buffer view and copies its bytes out as the texture PNG.
    const base::Json& view = f.json["bufferViews"][f.json["images"][0]["bufferView"].get<int>()];
    const size_t at = view["byteOffset"].get<size_t>(), len = view["byteLength"].get<size_t>();
    ASSERT_LE(at + len, f.bin.size());
    const std::string texture = out + "/texture-" + name + ".png", atlas = out + "/atlas-" + name + ".png";
    // Writes the PNG exactly as embedded, for comparison with the atlas saved below.
    ASSERT_TRUE(base::WriteFileAtomic(texture, std::span<const uint8_t>(f.bin.data() + at, len)).has_value());
    ASSERT_TRUE(rl::ExportImage(mesh::Build(*d).Sheet().Img, atlas).has_value());

    std::string ae;
    // The AE metric counts differing pixels and prints it on stderr, hence 2>&1.
    testsupport::Run("compare -metric AE " + testsupport::ShellQuote(texture) + " " + testsupport::ShellQuote(atlas) +
                         " null: 2>&1",
                     &ae);
    // "0" means not one pixel differs.
    EXPECT_EQ(ae, "0");
    const std::vector<int> filters = testsupport::PngRowFilters(texture);
    EXPECT_FALSE(filters.empty());
    // Every row filter must be 0, the PNG "None" filter.
    EXPECT_EQ(std::count(filters.begin(), filters.end(), 0), long(filters.size()));
  }
}

// An empty latest stem means only the archive stem is written.
TEST(ModelExport, WithoutLatestStemOneCopyIsWritten) {
  auto d = singleIsland();
  const mesh::Model m = mesh::Build(*d);
  testsupport::TempDir tmp("vorlie-export");
  const std::string& dir = tmp.Path();
  auto r = Model({dir + "/only", ""}, "block", m, *d, {});
  ASSERT_TRUE(r.has_value()) << r.error().What();
  EXPECT_EQ(r->GLB, dir + "/only.glb");
  EXPECT_EQ(r->Sidecar, dir + "/only.meshes.json");
  // The folder holds exactly the two files of the single stem.
  EXPECT_EQ(testsupport::ListDir(dir), (std::vector<std::string>{"only.glb", "only.meshes.json"}));
  EXPECT_EQ(r->Meshes, 1);
  EXPECT_EQ(r->Tris, 12);
  EXPECT_EQ(r->Joints, 0);
  EXPECT_TRUE(r->Warnings.empty());
}

}  // namespace
}  // namespace exporter
