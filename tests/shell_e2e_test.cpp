// The shell from outside: a hand-written session restored by a scripted run
// (which leaves config.json byte for byte as it was), and real input under an
// X server of its own storing each change of the workspaces at once, with
// the session saved at quit and shown again by the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::ShellQuote;

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class ShellSession : public ::testing::Test {
 protected:
  void writeConfig(const std::string& body) {
    fs::create_directories(t.Path() + "/cfg/vorlie");
    std::ofstream(e2e::configPath(t)) << body;
  }
  // A scripted screenshot run; the configuration must come out unchanged.
  std::string shoot(const std::string& name) {
    const std::string before = slurp(e2e::configPath(t));
    const std::string png = t.Path() + "/" + name + ".png";
    const e2e::Outcome o = e2e::run(t, "-width 1280 -height 800 -frames 20 -screenshot " + ShellQuote(png));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(slurp(e2e::configPath(t)), before) << "a scripted run rewrites nothing";
    return e2e::keep("shell-" + name + ".png", png);
  }
  testsupport::TempDir t;
};

std::string session(const std::string& panes, int active) {
  return R"({"version": 3, "language": "en", "session": {"workspaces": [{"name": "Art", "panes": )" + panes +
         R"(}, {}], "active": )" + std::to_string(active) + "}}";
}

TEST_F(ShellSession, HandWrittenSessionRestored) {
  SKIP_WITHOUT_TOOLS("tesseract");
  // Text is read from small parts only (OCR of a whole window is slow): the
  // title chips of the two top panes, the card in the middle, the status bar.
  const std::string left = "95x24+30+3", card = "340x160+470+305", status = "900x30+0+770";
  struct row {
    std::string name, config;
    std::vector<std::pair<std::string, std::string>> seen;  // crop, text
  };
  const std::string art = R"({"ratio": 0.5, "a": {"kind": 16}, "b": {"kind": 3}})";
  const row rows[] = {
      {"art", session(art, 0), {{left, "Credits"}, {"140x30+640+0", "Choose"}, {"300x40+645+35", "CHOOSE A VIEW"}}},
      {"empty", session(art, 1), {{card, "This workspace is empty"}, {card, "Pick a view"}}},
      {"refused", session(R"({"ratio": 0.5, "a": {"kind": 16}, "b": {"kind": 40}})", 0),
       {{status, "the saved layout could not be restored"}, {left, "2D Canvas"}, {"140x30+868+0", "3D View"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    writeConfig(r.config);
    const std::string png = shoot(r.name);
    for (const auto& [crop, want] : r.seen) {
      const std::string text = e2e::readText(png, crop, 300);
      EXPECT_NE(text.find(want), std::string::npos) << want << " in: " << text;
    }
  }
}

TEST_F(ShellSession, RealInputStoresEachChangeAndTheNextRunShowsIt) {
  SKIP_WITHOUT_TOOLS("xdotool", "jq", "Xvfb");
  // The script starts the program twice on a server of its own, so keys
  // never reach another test's window; its trap ends the server too.
  std::string out;
  const int st = testsupport::Run(testsupport::OwnXServer(t.Path()) + "timeout 240 sh " +
                                      ShellQuote(e2e::SourceDir() + "/tests/scripts/workspaces_input.sh") +
                                      " " + ShellQuote(e2e::kBin) + " " + ShellQuote(t.Path()) + " " +
                                      ShellQuote(framedump::ShellHelpers()) + " " + ShellQuote(e2e::failureDir()) +
                                      " 2>&1\nst=$?\n" + testsupport::OwnXServerEnd + "exit $st\n",
                                  &out);
  ASSERT_EQ(st, 0) << out;
  // The third workspace, empty, was showing at quit: the next run shows it.
  const std::string before = slurp(t.Path() + "/c/vorlie/config.json");
  const std::string png = t.Path() + "/next.png", dump = t.Path() + "/next.jsonl";
  std::string err;
  const int shot = testsupport::Run(
      "env VORLIE_FRAME_DUMP=" + ShellQuote(dump) + " XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") +
          " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/k") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d") + " " +
          ShellQuote(e2e::kBin) + " -width 1280 -height 800 -frames 3 -screenshot " + ShellQuote(png) + " 2>&1",
      &err);
  ASSERT_EQ(shot, 0) << err;
  e2e::keep("shell-next-run.png", png);
  EXPECT_EQ(slurp(t.Path() + "/c/vorlie/config.json"), before);
  const auto last = framedump::Last(dump);
  ASSERT_TRUE(last) << "no frame in the dump";
  EXPECT_NE(last->Containing("This workspace is empty"), nullptr);
  EXPECT_TRUE(last->panes.empty());
}

}  // namespace

