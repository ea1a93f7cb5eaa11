// The program at the limits: a screenshot larger than the graphics driver
// can capture is refused before anything is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e.h"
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

}  // namespace
