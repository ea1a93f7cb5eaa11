// The project flags and the demo drawings end to end: the real program run
// headless with -project, -open, -save and -demo, its project files read
// back with jq, pngcheck and ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

std::string jq(const std::string& filter, const std::string& file) {
  return sh("jq -c " + ShellQuote(filter) + " " + ShellQuote(file));
}

// Layer i's cells as a PNG file beside the project file.
std::string layerPNG(const std::string& projectFile, int i) {
  const std::string png = projectFile + ".layer" + std::to_string(i) + ".png";
  testsupport::Run("jq -r '.layers[" + std::to_string(i) + "].pixels' " + ShellQuote(projectFile) +
                   " | base64 -d > " + ShellQuote(png));
  return png;
}

const std::string kRoot = e2e::SourceDir();

TEST(DemoRun, LayersSavedFromTheCommandLine) {
  testsupport::TempDir t;
  const Ran r = runIn(kRoot, t.Path(), "-demo layers -project " + ShellQuote(t.Join("p")) + " -save");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = t.Join("p/project.vorle");
  EXPECT_EQ(r.out, "wrote " + file + "\n");
  EXPECT_EQ(jq("[.layers[]|[.name,.depth,.zOffset]]", file), R"([["face",8,0],["nose",8,8]])");
  EXPECT_EQ(jq(".activeLayer", file), "0");
  const std::string nose = layerPNG(file, 1);
  EXPECT_EQ(testsupport::Run("pngcheck -q " + ShellQuote(nose)), 0);
  EXPECT_EQ(sh("convert " + ShellQuote(nose) + " -format '%[hex:p{16,19}]' info:"), "E85D3DFF");
  EXPECT_FALSE(fs::exists(t.Join("c/vorlie/config.json")));
}

class DemoNames : public testing::TestWithParam<std::string> {};

// Every demo, saved: valid 32 x 32 layer pictures, and no configuration.
TEST_P(DemoNames, SaveValidLayers) {
  const std::string name = GetParam();
  testsupport::TempDir t;
  const Ran r = runIn(kRoot, t.Path(), "-demo " + name + " -project " + ShellQuote(t.Join("p")) + " -save");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = t.Join("p/project.vorle");
  const int layers = std::stoi(jq(".layers|length", file));
  ASSERT_GE(layers, 1);
  for (int i = 0; i < layers; ++i) {
    const std::string png = layerPNG(file, i);
    EXPECT_EQ(testsupport::Run("pngcheck -q " + ShellQuote(png)), 0) << i;
    EXPECT_EQ(sh("identify -format '%wx%h' " + ShellQuote(png)), "32x32") << i;
  }
  EXPECT_FALSE(fs::exists(t.Join("c/vorlie/config.json"))) << "a scripted run writes no configuration";
  if (name == "bogus") {
    const Ran cloud = runIn(kRoot, t.Path(), "-demo cloud -project " + ShellQuote(t.Join("q")) + " -save");
    ASSERT_EQ(cloud.status, 0) << cloud.err;
    EXPECT_EQ(jq(".layers", file), jq(".layers", t.Join("q/project.vorle"))) << "an unknown name seeds the cloud";
  }
  if (name == "clip") {
    // The paste left floating lands before the save: the copy layer holds
    // the piece moved by (+4, -6), so the cloud's cell (6, 19) shows at
    // (10, 13) and the copy layer is empty at (6, 19).
    EXPECT_EQ(jq("[.layers[]|.name]", file), R"(["base","copy"])");
    const std::string copy = layerPNG(file, 1);
    EXPECT_EQ(sh("convert " + ShellQuote(copy) + " -format '%[hex:p{10,13}]' info:"), "3FBFD9FF");
    EXPECT_EQ(sh("convert " + ShellQuote(copy) + " -format '%[fx:p{6,19}.a]' info:"), "0");
  }
  if (name == "palettes") {
    // The five example palettes were read from the working folder; the
    // last of them is the project's. A scripted run keeps them out of the
    // library's folder.
    EXPECT_EQ(sh("ls " + ShellQuote(t.Join("c/vorlie/palettes")) + " | grep -c -E 'dusk|apollo|golden|memory|oji'"),
              "0");
    EXPECT_EQ(jq(".palette.name", file), "\"oji-64\"");
    EXPECT_EQ(std::stoi(jq(".palette.colors|length", file)), 64);
  }
}

