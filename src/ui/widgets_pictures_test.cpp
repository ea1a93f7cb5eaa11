// A screen of this family's widgets in a real window (under Xvfb with Mesa),
// kept as build/test-output/ui/widgets.png for a person to look at: a file
// list with a selected row, an edited field with a selection and its caret,
// a wrapped toolbar, a button group, the anchor grid, an open group menu.
// The checks read back the colours that carry meaning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "rl/core/image.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/bar.h"
#include "ui/buttongroup.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/editfield.h"
#include "ui/filelist.h"
#include "ui/font.h"
#include "ui/groupmenu.h"
#include "ui/text.h"

namespace ui {
namespace {

bool Same(rl::Color a, rl::Color b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

TEST(WidgetPictures, AScreenOfTheWidgets) {
  if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::SetConfigFlags(0);
  rl::InitWindow(900, 520, "ui widgets");
  ASSERT_TRUE(rl::IsWindowReady());
  theme::SetDefaults();
  platform = DefaultPlatform();
  // The toolkit's clock stands still: the caret is drawn in every frame,
  // however long the machine takes between them.
  platform.GetTime = [] { return 0.0; };
  Context ctx;
  std::vector<FileRow> rows;
  const char* names[] = {"..", "sprites", "tiles", "hero-walk.png", "a very long file name that will not fit at all.png",
                         "palette.json", "notes.txt"};
  for (int i = 0; i < 7; ++i) {
    rows.push_back({std::to_string(i), names[i], i < 3 ? IconExpanded : IconTriangleUp,
                    i == 0 ? std::nullopt : std::optional<std::time_t>(1700000000 + i * 86400), {}, i == 3 ? "new" : ""});
  }
  FileListState st{0, "3", true, "", 0};
  ctx.StartEdit("name", "Zażółć gęślą jaźń");
  ctx.Edit().text.caret = 6;
  ctx.Edit().text.anchor = 2;
  GroupMenu menu;
  menu.OpenGroups("gm", {560, 250}, {{"Views", {{"Canvas", 1, IconExpanded, true}, {"Outliner", 2, IconTriangleUp, false}}},
                                     {"Tools", {{"Palette", 3, IconExpanded, false}}}},
                  {0, 0, 900, 520});
  ui::ButtonOpts primary;
  primary.Primary = true;
  int anchor = 4;
  Bar bar;
  bar.Group().Caption("Crop").Item(60, [](rl::Rectangle r) { FillR(r, 3, theme::Selection); }).Label("Zoom", theme::Fg);
  bar.Sep();
  bar.Group().Item(40, [](rl::Rectangle r) { FillR(r, 3, theme::Selection); }).Stretch(80, 160, [](rl::Rectangle r) {
    FillR(r, 3, theme::Divider);
  });
  const BarPlan plan = bar.Solve(260);

  const rl::Rectangle list{20, 20, 420, 230}, field{20, 270, 300, 26};
  rl::Image img{};
  for (int f = 0; f < 3; ++f) {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    input::Frame in;
    in.Mouse = {-100, -100};
    ctx.BeginWith(std::move(in));
    ctx.FileList("fl", list, rows, 1, true, &st);
    ctx.EditFieldOpts("name", field, {});
    plan.Draw({460, 20, 260, plan.Height()});
    // A group lives in frame scratch: described in the frame that draws it.
    NewButtonGroup("acts")
        .Button("ok", "Export", primary, {})
        .Button("cancel", "Cancel", {}, {})
        .Button("more", "More options", {}, {})
        .DrawIn(ctx, {20, 320, 400, 0});
    ctx.AnchorGrid("ag", {20, 370, 120, 60}, &anchor);
    menu.Process(ctx);
    ctx.End();
    if (f == 2) {
      img = rl::LoadImageFromScreen();
      const std::string out = std::string(VORLIE_BINARY_DIR) + "/test-output/ui/widgets.png";
      EXPECT_TRUE(rl::TakeScreenshot(out));
    }
    rl::EndDrawing();
  }
  // The selected row (index 3) in Selection, left of its text.
  const float rowY = 20 + 24 + 3 * FileRowH() + FileRowH() / 2;
  EXPECT_TRUE(Same(rl::GetImageColor(img, 22, int(rowY)), theme::Selection));
  // The selection behind "żó" in the field, and the caret after index 6.
  const float origin = textOrigin(field.x), adv = TextWidthAt(13, "a");
  EXPECT_TRUE(Same(rl::GetImageColor(img, int(origin + 2.5f * adv), int(field.y + 4)), theme::TextSelection()));
  EXPECT_TRUE(Same(rl::GetImageColor(img, int(origin + 6 * adv), int(field.y + field.height / 2)), theme::Accent));
  rl::UnloadImage(img);
  UnloadFonts();
  rl::CloseWindow();
}

}  // namespace
}  // namespace ui
