// Exporting from the application: the project's two stems, the model that
// is written, the status and last-export lines of each outcome, the file
// manager asked to show the file (fake programs only), and the headless
// export's report.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "app/app.h"
#include "app/test_app.h"
#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "export/fixture_test.h"
#include "export/formats.h"
#include "fsbrowse/fsbrowse.h"
#include "fsbrowse/testing_test.h"
#include "i18n/i18n.h"
#include "mesh/model.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "testsupport.h"

namespace app {
namespace {

using namespace std::chrono_literals;
using exporter::testing::kRed;
using exporter::testing::oneBlock;

// These are the English words, compared verbatim; the error itself is matched by its kind.
constexpr std::string_view kNoProject = "save the project first — its exports live in its folder";

// 2025-03-07 09:15:02 in the zone the test sets (UTC).
std::chrono::system_clock::time_point fixedTime() {
  using namespace std::chrono;
  // A fixed instant, so every archive stem in these tests carries the same stamp.
  return sys_days{year{2025} / March / 7} + 9h + 15min + 2s;
}

// Each test gets an App with a project folder, fake programs on a PATH of their own and the time
// zone pinned, so the stems and the reveal's arguments are predictable.
class ExportApp : public HeadlessApp, public fsbrowse::FakePrograms {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    env.Set("PATH", bin.Path());  // the fake programs only, never a real file manager
    // A fake reveal program is on the path from the start, so every reveal in these tests lands on
    // a fake whose arguments Args can read.
    Program("dbus-send");
    // With TZ set before tzset, the archive stamp from fixedTime is read in UTC.
    env.Set("TZ", "UTC");
    ::tzset();
    a = App::New("en", true);
    UseProject("proj");
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  ~ExportApp() override { ::tzset(); }  // the zone as it was, once env is put back

  // Each call points the App at a new folder below dir, so a loop can give every case its own
  // exports.
  void UseProject(const std::string& name) {
    project = dir.Join(name);
    ASSERT_TRUE(a->UseProject(project).has_value());
    // As a project opened from the editor: a scripted run shows no file.
    a->SetScriptedForTesting(false);
  }
  std::string exports() const { return project + "/exports"; }
  // The archive file with this suffix (there is one export in these tests).
  std::string archived(const std::string& suffix) const {
    // Archive names start with the stamp, whose first character here is 2, and the latest folder's
    // name does not; a name equal to the suffix is skipped. With no match, the placeholder makes
    // the comparison fail readably.
    for (const std::string& n : testsupport::ListDir(exports()))
      if (n.ends_with(suffix) && n.size() > suffix.size() && n[0] == '2') return exports() + "/" + n;
    return "<no archive " + suffix + ">";
  }
  std::string latest(const std::string& suffix) const {
    return exports() + "/latest/" + a->Doc().BaseName() + suffix;
  }
  // A file that cannot be read compares as the placeholder.
  std::string Read(const std::string& path) const { return base::ReadFileText(path).value_or("<unreadable>"); }

