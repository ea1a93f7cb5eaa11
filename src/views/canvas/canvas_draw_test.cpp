// What the canvas pane draws, headless, from the recorded calls: the brush
// cursor and its mirror copies, the eyedropper's marks, when no cursor is
// drawn, the readout, the first fit and resize following, the grid, the
// mirror guides, dashes, the whole-pixel origin and a document swap.
#include <gtest/gtest.h>

#include <algorithm>

#include "doc/test_util.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "views/canvas/canvas_test_util.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kInk;

// Lines of a colour, over the canvas area only when one is given (the
// toolbar below it draws lines of its own).
std::vector<rl::Call> linesIn(rl::Color c, rl::Rectangle within = {}) {
  std::vector<rl::Call> out;
  for (const rl::Call& k : rl::RecordedCalls()) {
    if (k.kind != rl::CallKind::Line || k.color != c) continue;
    if (within.width > 0 && !ui::Inside(k.points[0], within)) continue;
    out.push_back(k);
  }
  return out;
}

class CursorTest : public CanvasTest {
 protected:
  // The cursor's lines of one frame with the pointer on a cell.
  void hover(int x, int y, keys::Mods mods = {}) {
    frame(with(AtV(cell(x, y)), mods));
    rl::ClearRecordedCalls();
    frame(with(AtV(cell(x, y)), mods));
  }
  rl::Color fgA(uint8_t a) const { return theme::WithAlpha(theme::Fg, a); }
  static rl::Color faded(rl::Color c) { return theme::WithAlpha(c, uint8_t(float(c.a) * 0.45f)); }
};

TEST_F(CursorTest, BrushOutlines) {
  d->Tool.Size = 3;
  hover(10, 10);
  const auto bg = linesIn(theme::Bg), fg = linesIn(theme::Fg);
  ASSERT_EQ(bg.size(), 12u);
  ASSERT_EQ(fg.size(), 12u);
  // Each light line lies one pixel outside its dark one.
  const rl::Vector2 o = c.screenOrigin(area);
  float minX = 1e9f, maxX = -1e9f;
  for (size_t i = 0; i < bg.size(); i++) {
    const float dx = fg[i].points[0].x - bg[i].points[0].x, dy = fg[i].points[0].y - bg[i].points[0].y;
    EXPECT_EQ(std::abs(dx) + std::abs(dy), 1) << "edge " << i;
    minX = std::min({minX, bg[i].points[0].x, bg[i].points[1].x});
    maxX = std::max({maxX, bg[i].points[0].x, bg[i].points[1].x});
  }
  EXPECT_EQ(minX, o.x + 9 * 8) << "centred on the pointed cell";
  EXPECT_EQ(maxX, o.x + 12 * 8);

  // An even size: the pointed cell is the bottom-right one of the centre.
  d->Tool.Size = 2;
  hover(10, 10);
  const auto even = linesIn(theme::Bg);
  ASSERT_EQ(even.size(), 8u);
  float lo = 1e9f, hi = -1e9f;
  for (const rl::Call& k : even) {
    lo = std::min({lo, k.points[0].y, k.points[1].y});
    hi = std::max({hi, k.points[0].y, k.points[1].y});
  }
  EXPECT_EQ(lo, o.y + 9 * 8);
  EXPECT_EQ(hi, o.y + 11 * 8);
}

TEST_F(CursorTest, MirrorCopiesEyedropperAndBucket) {
  d->Sym.Centre(32, 32);
  d->Sym.Toggle(doc::Axis::Vertical);
  d->Sym.Toggle(doc::Axis::Horizontal);
  hover(5, 5);
  EXPECT_EQ(linesIn(theme::Fg).size(), 4u) << "the main copy at full alpha";
  EXPECT_EQ(linesIn(fgA(130)).size(), 12u) << "three mirror copies";
  EXPECT_EQ(linesIn(theme::Bg).size(), 16u);

  // The eyedropper: one faded cell whatever the brush, and the icon.
  d->Tool.Size = 8;
  c.Zoom = 12;
  hover(5, 5, keys::ModAlt);
  EXPECT_EQ(linesIn(faded(theme::Bg)).size(), 4u);
  EXPECT_EQ(linesIn(faded(theme::Fg)).size(), 4u);
  EXPECT_TRUE(linesIn(fgA(130)).empty());

  // The Bucket: one cell, no mirrors.
  c.Zoom = 8;
  d->Tool.Kind = doc::ToolKind::Bucket;
  hover(5, 5);
  EXPECT_EQ(linesIn(theme::Bg).size(), 4u);
  EXPECT_TRUE(linesIn(fgA(130)).empty());
}

