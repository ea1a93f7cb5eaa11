// The block-model text of hand-made sheets, read back with jq.
#include "export/bbmodel/bbmodel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/file.h"
#include "testsupport.h"

namespace exporter::bbmodel {
namespace {

// A front face from (x, y) to (x + 1, y + 1) at depth z (world units),
// with texels (x, y) .. (x + 1, y + 1) of the sheet.
mesh::SheetFace square(float x, float y, float z) {
  // Texel coordinates are the world position ×4, truncated, so square(1, 0, 0) uses texels 4..5.
  // The first two corners get ty + 1, which makes the texture run upside down relative to world y.
  const int tx = int(x * 4), ty = int(y * 4);
  return {{mesh::Vec3{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}},
          {0, 0, 1},
          {{{tx, ty + 1}, {tx + 1, ty + 1}, {tx + 1, ty}, {tx, ty}}}};
}

mesh::Part part(std::string layer, int layerIndex, std::string name, std::vector<int32_t> quads) {
  mesh::Part p;
  p.Layer = std::move(layer), p.LayerIndex = layerIndex, p.Name = std::move(name), p.Quads = std::move(quads);
  // Every part shares the same Island value, so the identifier checks below pass only if element
  // identifiers come from the list position.
  p.Island = 7;  // never the element's number
  return p;
}

// Parts: "pair" (layer 3) of two faces sharing an edge; "corner" (layer 1)
// holding the point (0.5, 1, −0.25); "many" (layer 3) of eleven faces that
// share nothing.
struct fixture {
  mesh::Sheet sheet;
  std::vector<mesh::Part> parts;
  fixture() {
    sheet.W = 64, sheet.H = 32;
    // The first two squares share the edge at x = 1. The third sits at x = −0.5 and depth −0.25,
    // apart from the others.
    sheet.Faces = {square(0, 0, 0), square(1, 0, 0), square(-0.5f, 0, -0.25f)};
    std::vector<int32_t> many;
    for (int k = 0; k < 11; k++) {
      // Each index points at the face about to be pushed. With x = 2k the faces are two units
      // apart and share no corner, and eleven faces reach the two-digit key f10.
      many.push_back(int32_t(sheet.Faces.size()));
      sheet.Faces.push_back(square(float(2 * k), 4, 1));
    }
    // "layer three" appears in the first and last parts, around another layer, so grouping must
    // look back past a different group.
    parts = {part("layer three", 3, "pair", {0, 1}), part("layer one", 1, "corner", {2}), part("layer three", 3, "many", many)};
  }
};

class BlockModel : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture f;
    // These four bytes encode to "AQIDBA==", which is checked against the texture source.
    auto text = Write("robot", f.sheet, f.parts, std::vector<uint8_t>{1, 2, 3, 4});
    ASSERT_TRUE(text.has_value()) << text.error().What();
    text_ = *text;
    path_ = tmp_.Join("robot.bbmodel");
    // The text goes to a file so that jq can read it.
    ASSERT_TRUE(base::WriteFileAtomic(path_, text_).has_value());
  }
  // jq's compact output for the filter, without the final line break.
  std::string jq(const std::string& filter) {
    std::string out;
    // A nonzero exit fails the test but still returns whatever was printed.
    EXPECT_EQ(testsupport::Run("jq -c " + testsupport::ShellQuote(filter) + " " + testsupport::ShellQuote(path_), &out),
              0)
        << filter;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  testsupport::TempDir tmp_{"vorlie-bbmodel"};
  std::string text_, path_;
};

TEST_F(BlockModel, MembersInOrder) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  // keys_unsorted keeps the writer's order, so this checks the member order of Marshal.
  EXPECT_EQ(jq("keys_unsorted"), R"(["meta","name","credit","resolution","elements","outliner","textures"])");
  EXPECT_EQ(jq(".meta"), R"({"format_version":"5.0","model_format":"free","box_uv":false})");
  EXPECT_EQ(jq("[.name, .credit, .resolution]"), R"(["robot","Made with Vorlie",{"width":64,"height":32}])");
  EXPECT_EQ(jq(".elements | map(keys_unsorted) | unique"),
            R"([["name","type","uuid","color","origin","rotation","visibility","locked","vertices","faces"]])");
  EXPECT_EQ(jq(".elements[0] | [.type, .color, .origin, .rotation, .visibility, .locked]"),
            R"(["mesh",0,[0,0,0],[0,0,0],true,false])");
  EXPECT_EQ(jq(".outliner | map(keys_unsorted) | unique"),
            R"([["name","uuid","origin","rotation","color","visibility","isOpen","children"]])");
  EXPECT_EQ(jq(".textures[0] | keys_unsorted"),
            R"(["path","name","folder","namespace","id","width","height","uv_width","uv_height","particle",)"
            R"("layers_enabled","sync_to_project","render_mode","render_sides","frame_time","frame_order_type",)"
            R"("frame_order","frame_interpolate","visible","internal","saved","uuid","source"])");
  // The source is removed here because it is checked on its own next.
  EXPECT_EQ(jq(".textures[0] | del(.source)"),
            R"({"path":"","name":"robot_atlas","folder":"","namespace":"","id":"0","width":64,"height":32,)"
            R"("uv_width":64,"uv_height":32,"particle":false,"layers_enabled":false,"sync_to_project":"",)"
            R"("render_mode":"default","render_sides":"auto","frame_time":1,"frame_order_type":"loop",)"
            R"("frame_order":"","frame_interpolate":false,"visible":true,"internal":true,"saved":false,)"
            R"("uuid":"3d8f9190-14a3-d992-f501-21d18ad17fce"})");
  EXPECT_EQ(jq(".textures[0].source"), R"("data:image/png;base64,AQIDBA==")");
}

