// The program at the limits: a screenshot larger than the graphics driver
// can capture is refused before anything is drawn; in the window the Vector
// pane makes its picture off the main thread, says so meanwhile, and the
// frame dump settles only once the picture is there; a big project's model
// is built aside the same way, its first frame shown before the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "doc/document.h"
#include "e2e.h"
#include "project/folder.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The panes are drawn at twice the window's size: a window of the largest
// side the flags take needs a render texture of 32768 pixels a side, past
// what the drivers this runs on can make. The run says what it can take,
// fails, and writes no picture (before, it spent minutes on a black one and
// reported success).
TEST(BigSpriteRun, AScreenshotTheDriverCannotTakeIsRefused) {
  testsupport::TempDir t;
  const std::string png = t.Path() + "/big.png";
  const Outcome o = run(t, "-no-launcher -width 16384 -height 16384 -frames 1 -screenshot " + ShellQuote(png));
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("screenshot failed: the window is 16384 × 16384 pixels; this graphics driver captures at most "),
            std::string::npos)
      << o.err;
  EXPECT_FALSE(fs::exists(png));
  EXPECT_FALSE(fs::exists(configPath(t))) << "a scripted run writes no configuration";
}

// The first frame shows the pane bringing its picture up to date (the
// render has only started); the dump's first idle line comes once the
// picture is in, with the mark gone and the drawing shown. The window is
// the program's own, on a server of the test's own.
TEST(BigSpriteInput, TheVectorPaneSaysWhileItsPictureIsMadeAndTheDumpSettlesOnceItIsIn) {
  RUN_ON_OWN_X_SERVER("VORLIE_BIGSPRITE_INPUT_CHILD", "xdotool");
  testsupport::TempDir t;
  const std::string dump = t.Path() + "/dump.jsonl", q = ShellQuote(t.Path());
  const Background app("cd " + q + " && (env XDG_CONFIG_HOME=" + q + "/c XDG_CACHE_HOME=" + q +
                       "/k XDG_DATA_HOME=" + q + "/d LANG=C.UTF-8 VORLIE_FRAME_DUMP=" + ShellQuote(dump) + " " +
                       ShellQuote(kBin) +
                       " -no-launcher -demo layers -show-vector -width 1280 -height 800 >log.txt 2>&1 & echo $!)");
  const std::string busy = "bringing the picture up to date…";
  const std::optional<framedump::Frame> first = framedump::WaitFor(dump, -1, 60, [](const framedump::Frame&) { return true; });
  ASSERT_TRUE(first);
  std::optional<framedump::Frame> seen;
  const std::optional<framedump::Frame> settled =
      framedump::WaitFor(dump, -1, 120, [](const framedump::Frame& f) { return f.idle; }, &seen);
  ASSERT_TRUE(settled) << "no idle frame; the last seen: " << (seen ? seen->frame : -1);
  EXPECT_FALSE(settled->Containing(busy)) << "settled while the picture was still being made";
  EXPECT_FALSE(settled->Containing("nothing to draw yet")) << "the drawing is shown";
  // Some frame before said the picture was on its way.
  std::ifstream in(dump);
  bool said = false;
  for (std::string line; std::getline(in, line) && !said;) said = line.find(busy) != std::string::npos;
  EXPECT_TRUE(said) << "no frame showed the picture being made";
}

// A project of 128 × 128 cells and 16 layers, half its cells painted in
// random colours (a model built aside), written into dir.
void writeNoisyProject(const std::string& dir) {
  auto d = doc::New(128, 128);
  for (int l = 1; l < 16; l++) d->AddLayer("layer", 2).ZOffset = l;
  std::mt19937 coin(11);
  for (auto& l : d->Layers)
    for (auto& c : l->Pixels)
      if (coin() % 2) c = {uint8_t(coin()), uint8_t(coin()), 90, 255};
  d->Touch();
  ASSERT_TRUE(project::SaveTo(dir, *d));
}

// The window's first frame comes before the model, the 3D view saying it is
// being built; the dump settles once the model is in, and the view then
// shows what a scripted screenshot (which builds the model before its
// frame) shows.
TEST(BigSpriteInput, ABigProjectShowsItsFirstFrameBeforeItsModelAndThenTheSamePicture) {
  RUN_ON_OWN_X_SERVER("VORLIE_BIGSPRITE_MODEL_CHILD", "xdotool", "import");
  testsupport::TempDir t;
  writeNoisyProject(t.Path() + "/p");
  const std::string q = ShellQuote(t.Path()), dump = t.Path() + "/dump.jsonl";
  const std::string env = "env XDG_CONFIG_HOME=" + q + "/c XDG_CACHE_HOME=" + q + "/k XDG_DATA_HOME=" + q +
                          "/d LANG=C.UTF-8 ";
  const std::string flags = " -no-launcher -theme organic -layout default -width 1280 -height 800 -open " +
                            ShellQuote(t.Path() + "/p");
  const std::string want = t.Path() + "/scripted.png", got = t.Path() + "/window.png";
  ASSERT_EQ(testsupport::Run("cd " + q + " && " + env + ShellQuote(kBin) + flags + " -frames 3 -screenshot " +
                             ShellQuote(want) + " >shot.txt 2>&1"),
            0)
      << readFile(t.Path() + "/shot.txt");
  const std::string busy = "building the model…";
  {
    const Background app("cd " + q + " && (" + env + "VORLIE_FRAME_DUMP=" + ShellQuote(dump) + " " + ShellQuote(kBin) +
                         flags + " >log.txt 2>&1 & echo $!)");
    const std::optional<framedump::Frame> first =
        framedump::WaitFor(dump, -1, 60, [](const framedump::Frame&) { return true; });
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Containing(busy)) << "the first frame waited for the model";
    std::optional<framedump::Frame> seen;
    const std::optional<framedump::Frame> settled =
        framedump::WaitFor(dump, -1, 120, [](const framedump::Frame& f) { return f.idle; }, &seen);
    ASSERT_TRUE(settled) << "no idle frame; the last seen: " << (seen ? seen->frame : -1);
    EXPECT_FALSE(settled->Containing(busy)) << "settled while the model was being built";
    sh("import -window root " + ShellQuote(got));
  }
  keep("bigsprite_model_scripted.png", want);
  keep("bigsprite_model_window.png", got);
  // The 3D view (the right pane's body) and the canvas beside it.
  EXPECT_EQ(differing(want, got, "630x700+645+35"), 0);
  EXPECT_EQ(differing(want, got, "630x700+5+35"), 0);
}

}  // namespace
