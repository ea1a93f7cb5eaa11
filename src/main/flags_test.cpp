/*
 * Tests of startup::Parse and the rules read off its flags, each built as a table of cases that
 * runs through the parse wrapper and checks the outcome. A case first checks status: below zero
 * the run goes on and the parsed Flags are inspected; zero or two means the parser answered
 * itself, and the test checks what goes to standard output and standard error. Later tests feed
 * parsed flags to ExtraWordsRefusal, Scripted, LauncherWanted and LauncherOpens, so those rules
 * are checked on real command lines.
 */
#include "main/flags.h"

#include <gtest/gtest.h>

#include <vector>

#include "uitheme/uitheme.h"

namespace startup {
namespace {

// Lets a test pass a braced list of words as the span Parse takes; the vector lives until Parse
// returns, and the Parsed it returns holds its own strings.
Parsed parse(std::vector<std::string_view> args) { return Parse(args); }

TEST(Flags, AcceptedForms) {
  struct Case {
    std::vector<std::string_view> args;
    // A plain function pointer, so every check lambda below must capture nothing.
    void (*check)(const Flags&);
  } cases[] = {
      {{"-screenshot", "a.png"}, [](const Flags& f) { EXPECT_EQ(f.screenshot, "a.png"); }},
      {{"--screenshot=b.png"}, [](const Flags& f) { EXPECT_EQ(f.screenshot, "b.png"); }},
      {{"-frames=5", "--width", "900"},
       [](const Flags& f) {
         EXPECT_EQ(f.frames, 5);
         EXPECT_EQ(f.width, 900);
       }},
      {{"-height", "-3"}, [](const Flags& f) { EXPECT_EQ(f.height, -3); }},
      {{"-show-redraw"}, [](const Flags& f) { EXPECT_TRUE(f.showRedraw); }},
      {{"-save", "-save=false"}, [](const Flags& f) { EXPECT_FALSE(f.save); }},
      {{"-export=1", "-no-launcher=true"},
       [](const Flags& f) {
         EXPECT_TRUE(f.exportNow);
         EXPECT_TRUE(f.noLauncher);
       }},
      {{"-name="}, [](const Flags& f) { EXPECT_EQ(f.name, ""); }},
      {{"-theme", "organic", "--"}, [](const Flags& f) { EXPECT_EQ(f.theme, "organic"); }},
      {{}, [](const Flags& f) {
         EXPECT_EQ(f.frames, 30);
         EXPECT_TRUE(f.screenshot.empty());
       }},
  };
  for (const Case& c : cases) {
    // The empty case is labelled "(none)" so that c.args[0] is never read on an empty list.
    SCOPED_TRACE(c.args.empty() ? "(none)" : std::string(c.args[0]));
    Parsed p = parse(c.args);
    // A status below zero means parsing went on; on failure the parser's error text is printed
    // with the assertion.
    ASSERT_LT(p.status, 0) << p.err;
    c.check(p.flags);
  }
}

// The words after the flags: the first names the project, as -open does
// (a file manager's "Open with" passes it so); what follows it is kept for
// start-up to refuse, since the flags end at the first word that is not one.
TEST(Flags, ProjectPathAfterTheFlags) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view open;
    std::vector<std::string> extra;
    bool save;
  } cases[] = {
      {{"myproject/"}, "myproject/", {}, false},
      {{"-save", "p/project.vorle"}, "p/project.vorle", {}, true},
      {{"-save", "--", "-odd name"}, "-odd name", {}, true},
      {{"-show-redraw", "false"}, "false", {}, false},
      {{"-open", "a", "b"}, "a", {"b"}, false},
      {{"a", "b", "c"}, "a", {"b", "c"}, false},
      {{"a", "-save"}, "a", {"-save"}, false},
      {{"-open", "a", "--"}, "a", {}, false},
  };
  for (const Case& c : cases) {
    // 1 % size picks the second word, or the first again for a one-word case (1 % 1 is 0), so no
    // case indexes past its end.
    SCOPED_TRACE(std::string(c.args[0]) + " " + std::string(c.args[1 % c.args.size()]));
    Parsed p = parse(c.args);
    ASSERT_LT(p.status, 0) << p.err;
    EXPECT_EQ(p.flags.open, c.open);
    EXPECT_EQ(p.flags.extra, c.extra);
    EXPECT_EQ(p.flags.save, c.save);
    // A refusal is expected exactly when words beyond the one project are left over.
    EXPECT_EQ(ExtraWordsRefusal(p.flags).empty(), c.extra.empty());
  }
  EXPECT_EQ(ExtraWordsRefusal(parse({"-open", "a", "b"}).flags),
            "two projects given, \"a\" and \"b\" — open one at a time");
  EXPECT_EQ(ExtraWordsRefusal(parse({"a", "-save"}).flags),
            "\"-save\" comes after the project \"a\" — put the flags before it");
}

TEST(Flags, VersionIsTheBuildsOne) {
  for (std::string_view flag : {"-version", "--version"}) {
    // -version must answer with status 0 and no error even with an unknown flag after it and a
    // valid one before it.
    Parsed p = parse({"-frames=1", flag, "-bogus"});
    EXPECT_EQ(p.status, 0) << flag;
    // VORLIE_VERSION is a string literal, joined to the others at compile time.
    EXPECT_EQ(p.out, "vorlie " VORLIE_VERSION "\n") << flag;
    EXPECT_EQ(p.err, "");
  }
}

