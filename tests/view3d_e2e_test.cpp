// The 3D view end to end: the real program under Xvfb shows the demo model
// in the right pane of the default layout, each stored ground and model
// style changes that picture, and a scripted run leaves the configuration
// file as it was. Pictures are read back with ImageMagick.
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

// The body of the right pane of the default layout at 1280 x 800.
const std::string kRightBody = "630x700+645+35";

// Pixels of exactly colour hex (RRGGBB) inside crop.
long countColour(const std::string& png, const std::string& crop, const std::string& hex) {
  const std::string c = ShellQuote("#" + hex);
  return std::stol("0" + sh("convert " + ShellQuote(png) + " -crop " + crop + " +repage -alpha off -fill black +opaque " +
                            c + " -fill white -opaque " + c + " -format '%[fx:int(mean*w*h+0.5)]' info:"));
}

// Pixels that differ between two pictures inside crop.
long differing(const std::string& a, const std::string& b, const std::string& crop) {
  const std::string cut = " -crop " + crop + " +repage ";
  std::string out;
  testsupport::Run("compare -metric AE \\( " + ShellQuote(a) + cut + "\\) \\( " + ShellQuote(b) + cut +
                       "\\) null: 2>&1",
                   &out);
  return std::stol("0" + out.substr(0, out.find_first_not_of("0123456789")));
}

std::string readFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class View3DShot : public ::testing::Test {
 protected:
  // A screenshot of the default layout with the layered demo; the
  // configuration file, when given, is written first and must be unchanged
  // afterwards.
  std::string shoot(const std::string& name, const std::string& config = "") {
    if (!config.empty()) {
      fs::create_directories(t.Path() + "/cfg/vorlie");
      std::ofstream(configPath(t)) << config;
    }
    const std::string png = t.Path() + "/" + name + ".png";
    Outcome o = run(t, "-width 1280 -height 800 -theme organic -layout default -demo layers -frames 30 -screenshot " +
                           ShellQuote(png));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("did not compile"), std::string::npos) << o.err;
    if (!config.empty()) {
      EXPECT_EQ(readFile(configPath(t)), config) << "a scripted run writes no configuration";
    }
    return keep("view3d_" + name + ".png", png);
  }
  testsupport::TempDir t;
};

TEST_F(View3DShot, TheDemoModelFillsTheRightPane) {
  const std::string png = shoot("demo");
  EXPECT_GT(countColour(png, kRightBody, "D9A87A"), 300) << "the face";
  EXPECT_GT(countColour(png, kRightBody, "E85D3D"), 30) << "the nose";
  // The left pane is the 2D canvas, which shows the drawing itself: the
  // status bar below both panes is where a spill would show.
  EXPECT_EQ(countColour(png, "1280x26+0+772", "D9A87A"), 0) << "nothing of the model outside its pane";
}

TEST_F(View3DShot, EveryStoredStyleChangesThePicture) {
  const std::string base = shoot("flat");
  struct style {
    std::string key, value;
  };
  for (const style& s : {style{"modelStyle3d", "lampula"}, style{"modelStyle3d", "golden-pellam"},
                         style{"modelStyle3d", "marshmallow"}, style{"gridStyle3d", "none"},
                         style{"gridStyle3d", "retro"}, style{"gridStyle3d", "surface"}}) {
    SCOPED_TRACE(s.key + " " + s.value);
    const std::string png =
        shoot(s.value, "{\n  \"version\": 3,\n  \"" + s.key + "\": \"" + s.value + "\"\n}\n");
    EXPECT_GT(differing(base, png, kRightBody), 500);
  }
  // An unknown ground draws Delicate and an unknown model style flat.
  const std::string odd = shoot("unknown", "{\n  \"version\": 3,\n  \"gridStyle3d\": \"lava\",\n  "
                                           "\"modelStyle3d\": \"chrome\"\n}\n");
  EXPECT_LT(differing(base, odd, kRightBody), 50);
}

}  // namespace
