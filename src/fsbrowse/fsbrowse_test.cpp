// Opening web pages: which addresses are accepted, which programs count as
// found, and what a found program is started with.
#include "fsbrowse/fsbrowse.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "base/file.h"
#include "base/process.h"
#include "fsbrowse/testing_test.h"
#include "testsupport.h"

namespace fsbrowse {
namespace {

using namespace std::chrono_literals;

TEST(WebURL, AcceptsOnlyWebAddressesWithAHost) {
  struct Case {
    const char* a;
    bool ok;
  } cases[] = {
      {"https://example.org", true},       {"HTTPS://example.org", true},
      {"http://example.org:8080/x?y#z", true}, {"http://user@example.org", true},
      {"http://[::1]/", true},             {"mailto:a@b", false},
      {"http://", false},                  {"http:///path", false},
      {"/home/user/page.html", false},     {"file:///etc/passwd", false},
      {"ftp://example.org", false},        {"https://exa mple.org", false},
      {"https://example.org/\n", false},   {"", false},
      {"http://:80/", false},              {"javascript:alert(1)", false},
  };
  // The streamed address names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(webURL(c.a), c.ok) << c.a;
}

class FakeOpeners : public ::testing::Test, public FakePrograms {
 protected:
  testsupport::ScopedEnv env;
};

TEST_F(FakeOpeners, AvailableOnlyWithAnExecutableOpenerOnThePath) {
  env.Set("PATH", "");
  EXPECT_FALSE(URLOpenAvailable());
  // An opener that cannot be executed is not counted as found.
  Program("xdg-open", "exit 0", 0644);  // not executable: does not count
  env.Set("PATH", bin.Path());
  EXPECT_FALSE(URLOpenAvailable());
  Program("gio");
  EXPECT_TRUE(URLOpenAvailable());
  ASSERT_EQ(availableURLOpeners().size(), 1u);
  // The found row carries the absolute path of the fake.
  EXPECT_EQ(availableURLOpeners()[0].second, bin.Join("gio"));
}

TEST_F(FakeOpeners, OpensWithTheFirstOpenerAndFallsBackWhenItFails) {
  env.Set("PATH", bin.Path());
  // Exit 3 with ignoreExit unset counts as failing, so gio is tried next.
  Program("xdg-open", "exit 3");
  Program("gio");
  // The opener gets the address as one argument with no shell, so ";" reaches it unchanged.
  ASSERT_TRUE(OpenURL("https://example.org/x;y"));  // no shell: the ";" stays in the address
  EXPECT_EQ(Args("xdg-open"), "https://example.org/x;y\n");
  EXPECT_EQ(Args("gio"), "open\nhttps://example.org/x;y\n") << "the failed opener passes to the next";
}

TEST_F(FakeOpeners, RefusedAddressesStartNothing) {
  env.Set("PATH", bin.Path());
  Program("xdg-open");
  const uint64_t before = BackgroundTries().started;
  // "$(touch x)" fails webURL at its space; the empty out folder later confirms no fake ran.
  for (const char* a : {"mailto:a@b", "http://", "/tmp/page.html", "$(touch x)"}) EXPECT_FALSE(OpenURL(a)) << a;
  env.Set("PATH", "");
  // A valid address still starts nothing when no opener is found.
  EXPECT_FALSE(OpenURL("https://example.org")) << "no opener";
  EXPECT_EQ(BackgroundTries().started, before) << "nothing was tried";
  ASSERT_TRUE(TriesOver());
  EXPECT_TRUE(testsupport::ListDir(out.Path()).empty());
}

TEST_F(FakeOpeners, AProgramStillRunningAfterThePatienceWorks) {
  Program("slow", "exec sleep 2");
  Program("bad", "exit 1");
  // The fake sleeps 2 s, past the 100 ms patience, so WaitFor runs out and the call counts as
  // working while a detached thread keeps the process.
  EXPECT_TRUE(runHelper(bin.Join("slow"), {}, false, 100ms));
  EXPECT_FALSE(runHelper(bin.Join("bad"), {}, false, 5s));
  // The same exit 1 counts as working when ignoreExit is set.
  EXPECT_TRUE(runHelper(bin.Join("bad"), {}, true, 5s)) << "a row that ignores the exit";
  // A program that cannot be started gives false.
  EXPECT_FALSE(runHelper(bin.Join("missing"), {}, false, 5s));
}

}  // namespace
}  // namespace fsbrowse
