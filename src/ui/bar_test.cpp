// Toolbars, button groups and the anchor grid, headless.
#include "ui/bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ui/buttongroup.h"
#include "ui/section.h"
#include "ui/test_util.h"
#include "ui/text.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

class Bars : public UiTest {};

// Prints a rectangle for failure messages.
std::string Str(rl::Rectangle r) {
  return "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height) + "}";
}

// Each case solves a freshly built bar at width w, then checks every slot's rectangle and Drawn
// flag and the plan's height. In "one line" the second item starts at 6 + 50 + 4, where 4 is the
// group's item gap.
TEST_F(Bars, LayoutCases) {
  const auto none = [](rl::Rectangle) {};
  const float lw = TextWidthAt(13, "Zoom");
  struct Slot {
    rl::Rectangle r;
    bool drawn;
  };
  struct Case {
    const char* name;
    std::function<Bar()> build;
    float w;
    std::vector<Slot> slots;
    float height;
  } cases[] = {
      {"one line", [&] { Bar b; b.Group().Item(50, none).Item(50, none); return b; }, 500,
       {{{6, 4, 50, 24}, true}, {{60, 4, 50, 24}, true}}, 32},
      {"a separator wrapped to a line end is hidden", [&] {
         // At width 150 the second group wraps to y 36 = 4 + 24 + 8, the 8 being the line gap. The
         // separator stays at the end of the first line at 114 = 6 + 100 + 8, with nothing after
         // it there, so it is hidden. The height becomes 64.
         Bar b; b.Group().Item(100, none); b.Sep(); b.Group().Item(100, none); return b;
       }, 150, {{{6, 4, 100, 24}, true}, {{114, 4, 1, 24}, false}, {{6, 36, 100, 24}, true}}, 64},
      {"two separators between the same items both show", [&] {
         // The separators sit at 64 = 6 + 50 + 8 and 73 = 64 + 1 + 8. Each looks past the other to
         // the items, so both stay.
         Bar b; b.Group().Item(50, none); b.Sep(); b.Sep(); b.Group().Item(50, none); return b;
       }, 500, {{{6, 4, 50, 24}, true}, {{64, 4, 1, 24}, true}, {{73, 4, 1, 24}, true}, {{82, 4, 50, 24}, true}}, 32},
      {"a taller neighbour hides the separator", [&] {
         Bar b; b.Group().ItemH(50, 40, none); b.Sep(); b.Group().Item(50, none); return b;
       }, 500, {{{6, 4, 50, 40}, true}, {{64, 12, 1, 24}, false}, {{73, 12, 50, 24}, true}}, 48},
      {"a label's slot is 8 narrower than its node", [&] {
         // The label's node is lw + 8 wide, followed by the 4 px group gap before the item.
         Bar b; b.Group().Label("Zoom", theme::Fg).Item(20, none); return b;
       }, 500, {{{6, 4, lw, 24}, true}, {{6 + lw + 8 + 4, 4, 20, 24}, true}}, 32},
      {"a stretch item grows to its maximum", [&] { Bar b; b.Group().Stretch(110, 200, none); return b; }, 500,
       {{{6, 4, 200, 24}, true}}, 32},
      {"and between its limits", [&] { Bar b; b.Group().Stretch(110, 200, none); return b; }, 150,
       {{{6, 4, 138, 24}, true}}, 32},
      {"a captioned group", [&] { Bar b; b.Group().Caption("Crop").Item(50, none); return b; }, 500,
       {{{8, 18, 50, 24}, true}}, 48},
      {"an empty captioned group draws nothing", [&] { Bar b; b.Group().Caption("Crop"); return b; }, 500, {}, 8},
  };
  // The trace is set before any check, so every failure names its case.
  for (const auto& c : cases) {
    const BarPlan p = c.build().Solve(c.w);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.Height(), c.height);
    ASSERT_EQ(p.Slots().size(), c.slots.size());
    for (size_t i = 0; i < c.slots.size(); ++i) {
      EXPECT_TRUE(SameRect(p.Slots()[i].Rect, c.slots[i].r)) << i << " " << Str(p.Slots()[i].Rect);
      EXPECT_EQ(p.Slots()[i].Drawn, c.slots[i].drawn) << i;
    }
  }
}

