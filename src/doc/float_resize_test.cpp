// A lifted paste keeps its source cells through a canvas resize and through
// the undo and redo of one, and landing it on another layer moves the wall
// colours with the cells and an undo restores both layers in one step.
#include <gtest/gtest.h>

#include <vector>

#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

// A colour of its own for every cell of every layer.
Color cellColour(int layer, int x, int y) {
  return Color{uint8_t(10 + x * 20), uint8_t(10 + y * 20), uint8_t(60 + layer * 90), 255};
}

// Two 6 × 6 layers filled with their own colours, "b" (index 1) active.
std::unique_ptr<Document> twoPainted() {
  auto d = New(6, 6);
  d->AddLayer("b", 2);
  for (int l = 0; l < 2; l++)
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 6; x++) put(*d, x, y, cellColour(l, x, y), l);
  d->SetActive(1);
  return d;
}

std::vector<std::vector<Color>> grids(const Document& d) {
  std::vector<std::vector<Color>> g;
  for (const auto& l : d.Layers) {
    g.push_back(l->Pixels);
    g.push_back(l->SideColors);
  }
  return g;
}

// The RGBA picture moved by (dx, dy) into a w × h canvas, as the resize
// moves the content.
std::vector<uint8_t> moved(const std::vector<uint8_t>& rgba, int oldW, int oldH, int w, int h, Point by) {
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
  for (int y = 0; y < oldH; y++)
    for (int x = 0; x < oldW; x++) {
      const int nx = x + by.X, ny = y + by.Y;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      for (int k = 0; k < 4; k++) out[size_t((nx + ny * w) * 4 + k)] = rgba[size_t((x + y * oldW) * 4 + k)];
    }
  return out;
}

void landIt(Document& d) {
  d.BeginFloatEdit();
  d.DropFloat();
  d.Commit();
}

// Lifts (2, 2)–(4, 4) of layer b, moved one cell right, and, for "from
// another", makes layer a the active one, so that it lands there.
void liftMiddle(Document& d, bool fromAnother) {
  d.Select(Rect::Of(2, 2, 4, 4));
  ASSERT_NE(d.FloatSelection(), nullptr);
  d.MoveFloat(1, 0);
  if (fromAnother) d.SetActive(0);
}

// Resizing with the paste in the air then landing it gives what landing it
// first and resizing after gives, for every anchor, growing and cropping,
// the paste lifted from the layer it lands on or from another. The canvas
// hides the moved source cells meanwhile, and undoing the resize takes the
// paste back with the content.
TEST(FloatResize, ALiftedPasteKeepsItsSourceThroughAResize) {
  struct Size {
    const char* name;
    int w, h;
  };
  const Size sizes[] = {{"growing", 9, 8}, {"cropping", 4, 5}, {"cropping the source away", 2, 2}};
  for (const Size& sz : sizes)
    for (int anchor = 0; anchor < 9; anchor++)
      for (bool fromAnother : {false, true}) {
        SCOPED_TRACE(testing::Message() << sz.name << ", " << String(Anchor(anchor))
                                        << (fromAnother ? ", from another layer" : ", from the same layer"));
        const Point by = Offsets(Anchor(anchor), 6, 6, sz.w, sz.h);

        // Landed first, resized after.
        auto want = twoPainted();
        liftMiddle(*want, fromAnother);
        std::vector<uint8_t> hidden;
        want->Composite(hidden);
        landIt(*want);
        want->ResizeAnchored(sz.w, sz.h, Anchor(anchor));

        auto d = twoPainted();
        const auto first = grids(*d);
        liftMiddle(*d, fromAnother);
        d->BeginStructural();
        ASSERT_TRUE(d->ResizeAnchored(sz.w, sz.h, Anchor(anchor)));
        d->Commit();
        std::vector<uint8_t> shown;
        d->Composite(shown);
        EXPECT_TRUE(shown == moved(hidden, 6, 6, sz.w, sz.h, by)) << "the canvas hides the moved source cells";
        const auto resized = grids(*d);
        const int steps = d->HistoryUse().steps;
        landIt(*d);
        EXPECT_TRUE(grids(*d) == grids(*want));

        // Undoing both steps (a paste landing wholly off the canvas makes
        // none) gives the first document; the paste lifted again, resized,
        // the resize undone and landed gives a landing without any resize.
        if (d->HistoryUse().steps > steps) {
          ASSERT_TRUE(d->Undo());
          EXPECT_TRUE(grids(*d) == resized);
        }
        ASSERT_TRUE(d->Undo());
        EXPECT_TRUE(grids(*d) == first);
        auto plain = twoPainted();
        liftMiddle(*plain, fromAnother);
        landIt(*plain);
        d->SetActive(1);
        liftMiddle(*d, fromAnother);
        d->BeginStructural();
        d->ResizeAnchored(sz.w, sz.h, Anchor(anchor));
        d->Commit();
        ASSERT_TRUE(d->Undo());
        landIt(*d);
        EXPECT_TRUE(grids(*d) == grids(*plain)) << "the paste followed the content back";
      }
}

