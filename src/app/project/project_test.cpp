// The project folder of a run: the folder named on the command line,
// opening, saving through the save key and the quit dialog, and what a save
// does to a floating paste and the undo history.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/picker/picker.h"
#include "app/test_app.h"
#include "base/file.h"
#include "i18n/i18n.h"
#include "project/file.h"
#include "project/folder.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "testsupport.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class Project : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    a = App::New("en", false);
  }
  void TearDown() override {
    a.reset();
    HeadlessApp::TearDown();
  }
  // Ctrl+S held for one frame, then released.
  void saveKey() {
    rl::InjectKey(rl::KEY_LEFT_CONTROL, 1);
    rl::InjectKey(rl::KEY_S, 1);
    a->frame();
    rl::InjectKey(rl::KEY_S, 0);
    rl::InjectKey(rl::KEY_LEFT_CONTROL, 0);
    a->frame();
  }
  // Paints a row of n cells from (x, y) as one undo step.
  void paint(int x, int y, int n, doc::Color c = {200, 40, 40, 255}) {
    doc::Document& d = a->Doc();
    d.BeginStroke();
    for (int i = 0; i < n; ++i) d.Paint(x + i, y, c);
    d.Commit();
  }
  // The painted cells (0..) copied and floated 5 cells down: a paste in flight.
  void floatACopy() {
    a->copySelection();
    ASSERT_TRUE(a->Doc().BeginPaste(a->Clip()));
    a->Doc().MoveFloat(0, 5);
  }
  std::string cfgFile() const { return dir.Path() + "/cfg/vorlie/config.json"; }
  std::unique_ptr<App> a;
};

TEST_F(Project, WithoutAFolderNothingIsWritten) {
  paint(1, 1, 3);
  auto written = a->SaveProjectTo();
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().What(), "this project has no folder yet");
  saveKey();
  ASSERT_TRUE(a->DirPickerOpen()) << "the save key asks where the project goes";
  EXPECT_EQ(a->FolderPicker().Title(), "SAVE PROJECT AS");
  EXPECT_EQ(a->PickerJob(), pickerJob::CreateProject);
  EXPECT_EQ(a->LastWrite(), "");
  EXPECT_TRUE(a->Doc().Dirty());
  EXPECT_FALSE(a->hasProject());
}

TEST_F(Project, CommandLineFolderIsCreatedByTheFirstSave) {
  const std::string rel = fs::relative(dir.Join("new/nested/p")).string();
  ASSERT_TRUE(a->UseProject(rel));
  EXPECT_TRUE(a->Scripted());
  EXPECT_EQ(a->ProjectDir(), dir.Join("new/nested/p")) << "made absolute";
  EXPECT_FALSE(fs::exists(dir.Join("new"))) << "nothing is made before the save";
  EXPECT_TRUE(a->Config().RecentProjectList().empty()) << "a folder without a project is not recent";

  paint(2, 2, 4);
  floatACopy();
  saveKey();
  const std::string file = dir.Join("new/nested/p/project.vorle");
  EXPECT_EQ(a->Status(), "saved " + file);
  EXPECT_EQ(a->LastWrite(), "saved to p/");
  EXPECT_EQ(a->Doc().Floating(), nullptr) << "the paste landed before the save";
  EXPECT_FALSE(a->Doc().Dirty());
  EXPECT_EQ(a->Doc().HistoryUse().steps, 0) << "the landing step is not undoable after the save";
  ASSERT_EQ(a->Config().RecentProjectList().size(), 1u);
  EXPECT_EQ(a->Config().RecentProjectList()[0].Dir, a->ProjectDir());
  EXPECT_FALSE(fs::exists(cfgFile())) << "a run that names a project writes no configuration";

  auto back = project::Load(file);
  ASSERT_TRUE(back);
  const doc::Layer& l = *(*back)->Layers[0];
  for (int x = 2; x < 6; ++x) {
    EXPECT_EQ(l.Pixels[size_t((*back)->Index(x, 2))].a, 255) << x;
    EXPECT_EQ(l.Pixels[size_t((*back)->Index(x, 7))].a, 255) << "the landed paste, " << x;
  }

  // Saving a clean document writes the file again.
  fs::remove(file);
  a->SaveProject();
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(Project, AFailedSaveKeepsTheWorkAndItsHistory) {
  const std::string plain = dir.Join("plain");
  std::ofstream(plain) << "a file, not a folder\n";
  ASSERT_TRUE(a->UseProject(plain));
  paint(0, 0, 2);
  floatACopy();
  a->SaveProject();
  EXPECT_TRUE(a->Status().starts_with("save failed: ")) << a->Status();
  EXPECT_EQ(a->LastWrite(), a->Status());
  EXPECT_TRUE(a->Doc().Dirty());
  EXPECT_EQ(a->Doc().Floating(), nullptr);
  EXPECT_EQ(a->Doc().HistoryUse().steps, 2) << "the painting and the landed paste";
  std::ifstream in(plain);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "a file, not a folder\n");
}

