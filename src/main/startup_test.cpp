// The start-up steps on a headless application: what the help offers for
// the flags that take a name is what they accept, and a wrong name is
// answered with the same list.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/test_app.h"
#include "i18n/i18n.h"
#include "main/flags.h"
#include "main/startup.h"
#include "project/folder.h"
#include "testsupport.h"

namespace startup {
namespace {

// The quoted words of a help text.
std::vector<std::string> quoted(std::string_view help) {
  std::vector<std::string> out;
  for (size_t q = help.find('"'); q != std::string_view::npos;) {
    const size_t end = help.find('"', q + 1);
    out.emplace_back(help.substr(q + 1, end - q - 1));
    q = help.find('"', end + 1);
  }
  return out;
}

std::string_view helpOf(std::string_view flag) {
  for (const FlagDef& d : FlagDefs())
    if (d.name == flag) return d.help;
  return {};
}

using Names = app::WithApp;

TEST_F(Names, WhatTheHelpListsIsWhatTheFlagsAccept) {
  struct Case {
    std::string_view flag;
    size_t count;
    int wrongStatus;
    std::string_view wrongMessage;  // before " — have: "
  } cases[] = {
      {"theme", 7, 2, "no theme called \"nope\""},
      {"layout", 4, 1, "no built-in layout called \"nope\""},
      {"tool", 7, 1, "no tool called \"nope\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag));
    const std::vector<std::string> names = quoted(helpOf(c.flag));
    EXPECT_EQ(names.size(), c.count);
    std::string joined;
    for (const std::string& n : names) {
      joined += (joined.empty() ? "" : ", ") + n;
      const std::string flag = "-" + std::string(c.flag);
      const std::vector<std::string_view> args{flag, n};
      Parsed p = Parse(args);
      ASSERT_LT(p.status, 0) << p.err;
      EXPECT_LT(Apply(*a, p.flags).status, 0) << n;
    }
    const std::string flag = "-" + std::string(c.flag);
    const std::vector<std::string_view> args{flag, "nope"};
    const Stop st = Apply(*a, Parse(args).flags);
    EXPECT_EQ(st.status, c.wrongStatus);
    EXPECT_EQ(st.message, std::string(c.wrongMessage) + " — have: " + joined + "\n");
  }
}

TEST_F(Names, AWrongPopoutIsRefusedWithThePaneNames) {
  for (std::string_view good : {"settings", "keys", "view3d", "animation"}) {
    const std::vector<std::string_view> args{"-popout", good};
    EXPECT_LT(Apply(*a, Parse(args).flags).status, 0) << good;
  }
  const std::vector<std::string_view> args{"-popout", "bogus"};
  const Stop st = Apply(*a, Parse(args).flags);
  EXPECT_EQ(st.status, 1);
  EXPECT_EQ(st.message,
            "no pane called \"bogus\" — have: canvas2d, view3d, outliner, palette, project, layerdeck, settings, tools, "
            "layout, media, keys, glyphs, theme, shaders, export, credits, choose, vector, recorder, bones, rig3d, "
            "animation\n");
}

// Two projects on the command line (or a flag after the project) stop the
// start-up before its first step, in the interface's language: no project
// folder is taken, no name given, nothing opened.
TEST_F(Names, TwoProjectsAreRefusedBeforeAnyStep) {
  const std::vector<std::string_view> args{"-project", "fresh", "-name", "Renamed", "a", "b"};
  const std::string title = a->Doc().Title;
  Stop st = Apply(*a, Parse(args).flags);
  EXPECT_EQ(st.status, 1);
  EXPECT_EQ(st.message, "two projects given, \"a\" and \"b\" — open one at a time");
  EXPECT_EQ(a->Doc().Title, title);
  i18n::Set("de");
  const std::vector<std::string_view> late{"a", "-save"};
  st = Apply(*a, Parse(late).flags);
  i18n::Set("en");
  EXPECT_EQ(st.status, 1);
  EXPECT_EQ(st.message, "\"-save\" steht hinter dem Projekt \"a\" — setze die Optionen davor");
}

}  // namespace
}  // namespace startup

namespace startup {
namespace {

// -open with -name: the project opens under its new name, and the status
// says so (the rename is a change to save).
TEST_F(Names, OpenWithANameSaysTheNewName) {
  auto d = doc::New(4, 3);
  d->SetTitle("cloud");
  ASSERT_TRUE(project::SaveTo(dir.Join("cloud"), *d));
  const std::string folder = dir.Join("cloud");
  const std::string_view args[] = {"-open", folder, "-name", "Fuchs", "-no-launcher"};
  const Stop st = Apply(*a, Parse(args).flags);
  EXPECT_LT(st.status, 0) << st.message;
  EXPECT_EQ(a->Doc().Title, "Fuchs");
  EXPECT_EQ(a->Status(), "opened Fuchs — 4x3, 1 layer");
}

// Who ends on a refused start path and who sees the launcher: a terminal,
// a scripted or headless run and a flag after the project end the run; a
// start from the desktop (no terminal) shows the launcher.
TEST(StartRefusals, ATerminalOrACommandLineEndsADesktopStartShowsTheLauncher) {
  const auto parse = [](std::initializer_list<std::string_view> words) {
    const std::vector<std::string_view> args(words);
    return Parse(args).flags;
  };
  struct refusalCase {
    std::initializer_list<std::string_view> args;
    bool desktopEnds;
  } cases[] = {
      {{"p"}, false},
      {{"a", "b"}, false},
      {{"-save", "p"}, true},
      {{"-screenshot", "s.png", "p"}, true},
      {{"-project", "q", "-open", "p"}, true},
      {{"p", "-save"}, true},
  };
  for (const refusalCase& c : cases) {
    const Flags f = parse(c.args);
    EXPECT_TRUE(RefusalEnds(f, true)) << *c.args.begin();
    EXPECT_EQ(RefusalEnds(f, false), c.desktopEnds) << *c.args.begin();
  }
}

// A cache disk with less room than the driver's shader cache needs turns it
// (and ours) off for the run; with room, or when the room cannot be told,
// both stay on. The free space is asked of the nearest folder that exists.
TEST(CacheDisk, TooLittleRoomTurnsTheShaderCachesOff) {
  testsupport::TempDir t;
  testsupport::ScopedEnv env;
  env.Unset("MESA_SHADER_CACHE_DISABLE");
  EXPECT_TRUE(GuardCacheDisk(t.Path(), kShaderCacheNeeds));
  EXPECT_TRUE(GuardCacheDisk(t.Path(), -1)) << "room unknown: the caches stay";
  EXPECT_EQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), nullptr);
  EXPECT_FALSE(GuardCacheDisk(t.Path(), kShaderCacheNeeds - 1));
  ASSERT_NE(std::getenv("MESA_SHADER_CACHE_DISABLE"), nullptr);
  EXPECT_STREQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), "true");
  env.Set("MESA_SHADER_CACHE_DISABLE", "false");
  EXPECT_FALSE(GuardCacheDisk(t.Path(), 0));
  EXPECT_STREQ(std::getenv("MESA_SHADER_CACHE_DISABLE"), "false") << "a setting of the user's is kept";

  EXPECT_GT(FreeBytesNear(t.Path() + "/not/made/yet"), 0) << "asked of the folder that exists";
  EXPECT_EQ(FreeBytesNear(t.Path() + "/not/made/yet"), FreeBytesNear(t.Path()));
}

// The font list's temporary file that a kill left before its rename goes
// at the next start (older than a minute), not only when the list is
// written again; the list itself and a fresh temporary stay.
TEST(CacheDisk, TheStartSweepsTheCachesTemporaries) {
  testsupport::TempDir t;
  const auto file = [&](const std::string& name, int64_t age) {
    std::ofstream(t.Join(name)) << "{}";
    const ::timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - age, 0}};
    ::utimensat(AT_FDCWD, t.Join(name).c_str(), times, 0);
  };
  file("fonts.json", 3600);
  file(".fonts.json.tmp-0a1b2c3d", 120);
  file(".fonts.json.tmp-00ff00ff", 5);
  SweepCache(t.Path());
  std::vector<std::string> left = testsupport::ListDir(t.Path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".fonts.json.tmp-00ff00ff", "fonts.json"}));
}

}  // namespace
}  // namespace startup
