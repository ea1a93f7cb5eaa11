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

bool haveTools() {
  return testsupport::HaveTool("tesseract") && testsupport::HaveTool("convert") && testsupport::HaveTool("jq");
}

// The pane's part of a 1280 x 800 window in the default layout: the bottom
// left quarter.
const std::string kPane = "640x380+0+390";

Ran shoot(const testsupport::TempDir& t, const std::string& args, const std::string& png) {
  return runIn(t.Path(), t.Path(),
               "-no-launcher -width 1280 -height 800 -layout default " + args + " -frames 40 -screenshot " +
                   ShellQuote(png));
}

TEST(MediaShot, TheDemoPicturesFillTheGalleryWithNothingPicked) {
  if (!haveTools()) GTEST_SKIP() << "tesseract, ImageMagick or jq is missing";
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
  if (!haveTools()) GTEST_SKIP() << "tesseract or ImageMagick is missing";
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

// Shell steps for driveProject: `word TEXT` clicks the middle of the first
// word tesseract reads as TEXT in the pane (read from a fresh picture of the
// screen); `wheel X Y N` turns the wheel down N steps over a point.
std::string wordSteps(const testsupport::TempDir& t) {
  const std::string shot = ShellQuote(t.Path() + "/find.png");
  return "find() { import -window root " + shot + "; convert " + shot +
         " -crop 640x380+0+390 +repage -colorspace gray -negate -resize 300% - | OMP_THREAD_LIMIT=1 tesseract stdin "
         "stdout --psm 11 tsv 2>/dev/null | awk -F'\\t' -v w=\"$1\" '$12==w {print int(($7+$9/2)/3), "
         "int(($8+$10/2)/3)+390; exit}'; }\n"
         "word() { set -- $(find \"$1\"); [ $# -eq 2 ] && click \"$1\" \"$2\"; }\n"
         "wheel() { xdotool mousemove \"$1\" \"$2\"; sleep 0.3; for i in $(seq \"$3\"); do xdotool click 5; sleep 0.1; "
         "done; sleep 0.6; }\n";
}

TEST(MediaInput, PickPinDeleteAndPaintWithADoubleClick) {
  if (!haveTools() || !testsupport::HaveTool("xdotool")) GTEST_SKIP() << "xdotool, tesseract, ImageMagick or jq is missing";
  if (onOwnServer(kChild, "MediaInput.PickPinDeleteAndPaintWithADoubleClick")) return;
  testsupport::TempDir t;
  ASSERT_EQ(runIn(t.Path(), t.Path(), "-demo texture -project " + ShellQuote(t.Path() + "/p") + " -save").status, 0);
  const std::string media = t.Path() + "/c/vorlie/media";
  ASSERT_TRUE(fs::exists(media + "/demo-weave.png"));
  // The organic theme's default layout: demo-dots, demo-grain and demo-weave
  // in the first row of the gallery.
  const std::string steps = wordSteps(t) +
                            "click 279 560; shot picked\n"
                            "word Pin; save pin\n"
                            "wheel 510 600 5; word Delete; shot armed\n"
                            "word Sure?; shot deleted\n"
                            "xdotool mousemove 63 560; sleep 0.3; xdotool click --repeat 2 --delay 90 1; sleep 1\n"
                            "shot painting\n";
  const std::string out = driveProject(t, steps, "-layout default -show-media");

  const std::string picked = keep("media_input_picked.png", t.Path() + "/shot-picked.png");
  const std::string inspector = ocrBlock(picked, "250x380+386+390");
  for (const char* want : {"PICTURE", "Edit...", "Pin", "Delete"})
    EXPECT_NE(inspector.find(want), std::string::npos) << want << " in:\n" << inspector << "\n" << out;

  EXPECT_EQ(jqSaved(t, "pin", ".library.items"), "[\"demo-weave\"]") << out;

  const std::string armed = ocrBlock(keep("media_input_armed.png", t.Path() + "/shot-armed.png"), "250x380+386+390");
  EXPECT_NE(armed.find("Sure?"), std::string::npos) << armed;
  EXPECT_FALSE(fs::exists(media + "/demo-weave.png")) << out;
  bool sidecar = false;
  for (const std::string& n : testsupport::ListDir(media)) sidecar |= n.starts_with("demo-weave");
  EXPECT_FALSE(sidecar) << "the sidecar goes with the picture";
  EXPECT_TRUE(fs::exists(media + "/demo-dots.png"));
  // The pin stays, now naming a picture the library lacks.
  const std::string deleted = ocrBlock(keep("media_input_deleted.png", t.Path() + "/shot-deleted.png"), kPane);
  EXPECT_NE(deleted.find("missing: demo-weave"), std::string::npos) << deleted;

  const std::string status =
      readText(keep("media_input_painting.png", t.Path() + "/shot-painting.png"), "700x30+60+770", 300);
  EXPECT_NE(status.find("painting with demo-dots"), std::string::npos) << status << "\n" << out;
}

}  // namespace
