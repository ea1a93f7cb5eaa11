// Frames folders left by killed recordings are swept; one a live writer
// holds, and one a finished recording kept, never are.
#include "movie/leftovers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file.h"
#include "movie/writer.h"
#include "testsupport.h"

namespace movie {
namespace {

namespace fs = std::filesystem;

// A child process that claims a frames folder, writes a frame into it and
// then waits to be killed. Killed (and reaped) when the object goes.
class Writer {
 public:
  explicit Writer(const std::string& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      auto claim = FramesClaim::Take(dir);
      if (claim) (void)base::WriteFileAtomic(dir + "/00000.png", std::string_view("frame"));
      const char ok = claim ? '1' : '0';
      (void)::write(fds[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    // Bounded: a child that never answers fails the test.
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    claimed_ = ::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c == '1';
    ::close(fds[0]);
  }
  ~Writer() { Kill(); }
  bool Claimed() const { return claimed_; }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool claimed_ = false;
};

void age(const std::string& path, int seconds) {
  const timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(Leftovers, FramesOfAKilledWriterGoAndALiveWritersStay) {
  const testsupport::TempDir tmp("vorlie-leftovers");
  const std::string dead = tmp.Join("a.frames"), live = tmp.Join("b.frames");
  Writer killed(dead), running(live);
  ASSERT_TRUE(killed.Claimed());
  ASSERT_TRUE(running.Claimed());
  killed.Kill();
  // Another claim on a held folder is refused, and changes nothing.
  auto again = FramesClaim::Take(live);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().What(), "another recording is writing its frames in " + live);

  EXPECT_EQ(sweepFrames(tmp.Path()), 1);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live + "/00000.png"));
  running.Kill();
  EXPECT_EQ(sweepFrames(tmp.Path()), 1);
  EXPECT_EQ(testsupport::ListDir(tmp.Path()), std::vector<std::string>{});
}

TEST(Leftovers, KeptFramesOtherFoldersAndLinksStay) {
  const testsupport::TempDir tmp("vorlie-leftovers");
  // A finished recording that kept its frames.
  {
    auto claim = FramesClaim::Take(tmp.Join("kept.frames"));
    ASSERT_TRUE(claim);
    ASSERT_TRUE(base::WriteFileAtomic(tmp.Join("kept.frames/00000.png"), std::string_view("f")));
    claim->Keep();
  }
  age(tmp.Join("kept.frames"), 3600);
  // Folders without a lock: an old empty one (its writer died before it
  // locked) goes; a fresh empty one and one that is not a frames folder stay.
  fs::create_directories(tmp.Join("old.frames"));
  age(tmp.Join("old.frames"), 3600);
  fs::create_directories(tmp.Join("fresh.frames"));
  fs::create_directories(tmp.Join("photos"));
  // A link named like a frames folder is never followed, even to a leftover.
  const std::string target = tmp.Join("elsewhere/x.frames");
  {
    Writer w(target);
    ASSERT_TRUE(w.Claimed());
  }
  fs::create_directory_symlink(target, tmp.Join("link.frames"));
  EXPECT_EQ(sweepFrames(tmp.Path()), 1);
  EXPECT_EQ(testsupport::ListDir(tmp.Path()),
            (std::vector<std::string>{"elsewhere", "fresh.frames", "kept.frames", "link.frames", "photos"}));
  EXPECT_EQ(testsupport::ListDir(tmp.Join("kept.frames")), std::vector<std::string>{"00000.png"});
  EXPECT_TRUE(fs::exists(target + "/00000.png"));
}

// A killed writer's folder goes whole, folders inside it too; a link inside
// it goes without what it names. One too deep to empty keeps its lock
// file, so it is never taken for a kept recording.
TEST(Leftovers, AKilledWritersFolderGoesWithItsOwnFolders) {
  const testsupport::TempDir tmp("vorlie-leftovers");
  const std::string dead = tmp.Join("a.frames"), deep = tmp.Join("deep.frames");
  fs::create_directories(tmp.Join("outside/keep"));
  std::ofstream(tmp.Join("outside/keep/file")) << "mine";
  {
    Writer w(dead), d(deep);
    ASSERT_TRUE(w.Claimed());
    ASSERT_TRUE(d.Claimed());
    fs::create_directories(dead + "/sub/inner");
    std::ofstream(dead + "/sub/inner/00001.png") << "frame";
    fs::create_directory_symlink(tmp.Join("outside/keep"), dead + "/sub/link");
    fs::create_directory_symlink(tmp.Join("outside"), dead + "/top-link");
    std::string path = deep;
    for (int i = 0; i < 40; ++i) path += "/d";
    fs::create_directories(path);
  }
  EXPECT_EQ(sweepFrames(tmp.Path()), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dead)));
  EXPECT_EQ(testsupport::ListDir(tmp.Join("outside/keep")), std::vector<std::string>{"file"});
  EXPECT_TRUE(fs::exists(deep + "/" + kFramesLock)) << "what cannot be emptied keeps its lock";
  // Still a leftover to the next sweep, never a kept recording.
  EXPECT_EQ(sweepFrames(tmp.Path()), 0);
  EXPECT_TRUE(fs::exists(deep + "/" + kFramesLock));
}