TEST_F(BlockModel, VerticesFacesAndGroups) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  // Two faces sharing an edge: six positions, not eight; each face keeps
  // its own texel corners for the shared ones.
  EXPECT_EQ(jq(".elements[0].vertices | keys_unsorted"), R"(["v0","v1","v2","v3","v4","v5"])");
  EXPECT_EQ(jq(".elements[0].faces.f1.vertices"), R"(["v1","v4","v5","v2"])");
  EXPECT_EQ(jq(".elements[0].faces.f0.uv.v1"), "[1,1]");
  // The shared v1 carries [1, 1] in f0 but [4, 1] here, so UVs stay per face.
  EXPECT_EQ(jq(".elements[0].faces.f1.uv"), R"({"v1":[4,1],"v2":[4,0],"v4":[5,1],"v5":[5,0]})");
  EXPECT_EQ(jq(".elements[0].faces.f0.texture"), "0");
  // World × 16.
  EXPECT_EQ(jq(".elements[1].vertices.v3"), "[-8,16,-4]");
  EXPECT_EQ(jq(".elements[1].vertices.v1"), "[8,0,-4]");
  // Generated keys sorted by byte value.
  EXPECT_EQ(jq(".elements[2].faces | keys_unsorted"), R"(["f0","f1","f10","f2","f3","f4","f5","f6","f7","f8","f9"])");
  // The 44 distinct positions of "many" give keys up to v43. Byte order puts v10, v11 and v12
  // right after v1.
  EXPECT_EQ(jq(".elements[2].vertices | keys_unsorted | .[0:5]"), R"(["v0","v1","v10","v11","v12"])");
  // The element's number is its position in the part list; groups follow
  // the first part of each layer.
  EXPECT_EQ(jq(".elements[2] | [.name, .uuid]"), R"(["many","2d1b0b44-769c-cc92-54e3-34c990df43c5"])");
  // The second group's identifier is computed with uuid rather than written out as text.
  EXPECT_EQ(jq(".outliner | map([.name, .uuid])"),
            R"([["layer three","468b2540-1393-0f4b-1785-97edf59c6baa"],["layer one",")" + uuid("robot", "layer", 1) +
                R"("]])");
  EXPECT_EQ(jq("[.outliner[0].children == [.elements[0].uuid, .elements[2].uuid], .outliner[1].children == "
               "[.elements[1].uuid]]"),
            "[true,true]");
  EXPECT_EQ(jq("[.outliner[0] | .origin, .rotation, .color, .visibility, .isOpen]"), "[[0,0,0],[0,0,0],0,true,true]");
}