// Runs with SectionCaps on and off. Groups keeps the caption as written, while Draw renders its
// HeadingCase form, which upper-cases the non-ASCII letter too when caps are on. The tray is 54 =
// 50 + 2 * 2 wide and starts at y 16, below the 10-high label and the column gap.
TEST_F(Bars, CaptionsFollowHeadingCaseAndFitWidthIgnoresFills) {
  for (bool caps : {true, false}) {
    theme::type.SectionCaps = caps;
    Bar b;
    b.Group().Caption("Crop ż").ItemHits(50, 2, [](rl::Rectangle) {});
    const BarPlan p = b.Solve(500);
    ASSERT_EQ(p.Groups().size(), 1u);
    EXPECT_EQ(p.Groups()[0].Caption, "Crop ż");
    EXPECT_TRUE(SameRect(p.Groups()[0].Label, {6, 4, TextWidthAt(10, HeadingCase("Crop ż")), 10}));
    EXPECT_TRUE(SameRect(p.Groups()[0].Tray, {6, 16, 54, 28}));
    EXPECT_EQ(p.Slots()[0].Hits, 2);
    rl::ClearRecordedCalls();
    // The fractional origin goes through Draw's rounding; only the caption text is checked.
    p.Draw({0.4f, 10.6f, 500, p.Height()});
    bool drawn = false;
    for (const auto& call : CallsOf(rl::CallKind::Text)) {
      if (call.text == (caps ? "CROP Ż" : "Crop ż")) drawn = true;
    }
    EXPECT_TRUE(drawn) << caps;
  }
  Bar b;
  b.Group().Item(50, [](rl::Rectangle) {});
  b.Fill();
  b.Group().Item(30, [](rl::Rectangle) {});
  // The sum is 6 of padding at each side, the two items, and the 8 px root gap before and after
  // the fill, which counts as 0 when fitting.
  EXPECT_EQ(b.FitWidth(), 6 + 50 + 8 + 0 + 8 + 30 + 6);
  const BarPlan p = b.Solve(400);
  EXPECT_EQ(p.Slots()[2].Rect.x, 400 - 6 - 30);  // the fill takes the rest
}

// A fixed seed keeps the 500 random bars reproducible. widest tracks the widest single item,
// including a captioned group's padding on both sides and a label's 8 px room. Slots must stay
// inside the bar only when that item fits in the padded width, but overlap is checked for every
// bar.
TEST_F(Bars, RandomBarsNeverOverlapAndStayInsideWhenEveryItemFits) {
  std::mt19937 rng(99);
  const auto none = [](rl::Rectangle) {};
  for (int n = 0; n < 500; ++n) {
    Bar b;
    float widest = 0;
    const int entries = 1 + int(rng() % 8);
    for (int e = 0; e < entries; ++e) {
      const int kind = int(rng() % 6);
      if (kind == 0) {
        b.Sep();
        continue;
      }
      if (kind == 1) {
        b.Fill();
        continue;
      }
      BarGroup g = b.Group();
      const bool captioned = rng() % 3 == 0;
      if (captioned) g.Caption("Group");
      const float extra = captioned ? 2 * theme::GapTight : 0;
      const int items = int(rng() % 4);
      for (int i = 0; i < items; ++i) {
        const float w = float(10 + rng() % 110);
        switch (rng() % 4) {
          case 0: g.Item(w, none); widest = std::max(widest, w + extra); break;
          case 1: g.ItemH(w, float(16 + rng() % 30), none); widest = std::max(widest, w + extra); break;
          case 2: g.Stretch(w, w + 60, none); widest = std::max(widest, w + extra); break;
          default: g.Label("label", theme::Fg); widest = std::max(widest, TextWidthAt(13, "label") + 8 + extra); break;
        }
      }
      if (captioned) widest = std::max(widest, TextWidthAt(10, HeadingCase("Group")));
    }
    const float width = float(40 + rng() % 700);
    const BarPlan p = b.Solve(width);
    const bool fits = widest <= width - 2 * theme::Pad;
    const auto& s = p.Slots();
    for (size_t i = 0; i < s.size(); ++i) {
      // Zero-width slots, such as a fill with no spare room, are skipped.
      if (!s[i].Drawn || s[i].Rect.width <= 0) continue;
      if (fits) {
        EXPECT_GE(s[i].Rect.x, 0) << n;
        EXPECT_LE(s[i].Rect.x + s[i].Rect.width, width + 0.01f) << n << " slot " << i << " width " << width;
        EXPECT_LE(s[i].Rect.y + s[i].Rect.height, p.Height() + 0.01f) << n;
      }
      for (size_t j = i + 1; j < s.size(); ++j) {
        if (!s[j].Drawn || s[j].Rect.width <= 0) continue;
        const rl::Rectangle o = Intersect(s[i].Rect, s[j].Rect);
        EXPECT_FALSE(o.width > 0.01f && o.height > 0.01f) << n << ": slots " << i << " and " << j;
      }
    }
  }
}

