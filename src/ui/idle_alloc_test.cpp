// The form controls, tree rows, scroll box and modal frames allocate nothing
// in an idle frame once warmed up, with the pointer resting on each of them
// in turn. In a real window: the headless layer records every call, which
// allocates by itself.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "input/input.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/chips.h"
#include "ui/modal.h"
#include "ui/scroll.h"
#include "ui/select.h"
#include "ui/context.h"
#include "ui/device.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/test_idle.h"
#include "ui/test_window.h"
#include "ui/text.h"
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
  const auto widgets = [&] {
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
  };
  testing::IdleAt(ctx, widgets,
         {{-100, -100}, {200, 32}, {700, 32}, {22, 112}, {300, 150}, {600, 60}, {315, 300}, {30, 430}, {310, 430}});
}

// A settings-like pane built from sections, described anew every frame:
// heads with every kind of aside, slider, switch, checkbox, note, text and
// button rows, ids composed on the stack and a formatted text kept for its
// keys. Warm, its frames allocate nothing, with the pointer away, on a
// slider, on a switch and on a head's button.
TEST_F(IdleFrames, SectionPanesAllocateNothing) {
  Context ctx;
  float vals[12][2] = {};
  bool sw[12] = {}, cb[12] = {};
  int clicks = 0;
  const auto pane = [&] {
    Stack st = NewStack({0, 0, 420, 1600});
    for (int i = 0; i < 12; ++i) {
      Section s = NewSection(i % 2 ? "Grid and guides" : "Section");
      switch (i % 4) {
        case 0: s.Readout(KeptText([&] { return "row " + std::to_string(i) + " of many rows"; }, i)); break;
        case 1: s.Status("saved a while ago", theme::Green); break;
        case 2: s.StatusTip(ctx, KeepFrameText("st.", i % 2 ? "a" : "b"), "ready to go", theme::Green, "a tip"); break;
        default: s.AsideButton(ctx, IdBuf("reset").Add(i), "Reset all", {}, [&] { ++clicks; }); break;
      }
      for (int k = 0; k < 2; ++k) {
        s.SliderRow("Strength of the effect", [&ctx, &vals, i, k](rl::Rectangle r) {
          IdBuf id("set.s");
          id.Add(i * 2 + k);
          ctx.Slider(id, r, "Strength of the effect", &vals[i][k], 0, 1);
        });
      }
      s.SwitchRow("Show the grid", "Lines between the cells of the canvas", [&ctx, &sw, i](rl::Rectangle r) {
        IdBuf id("set.w");
        id.Add(i);
        ctx.SwitchRow(id, r, "Show the grid", "Lines between the cells of the canvas", &sw[i]);
      });
      s.CheckboxRow([&ctx, &cb, i](rl::Rectangle r) {
        IdBuf id("set.c");
        id.Add(i);
        ctx.Checkbox(id, r, "Snap to the grid", &cb[i]);
      });
      s.Note("Changes apply to the whole project and are saved with it when you save the project.");
      s.TextLine("a line of text that is long enough", theme::Dim);
      const ButtonGroup g = NewButtonGroup(IdBuf("grp").Add(i))
                                .Button("apply", "Apply these settings", {}, [&] { ++clicks; })
                                .Button("revert", "Revert", {}, nullptr);
      s.RowFor([&g](float w) { return g.HFor(w); }, [&ctx, &g](rl::Rectangle r) { g.DrawIn(ctx, r); });
      s.Gap(theme::GapSection);
      s.DrawIn(st);
    }
  };
  testing::IdleAt(ctx, pane, {{-100, -100}, {200, 60}, {390, 140}, {390, 22}});
  EXPECT_EQ(clicks, 0);
}

// The pointer comes to rest on a row with a tooltip, and nothing else
// happens: the frames before the tooltip, the one it comes up in, those
// that show it and the one it goes in allocate nothing, even in the
// context's first second (whether a run of frames holds the moment the
// tooltip comes up depends only on how long the frames before it took).
TEST_F(IdleFrames, ATooltipComingUpAndGoingAllocatesNothing) {
  double clock = 0;
  const auto machineClock = platform.GetTime;
  static double* now = nullptr;
  now = &clock;
  platform.GetTime = [] { return *now; };
  const std::string_view tip = "Drag to reorder the layers, or drop a picture on one to add it";
  const auto frame = [&](Context& ctx) {
    clock += 1.0 / 60;
    input::Frame in;
    in.Mouse = {200, 24};
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(in);
    for (int i = 0; i < 4; ++i) {
      IdBuf id("row");
      id.Add(i);
      const rl::Rectangle r{100, 20 + float(i) * 20, 300, 18};
      (void)ctx.Clicked(id, r);
      TextAt(r.x + 4, r.y, "A layer", theme::TextPrimary());
      ctx.Tooltip(id, tip);
    }
    ctx.End();
    rl::EndDrawing();
  };
  // The pointer rests until the tooltip has come and gone, with frames of
  // 1/60 s: whether it came and went, counting what those frames allocate.
  const auto rest = [&](Context& ctx, uint64_t* allocations) {
    for (int i = 0; i < 5; ++i) frame(ctx);  // the pointer's first frames
    EXPECT_TRUE(ctx.TipUp().empty());
    bool came = false, went = false;
    testsupport::AllocCounter count;
    for (int i = 0; i < 8 * 60 && !went; ++i) {
      frame(ctx);
      came = came || !ctx.TipUp().empty();
      went = came && ctx.TipUp().empty();
    }
    if (allocations) *allocations = count.Allocations();
    return came && went;
  };
  // What is the process's and the driver's, not the context's, is done
  // before counting: the text's first drawing (its glyphs, the wrapping's
  // buffers) and the first drawing of a tooltip's box, for which the
  // software renderer compiles a program of its own.
  {
    Context first;
    ASSERT_TRUE(rest(first, nullptr));
  }
  Context ctx;  // a context of its own, in its first second
  uint64_t allocations = 1;
  EXPECT_TRUE(rest(ctx, &allocations));
  EXPECT_EQ(allocations, 0u);
  platform.GetTime = machineClock;
}

}  // namespace
}  // namespace ui
