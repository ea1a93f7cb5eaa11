// The project folder: path rules, the exports layout, Open and SaveTo.
#include "project/folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/file.h"
#include "project/file.h"
#include "testsupport.h"

namespace project {
namespace {

class ProjectFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp_.Path().empty()); }
  std::string Path(const std::string& name) const { return tmp_.Join(name); }
  void Touch(const std::string& path) { std::ofstream(path) << "x"; }

  testsupport::TempDir tmp_{"project_folder_test"};
};

TEST(ProjectPaths, DirOf) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/robot/project.vorle", "/home/a/robot"},
      {"/home/a/robot/PROJECT.VORLE", "/home/a/robot"},
      {"/home/a/robot/other.Vorle", "/home/a/robot"},
      {"/home/a/robot/", "/home/a/robot"},
      {"/home/a//robot/./x/..", "/home/a/robot"},
      {"robot/project.vorle", "robot"},
      {"project.vorle", "."},
      {"/home/a/robot.vorle.d", "/home/a/robot.vorle.d"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(DirOf(in), want) << in;
}

TEST(ProjectPaths, TitleFallback) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/robot", "robot"}, {"/home/a/robot/", "robot"}, {"/", "untitled"},
      {".", "untitled"},          {"", "untitled"},             {"a/b/../c", "c"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(TitleFallback(in), want) << in;
}

TEST(ProjectPaths, LayoutNames) {
  const Layout l{"/p/robot/"};
  EXPECT_EQ(l.File(), "/p/robot/project.vorle");
  EXPECT_EQ(l.Exports(), "/p/robot/exports");
  EXPECT_EQ(l.Latest(), "/p/robot/exports/latest");
  EXPECT_EQ(l.LatestStem("robot"), "/p/robot/exports/latest/robot");

  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 15;
  t.tm_min = 4;
  t.tm_sec = 5;
  EXPECT_EQ(l.ArchiveStem("robot", t), "/p/robot/exports/2026-01-02_150405_robot");
  t.tm_hour = 0;
  EXPECT_EQ(l.ArchiveStem("robot", t), "/p/robot/exports/2026-01-02_000405_robot");
  // A slug that is not one cannot lead a stem out of its folder.
  EXPECT_EQ(l.LatestStem("../../etc/x"), "/p/robot/exports/latest/etc_x");
  EXPECT_EQ(l.LatestStem(""), "/p/robot/exports/latest/untitled");
}

TEST(ProjectPaths, ArchiveStemsOfOneSecondAgree) {
  const Layout l{"/p"};
  using namespace std::chrono;
  const auto t = system_clock::time_point(seconds(1767366245));
  EXPECT_EQ(l.ArchiveStem("a", t), l.ArchiveStem("a", t + milliseconds(999)));
  EXPECT_NE(l.ArchiveStem("a", t), l.ArchiveStem("a", t + seconds(1)));
  // The local time of the machine, as the C library gives it.
  const std::time_t secs = 1767366245;
  std::tm local{};
  localtime_r(&secs, &local);
  char want[64];
  std::strftime(want, sizeof want, "/p/exports/%Y-%m-%d_%H%M%S_a", &local);
  EXPECT_EQ(l.ArchiveStem("a", t), want);
}

TEST_F(ProjectFolder, IsProject) {
  EXPECT_FALSE(IsProject(""));
  EXPECT_FALSE(IsProject(Path("missing")));
  std::filesystem::create_directories(Path("empty"));
  EXPECT_FALSE(IsProject(Path("empty")));
  std::filesystem::create_directories(Path("odd/project.vorle"));
  EXPECT_FALSE(IsProject(Path("odd")));  // the project file is a folder
  std::filesystem::create_directories(Path("pipe"));
  ASSERT_EQ(::mkfifo(Path("pipe/project.vorle").c_str(), 0600), 0);
  EXPECT_FALSE(IsProject(Path("pipe")));
  std::filesystem::create_directories(Path("zero"));
  std::filesystem::create_symlink("/dev/zero", Path("zero/project.vorle"));
  EXPECT_FALSE(IsProject(Path("zero")));
  std::filesystem::create_directories(Path("real"));
  Touch(Path("real/project.vorle"));
  EXPECT_TRUE(IsProject(Path("real")));
  EXPECT_TRUE(IsProject(Path("real/")));
}

TEST_F(ProjectFolder, SaveToCreatesTheFolderAndOpenReadsIt) {
  auto d = doc::New(3, 2);
  d->Title = "Deep";
  d->Layers[0]->Pixels[4] = {1, 2, 3, 255};
  const std::string folder = Path("a/b/deep");
  auto written = SaveTo(folder, *d);
  ASSERT_TRUE(written.has_value()) << written.error().What();
  EXPECT_EQ(*written, folder + "/project.vorle");
  EXPECT_TRUE(IsProject(folder));

  for (const std::string& path : {folder, folder + "/", folder + "/project.vorle"}) {
    SCOPED_TRACE(path);
    auto back = Open(path);
    ASSERT_TRUE(back.has_value()) << back.error().What();
    EXPECT_EQ((*back)->Title, "Deep");
    EXPECT_EQ((*back)->Layers[0]->Pixels[4], (doc::Color{1, 2, 3, 255}));
  }
  EXPECT_EQ(DirOf(folder + "/Project.VORLE"), folder);

  // Open passes Load's error on unchanged.
  auto none = Open(Path("nothing"));
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().What(), Load(Path("nothing/project.vorle")).error().What());
}

