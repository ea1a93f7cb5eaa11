// The kept shader programs with a real window and GL context (under Xvfb in
// the test set-up): a program kept by one window is taken by the next and
// draws the same; a damaged, foreign or unwritable keep falls back to the
// compiler without a word and draws the same.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "rl/core/image.h"
#include "rl/internal.h"
#include "rl/programcache.h"
#include "rl/rl.h"
#include "testsupport.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTintFS =
    "#version 330\n"
    "in vec2 fragTexCoord;\nin vec4 fragColor;\nout vec4 finalColor;\n"
    "uniform vec4 uTint;\n"
    "void main() { finalColor = vec4(uTint.rgb * fragColor.rgb, 1.0); }\n";

std::vector<fs::path> keptFiles(const std::string& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".bin") out.push_back(e.path());
  return out;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ProgramCache : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
  }
  void TearDown() override {
    if (IsWindowReady()) CloseWindow();
    SetShaderCacheDir("");
  }
  // Opens a window keeping programs in dir, draws with the tint shader and
  // answers the middle pixel and how many programs came from the folder.
  struct drawn {
    Color px;
    uint64_t fromCache;
  };
  static drawn drawWith(const std::string& dir) {
    SetShaderCacheDir(dir);
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(0);
    const uint64_t before = detail::ProgramsFromCache();
    InitWindow(64, 48, "program cache test");
    EXPECT_TRUE(IsWindowReady());
    const Shader s = LoadShaderFromMemory("", kTintFS);
    EXPECT_FALSE(IsDefaultShader(s));
    const int tint = GetShaderLocation(s, "uTint");
    EXPECT_GE(tint, 0);
    const RenderTexture2D rt = LoadRenderTexture(16, 16);
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    SetShaderValue(s, tint, Vector4{0, 1, 0.5f, 1});
    BeginShaderMode(s);
    DrawRectangle(0, 0, 16, 16, WHITE);
    EndShaderMode();
    // The default shader beside it.
    DrawRectangle(0, 0, 4, 4, Color{255, 0, 0, 255});
    EndTextureMode();
    Image img = LoadImageFromTexture(rt.texture);
    ImageFlipVertical(&img);
    const Color px = GetImageColor(img, 8, 8), corner = GetImageColor(img, 1, 1);
    EXPECT_EQ(corner, (Color{255, 0, 0, 255}));
    UnloadRenderTexture(rt);
    UnloadShader(s);
    const uint64_t fromCache = detail::ProgramsFromCache() - before;
    CloseWindow();
    return {px, fromCache};
  }
  testsupport::TempDir t;
};

TEST_F(ProgramCache, AProgramKeptByOneWindowIsTakenByTheNextAndDrawsTheSame) {
  const std::string dir = t.Path() + "/cache/programs";
  const drawn first = drawWith(dir);
  EXPECT_EQ(first.px, (Color{0, 255, 128, 255}));
  if (keptFiles(dir).empty()) GTEST_SKIP() << "this driver hands out no program binaries";
  EXPECT_EQ(first.fromCache, 0u);
  // The default program and the tint program, each in a file of its own.
  EXPECT_EQ(keptFiles(dir).size(), 2u);
  const drawn second = drawWith(dir);
  EXPECT_EQ(second.fromCache, 2u);
  EXPECT_EQ(second.px, first.px);
  // Nothing is written again when nothing was built.
  EXPECT_EQ(keptFiles(dir).size(), 2u);
}

TEST_F(ProgramCache, ADamagedOrForeignFileIsBuiltAfreshAndKeptAgain) {
  const std::string dir = t.Path() + "/programs";
  // A window alone keeps the default program; the drawing adds the tint's.
  SetShaderCacheDir(dir);
  InitWindow(64, 48, "program cache test");
  CloseWindow();
  const auto defaults = keptFiles(dir);
  if (defaults.empty()) GTEST_SKIP() << "this driver hands out no program binaries";
  ASSERT_EQ(defaults.size(), 1u);
  const drawn first = drawWith(dir);
  const auto files = keptFiles(dir);
  ASSERT_EQ(files.size(), 2u);
  const fs::path other = defaults[0], mine = files[0] == other ? files[1] : files[0];
  const std::string good = readAll(mine), foreign = readAll(other);
  struct damage {
    const char* what;
    std::function<std::string(std::string)> make;
  };
  const damage cases[] = {
      {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }},
      {"a byte of the binary changed", [](std::string s) { s[s.size() - 7] ^= 0x5a; return s; }},
      {"the header only", [](std::string s) { return s.substr(0, 56); }},
      {"empty", [](std::string) { return std::string(); }},
      {"another program's file", [&](std::string) { return foreign; }},
      {"not ours at all", [](std::string s) { return std::string(s.size(), 'x'); }},
  };
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(mine, std::ios::binary | std::ios::trunc) << c.make(good);
    const drawn d = drawWith(dir);
    // Only the default program came from the folder; the damaged one was
    // compiled, draws the same and is whole again.
    EXPECT_EQ(d.fromCache, 1u);
    EXPECT_EQ(d.px, first.px);
    EXPECT_EQ(drawWith(dir).fromCache, 2u);
  }
}

TEST_F(ProgramCache, AFolderThatCannotBeMadeKeepsNothingAndStillDraws) {
  // A file stands where the folder would be made.
  std::ofstream(t.Path() + "/file") << "not a folder";
  const std::string dir = t.Path() + "/file/programs";
  const drawn d = drawWith(dir);
  EXPECT_EQ(d.px, (Color{0, 255, 128, 255}));
  EXPECT_EQ(d.fromCache, 0u);
  EXPECT_EQ(drawWith(dir).fromCache, 0u);
  EXPECT_TRUE(fs::is_regular_file(t.Path() + "/file"));
}

}  // namespace
}  // namespace rl

namespace rl {
namespace {

// The sweep at every start: a killed write's temporary file older than a
// minute goes unless a write holds it, a fresh one stays; a kept program
// unused for a month goes (another driver's, or sources no longer built),
// one used lately stays; nothing else in the folder is touched.
TEST(ProgramCacheSweep, TemporariesAndFilesUnusedForAMonthGo) {
  testsupport::TempDir t;
  const std::string dir = t.Path();
  const std::string key(40, 'a'), other(40, 'b'), fresh(40, 'c');
  const auto file = [&](const std::string& name, int64_t age) {
    std::ofstream(dir + "/" + name) << "x";
    const ::timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - age, 0}};
    ::utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, 0);
  };
  const int64_t day = 24 * 60 * 60;
  file(key + ".bin", 2 * day);
  file(other + ".bin", 31 * day);
  file("." + key + ".bin.tmp-0000beef", 120);
  file("." + fresh + ".bin.tmp-0000cafe", 5);
  file("notes.txt", 90 * day);
  // A write still under way holds its temporary file's lock.
  file("." + other + ".bin.tmp-0000f00d", 120);
  const int held = ::open((dir + "/." + other + ".bin.tmp-0000f00d").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(detail::SweepKept(dir, ::time(nullptr)), 2);
  ::close(held);
  std::vector<std::string> left = testsupport::ListDir(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"." + other + ".bin.tmp-0000f00d", "." + fresh + ".bin.tmp-0000cafe",
                                            key + ".bin", "notes.txt"}));
}

}  // namespace
}  // namespace rl
