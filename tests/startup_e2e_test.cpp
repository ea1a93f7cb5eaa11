// The start-up from outside: a one-frame screenshot at any window size the
// flags allow, the start-up's failures in the language the run guesses, and
// what -open and -name do with the project they are given.
#include <gtest/gtest.h>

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

// -frames 1 draws one frame and writes it, at whatever size the window was
// asked to have, from one pixel to the monitor's, with panes opened by flags
// or without: the PNG has the window's size (ImageMagick reads it), its
// status bar's top line the theme's divider colour, and the frame dump's
// only frame the panes asked for. Before, every size but 1280 x 800 failed
// with "there is no window frame to capture": the frame was drawn and kept
// before the new size was taken in. The run has an X server of its own,
// whose monitor is larger than the window the program opens with.
TEST(StartupShot, OneFrameAtAnySize) {
  SKIP_WITHOUT_TOOLS("identify", "Xvfb");
  testsupport::TempDir t;
  struct Case {
    std::string name, flags;
    int w, h;
    std::vector<std::string> panes;  // the kinds the frame shows
  };
  const std::vector<Case> cases = {
      {"one pixel", "-width 1 -height 1", 1, 1, {"canvas2d", "view3d"}},
      {"640x480", "-width 640 -height 480", 640, 480, {"canvas2d", "view3d"}},
      {"the monitor's", "", 1600, 1000, {"canvas2d", "view3d"}},
      {"640x480 with panes", "-width 640 -height 480 -show-bones -show-anim", 640, 480,
       {"animation", "bones", "canvas2d", "view3d"}},
      {"the monitor's with panes", "-show-bones -show-anim", 1600, 1000, {"animation", "bones", "canvas2d", "view3d"}},
  };
  std::string script;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i);
    script += "env XDG_CONFIG_HOME=" + ShellQuote(t.Join("c" + n)) + " XDG_CACHE_HOME=" + ShellQuote(t.Join("k")) +
              " XDG_DATA_HOME=" + ShellQuote(t.Join("d")) + " VORLIE_FRAME_DUMP=" + ShellQuote(t.Join(n + ".jsonl")) +
              " timeout 120 " + ShellQuote(e2e::kBin) + " -theme organic -layout default " + cases[i].flags +
              " -frames 1 -screenshot " + ShellQuote(t.Join(n + ".png")) + " > /dev/null 2> " +
              ShellQuote(t.Join(n + ".err")) + "; echo $? > " + ShellQuote(t.Join(n + ".status")) + "\n";
  }
  std::string out;
  testsupport::Run(testsupport::OwnXServer(t.Path(), "1600x1000x24") + script + testsupport::OwnXServerEnd, &out);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string n = std::to_string(i), png = t.Join(n + ".png");
    ASSERT_EQ(slurp(t.Join(n + ".status")), "0\n") << slurp(t.Join(n + ".err")) << out;
    e2e::keep("startup-shot-" + std::to_string(c.w) + "x" + std::to_string(c.h) + "-" + n + ".png", png);
    EXPECT_EQ(e2e::sh("identify -format '%m %wx%h' " + ShellQuote(png)),
              "PNG " + std::to_string(c.w) + "x" + std::to_string(c.h));
    // The status bar's top line (a one-pixel window is all workspace chip).
    if (c.h > 30) {
      EXPECT_EQ(e2e::pixel(png, c.w / 2, c.h - 30), e2e::organic("divider"));
    }
    const std::optional<framedump::Frame> last = framedump::Last(t.Join(n + ".jsonl"));
    ASSERT_TRUE(last) << "no frame in the dump";
    EXPECT_EQ(last->frame, 0);
    EXPECT_EQ(last->width, c.w);
    EXPECT_EQ(last->height, c.h);
    std::vector<std::string> kinds;
    for (const framedump::Pane& p : last->panes) kinds.push_back(p.kind);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.panes) << "the panes the flags open are in the one frame";
  }
}

