// A window at DPI scale 2. The test starts a private X server (Xvfb) for
// a child run of this same test, which sets the server's "Xft.dpi" resource
// to 192 before opening its window, so no other test sees the changed scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "realinput.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "testsupport.h"

#if RL_TEST_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace rl {
namespace {

constexpr const char* kChildVar = "RL_TEST_DPI_CHILD";
constexpr Color kInk{255, 0, 0, 255};

TEST(Dpi, LogicalPixelsAreScaledToTheFramebuffer) {
#if !RL_TEST_HAVE_X11
  GTEST_SKIP() << "built without the X11 headers";
#else
  RUN_ON_OWN_X_SERVER(kChildVar);
  // The child, on its own X server.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const char res[] = "Xft.dpi:\t192\n";
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(res), int(sizeof res - 1));
  XSync(d, False);  // the connection stays open: the server forgets root
                    // properties when its last client leaves

  SetTraceLogLevel(LOG_WARNING);
  SetConfigFlags(FLAG_WINDOW_HIGHDPI);
  InitWindow(200, 100, "rl dpi");
  ASSERT_TRUE(IsWindowReady());
  EXPECT_EQ(GetWindowScaleDPI(), (Vector2{2, 2}));
  EXPECT_EQ(GetScreenWidth(), 200);
  EXPECT_EQ(GetScreenHeight(), 100);
  EXPECT_EQ(GetRenderWidth(), 400);
  EXPECT_EQ(GetRenderHeight(), 200);

  BeginDrawing();
  ClearBackground(BLACK);
  DrawRectangle(0, 0, 10, 10, kInk);  // logical pixels: 20 x 20 framebuffer pixels
  BeginScissorMode(50, 20, 10, 5);    // framebuffer (100, 40) to (120, 50)
  DrawRectangle(0, 0, 200, 100, BLUE);
  EndScissorMode();
  EndDrawing();
  const Image img = LoadImageFromScreen();
  ASSERT_EQ(img.width, 400);
  EXPECT_EQ(GetImageColor(img, 19, 19), kInk);
  EXPECT_EQ(GetImageColor(img, 20, 19), BLACK);
  EXPECT_EQ(GetImageColor(img, 100, 40), BLUE);
  EXPECT_EQ(GetImageColor(img, 119, 49), BLUE);
  EXPECT_EQ(GetImageColor(img, 99, 40), BLACK);
  EXPECT_EQ(GetImageColor(img, 100, 50), BLACK);

  // Render textures are drawn in their own pixels, whatever the window's scale.
  const RenderTexture2D rt = LoadRenderTexture(40, 20);
  BeginTextureMode(rt);
  ClearBackground(BLACK);
  DrawRectangle(0, 0, 10, 10, kInk);
  EndTextureMode();
  Image back = LoadImageFromTexture(rt.texture);
  ImageFlipVertical(&back);
  EXPECT_EQ(GetImageColor(back, 9, 9), kInk);
  EXPECT_EQ(GetImageColor(back, 10, 9), BLACK);
  UnloadRenderTexture(rt);

  // The pointer is reported in logical pixels.
  if (testsupport::HaveTool("xdotool")) {
    std::string id;
    testsupport::Run("timeout 30 xdotool search --sync --name 'rl dpi' | head -1", &id);
    ASSERT_FALSE(id.empty()) << "xdotool did not find the window within 30 s";
    ASSERT_EQ(testsupport::Run({"xdotool", "mousemove", "--window", id.substr(0, id.find('\n')), "40", "60"}), 0);
    // The X server delivers asynchronously.
    const bool moved = testsupport::WaitUntil([] {
      PollInputEvents();
      return GetMousePosition() == Vector2{20, 30};
    });
    EXPECT_TRUE(moved) << "the pointer is at " << GetMousePosition().x << "," << GetMousePosition().y
                       << " 30 s after the move to 40,60";
  }
  CloseWindow();
  XCloseDisplay(d);
#endif
}

}  // namespace
}  // namespace rl
