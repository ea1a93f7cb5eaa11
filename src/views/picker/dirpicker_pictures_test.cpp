// The picker in a real window (under Xvfb with Mesa), kept as
// build/test-output/views/dirpicker.png for a person to look at: a folder
// with a project, a subfolder and a selected sprite, previewed under the
// sidebar. The check reads the sprite's colour back from the preview.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/file.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/font.h"
#include "views/picker/dirpicker.h"

namespace views {
namespace {

TEST(DirPickerPictures, AFolderWithASelectedSprite) {
  if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
  testsupport::TempDir home;
  testsupport::ScopedEnv env;
  env.Set("HOME", home.Path());
  env.Unset("XDG_CONFIG_HOME");
  const std::string dir = home.Join("Vorlie");
  ASSERT_TRUE(base::MakeDirs(dir + "/zeta"));
  std::ofstream(dir + "/zeta/project.vorle") << "{}";
  ASSERT_TRUE(base::MakeDirs(dir + "/sprites"));
  rl::Image sprite;
  sprite.width = sprite.height = 16;
  sprite.data.resize(16 * 16 * 4);
  for (size_t i = 0; i < sprite.data.size(); i += 4) {
    sprite.data[i] = 230;
    sprite.data[i + 1] = 40;
    sprite.data[i + 2] = 40;
    sprite.data[i + 3] = 255;
  }
  ASSERT_TRUE(rl::ExportImage(sprite, dir + "/hero.png"));

  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::SetConfigFlags(0);
  rl::InitWindow(1280, 800, "picker");
  ASSERT_TRUE(rl::IsWindowReady());
  theme::SetDefaults();
  ui::platform = ui::DefaultPlatform();
  ui::Context ctx;
  DirPicker p;
  PickerModel m;
  m.Recents = {dir, home.Join("gone")};
  p.OpenFile("OPEN A PICTURE", "pick a sprite", dir, {".png"}, m);
  p.List().Selected = "f/hero.png";
  rl::Image img{};
  for (int f = 0; f < 3; ++f) {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    p.Draw(ctx, {0, 0, 1280, 770});
    ctx.End();
    if (f == 2) {
      img = rl::LoadImageFromScreen();
      EXPECT_TRUE(rl::TakeScreenshot(std::string(VORLIE_BINARY_DIR) + "/test-output/views/dirpicker.png"));
    }
    rl::EndDrawing();
  }
  // The sprite fills the middle of the preview box under the sidebar.
  const pickerLayout l = p.layoutIn(p.modalBody({0, 0, 1280, 770}));
  const float ph = previewH(p.Preview(), p.SidebarW());
  ASSERT_GT(ph, 0);
  const rl::Color c = rl::GetImageColor(img, int(l.body.x + p.SidebarW() / 2), int(l.body.y + l.body.height - ph / 2 - 9));
  EXPECT_NEAR(c.r, 230, 3);
  EXPECT_NEAR(c.g, 40, 3);
  rl::UnloadImage(img);
  p.Close();
  ui::UnloadFonts();
  rl::CloseWindow();
}

}  // namespace
}  // namespace views
