// Packing from outside, through the test driver: the picker it would show,
// the pack it makes (no link or pipe in it, the project untouched) and a
// destination inside the project refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "e2e.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ShellQuote;

TEST(PackProbe, PacksBesideTheProjectAndRefusesInsideIt) {
  SKIP_WITHOUT_TOOLS("jq");
  testsupport::TempDir t;
  const std::string alpha = t.Path() + "/alpha";
  const e2e::Outcome made = e2e::run(t, "-no-launcher -demo cloud -project " + ShellQuote(alpha) + " -save");
  ASSERT_EQ(made.status, 0) << made.err;
  // A pinned item the library lacks, a link out of the project and a pipe.
  ASSERT_EQ(testsupport::Run("jq '.library.items = [\"ghost\"]' " + ShellQuote(alpha + "/project.vorle") + " > " +
                             ShellQuote(t.Path() + "/p.json") + " && mv " + ShellQuote(t.Path() + "/p.json") + " " +
                             ShellQuote(alpha + "/project.vorle")),
            0);
  fs::create_symlink("/etc", alpha + "/etc-link");
  ASSERT_EQ(::mkfifo((alpha + "/pipe").c_str(), 0644), 0);
  const std::string env = "XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/cfg") + " XDG_CACHE_HOME=" +
                          ShellQuote(t.Path() + "/cache") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/data") + " ";
  const std::string out =
      e2e::sh("env " + env + ShellQuote(e2e::PackProbe()) + " " + ShellQuote(alpha) + " " + ShellQuote(t.Path() + "/out"));
  EXPECT_NE(out.find("job 7\n"), std::string::npos) << out;
  EXPECT_NE(out.find("title PACK FOR SHARING\n"), std::string::npos) << out;
  EXPECT_NE(out.find("start " + t.Path() + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("status packed 2 files into out — 1 reference could not be found"), std::string::npos) << out;
  EXPECT_EQ(e2e::sh("find " + ShellQuote(t.Path() + "/out") + " -type l -o -type p"), "");
  EXPECT_EQ(e2e::sh("cmp " + ShellQuote(alpha + "/project.vorle") + " " + ShellQuote(t.Path() + "/out/alpha/project.vorle") +
                    " && echo same"),
            "same");
  const std::string inside =
      e2e::sh("env " + env + ShellQuote(e2e::PackProbe()) + " " + ShellQuote(alpha) + " " + ShellQuote(alpha + "/sub"));
  EXPECT_NE(inside.find("status sub is inside the project — pack into a folder outside it"), std::string::npos)
      << inside;
  EXPECT_FALSE(fs::exists(alpha + "/sub"));
  // A project that cannot be opened: the driver says so and fails.
  fs::create_directories(t.Path() + "/broken");
  std::ofstream(t.Path() + "/broken/project.vorle") << "{";
  EXPECT_EQ(testsupport::Run("env " + env + ShellQuote(e2e::PackProbe()) + " " + ShellQuote(t.Path() + "/broken") + " " +
                             ShellQuote(t.Path() + "/o2") + " 2>/dev/null"),
            1);
}

}  // namespace