  std::unique_ptr<App> a;
  std::string project;
  // Taken when the fixture is constructed, before SetUp replaces PATH, for the one test that needs
  // real programs.
  const std::string realPath = std::getenv("PATH") ? std::getenv("PATH") : "";
};

TEST_F(ExportApp, TargetsAreTheProjectsTwoStems) {
  struct Case {
    const char* slug;
    const char* archive;  // below exports/
    const char* latest;   // below exports/latest/
  } cases[] = {
      {"robot", "2025-03-07_091502_robot", "robot"},
      {"", "2025-03-07_091502_untitled", "untitled"},
      {"../../x", nullptr, nullptr},  // whatever it becomes, it stays inside
  };
  // For each slug the latest folder must exist afterwards and both stems must stay in their
  // folders; the first two cases also pin the exact names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slug);
    a->Doc().Slug = c.slug;
    auto t = a->exportTargets(fixedTime());
    ASSERT_TRUE(t.has_value()) << t.error().What();
    EXPECT_TRUE(base::IsDir(exports() + "/latest"));
    EXPECT_EQ(base::DirName(t->Archive), exports());
    EXPECT_EQ(base::DirName(t->Latest), exports() + "/latest");
    // The slug containing .. has no exact names; only the folder checks above keep it inside
    // exports.
    if (c.archive) {
      EXPECT_EQ(t->Archive, exports() + "/" + c.archive);
      EXPECT_EQ(t->Latest, exports() + "/latest/" + c.latest);
    }
  }
}

TEST_F(ExportApp, NoProjectIsKnownByItsKindAndWritesNothing) {
  // A new App with no project replaces the fixture's.
  a = App::New("en", true);
  auto t = a->exportTargets(fixedTime());
  ASSERT_FALSE(t.has_value());
  EXPECT_EQ(t.error().What(), kNoProject);
  // Errorf with %w keeps the kind, so callers that add context can still recognise it.
  EXPECT_TRUE(base::Errorf("exporting: %w", t.error()).Is(base::ErrKind::NoProject)) << "kept through a wrap";

  // The same words from elsewhere are not the no-project error.
  a->reportWriteFailure("OBJ export failed", base::Error(std::string(kNoProject)));
  EXPECT_EQ(a->Status(), "OBJ export failed: " + std::string(kNoProject));

  // A one-block drawing, so the model exists and each action gets as far as the project check.
  a->adoptDocument(oneBlock());
  const std::function<void()> actions[] = {
      [&] { a->exportGLB(); },
      [&] { a->exportPNG(); },
      [&] { a->exportModelAs("STL export failed", [](const exporter::Targets&) -> base::Result<std::string> {
              ADD_FAILURE() << "the writer ran without a project";
              return "";
            }); },
      [&] { a->showExportsFolder(); },
  };
  // Each of the four sets both lines to the bare words, and the STL writer never runs.
  for (const auto& act : actions) {
    act();
    EXPECT_EQ(a->Status(), kNoProject);
    EXPECT_EQ(a->LastExport(), kNoProject);
  }
  // After the language is set, the same refusal comes out in Polish, translated at the moment it
  // is shown.
  i18n::Set("pl");
  a->exportPNG();
  EXPECT_EQ(a->Status(), "najpierw zapisz projekt — jego eksporty trafiają do jego folderu");
  // Either dir holds only cache, cfg and data, or no proj folder exists there.
  EXPECT_TRUE(testsupport::ListDir(dir.Path()) == (std::vector<std::string>{"cache", "cfg", "data"}) ||
              !base::Exists(dir.Join("proj")))
      << "no folder made";
  std::string err;
  // The same string serves as both out and warnings; only the error kind is checked.
  EXPECT_TRUE(a->ExportOnce(err, err).error().Is(base::ErrKind::NoProject));
}

TEST_F(ExportApp, ASoloedLayerDoesNotNarrowTheExportedModel) {
  // whole counts the quads of every layer, built before the App sees the drawing.
  auto d = exporter::testing::twoLayers();
  const size_t whole = mesh::Build(*d).Quads.size();
  a->adoptDocument(std::move(d));
  ASSERT_TRUE(a->Doc().SetSolo(1));
  a->syncModel();
  const std::vector<mesh::Quad> live = a->Model()->Quads;
  ASSERT_LT(live.size(), whole) << "the live model shows the soloed layer only";

  mesh::Model fresh;
  // Soloed, the export gets a separate full model in fresh, and the live one is left as it was.
  const mesh::Model* m = a->modelForExport(fresh);
  EXPECT_EQ(m, &fresh);
  EXPECT_EQ(m->Quads.size(), whole);
  EXPECT_EQ(a->Model()->Quads, live) << "the live model is untouched";

  // With solo cleared, the live model itself is returned, with no rebuild.
  a->Doc().ClearSolo();
  a->syncModel();
  EXPECT_EQ(a->modelForExport(fresh), a->Model());
}

// The rigged drawing without its rig, and the same with no phrases.
std::unique_ptr<doc::Document> phrasesOnly() {
  auto d = exporter::testing::rigged();
  d->Rig.reset();
  return d;
}
std::unique_ptr<doc::Document> bonesOnly() {
  auto d = exporter::testing::rigged();
  d->Anim.reset();
  return d;
}

TEST_F(ExportApp, GLBStatusLines) {
  struct Case {
    const char* name;
    std::unique_ptr<doc::Document> (*make)();
    const char* lang;
    bool posed;
    const char* tail;  // after the counts on both lines
  } cases[] = {
      {"three bones, no phrases", bonesOnly, "en", false, " — 3 joints"},
      {"three bones, two phrases", exporter::testing::rigged, "en", false, " — 3 joints, 2 animations"},
      {"phrases without bones", phrasesOnly, "en", false, ""},
      {"posed wanted without bones", phrasesOnly, "en", true, ""},
      {"Polish", exporter::testing::rigged, "pl", false, " — 3 stawy, 2 animacje"},
  };
  // Each case runs in a new project, so archived finds only this case's files. Every drawing gives
  // 3 meshes and 36 tris, and only the tail differs between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseProject(std::string("p-") + c.name);
    i18n::Set(c.lang);
    a->Config().SetExportPosed(c.posed);
    a->adoptDocument(c.make());
    a->exportGLB();
    const std::string glb = archived(".glb");
    // The Polish lines put labels before the counts, and the tail uses the plural forms i18n::N
    // picks for 3 and 2.
    const bool pl = std::string_view(c.lang) == "pl";
    const char* status = pl ? "zapisano %s — siatki: %d, trójkąty: %d (+ %s)" : "wrote %s — %d meshes, %d tris (+ %s)";
    const char* last = pl ? "zapisano %s (siatki: %d, trójkąty: %d)" : "wrote %s (%d meshes, %d tris)";
    EXPECT_EQ(a->Status(), base::Sprintf(status, glb, 3, 36, base::BaseName(archived(".meshes.json"))) + c.tail);
    EXPECT_EQ(a->LastExport(), base::Sprintf(last, base::BaseName(glb), 3, 36) + c.tail);
    // The sidecar read from the latest stem says as-designed in every case, including the case
    // that asks for posed without bones.
    auto side = base::ParseJson(Read(latest(".meshes.json")));
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ((*side)["stance"], "as-designed");
  }
}

