/*
 * Checks the shared export helpers. Stems lists the archive stem and adds latest only when it is
 * set. writeFile makes missing folders at 0755, writes files at 0644, replaces a file whole, and
 * names the folder or the file when it fails. encodePNG round-trips straight-alpha pixels, and
 * boundsOf takes per-axis extremes over complete triples.
 */
#include "export/targets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file.h"
#include "export/glb/testing_test.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace exporter {
namespace {

TEST(Targets, StemsListArchiveFirst) {
  EXPECT_EQ((Targets{"/p/exports/a", "/p/exports/latest/s"}.Stems()),
            (std::vector<std::string>{"/p/exports/a", "/p/exports/latest/s"}));
  EXPECT_EQ((Targets{"/p/exports/a", ""}.Stems()), (std::vector<std::string>{"/p/exports/a"}));
  // The archive stem is listed even when it is empty; only an empty Latest is dropped.
  EXPECT_EQ((Targets{"", ""}.Stems()), (std::vector<std::string>{""}));
}

// Answers a path's permission bits; a failed stat is reported with the path and answers 0.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

TEST(WriteFile, CreatesFoldersAndReplacesTheFile) {
  testsupport::TempDir tmp("vorlie-export");
  const std::string& dir = tmp.Path();
  // A 022 umask keeps the created modes at exactly 0755 and 0644, whatever the runner's umask is.
  const mode_t old = ::umask(022);
  const std::string deep = dir + "/a/b/c/file.bin";
  ASSERT_TRUE(writeFile(deep, "first version").has_value());
  EXPECT_EQ(*base::ReadFileText(deep), "first version");
  EXPECT_EQ(modeOf(dir + "/a/b/c"), 0755u);
  EXPECT_EQ(modeOf(deep), 0644u);
  // A shorter write replaces the whole file and leaves nothing beside it.
  ASSERT_TRUE(writeFile(deep, "second").has_value());
  EXPECT_EQ(*base::ReadFileText(deep), "second");
  EXPECT_EQ(modeOf(deep), 0644u);
  // Only file.bin is left, so the temporary was renamed away.
  EXPECT_EQ(testsupport::ListDir(dir + "/a/b/c"), (std::vector<std::string>{"file.bin"}));
  ::umask(old);
}

TEST(WriteFile, BareFileNameGoesToTheCurrentFolder) {
  testsupport::TempDir tmp("vorlie-export");
  const std::string& dir = tmp.Path();
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // A name without a slash writes into ".", making no folder; the old folder is restored before
  // the result is checked.
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  auto st = writeFile("bare.txt", "x");
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(*base::ReadFileText(dir + "/bare.txt"), "x");
}

TEST(WriteFile, FailuresNameTheFolderOrTheFile) {
  testsupport::TempDir tmp("vorlie-export");
  const std::string& dir = tmp.Path();
  ASSERT_TRUE(writeFile(dir + "/plain", "not a folder").has_value());
  // plain is a file, so making plain/x fails and the error names that folder, the path up to the
  // last slash.
  auto st = writeFile(dir + "/plain/x/y.glb", "data");
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().What().rfind("creating " + dir + "/plain/x: ", 0), 0u) << st.error().What();
  ASSERT_TRUE(base::MakeDirs(dir + "/folder").has_value());
  // The path is an existing folder whose parent exists, so the failure comes from the write and
  // names the path.
  st = writeFile(dir + "/folder", "data");
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().What().rfind("writing " + dir + "/folder: ", 0), 0u) << st.error().What();
}

TEST(EncodePNG, RoundTripsStraightAlpha) {
  rl::Image img;
  img.width = 3, img.height = 2;
  // Six pixels, 24 bytes; alpha 128 and alpha 0 with colour kept must come back unchanged.
  img.data = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  auto png = encodePNG(img);
  ASSERT_TRUE(png.has_value());
  auto back = rl::LoadImageFromMemory(rl::ImageFormat::Png, *png);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->data, img.data);
}

TEST(BoundsOf, PerAxisOverCompleteTriples) {
  using A = std::array<float, 3>;
  // (1, 2, 3) and (-1, 5, 0) give mins (-1, 2, 0) and maxes (1, 5, 3).
  EXPECT_EQ(boundsOf(std::vector<float>{1, 2, 3, -1, 5, 0}), (std::pair<A, A>{{-1, 2, 0}, {1, 5, 3}}));
  EXPECT_EQ(boundsOf(std::vector<float>{1, 2}), (std::pair<A, A>{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(boundsOf(std::vector<float>{1, 2, 3, 4}), (std::pair<A, A>{{1, 2, 3}, {1, 2, 3}}));
}

}  // namespace
}  // namespace exporter
