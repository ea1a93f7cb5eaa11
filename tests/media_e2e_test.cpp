// The Media pane from outside: the texture demo's three pictures in the
// gallery with nothing picked, an empty library's notes, and under real
// input on an X server of the test's own a picture inspected, pinned to the
// project (saved), deleted in two clicks (its files gone, the pin left as a
// missing reference), and another painted with by a double click.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The pane's part of a 1280 x 800 window in the default layout: the bottom
// left quarter.
const std::string kPane = "640x380+0+390";

Ran shoot(const testsupport::TempDir& t, const std::string& args, const std::string& png) {
  return runIn(t.Path(), t.Path(),
               "-no-launcher -width 1280 -height 800 -layout default " + args + " -frames 40 -screenshot " +
                   ShellQuote(png));
}

TEST(MediaShot, TheDemoPicturesFillTheGalleryWithNothingPicked) {
  SKIP_WITHOUT_TOOLS("tesseract", "convert", "jq");
  testsupport::TempDir t;
  const std::string p = t.Path() + "/p", png = t.Path() + "/m.png";
  ASSERT_EQ(runIn(t.Path(), t.Path(), "-demo texture -project " + ShellQuote(p) + " -save").status, 0);
  const Ran r = shoot(t, "-project " + ShellQuote(p) + " -show-media", png);
  ASSERT_EQ(r.status, 0) << r.err;
  keep("media_demo.png", png);
  // Read line by line: the pictures between them confuse a reading of the whole.
  const std::string text = ocrBlock(png, "360x24+0+494") + ocrBlock(png, "360x24+0+618") +
                           ocrBlock(png, "130x24+0+726") + ocrBlock(png, "260x30+370+434");
  for (const char* want : {"3 items", "demo-grain", "demo-weave", "demo-dots", "Add...", "NOTHING PICKED"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  // The thumbnails are drawn: a tile's picture area holds more than the two
  // tones of its checkerboard, and the "+" tile's does not.
  const auto colours = [&](const std::string& crop) {
    return std::stoi("0" + sh("convert " + ShellQuote(png) + " -crop " + crop + " +repage -format %k info:"));
  };
  EXPECT_GE(colours("80x60+28+550"), 3) << "demo-dots";
  EXPECT_GE(colours("80x60+136+550"), 3) << "demo-grain";
  EXPECT_LE(colours("40x20+25+700"), 2) << "the + tile";
}

TEST(MediaShot, AnEmptyLibrarySaysHowToFillIt) {
  SKIP_WITHOUT_TOOLS("tesseract", "convert", "jq");
  testsupport::TempDir t;
  const std::string png = t.Path() + "/e.png";
  const Ran r = shoot(t, "-show-media", png);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = ocrBlock(keep("media_empty.png", png), kPane);
  EXPECT_NE(text.find("nothing here yet"), std::string::npos) << text;
  EXPECT_NE(text.find("is empty"), std::string::npos) << text;
}

// ---- under real input (xdotool), on an X server of the test's own ----

constexpr const char* kChild = "VORLIE_MEDIA_INPUT_CHILD";

TEST(MediaInput, PickPinDeleteAndPaintWithADoubleClick) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "tesseract", "convert", "jq");
  testsupport::TempDir t;
  ASSERT_EQ(runIn(t.Path(), t.Path(), "-demo texture -project " + ShellQuote(t.Path() + "/p") + " -save").status, 0);
  const std::string media = t.Path() + "/c/vorlie/media";
  ASSERT_TRUE(fs::exists(media + "/demo-weave.png"));
  // The organic theme's default layout: demo-dots, demo-grain and demo-weave
  // in the first row of the gallery; the inspector's buttons found in the
  // frame dump.
  const std::string out = driveProject(t, R"sh(
button() { echo ".kind == \"button\" and .text == \"$1\""; }
click 279 560
fd_wait "the inspector of the picked picture" \
  'any(.items[]; .text == "PICTURE") and any(.items[]; .kind == "button" and .text == "Edit...")'
shot picked
fd_click "Pin" "$(button Pin)"
save pin
fd_wheel 510 600 5
fd_click "Delete" "$(button Delete)"
fd_wait "Sure? offered" "any(.items[]; $(button Sure?))"
shot armed
fd_click "Sure?" "$(button Sure?)"
fd_wait "the pin naming the missing picture" 'any(.items[]; .text | contains("missing: demo-weave"))'
shot deleted
fd_double 63 560
fd_wait "the status line saying what paints" '.status | contains("painting with demo-dots")'
shot painting
)sh", "-layout default -show-media");
  for (const char* s : {"picked", "armed", "deleted", "painting"})
    keep(std::string("media_input_") + s + ".png", t.Path() + "/shot-" + s + ".png");
  EXPECT_EQ(jqSaved(t, "pin", ".library.items"), "[\"demo-weave\"]") << out;
  EXPECT_FALSE(fs::exists(media + "/demo-weave.png")) << out;
  bool sidecar = false;
  for (const std::string& n : testsupport::ListDir(media)) sidecar |= n.starts_with("demo-weave");
  EXPECT_FALSE(sidecar) << "the sidecar goes with the picture";
  EXPECT_TRUE(fs::exists(media + "/demo-dots.png"));
}

}  // namespace