INSTANTIATE_TEST_SUITE_P(Vorlie, DemoNames,
                         testing::Values("cloud", "layers", "mirror", "clip", "lasso", "palettes", "deck", "deckdrag",
                                         "deckback", "decksolo", "texture", "rig", "bogus"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(DemoRun, TextureTwiceAddsThreePicturesOnce) {
  testsupport::TempDir t;
  for (const char* p : {"p1", "p2"}) {
    const Ran r = runIn(kRoot, t.Path(), std::string("-demo texture -project ") + ShellQuote(t.Join(p)) + " -save");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string media = t.Join("c/vorlie/media");
  EXPECT_EQ(sh("ls " + ShellQuote(media) + " | grep -c '\\.png$'"), "3");
  const std::string grain = sh("cd " + ShellQuote(media) + " && for f in *.png; do [ \"$(identify -format %wx%h \"$f\")\" = " +
                               "16x16 ] && echo \"$f\"; done");
  ASSERT_FALSE(grain.empty());
  EXPECT_EQ(sh("convert " + ShellQuote(media + "/" + grain) + " -format '%[hex:p{0,0}]' info:"), "787878FF");
  EXPECT_FALSE(fs::exists(t.Join("c/vorlie/config.json")));
}

struct ProjectCase {
  std::string name;
  // Makes what the case needs under the folder and answers the arguments.
  std::function<std::string(const testsupport::TempDir&)> setUp;
  int status;
  std::string stderrHas;  // for a failure
  std::string wrote;      // for a success: the project file written, under the folder
};

void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

class ProjectFlags : public testing::TestWithParam<ProjectCase> {};

// A project of two layers written by the program itself.
std::string makeProject(const testsupport::TempDir& t, const std::string& sub) {
  const Ran r = runIn(kRoot, t.Join("made"), "-demo deck -project " + ShellQuote(t.Join(sub)) + " -save");
  EXPECT_EQ(r.status, 0) << r.err;
  return t.Join(sub);
}

TEST_P(ProjectFlags, StatusAndFiles) {
  const ProjectCase& c = GetParam();
  testsupport::TempDir t;
  const std::string args = c.setUp(t);
  const std::string before = c.wrote.empty() ? "" : jq(".layers", t.Join(c.wrote));
  const Ran r = runIn(t.Path(), t.Join("x"), args);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.status != 0) {
    EXPECT_TRUE(r.err.starts_with(c.stderrHas)) << r.err;
    EXPECT_EQ(r.out, "");
  } else {
    EXPECT_EQ(r.out, "wrote " + t.Join(c.wrote) + "\n");
    if (!before.empty() && before != "null") {
      EXPECT_EQ(jq(".layers", t.Join(c.wrote)), before) << "the same layers written back";
    }
  }
  // A headless save is a scripted run, with -open as with -project: the
  // project is not noted among the recent ones, and no configuration is
  // written.
  EXPECT_FALSE(fs::exists(t.Join("x/c/vorlie/config.json")));
}

INSTANTIATE_TEST_SUITE_P(
    Vorlie, ProjectFlags,
    testing::Values(
        ProjectCase{"new_nested_folder", [](const auto& t) { return "-project " + ShellQuote(t.Join("a/b/c")) + " -save"; },
                    0, "", "a/b/c/project.vorle"},
        ProjectCase{"relative_folder", [](const auto&) { return std::string("-project rel -save"); }, 0, "",
                    "rel/project.vorle"},
        ProjectCase{"existing_project",
                    [](const auto& t) { return "-project " + ShellQuote(makeProject(t, "old")) + " -save"; }, 0, "",
                    "old/project.vorle"},
        ProjectCase{"open_its_file",
                    [](const auto& t) {
                      return "-open " + ShellQuote(makeProject(t, "o") + "/project.vorle") + " -save";
                    },
                    0, "", "o/project.vorle"},
        ProjectCase{"broken_project",
                    [](const auto& t) {
                      fs::create_directories(t.Join("bad"));
                      std::ofstream(t.Join("bad/project.vorle")) << "{\"version\": ";
                      return "-project " + ShellQuote(t.Join("bad")) + " -save";
                    },
                    1, "cannot use that project folder: ", ""},
        ProjectCase{"folder_is_a_file",
                    [](const auto& t) {
                      std::ofstream(t.Join("plain")) << "keep me\n";
                      return "-project " + ShellQuote(t.Join("plain")) + " -save";
                    },
                    1, "save failed: ", ""},
        ProjectCase{"open_without_project",
                    [](const auto& t) {
                      fs::create_directories(t.Join("empty"));
                      return "-open " + ShellQuote(t.Join("empty")) + " -save";
                    },
                    1, "open failed: ", ""},
        ProjectCase{"save_alone", [](const auto&) { return std::string("-demo cloud -save"); }, 1,
                    "-save and -export need -project <folder> or -open <project>", ""}),
    [](const auto& info) { return info.param.name; });

TEST(DemoRun, AFileNamedAsTheProjectIsLeftAlone) {
  testsupport::TempDir t;
  std::ofstream(t.Join("plain")) << "keep me\n";
  const Ran r = runIn(t.Path(), t.Join("x"), "-project plain -save");
  EXPECT_EQ(r.status, 1);
  std::ifstream in(t.Join("plain"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me\n");
}

}  // namespace