TEST_F(Project, OpeningAdoptsTheDocument) {
  // A project written by hand: 8 x 6, two layers, a palette of its own.
  auto d = doc::New(8, 6);
  d->SetTitle("boat");
  d->AddLayer("mast", 2);
  d->Palette->Colors = {{1, 2, 3, 255}};
  d->PaletteID = "not-in-the-library";
  const std::string folder = dir.Join("boat");
  ASSERT_TRUE(project::SaveTo(folder, *d));

  a->syncModel();
  ASSERT_NE(a->Model(), nullptr);
  doc::Document* before = &a->Doc();
  for (std::string_view bad : {"nowhere", "plain"}) {
    if (bad == "plain") std::ofstream(dir.Join("plain")) << "x";
    EXPECT_FALSE(a->OpenProject(dir.Join(bad))) << bad;
    EXPECT_EQ(&a->Doc(), before) << "a failed opening changes nothing";
  }

  ASSERT_TRUE(a->OpenProject(folder + "/PROJECT.VORLE")) << "a project file names its folder, in any case";
  EXPECT_EQ(a->Status(), "opened boat — 8x6, 2 layers");
  EXPECT_EQ(a->ProjectDir(), folder);
  EXPECT_EQ(a->Doc().W, 8);
  EXPECT_FALSE(a->Doc().Dirty());
  EXPECT_EQ(a->Doc().HistoryUse().steps, 0);
  EXPECT_EQ(a->Doc().PaletteID, a->Palettes().ActiveID()) << "the library's active palette, not the file's";
  EXPECT_EQ(a->Doc().Palette->Colors, a->Palettes().Active().Colors);
  EXPECT_EQ(a->Model(), nullptr) << "the model is built whole on the next sync";
  EXPECT_EQ(a->LastWrite(), "");
  ASSERT_EQ(a->Config().RecentProjectList().size(), 1u);
  EXPECT_EQ(a->Config().RecentProjectList()[0].Title, "boat");
  a->syncModel();
  EXPECT_NE(a->Model(), nullptr);
}

