// The form controls, tree rows, scroll box and modal frames allocate nothing
// in an idle frame once warmed up, with the pointer resting on each of them
// in turn. In a real window: the headless layer records every call, which
// allocates by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_count.h"
#include "ui/chips.h"
#include "ui/modal.h"
#include "ui/scroll.h"
#include "ui/select.h"
#include "ui/context.h"
#include "ui/test_window.h"
#include "ui/treerow.h"

namespace ui {
namespace {

class IdleFrames : public testing::WindowTest<1280, 800> {};

TEST_F(IdleFrames, AllocateNothing) {
  Context ctx;
  float f = 0.3f;
  int n = 4;
  bool on = true;
  std::vector<TreeRow> rows(50);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Key = "k" + std::to_string(i);
    rows[i].Label = "Row " + std::to_string(i);
    rows[i].Toggle = "v";
    rows[i].Reorderable = true;
    rows[i].Slab = {1, 3, 0, 8};
  }
  rows[1].Action = "Use";
  float treeOff = 0;
  ScrollBox box;
  ModalSpec m;
  m.Title = "TITLE";
  m.W = 200;
  m.H = 150;
  m.Anchored = true;
  m.At = {900, 500};
  const auto frame = [&](float x, float y) {
    input::Frame in;
    in.Mouse = {x, y};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(in);
    {
      ctx.Slider("s", {20, 20, 400, 24}, "Strength", &f, 0, 1);
      ctx.SliderInt("i", {20, 50, 250, 40}, "Count", &n, 0, 9);
      ctx.Checkbox("c", {20, 100, 200, 24}, "Snap", &on);
      ctx.SwitchRow("w", {20, 130, 400, 46}, "Grid", "Lines", &on);
      ctx.Tree("t", {450, 20, 400, 300}, rows, "k2", &treeOff);
      box.Draw(ctx, "b", {20, 200, 300, 200}, 900, [&](rl::Rectangle r) { Fill({r.x, r.y, r.width, 10}, theme::Fg); });
      BeginModal(ctx, {0, 0, 1280, 800}, m);
      ctx.SplitButton("sp", {20, 420, 43, 24}, IconCheck, {});
      ctx.LinkOpts("ln", {80, 420, 200, 24}, "home", {});
      ctx.SelectButtonOpts("sel", {300, 420, 140, 24}, "Everything", {false, "which part", {}, SelectIcon(IconCheck), 16});
    }
    ctx.End();
    rl::EndDrawing();
  };
  const struct {
    float x, y;
  } spots[] = {{-100, -100}, {200, 32}, {700, 32}, {22, 112}, {300, 150}, {600, 60}, {315, 300}, {30, 430}, {310, 430}};
  for (const auto& p : spots) {
    for (int i = 0; i < 10; ++i) frame(p.x, p.y);
    testsupport::AllocCounter count;
    for (int i = 0; i < 10; ++i) frame(p.x, p.y);
    EXPECT_EQ(count.Allocations(), 0u) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace ui
