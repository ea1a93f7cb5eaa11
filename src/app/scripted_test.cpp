// A scripted run (-project, -screenshot, -record) keeps the user's layout,
// theme and palette libraries on disk as it found them, as it keeps the
// configuration: every change stays in memory for the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/test_app.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using ScriptedRun = WithApp;

// Every file under root with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out[e.path().string()] = bytes.str();
  }
  return out;
}

TEST_F(ScriptedRun, WritesNoneOfTheUsersLibraryFiles) {
  // The libraries live in the configuration folder, beside config.json,
  // which a scripted run does not write either.
  const std::string folder = dir.Path() + "/cfg";
  EXPECT_TRUE(filesUnder(folder).empty()) << "the first palettes of an empty library stay in memory too";

  // What earlier runs left in the libraries: a layout, a theme, a palette.
  a->SetScriptedForTesting(false);
  a->saveLayoutAs();
  const std::string layout = a->Layouts().All().front()->ID;
  a->copyTheme("night-wave-soft");
  ASSERT_FALSE(a->Themes().All().empty());
  const std::string theme = a->Themes().All().front()->Meta.ID;
  a->newPalette();
  const std::string palette = a->Palettes().ActiveID();
  const auto before = filesUnder(folder);
  ASSERT_GE(before.size(), 3u) << "a run that is not scripted writes them";

  a->SetScriptedForTesting(true);
  a->saveLayoutAs();
  a->renameLayout(layout, "renamed");
  a->updateLayout(layout);
  a->copyTheme("night-wave-soft");
  a->deleteTheme(theme);
  a->newPalette();
  a->renamePalette(palette, "renamed");
  a->Doc().Palette->Colors[0] = {1, 2, 3, 255};
  a->savePalette(a->Palettes().ActiveID());
  a->usePalette(palette);
  a->duplicatePalette(palette);
  a->restorePalette("ceiling-bright");
  a->deletePalette(palette);
  a->deleteLayout(layout);
  EXPECT_EQ(a->Layouts().Find(layout), nullptr) << "the run itself sees its changes";
  EXPECT_EQ(a->Palettes().Find(palette), nullptr);
  EXPECT_EQ(a->Themes().Find(theme), nullptr);
  EXPECT_TRUE(filesUnder(folder) == before) << "the folders hold what they held";
}

}  // namespace
}  // namespace app
