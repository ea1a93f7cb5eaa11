// The shared test helpers themselves: quoting survives every character the
// shell treats specially, exit statuses come back as the program gave them,
// and temporary folders go away with their contents.
#include "testsupport.h"

#include "alloc_count.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

TEST(ShellQuote, EchoGivesBackEveryString) {
  for (std::string s : {"", "plain", "two words", "it's", "''", "a'b'c", "$HOME `id` $(id) \\ \" * ? ; & | > <",
                        "line\nbreak", "-n"}) {
    std::string out;
    EXPECT_EQ(testsupport::Run("printf %s " + ShellQuote(s), &out), 0) << s;
    EXPECT_EQ(out, s);
  }
}

TEST(Run, ExitStatusAndOutput) {
  std::string out;
  EXPECT_EQ(testsupport::Run("echo one; echo two >&2; exit 3", &out), 3);
  EXPECT_EQ(out, "one\n");
  out.clear();
  EXPECT_EQ(testsupport::Run(std::vector<std::string>{"printf", "%s|%s", "a b", "it's"}, &out), 0);
  EXPECT_EQ(out, "a b|it's");
  EXPECT_EQ(testsupport::Run(std::vector<std::string>{"no-such-program-vorlie"}), -1);
  EXPECT_EQ(testsupport::Run("kill -TERM $$"), 128 + 15);
  EXPECT_EQ(testsupport::Run(std::vector<std::string>{}), -1);
}

TEST(HaveTool, FindsProgramsOnPath) {
  EXPECT_TRUE(HaveTool("sh"));
  EXPECT_TRUE(HaveTool("/bin/sh"));
  EXPECT_FALSE(HaveTool("no-such-program-vorlie"));
  EXPECT_FALSE(HaveTool(""));
}

TEST(TempDir, RemovedWithReadOnlyContents) {
  std::string path;
  {
    TempDir dir("testsupport");
    path = dir.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(dir.Join("a"), path + "/a");
    fs::create_directories(dir.Join("a/b"));
    std::ofstream(dir.Join("a/b/f")) << "x";
    ::chmod(dir.Join("a/b").c_str(), 0500);
    ::chmod(dir.Join("a").c_str(), 0);
    EXPECT_EQ(ListDir(path), std::vector<std::string>{"a"});
  }
  EXPECT_FALSE(fs::exists(path));
}

// Inside the scope a folder without write permission refuses a new file,
// whoever runs the test; afterwards the thread is as it was.
TEST(NoPermissionOverride, AReadOnlyFolderRefusesEvenRoot) {
  TempDir dir("testsupport");
  fs::create_directories(dir.Join("ro"));
  ::chmod(dir.Join("ro").c_str(), 0555);
  // 0 when the file was made, else the error number.
  const auto make = [&](const char* name) {
    const int fd = ::open(dir.Join(std::string("ro/") + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int err = fd < 0 ? errno : 0;
    if (fd >= 0) ::close(fd);
    return err;
  };
  {
    NoPermissionOverride scope;
    EXPECT_EQ(make("inside"), EACCES);
  }
  if (::geteuid() == 0) {
    EXPECT_EQ(make("after"), 0) << "root's reach comes back";
  }
  ::chmod(dir.Join("ro").c_str(), 0755);
}

TEST(TempDir, HonoursTmpdir) {
  TempDir outer;
  ScopedEnv env;
  env.Set("TMPDIR", outer.Path());
  TempDir inner("x");
  EXPECT_EQ(fs::path(inner.Path()).parent_path(), outer.Path());
}

TEST(ScopedEnv, PutsVariablesBack) {
  ::setenv("VORLIE_TS_A", "a", 1);
  ::unsetenv("VORLIE_TS_B");
  {
    ScopedEnv env;
    env.Set("VORLIE_TS_A", "1");
    env.Set("VORLIE_TS_A", "2");
    env.Set("VORLIE_TS_B", "b");
    env.Unset("VORLIE_TS_A");
    EXPECT_EQ(std::getenv("VORLIE_TS_A"), nullptr);
    EXPECT_STREQ(std::getenv("VORLIE_TS_B"), "b");
  }
  EXPECT_STREQ(std::getenv("VORLIE_TS_A"), "a");
  EXPECT_EQ(std::getenv("VORLIE_TS_B"), nullptr);
  ::unsetenv("VORLIE_TS_A");
}

TEST(MagickRGBA, ReadsPixelsTopDown) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is missing";
  TempDir dir;
  const std::string file = dir.Join("it's.png");
  ASSERT_EQ(testsupport::Run("convert -size 1x1 xc:'#ff000080' xc:'#00ff00' -append PNG32:" + ShellQuote(file)), 0);
  EXPECT_EQ(MagickRGBA(file), (std::vector<uint8_t>{255, 0, 0, 128, 0, 255, 0, 255}));
}

// Every form of operator new counts once, on the calling thread only; work
// without heap memory counts nothing.
TEST(AllocCounter, CountsEveryFormOnThisThreadOnly) {
  AllocCounter count;
  std::string small = "short";
  EXPECT_EQ(count.Allocations(), 0u);
  void* plain = ::operator new(8);
  void* array = ::operator new[](8);
  void* aligned = ::operator new(8, std::align_val_t{64});
  void* quiet = ::operator new(8, std::nothrow);
  void* quietAligned = ::operator new[](8, std::align_val_t{64}, std::nothrow);
  EXPECT_EQ(count.Allocations(), 5u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(quietAligned) % 64, 0u);
  ::operator delete(plain);
  ::operator delete[](array);
  ::operator delete(aligned, std::align_val_t{64});
  ::operator delete(quiet, std::nothrow);
  ::operator delete[](quietAligned, std::align_val_t{64}, std::nothrow);
  small.assign(100, 'x');
  EXPECT_EQ(count.Allocations(), 6u);

  // Starting a thread allocates here, so count only while the other thread
  // allocates.
  std::atomic<int> stage{0};
  std::thread other([&] {
    while (stage.load() != 1) std::this_thread::yield();
    std::string text(100, 'y');
    stage = text.size() == 100 ? 2 : 3;
  });
  AllocCounter mine;
  stage = 1;
  while (stage.load() == 1) std::this_thread::yield();
  EXPECT_EQ(mine.Allocations(), 0u);
  other.join();
}

}  // namespace
}  // namespace testsupport
