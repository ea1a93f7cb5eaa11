#include <gtest/gtest.h>

#include "doc/document.h"

namespace doc {
namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};

// One committed stroke that sets cell i of the active layer to c.
void stroke(Document& d, int i, Color c) {
  d.BeginStroke();
  d.Layers[size_t(d.Active)]->Pixels[size_t(i)] = c;
  d.Commit();
}

TEST(History, SameColourIsNoStep) {
  auto d = New(4, 4);
  stroke(*d, 0, kRed);
  stroke(*d, 0, kRed);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  stroke(*d, 1, kBlue);
  stroke(*d, 1, kBlue);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->Pixels[1], Color{});
  EXPECT_EQ(d->Layers[0]->Pixels[0], kRed);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->Pixels[0], Color{});
  EXPECT_FALSE(d->Undo());
  EXPECT_TRUE(d->Redo());
  EXPECT_EQ(d->Layers[0]->Pixels[0], kRed);
}

TEST(History, UndoRedoRaiseRevisionsAndContentRev) {
  auto d = New(4, 4);
  stroke(*d, 0, kRed);
  uint64_t rev = d->Rev(), shape = d->ShapeRev(), content = d->Layers[0]->ContentRev();
  d->TakeDirty();
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->Rev(), rev + 1);
  EXPECT_EQ(d->ShapeRev(), shape + 1);
  EXPECT_EQ(d->TakeDirty(), Rect::Of(0, 0, 4, 4));
  EXPECT_GT(d->Layers[0]->ContentRev(), content);
}

TEST(History, NewCommitDropsRedoBytes) {
  auto d = New(4, 4);
  stroke(*d, 0, kRed);
  stroke(*d, 1, kRed);
  int64_t per = 2 * 16 * 4;
  EXPECT_EQ(d->HistoryUse().bytes, 2 * per);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->HistoryUse().bytes, 2 * per) << "undo moves the edit, bytes stay";
  EXPECT_EQ(d->HistoryUse().steps, 1);
  stroke(*d, 2, kBlue);
  EXPECT_EQ(d->HistoryUse().bytes, 2 * per);
  EXPECT_FALSE(d->Redo());
}

TEST(History, TrimsByStepsAndBytes) {
  auto d = New(2, 2);
  for (int k = 0; k < 501; k++) stroke(*d, k % 4, Color{uint8_t(k), uint8_t(k >> 8), 1, 255});
  EXPECT_EQ(d->HistoryUse().steps, 500) << "the 501st step drops the first";
  EXPECT_EQ(d->HistoryUse().bytes, 500 * 2 * 4 * 4);

  auto e = New(4, 4);
  e->SetUndoBudget(1);
  for (int k = 0; k < 3; k++) stroke(*e, k, kRed);
  EXPECT_EQ(e->HistoryUse().steps, 1) << "the newest step survives however large";
  EXPECT_EQ(e->HistoryUse().bytes, 2 * 16 * 4);
  EXPECT_EQ(e->HistoryUse().budget, 1);
  EXPECT_TRUE(e->Undo());
  EXPECT_EQ(e->Layers[0]->Pixels[2], Color{});
  EXPECT_EQ(e->Layers[0]->Pixels[1], kRed);

  // Budget between one and two strokes: every push trims to one.
  auto f = New(4, 4);
  f->SetUndoBudget(2 * 16 * 4 + 1);
  stroke(*f, 0, kRed);
  stroke(*f, 1, kRed);
  EXPECT_EQ(f->HistoryUse().steps, 1);
  f->SetUndoBudget(0);
  EXPECT_EQ(f->HistoryUse().budget, 67108864);
}

TEST(History, UndoDepth) {
  EXPECT_EQ(New(256, 256)->UndoDepth(), 128);
  EXPECT_EQ(New(16, 16)->UndoDepth(), 500);
  EXPECT_EQ(New(0, 16)->UndoDepth(), 500);
}