namespace {

// -show-unsaved: the card over a scrim, its title and the save button read
// back; a scripted run never waits on it.
TEST(ShellUnsaved, ShowUnsavedDialog) {
  testsupport::TempDir t;
  const std::string png = t.Path() + "/unsaved.png";
  const e2e::Outcome o = e2e::run(t, "-width 1280 -height 800 -frames 3 -show-unsaved -screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(fs::exists(e2e::configPath(t)));
  e2e::keep("shell-unsaved.png", png);
  SKIP_WITHOUT_TOOLS("tesseract");
  const std::pair<std::string, std::string> seen[] = {
      {"300x30+365+240", "UNSAVED CHANGES"},
      {"540x40+365+285", "has unsaved changes."},
      {"120x24+390+444", "Save as..."},
  };
  for (const auto& [crop, want] : seen) {
    const std::string text = e2e::readText(png, crop, 300);
    EXPECT_NE(text.find(want), std::string::npos) << want << " in: " << text;
  }
}

}  // namespace

namespace {

// What reading the configuration and a layout cut or left out is said at
// start-up in the language of the run, as the frame dump reads the status
// line: a session and a layout past the pane limit, a reference that could
// name no file.
TEST(ShellLanguage, StartUpNoticesReadInTheLanguageOfTheRun) {
  testsupport::TempDir t;
  std::string wide = "{}";
  for (int i = 0; i < 10; ++i) wide = "{\"a\":" + wide + ",\"b\":" + wide + "}";  // 1,024 panes
  fs::create_directories(t.Path() + "/cfg/vorlie/layouts");
  const std::string cfg = e2e::configPath(t);
  std::ofstream(cfg) << R"({"version": 3, "session": {"workspaces": [{"panes": {"kind": 0}}, {"panes": )" << wide
                     << R"(}]}, "recentLayouts": [{"id": "../elsewhere"}]})";
  std::ofstream(t.Path() + "/cfg/vorlie/layouts/wide.json")
      << R"({"version": 1, "name": "Wide", "workspaces": [{}, {"panes": )" << wide << "}]}";
  const std::string before = slurp(cfg), png = t.Path() + "/de.png", dump = t.Path() + "/de.jsonl";
  const e2e::Outcome o = e2e::run(t, "-width 1280 -height 800 -frames 3 -lang de -screenshot " + ShellQuote(png),
                                  "VORLIE_FRAME_DUMP=" + ShellQuote(dump));
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("shell-notices-de.png", png);
  EXPECT_EQ(slurp(cfg), before);
  const auto last = framedump::Last(dump);
  ASSERT_TRUE(last) << "no frame in the dump";
  EXPECT_EQ(last->status, "\"session\" enthält mehr als 1000 Bereiche; gelesen wurde nur 1 Arbeitsbereich, der erste — " +
                              cfg +
                              ": 1 Kennung oder Ordner, der keine unserer Dateien benennen konnte, wurde weggelassen — "
                              "\"Wide\" enthält mehr als 1000 Bereiche; gelesen wurde nur 1 Arbeitsbereich, der erste");
}

// The status bar's language button shows the current language's flag:
// Poland's white over crimson, outlined.
TEST(ShellLanguage, StatusBarFlag) {
  testsupport::TempDir t;
  const std::string png = t.Path() + "/lang.png";
  const e2e::Outcome o =
      e2e::run(t, "-width 1280 -height 800 -frames 3 -theme organic -lang pl -screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("shell-lang-pl.png", png);
  EXPECT_EQ(e2e::pixel(png, 1176, 782), "#FFFFFF");
  EXPECT_EQ(e2e::pixel(png, 1176, 787), "#DC143C");
  EXPECT_EQ(e2e::pixel(png, 1176, 790), e2e::organic("divider")) << "the outline";
}

}  // namespace

namespace {

// Every -show-… flag given opens its pane, however many there are, and
// every pane stays usable: each takes half of the largest pane of its moment,
// across its longer side, so five flags leave every pane of the canvas | 3D
// layout and of the layout a fresh install opens on at least 120 px each
// way on a 1280 x 800 window (halving the focused canvas again and again
// left two flags 103 px each, five the last two 9 px tall). The frame
// dump's rectangles say so, and that no two panes overlap.
TEST(ShellOpeners, EveryShowFlagOpensAUsablePane) {
  testsupport::TempDir t;
  const std::string five = " -show-layouts -show-vector -show-bones -show-rig3d -show-anim";
  struct Case {
    std::string name, layout;
    std::vector<std::string> kinds;
  } cases[] = {
      {"default", "-layout default",
       {"animation", "bones", "canvas2d", "layout", "rig3d", "vector", "view3d"}},
      {"fresh", "",
       {"animation", "bones", "canvas2d", "layout", "outliner", "palette", "rig3d", "tools", "vector", "view3d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = t.Path() + "/shows-" + c.name + ".png", dump = t.Path() + "/" + c.name + ".jsonl";
    const e2e::Outcome o = e2e::run(t,
                                    "-no-launcher -width 1280 -height 800 -theme organic " + c.layout + five +
                                        " -frames 10 -screenshot " + ShellQuote(png),
                                    "VORLIE_FRAME_DUMP=" + ShellQuote(dump));
    ASSERT_EQ(o.status, 0) << o.err;
    e2e::keep("shell-show-flags-" + c.name + ".png", png);
    const std::optional<framedump::Frame> last = framedump::Last(dump);
    ASSERT_TRUE(last);
    std::vector<std::string> kinds;
    for (const framedump::Pane& p : last->panes) {
      kinds.push_back(p.kind);
      EXPECT_GE(p.rect.w, 120) << p.kind;
      EXPECT_GE(p.rect.h, 120) << p.kind;
      for (const framedump::Pane& q : last->panes) {
        if (q.id == p.id) continue;
        const bool apart = p.rect.x + p.rect.w <= q.rect.x || q.rect.x + q.rect.w <= p.rect.x ||
                           p.rect.y + p.rect.h <= q.rect.y || q.rect.y + q.rect.h <= p.rect.y;
        EXPECT_TRUE(apart) << p.kind << " and " << q.kind << " overlap";
      }
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.kinds);
  }
}

}  // namespace
