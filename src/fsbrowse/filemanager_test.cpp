// Showing files and folders in the file manager: the D-Bus call's exact
// arguments, the URI of a path, the fallbacks in order, and nothing started
// without a program.
#include <gtest/gtest.h>
#include <unistd.h>

#include "fsbrowse/fsbrowse.h"
#include "fsbrowse/testing_test.h"

namespace fsbrowse {
namespace {

using namespace std::chrono_literals;

// The cases cover a space, the unreserved characters left alone, a comma, percent and URI
// delimiters, a two-byte UTF-8 character encoded byte by byte, and a control character.
TEST(FileURI, PercentEncodesEverythingButPlainPathCharacters) {
  struct Case {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/home/user/my art/", "file:///home/user/my%20art/"},
      {"/a/b-c_d.e~f/G9", "file:///a/b-c_d.e~f/G9"},
      {"/x,y", "file:///x%2Cy"},  // a comma would split dbus-send's array
      {"/100%/#?;&", "file:///100%25/%23%3F%3B%26"},
      {"/caf\xc3\xa9", "file:///caf%C3%A9"},
      {"/line\nbreak", "file:///line%0Abreak"},
  };
  for (const Case& c : cases) EXPECT_EQ(fileURI(c.path), c.uri) << c.path;
}

// FakePrograms gives the bin and out folders; ScopedEnv puts PATH back after each test.
class FakeFileManagers : public ::testing::Test, public FakePrograms {
 protected:
  testsupport::ScopedEnv env;
};

TEST_F(FakeFileManagers, ShowsAFileThroughTheFileManagerService) {
  // PATH holds only bin, so only the fakes written by the test can be found.
  env.Set("PATH", bin.Path());
  Program("dbus-send");
  Program("xdg-open");
  // The space in the folder name shows that the encoded URI, not the raw path, reaches dbus-send.
  const std::string file = out.Path() + "/my art/robot.glb";
  ASSERT_TRUE(Reveal(file));
  EXPECT_EQ(Args("dbus-send"),
            "--session\n--print-reply\n--reply-timeout=2000\n--dest=org.freedesktop.FileManager1\n"
            "--type=method_call\n/org/freedesktop/FileManager1\norg.freedesktop.FileManager1.ShowItems\n"
            "array:string:" + fileURI(file) + "\nstring:\n");
  EXPECT_NE(fileURI(file).find("/my%20art/robot.glb"), std::string::npos);
  // Waiting until every background task has ended makes "xdg-open never ran" known, not assumed
  // after a pause.
  ASSERT_TRUE(TriesOver());
  EXPECT_FALSE(Started("xdg-open")) << "the service worked: no fallback";
}

TEST_F(FakeFileManagers, OpensAFolderThroughTheFileManagerService) {
  env.Set("PATH", bin.Path());
  Program("dbus-send");
  ASSERT_TRUE(OpenFolder(out.Path() + "/exports"));
  const std::string args = Args("dbus-send");
  EXPECT_NE(args.find("\norg.freedesktop.FileManager1.ShowFolders\narray:string:file://" + out.Path() + "/exports\n"),
            std::string::npos)
      << args;
}

TEST_F(FakeFileManagers, FallsBackToTheOpenersOnTheFolder) {
  env.Set("PATH", bin.Path());
  // dbus-send and xdg-open both fail with ignoreExit unset, so the task goes on to gio, which
  // exits 0 and ends the series.
  Program("dbus-send", "exit 1");  // no file manager answers on the bus
  Program("xdg-open", "exit 3");
  Program("gio");
  ASSERT_TRUE(Reveal(out.Path() + "/exports/robot.glb"));
  // Args waits up to 500 × 10 ms for the fake to write its arguments.
  EXPECT_EQ(Args("xdg-open"), out.Path() + "/exports\n") << "a file's folder, as openers cannot select";
  EXPECT_EQ(Args("gio"), "open\n" + out.Path() + "/exports\n");
}

TEST_F(FakeFileManagers, OpenersGetTheFolderItself) {
  env.Set("PATH", bin.Path());
  Program("xdg-open");
  // The trailing slash is cleaned away before xdg-open gets the path.
  ASSERT_TRUE(OpenFolder(out.Path() + "/exports/"));
  EXPECT_EQ(Args("xdg-open"), out.Path() + "/exports\n");
}

TEST_F(FakeFileManagers, ARelativePathIsTakenFromTheWorkingFolder) {
  env.Set("PATH", bin.Path());
  Program("xdg-open");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(out.Path().c_str()), 0);
  // Run inside out with its result kept, so the working folder can be restored before any
  // assertion can stop the test.
  const bool started = OpenFolder("-x");  // never read as an option
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_TRUE(started);
  // "-x" becomes an absolute path under out, so the opener never reads it as an option.
  EXPECT_EQ(Args("xdg-open"), out.Path() + "/-x\n");
}

TEST_F(FakeFileManagers, NothingStartsWithoutAProgramOrAPath) {
  // The count is for the whole process, so it is compared with its value before, not with zero.
  const uint64_t before = BackgroundTries().started;
  env.Set("PATH", "");
  EXPECT_FALSE(RevealAvailable());
  EXPECT_TRUE(availableRevealers().empty());
  EXPECT_FALSE(Reveal("/tmp/x.glb"));
  EXPECT_FALSE(OpenFolder("/tmp"));
  // Mode 0644 leaves the fake unexecutable, which FindProgram does not count.
  Program("gio", "exit 0", 0644);  // not executable: does not count
  env.Set("PATH", bin.Path());
  EXPECT_FALSE(RevealAvailable());
  Program("gio");
  EXPECT_TRUE(RevealAvailable());
  ASSERT_EQ(availableRevealers().size(), 1u);
  EXPECT_EQ(availableRevealers()[0].second, bin.Join("gio"));
  // An empty path is refused even with a program found.
  EXPECT_FALSE(Reveal(""));
  EXPECT_FALSE(OpenFolder(""));
  EXPECT_EQ(BackgroundTries().started, before) << "nothing was tried";
  ASSERT_TRUE(TriesOver());
  // An empty out folder means no fake wrote its arguments, so none ran.
  EXPECT_TRUE(testsupport::ListDir(out.Path()).empty());
}

}  // namespace
}  // namespace fsbrowse
