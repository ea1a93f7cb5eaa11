// The Tools pane end to end: the real program under Xvfb with a tool in
// hand shows that tool's cards, read back from its picture with tesseract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

// The settings column of the Tools pane (top left of the full layout at
// 1280 x 800), right of the tool rail.
constexpr int kColX = 58, kColY = 30, kColW = 196, kColH = 384;

// Everything tesseract reads in the column: the whole column at once, then
// overlapping bands of it (a card's dim labels read better alone), each
// turned dark-on-light, enlarged and stretched to full contrast.
std::string columnText(const std::string& png) {
  std::string all = readText(png, std::to_string(kColW) + "x" + std::to_string(kColH) + "+" + std::to_string(kColX) +
                                       "+" + std::to_string(kColY),
                             300);
  for (int y = kColY; y + 48 <= kColY + kColH + 24; y += 24) {
    std::string band;
    testsupport::Run("convert " + ShellQuote(png) + " -crop " + std::to_string(kColW) + "x48+" +
                         std::to_string(kColX) + "+" + std::to_string(y) +
                         " -colorspace gray -negate -resize 400% -normalize - | tesseract stdin stdout --psm 6 "
                         "2>/dev/null",
                     &band);
    all += "\n" + band;
  }
  return all;
}

TEST(ToolsPaneShot, EachToolShowsItsCards) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  struct Case {
    const char* tool;
    std::vector<std::string> want, never;
  };
  const Case cases[] = {
      {"brush", {"BRUSH", "MIXING", "Intensity"}, {"BUCKET"}},
      {"bucket", {"BUCKET", "Tolerance"}, {"BRUSH"}},
      {"shapes", {"SHAPES", "THE EDGE", "Keep it regular"}, {"BRUSH"}},
      {"flextrude", {"FLEXTRUDE", "Depth", "RAISE"}, {"BRUSH"}},
      {"generator", {"MIXING"}, {"GENERATOR", "BRUSH"}},
  };
  for (const Case& c : cases) {
    testsupport::TempDir t;
    const std::string png = t.Path() + "/shot.png";
    const Outcome o = run(t, std::string("-layout full -tool ") + c.tool +
                                 " -width 1280 -height 800 -theme organic -frames 10 -screenshot " + ShellQuote(png));
    ASSERT_EQ(o.status, 0) << c.tool << ": " << o.err;
    keep(std::string("tools-") + c.tool + ".png", png);
    const std::string text = columnText(png);
    for (const std::string& w : c.want) EXPECT_NE(text.find(w), std::string::npos) << c.tool << ": " << w << " in: " << text;
    for (const std::string& w : c.never) EXPECT_EQ(text.find(w), std::string::npos) << c.tool << ": " << w << " in: " << text;
  }
}

}  // namespace