TEST(History, VisibilityIsNoStepAndSurvivesUndo) {
  auto d = New(4, 4);
  d->AddLayer("top", 2);
  d->MarkSaved();
  d->BeginStructural();
  d->SetLayerVisible(0, false);
  d->SetSolo(1);
  d->Commit();
  EXPECT_EQ(d->HistoryUse().steps, 0);

  d->BeginStructural();
  d->AddLayer("third", 2);
  d->Commit();
  ASSERT_EQ(d->HistoryUse().steps, 1);
  d->SetLayerVisible(0, true);
  d->SetLayerVisible(1, false);
  EXPECT_TRUE(d->Undo());
  ASSERT_EQ(d->Layers.size(), 2u);
  EXPECT_TRUE(d->Layers[0]->Visible) << "undo keeps the live visibility";
  EXPECT_FALSE(d->Layers[1]->Visible);
  EXPECT_TRUE(d->Layers[1]->Solo);
  EXPECT_EQ(d->Active, 1);
  EXPECT_TRUE(d->Redo());
  EXPECT_EQ(d->Layers.size(), 3u);
  EXPECT_EQ(d->Active, 2);
}

TEST(History, StructuralCompareCoversLayerFields) {
  auto d = New(2, 2);
  d->BeginStructural();
  d->Layers[0]->Name = "renamed";
  d->Commit();
  EXPECT_EQ(d->HistoryUse().steps, 1);
  d->BeginStructural();
  d->Layers[0]->Collapsed = true;
  d->Commit();
  EXPECT_EQ(d->HistoryUse().steps, 1) << "folding is not compared";
  d->BeginStructural();
  d->Layers[0]->SideColors.assign(4, Color{});
  d->Commit();
  EXPECT_EQ(d->HistoryUse().steps, 2) << "creating a side colour list is a change";
  EXPECT_TRUE(d->Undo());
  EXPECT_TRUE(d->Layers[0]->SideColors.empty());
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->Name, "base");
}

// Two layers alike in every compared field are still two layers (each with
// its own visibility, and parts of the rig bound to it): swapping them is a
// step of its own, and undoing it puts them back.
TEST(History, SwappingTwoLayersThatLookAlikeIsAStep) {
  auto d = New(2, 2);
  d->BeginStructural();
  d->AddLayer("same", 2);
  d->AddLayer("same", 2);
  d->Commit();
  const int first = d->Layers[1]->ID, second = d->Layers[2]->ID;
  d->SetLayerVisible(1, false);
  d->BeginStructural();
  ASSERT_TRUE(d->MoveLayer(2, 1));
  d->Commit();
  EXPECT_EQ(d->HistoryUse().steps, 2);
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[1]->ID, first);
  EXPECT_EQ(d->Layers[2]->ID, second);
  EXPECT_FALSE(d->Layers[1]->Visible) << "the hidden layer is back in its place";
  EXPECT_EQ(d->Layers.size(), 3u) << "the undo took back the swap, not the adds";
}

TEST(History, EditsDoNotNestAndUndoWaits) {
  auto d = New(4, 4);
  stroke(*d, 0, kRed);
  d->BeginStroke();
  d->Layers[0]->Pixels[1] = kBlue;
  d->BeginStructural();  // ignored: an edit is open
  d->AddLayer("x", 2);
  EXPECT_TRUE(d->EditOpen());
  EXPECT_FALSE(d->Undo()) << "no undo while an edit is open";
  EXPECT_FALSE(d->Redo());
  EXPECT_EQ(d->Layers[0]->Pixels[1], kBlue);
  d->Commit();
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(d->HistoryUse().steps, 2) << "the open cell edit recorded only its grid";
}

TEST(History, AbortKeepsCellsAndRecordsNothing) {
  auto d = New(4, 4);
  d->BeginStroke();
  d->Layers[0]->Pixels[3] = kRed;
  d->Abort();
  d->Commit();
  EXPECT_EQ(d->Layers[0]->Pixels[3], kRed);
  EXPECT_EQ(d->HistoryUse().steps, 0);
}