// The opening line counts the layers in the forms of each language: one,
// and Polish's few (2-4, 22-24) and many (5-21).
TEST_F(Project, TheOpeningLineCountsLayersInEveryLanguage) {
  const struct {
    const char* lang;
    int layers;
    const char* want;
  } cases[] = {
      {"en", 1, "opened boat — 4x3, 1 layer"},
      {"en", 2, "opened boat — 4x3, 2 layers"},
      {"de", 1, "boat geöffnet — 4x3, 1 Ebene"},
      {"de", 5, "boat geöffnet — 4x3, 5 Ebenen"},
      {"es", 1, "boat abierto — 4x3, 1 capa"},
      {"es", 2, "boat abierto — 4x3, 2 capas"},
      {"pt", 1, "boat aberto — 4x3, 1 camada"},
      {"pt", 3, "boat aberto — 4x3, 3 camadas"},
      {"pl", 1, "otwarto boat — 4x3, 1 warstwa"},
      {"pl", 3, "otwarto boat — 4x3, 3 warstwy"},
      {"pl", 5, "otwarto boat — 4x3, 5 warstw"},
      {"pl", 12, "otwarto boat — 4x3, 12 warstw"},
      {"pl", 22, "otwarto boat — 4x3, 22 warstwy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.layers));
    auto d = doc::New(4, 3);
    d->SetTitle("boat");
    while (int(d->Layers.size()) < c.layers) d->AddLayer("more", 2);
    const std::string folder = dir.Join(std::string("boat-") + c.lang + std::to_string(c.layers));
    ASSERT_TRUE(project::SaveTo(folder, *d));
    i18n::Set(c.lang);
    EXPECT_TRUE(a->OpenProject(folder));
    EXPECT_EQ(a->Status(), c.want);
  }
  i18n::Set("en");
}

// A project in a folder that cannot be written to: opening it says so (the
// status line and the Project pane's model), and a save refused for want
// of permission offers Save as; the file is left as it was.
TEST_F(Project, AReadOnlyProjectSaysSoAndASaveOffersSaveAs) {
  const std::string folder = dir.Join("ro"), file = folder + "/project.vorle";
  ASSERT_TRUE(project::SaveTo(folder, *doc::New(6, 4)));
  const std::string before = base::ReadFileText(file).value_or("");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  testsupport::NoPermissionOverride asAnyone;
  ASSERT_TRUE(a->OpenProject(folder));
  EXPECT_EQ(a->Status(), "opened untitled — 6x4, 1 layer — this folder is read-only: changes cannot be saved here — "
                         "Save as... in the Project pane keeps them elsewhere");
  EXPECT_TRUE(a->ProjectReadOnly());
  EXPECT_TRUE(a->projectModel().ReadOnly);
  paint(1, 1, 2);
  a->SaveProject();
  EXPECT_TRUE(a->Status().starts_with("save failed: ")) << a->Status();
  EXPECT_TRUE(a->Status().ends_with(" — Save as... in the Project pane keeps your work in another folder"))
      << a->Status();
  EXPECT_EQ(a->Status().find("project: "), std::string::npos) << a->Status();
  EXPECT_TRUE(a->Doc().Dirty());
  EXPECT_EQ(base::ReadFileText(file).value_or(""), before);
  // Once the folder may be written again, the next save clears the mark.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  a->SaveProject();
  EXPECT_TRUE(a->Status().starts_with("saved ")) << a->Status();
  EXPECT_FALSE(a->ProjectReadOnly());
  // A folder that can be written to says nothing of the kind.
  ASSERT_TRUE(a->OpenProject(folder));
  EXPECT_EQ(a->Status().find("read-only"), std::string::npos) << a->Status();
  EXPECT_FALSE(a->projectModel().ReadOnly);
}

// Opening a project clears what killed recordings and exports left in its
// exports (a frames folder no writer holds, with a folder of its own inside,
// and an unheld temporary file), and never acts through an exports folder
// that is a link out of the project.
TEST_F(Project, OpeningSweepsLeftoversInsideTheProjectOnly) {
  const auto leave = [](const std::string& exports) {
    fs::create_directories(exports + "/latest/a.frames/sub");
    std::ofstream(exports + "/latest/a.frames/.writing") << "";
    std::ofstream(exports + "/latest/a.frames/sub/00000.png") << "frame";
    const std::string t = exports + "/.a.gif.tmp-0badc0de";
    std::ofstream(t) << "half a file";
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, t.c_str(), old, 0), 0);
  };
  const std::string mine = dir.Join("mine"), linked = dir.Join("linked"), elsewhere = dir.Join("elsewhere");
  for (const std::string& p : {mine, linked}) ASSERT_TRUE(project::SaveTo(p, *doc::New(4, 3)));
  leave(mine + "/exports");
  leave(elsewhere);
  fs::create_directory_symlink(elsewhere, linked + "/exports");

  ASSERT_TRUE(a->OpenProject(mine));
  EXPECT_EQ(testsupport::ListDir(mine + "/exports"), std::vector<std::string>{"latest"});
  EXPECT_EQ(testsupport::ListDir(mine + "/exports/latest"), std::vector<std::string>{});
  ASSERT_TRUE(a->OpenProject(linked));
  EXPECT_EQ(testsupport::ListDir(elsewhere), (std::vector<std::string>{".a.gif.tmp-0badc0de", "latest"}));
  EXPECT_EQ(testsupport::ListDir(elsewhere + "/latest/a.frames"), (std::vector<std::string>{".writing", "sub"}));
}

TEST_F(Project, CommandLineFolderHoldingAProject) {
  const std::string good = dir.Join("good"), broken = dir.Join("broken");
  auto d = doc::New(5, 4);
  d->AddLayer("second", 3);
  ASSERT_TRUE(project::SaveTo(good, *d));
  fs::create_directories(broken);
  std::ofstream(broken + "/project.vorle") << "{ not json";

  EXPECT_FALSE(a->UseProject(broken));
  EXPECT_TRUE(a->UseProject(""));
  ASSERT_TRUE(a->UseProject(good));
  EXPECT_EQ(a->Doc().Layers.size(), 2u);
  EXPECT_EQ(a->ProjectDir(), good);
  EXPECT_TRUE(a->Scripted());
}

