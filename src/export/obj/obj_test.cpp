#include "export/obj/obj.h"

#include <gtest/gtest.h>

namespace exporter::obj {
namespace {

// A sheet of w × h texels holding the given faces.
mesh::Sheet sheetOf(int w, int h, std::vector<mesh::SheetFace> faces) {
  mesh::Sheet s;
  s.W = w, s.H = h;
  s.Faces = std::move(faces);
  return s;
}

// A unit front face at depth z with texels (tx, ty) .. (tx + 1, ty + 1).
mesh::SheetFace square(float x, float z, int tx, int ty) {
  return {{mesh::Vec3{x, 0, z}, {x + 1, 0, z}, {x + 1, 1, z}, {x, 1, z}},
          {0, 0, 1},
          {{{tx, ty + 1}, {tx + 1, ty + 1}, {tx + 1, ty}, {tx, ty}}}};
}

mesh::Part part(std::string layer, std::string name, std::vector<int32_t> quads) {
  mesh::Part p;
  p.Layer = std::move(layer), p.Name = std::move(name), p.Quads = std::move(quads);
  return p;
}

TEST(OBJWrite, WholeTextOfTwoParts) {
  const mesh::Sheet s = sheetOf(32, 32, {square(0, 0.5f, 16, 0), square(-2, -0.0f, 3, 7)});
  const Texts t = Write(s, {part("Layer 1", "left  arm", {0}), part("back", "body", {1})}, "a.mtl", "a.atlas.png");
  EXPECT_EQ(t.OBJ,
            "# Vorlie\n"
            "mtllib a.mtl\n"
            "o Layer_1/left_arm\n"
            "usemtl atlas\n"
            "v 0 0 0.5\nv 1 0 0.5\nv 1 1 0.5\nv 0 1 0.5\n"
            "vt 0.5 0.96875\nvt 0.53125 0.96875\nvt 0.53125 1\nvt 0.5 1\n"
            "vn 0 0 1\n"
            "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
            "o back/body\n"
            "usemtl atlas\n"
            "v -2 0 0\nv -1 0 0\nv -1 1 0\nv -2 1 0\n"
            "vt 0.09375 0.75\nvt 0.125 0.75\nvt 0.125 0.78125\nvt 0.09375 0.78125\n"
            "vn 0 0 1\n"
            "f 5/5/2 6/6/2 7/7/2 8/8/2\n");
  EXPECT_EQ(t.MTL,
            "# Vorlie\n"
            "newmtl atlas\n"
            "Ka 1 1 1\nKd 1 1 1\nKs 0 0 0\nd 1\nillum 1\n"
            "map_Kd a.atlas.png\n");
}

TEST(OBJWrite, NumberingRunsOnAcrossParts) {
  // Three quads in the first part, a part without quads, then one quad: the
  // last face is the fourth, whatever the sheet index it came from.
  const mesh::Sheet s = sheetOf(8, 8, {square(0, 0, 0, 0), square(1, 0, 1, 0), square(2, 0, 2, 0), square(3, 0, 3, 0)});
  const Texts t = Write(s, {part("l", "a", {0, 1, 2}), part("l", "empty", {}), part("l", "b", {3})}, "m", "p");
  EXPECT_NE(t.OBJ.find("o l/empty\nusemtl atlas\no l/b\n"), std::string::npos) << t.OBJ;
  EXPECT_NE(t.OBJ.find("\nf 13/13/4 14/14/4 15/15/4 16/16/4\n"), std::string::npos) << t.OBJ;
}

TEST(OBJNum, ShortestPlainDecimal) {
  const std::pair<float, const char*> cases[] = {
      {0.5f, "0.5"},       {1, "1"},           {-0.25f, "-0.25"},       {-0.0f, "0"},
      {1e-7f, "0.0000001"}, {0.1f, "0.1"},      {16777216, "16777216"}, {1e20f, "100000002004087734272"},
      {-3.75f, "-3.75"},   {1.0f / 3, "0.33333334"},
  };
  for (auto [v, text] : cases) {
    EXPECT_EQ(num(v), text) << v;
    EXPECT_EQ(std::stof(num(v)), v) << text;
  }
}

TEST(OBJName, WhiteSpaceRule) {
  struct testCase {
    const char* layer;
    const char* name;
    const char* want;
  };
  const testCase cases[] = {
      {"Layer 1", "left  arm", "Layer_1/left_arm"},
      {"Layer ", "arm", "Layer_/arm"},             // the rule works on the joined text
      {"  back", "arm  ", "back/arm"},             // ends dropped
      {"a\nb", "c\r\nd", "a_b/c_d"},               // line breaks can never end the line
      {"tab\there", "nb\u00a0sp", "tab_here/nb_sp"},
      {"line\u2028sep", "x\v\fy", "line_sep/x_y"},
      {"", "", "/"},
      {"ba\xff", "x", "ba\xff/x"},                 // invalid bytes stay as they are
  };
  for (const testCase& c : cases) EXPECT_EQ(objName(c.layer, c.name), c.want) << c.layer << "|" << c.name;
}

}  // namespace
}  // namespace exporter::obj
