// A floating paste names its landing and source layers by id: switching,
// moving, adding and removing layers, undo and redo never make it land on
// or erase the wrong layer. And a (layer id, content revision) pair always
// names one grid.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "doc/cellset.h"
#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

constexpr Color kBase{1, 2, 3, 255};
constexpr Color kInk{10, 20, 30, 255};
constexpr Color kTop{200, 0, 0, 255};

// Three layers: "a" with one cell at (0, 0), "b" with a 2×1 block at
// (1, 1), "c" with one cell at (5, 5); "b" is active.
std::unique_ptr<Document> threeLayers() {
  auto d = New(6, 6);
  put(*d, 0, 0, kBase, 0);
  d->AddLayer("b", 2);
  put(*d, 1, 1, kInk, 1);
  put(*d, 2, 1, kInk, 1);
  d->AddLayer("c", 2);
  put(*d, 5, 5, kTop, 2);
  // AddLayer makes the new layer active, so b is chosen again at the end.
  d->SetActive(1);
  return d;
}

// Snapshots every layer's pixels in list order, so whole documents can be compared across undo and
// redo.
std::vector<std::vector<Color>> grids(const Document& d) {
  std::vector<std::vector<Color>> g;
  for (const auto& l : d.Layers) g.push_back(l->Pixels);
  return g;
}

