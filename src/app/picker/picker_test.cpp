// The folder picker's jobs, the hand-over to the system dialog (a fake
// dialog task; a real program only as a fake on a PATH of the test's own),
// and the project lifecycle around them, with real temporary folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/picker/picker.h"
#include "app/test_app.h"
#include "base/file.h"
#include "doc/document.h"
#include "fsbrowse/fsbrowse.h"
#include "project/file.h"
#include "project/folder.h"
#include "testsupport.h"

namespace app {
namespace {

using namespace std::chrono_literals;

// The families' rows are listed in job order, each with its handler, and a
// job outside the list opens a project as job 0 does.
TEST(PickerJobs, EachJobsRowIsItsOwn) {
  // Row j must describe job j, so the table can be indexed by a job's number, and each row needs a
  // handler.
  for (int j = 0; j < int(pickerJob::Count); ++j) {
    EXPECT_EQ(kPickerJobRows[size_t(j)]->job, pickerJob(j));
    EXPECT_NE(kPickerJobRows[size_t(j)]->take, nullptr) << j;
  }
  // Out-of-range jobs, below zero or at and past Count, get the very same row object as opening a
  // project, hence the address comparison.
  for (int j : {-1, int(pickerJob::Count), 42}) EXPECT_EQ(&pickerJobOf(pickerJob(j)), &kOpenProjectJob) << j;
}

// HOME is moved into the temporary folder before the app is built, so that the start folders the
// app derives from it (home/Vorlie below) lie there too.
class Picking : public HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    env.Set("HOME", dir.Join("home"));
    ASSERT_TRUE(base::MakeDirs(dir.Join("home")));
    a = App::New("en", false);
    a->UseBuiltinLayout("default");
  }
  void TearDown() override {
    // The app goes first, before the headless base it was set up on is torn down.
    a.reset();
    HeadlessApp::TearDown();
  }
  // A fake dialog task answering `answer`, counting its runs.
  void FakeDialog(std::string answer) {
    // The answer is captured by value; runs is atomic because the dialog task calls the runner,
    // while asked is read only after Settle shows the task finished.
    a->SetNativeRunner([this, answer](const fsbrowse::NativeRequest& r, std::stop_token) {
      runs++;
      asked = r;
      return answer;
    });
  }
  // Frames until the running dialog's answer has been taken.
  void Settle() {
    // Each poll runs a frame, and a frame is where a finished dialog's answer is taken.
    testsupport::WaitUntil([&] {
      a->frame();
      return !a->NativePickRunning();
    });
    // WaitUntil can also return on its time limit, so the outcome is asserted again.
    ASSERT_FALSE(a->NativePickRunning()) << "the dialog's answer was not taken within 30 s";
  }
  // The 5x4 default is what the "5x4, 1 layer" status below reports.
  std::string Project(const std::string& name, int w = 5, int h = 4) {
    auto d = doc::New(w, h);
    d->SetTitle(name);
    const std::string folder = dir.Join(name);
    EXPECT_TRUE(project::SaveTo(folder, *d));
    return folder;
  }
  std::unique_ptr<App> a;
  std::atomic<int> runs{0};
  fsbrowse::NativeRequest asked;
};

TEST_F(Picking, ACancelledDialogLeavesThePickerOpenAndNoLongerWaiting) {
  FakeDialog("");
  a->browseForProject();
  const std::string at = a->FolderPicker().Path();
  a->startNativePick();
  a->startNativePick();  // a second press while one runs starts nothing
  // Waiting holds from the start, before any frame runs.
  EXPECT_TRUE(a->FolderPicker().Waiting());
  Settle();
  // One run proves the second press started nothing.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(asked.Title, "Choose a folder — Vorlie");
  EXPECT_EQ(asked.Start, at);
  // The request asks for a folder, not files, starting where the picker stood.
  EXPECT_FALSE(asked.Files);
  EXPECT_TRUE(a->DirPickerOpen());
  EXPECT_FALSE(a->FolderPicker().Waiting());
  // An empty answer moves nothing and keeps the job.
  EXPECT_EQ(a->FolderPicker().Path(), at);
  EXPECT_EQ(a->PickerJob(), pickerJob::OpenProject);
}

TEST_F(Picking, ANewProjectAnswerIsOnlyTheParent) {
  const std::string parent = dir.Join("parent");
  ASSERT_TRUE(base::MakeDirs(parent));
  FakeDialog(parent);
  a->newProjectPrompt("NEW PROJECT");
  EXPECT_EQ(a->PickerJob(), pickerJob::CreateProject);
  a->startNativePick();
  Settle();
  EXPECT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->FolderPicker().Path(), parent);
  // The document has no title, so the suggested name is "untitled".
  EXPECT_EQ(a->FolderPicker().Name(), "untitled");
  EXPECT_FALSE(a->hasProject()) << "nothing is created before the name";
  EXPECT_EQ(testsupport::ListDir(parent).size(), 0u);
  ASSERT_FALSE(a->Config().Recents().empty());
  // The parent's own folder, dir, is remembered, not the parent itself.
  EXPECT_EQ(a->Config().Recents()[0], dir.Path()) << "the folder holding the answer";
}