// Painted walls land with their cells, and come back with them in one undo
// step, whichever layer the paste was lifted from and whichever it ends on.
TEST(FloatResize, LandingOrDeletingMovesAndRestoresWallColoursInOneStep) {
  constexpr Color kWall[2] = {{250, 5, 5, 255}, {5, 5, 250, 255}};
  enum class End { drop, del };
  struct Case {
    const char* name;
    End end;
    bool fromAnother;
  };
  const Case cases[] = {
      {"drop on the same layer", End::drop, false},
      {"drop on another layer", End::drop, true},
      {"delete from the same layer", End::del, false},
      {"delete while another layer is active", End::del, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = twoPainted();
    // Walls on both layers along row 2, under the lifted cells of b and
    // where the paste lands on a.
    for (int l = 0; l < 2; l++) {
      d->BeginSideStroke(l);
      for (int x = 1; x < 5; x++) d->PaintSide(l, x, 2, kWall[l]);
      d->Commit();
    }
    const int before = d->HistoryUse().steps;
    const auto first = grids(*d);
    liftMiddle(*d, tc.fromAnother);
    d->BeginFloatEdit();
    if (tc.end == End::drop)
      d->DropFloat();
    else
      d->DeleteFloat();
    d->Commit();
    EXPECT_EQ(d->HistoryUse().steps, before + 1);
    const Layer &a = *d->Layers[0], &b = *d->Layers[1];
    EXPECT_EQ(b.SideAt(d->Index(2, 2)), Color{}) << "the lifted cell took its wall";
    EXPECT_EQ(b.SideAt(d->Index(1, 2)), kWall[1]) << "a cell left in place kept its wall";
    const Layer& onto = tc.fromAnother ? a : b;
    if (tc.end == End::drop) {
      // (2, 2) and (3, 2) moved one cell right, with their walls.
      EXPECT_EQ(onto.SideAt(d->Index(3, 2)), kWall[1]);
      EXPECT_EQ(onto.SideAt(d->Index(4, 2)), kWall[1]);
      EXPECT_EQ(onto.SideAt(d->Index(4, 3)), Color{}) << "a landed cell without a wall of its own";
    } else {
      EXPECT_EQ(b.SideAt(d->Index(3, 2)), Color{});
    }
    if (tc.fromAnother) {
      EXPECT_EQ(a.SideAt(d->Index(2, 2)), kWall[0]) << "beside the paste";
    }
    const auto after = grids(*d);
    ASSERT_TRUE(d->Undo());
    EXPECT_TRUE(grids(*d) == first) << "pixels and walls of both layers";
    ASSERT_TRUE(d->Redo());
    EXPECT_TRUE(grids(*d) == after);
  }
}

}  // namespace
}  // namespace doc