TEST_F(ExportApp, AWarningReplacesBothLinesAndTheFileIsStillShown) {
  // This drawing draws a vertex-limit warning for an island. The warning takes both lines, yet the
  // archive is still written and passed to the reveal program as a file URI.
  a->adoptDocument(exporter::testing::manyVertices());
  a->exportGLB();
  EXPECT_TRUE(a->Status().starts_with("WARNING: island ")) << a->Status();
  EXPECT_NE(a->Status().find("-vertex limit"), std::string::npos) << a->Status();
  EXPECT_EQ(a->LastExport(), a->Status());
  EXPECT_TRUE(base::Exists(archived(".glb")));
  EXPECT_NE(Args("dbus-send").find("array:string:" + fsbrowse::fileURI(archived(".glb")) + "\n"), std::string::npos);
}

TEST_F(ExportApp, PosedWhenAskedAndABoneIsOffItsRest) {
  // Bone 0 is turned 30 off its rest, so at first only the setting decides.
  auto d = exporter::testing::rigged();
  d->Rig->Bones[0].Pose.Angle = 30;
  a->adoptDocument(std::move(d));
  EXPECT_EQ(a->exportStance(), exporter::Stance::AsDesigned) << "not asked";
  a->Config().SetExportPosed(true);
  a->Config().SetExportUnlit(true);
  EXPECT_EQ(a->modelOpts().Stance, exporter::Stance::Posed);
  EXPECT_TRUE(a->modelOpts().Unlit);
  // Back at rest, asking is not enough.
  a->Doc().Rig->ClearPose();
  EXPECT_EQ(a->exportStance(), exporter::Stance::AsDesigned) << "nothing off its rest";
}

TEST_F(ExportApp, FailuresCarryTheirPrefixOnBothLines) {
  // An empty canvas, refused by each writer.
  a->exportGLB();
  EXPECT_EQ(a->Status(), "export failed: nothing to export: the canvas is empty");
  a->exportModelAs("STL export failed", [&](const exporter::Targets& t) {
    mesh::Model fresh;
    return exporter::STL(t, *a->modelForExport(fresh));
  });
  EXPECT_EQ(a->Status(), "STL export failed: nothing to export: the canvas is empty");
  EXPECT_EQ(a->LastExport(), a->Status());

  // The exports folder blocked by a file.
  UseProject("blocked");
  a->adoptDocument(oneBlock());
  // A plain file sits where the exports folder should be, so creating the folder fails for all
  // four actions.
  ASSERT_TRUE(base::MakeDirs(project, 0755).has_value());
  ASSERT_TRUE(base::WriteFileAtomic(exports(), std::string("in the way")).has_value());
  struct Case {
    std::function<void()> act;
    std::string prefix;
  } cases[] = {
      {[&] { a->exportGLB(); }, "export failed"},
      {[&] { a->exportPNG(); }, "PNG export failed"},
      {[&] { a->exportModelAs("OBJ export failed", [](const exporter::Targets&) { return base::Result<std::string>(""); }); },
       "OBJ export failed"},
      {[&] { a->showExportsFolder(); }, "could not create the exports folder"},
  };
  for (const Case& c : cases) {
    c.act();
    // Every prefix is followed by the folder error's own text, and the blocking file is left as it
    // was.
    EXPECT_TRUE(a->Status().starts_with(c.prefix + ": creating the exports folder: ")) << a->Status();
    EXPECT_EQ(a->LastExport(), a->Status());
  }
  EXPECT_EQ(Read(exports()), "in the way");
}

