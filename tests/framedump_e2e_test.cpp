// The frame dump of the real program in a real window: the last line of a
// screenshot run describes the picture kept, and its texts and buttons sit
// where ImageMagick finds their ink.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e.h"
#include "framedump.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

struct Shot {
  std::string png;
  std::optional<framedump::Frame> last;
};

// A screenshot run of the program with the dump on; the picture is kept
// under build/test-output/app/.
Shot shoot(const testsupport::TempDir& t, const std::string& name, const std::string& flags) {
  const std::string png = t.Join(name + ".png"), dump = t.Join(name + ".jsonl");
  const Outcome o = run(t,
                        "-no-launcher -theme organic -width 1280 -height 800 -frames 20 -screenshot " +
                            ShellQuote(png) + " " + flags,
                        "VORLIE_FRAME_DUMP=" + ShellQuote(dump));
  EXPECT_EQ(o.status, 0) << o.err;
  Shot s;
  if (!std::filesystem::exists(png)) return s;
  s.png = keep("framedump-" + name + ".png", png);
  s.last = framedump::Last(dump);
  return s;
}

std::string crop(int x, int y, int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

// One line of ImageMagick's answer for each operation on a part of the
// picture, all in one run (the picture is read once).
std::vector<std::string> eachPart(const std::string& png, const std::vector<std::string>& ops) {
  if (ops.empty()) return {};
  std::string cmd = "convert " + ShellQuote(png);
  for (const std::string& op : ops) cmd += " \\( +clone " + op + " -write info: +delete \\)";
  std::string out;
  testsupport::Run(cmd + " null: 2>/dev/null", &out);
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(out.substr(at, nl - at));
  lines.resize(ops.size());
  return lines;
}

// Whether a part of the picture is all one colour (its spread under half a
// percent), and the colour: "1 <colour>" or "0 <colour>".
std::string plainOp(int x, int y, int w, int h) {
  return "-crop " + crop(x, y, w, h) +
         " +repage -alpha off -format '%[fx:standard_deviation < 0.005] %[pixel:p{0,0}]\\n'";
}

// The box of what differs from colour bg in a part of the picture:
// "w h x y", the position one more than within the part.
std::string inkOp(int x, int y, int w, int h, const std::string& bg) {
  return "-crop " + crop(x, y, w, h) + " +repage -alpha off -bordercolor " + ShellQuote(bg) +
         " -border 1 -fuzz 6% -trim -format '%w %h %X %Y\\n'";
}

framedump::Rect inkBox(const std::string& line) {
  framedump::Rect r;
  int tw = 0, th = 0, tx = 0, ty = 0;
  if (std::sscanf(line.c_str(), "%d %d %d %d", &tw, &th, &tx, &ty) != 4) return r;
  // -trim of a part all one colour leaves a 1 x 1 picture at -1, -1.
  if (tx < 0 || ty < 0) return r;
  return {double(tx - 1), double(ty - 1), double(tw), double(th)};
}

// Checks items of a shot against its picture: where the ring around an
// item (6 pixels wide) is all one colour, the ink found inside the ring
// lies within the item's box. Answers how many items could be checked.
int checkInk(const Shot& s, const std::string& kind, std::string* report) {
  constexpr int m = 6;
  struct Box {
    const framedump::Item* item;
    int x, y, w, h;
  };
  std::vector<Box> boxes;
  std::vector<std::string> rings;
  for (const framedump::Item& it : s.last->items) {
    if (it.kind != kind || it.text.empty() || it.rect.w < 16 || it.rect.h < 10) continue;
    // Under a dialog the panes are dimmed by its scrim, too faint to tell.
    if (!s.last->modal.empty() && it.pane != 0) continue;
    const int x = int(it.rect.x) - m, y = int(it.rect.y) - m, w = int(it.rect.w) + 2 * m, h = int(it.rect.h) + 2 * m;
    if (x < 0 || y < 0 || x + w > s.last->width || y + h > s.last->height) continue;
    boxes.push_back({&it, x, y, w, h});
    for (const std::string& op : {plainOp(x, y, w, m), plainOp(x, y + h - m, w, m), plainOp(x, y + m, m, h - 2 * m),
                                  plainOp(x + w - m, y + m, m, h - 2 * m)})
      rings.push_back(op);
  }
  const std::vector<std::string> ringOut = eachPart(s.png, rings);
  std::vector<const Box*> plainBoxes;
  std::vector<std::string> inks;
  for (size_t i = 0; i < boxes.size() && plainBoxes.size() < 12; i++) {  // a few of each kind are enough
    const std::string* r = &ringOut[4 * i];
    const std::string colour = r[0].substr(r[0].find(' ') + 1);
    bool plain = true;
    for (int k = 0; k < 4; k++) plain = plain && r[k].rfind("1 ", 0) == 0 && r[k].substr(2) == colour;
    if (!plain) continue;
    plainBoxes.push_back(&boxes[i]);
    inks.push_back(inkOp(boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h, colour));
  }
  const std::vector<std::string> inkOut = eachPart(s.png, inks);
  for (size_t i = 0; i < plainBoxes.size(); i++) {
    const framedump::Item& it = *plainBoxes[i]->item;
    const framedump::Rect ink = inkBox(inkOut[i]);
    const bool inside = ink.w > 0 && ink.x >= m - 1 && ink.y >= m - 1 && ink.x + ink.w <= m + it.rect.w + 1 &&
                        ink.y + ink.h <= m + it.rect.h + 1;
    if (!inside)
      *report += kind + " \"" + it.text + "\" (" + it.id + ") listed at " + std::to_string(int(it.rect.x)) + "," +
                 std::to_string(int(it.rect.y)) + " " + std::to_string(int(it.rect.w)) + "x" +
                 std::to_string(int(it.rect.h)) + ", its ink at +" + std::to_string(int(ink.x) - m) + ",+" +
                 std::to_string(int(ink.y) - m) + " " + std::to_string(int(ink.w)) + "x" +
                 std::to_string(int(ink.h)) + "\n";
  }
  return int(plainBoxes.size());
}

TEST(FrameDumpWindow, TextsAndButtonsAreListedWhereThePictureShowsThem) {
  SKIP_WITHOUT_TOOLS("convert");
  testsupport::TempDir t;
  struct Case {
    std::string name, flags;
    std::string pane;   // a pane kind the line must list
    std::string modal;  // the dialog it must name
  } cases[] = {
      {"default", "-layout default", "canvas2d", ""},
      {"full", "-layout vask-full", "layerdeck", ""},
      {"settings", "-layout default -popout settings", "view3d", "popout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot s = shoot(t, c.name, c.flags);
    ASSERT_TRUE(s.last) << "no line in the dump";
    EXPECT_TRUE(s.last->presented);
    EXPECT_EQ(s.last->width, 1280);
    EXPECT_EQ(s.last->height, 800);
    EXPECT_NE(s.last->PaneOf(c.pane), nullptr);
    EXPECT_EQ(s.last->modal, c.modal);
    std::string report;
    const int texts = checkInk(s, "text", &report);
    const int buttons = checkInk(s, "button", &report);
    EXPECT_GE(texts + buttons, 3) << "texts and buttons with plain surroundings: " << texts << " and " << buttons;
    EXPECT_EQ(report, "") << s.png;
    // Every pane's title key (its kind's name, shortened to what fits) is
    // listed along the pane's top.
    for (const framedump::Pane& p : s.last->panes) {
      const framedump::Item* key = s.last->ById("kind" + std::to_string(p.id));
      ASSERT_NE(key, nullptr) << p.kind;
      EXPECT_EQ(key->pane, p.id);
      EXPECT_EQ(key->rect.y, p.rect.y) << p.kind;
      EXPECT_EQ(key->rect.x, p.rect.x) << p.kind;
    }
  }
}

}  // namespace