// Saved, then a stroke undone with Ctrl+Z: the status bar shows no unsaved
// mark and quitting asks nothing. Ctrl+Y brings the mark back; a colour swap
// (saved with the project but no undo step) keeps it through the undo.
TEST_F(Project, UndoneBackToTheSaveNothingIsUnsaved) {
  struct Case {
    const char* name;
    bool redo, swap, unsaved;
  } cases[] = {
      {"a stroke undone", false, false, false},
      {"undone and redone", true, false, true},
      {"the colours swapped, the stroke undone", false, true, true},
  };
  auto marked = [&] {
    rl::ClearRecordedCalls();
    a->frame();
    bool star = false, shown = false;
    for (const rl::Call& c : rl::RecordedCalls()) {
      if (c.kind != rl::CallKind::Text) continue;
      shown |= c.text.find(a->Status()) != std::string::npos;
      star |= c.text.starts_with("* ");
    }
    EXPECT_TRUE(shown) << "the status line is drawn";
    return star;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a = App::New("en", false);
    a->Config().ConfirmQuit = false;
    ASSERT_TRUE(a->UseProject(dir.Join("p")));
    paint(1, 1, 2);
    saveKey();
    ASSERT_FALSE(marked());
    paint(3, 3, 4, {20, 200, 40, 255});
    EXPECT_TRUE(marked());
    if (c.swap) Chord(*a, {rl::KEY_X});
    Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Z});
    ASSERT_EQ(a->Doc().Layers[0]->Pixels[size_t(a->Doc().Index(3, 3))].a, 0) << "undone";
    if (c.redo) Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Y});
    EXPECT_EQ(marked(), c.unsaved);
    a->requestQuit();
    EXPECT_EQ(a->QuitOpen(), c.unsaved);
    EXPECT_EQ(a->Quitting(), !c.unsaved);
  }
}

TEST_F(Project, QuitDialogSavesThenQuits) {
  // Answer 3 of the quit dialog, clicked: with a folder it saves and quits;
  // a failed save keeps the run.
  auto clickSave = [&] {
    a->Ctx().NoHover = false;
    a->requestQuit();
    ASSERT_TRUE(a->QuitOpen());
    rl::ClearRecordedCalls();
    a->frame();
    rl::Rectangle at{};
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text && c.text == "Save and quit") at = c.rec;
    ASSERT_GT(at.width, 0) << "the save button is drawn";
    // Input injected before a frame is read by the frame after it.
    rl::InjectMouseMove({at.x + at.width / 2, at.y + at.height / 2});
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    a->frame();
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    a->frame();
    a->frame();
  };
  const std::string plain = dir.Join("plain");
  std::ofstream(plain) << "x";
  ASSERT_TRUE(a->UseProject(plain));
  paint(3, 3, 2);
  clickSave();
  EXPECT_FALSE(a->Quitting());
  EXPECT_FALSE(a->QuitOpen());
  EXPECT_TRUE(a->Status().starts_with("save failed, not quitting: ")) << a->Status();
  EXPECT_TRUE(a->Doc().Dirty());

  ASSERT_TRUE(a->UseProject(dir.Join("q")));
  clickSave();
  EXPECT_TRUE(a->Quitting());
  EXPECT_TRUE(fs::exists(dir.Join("q/project.vorle")));
  EXPECT_FALSE(a->Doc().Dirty());
}

TEST_F(Project, CopyIntoTheBuffer) {
  a->copySelection();
  EXPECT_EQ(a->Status(), "nothing to copy — this layer is empty");
  EXPECT_EQ(a->Clip(), nullptr);
  paint(4, 4, 3);
  a->copySelection();
  EXPECT_EQ(a->Status(), "copied 3x1, 3 pixels");
  ASSERT_NE(a->Clip(), nullptr);
  const auto first = a->Clip();
  // An empty selection elsewhere on another, empty layer keeps the buffer.
  a->Doc().BeginStructural();
  a->Doc().AddLayer("empty", 2);
  a->Doc().Commit();
  a->copySelection();
  EXPECT_EQ(a->Clip(), first);
  // The floating paste as it lies now.
  ASSERT_TRUE(a->Doc().BeginPaste(first));
  a->Doc().SetFullBlit(true);
  a->copySelection();
  EXPECT_EQ(a->Status(), "copied 3x1, 3 pixels (overwrite)");
  a->dropFloat();
  EXPECT_EQ(a->Status(), "paste dropped");
  EXPECT_EQ(a->Doc().Floating(), nullptr);
}