TEST_F(CursorTest, PickMarks) {
  struct Case {
    float zoom;
    bool big;
    float size;
  };
  const Case cases[] = {{12, false, 14}, {19, false, 14}, {20, true, 14}, {24, true, 0.7f * 24}, {64, true, 40}};
  for (const Case& k : cases) {
    const pickMark m = pickCursorFor(k.zoom, false);
    EXPECT_EQ(m.big, k.big) << k.zoom;
    EXPECT_FLOAT_EQ(m.size, k.size) << k.zoom;
    const rl::Rectangle cellR{100.5f, 40, k.zoom, k.zoom};
    const rl::Rectangle r = pickGlyphRect(m, cellR);
    if (k.big) {
      EXPECT_EQ(r.x, std::trunc(100.5f + (k.zoom - m.size) / 2));
    } else {
      EXPECT_EQ(r.x, std::trunc(100.5f + k.zoom + 4));
      EXPECT_EQ(r.y, 40 + k.zoom + 4);
    }
  }
  EXPECT_EQ(pickCursorFor(8, true).slot, doc::Slot::Secondary);
  EXPECT_EQ(pickCursorFor(8, false).slot, doc::Slot::Primary);

  // With Ctrl the secondary slot's wedge is drawn over the cell.
  hover(5, 5, keys::ModAlt);
  const size_t plain = rl::RecordedCalls().size();
  hover(5, 5, keys::Mods(keys::ModAlt | keys::ModCtrl));
  EXPECT_GT(rl::RecordedCalls().size(), plain);
}

