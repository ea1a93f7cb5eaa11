// Every style on the sprite fixtures, written as SVG and checked from
// outside: xmllint reads each file, rsvg-convert renders it at the page's
// proportions, and ImageMagick finds every mark inside the silhouette of the
// flat picture, grown only by what a style's marks may reach. The files of
// the main fixture and a contact sheet of the nine looks are kept under
// build/test-output/vector/styles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport.h"
#include "vector/styles.h"
#include "vector/svg.h"
#include "vector/test_util.h"

namespace vector {
namespace {

using testing::fixture;

const std::string kDir = VORLIE_BINARY_DIR "/test-output/vector/styles";

// The sprite fixtures: perspective and parallel, on clear and tinted paper.
std::vector<fixture> sprites() {
  std::vector<fixture> out;
  for (const fixture& f : testing::fixtures())
    if (f.name.starts_with("sprite")) out.push_back(f);
  fixture tinted = out[1];
  tinted.name = "sprite-parallel-paper", tinted.paper = {236, 226, 250, 255};
  out.push_back(tinted);
  return out;
}

// One document, model and surface, rendered by any style.
struct subject {
  std::unique_ptr<doc::Document> doc;
  mesh::Model model;
  Request req;
  explicit subject(const fixture& f) : doc(testing::docOf(f)), model(mesh::Build(*doc)) {
    req.Model = &model;
    req.Surface = std::make_shared<Surface>(BuildSurface(&model));
    req.Camera = testing::cameraAround(model, f.look, 3, f.ortho);
    req.Frame = FrameFor(f.w, f.h, 0.05f);
    req.Look = LookFrom({});
    req.Look.Paper = f.paper;
  }
  std::string svg(const Renderer& r) const { return SVG(r.Render(req)); }
};

void write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool haveTools() {
  return testsupport::HaveTool("xmllint") && testsupport::HaveTool("rsvg-convert") &&
         testsupport::HaveTool("convert") && testsupport::HaveTool("identify");
}

TEST(StyleFiles, EveryStyleOnEveryFixture) {
  if (!haveTools()) GTEST_SKIP() << "xmllint, rsvg-convert or ImageMagick is not installed";
  for (const fixture& f : sprites()) {
    SCOPED_TRACE(f.name);
    const subject s(f);
    std::vector<std::string> texts;
    for (const Renderer* r : Renderers()) {
      SCOPED_TRACE(r->ID());
      const std::string text = s.svg(*r);
      EXPECT_EQ(s.svg(*r), text) << "the same bytes twice";
      for (const std::string& t : texts) EXPECT_NE(t, text) << "each style its own file";
      texts.push_back(text);
      const std::string path = kDir + "/" + f.name + "/" + r->ID() + ".svg";
      write(path, text);
      EXPECT_EQ(testsupport::Run({"xmllint", "--noout", path}), 0);
      std::string size;
      ASSERT_EQ(testsupport::Run("rsvg-convert -w 280 " + testsupport::ShellQuote(path) + " | identify -format '%w %h' -",
                                 &size),
                0);
      EXPECT_EQ(size, "280 " + std::to_string(int(std::lround(280.0 * f.h / f.w))));
    }
  }
}

// How far, in page units, a style's marks may reach past the flat picture:
// line widths, the dots' overhang, crayon's overshoot and nib, ink wash's
// halo and brushed contour, chalk strokes' breadth, straightened cuts.
struct reach {
  const char* id;
  float units;
};
constexpr reach kReach[] = {{"outline", 0.05f},   {"cells", 0.05f},     {"hatched", 0.05f},
                            {"newsprint", 0.3f},  {"inkwash", 0.7f},    {"screentone", 0.2f},
                            {"crayon", 1.25f},    {"pastel", 0.35f},    {"origami", 0.4f}};

TEST(StyleFiles, InkStaysInsideTheSilhouette) {
  if (!haveTools()) GTEST_SKIP() << "rsvg-convert or ImageMagick is not installed";
  const float pxPerUnit = 20;
  for (const fixture& f : sprites()) {
    if (f.paper.a > 0) continue;  // painted paper covers the whole page
    SCOPED_TRACE(f.name);
    subject s(f);
    const std::string dir = kDir + "/silhouette/" + f.name, w = std::to_string(int(f.w * pxPerUnit));
    s.req.Look.Treatment = TwoTone;
    s.req.Look.Width = 0;
    write(dir + "/flat.svg", s.svg(RendererByID("outline")));
    s.req.Look = LookFrom({});
    ASSERT_EQ(testsupport::Run({"rsvg-convert", "-w", w, "-o", dir + "/flat.png", dir + "/flat.svg"}), 0);
    for (const reach& r : kReach) {
      SCOPED_TRACE(r.id);
      const std::string grown = dir + "/grown-" + r.id + ".png", ink = dir + "/" + r.id + ".png";
      const int radius = int(std::ceil(r.units * pxPerUnit)) + 1;
      ASSERT_EQ(testsupport::Run({"convert", dir + "/flat.png", "-alpha", "extract", "-threshold", "0",
                                  "-morphology", "Dilate", "Disk:" + std::to_string(radius), grown}),
                0);
      write(dir + "/" + r.id + ".svg", s.svg(RendererByID(r.id)));
      ASSERT_EQ(testsupport::Run({"rsvg-convert", "-w", w, "-o", ink, dir + "/" + r.id + ".svg"}), 0);
      const std::vector<uint8_t> mask = testsupport::MagickRGBA(grown), marks = testsupport::MagickRGBA(ink);
      ASSERT_EQ(mask.size(), marks.size());
      size_t outside = 0, inked = 0;
      for (size_t i = 3; i < marks.size(); i += 4) {
        inked += marks[i] > 0;
        outside += marks[i] > 8 && mask[i - 3] == 0;
      }
      EXPECT_GT(inked, 1000u);
      EXPECT_EQ(outside, 0u) << "pixels of ink beyond what the style may reach";
    }
  }
}

// The main fixture's nine files, and a contact sheet of them in registry
// order, for a person to look at.
TEST(StyleFiles, ContactSheet) {
  if (!haveTools() || !testsupport::HaveTool("montage")) GTEST_SKIP() << "rsvg-convert or ImageMagick is not installed";
  subject s(sprites()[0]);
  s.req.Look.Paper = {250, 247, 240, 255};
  s.req.Look.Width = 0.06f;
  s.req.Look.Stroke = {20, 20, 30, 255};
  std::vector<std::string> cmd = {"montage"};
  for (const Renderer* r : Renderers()) {
    const std::string svg = kDir + "/" + r->ID() + ".svg", png = kDir + "/tile-" + r->ID() + ".png";
    write(svg, s.svg(*r));
    ASSERT_EQ(testsupport::Run({"rsvg-convert", "-w", "320", "-o", png, svg}), 0);
    cmd.insert(cmd.end(), {"-label", r->ID(), png});
  }
  const std::string sheet = kDir + "/contact-sheet.png";
  cmd.insert(cmd.end(), {"-tile", "3x3", "-geometry", "+6+6", sheet});
  ASSERT_EQ(testsupport::Run(cmd), 0);
  std::string size;
  ASSERT_EQ(testsupport::Run({"identify", "-format", "%w", sheet}, &size), 0);
  EXPECT_GE(std::stoi(size), 3 * 320);
}

// One style's file per fixture is committed, so every build type and
// machine must write exactly these bytes.
TEST(StyleFiles, MatchTheCommittedFiles) {
  const std::vector<fixture> all = sprites();
  const std::pair<size_t, const char*> golden[] = {{0, "crayon"}, {1, "origami"}, {2, "pastel"}, {3, "newsprint"}};
  for (const auto& [k, id] : golden) {
    const std::string name = all[k].name + "-" + id + ".svg";
    const std::string want = testing::readFile(VORLIE_SOURCE_DIR "/src/vector/testdata/" + name);
    const std::string got = subject(all[k]).svg(RendererByID(id));
    if (want.empty()) write(kDir + "/golden/" + name, got);
    EXPECT_FALSE(want.empty()) << name << " is missing; the current output is in " << kDir << "/golden";
    EXPECT_TRUE(want.empty() || got == want) << name << " differs";
  }
}

}  // namespace
}  // namespace vector
