// The Project pane and both tabs of the Palette pane allocate nothing in an
// idle frame once warmed up, with the pointer resting over nothing and over
// their controls in turn (a tooltip up, a hovered row). In a real window:
// the headless layer records every call, which allocates by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "doc/document.h"
#include "palette/item.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/context.h"
#include "ui/test_idle.h"
#include "ui/test_window.h"
#include "views/dialogs/colorpicker.h"
#include "views/palette/palettepane.h"
#include "views/project/project.h"

namespace views {
namespace {

class IdleFrames : public ui::testing::WindowTest<1280, 800> {};

// Long enough at each spot for a tooltip to come up.
constexpr std::chrono::milliseconds kRest(700);

std::vector<RecentEntry> someRecents() {
  std::vector<RecentEntry> r;
  for (int i = 0; i < 9; ++i)
    r.push_back({"/home/me/Vorlie/a-long-project-folder-name-" + std::to_string(i), "Sprite " + std::to_string(i),
                 i % 3 != 1});
  return r;
}

// A shrink pending over painted layers (the lost-pixel note up), a selected
// recent row with its action button, and the pointer over the header, the
// location, the list, the anchor grid, Apply and the sliders.
TEST_F(IdleFrames, ProjectPane) {
  ui::Context ctx;
  auto d = doc::New(64, 48);
  d->AddLayer("second", 1);
  for (auto& l : d->Layers)
    for (size_t i = 0; i < l->Pixels.size(); i += 5) l->Pixels[i] = {200, 100, 50, 255};
  d->TouchPaint();
  const std::vector<RecentEntry> recents = someRecents();
  Project p;
  ProjectModel m;
  m.Dir = recents[0].Dir;
  m.Dirty = true;
  m.Recents = recents;
  p.selected = recents[2].Dir;
  p.canvas.sync(*d);
  p.canvas.setW(40);
  p.canvas.anchor = doc::Anchor::Centre;
  const auto body = [&] { p.Draw(ctx, "project", {0, 0, 420, 800}, *d, "saved to a-long-project-folder-name-0/", m); };
  EXPECT_GT(
      ui::testing::IdleAt(ctx, body,
                          {{-100, -100}, {60, 20}, {150, 80}, {200, 250}, {380, 250}, {30, 560}, {100, 660}, {200, 480}},
                          kRest),
      0);
}

TEST_F(IdleFrames, PalettePaneBothTabs) {
  std::vector<palette::Item> items(40);
  std::vector<palette::Item*> lib;
  for (size_t i = 0; i < items.size(); ++i) {
    palette::Item& it = items[i];
    it.ID = "palette-with-a-long-id-" + std::to_string(i);
    it.Name = "Palette number " + std::to_string(i);
    for (int c = 0; c < 24 + int(i); ++c) it.Pal->Colors.push_back({uint8_t(c * 9), uint8_t(i * 5), 90, 255});
    lib.push_back(&it);
  }
  auto d = doc::New(32, 32);
  d->Palette = items[0].Pal;
  d->PaletteID = items[0].ID;
  const std::vector<userlib::TagCount> tags{{"warm", "warm", 3}, {"pixel", "pixel", 12}};
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab == 0 ? "Pick" : "Manage");
    ui::Context ctx;
    PaletteState st;
    st.Tab = tab;
    const auto body = [&] { DrawPalettePane(ctx, "palette", {0, 0, 400, 700}, d.get(), lib, items[0].ID, tags, st); };
    EXPECT_GT(
        ui::testing::IdleAt(ctx, body, {{-100, -100}, {100, 15}, {60, 120}, {200, 300}, {200, 500}, {390, 400}}, kRest),
        0);
  }
}

// The colour picker open at rest, the pointer over nothing, the disc, the
// sliders, the chips, the hex field and the two buttons in turn.
TEST_F(IdleFrames, ColourPickerOpen) {
  ui::Context ctx;
  ColorPicker cp;
  cp.Open(ColorTarget::Second, {300, 150}, {200, 100, 50, 255});
  const auto body = [&] { cp.Draw(ctx, {0, 0, 1280, 800}, "THE SECOND COLOUR"); };
  const int tips = ui::testing::IdleAt(
      ctx, body, {{-100, -100}, {480, 260}, {480, 470}, {330, 520}, {520, 520}, {400, 560}, {560, 560}}, kRest);
  EXPECT_GT(tips, 0);
}

}  // namespace
}  // namespace views
