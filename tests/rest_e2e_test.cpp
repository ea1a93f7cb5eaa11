// A start and a window at rest, end to end. The real program on an X server
// of its own, the pointer resting on a control until its tooltip shows: from
// then until the tooltip hides the picture does not change, so the program
// presents no frame for it (the frame dump writes a line for each frame
// presented; the lines written from 1 s to 4 s after the tooltip showed are
// counted). So with a menu or dialog up. And a start whose cache folder
// cannot be written still starts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

struct restCase {
  const char* name;
  const char* flags;  // the program's flags after the XDG folders
  // Shell steps that put the pointer on a control once the window shows;
  // "" leaves it where it is and waits for no more than the tooltip, so
  // that the count starts soon after the tooltip came.
  const char* point;
};

TEST(RestInput, ATooltipUpPresentsNoFrameWhileItRests) {
  SKIP_WITHOUT_TOOLS("xdotool", "jq");
  testsupport::TempDir t;
  // The server's pointer starts at the middle of its 1280 x 800 screen,
  // where the Focus layout of a window that fills the screen has the
  // Outliner's title button: the first case never moves it.
  const restCase cases[] = {
      {"the demo, pointer at the middle", "-demo cloud", ""},
      {"the default layout, the 3D view's help key", "-layout default -demo cloud -width 1280 -height 800",
       "fd_point \"the 3D view's help key\" 'inpane(\"view3d\") and (.id | startswith(\"help\"))'"},
      {"an empty workspace, the setup key", "-workspaces 2 -width 1280 -height 800",
       "fd_point \"the setup key\" '.id == \"status.setup\"'"},
      {"an opened project, Focus, a pane's close key", "-layout focus -open $T/p -width 1280 -height 800",
       "fd_point \"a pane's close key\" '.id | startswith(\"close\")'"},
  };
  std::string script = "export XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8\n" +
                       ShellQuote(kBin) + " -project $T/p -demo layers -save >/dev/null || fail 'the project saved'\n" +
                       R"sh(
presented() { grep -c '"presented":true' "$D"; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# rest NAME: waits for a tooltip, then counts the frames presented and the
# processor ticks from 1 s to 4 s after it showed (the tooltip's own timing
# is held by the loop's headless tests, whose clock is theirs), and asks for
# a line by SIGUSR1, which a napping program still answers.
rest() {
  fd_wait "$1: a tooltip showing" '(.tip // "") != ""'
  tip=$(fd_get .tip)
  sleep 1
  a=$(presented); c=$(ticks)
  sleep 3
  b=$(presented); e=$(ticks)
  n=$(fd_frame); kill -USR1 "$pid"
  fd_wait "$1: a line on request" ".frame > $n"
  echo "case $1: $((b - a)) presented, $((e - c)) ticks, tip $tip, then $(fd_get .tip)"
}
)sh";
  for (const restCase& c : cases) {
    script += std::string("fd_start ") + ShellQuote(kBin) + " -no-launcher -theme organic " + c.flags + "\n" +
              (*c.point ? std::string("fd_window\n") + c.point : std::string()) + "\nrest " + ShellQuote(c.name) +
              "\n";
    // The first case also waits for the tooltip to hide.
    if (&c == &cases[0]) script += "fd_wait 'the tooltip hiding' '.tip == \"\"' 15\necho hidden\n";
    script += "fd_end \"$pid\"; pid=\n";
  }
  const std::string out = runOnOwnServer(t, script);
  for (const restCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::smatch m;
    const std::regex line(std::string("case ") + c.name + ": (\\d+) presented, (\\d+) ticks, tip (\\S+), then (\\S*)");
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    EXPECT_LE(std::stoi(m[1].str()), 3) << "frames presented while the tooltip rests\n" << out;
  }
  EXPECT_NE(out.find("hidden"), std::string::npos) << out;
}