// The start-up's failures are said in the language the run guesses, as its
// window would be: the one the settings name, else the locale's. The runs
// are headless (-save), so they need no display, and write nothing.
TEST(StartupFailures, SaidInTheLanguageOfTheRun) {
  testsupport::TempDir t;
  const std::string missing = t.Join("missing"), notes = t.Join("notes.txt");
  std::ofstream(notes) << "not a project\n";
  struct Lang {
    std::string locale, openMissing, notAProject, theme, saveAlone;
  };
  const std::vector<Lang> langs = {
      {"en_GB.UTF-8", "open failed: " + missing + "/project.vorle: no such file or folder",
       "open failed: " + notes + " is not a project: a project is a folder, or the project.vorle file in it",
       "no theme called \"nope\" — have: organic, ",
       "-save and -export need -project <folder> or -open <project>"},
      {"de_DE.UTF-8",
       "Öffnen fehlgeschlagen: " + missing + "/project.vorle: Datei oder Ordner nicht gefunden",
       "Öffnen fehlgeschlagen: " + notes +
           " ist kein Projekt: Ein Projekt ist ein Ordner oder die Datei project.vorle darin",
       "kein Theme namens \"nope\" — vorhanden: organic, ",
       "-save und -export brauchen -project <Ordner> oder -open <Projekt>"},
      {"es_ES.UTF-8", "no se pudo abrir: " + missing + "/project.vorle: no existe el archivo o la carpeta",
       "no se pudo abrir: " + notes +
           " no es un proyecto: un proyecto es una carpeta o el archivo project.vorle que contiene",
       "no hay ningún tema llamado \"nope\" — hay: organic, ",
       "-save y -export necesitan -project <carpeta> o -open <proyecto>"},
      {"pl_PL.UTF-8",
       "otwarcie się nie udało: " + missing + "/project.vorle: nie ma takiego pliku ani folderu",
       "otwarcie się nie udało: " + notes + " nie jest projektem: projekt to folder albo plik project.vorle w nim",
       "nie ma motywu o nazwie \"nope\" — dostępne: organic, ",
       "-save i -export wymagają -project <folder> albo -open <projekt>"},
      {"pt_PT.UTF-8", "falha ao abrir: " + missing + "/project.vorle: o ficheiro ou pasta não existe",
       "falha ao abrir: " + notes +
           " não é um projeto: um projeto é uma pasta ou o ficheiro project.vorle dentro dela",
       "não há nenhum tema chamado \"nope\" — há: organic, ",
       "-save e -export precisam de -project <pasta> ou -open <projeto>"},
  };
  for (const Lang& l : langs) {
    SCOPED_TRACE(l.locale);
    const std::string env = "-u LC_ALL -u LC_MESSAGES LANG=" + l.locale;
    struct Run {
      std::string args;
      int status;
      std::string said;
      bool whole;  // else its start
    } runs[] = {
        {"-open " + ShellQuote(missing) + " -save", 1, l.openMissing, true},
        {"-open " + ShellQuote(notes) + " -save", 1, l.notAProject, true},
        {"-theme nope -save", 2, l.theme, false},
        {"-save", 1, l.saveAlone, true},
    };
    for (const Run& r : runs) {
      SCOPED_TRACE(r.args);
      const e2e::Outcome o = e2e::run(t, r.args, env);
      EXPECT_EQ(o.status, r.status);
      if (r.whole) {
        EXPECT_EQ(o.err, r.said + "\n");
      } else {
        EXPECT_EQ(o.err.substr(0, r.said.size()), r.said) << o.err;
      }
    }
  }
  // The language the settings name wins over the locale, as in the window.
  fs::create_directories(t.Join("cfg/vorlie"));
  std::ofstream(e2e::configPath(t)) << R"({"version": 3, "language": "pl"})";
  const std::string before = slurp(e2e::configPath(t));
  const e2e::Outcome o = e2e::run(t, "-save", "-u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, langs[3].saveAlone + "\n");
  EXPECT_EQ(slurp(e2e::configPath(t)), before);
  EXPECT_EQ(slurp(notes), "not a project\n");
  EXPECT_FALSE(fs::exists(missing));
}

// -name with -open renames the project opened, as it renames one -project
// opens: the title and, while it follows the title, the name of its export
// files. Before, the open replaced the named document and the name was lost.
TEST(StartupOpen, NameRenamesTheOpenedProject) {
  SKIP_WITHOUT_TOOLS("jq");
  testsupport::TempDir t;
  const std::string p = t.Join("robot");
  ASSERT_EQ(e2e::run(t, "-demo cloud -project " + ShellQuote(p) + " -name Robot -save").status, 0);
  const std::string file = ShellQuote(p + "/project.vorle");
  ASSERT_EQ(e2e::sh("jq -r '.title + \" \" + .slug' " + file), "Robot robot");
  for (const std::string& open : {p, p + "/project.vorle"}) {
    SCOPED_TRACE(open);
    const e2e::Outcome o = e2e::run(t, "-open " + ShellQuote(open) + " -name 'Waving robot' -save");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(e2e::sh("jq -r '.title + \" \" + .slug' " + file), "Waving robot waving_robot");
    ASSERT_EQ(e2e::run(t, "-open " + ShellQuote(open) + " -name Robot -save").status, 0);
  }
}

// A pane a -show flag asks for that the layout shows already is focused,
// and the status line keeps the line the run opened with (it became the
// pane's bare name, "vector").
TEST(StartupOpen, AShownPaneAlreadyOpenKeepsTheOpeningLine) {
  testsupport::TempDir t;
  const std::string p = t.Join("robot");
  ASSERT_EQ(e2e::run(t, "-demo cloud -project " + ShellQuote(p) + " -name Robot -save").status, 0);
  std::vector<std::string> said;
  for (const std::string show : {"", " -show-vector"}) {
    SCOPED_TRACE(show);
    const std::string dump = t.Join("dump" + std::to_string(said.size()) + ".jsonl");
    const e2e::Outcome o = e2e::run(t,
                                    "-open " + ShellQuote(p) + " -layout vask-full -width 1280 -height 800" + show +
                                        " -frames 2 -screenshot " + ShellQuote(t.Join("shot.png")),
                                    "VORLIE_FRAME_DUMP=" + ShellQuote(dump));
    ASSERT_EQ(o.status, 0) << o.err;
    const std::optional<framedump::Frame> last = framedump::Last(dump);
    ASSERT_TRUE(last) << "no frame in the dump";
    said.push_back(last->status);
    const framedump::Pane* vector = last->PaneOf("vector");
    ASSERT_NE(vector, nullptr);
    if (!show.empty()) {
      EXPECT_EQ(last->focus, vector->id);
    }
  }
  EXPECT_EQ(said[0].rfind("opened Robot — ", 0), 0u) << said[0];
  EXPECT_EQ(said[1], said[0]);
}

}  // namespace
