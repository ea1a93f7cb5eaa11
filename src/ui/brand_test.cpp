// The logo: the committed picture as outside tools read it, the embedded
// bytes as the window layer decodes them, and the fitted drawing, unloading
// and the broken-picture path, headless.
#include <string>
#include <thread>
#include <vector>

#include "embed/embed.h"
#include "rl/core/image.h"
#include "testsupport.h"
#include "ui/brand.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::UiTest;

const std::string kLogo = std::string(VORLIE_SOURCE_DIR) + "/src/ui/brand/stacked-logo.png";

// SetUp's empty bytes also reset the slot, so each test starts untried. TearDown unloads before it
// resets, because resetting first would drop the texture id without freeing the texture.
class Brand : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetStackedLogoBytesForTest({});
  }
  void TearDown() override {
    UnloadBrand();
    SetStackedLogoBytesForTest({});
    UiTest::TearDown();
  }
  // Only the texture draws recorded since the last rl::ClearRecordedCalls.
  static std::vector<rl::Call> Textures() { return CallsOf(rl::CallKind::Texture); }
};

// The outside-tool checks are skipped when the tool is not installed. The decoded size must match
// the aspect constant, because fitting never reads the texture's size.
TEST_F(Brand, TheCommittedPictureIs640By713Rgba) {
  if (testsupport::HaveTool("pngcheck")) {
    std::string out;
    EXPECT_EQ(testsupport::Run({"pngcheck", kLogo}, &out), 0) << out;
    EXPECT_NE(out.find("640x713, 32-bit RGB+alpha"), std::string::npos) << out;
  }
  if (testsupport::HaveTool("identify")) {
    std::string out;
    EXPECT_EQ(testsupport::Run({"identify", "-format", "%w %h %z %[channels]", kLogo}, &out), 0);
    EXPECT_EQ(out, "640 713 8 srgba");
  }
  const auto bytes = embed::Get("ui/brand/stacked-logo.png");
  ASSERT_TRUE(bytes.has_value());
  auto img = rl::LoadImageFromMemory(".png", *bytes);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->width, 640);
  EXPECT_EQ(img->height, 713);
  EXPECT_FLOAT_EQ(kStackedLogoAspect, float(img->width) / float(img->height));
}

TEST_F(Brand, FitsInsideTheRectangleKeepingItsProportions) {
  const struct {
    rl::Rectangle r;
    float x, y, w, h;
  } cases[] = {
      {{0, 0, 200, 1000}, 0, 388.6f, 200, 222.8f},
      {{0, 0, 1000, 200}, 410.2f, 0, 179.5f, 200},
      {{50, 60, 640, 713}, 50, 60, 640, 713},
  };
  for (const auto& c : cases) {
    // Cleared on each pass, so each case counts exactly one texture draw.
    rl::ClearRecordedCalls();
    DrawStackedLogoIn(c.r);
    const auto tex = Textures();
    ASSERT_EQ(tex.size(), 1u);
    EXPECT_NEAR(tex[0].rec.x, c.x, 0.06);
    EXPECT_NEAR(tex[0].rec.y, c.y, 0.06);
    EXPECT_NEAR(tex[0].rec.width, c.w, 0.06);
    EXPECT_NEAR(tex[0].rec.height, c.h, 0.06);
    EXPECT_EQ(tex[0].source.width, 640);
    EXPECT_EQ(tex[0].source.height, 713);
    EXPECT_EQ(tex[0].color, rl::WHITE);
  }
  // StackedLogoH is the inverse of width = aspect x height.
  EXPECT_FLOAT_EQ(StackedLogoH(kStackedLogoAspect * 100), 100);
}

TEST_F(Brand, AnEmptyRectangleLoadsButDrawsNothingAndUnloadingIsFinal) {
  // Zero width and negative height. The load runs before the size check, so the slot is tried and
  // has a texture even though nothing is drawn.
  for (rl::Rectangle r : {rl::Rectangle{0, 0, 0, 100}, rl::Rectangle{0, 0, 100, -1}}) {
    rl::ClearRecordedCalls();
    DrawStackedLogoIn(r);
    EXPECT_TRUE(Textures().empty());
  }
  EXPECT_TRUE(stackedLogoSlotForTest().tried);
  EXPECT_GT(stackedLogoSlotForTest().tex.id, 0u);
  UnloadBrand();
  EXPECT_TRUE(stackedLogoSlotForTest().tried);
  EXPECT_EQ(stackedLogoSlotForTest().tex.id, 0u);
  rl::ClearRecordedCalls();
  // The slot stays tried with id 0, so load answers false and does not upload again.
  DrawStackedLogoIn({0, 0, 200, 200});
  EXPECT_TRUE(Textures().empty());
  EXPECT_EQ(stackedLogoSlotForTest().tex.id, 0u) << "not loaded again";
}

TEST_F(Brand, BrokenBytesWarnOnceAndAreNotRetried) {
  // Starts with the PNG signature byte and letters but cannot decode.
  const std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
  SetStackedLogoBytesForTest(junk);
  // The warning level has to be on for the message to reach stderr.
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  ::testing::internal::CaptureStderr();
  rl::ClearRecordedCalls();
  for (int i = 0; i < 3; ++i) DrawStackedLogoIn({0, 0, 200, 200});
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line = "UI: a brand image did not decode; it will not be drawn";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  // Searching again just past the first hit finds nothing only if the line appears once.
  EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "only once";
  EXPECT_TRUE(Textures().empty());
  EXPECT_TRUE(stackedLogoSlotForTest().tried);
}

// The logo decoded ahead on another thread while the window opens is the
// picture the first draw puts on the GPU; broken bytes decoded ahead warn
// once at that draw, as they do without.
TEST_F(Brand, ALogoDecodedAheadOnAnotherThreadIsTheOneDrawn) {
  // Joined before checking, so decoded is read only after the other thread has finished.
  std::thread([] { PreloadStackedLogo(); }).join();
  ASSERT_TRUE(stackedLogoSlotForTest().decoded.has_value());
  rl::ClearRecordedCalls();
  DrawStackedLogoIn({0, 0, 200, 200});
  // The first draw used up the preloaded image.
  EXPECT_FALSE(stackedLogoSlotForTest().decoded.has_value());
  // The slot is already tried, so the empty bytes are ignored and the first load's texture comes
  // back.
  const auto [tex, ok] = stackedLogoSlotForTest().load({});
  ASSERT_TRUE(ok);
  EXPECT_EQ(tex.width, 640);
  EXPECT_EQ(tex.height, 713);
  EXPECT_EQ(Textures().size(), 1u);

  const std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
  SetStackedLogoBytesForTest(junk);
  std::thread([] { PreloadStackedLogo(); }).join();
  // A junk preload leaves nothing decoded, so the draw below decodes the junk itself and warns
  // once.
  EXPECT_FALSE(stackedLogoSlotForTest().decoded.has_value());
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  ::testing::internal::CaptureStderr();
  DrawStackedLogoIn({0, 0, 200, 200});
  DrawStackedLogoIn({0, 0, 200, 200});
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line = "UI: a brand image did not decode; it will not be drawn";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "only once";
}

}  // namespace
}  // namespace ui