TEST_F(ExportApp, AWrittenFileIsReportedAndShown) {
  // The project name has a space, which the reveal's arguments carry percent-encoded in the file
  // URI.
  UseProject("my art");
  a->adoptDocument(oneBlock());
  a->exportModelAs("OBJ export failed", [&](const exporter::Targets& t) {
    mesh::Model fresh;
    return exporter::OBJ(t, *a->modelForExport(fresh), a->Doc(), a->exportStance());
  });
  const std::string obj = archived(".obj");
  EXPECT_EQ(a->Status(), "wrote " + obj);
  EXPECT_EQ(a->LastExport(), "wrote " + base::BaseName(obj));
  // The reveal call is given the archived file, not the latest copy.
  EXPECT_EQ(Args("dbus-send"),
            "--session\n--print-reply\n--reply-timeout=2000\n--dest=org.freedesktop.FileManager1\n"
            "--type=method_call\n/org/freedesktop/FileManager1\norg.freedesktop.FileManager1.ShowItems\n"
            "array:string:file://" +
                dir.Path() + "/my%20art/exports/" + base::BaseName(obj) + "\nstring:\n");
}

TEST_F(ExportApp, TheFileManagerFallsBackAndItsAbsenceIsSaid) {
  a->adoptDocument(oneBlock());
  // The first program fails, so the reveal falls back to the second, which is given the folder
  // holding the picture rather than the file.
  Program("dbus-send", "exit 1");
  Program("xdg-open");
  a->exportPNG();
  EXPECT_EQ(Args("xdg-open"), exports() + "\n") << "the folder holding the picture";

  UseProject("bare");
  // A PATH with no programs makes a reveal impossible, and only the status line says so.
  env.Set("PATH", out.Path());  // nothing there
  a->exportPNG();
  EXPECT_EQ(a->Status(), "no file manager on this machine to show the folder with");
  EXPECT_EQ(a->LastExport(), "wrote " + base::BaseName(archived(".png")));
  a->showExportsFolder();
  EXPECT_EQ(a->Status(), "no file manager on this machine to show the folder with");
}

TEST_F(ExportApp, RevealTurnedOffStartsNothing) {
  Program("xdg-open");
  a->Config().SetRevealExports(false);
  a->adoptDocument(oneBlock());
  // Counted before the export, so an unchanged count shows that no background try began.
  const uint64_t before = fsbrowse::BackgroundTries().started;
  a->exportPNG();
  EXPECT_EQ(a->Status(), "wrote " + archived(".png"));
  EXPECT_EQ(fsbrowse::BackgroundTries().started, before) << "no file manager was tried";
  ASSERT_TRUE(TriesOver());
  EXPECT_FALSE(Started("dbus-send"));
  EXPECT_FALSE(Started("xdg-open"));
  // The same export with the setting on does try, so the count above would
  // have shown it.
  a->Config().SetRevealExports(true);
  // With the setting on there is exactly one more try.
  a->exportPNG();
  EXPECT_EQ(fsbrowse::BackgroundTries().started, before + 1);
  EXPECT_NE(Args("dbus-send"), "<not started>");
}

TEST_F(ExportApp, ShowExportsFolderOpensTheFolder) {
  Program("dbus-send", "exit 1");
  Program("xdg-open");
  a->showExportsFolder();
  // The folder itself goes to the fallback program, and it is created with latest inside.
  EXPECT_EQ(Args("xdg-open"), exports() + "\n");
  EXPECT_TRUE(base::IsDir(exports() + "/latest"));
}

// A cell lifted into a floating paste and moved: only landing it puts it
// back on the layer.
void floatACell(doc::Document& d) {
  // Paints (1,1), selects that cell, lifts it into a floating paste and moves it 4 to the right,
  // so it sits over (5,1) but is not on the layer yet.
  d.BeginStroke();
  d.Paint(1, 1, kRed);
  d.Commit();
  d.Select(doc::Rect::Of(1, 1, 2, 2));
  ASSERT_NE(d.FloatSelection(), nullptr);
  d.MoveFloat(4, 0);
}