// fillOf records one frame and keeps the colour of the last plain or rounded rectangle drawn
// exactly at r, together with the click result; only RGB is compared. With the pointer at 500,500,
// outside r, the fill is the Rest or On background. At 20,20, inside the on toggle, it is OnHover.
// The click is reported on release, not on press.
TEST_F(Bars, ToggleReportsTheClickAndLightsWhenOn) {
  const rl::Rectangle r{10, 10, 60, 24};
  const auto fillOf = [&](bool on, const input::Frame& f) {
    rl::ClearRecordedCalls();
    bool clicked = false;
    Frame(f, [&] { clicked = ctx.Toggle("snap", r, "Snap", on); });
    rl::Color c{};
    for (const auto& call : rl::RecordedCalls()) {
      if ((call.kind == rl::CallKind::Rectangle || call.kind == rl::CallKind::RectangleRounded) &&
          SameRect(call.rec, r))
        c = call.color;
    }
    return std::make_pair(clicked, c);
  };
  const auto same = [](rl::Color a, rl::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(fillOf(false, At(500, 500)).second, theme::ToggleControl(theme::State::Rest).Bg));
  EXPECT_TRUE(same(fillOf(true, At(500, 500)).second, theme::ToggleControl(theme::State::On).Bg));
  EXPECT_TRUE(same(fillOf(true, At(20, 20)).second, theme::ToggleControl(theme::State::OnHover).Bg));
  EXPECT_FALSE(fillOf(false, Press(20, 20)).first);
  EXPECT_TRUE(fillOf(false, Release(20, 20)).first);
}

class Groups : public UiTest {};

// With 30 px beyond the natural width, the first button becomes wa + 10 and the last one ends at
// the right edge. One pixel short of the natural width wraps the third button onto a second line,
// so the height becomes two rows plus Gap.
TEST_F(Groups, ButtonsShareTheLineAndWrap) {
  ButtonGroup g = NewButtonGroup("acts");
  g.Button("a", "OK", {}, {}).Button("b", "Cancel", {}, {}).Button("c", "Apply all", {}, {});
  const float wa = ButtonWOpts("OK", {}), wb = ButtonWOpts("Cancel", {}), wc = ButtonWOpts("Apply all", {});
  const float natural = wa + wb + wc + 2 * theme::Gap;
  const auto wide = g.Rects({10, 20, natural + 30, 0});
  ASSERT_EQ(wide.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wide[size_t(i)].y, 20);
  EXPECT_FLOAT_EQ(wide[0].width, wa + 10);
  EXPECT_FLOAT_EQ(wide[2].x + wide[2].width, 10 + natural + 30);
  EXPECT_EQ(g.HFor(natural + 30), theme::WidgetH);
  EXPECT_EQ(g.HFor(natural - 1), 2 * theme::WidgetH + theme::Gap);
  const auto narrow = g.Rects({0, 0, natural - 1, 0});
  EXPECT_EQ(narrow[2].y, theme::WidgetH + theme::Gap);
}