TEST(Flags, HelpAndMalformed) {
  struct Case {
    std::vector<std::string_view> args;
    int status;
    std::string_view errHas;
  } cases[] = {
      {{"-h"}, 0, ""},
      {{"--help"}, 0, ""},
      {{"-frames", "1", "-help"}, 0, ""},
      {{"-bogus"}, 2, "flag provided but not defined: -bogus"},
      {{"-frames", "abc"}, 2, "invalid value \"abc\" for flag -frames"},
      {{"-width="}, 2, "invalid value \"\" for flag -width"},
      {{"-width", "9x"}, 2, "-width"},
      {{"-screenshot"}, 2, "flag needs an argument: -screenshot"},
      {{"-save=maybe"}, 2, "-save"},
      {{"---frames=1"}, 2, "bad flag syntax"},
      {{"-"}, 2, "\"-\""},
      // Sizes no window system opens end here, in our words, not in an X error.
      {{"-width", "100000"}, 2, "invalid value \"100000\" for flag -width: a window side is at most 16384 pixels"},
      {{"-height", "16385"}, 2, "for flag -height"},
      {{"-workspaces", "1000000"}, 2, "invalid value \"1000000\" for flag -workspaces: at most 64 workspaces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args[0]));
    Parsed p = parse(c.args);
    EXPECT_EQ(p.status, c.status);
    // Help answers on standard output with the usage; a malformed line answers only on standard
    // error, where the usage follows the message.
    if (c.status == 0) {
      EXPECT_EQ(p.out, Usage());
      EXPECT_EQ(p.err, "");
    } else {
      EXPECT_EQ(p.out, "");
      EXPECT_NE(p.err.find(c.errHas), std::string::npos) << p.err;
      EXPECT_NE(p.err.find(Usage()), std::string::npos) << "the usage follows the error";
    }
  }
}

TEST(Flags, UsageListsEveryFlagInOrderWithItsHelp) {
  auto defs = FlagDefs();
  ASSERT_EQ(defs.size(), 43u);
  EXPECT_EQ(defs.front().name, "screenshot");
  EXPECT_EQ(defs.back().name, "tool");
  std::string u = Usage();
  size_t at = 0;
  for (const FlagDef& d : defs) {
    // A switch's line ends right after its name, while a typed flag's name is followed by a space
    // and its type; searching from at makes a flag found before the previous one count as out of
    // order.
    size_t i = u.find("\n  -" + std::string(d.name) + (d.type == FlagType::Bool ? "\n" : " "), at);
    ASSERT_NE(i, std::string::npos) << d.name << " missing or out of order";
    // The help text is looked for from the flag's own line on, so it must come at or after that
    // line.
    size_t h = u.find(d.help, i);
    EXPECT_NE(h, std::string::npos) << d.name;
    // One past the line's start, so the next flag's search begins after this one.
    at = i + 1;
  }
  EXPECT_NE(u.find("frames to render before -screenshot fires (default 30)"), std::string::npos);
  // The theme named the default is the one a fresh configuration wears.
  EXPECT_NE(u.find("\"night-wave-soft\" (the default)"), std::string::npos) << u;
  EXPECT_EQ(u.find("\"organic\" (the default)"), std::string::npos) << u;
  EXPECT_EQ(uitheme::kFreshID, "night-wave-soft");
  // Every kind of palette file the importer reads, .ase too.
  EXPECT_NE(u.find("palette file to load (.gpl, .pal, .hex, .txt, .ase)\n"), std::string::npos) << u;
}

TEST(Flags, ScriptedRuns) {
  EXPECT_FALSE(Scripted(parse({"-frames", "3", "-theme", "organic"}).flags));
  EXPECT_TRUE(Scripted(parse({"-screenshot", "x.png"}).flags));
  EXPECT_TRUE(Scripted(parse({"-project", "p"}).flags));
  EXPECT_TRUE(Scripted(parse({"-record"}).flags));
  // With -save or -export the run is a headless save or export and so scripted; -open alone is an
  // ordinary run.
  EXPECT_TRUE(Scripted(parse({"-open", "p", "-save"}).flags));
  EXPECT_TRUE(Scripted(parse({"-open", "p", "-export"}).flags));
  EXPECT_FALSE(Scripted(parse({"-open", "p"}).flags));
}

TEST(Flags, LauncherRule) {
  struct Case {
    std::vector<std::string_view> args;
    // opens differs from wanted only where -show-launcher is given, which opens the chooser even
    // when the configuration turns it off or a screenshot is asked for.
    bool configShows, wanted, opens;
  } cases[] = {
      {{}, true, true, true},
      {{}, false, false, false},
      {{"-no-launcher"}, true, false, false},
      {{"-screenshot", "a.png"}, true, false, false},
      {{"-screenshot", "a.png", "-show-launcher"}, true, false, true},
      {{"-project", "p"}, true, false, false},
      {{"-open", "p"}, true, false, false},
      {{"-demo", "cloud"}, true, false, false},
      {{"-show-launcher"}, false, false, true},
      {{"-frames", "3"}, true, true, true},
  };
  for (const Case& c : cases) {
    Flags f = parse(c.args).flags;
    // The word count labels the failing case, since the cases have no other name.
    EXPECT_EQ(LauncherWanted(f, c.configShows), c.wanted) << c.args.size();
    EXPECT_EQ(LauncherOpens(f, c.configShows), c.opens) << c.args.size();
  }
}

}  // namespace
}  // namespace startup