TEST_F(Picking, AnOpenProjectAnswerOpensAtOnce) {
  const std::string plain = dir.Join("plain"), boat = Project("boat");
  ASSERT_TRUE(base::MakeDirs(plain));
  FakeDialog(plain);
  a->browseForProject();
  a->startNativePick();
  Settle();
  // The picker closes even when the chosen folder holds no project.
  EXPECT_FALSE(a->DirPickerOpen());
  EXPECT_EQ(a->Status(), "plain holds no project.vorle");
  FakeDialog(boat);
  a->browseForProject();
  a->startNativePick();
  Settle();
  EXPECT_EQ(a->ProjectDir(), boat);
  EXPECT_EQ(a->Status(), "opened boat — 5x4, 1 layer");
}

TEST_F(Picking, ACancelStillWritesTheConfiguration) {
  ASSERT_TRUE(base::MakeDirs(dir.Join("home/Vorlie/sub")));
  a->browseForProject();
  // Sort choice 1 is stored as "modified", as the check below reads.
  a->FolderPicker().applySortHit(1);
  a->frame();
  // Escape goes down in one frame and up in the next; injected input shows in the frame after the
  // one it was injected before.
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  a->frame();
  rl::InjectKey(rl::KEY_ESCAPE, 0);
  a->frame();
  EXPECT_FALSE(a->DirPickerOpen());
  EXPECT_EQ(a->PickerJob(), pickerJob::OpenProject);
  auto text = base::ReadFileText(dir.Join("cfg/vorlie/config.json"));
  ASSERT_TRUE(text) << "written on a cancel";
  EXPECT_NE(text->find("\"pickerSort\": \"modified\""), std::string::npos) << *text;
}

TEST_F(Picking, ShutdownEndsARunningDialogAtOnce) {
  testsupport::TempDir bin;
  const std::string pidFile = bin.Join("pid");
  // A dialog open for longer than the test may take: waiting for it would
  // end the test at its limit.
  std::ofstream(bin.Join("zenity")) << "#!/bin/sh\necho $$ > " << pidFile << "\nexec /bin/sleep 3000\n";
  ::chmod(bin.Join("zenity").c_str(), 0755);
  // PATH holds only the fake, which is why the script calls sleep by its full path.
  env.Set("PATH", bin.Path());
  a->browseForProject();
  a->startNativePick();
  // The script writes its own pid and then execs sleep, so the pid read here belongs to the
  // sleeping process.
  const int pid = testsupport::WaitForPid(pidFile);
  ASSERT_GT(pid, 0) << "the dialog did not start within 30 s";
  a->endNativePick();
  // kill with signal 0 fails with ESRCH only when no such process exists, zombies included, so
  // this shows the dialog was both killed and reaped.
  EXPECT_EQ(::kill(pid, 0), -1) << "killed and reaped";
  EXPECT_EQ(errno, ESRCH);
  EXPECT_FALSE(a->NativePickRunning());
}

TEST_F(Picking, CreatingInPickedFolders) {
  const std::string hidden = dir.Join("hidden"), boat = Project("boat"), file = dir.Join("file");
  ASSERT_TRUE(base::MakeDirs(hidden));
  // A folder holding only a hidden file still counts as having files.
  std::ofstream(hidden + "/.keep") << "";
  std::ofstream(file) << "x";
  struct Case {
    std::string folder, status;
  } refused[] = {
      {boat, "boat already holds a project — pick another name or folder"},
      {hidden, "hidden already has files in it — make a project in a new folder"},
      {file, "file already has files in it — make a project in a new folder"},
  };
  for (const Case& c : refused) {
    // Each refusal sets the status and opens no project.
    a->createPickedProject(c.folder);
    EXPECT_EQ(a->Status(), c.status);
    EXPECT_FALSE(a->hasProject());
  }
  // Neither "new" nor "my art" exists; creating makes both, and the name holds a space.
  const std::string fresh = dir.Join("new/my art");
  // Painted cells copied and floating: the paste lands before the write.
  doc::Document& d = a->Doc();
  d.BeginStroke();
  for (int x = 0; x < 3; x++) d.Paint(x, 0, {200, 40, 40, 255});
  d.Commit();
  a->copySelection();
  ASSERT_TRUE(d.BeginPaste(a->Clip()));
  // Three red cells in row 0 are copied and pasted, floating two rows lower when the project is
  // created.
  d.MoveFloat(0, 2);
  a->createPickedProject(fresh);
  EXPECT_EQ(a->Status(), "created " + fresh);
  EXPECT_EQ(a->ProjectDir(), fresh);
  EXPECT_EQ(a->LastWrite(), "saved to my art/");
  EXPECT_EQ(a->Doc().Title, "my art") << "\"untitled\" gives way to the folder's name";
  EXPECT_FALSE(a->Doc().Dirty());
  // The float was dropped into the document before the save, leaving none floating.
  EXPECT_EQ(a->Doc().Floating(), nullptr);
  EXPECT_EQ(a->Doc().HistoryUse().steps, 0) << "nothing left to undo";
  EXPECT_TRUE(project::IsProject(fresh));
  // The parent of the created folder becomes where new projects start.
  EXPECT_EQ(a->Config().NewProjectParent, dir.Join("new"));
  EXPECT_EQ(a->Config().RecentProjectList()[0].Dir, fresh);

  const std::string empty = dir.Join("empty");
  ASSERT_TRUE(base::MakeDirs(empty));
  a->createPickedProject(empty);
  EXPECT_EQ(a->ProjectDir(), empty) << "an empty folder is fine";
  // The title is now "my art", not "untitled", so the empty folder leaves it as is.
  EXPECT_EQ(a->Doc().Title, "my art") << "only \"untitled\" is renamed";
}

