// One writer per project, end to end: two windows of two processes on one
// project, and a project file changed behind the window's back. The first
// window holds the project; the second opens it read-only and saves nothing
// over it, and neither does a headless save; a killed holder blocks no one.
// A file replaced by another program is not overwritten by the next save
// unasked; the window's own saves never trip that check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

constexpr const char* kChild = "VORLIE_LOCK_INPUT_CHILD";

// A saved project t/p: the cloud demo.
void makeProject(const testsupport::TempDir& t) {
  const Ran r = runIn(t.Path(), t.Path(), "-demo cloud -project " + ShellQuote(t.Path() + "/p") + " -save");
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST(LockInput, TwoWindowsOnOneProjectLoseNoSave) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "cmp");
  testsupport::TempDir t;
  makeProject(t);
  const std::string title = sh("jq -r .title " + ShellQuote(t.Path() + "/p/project.vorle"));
  ASSERT_FALSE(title.empty());
  // A is the window the helpers drive ($pid); B a second window with a dump
  // of its own; H a headless save. Each with the same folders, as two
  // windows of one user are.
  const std::string out = driveProject(t, "BIN=" + ShellQuote(kBin) + " TITLE=" + ShellQuote(title) + R"sh(
fd_wait "A opened the project" '.status | test("^opened ")'
save a
H() { env XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8 "$BIN" "$@"; }
if H -open "$T/p" -save >"$T/h.out" 2>"$T/h.err"; then fail "a headless save wrote over the open project"; fi
grep -q "save failed: this project is open in another window" "$T/h.err" || fail "the headless save said: $(cat "$T/h.err")"
cmp -s "$pf" "$T/saved-a.json" || fail "the refused save changed the file"

BD=$T/b.jsonl
env XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8 VORLIE_FRAME_DUMP="$BD" \
  "$BIN" -no-launcher -open "$T/p" -theme organic -width 1280 -height 800 2>"$T/b.err" &
bpid=$!
trap 'rc=$?; [ -n "$bpid" ] && fd_end $bpid; (exit $rc); fd_cleanup' EXIT
fd_until "B saying the project is open in another window" \
  "jq -e 'select(.status | test(\"open in another window: it is read-only here\"))' \"$BD\" >/dev/null"
fd_until "both windows titled by the project" "[ \"\$(xdotool search --name '^$TITLE — Vorlie\$' | wc -l)\" = 2 ]"
bw=$(xdotool search --all --onlyvisible --pid "$bpid" --name . | head -n 1)
fd_until "B taking the keyboard" "xdotool windowfocus $bw; [ \"\$(xdotool getwindowfocus)\" = $bw ]"
n=$(jq -s 'map(.inputs) | max' "$BD")
xdotool keydown ctrl sleep 0.1 keydown s sleep 0.1 keyup s keyup ctrl
fd_until "B refusing its save" \
  "jq -e 'select(.inputs >= $n + 2 and (.status | test(\"save failed: this project is open in another window\")))' \"$BD\" >/dev/null"
fd_until "B offering Save as" "jq -e 'select(.modal == \"folder\")' \"$BD\" >/dev/null"
cmp -s "$pf" "$T/saved-a.json" || fail "B's save changed A's file"
fd_end $bpid
bpid=

# A killed where it stands: its lock goes with it.
kill -9 $pid
wait $pid 2>/dev/null
pid=
H -open "$T/p" -save >"$T/h2.out" 2>"$T/h2.err" || fail "the save after A was killed: $(cat "$T/h2.err")"
)sh",
                                          "", "-open");
  EXPECT_TRUE(std::filesystem::exists(t.Path() + "/saved-a.json")) << out;
}

TEST(LockInput, AFileChangedBehindTheWindowIsNotOverwrittenUnasked) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "cmp");
  testsupport::TempDir t;
  makeProject(t);
  // What another program writes in its place: the same project renamed.
  sh("jq '.title = \"theirs\"' " + ShellQuote(t.Path() + "/p/project.vorle") + " > " +
     ShellQuote(t.Path() + "/theirs.vorle"));
  const std::string out = driveProject(t, R"sh(
fd_wait "opened" '.status | test("^opened ")'
save one
save two
cp "$T/theirs.vorle" "$pf"
ctrl s
fd_wait "the save asking first" '.status | test("save failed: project.vorle was changed on disk since this window read it")'
cmp -s "$pf" "$T/theirs.vorle" || fail "the changed file was overwritten unasked"
save again
)sh",
                                          "", "-open");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-again.json")) << out;
  EXPECT_NE(jqSaved(t, "again", ".title"), "\"theirs\"") << "asked once, the second save overwrites";
  EXPECT_EQ(readFile(t.Path() + "/saved-two.json"), readFile(t.Path() + "/saved-one.json"))
      << "the window's own saves, one after another, each went through unasked";
}

}  // namespace
