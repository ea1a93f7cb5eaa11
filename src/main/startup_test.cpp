// The start-up steps on a headless application: what the help offers for
// the flags that take a name is what they accept, and a wrong name is
// answered with the same list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_app.h"
#include "i18n/i18n.h"
#include "main/flags.h"
#include "main/startup.h"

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