TEST_F(CursorTest, NoCursorWhileSelectingFloatingOrPanning) {
  d->Tool.Select = true;
  hover(5, 5);
  EXPECT_TRUE(linesIn(theme::Bg, area).empty());
  hover(5, 5, keys::ModAlt);
  EXPECT_EQ(linesIn(faded(theme::Bg)).size(), 4u) << "the eyedropper shows anyway";
  d->Tool.Select = false;
  d->Tool.Lasso = true;
  hover(5, 5);
  EXPECT_TRUE(linesIn(theme::Bg, area).empty());
  d->Tool.Lasso = false;

  doc::put(*d, 1, 1, kInk);
  d->Select(doc::Rect::Of(1, 1, 2, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  hover(5, 5);
  const size_t outline = linesIn(theme::Bg).size();
  frame(At(0, 0));
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  EXPECT_EQ(linesIn(theme::Bg).size(), outline) << "only the paste's own outline";
  d->CancelFloat();

  frame(PressV(cell(5, 5), 3));
  rl::ClearRecordedCalls();
  frame(HoldV(cell(5, 5), 3));
  EXPECT_TRUE(c.panning);
  EXPECT_TRUE(linesIn(theme::Bg).empty());
  frame(ReleaseV(cell(5, 5), 3));
  hover(5, 5);
  EXPECT_EQ(linesIn(theme::Bg).size(), 4u);

  // Off the area: nothing.
  frame(At(pane.x + 3, pane.y + pane.height - 3));
  rl::ClearRecordedCalls();
  frame(At(pane.x + 3, pane.y + pane.height - 3));
  EXPECT_TRUE(linesIn(theme::Bg).empty());
}

TEST_F(CanvasTest, Readout) {
  auto d2 = doc::New(32, 32);
  d2->AddLayer("b", 2);
  struct Case {
    const char* name;
    std::function<void(doc::Document&)> set;
    rl::Vector2 at;
    const char* want;
  };
  const rl::Vector2 over = cell(3, 4), outside = cell(40, 2), off = {pane.x + 3, pane.y + pane.height - 2};
  const Case cases[] = {
      {"over a cell", [](doc::Document&) {}, over, "32x32  8x  (3, 4)"},
      {"over the checkerboard outside", [](doc::Document&) {}, outside, "32x32  8x"},
      {"outside the area", [](doc::Document&) {}, off, "32x32  8x"},
      {"a selection", [](doc::Document& e) { e.Select(doc::Rect::Of(1, 2, 4, 6)); }, off,
       "32x32  8x   sel 3x4 at (1, 2)"},
      {"a free selection",
       [](doc::Document& e) {
         e.SelectPath({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
       },
       off, "32x32  8x   free 5x5 at (1, 1)"},
      {"a paste that overwrites, after the selection",
       [](doc::Document& e) {
         doc::put(e, 2, 2, kInk);
         e.Select(doc::Rect::Of(2, 2, 4, 3));
         e.FloatSelection();
         e.SetFullBlit(true);
         e.Select(doc::Rect::Of(0, 0, 1, 1));
       },
       off, "32x32  8x   sel 1x1 at (0, 0)   paste 2x1 at (2, 2) overwrite"},
      {"two soloed layers",
       [](doc::Document& e) {
         e.AddLayer("c", 2);
         e.SetSolo(0);
         e.SetSolo(1);
       },
       off, "32x32  8x   solo 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto e = doc::New(32, 32);
    k.set(*e);
    frame(AtV(k.at));
    EXPECT_EQ(c.statusLine(ctx, *e, area), k.want);
  }
}

TEST_F(CanvasTest, ReadoutIsShortenedOrLeftOut) {
  frame(AtV(cell(3, 4)));
  const auto texts = [] {
    std::vector<std::string> out;
    for (const rl::Call& k : rl::RecordedCalls())
      if (k.kind == rl::CallKind::Text) out.push_back(k.text);
    return out;
  };
  rl::ClearRecordedCalls();
  c.drawReadout(ctx, *d, {0, 0, 400, 20}, area);
  EXPECT_EQ(texts(), std::vector<std::string>{"32x32  8x  (3, 4)"});
  // Right-aligned in its slot: its last glyph ends at the slot's edge, not
  // beyond it (where the pane's edge cut it).
  for (const rl::Call& k : rl::RecordedCalls())
    if (k.kind == rl::CallKind::Text) {
      EXPECT_FLOAT_EQ(k.rec.x + k.rec.width, 400);
    }
  rl::ClearRecordedCalls();
  c.drawReadout(ctx, *d, {0, 0, 60, 20}, area);
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_TRUE(texts()[0].ends_with("...")) << texts()[0];
  rl::ClearRecordedCalls();
  c.drawReadout(ctx, *d, {0, 0, 5, 20}, area);
  EXPECT_TRUE(texts().empty()) << "nothing when \"...\" does not fit";
}

TEST_F(CanvasTest, FirstFitResizeAndGrid) {
  // A pane no taller than its toolbar fits only once it grows.
  Canvas fresh;
  ctx.BeginWith(At(0, 0));
  fresh.Draw(ctx, "pane.8", {0, 0, 400, 10}, *d, s, in);
  ctx.End();
  EXPECT_FALSE(fresh.initialised);
  EXPECT_EQ(fresh.Zoom, 8);
  ctx.BeginWith(At(0, 0));
  fresh.Draw(ctx, "pane.8", {0, 0, 400, 400}, *d, s, in);
  ctx.End();
  EXPECT_TRUE(fresh.initialised);
  EXPECT_NE(fresh.Zoom, 8);

  // A canvas 0 wide is never fitted, but the pane is initialised.
  Canvas empty;
  auto none = doc::New(0, 16);
  ctx.BeginWith(At(0, 0));
  empty.Draw(ctx, "pane.9", {0, 0, 400, 400}, *none, s, in);
  ctx.End();
  EXPECT_TRUE(empty.initialised);
  EXPECT_EQ(empty.Zoom, 8);

  // A resize moves the pan by half the change; the zoom stays.
  const rl::Vector2 pan = c.Pan;
  pane.width += 100;
  pane.height += 40;
  frame(At(0, 0));
  EXPECT_EQ(c.Pan.x, pan.x + 50);
  EXPECT_EQ(c.Pan.y, pan.y + 20);
  EXPECT_EQ(c.Zoom, 8);

  // The grid from zoom 6, and only with the preference.
  const rl::Color minor = theme::WithAlpha(theme::Dim, 60);
  const auto gridDrawn = [&] {
    for (const rl::Call& k : rl::RecordedCalls())
      if (k.color == minor) return true;
    return false;
  };
  for (auto [zoom, pref, want] : {std::tuple{4.0f, true, false}, {6.0f, true, true}, {8.0f, false, false}}) {
    c.Zoom = zoom;
    in.View.PixelGrid = pref;
    rl::ClearRecordedCalls();
    frame(At(0, 0));
    EXPECT_EQ(gridDrawn(), want) << "zoom " << zoom;
  }
}

TEST_F(CanvasTest, GuidesAndDashes) {
  d->Sym.AxisX2 = 33;
  d->Sym.AxisY2 = 10;
  d->Sym.On[0] = true;
  d->Sym.On[1] = true;
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  const auto guides = linesIn(theme::WithAlpha(theme::Pink, 150));
  ASSERT_FALSE(guides.empty());
  const rl::Rectangle scr = c.screenRect(area, *d);
  bool vertical = false, horizontal = false;
  for (const rl::Call& k : guides) {
    if (k.points[0].x == k.points[1].x) {
      EXPECT_EQ(k.points[0].x, scr.x + 16.5f * 8);
      vertical = true;
    } else {
      EXPECT_EQ(k.points[0].y, scr.y + 5 * 8);
      horizontal = true;
    }
  }
  EXPECT_TRUE(vertical && horizontal);

  const rl::Color red{255, 0, 0, 255};
  rl::ClearRecordedCalls();
  dashedLine({10, 10}, {10.5f, 10.5f}, red);
  EXPECT_TRUE(linesIn(red).empty());
  dashedLine({0, 0}, {13, 0}, red);
  const auto dashes = linesIn(red);
  ASSERT_EQ(dashes.size(), 2u);
  EXPECT_EQ(dashes[0].points[0].x, 0);
  EXPECT_EQ(dashes[0].points[1].x, 6);
  EXPECT_EQ(dashes[1].points[0].x, 12);
  EXPECT_EQ(dashes[1].points[1].x, 13);
}

TEST_F(CanvasTest, WholePixelOriginAndDocumentSwap) {
  pane = {100.3f, 50.6f, 600, 450};
  frame(At(0, 0));
  area = c.LastArea();
  c.Pan = {10.4f, 7.3f};
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  rl::Rectangle dest{};
  for (const rl::Call& k : rl::RecordedCalls())
    if (k.kind == rl::CallKind::Texture && k.texture == s.Texture().id) dest = k.rec;
  EXPECT_EQ(dest.x, std::round(100.3f + 10.4f));
  EXPECT_EQ(dest.y, std::round(50.6f + 7.3f));
  EXPECT_EQ(c.Pan.x, 10.4f) << "the pan itself stays exact";
  // pixelAt agrees with the drawn cells on both sides of an edge.
  EXPECT_EQ(c.pixelAt(area, {dest.x + 3 * 8, dest.y + 2 * 8}), (doc::Point{3, 2}));
  EXPECT_EQ(c.pixelAt(area, {dest.x + 3 * 8 - 0.01f, dest.y + 2 * 8 - 0.01f}), (doc::Point{2, 1}));

  // Another document: its own growth shift is recorded, not applied as a
  // pan, and it is shown as a first show.
  auto grown = doc::New(10, 10);
  grown->AutoGrow = true;
  grown->BeginStroke();
  grown->Paint(-5, 2, kInk);
  grown->Commit();
  ASSERT_EQ(grown->Shift().X, 5);
  d = std::move(grown);
  frame(At(0, 0));
  EXPECT_EQ(c.shift.X, 5);
  Canvas firstShow;
  ctx.BeginWith(At(0, 0));
  firstShow.Draw(ctx, "pane.9", pane, *d, s, in);
  ctx.End();
  EXPECT_EQ(c.Zoom, firstShow.Zoom);
  EXPECT_EQ(c.Pan.x, firstShow.Pan.x);
  EXPECT_EQ(c.Pan.y, firstShow.Pan.y);
}

}  // namespace
}  // namespace views
