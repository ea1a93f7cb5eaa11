// Mist, smoke and the shader values end to end: the real program under
// Xvfb draws each effect in the 3D view of the default layout, the stored
// values reach the picture, and a scripted run leaves config.json byte for
// byte as it was. Pictures are read back with ImageMagick and kept under
// build/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The body of the right pane (the 3D view) of the default layout.
const std::string kRightBody = "630x700+645+35";

std::string readAll(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class EffectShot : public ::testing::Test {
 protected:
  std::string shoot(const std::string& name, const std::string& config) {
    fs::create_directories(t.Path() + "/cfg/vorlie");
    std::ofstream(configPath(t)) << config;
    const std::string png = t.Path() + "/" + name + ".png";
    Outcome o = run(t, "-width 1280 -height 800 -theme organic -layout default -demo layers -frames 8 -screenshot " +
                           ShellQuote(png));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("did not compile"), std::string::npos) << o.err;
    EXPECT_EQ(readAll(configPath(t)), config) << "a scripted run writes no configuration";
    return keep("shaders_" + name + ".png", png);
  }
  // Pixels that differ by more than 1 % between two pictures inside crop.
  static long differing(const std::string& a, const std::string& b, const std::string& crop) {
    const std::string cut = " -crop " + crop + " +repage ";
    std::string out;
    testsupport::Run("compare -metric AE -fuzz 1% \\( " + ShellQuote(a) + cut + "\\) \\( " + ShellQuote(b) + cut +
                         "\\) null: 2>&1",
                     &out);
    return std::stol("0" + out.substr(0, out.find_first_not_of("0123456789")));
  }
  // Pixels of the crop whose green is well above their red and blue.
  static long greenish(const std::string& png, const std::string& crop) {
    return std::stol("0" + sh("convert " + ShellQuote(png) + " -crop " + crop +
                              " +repage -alpha off -fx 'g > r + 0.12 && g > b + 0.12 ? 1 : 0' "
                              "-format '%[fx:int(mean*w*h+0.5)]' info:"));
  }
  testsupport::TempDir t;
};

TEST_F(EffectShot, MistAndSmokeDrawAndTheStoredValuesReachThePicture) {
  if (!testsupport::HaveTool("compare")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string none = shoot("none", "{\"version\": 3, \"gridStyle3d\": \"none\"}\n");
  const std::string mist = shoot("mist", "{\"version\": 3, \"gridStyle3d\": \"mist\"}\n");
  const std::string smoke = shoot("smoke", "{\"version\": 3, \"gridStyle3d\": \"smoke\"}\n");
  EXPECT_GT(differing(none, mist, kRightBody), 300);
  EXPECT_GT(differing(none, smoke, kRightBody), 300);
  EXPECT_GT(differing(mist, smoke, kRightBody), 300);
  // Thick, green fog: the 3D view turns green.
  const std::string green = shoot("mist_green",
                                  "{\"version\": 3, \"gridStyle3d\": \"mist\", \"shaderParams\": {\"mist\": "
                                  "{\"color.r\": 0, \"color.g\": 255, \"color.b\": 0, \"intensity\": 100, "
                                  "\"height\": 3}}}\n");
  EXPECT_GT(greenish(green, kRightBody), 20000);
  EXPECT_LT(greenish(mist, kRightBody), 100);
}

// Values a configuration may hold that the store must not take as they are:
// a quality far past its range, a negative speed, an alpha channel, a plain
// colour, a string. The run draws (clamped values) and complains of nothing.
TEST_F(EffectShot, OutOfRangeAndForeignValuesAreClampedOrSkipped) {
  const std::string odd = shoot("smoke_odd",
                                "{\"version\": 3, \"gridStyle3d\": \"smoke\", \"shaderParams\": {"
                                "\"smoke\": {\"quality\": 1e9, \"color.a\": 3, \"color\": 5, \"speed\": \"fast\"},"
                                "\"mist\": {\"speed\": -5}}}\n");
  const std::string none = shoot("none2", "{\"version\": 3, \"gridStyle3d\": \"none\"}\n");
  EXPECT_GT(differing(none, odd, kRightBody), 300);
}

}  // namespace