TEST_F(ProjectFolder, SaveToRefusals) {
  auto d = doc::New(2, 2);
  auto r = SaveTo("", *d);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "no project folder to save into");
  EXPECT_FALSE(base::Exists("project.vorle"));

  // The folder is a file: refused, and the file is left as it was.
  Touch(Path("plain"));
  r = SaveTo(Path("plain"), *d);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What().rfind("creating the project folder: ", 0), 0u) << r.error().What();
  EXPECT_EQ(*base::ReadFileText(Path("plain")), "x");
}

TEST_F(ProjectFolder, EnsureExports) {
  const Layout l{Path("proj")};
  ASSERT_TRUE(l.EnsureExports().has_value());
  EXPECT_TRUE(base::IsDir(l.Latest()));
  Touch(l.Latest() + "/kept.glb");
  ASSERT_TRUE(l.EnsureExports().has_value());  // already there: nothing changes
  EXPECT_TRUE(base::Exists(l.Latest() + "/kept.glb"));

  Touch(Path("blocked"));
  auto st = Layout{Path("blocked")}.EnsureExports();
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().What().rfind("creating the exports folder: ", 0), 0u) << st.error().What();
}

// One writer per project: a second claim on a folder (another process, or
// another open here) finds it held; letting go, or the holder's end, frees
// it; the holder claiming its own folder again keeps it.
TEST_F(ProjectFolder, OneClaimHoldsAFolder) {
  std::filesystem::create_directories(Path("p"));
  Claim first, second;
  Claim::Take(first, Path("p"));
  EXPECT_EQ(first.Is, Claim::State::Held);
  Claim::Take(second, Path("p"));
  EXPECT_EQ(second.Is, Claim::State::Elsewhere) << "held by the first";
  Claim::Take(first, Path("p"));
  EXPECT_EQ(first.Is, Claim::State::Held) << "its own folder again: not refused by its own lock";
  Claim::Take(second, Path("p"));
  EXPECT_EQ(second.Is, Claim::State::Elsewhere);

  // The first moves to another folder: this one is free.
  std::filesystem::create_directories(Path("q"));
  Claim::Take(first, Path("q"));
  EXPECT_EQ(first.Is, Claim::State::Held);
  Claim::Take(second, Path("p"));
  EXPECT_EQ(second.Is, Claim::State::Held);

  // A holder that ends (here: lets go) frees the folder at once.
  { Claim gone = std::move(second); }
  Claim third;
  Claim::Take(third, Path("p"));
  EXPECT_EQ(third.Is, Claim::State::Held);
  third.Release();
  EXPECT_EQ(third.Is, Claim::State::None);

  // A folder that is not there is claimed unguarded, never refused.
  Claim none;
  Claim::Take(none, Path("missing"));
  EXPECT_EQ(none.Is, Claim::State::Unlockable);
}

// The stamp a save or an open leaves tells the file this program wrote from
// one another program put in its place, whatever its size and time.
TEST_F(ProjectFolder, TheStampKnowsTheFileItWasMadeFor) {
  auto d = doc::New(3, 2);
  DiskStamp saved;
  ASSERT_TRUE(SaveTo(Path("p"), *d, &saved).has_value());
  const std::string file = Path("p/project.vorle");
  ASSERT_TRUE(saved.Known);
  EXPECT_TRUE(saved.Matches(file)) << "its own save";
  DiskStamp opened;
  ASSERT_TRUE(Open(Path("p"), nullptr, &opened).has_value());
  EXPECT_TRUE(opened.Matches(file));
  EXPECT_EQ(opened.Digest, saved.Digest);

  const std::string bytes = *base::ReadFileText(file);
  struct change {
    const char* what;
    std::string text;
    bool same;
  } changes[] = {
      {"written again with the same bytes (a later time)", bytes, true},
      {"one byte changed, same size", std::string(bytes).replace(bytes.find('{'), 1, " "), false},
      {"longer", bytes + "\n", false},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    std::ofstream(file) << c.text;
    // A time the stamp cannot have seen.
    ::timespec times[2] = {{0, UTIME_OMIT}, {saved.ChangedNs / 1000000000 + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(saved.Matches(file), c.same);
  }
  std::filesystem::remove(file);
  EXPECT_TRUE(saved.Matches(file)) << "removed by hand: a save loses nothing";
  EXPECT_TRUE(DiskStamp{}.Matches(file)) << "nothing known";
}

}  // namespace
}  // namespace project
