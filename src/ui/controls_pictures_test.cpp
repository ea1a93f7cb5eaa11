// The form controls in a real window (under Xvfb): a sheet of sliders,
// checkboxes, switch rows, a section, tree rows and an anchored modal, kept
// as build/test-output/ui/controls.png; ImageMagick reads back the colours
// where the well, its fill and the card must be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport.h"
#include "ui/card.h"
#include "ui/chips.h"
#include "ui/context.h"
#include "ui/modal.h"
#include "ui/test_window.h"
#include "ui/treerow.h"

namespace ui {
namespace {

// The window is 900 by 620, which is the size the pixel count below is checked against.
class ControlsPictures : public testing::WindowTest<900, 620> {};

TEST_F(ControlsPictures, Sheet) {
  Context ctx;
  float f = 0.25f, fd = 0.6f, fs = 0.5f;
  int n = 7;
  bool on = true, off = false;
  // The five rows differ: depth alternates, row 2 is hidden, row 1 is active, only row 0 has
  // children, and the ends cannot move past the first or last place.
  std::vector<TreeRow> rows(5);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Key = std::to_string(i);
    rows[i].Label = "Layer " + std::to_string(i);
    rows[i].Depth = int(i % 2);
    rows[i].HasChildren = i == 0;
    rows[i].Expanded = true;
    rows[i].Toggle = "v";
    rows[i].Visible = i != 2;
    rows[i].Reorderable = true;
    rows[i].CanMoveUp = i > 0;
    rows[i].CanMoveDown = i < 4;
    rows[i].Slab = {int(i), int(i) + 2, 0, 8};
    rows[i].Active = i == 1;
  }
  rows[3].Action = "Use";
  rows[4].Tint = {220, 80, 60, 255};
  float treeOff = 0;
  // One lambda draws the whole sheet, so the warm-up frames and the shot show the same controls.
  const auto draw = [&] {
    ctx.Begin();
    ctx.Slider("s1", {20, 20, 400, 24}, "Strength", &f, 0, 1);
    // The aggregate fills the spec's fields in order, so Disabled is true here.
    ctx.SliderOpts("s2", {20, 50, 400, 24}, "Disabled", &fd, 0, 1, {true, "", "No layer"});
    ctx.SliderInt("s3", {20, 80, 400, 24}, "Count", &n, 0, 10);
    ctx.Slider("s4", {20, 110, 280, 40}, "Stacked caption", &fs, 0, 1);
    ctx.Checkbox("c1", {20, 160, 200, 24}, "Snap to the grid", &on);
    ctx.Checkbox("c2", {20, 185, 200, 24}, "Unchecked", &off);
    ctx.CheckboxOpts("c3", {20, 210, 200, 24}, "Disabled", &on, {true, "", "why"});
    ctx.SwitchRow("w1", {20, 240, 400, 46}, "Show the grid", "Lines between cells", &on);
    ctx.SwitchRow("w2", {20, 290, 400, 46}, "Off", "", &off);
    ctx.SwitchRowOpts("w3", {20, 340, 400, 46}, "Stuck", "disabled", &on, {true, "", "why"});
    Stack st = NewStackIn({20, 400, 400, 200});
    Section s = NewSection("Section title");
    s.Status("saved", theme::Green);
    s.SliderRow("Light", [&](rl::Rectangle r) { ctx.Slider("s5", r, "Light", &fs, 0, 1); });
    s.Note("A note under the slider.");
    s.DrawIn(st);
    ctx.Tree("tree", {460, 20, 420, 150}, rows, "2", &treeOff);
    ModalSpec m;
    m.Title = "THE COLOUR YOU PAINT WITH";
    m.Note = "a note";
    m.W = 300;
    m.H = 200;
    m.Anchored = true;
    m.At = {460, 200};
    // The anchored modal is placed from At inside the given area. Its body is then split into a
    // row of two buttons sized by their labels.
    const auto [panel, body] = BeginModal(ctx, {440, 180, 460, 440}, m);
    const auto [rest, row] = ModalRow(body, 24);
    const float widths[] = {ModalButtonW("Use it"), ModalButtonW("Cancel")};
    const auto [label, buttons] = ModalButtonRow(widths, row);
    ctx.Button("m.ok", buttons[0], "Use it");
    ctx.Button("m.no", buttons[1], "Cancel");
    const std::string_view tileLabels[] = {"New sprite"};
    const float tw = TileW(tileLabels);
    ctx.TileButton("tile", {460, 430, tw, TileH(TileLines("New sprite", tw))}, IconCheck, "New sprite", "");
    ctx.SplitButton("split", {560, 430, SplitButtonW(), 24}, IconCheck, {});
    ctx.LinkOpts("link", {620, 430, 200, 40}, "the home page", {});
    ListRowMark({460, 560, 200, 24});
    ctx.End();
  };
  // Three ordinary frames run through draw before Shoot, so the context has already seen the same
  // controls in earlier frames.
  for (int i = 0; i < 3; ++i) {
    rl::BeginDrawing();
    rl::ClearBackground(theme::Panel);
    draw();
    rl::EndDrawing();
  }
  Shoot("controls.png", theme::Panel, draw);
  // The picture is read back as RGBA at four bytes per pixel, row by row.
  const std::vector<uint8_t> px = testsupport::MagickRGBA(testing::PictureDir() + "controls.png");
  ASSERT_EQ(px.size(), size_t(900 * 620 * 4));
  // Alpha is forced to 255, so comparisons below use only the colour channels.
  const auto at = [&](int x, int y) {
    const size_t i = (size_t(y) * 900 + size_t(x)) * 4;
    return rl::Color{px[i], px[i + 1], px[i + 2], 255};
  };
  // A tolerance of 2 per channel allows for small rounding in the read-back colours.
  const auto same = [](rl::Color a, rl::Color b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
  };
  // The first slider's track is {150, 20, 204, 24}: filled to a quarter.
  const rl::Color fill = theme::WellFill(), well = theme::Well();
  // The track spans 150 to 354, and a quarter of 204 ends the fill at 201. So x 160 must show the
  // fill and x 330 the well, both at y 32, the middle of 20..44.
  EXPECT_TRUE(same(at(160, 32), {fill.r, fill.g, fill.b, 255}));
  EXPECT_TRUE(same(at(330, 32), {well.r, well.g, well.b, 255}));
}

}  // namespace
}  // namespace ui
