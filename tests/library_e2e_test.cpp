// The user's library folders and a scripted run of the real program: a run
// with -project, and a headless save or export with -open (like -screenshot
// and -record), writes none of their files, the first palettes of an empty
// library included. A run that is not scripted fills that library as it
// always did (the palette library's own tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Every file under dir, relative to it; none when there is no dir.
std::vector<std::string> filesUnder(const std::string& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).string());
  return names;
}

TEST(LibraryFolders, AScriptedRunWritesNoLibraryFile) {
  testsupport::TempDir t;
  // Neither run opens a window.
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY";
  const std::string project = ShellQuote(t.Join("p"));
  const Outcome save = run(t, "-demo layers -project " + project + " -save", noDisplay);
  ASSERT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(filesUnder(t.Join("cfg/vorlie")), std::vector<std::string>{});

  const Outcome exported = run(t, "-open " + project + " -export", noDisplay);
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(filesUnder(t.Join("cfg/vorlie")), std::vector<std::string>{});
}

}  // namespace