TEST(History, SaveEmptiesStacks) {
  auto d = New(4, 4);
  stroke(*d, 0, kRed);
  stroke(*d, 1, kRed);
  d->Undo();
  d->MarkSaved();
  EXPECT_FALSE(d->Undo());
  EXPECT_FALSE(d->Redo());
  EXPECT_EQ(d->HistoryUse().bytes, 0);
}

TEST(History, StaleLayerIndexIsHarmless) {
  auto d = New(2, 2);
  d->AddLayer("b", 2);
  stroke(*d, 0, kRed);  // on layer 1
  d->BeginStructural();
  d->RemoveLayer(1);
  d->Commit();
  d->MarkSaved();  // the history is gone; build a stale record another way
  stroke(*d, 0, kRed);
  d->Layers.resize(0);
  EXPECT_TRUE(d->Undo()) << "moved between stacks even though its layer is gone";
  EXPECT_TRUE(d->Redo());
}

TEST(History, GridOfAnotherSizeIsNotApplied) {
  auto d = New(4, 4);
  stroke(*d, 0, kRed);
  d->ResizeAnchored(6, 6, Anchor::TopLeft);  // outside the history
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->Pixels.size(), 36u);
  EXPECT_EQ(d->Layers[0]->Pixels[0], kRed);
}

TEST(History, CellCommitsNoteUsedIds) {
  auto d = New(4, 4);
  d->PaletteID = "pal-1";
  d->Tool.Kind = ToolKind::TextureBrush;
  d->Tool.TextureID = "tex-9";
  d->BeginStructural();
  d->AddLayer("x", 2);
  d->Commit();
  EXPECT_TRUE(d->UsedPaletteIDs().empty()) << "structural steps note nothing";
  stroke(*d, 0, kRed);
  EXPECT_EQ(d->UsedPaletteIDs(), (std::vector<std::string>{"pal-1"}));
  EXPECT_EQ(d->UsedMediaIDs(), (std::vector<std::string>{"tex-9"}));
  d->Tool.Kind = ToolKind::Brush;
  d->Tool.TextureID = "tex-0";
  stroke(*d, 1, kRed);
  EXPECT_EQ(d->UsedMediaIDs(), (std::vector<std::string>{"tex-9"}));
  d->ForgetUses();
  EXPECT_TRUE(d->UsedPaletteIDs().empty());
}

}  // namespace
}  // namespace doc