// The group is rebuilt in each frame, and clicking "Drop" runs a function that destroys the
// group's owner. ran == 1 shows that only that function ran, once across press and release, and
// owner ends up null.
TEST_F(Groups, AClickRunsItsFunctionAfterTheLoopEvenWhenItDropsTheGroup) {
  std::unique_ptr<ButtonGroup> owner;
  int ran = 0;
  // Described anew in every frame, as panes do.
  const auto build = [&] {
    owner = std::make_unique<ButtonGroup>(NewButtonGroup("acts"));
    owner->Button("a", "Drop", {}, [&] {
      ++ran;
      owner.reset();  // the group's owner goes away inside its own function
    });
    owner->Button("b", "Other", {}, [&] { ran += 10; });
  };
  build();
  const auto rects = owner->Rects({0, 0, 300, 0});
  // Aims 3 px inside the first button, using positions from a build made before the frames.
  const float x = rects[0].x + 3, y = rects[0].y + 3;
  for (const auto& f : {Press(x, y), Release(x, y)}) {
    Frame(f, [&] {
      build();
      owner->DrawIn(ctx, {0, 0, 300, 0});
    });
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(owner, nullptr);
}

// The grid box is 39 square at r's top-left. With sel 4, eight 5 px dots and one 9 px dot for the
// selected cell are drawn.
TEST_F(Groups, AnchorGrid) {
  const rl::Rectangle r{10, 20, 100, 40};
  EXPECT_TRUE(SameRect(anchorGridBox(r), {10, 20, 39, 39}));
  int sel = 4;
  const auto run = [&](const input::Frame& f) {
    bool out = false;
    Frame(f, [&] { out = ctx.AnchorGrid("ag", r, &sel); });
    return out;
  };
  // Dots: inset 4 at rest, 2 for the selected cell.
  rl::ClearRecordedCalls();
  run(At(500, 500));
  int small = 0, large = 0;
  for (const auto& c : rl::RecordedCalls()) {
    if (c.kind != rl::CallKind::Rectangle && c.kind != rl::CallKind::RectangleRounded) continue;
    if (c.rec.width == 5 && c.rec.height == 5) ++small;
    if (c.rec.width == 9 && c.rec.height == 9) ++large;
  }
  EXPECT_EQ(small, 8);
  EXPECT_EQ(large, 1);
  // The selected cell again: false. Another: true once.
  const rl::Rectangle centre = anchorCellRect(anchorGridBox(r), 4), corner = anchorCellRect(anchorGridBox(r), 8);
  // Each click is a press frame followed by a release frame, and only the release result is
  // checked.
  run(Press(centre.x + 6, centre.y + 6));
  EXPECT_FALSE(run(Release(centre.x + 6, centre.y + 6)));
  run(Press(corner.x + 6, corner.y + 6));
  EXPECT_TRUE(run(Release(corner.x + 6, corner.y + 6)));
  EXPECT_EQ(sel, 8);
  // Hovering over the now-selected cell returns false.
  EXPECT_FALSE(run(At(corner.x + 6, corner.y + 6)));
  // An index outside 0..8 lights no cell; rectangles without room draw nothing.
  sel = 12;
  rl::ClearRecordedCalls();
  run(At(500, 500));
  large = 0;
  for (const auto& c : rl::RecordedCalls()) {
    if (c.rec.width == 9 && c.rec.height == 9) ++large;
  }
  EXPECT_EQ(large, 0);
  // A rectangle 2 wide, one with negative width and one with NaN width all return false under a
  // press and draw no plain rectangles.
  for (rl::Rectangle bad : {rl::Rectangle{0, 0, 2, 50}, rl::Rectangle{0, 0, -9, 50},
                            rl::Rectangle{0, 0, std::nanf(""), 50}}) {
    rl::ClearRecordedCalls();
    Frame(Press(1, 1), [&] { EXPECT_FALSE(ctx.AnchorGrid("ag", bad, &sel)); });
    EXPECT_TRUE(rl::RecordedCalls().empty() || CallsOf(rl::CallKind::Rectangle).empty());
  }
}

}  // namespace
}  // namespace ui
