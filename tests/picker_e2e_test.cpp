// The folder picker from the command line: -show-picker opens it on the
// start folder, naming the projects there, with the sidebar's places.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ShellQuote;

TEST(PickerRun, ShowPickerListsTheProjectsOfTheStartFolder) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is missing";
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home";
  fs::create_directories(home);
  const std::string env = "HOME=" + ShellQuote(home) + " LANG=C.UTF-8";
  const std::string base = "-no-launcher -width 1280 -height 800 ";
  e2e::Outcome o = e2e::run(t, base + "-demo cloud -project " + ShellQuote(home + "/Vorlie/zeta") + " -save", env);
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string shot = t.Path() + "/p.png";
  o = e2e::run(t, base + "-show-picker -screenshot " + ShellQuote(shot) + " -frames 20", env);
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("picker.png", shot);
  const std::string text = e2e::readText(shot, "", 200);
  for (const char* want : {"OPEN A PROJECT", "zeta", "Home", "Filesystem"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  }
  EXPECT_FALSE(fs::exists(e2e::configPath(t))) << "a screenshot run writes no configuration";
}

TEST(PickerRun, ShowNewProjectSuggestsTheTitle) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is missing";
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home";
  fs::create_directories(home);
  const std::string shot = t.Path() + "/n.png";
  const e2e::Outcome o = e2e::run(t, "-no-launcher -width 1280 -height 800 -show-new-project -screenshot " +
                                         ShellQuote(shot) + " -frames 20",
                                  "HOME=" + ShellQuote(home) + " LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("new-project.png", shot);
  const std::string text = e2e::readText(shot, "", 200);
  for (const char* want : {"NEW PROJECT", "untitled", "Create"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  }
  EXPECT_TRUE(fs::is_directory(home + "/Vorlie")) << "the parent of new projects is made";
}

}  // namespace