namespace doc {
namespace {

// A structural step that commits unchanged after raising the rig revision
// (a gesture writing the rig's own values back) leaves a saved rig saved;
// a rig changed before the step, or by it, stays unsaved.
TEST(History, AnUnchangedRigStepLeavesASavedDocumentSaved) {
  struct Case {
    const char* name;
    bool dirtyBefore;  // the rig changed since the save, before the step
    bool change;       // the step really changes the rig
    bool wantDirty;
  };
  const Case cases[] = {
      {"unchanged on a saved rig", false, false, false},
      {"unchanged on an unsaved rig", true, false, true},
      {"a real change", false, true, true},
  };
  for (const Case& c : cases) {
    auto d = New(8, 8);
    d->Rig = std::make_unique<Rig>();
    d->Rig->AddBone(0, "a", {}, 2);
    d->MarkSaved();
    if (c.dirtyBefore) d->TouchRig();
    const uint64_t rev = d->RigRev();
    d->BeginStructural();
    for (int i = 0; i < 30; ++i) d->TouchRig();
    if (c.change) d->Rig->Bones[0].Length = 3;
    d->Commit();
    EXPECT_EQ(d->Dirty(), c.wantDirty) << c.name;
    EXPECT_EQ(d->RigRev(), rev + 30) << c.name << ": the revision never goes back";
    EXPECT_EQ(d->HistoryUse().steps, c.change ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace doc

namespace doc {
namespace {

// One committed stroke through the cell writer (which keeps the revisions):
// cell i of the active layer painted c.
void paint(Document& d, int i, Color c) {
  d.BeginStroke();
  d.Paint(i % d.W, i / d.W, c);
  d.Commit();
}

// Saved, changed, then undone: the document shows as saved again exactly
// when it holds what was saved, and a redo makes it unsaved again. Edits
// made beside the history (saved without an undo step, or written outside
// any step) keep it unsaved, and so does a paste in flight, which a save
// would land.
TEST(History, UndoingBackToTheSaveLeavesTheDocumentSaved) {
  struct Case {
    const char* name;
    void (*after)(Document&);  // what follows the save
    int undos;
    bool wantDirty;
  };
  const Case cases[] = {
      {"a stroke", [](Document& d) { paint(d, 0, kRed); }, 1, false},
      {"two strokes, one undone",
       [](Document& d) {
         paint(d, 0, kRed);
         paint(d, 1, kBlue);
       },
       1, true},
      {"two strokes, both undone",
       [](Document& d) {
         paint(d, 0, kRed);
         paint(d, 1, kBlue);
       },
       2, false},
      {"two strokes, the first trimmed away and the second undone",
       [](Document& d) {
         d.SetUndoBudget(1);
         paint(d, 0, kRed);
         paint(d, 1, kBlue);
         ASSERT_EQ(d.HistoryUse().steps, 1);
       },
       1, true},
      {"a layer added",
       [](Document& d) {
         d.BeginStructural();
         d.AddLayer("more", 2);
         d.Commit();
       },
       1, false},
      {"a bone changed",
       [](Document& d) {
         d.BeginStructural();
         d.Rig->Bones[0].Length = 5;
         d.TouchRig();
         d.Commit();
       },
       1, false},
      {"the paint colours swapped beside a stroke",
       [](Document& d) {
         paint(d, 0, kRed);
         d.SwapSlots();
         d.TouchDisplay();
       },
       1, true},
      {"a layer hidden beside a stroke",
       [](Document& d) {
         paint(d, 0, kRed);
         d.SetLayerVisible(1, false);
       },
       1, true},
      {"a cell written outside any step",
       [](Document& d) {
         paint(d, 0, kRed);
         d.Layers[1]->Pixels[3] = kBlue;
         d.TouchPaint();
       },
       1, true},
      {"a paste in flight",
       [](Document& d) {
         paint(d, 0, kRed);
         d.Select(Rect::Of(0, 0, 2, 2));
         ASSERT_NE(d.FloatSelection(), nullptr);
       },
       1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = New(4, 4);
    d->Rig = std::make_unique<Rig>();
    d->Rig->AddBone(0, "a", {}, 2);
    d->AddLayer("top", 2);
    d->SetActive(0);  // the strokes' layer; layer 1 is changed beside them
    paint(*d, 5, kBlue);
    d->MarkSaved();
    c.after(*d);
    ASSERT_TRUE(d->Dirty());
    const uint64_t rev = d->Rev(), rigRev = d->RigRev();
    for (int i = 0; i < c.undos; ++i) ASSERT_TRUE(d->Undo());
    EXPECT_EQ(d->Dirty(), c.wantDirty);
    EXPECT_GT(d->Rev(), rev) << "the revisions never go back";
    EXPECT_GE(d->RigRev(), rigRev);
    ASSERT_TRUE(d->Redo());
    EXPECT_TRUE(d->Dirty()) << "the redone step is unsaved again";
    ASSERT_TRUE(d->Undo());
    EXPECT_EQ(d->Dirty(), c.wantDirty) << "and undone once more";
  }
}

// A new document counts as saved: a stroke on it and its undo leave it so.
// The step noted the palette it painted with; that note alone is nothing to
// save.
TEST(History, ANewDocumentUndoneToItsStartIsSaved) {
  auto d = New(8, 8);
  d->PaletteID = "pal-1";
  paint(*d, 0, kRed);
  ASSERT_EQ(d->UsedPaletteIDs(), (std::vector<std::string>{"pal-1"}));
  EXPECT_TRUE(d->Dirty());
  ASSERT_TRUE(d->Undo());
  EXPECT_FALSE(d->Dirty());
  // Painted back by hand rather than undone, it stays unsaved: only undo
  // and redo look at the content.
  paint(*d, 0, kRed);
  paint(*d, 0, Color{});
  EXPECT_TRUE(d->Dirty());
}

}  // namespace
}  // namespace doc
