// The SVG text, byte for byte.
#include "vector/svg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace vector {
namespace {

// Binary mode keeps the committed bytes unchanged; a missing file reads as empty, which the
// ASSERT_FALSE below turns into a failure rather than a comparison with nothing.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fixed opening every 32 × 32 scene starts with: viewBox and size from W and H, then the
// comment line.
constexpr const char* kHead =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\" width=\"32\" height=\"32\">\n"
    "<!-- Vorlie -->\n";

// Paper alpha is 0, so no background rect is written and the page is just head and end tag.
TEST(SVG, EmptyPageMatchesTheCommittedFile) {
  const std::string want = readFile(VORLIE_SOURCE_DIR "/src/vector/testdata/empty-32.svg");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(SVG({32, 32, {0x36, 0x75, 0x5b, 0}, {}}), want);
}

// Each case's expected text is the whole document minus the fixed head and the closing tag, so a
// case checks only the elements between them.
TEST(SVG, Elements) {
  const std::vector<Pt> sq{{0, 0}, {1, 0}, {1, 1}}, sq2{{2, 2}, {3, 2}, {3, 3}};
  struct testCase {
    const char* name;
    Scene scene;
    std::string body;  // between the comment line and the end tag
  };
  // Paper alpha 128 is written as fill-opacity 0.502 (128/255 rounded). The filled two-subpath
  // case shows a fill closing each subpath with Z and one space between them. Both paints at alpha
  // 0 still give a path with fill="none", since its data is not empty. Width 0 drops the stroke
  // while Closed still adds Z. A single point and a shape with no subpaths give no element at all.
  const std::vector<testCase> cases = {
      {"translucent paper", {32, 32, {255, 255, 255, 128}, {}},
       "<rect width=\"32\" height=\"32\" fill=\"#ffffff\" fill-opacity=\"0.502\"/>\n"},
      {"opaque paper", {32, 32, {10, 171, 255, 255}, {}}, "<rect width=\"32\" height=\"32\" fill=\"#0aabff\"/>\n"},
      {"the default line", {32, 32, {}, {{{sq}, {}, {0, 0, 0, 82}, 0.02f, false}}},
       "<path d=\"M0 0L1 0L1 1\" fill=\"none\" stroke=\"#000000\" stroke-opacity=\"0.322\" stroke-width=\"0.02\" "
       "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n"},
      {"a filled shape of two subpaths", {32, 32, {}, {{{sq, sq2}, {200, 40, 40, 255}, {}, 0, false}}},
       "<path d=\"M0 0L1 0L1 1Z M2 2L3 2L3 3Z\" fill=\"#c82828\" fill-rule=\"evenodd\"/>\n"},
      {"closed, filled and stroked", {32, 32, {}, {{{sq}, {0, 0, 0, 51}, {255, 0, 0, 255}, 1.5f, true}}},
       "<path d=\"M0 0L1 0L1 1Z\" fill=\"#000000\" fill-opacity=\"0.2\" fill-rule=\"evenodd\" stroke=\"#ff0000\" "
       "stroke-width=\"1.5\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n"},
      {"transparent in both paints, still written", {32, 32, {}, {{{sq}, {9, 9, 9, 0}, {9, 9, 9, 0}, 1, false}}},
       "<path d=\"M0 0L1 0L1 1\" fill=\"none\"/>\n"},
      {"a stroke of width 0 is not drawn", {32, 32, {}, {{{sq}, {}, {0, 0, 0, 255}, 0, true}}},
       "<path d=\"M0 0L1 0L1 1Z\" fill=\"none\"/>\n"},
      {"nothing drawable, nothing written",
       {32, 32, {}, {{{{{1, 1}}, {}}, {200, 0, 0, 255}, {0, 0, 0, 255}, 1, true}, {{}, {1, 1, 1, 255}, {}, 0, false}}},
       ""},
      {"short subpaths are skipped", {32, 32, {}, {{{{{5, 5}}, sq}, {}, {0, 0, 0, 255}, 1, false}}},
       "<path d=\"M0 0L1 0L1 1\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" stroke-linejoin=\"round\" "
       "stroke-linecap=\"round\"/>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same case name appears in a failure's trace, and the comparison covers the entire
    // output.
    EXPECT_EQ(SVG(c.scene), kHead + c.body + "</svg>\n");
  }
}

// Rounding cases: -0.0004 rounds to -0 and prints "0"; 0.0005f and -0.0005f go away from zero to
// ±0.001; 2.0005f, whose float is just below the half, gives "2"; 1e30f prints the float's exact
// integer in full, with no exponent; NaN and both infinities give "0".
TEST(SVG, Numbers) {
  const float inf = std::numeric_limits<float>::infinity();
  struct testCase {
    float v;
    const char* want;
  };
  for (const auto& c : std::vector<testCase>{{-0.0004f, "0"},
                                             {0.0005f, "0.001"},
                                             {2.0005f, "2"},
                                             {12.3456f, "12.346"},
                                             {-3.25f, "-3.25"},
                                             {1.5f, "1.5"},
                                             {-0.0f, "0"},
                                             {-0.0005f, "-0.001"},
                                             {100, "100"},
                                             {0.1f, "0.1"},
                                             {1e30f, "1000000015047466219876688855040"},
                                             {std::numeric_limits<float>::quiet_NaN(), "0"},
                                             {inf, "0"},
                                             {-inf, "0"}}) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(fnum(c.v), c.want);
  }
  // Opaque colours carry no opacity attribute; alpha 0 still writes opacity "0" rather than
  // dropping the paint.
  EXPECT_EQ(paint("fill", {10, 171, 255, 255}), " fill=\"#0aabff\"");
  EXPECT_EQ(paint("stroke", {0, 0, 0, 0}), " stroke=\"#000000\" stroke-opacity=\"0\"");
  // An infinite coordinate is written as 0 inside the path data, and the number pairs keep their
  // own spacing rules: a space between x and y, none before L.
  EXPECT_EQ(pathData({{{{0.5f, -0.25f}, {inf, 2}}}, {}, {}, 0, false}), "M0.5 -0.25L0 2");
}

}  // namespace
}  // namespace vector