TEST(FloatLayers, LandingOnAnotherLayerIsOneStepOverBoth) {
  enum class End { drop, del };
  struct Case {
    const char* name;
    End end;
    bool landsOnC;  // the moved cells reach layer c
  };
  const Case cases[] = {
      {"drop", End::drop, true},
      {"delete", End::del, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = threeLayers();
    const auto before = grids(*d);
    // This rectangle covers exactly b's 2 × 1 block at (1, 1) and (2, 1).
    d->Select(Rect::Of(1, 1, 3, 2));
    ASSERT_NE(d->FloatSelection(), nullptr);
    // Choosing c while floating moves the landing there, while the source stays b.
    d->SetActive(2);
    EXPECT_EQ(d->FloatLayer(), 2);
    EXPECT_EQ(d->FloatSource(), 1);
    d->MoveFloat(0, 2);
    // Opening the float edit before the drop or delete snapshots both c and b. Commit then records
    // one step that covers both layers.
    d->BeginFloatEdit();
    if (tc.end == End::drop)
      EXPECT_TRUE(d->DropFloat());
    else
      EXPECT_TRUE(d->DeleteFloat());
    d->Commit();
    EXPECT_EQ(d->HistoryUse().steps, 1);
    EXPECT_EQ(filled(*d, 1), 0) << "the source layer lost the lifted cells";
    EXPECT_EQ(d->Layers[0]->Pixels, before[0]) << "the third layer is untouched";
    // Only a drop puts the cells on c, now two rows lower at (1, 3); a delete leaves that cell
    // empty.
    EXPECT_EQ(at(*d, 1, 3, 2), tc.landsOnC ? kInk : Color{});
    EXPECT_EQ(at(*d, 5, 5, 2), kTop);
    const auto after = grids(*d);
    ASSERT_TRUE(d->Undo());
    EXPECT_EQ(grids(*d), before) << "one undo restores both layers";
    ASSERT_TRUE(d->Redo());
    EXPECT_EQ(grids(*d), after) << "one redo repeats it";
  }
}

TEST(FloatLayers, TheImplicitDropOfANewPasteIsItsOwnTwoLayerStep) {
  auto d = threeLayers();
  const auto before = grids(*d);
  d->Select(Rect::Of(1, 1, 3, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  d->SetActive(2);
  auto other = std::make_shared<Clip>();
  other->W = other->H = 1;
  other->Pixels = {kTop};
  // The new paste first drops the old float as its own committed step, which puts b's block on c
  // at its unmoved position.
  ASSERT_TRUE(d->BeginPaste(other));
  EXPECT_EQ(d->HistoryUse().steps, 1);
  EXPECT_EQ(filled(*d, 1), 0);
  EXPECT_EQ(at(*d, 1, 1, 2), kInk);
  d->CancelFloat();
  // The cancel records nothing, so this one undo reverses the implicit drop on both layers.
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(grids(*d), before);
}

TEST(FloatLayers, ListChangesWhileItFloats) {
  struct Case {
    const char* name;
    void (*change)(Document&);
    bool kept;
    int land, source;  // list indices afterwards
  };
  const Case cases[] = {
      {"move the source to the top", [](Document& d) { d.MoveLayer(1, 2); }, true, 2, 2},
      {"move another layer under it", [](Document& d) { d.MoveLayer(2, 0); }, true, 2, 2},
      {"remove a layer before it", [](Document& d) { d.RemoveLayer(0); }, true, 0, 0},
      {"remove its layer", [](Document& d) { d.RemoveLayer(1); }, false, -1, -1},
      {"land elsewhere, remove the source",
       [](Document& d) {
         d.SetActive(2);
         d.RemoveLayer(1);
       },
       false, -1, -1},
      {"land elsewhere, remove the landing layer",
       [](Document& d) {
         d.SetActive(2);
         d.RemoveLayer(2);
       },
       false, -1, -1},
      {"undo of an added layer, where it was to land",
       [](Document& d) {
         // The added layer becomes active, and the float lands on it. Undoing the addition removes
         // that landing layer, which ends the float.
         d.BeginStructural();
         d.AddLayer("d", 2);
         d.Commit();
         d.Undo();
       },
       false, -1, -1},
      {"undo of a layer added before it floats",
       [](Document& d) {
         // The float lifted after d was added doesn't involve d. Undoing d's addition keeps it,
         // and b is back at index 1.
         d.CancelFloat();
         d.BeginStructural();
         d.AddLayer("d", 2);
         d.Commit();
         d.SetActive(1);
         d.Select(Rect::Of(1, 1, 3, 2));
         d.FloatSelection();
         d.Undo();
       },
       true, 1, 1},
      {"undo of an added layer it lands on",
       [](Document& d) {
         d.BeginStructural();
         d.AddLayer("d", 2);
         d.Commit();
         // Switching away and back makes d the landing layer, so undoing d's addition ends the
         // float.
         d.SetActive(0);
         d.SetActive(3);
         d.Undo();
       },
       false, -1, -1},
      {"undo and redo of a removed layer",
       [](Document& d) {
         // After the last undo, a is back and b sits at index 1 again. b itself never left the
         // list, so the float survives.
         d.BeginStructural();
         d.RemoveLayer(0);
         d.Commit();
         d.Undo();
         d.Redo();
         d.Undo();
       },
       true, 1, 1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = threeLayers();
    d->Select(Rect::Of(1, 1, 3, 2));
    ASSERT_NE(d->FloatSelection(), nullptr);
    tc.change(*d);
    EXPECT_EQ(d->Floating() != nullptr, tc.kept);
    EXPECT_EQ(d->FloatLayer(), tc.land);
    EXPECT_EQ(d->FloatSource(), tc.source);
    if (!tc.kept) continue;
    // A three-row move puts the landed block at (1, 4).
    d->MoveFloat(0, 3);
    d->BeginFloatEdit();
    EXPECT_TRUE(d->DropFloat());
    d->Commit();
    EXPECT_EQ(at(*d, 1, 4, tc.land), kInk);
    EXPECT_EQ(at(*d, 1, 1, tc.source), Color{});
  }
}

TEST(FloatLayers, CopyOfAnUntouchedPasteIsItsOwnClip) {
  auto d = threeLayers();
  d->Select(Rect::Of(1, 1, 3, 2));
  auto lifted = d->FloatSelection();
  ASSERT_NE(lifted, nullptr);
  // A move alone is no transform, so the copy keeps the lift origin.
  d->MoveFloat(2, 3);
  auto c = d->CopyFloat();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Origin, (Point{1, 1})) << "where it was lifted from";
  EXPECT_EQ(c->Pixels, lifted->Pixels);
  // A quarter turn makes the 2 × 1 block 1 × 2, and its copy lies at the turned footprint's
  // corner.
  d->TurnFloat(1);
  c = d->CopyFloat();
  EXPECT_EQ(c->Origin, d->FloatFootprint().Min) << "a turned one is where it now lies";
  EXPECT_EQ(c->W, 1);
  EXPECT_EQ(c->H, 2);
}

TEST(FloatLayers, MovingScalingAndTurningRaiseOnlyThePasteRevision) {
  auto d = threeLayers();
  d->Select(Rect::Of(1, 1, 3, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  // Marking the document saved lets Dirty show that none of the transform edits below count as
  // changes.
  d->MarkSaved();
  const uint64_t rev = d->Rev(), shape = d->ShapeRev(), paste = d->PasteRev(), pic = d->FloatRev();
  d->MoveFloat(3, 1);
  d->SetFloatPos(-5000, 9000);
  d->SetFloatSize(50000, 3);
  EXPECT_EQ(d->Floating()->Size, (Point{kMaxFloatSide, 3})) << "a side is at most 1024 cells";
  d->SetFloatAngle(33);
  d->TurnFloat(1);
  d->ResetFloatTransform();
  d->SetFullBlit(true);
  EXPECT_EQ(d->Rev(), rev);
  EXPECT_EQ(d->ShapeRev(), shape);
  EXPECT_EQ(d->FloatRev(), pic) << "the picture of the paste is unchanged";
  // Only the paste revision rises: Rev, ShapeRev and FloatRev stay the same, and the document
  // stays clean.
  EXPECT_GT(d->PasteRev(), paste);
  EXPECT_FALSE(d->Dirty());
  d->CancelFloat();
  EXPECT_GT(d->Rev(), rev) << "cancelling shows the lifted cells again";
}

TEST(FloatLayers, FarOffMovesDoNotWrap) {
  auto d = threeLayers();
  d->Select(Rect::Of(1, 1, 3, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  // Eight moves of 2^30 would overflow int without MoveFloat's clamp; the signs show that nothing
  // wrapped.
  for (int i = 0; i < 8; i++) d->MoveFloat(1 << 30, -(1 << 30));
  EXPECT_GT(d->FloatPos().X, 0);
  EXPECT_LT(d->FloatPos().Y, 0);
  d->BeginFloatEdit();
  // The drop fails because nothing lands, yet the source was erased before the landing was
  // attempted.
  EXPECT_FALSE(d->DropFloat()) << "nothing lands off the canvas";
  d->Commit();
  EXPECT_EQ(filled(*d, 1), 0) << "the source is still erased";
}

// Every (layer id, content revision) pair seen names one grid, through
// strokes, fills, floats, squashes, Flextrude, resizes, undo and redo.
TEST(FloatLayers, RevisionsNeverNameTwoGrids) {
  // A fixed seed repeats the same sequence, so a failure reappears at the same step.
  std::mt19937 rng(7);
  // pick returns 0 for an empty range instead of taking a remainder by zero.
  auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
  auto d = New(6, 5);
  // Maps each (layer id, content revision) pair to the first grid seen under it.
  std::map<std::pair<int, uint64_t>, std::vector<Color>> seen;
  const Color colours[] = {kBase, kInk, kTop, Color{}};
  for (int step = 0; step < 3000; step++) {
    const int n = int(d->Layers.size());
    const Color c = colours[pick(4)];
    // Ten cases: painting takes cases 0 and 1, so it comes up twice as often as the other
    // operations.
    switch (pick(10)) {
      case 0:
      case 1:
        d->SetActive(pick(n));
        d->BeginStroke();
        d->Paint(pick(d->W), pick(d->H), c);
        d->Commit();
        break;
      case 2:
        d->BeginStroke();
        d->Fill(pick(d->W), pick(d->H), c);
        d->Commit();
        break;
      case 3:
        d->BeginStructural();
        // A layer is added half the time while there are fewer than four; otherwise a random layer
        // is removed.
        if (n < 4 && pick(2)) {
          d->AddLayer("x", 2);
        } else {
          d->RemoveLayer(pick(n));
        }
        d->Commit();
        break;
      case 4: d->Undo(); break;
      case 5: d->Redo(); break;
      case 6:
        if (d->Floating()) {
          d->SetActive(pick(n));
          d->BeginFloatEdit();
          d->DropFloat();
          d->Commit();
        } else {
          // Selects from a random cell to the bottom-right corner.
          d->Select(Rect::Of(pick(d->W), pick(d->H), d->W, d->H));
          d->FloatSelection();
          if (d->Floating()) d->MoveFloat(pick(3) - 1, pick(3) - 1);
        }
        break;
      case 7:
        // Squashing and Flextrude are skipped while a float exists.
        if (d->Floating()) break;
        d->SelectAllLayers();
        d->BeginStructural();
        d->SquashLayers();
        d->Commit();
        break;
      case 8: {
        d->BeginStructural();
        // Each side becomes 4 to 7 cells, with any of the nine anchors.
        d->ResizeAnchored(4 + pick(4), 4 + pick(4), Anchor(pick(9)));
        d->Commit();
        break;
      }
      case 9: {
        if (d->Floating()) break;
        CellSet cells(d->W, d->H);
        cells.Set(pick(d->W), pick(d->H), true);
        d->BeginStructural();
        d->Flextrude(&cells, 2);
        d->Commit();
        break;
      }
    }
    for (const auto& l : d->Layers) {
      // try_emplace keeps the first grid seen for a pair, so a later, different grid under the
      // same pair fails the assertion.
      auto [it, fresh] = seen.try_emplace({l->ID, l->ContentRev()}, l->Pixels);
      ASSERT_EQ(it->second, l->Pixels) << "step " << step << ": layer " << l->ID << " revision "
                                       << l->ContentRev() << " names two grids";
    }
  }
}

}  // namespace
}  // namespace doc

namespace doc {
namespace {

// After a redo the active layer and the landing layer can differ; choosing
// the active layer again makes the paste land there. A layer added while it
// floats is where it lands.
TEST(FloatLayers, ChoosingTheActiveLayerAgainMovesTheLanding) {
  auto d = threeLayers();
  // A committed switch to c, then undone, makes b active again and leaves a redo that switches to
  // c.
  d->BeginStructural();
  d->SetActive(2);
  d->Commit();
  ASSERT_TRUE(d->Undo());
  ASSERT_EQ(d->Active, 1);
  d->Select(Rect::Of(1, 1, 3, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  ASSERT_TRUE(d->Redo());
  ASSERT_EQ(d->Active, 2);
  // Redo changes Active without moving the landing, which stays on b at index 1.
  EXPECT_EQ(d->FloatLayer(), 1);
  // Choosing c again, even though it is already active, moves the landing there.
  d->SetActive(2);
  EXPECT_EQ(d->FloatLayer(), 2);
  EXPECT_EQ(d->FloatSource(), 1) << "a lifted paste keeps its source";
  // The added layer becomes active, and the float now lands on it.
  d->AddLayer("d", 2);
  ASSERT_EQ(d->Active, 3);
  EXPECT_EQ(d->FloatLayer(), 3);
  EXPECT_EQ(d->FloatSource(), 1);
}

}  // namespace
}  // namespace doc
