// The system file dialog: the argument lists of each program, and what comes
// back from fake dialogs on a PATH of the test's own (no real dialog ever
// starts).
#include "fsbrowse/native.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "base/file.h"
#include "base/process.h"
#include "testsupport.h"

namespace fsbrowse {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

TEST(NativeArgs, EachProgramsArgumentList) {
  // The folder request has an extension, to show that folder arguments ignore Exts.
  const NativeRequest folder{"Choose a folder — Vorlie", "/home/u", false, {".png"}};
  const NativeRequest files{"T", "/home/u/", true, {".png", "jpg", "*.gif", ""}};
  // An empty start gives "--filename=" to zenity and an empty positional argument to kdialog.
  const NativeRequest anyFile{"T", "", true, {}};
  struct Case {
    const char* what;
    Args got, want;
  } cases[] = {
      {"zenity folder", zenityArgs(folder),
       {"--file-selection", "--title=Choose a folder — Vorlie", "--filename=/home/u/", "--directory"}},
      {"zenity files", zenityArgs(files),
       {"--file-selection", "--title=T", "--filename=/home/u/", "--file-filter=*.png *.jpg *.gif | *.png *.jpg *.gif"}},
      {"zenity any file", zenityArgs(anyFile), {"--file-selection", "--title=T", "--filename="}},
      {"kdialog folder", kdialogArgs(folder), {"--getexistingdirectory", "/home/u", "--title", "Choose a folder — Vorlie"}},
      {"kdialog files", kdialogArgs(files), {"--getopenfilename", "/home/u/", "*.png *.jpg *.gif", "--title", "T"}},
      {"kdialog any file", kdialogArgs(anyFile), {"--getopenfilename", "", "--title", "T"}},
      {"patterns", starPatterns({".png", "jpg", "*.gif", ""}), {"*.png", "*.jpg", "*.gif"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The table has three rows, with qarma last.
  ASSERT_EQ(nativePickers().size(), 3u);
  EXPECT_EQ(nativePickers()[2].name, "qarma");
  EXPECT_EQ(nativePickers()[2].args(files), zenityArgs(files)) << "qarma takes zenity's arguments";
}

// A folder of fake dialogs on PATH; each logs its arguments, one a line.
class FakeDialogs : public ::testing::Test {
 protected:
  // Only the test's fakes are on PATH, and the pick limit is saved so TearDown can restore it.
  void SetUp() override {
    env.Set("PATH", bin.Path());
    saved = nativePickLimit;
  }
  void TearDown() override { nativePickLimit = saved; }
  void Program(const std::string& name, const std::string& body, unsigned mode = 0755) {
    const std::string path = bin.Join(name);
    // The fake sets its own PATH so its shell commands are found despite the test's PATH, and
    // writes its arguments into the log folder under its name.
    std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do echo \"$a\"; done > " << log.Join(name) << "\n"
                        << body << "\n";
    ::chmod(path.c_str(), mode);
  }
  // "<not started>" stands for a fake that never wrote its log.
  std::string Log(const std::string& name) { return base::ReadFileText(log.Join(name)).value_or("<not started>"); }
  // The fake's pid, as it wrote it; the process must be gone (killed and
  // reaped: a zombie would still answer kill 0).
  void ExpectGone() {
    const int pid = testsupport::WaitForPid(log.Join("pid"));
    ASSERT_GT(pid, 0) << "the fake wrote no pid";
    // kill with signal 0 fails with ESRCH only once no such process exists, so a killed but
    // unreaped child would fail here.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  testsupport::TempDir bin, log;
  testsupport::ScopedEnv env;
  std::chrono::milliseconds saved{};
};

TEST_F(FakeDialogs, TheAnswerIsTheFirstPathTrimmed) {
  struct Case {
    const char* body;
    const char* want;
  } cases[] = {
      {"printf '/home/u/p\\n'", "/home/u/p"},
      {"printf '  /x|/y\\n'", "/x"},
      {"printf '/a\\n/b\\n'", "/a"},
      {"printf ' /sp ace /|'", "/sp ace /"},
      {"printf '/p\\n'; exit 1", ""},
      {"printf '  \\n\\t'", ""},
      {"exit 0", ""},
      {"head -c 100000 /dev/zero | tr '\\0' x", ""},  // garbage over the bound: cut, never a path
      {"read x; echo \"eof:$?\"", "eof:1"},          // standard input is empty at once
  };
  // Each case rewrites the zenity fake before a folder pick.
  for (const Case& c : cases) {
    Program("zenity", c.body);
    const std::string got = PickNative({"T", "/s", false, {}});
    // 100000 "x" bytes with no newline are cut to the bound, so only the length is checked.
    if (std::string_view(c.body).starts_with("head")) {
      EXPECT_GT(got.size(), 0u);
      EXPECT_LE(got.size(), 2u * PATH_MAX) << "read up to a bound, the rest drained";
    } else {
      // The "read" case expects "eof:1": the dialog's standard input gives end of file at once.
      EXPECT_EQ(got, c.want) << c.body;
    }
  }
}

TEST_F(FakeDialogs, FirstFoundRowWinsAndTheStartIsAbsolute) {
  Program("qarma", "echo /q");
  Program("kdialog", "echo /k");
  // zenity is absent, so kdialog, the first found row, answers before qarma.
  EXPECT_EQ(PickNative({"T", "rel", false, {}}), "/k");
  char cwd[PATH_MAX];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // The relative start "rel" reaches kdialog joined to the test's working folder.
  EXPECT_EQ(Log("kdialog"), "--getexistingdirectory\n" + base::JoinPath(cwd, "rel") + "\n--title\nT\n")
      << "a relative start could be read as an option";
  ::unlink(bin.Join("kdialog").c_str());
  EXPECT_EQ(PickNative({"T", "/s", true, {".png"}}), "/q");
  // qarma gets zenity's arguments, with "/" added to the start folder.
  EXPECT_EQ(Log("qarma"), "--file-selection\n--title=T\n--filename=/s/\n--file-filter=*.png | *.png\n");
}

TEST_F(FakeDialogs, NothingUsableOnThePathGivesNoDialog) {
  testsupport::TempDir cwd;
  ASSERT_TRUE(base::MakeDirs(cwd.Join("bin")));
  // A zenity in the working folder and in its bin subfolder would be found only through the empty,
  // "." and "bin" entries of PATH.
  for (const std::string& p : {cwd.Join("zenity"), cwd.Join("bin/zenity")}) {
    std::ofstream(p) << "#!/bin/sh\necho /from-cwd\n";
    ::chmod(p.c_str(), 0755);
  }
  Program("kdialog", "echo /k", 0644);  // not executable
  char old[PATH_MAX];
  ASSERT_TRUE(::getcwd(old, sizeof old));
  ASSERT_EQ(::chdir(cwd.Path().c_str()), 0);
  // The PATH entries are an empty one, ".", the relative "bin", then bin, where only an
  // unexecutable kdialog lies.
  env.Set("PATH", ":.:bin:" + bin.Path());
  const bool available = NativePickerAvailable();
  const std::string got = PickNative({"T", "/", false, {}});
  // The working folder is restored before the expectations run.
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_FALSE(available);
  EXPECT_EQ(got, "");
}

// The fakes below hang for longer than a test may take: a pick that waited
// for them would end the test at its limit.
TEST_F(FakeDialogs, AHangingDialogIsKilledAtTheLimit) {
  // exec keeps the shell's pid for sleep, so the pid written is the process that must be killed.
  Program("zenity", "echo $$ > " + log.Join("pid") + "; exec sleep 3000");
  // 300 ms ends the pick long before the fake's sleep would.
  nativePickLimit = 300ms;
  EXPECT_EQ(PickNative({"T", "/", false, {}}), "");
  ExpectGone();
}

TEST_F(FakeDialogs, AStopRequestEndsTheDialogAtOnce) {
  Program("zenity", "echo $$ > " + log.Join("pid") + "; exec sleep 3000");
  std::stop_source stop;
  std::string got = "<unset>";
  // PickNative blocks, so it runs on a thread of its own while the test requests the stop.
  std::thread t([&] { got = PickNative({"T", "/", false, {}}, stop.get_token()); });
  // Waiting for the pid ensures the dialog is running before the stop is requested.
  EXPECT_GT(testsupport::WaitForPid(log.Join("pid")), 0) << "the dialog did not start within 30 s";
  stop.request_stop();
  t.join();
  // A stopped pick gives "", replacing the "<unset>" marker.
  EXPECT_EQ(got, "");
  ExpectGone();
}

}  // namespace
}  // namespace fsbrowse
