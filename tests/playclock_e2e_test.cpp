// The playhead keeps to the wall clock on a loaded machine: a phrase played
// at 20 BPM (32 ticks a second) for about ten seconds with every core kept
// busy beside the program, read from inside (the frame dump's playhead and
// the program's own monotonic time on each line) and from outside (the
// test's clock around Play and the pause). Stopped, the saved project has
// nothing to save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

constexpr const char* kChild = "VORLIE_PLAYCLOCK_INPUT_CHILD";

bool playOn(const framedump::Frame& f) {
  return std::any_of(f.items.begin(), f.items.end(), [](const framedump::Item& it) {
    return it.kind != "text" && it.id.ends_with(".play") && it.on;
  });
}

TEST(PlayClockInput, ThePlayheadKeepsToTheClockUnderLoad) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  // The rig demo with a two-bar phrase at 20 BPM (768 ticks, 24 s: ten
  // seconds of play never wrap), shown as Bones | Rig 3D over Animation.
  const std::string p = t.Path() + "/p", file = p + "/project.vorle";
  ASSERT_EQ(run(t, "-demo rig -project " + ShellQuote(p) + " -save", "").status, 0);
  const std::string anim = R"({"bpm":20,"beatsPerBar":4,"phrases":[{"name":"sway","bars":2,"keys":[)"
                           R"({"at":0,"pose":[]},{"at":384,"pose":[{"bone":1,"xform":{"angle":30}}]}]}]})";
  ASSERT_EQ(testsupport::Run("jq --argjson a " + ShellQuote(anim) + " '.anim = $a' " + ShellQuote(file) + " > " +
                             ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);
  std::filesystem::create_directories(t.Path() + "/c/vorlie");
  std::ofstream(t.Path() + "/c/vorlie/config.json")
      << R"({"version": 3, "session": {"workspaces": [{"panes": )"
      << R"({"dir":1,"ratio":0.6,"a":{"ratio":0.5,"a":{"kind":20},"b":{"kind":21}},"b":{"kind":22}}}]}})";
  // Every core busy (bounded, ended by the script), then Play, ten seconds
  // of the program's own clock, and Play again: a pause.
  const std::string out = driveProject(t, R"sh(
bar() { echo "inpane(\"animation\") and .kind != \"text\" and (.id | endswith(\".$1\"))"; }
hogs=
for i in $(seq $(nproc)); do timeout 120 sh -c 'while :; do :; done' & hogs="$hogs $!"; done
trap 'rc=$?; kill $hogs 2>/dev/null; (exit $rc); fd_cleanup' EXIT
fd_settle "the panes at rest"
t0=$(date +%s%N)
fd_click "Play" "$(bar play)"
fd_wait "playing" "any(.items[]; $(bar play) and .on)"
t1=$(date +%s%N)
ms=$(fd_get .ms)
fd_wait "ten seconds played" ".ms > $ms + 10000" 60
t2=$(date +%s%N)
fd_click "Play again, a pause" "$(bar play)"
fd_wait "paused" "all(.items[]; ($(bar play) | not) or (.on | not))"
t3=$(date +%s%N)
kill $hogs 2>/dev/null
cp "$D" "$T/play.jsonl"
fd_click "Stop" "$(bar stop)"
fd_wait "stopped, with nothing to save" '.status == "stopped"'

echo "OUTSIDE $t0 $t1 $t2 $t3"
)sh");
  const size_t at = out.find("OUTSIDE ");
  ASSERT_NE(at, std::string::npos) << out;
  std::istringstream outside(out.substr(at + 8));
  int64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
  outside >> t0 >> t1 >> t2 >> t3;

  // Inside: from the first line that plays to the last, the playhead against
  // the program's own milliseconds, within the ticks of the longest frame.
  std::ifstream dump(t.Path() + "/play.jsonl");
  std::vector<framedump::Frame> played;
  std::optional<framedump::Frame> paused;
  for (std::string line; std::getline(dump, line);) {
    auto f = framedump::Parse(line);
    if (!f || f->tick < 0) continue;
    if (playOn(*f)) {
      played.push_back(*f);
    } else if (!played.empty()) {
      paused = *f;
      break;
    }
  }
  ASSERT_GE(played.size(), 3u) << out;
  ASSERT_TRUE(paused.has_value()) << out;
  int64_t longest = 0;
  for (size_t i = 1; i < played.size(); ++i) longest = std::max(longest, played[i].ms - played[i - 1].ms);
  const double slack = 32.0 * 2 * double(longest) / 1000 + 2;
  double worst = 0;
  for (const framedump::Frame& f : played) {
    const double want = 32.0 * double(f.ms - played.front().ms) / 1000, got = double(f.tick - played.front().tick);
    worst = std::max(worst, std::abs(got - want));
  }
  EXPECT_LE(worst, slack) << played.size() << " frames over " << (played.back().ms - played.front().ms)
                          << " ms, the longest " << longest << " ms";
  const double inside = double(played.back().ms - played.front().ms) / 1000;
  EXPECT_GT(inside, 9.5) << "about ten seconds played";

  // Outside: the playhead at the pause is at most the ticks of the time
  // from before the Play click to the pause shown, and at least those from
  // Play shown to the pause sent.
  const double most = 32.0 * double(t3 - t0) / 1e9 + slack, least = 32.0 * double(t2 - t1) / 1e9 - slack;
  EXPECT_LE(double(paused->tick), most) << "the playhead ran ahead of the wall clock";
  EXPECT_GE(double(paused->tick), least) << "the playhead fell behind the wall clock";
  std::printf("played %.2f s (outside %.2f to %.2f s): tick %lld at the pause, worst drift %.1f ticks, longest "
              "frame %lld ms\n",
              inside, double(t2 - t1) / 1e9, double(t3 - t0) / 1e9, static_cast<long long>(paused->tick), worst,
              static_cast<long long>(longest));
}

}  // namespace