// A save never overwrites a project file another program put in place since
// this window read or wrote it: it says so, and a second save overwrites.
// The window's own saves never trip the check.
TEST_F(Project, ASaveAsksBeforeOverwritingAFileChangedBehindIt) {
  const std::string folder = dir.Join("boat"), file = folder + "/project.vorle";
  ASSERT_TRUE(a->createProject(folder, "boat"));
  for (int i = 0; i < 3; ++i) {
    paint(0, i, 3);
    saveKey();
    ASSERT_EQ(a->Status(), "saved " + file) << "its own saves, one after another";
  }
  auto other = doc::New(4, 4);
  other->SetTitle("theirs");
  ASSERT_TRUE(project::Save(file, *other));
  paint(0, 5, 3);
  saveKey();
  EXPECT_EQ(a->Status(), "save failed: project.vorle was changed on disk since this window read it — save again to "
                         "overwrite it, or Save as... to keep both");
  EXPECT_TRUE(a->Doc().Dirty());
  EXPECT_EQ((*project::Load(file))->Title, "theirs") << "not overwritten unasked";
  saveKey();
  EXPECT_EQ(a->Status(), "saved " + file) << "asked once: the second save overwrites";
  EXPECT_EQ((*project::Load(file))->Title, "boat");
  EXPECT_FALSE(a->Doc().Dirty());

  // Opened from disk, then changed behind it again: asked again.
  ASSERT_TRUE(a->OpenProject(folder));
  ASSERT_TRUE(project::Save(file, *other));
  EXPECT_FALSE(a->SaveProjectTo().has_value());
  EXPECT_EQ((*project::Load(file))->Title, "theirs");
}

// Another window holds the project (its lock on the folder): this one opens
// it read-only, saying so, and its save offers Save as instead of writing;
// once the other lets go, it saves.
TEST_F(Project, AProjectOpenInAnotherWindowIsReadOnlyHere) {
  const std::string folder = dir.Join("boat"), file = folder + "/project.vorle";
  auto d = doc::New(8, 6);
  d->SetTitle("boat");
  ASSERT_TRUE(project::SaveTo(folder, *d));
  const std::string before = *base::ReadFileText(file);
  project::Claim other;
  project::Claim::Take(other, folder);
  ASSERT_EQ(other.Is, project::Claim::State::Held);

  ASSERT_TRUE(a->OpenProject(folder));
  EXPECT_EQ(a->Status(), "opened boat — 8x6, 1 layer — this project is open in another window: it is read-only "
                         "here — Save as... in the Project pane keeps your changes elsewhere");
  EXPECT_TRUE(a->ProjectOpenElsewhere());
  EXPECT_EQ(a->projectModel().OpenElsewhere, true);
  paint(0, 0, 3);
  saveKey();
  EXPECT_EQ(a->Status(),
            "save failed: this project is open in another window — Save as... keeps your changes in another folder");
  EXPECT_TRUE(a->DirPickerOpen()) << "Save as is offered";
  EXPECT_EQ(*base::ReadFileText(file), before) << "the other window's file is untouched";

  other.Release();
  ASSERT_TRUE(a->SaveProjectTo().has_value()) << "the other window let it go";
  EXPECT_FALSE(a->ProjectOpenElsewhere());
  project::Claim::Take(other, folder);
  EXPECT_EQ(other.Is, project::Claim::State::Elsewhere) << "this window holds it now";
}

// The window's title names the project it holds.
TEST_F(Project, TheWindowTitleNamesTheProject) {
  a->frame();
  EXPECT_EQ(a->WindowTitle(), "Vorlie");
  ASSERT_TRUE(a->createProject(dir.Join("fox"), "fox"));
  a->frame();
  EXPECT_EQ(a->WindowTitle(), "fox — Vorlie");
  a->Doc().SetTitle("Fuchs");
  a->frame();
  EXPECT_EQ(a->WindowTitle(), "Fuchs — Vorlie");
}

}  // namespace
}  // namespace app
