#pragma once
// Tests on an X server of their own. Real input (xdotool, through XTEST)
// goes to whichever window has the focus, and the focus follows the window
// that opened last: on a shared server a key could land in another test's
// window. A test that sends real input, or changes the server's state, so
// runs twice: the parent run starts the same test again on a server of its
// own (RunSelfOnOwnXServer) with a variable set, and passes when that child
// passes; the child does the steps.
//
//   TEST(SomeInput, Steps) {
//     RUN_ON_OWN_X_SERVER("VORLIE_SOME_INPUT_CHILD", "xdotool", "jq");
//     ... the child's steps ...
//   }
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "testsupport.h"

namespace testsupport {

// The tools of the list that are not installed, as "a, b" ("" when every
// one is).
inline std::string MissingTools(std::initializer_list<std::string_view> tools) {
  std::string out;
  for (std::string_view t : tools) {
    if (HaveTool(t)) continue;
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

// True in the parent run, which has run the test again on a server of its
// own with childVar set and checked its result; false in that child. The
// test is the one running now unless one is named.
inline bool RanOnOwnXServer(const char* childVar, std::string test = {}) {
  if (std::getenv(childVar)) return false;
  if (test.empty()) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    test = std::string(info->test_suite_name()) + "." + info->name();
  }
  std::string out;
  EXPECT_TRUE(RunSelfOnOwnXServer(childVar, test, &out)) << out;
  return true;
}

// Sends xdotool these words, then asks the server a question: once it
// answers, the server has handed every event before it to the windows.
// Answers "" when both went through, else what xdotool said.
inline std::string SendXInput(const std::string& words) {
  std::string out;
  const int rc = Run("xdotool " + words + " 2>&1 && xdotool getmouselocation >/dev/null 2>&1", &out);
  return rc == 0 ? std::string() : "xdotool " + words + ": " + (out.empty() ? "failed" : out);
}

}  // namespace testsupport

// In a test's body: skips the test, naming what is missing, when a program
// of the list is not installed.
#define SKIP_WITHOUT_TOOLS(...)                                                                      \
  do {                                                                                               \
    if (const std::string missing_ = ::testsupport::MissingTools({__VA_ARGS__}); !missing_.empty()) \
      GTEST_SKIP() << "missing: " << missing_;                                                       \
  } while (0)

// In a test's body: skips when a tool of the list (or, in the parent, Xvfb)
// is missing; in the parent, runs the test on a server of its own, checks
// it and returns; in the child, goes on.
#define RUN_ON_OWN_X_SERVER(childVar, ...)                                                              \
  do {                                                                                                  \
    SKIP_WITHOUT_TOOLS(__VA_ARGS__);                                                                    \
    if (!std::getenv(childVar) && !::testsupport::HaveTool("Xvfb")) GTEST_SKIP() << "missing: Xvfb"; \
    if (::testsupport::RanOnOwnXServer(childVar)) return;                                               \
  } while (0)
