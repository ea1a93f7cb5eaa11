// The help card and the setup panel opened from the command line, read
// back from the program's own screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A 1280 x 800 screenshot of a run with these flags, kept for a person to
// look at; no scripted run writes the configuration.
std::string shot(const testsupport::TempDir& t, const std::string& name, const std::string& args) {
  const std::string png = t.Path() + "/" + name + ".png";
  const Outcome o = run(t, "-width 1280 -height 800 -theme organic -screenshot " + ShellQuote(png) + " " + args);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(fs::exists(configPath(t)));
  return keep(name + ".png", png);
}

TEST(HelpE2E, ShowHelpCentresTheApplicationCard) {
  testsupport::TempDir t;
  const std::string png = shot(t, "show-help", "-show-help -frames 20");
  // The card's rim (Selection) inside its one-pixel frame (Divider): 560
  // wide from x 360, centred in 1280.
  const int y = 400;
  EXPECT_EQ(pixel(png, 359, y), organic("divider"));
  EXPECT_EQ(pixel(png, 360, y), organic("selection"));
  EXPECT_EQ(pixel(png, 919, y), organic("selection"));
  EXPECT_EQ(pixel(png, 920, y), organic("divider"));
  SKIP_WITHOUT_TOOLS("tesseract");
  const std::string text = readText(png, "560x500+360+150", 300);
  for (const char* want : {"Vorlie", "SHORTCUTS", "search every pane and command by name"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
}

TEST(HelpE2E, ShowSetupOpensThePanelAtTheCornerWithFocus11) {
  testsupport::TempDir t;
  const std::string png = shot(t, "show-setup", "-show-setup -frames 240");
  SKIP_WITHOUT_TOOLS("tesseract");
  // The panel stands in the bottom-right corner of the pane area.
  const std::string text = readText(png, "640x770+640+0", 300);
  for (const char* want : {"Vorlie 0.11.0", "SETUP", "RECENT LAYOUTS", "Focus 11", "Settings", "Layouts", "Project",
                           "Export", "Appearance", "Keys", "Shaders", "Credits"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
}

}  // namespace