TEST_F(BlockModel, TabsWithoutFinalBreak) {
  // The opening shows a newline, one tab per level, and ": " after each key.
  EXPECT_EQ(text_.substr(0, 44), "{\n\t\"meta\": {\n\t\t\"format_version\": \"5.0\",\n\t\t\"m");
  EXPECT_NE(text_.find("\n\t\"elements\": [\n\t\t{\n\t\t\t\"name\": \"pair\",\n"), std::string::npos);
  // The last character is the closing brace, with no line break after it.
  EXPECT_EQ(text_.back(), '}');
}

TEST(BlockModelNames, BrokenTextIsRepaired) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  fixture f;
  // The byte 0xff makes this text invalid UTF-8. The expected output shows it replaced by the
  // three bytes of U+FFFD, as is the lone 0xc3 in the model name.
  f.parts[0].Layer = "ba\xffse";
  f.parts[1].Name = "line\nbreak\x01<b>";
  // An empty png is allowed here; only the names are checked.
  auto text = Write("m\xc3", f.sheet, f.parts, std::vector<uint8_t>{});
  ASSERT_TRUE(text.has_value());
  testsupport::TempDir tmp("vorlie-bbmodel");
  ASSERT_TRUE(base::WriteFileAtomic(tmp.Join("m.bbmodel"), *text).has_value());
  std::string out;
  ASSERT_EQ(testsupport::Run("jq -c '[.name, .outliner[0].name, .elements[1].name, .textures[0].name]' " +
                                 testsupport::ShellQuote(tmp.Join("m.bbmodel")),
                             &out),
            0)
      << *text;
  EXPECT_EQ(out, "[\"m\xef\xbf\xbd\",\"ba\xef\xbf\xbdse\",\"line\\nbreak\\u0001<b>\",\"m\xef\xbf\xbd_atlas\"]\n");
  EXPECT_NE(text->find("\\u003cb\\u003e"), std::string::npos);
}

TEST(BlockModelUUID, FromNameKindAndNumber) {
  EXPECT_EQ(uuid("robot", "island", 2), "2d1b0b44-769c-cc92-54e3-34c990df43c5");
  EXPECT_EQ(uuid("robot", "texture", 0), "3d8f9190-14a3-d992-f501-21d18ad17fce");
  // Changing only the name, or only the kind, changes the identifier, while equal input always
  // repeats it.
  EXPECT_NE(uuid("robot", "island", 2), uuid("robots", "island", 2));
  EXPECT_NE(uuid("robot", "island", 2), uuid("robot", "layer", 2));
  EXPECT_EQ(uuid("robot", "island", 2), uuid("robot", "island", 2));
}

TEST(BlockModelKeys, ByteOrderOfDecimalTexts) {
  // These sizes are 0 and values on both sides of each power of ten, checked against a plain sort
  // by decimal text.
  for (int n : {0, 1, 2, 9, 10, 11, 19, 20, 99, 100, 101, 110, 999, 1000, 1001, 1234}) {
    std::vector<int> want(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) want[size_t(i)] = i;
    std::sort(want.begin(), want.end(), [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    EXPECT_EQ(byteOrder(n), want) << n;
  }
}

TEST(BlockModelElement, MinusZeroIsZero) {
  mesh::Sheet s;
  s.W = s.H = 4;
  s.Faces = {square(0, 0, 0), square(0, 0, -0.0f)};
  // The second face matches the first except for the sign of its zeros, on z and on corner 0's x.
  s.Faces[1].Pos[0].x = -0.0f;
  const element e = meshElement("m", 0, s, part("l", 0, "p", {0, 1}));
  // Four vertices, not eight, because −0 and +0 merge.
  EXPECT_EQ(e.Vertices.size(), 4u);
  EXPECT_EQ(e.Faces[1].Vertices, e.Faces[0].Vertices);
}

}  // namespace
}  // namespace exporter::bbmodel