TEST_F(ExportApp, AFloatingPasteLandsFirstAsOneUndoStep) {
  // The pictures are read back by a real program, so the PATH from before SetUp comes back and
  // reveals are turned off.
  env.Set("PATH", realPath);  // ImageMagick reads the pictures back
  a->Config().SetRevealExports(false);
  std::string out, warnings;
  struct Case {
    const char* name;
    std::function<void()> act;
    bool png;
  } cases[] = {
      {"glb", [&] { a->exportGLB(); }, false},
      {"png", [&] { a->exportPNG(); }, true},
      {"headless", [&] { ASSERT_TRUE(a->ExportOnce(out, warnings).has_value()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseProject(std::string("float-") + c.name);
    a->adoptDocument(doc::New(8, 6));
    floatACell(a->Doc());
    // Landing and exporting together add exactly one history step, and nothing floats afterwards.
    const int steps = a->Doc().HistoryUse().steps;
    c.act();
    EXPECT_EQ(a->Doc().Floating(), nullptr);
    EXPECT_EQ(a->Doc().HistoryUse().steps, steps + 1);
    EXPECT_FALSE(a->Status().starts_with("export failed")) << a->Status();
    if (!c.png) continue;
    // The picture is 8 by 6 RGBA, 192 bytes in all. The alpha of pixel (x, y) is at (x + y*8)*4 +
    // 3, which is 39 for the emptied cell and 55 for the landed one.
    const std::vector<uint8_t> px = testsupport::MagickRGBA(latest(".png"));
    ASSERT_EQ(px.size(), 8u * 6 * 4);
    EXPECT_EQ(px[(1 + 1 * 8) * 4 + 3], 0) << "lifted from here";
    EXPECT_EQ(px[(5 + 1 * 8) * 4 + 3], 255) << "landed here";
  }
}

TEST_F(ExportApp, TheExportKeys) {
  a->adoptDocument(oneBlock());
  a->frame();
  struct Case {
    std::initializer_list<int> chord;
    const char* project;
    std::vector<std::string> latest;
  } cases[] = {
      {{rl::KEY_LEFT_CONTROL, rl::KEY_E}, "keyed-model", {"block.glb", "block.meshes.json"}},
      {{rl::KEY_LEFT_CONTROL, rl::KEY_LEFT_SHIFT, rl::KEY_E}, "keyed-png", {"block.png"}},
  };
  // Control E writes the model and its sidecar, and Control Shift E writes the picture. Each chord
  // gets a project of its own, so the latest folder holds only that chord's files.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    UseProject(c.project);
    for (int k : c.chord) rl::InjectKey(k, 1);
    a->frame();
    for (int k : c.chord) rl::InjectKey(k, 0);
    a->frame();
    EXPECT_TRUE(a->LastExport().starts_with("wrote ")) << a->LastExport();
    EXPECT_EQ(testsupport::ListDir(exports() + "/latest"), c.latest);
  }
}

TEST_F(ExportApp, ExportOnceWritesTheModelAndTheArtworkUnderBothStems) {
  // The rigged drawing with unlit on gives three file lines, then the latest folder, and the unlit
  // extension appears in the latest model.
  a->adoptDocument(exporter::testing::rigged());
  a->Config().SetExportUnlit(true);
  std::string out = "x", warnings = "x";
  ASSERT_TRUE(a->ExportOnce(out, warnings).has_value());
  EXPECT_EQ(out, base::Sprintf("wrote %s (3 meshes, 36 tris)\nwrote %s\nwrote %s\nstable copy in %s\n",
                               archived(".glb"), archived(".meshes.json"), archived(".png"), exports() + "/latest"));
  EXPECT_EQ(warnings, "");
  // Archive and latest copies match byte for byte.
  for (const char* suffix : {".glb", ".png"}) EXPECT_EQ(Read(archived(suffix)), Read(latest(suffix))) << suffix;
  EXPECT_NE(Read(latest(".glb")).find("KHR_materials_unlit"), std::string::npos) << "the configuration applies";
  EXPECT_EQ(a->Status().find("wrote"), std::string::npos) << "nothing on the status line";

  UseProject("warned");
  a->adoptDocument(exporter::testing::manyVertices());
  // Warnings come back one per line, and this drawing gives exactly one.
  ASSERT_TRUE(a->ExportOnce(out, warnings).has_value());
  EXPECT_TRUE(warnings.starts_with("warning: island ")) << warnings;
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
}

TEST_F(ExportApp, ExportOnceOfAnEmptyCanvasWritesNeitherSidecarNorPicture) {
  std::string out, warnings;
  // The empty canvas fails with the writer's own words, yet exportTargets has already made the
  // exports and latest folders; out stays empty.
  auto st = a->ExportOnce(out, warnings);
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().What(), "nothing to export: the canvas is empty");
  EXPECT_EQ(out, "");
  EXPECT_EQ(testsupport::ListDir(exports()), std::vector<std::string>{"latest"});
  EXPECT_TRUE(testsupport::ListDir(exports() + "/latest").empty());
}

}  // namespace
}  // namespace app