TEST_F(Picking, SaveAsLeavesTheOldFolder) {
  const std::string boat = Project("boat");
  ASSERT_TRUE(a->OpenProject(boat));
  const std::string before = base::ReadFileText(boat + "/project.vorle").value_or("<none>");
  a->SaveProjectAs();
  ASSERT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->FolderPicker().Title(), "SAVE PROJECT AS");
  // The picker opens in the project's parent, suggesting the current title.
  EXPECT_EQ(a->FolderPicker().Path(), dir.Path()) << "beside the project";
  EXPECT_EQ(a->FolderPicker().Name(), "boat");
  // dispatchPick hands the path to the current job, creating a project.
  a->dispatchPick(dir.Join("boat2"));
  EXPECT_EQ(a->ProjectDir(), dir.Join("boat2"));
  EXPECT_EQ(base::ReadFileText(boat + "/project.vorle").value_or(""), before);
  // The new folder takes the first recent slot, pushing boat to the second.
  EXPECT_EQ(a->Config().RecentProjectList()[1].Dir, boat);
}

TEST_F(Picking, OpeningPickedPaths) {
  const std::string boat = Project("boat", 8, 6);
  // A path naming the project file opens the folder that holds it.
  a->openPickedProject(boat + "/PROJECT.VORLE");
  EXPECT_EQ(a->ProjectDir(), boat);
  EXPECT_EQ(a->Doc().W, 8);
  std::ofstream(dir.Join("broken/project.vorle")) << "";
  ASSERT_TRUE(base::MakeDirs(dir.Join("broken")));
  // A file that is not JSON makes the open fail.
  std::ofstream(dir.Join("broken/project.vorle")) << "{ not json";
  a->openPickedProject(dir.Join("broken"));
  EXPECT_TRUE(a->Status().starts_with("could not open broken: project.vorle")) << "names the folder: " << a->Status();
  // The failed open leaves the earlier project open.
  EXPECT_EQ(a->ProjectDir(), boat) << "the open document is untouched";
}

TEST_F(Picking, NewDocumentKeepsSizeAndGrowthAndAsksWhere) {
  a->Doc().AutoGrow = true;
  const int w = a->Doc().W, h = a->Doc().H;
  a->newDocument();
  EXPECT_EQ(a->Doc().W, w);
  EXPECT_EQ(a->Doc().H, h);
  EXPECT_TRUE(a->Doc().AutoGrow);
  EXPECT_FALSE(a->hasProject());
  ASSERT_TRUE(a->DirPickerOpen());
  EXPECT_EQ(a->FolderPicker().Title(), "NEW PROJECT");
  EXPECT_EQ(a->FolderPicker().Path(), dir.Join("home/Vorlie"));
  EXPECT_EQ(a->FolderPicker().Err(), "") << "the parent to be made opens empty";
  // The suggested parent home/Vorlie is shown but not yet made.
  EXPECT_FALSE(base::Exists(dir.Join("home/Vorlie"))) << "opening the picker makes no folder";
  EXPECT_EQ(a->PickerJob(), pickerJob::CreateProject);

  // A start parent that cannot be made: the picker finds its own start.
  std::ofstream(dir.Join("home/blocker")) << "x";
  // A file sits where the parent's parent would be, so the parent can never be made and is
  // dropped.
  a->Config().SetNewProjectParent(dir.Join("home/blocker/sub"));
  a->newProjectPrompt("NEW PROJECT");
  // With no parent given, the picker starts at home.
  EXPECT_EQ(a->FolderPicker().Path(), dir.Join("home"));

  // Save As from a document without a project opens where new projects go,
  // and still makes nothing; creating the project makes its parent with it.
  a->Config().SetNewProjectParent(dir.Join("home/Vorlie"));
  a->SaveProjectAs();
  EXPECT_EQ(a->FolderPicker().Title(), "SAVE PROJECT AS");
  EXPECT_EQ(a->FolderPicker().Path(), dir.Join("home/Vorlie"));
  EXPECT_FALSE(base::Exists(dir.Join("home/Vorlie")));
  // Creating the project makes home/Vorlie along with it.
  a->dispatchPick(dir.Join("home/Vorlie/untitled"));
  EXPECT_TRUE(project::IsProject(dir.Join("home/Vorlie/untitled"))) << a->Status();
}

}  // namespace
}  // namespace app