// A menu or dialog up over the panes, the pointer at rest and nothing
// moving: the window shows the same picture until input comes, so the
// program presents next to no frame, and the panes under the overlay are not
// drawn again. The pane kind menu opens under the pointer, on the pane's
// title button whose tooltip cannot show while the menu owns the pointer: its
// timer, left running, redrew the pane under the menu when it turned (the
// tooltip's end, 6.45 s after the pointer came), and the frame with it was
// presented whole. The count runs from 1 s to 7.5 s after the overlay
// settled, so that it spans that turn.
TEST(RestInput, AnOverlayUpAtRestPresentsNoFrame) {
  SKIP_WITHOUT_TOOLS("xdotool", "jq");
  testsupport::TempDir t;
  const struct {
    const char* name;
    const char* flags;  // after the XDG folders and the window's size
    const char* open;   // shell steps once the window shows
    const char* up;     // jq: the overlay is up
  } cases[] = {
      {"the pane kind menu", "-no-launcher -layout default -demo cloud",
       "fd_click \"the left pane's title\" 'inpane(\"canvas2d\") and (.id | startswith(\"kind\"))'",
       ".pointer == \"kindmenu\""},
      {"the colour picker", "-no-launcher -layout default -demo cloud -show-wheel", "fd_move 200 200",
       ".modal == \"colour\""},
      {"the quit dialog", "-no-launcher -layout default -demo cloud -show-quit", "fd_move 200 200",
       ".modal == \"quit\""},
      {"the launcher", "-layout default -demo cloud -show-launcher", "fd_move 200 200", ".modal == \"launcher\""},
  };
  std::string script = "export XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8\n" R"sh(
presented() { grep -c '"presented":true' "$D"; }
# Presented frames in which a pane kept by the memo (any but the 3D view,
# which is drawn live) was drawn again.
under() { jq -R 'fromjson? // empty | select(.presented and any(.panes[]; .redrawn and .kind != "view3d"))' "$D" | grep -c '^{'; }
# still NAME UP: once the overlay is up and the program settled, counts
# from 1 s to 7.5 s; then asks for a line by SIGUSR1, which a napping
# program still answers, to see the overlay still up.
still() {
  fd_wait "$1 up" "$2"
  fd_settle "$1"
  sleep 1
  a=$(presented); r=$(under)
  sleep 6.5
  b=$(presented); s=$(under)
  n=$(fd_frame); kill -USR1 "$pid"
  fd_wait "$1: a line on request" ".frame > $n"
  echo "case $1: $((b - a)) presented, $((s - r)) with a pane redrawn, up $(fd_get "$2")"
}
)sh";
  for (const auto& c : cases)
    script += std::string("fd_start ") + ShellQuote(kBin) + " -theme organic -width 1280 -height 800 " + c.flags +
              "\nFD_SENT=0\nfd_window\n" + c.open + "\nstill " + ShellQuote(c.name) + " " + ShellQuote(c.up) +
              "\nfd_end \"$pid\"; pid=\n";
  const std::string out = runOnOwnServer(t, script);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::smatch m;
    const std::regex line(std::string("case ") + c.name + ": (\\d+) presented, (\\d+) with a pane redrawn, up (\\S+)");
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    EXPECT_LE(std::stoi(m[1].str()), 3) << "frames presented while the overlay rests\n" << out;
    EXPECT_EQ(m[2].str(), "0") << "a pane under the overlay drawn again\n" << out;
    EXPECT_EQ(m[3].str(), "true") << out;
  }
}

// The cache folder (the driver's shader cache, the font and thumbnail
// caches) cannot be written: the plain start shows its first frames all the
// same. Root writes into a read-only folder, so the second case is a cache
// path under a file, which no one can create.
TEST(StartUp, AnUnwritableCacheFolderStillStarts) {
  testsupport::TempDir t;
  const std::string ro = t.Path() + "/ro", file = t.Path() + "/file";
  std::filesystem::create_directories(ro);
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  std::ofstream(file) << "x";
  const struct {
    const char* what;
    std::string cache;
  } cases[] = {{"a read-only folder", ro}, {"a path under a file", file + "/cache"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string png = t.Path() + "/shot.png";
    std::filesystem::remove(png);
    std::string err;
    // The driver's cache too is the unwritable one (the tests' shared one
    // named by MESA_SHADER_CACHE_DIR is not used).
    const int status = testsupport::Run(
        "env -u MESA_SHADER_CACHE_DIR XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/cfg") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/data") +
            " XDG_CACHE_HOME=" + ShellQuote(c.cache) + " " + ShellQuote(kBin) +
            " -width 1280 -height 800 -show-launcher -frames 3 -screenshot " + ShellQuote(png) + " 2>&1 >/dev/null",
        &err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_TRUE(std::filesystem::exists(png)) << err;
  }
  if (::geteuid() != 0) {
    EXPECT_TRUE(testsupport::ListDir(ro).empty()) << "nothing written into it";
  }
  ::chmod(ro.c_str(), 0755);
}

}  // namespace