// A project's exports are swept only inside the project: an exports folder
// that is a link out of it is not acted through.
TEST(Leftovers, TheSweepBelowAProjectFollowsNoLink) {
  const testsupport::TempDir tmp("vorlie-leftovers");
  const std::string inside = tmp.Join("p/exports/latest/a.frames"), outside = tmp.Join("elsewhere/latest/a.frames");
  const std::string staleTmp = ".a.gif.tmp-0badc0de";
  for (const std::string& dir : {inside, outside}) {
    Writer w(dir);
    ASSERT_TRUE(w.Claimed());
    const std::string t = base::DirName(dir) + "/" + staleTmp;
    std::ofstream(t) << "x";
    age(t, 3600);
  }
  fs::create_directories(tmp.Join("q"));
  fs::create_directory_symlink(tmp.Join("elsewhere"), tmp.Join("q/exports"));

  SweepLeftoversBelow(tmp.Join("q"), tmp.Join("q/exports/latest"));
  SweepLeftoversBelow(tmp.Join("q"), tmp.Join("q/exports"));
  EXPECT_EQ(testsupport::ListDir(tmp.Join("elsewhere/latest")), (std::vector<std::string>{staleTmp, "a.frames"}));
  // Nor a folder that is not inside the root at all.
  SweepLeftoversBelow(tmp.Join("q"), tmp.Join("elsewhere/latest"));
  SweepLeftoversBelow(tmp.Join("q"), tmp.Join("q/../elsewhere/latest"));
  EXPECT_EQ(testsupport::ListDir(tmp.Join("elsewhere/latest")), (std::vector<std::string>{staleTmp, "a.frames"}));

  SweepLeftoversBelow(tmp.Join("p") + "/", tmp.Join("p/exports/latest"));
  EXPECT_EQ(testsupport::ListDir(tmp.Join("p/exports/latest")), std::vector<std::string>{});
}

// A recording's own sweep before its take reaches the stems' folder from the
// project: through an exports folder that is a link out of the project it
// removes nothing outside; inside the project it sweeps as before.
TEST(Leftovers, ARecordingsSweepActsFromTheProjectFolder) {
  struct sweepCase {
    const char* name;
    bool linked;  // the project's exports folder is a link to elsewhere
    std::vector<std::string> left;
  };
  const std::string staleTmp = ".a.gif.tmp-0badc0de";
  const sweepCase cases[] = {
      {"exports linked out of the project", true, {staleTmp, "a.frames", "clip.frames"}},
      {"exports inside the project", false, {"clip.frames"}},
  };
  for (const sweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::TempDir tmp("vorlie-leftovers");
    const std::string project = tmp.Join("p");
    const std::string exports = c.linked ? tmp.Join("elsewhere") : project + "/exports";
    {
      Writer killed(exports + "/latest/a.frames");
      ASSERT_TRUE(killed.Claimed());
    }
    const std::string t = exports + "/latest/" + staleTmp;
    std::ofstream(t) << "x";
    age(t, 3600);
    if (c.linked) {
      fs::create_directories(project);
      fs::create_directory_symlink(exports, project + "/exports");
    }
    Want want;
    want.GIF = ".gif";
    want.Root = project;
    auto w = New({project + "/exports/latest/clip"}, 12, want);
    ASSERT_TRUE(w) << w.error().What();
    EXPECT_EQ(testsupport::ListDir(exports + "/latest"), c.left);
    w->Abandon();
  }
}

}  // namespace
}  // namespace movie
