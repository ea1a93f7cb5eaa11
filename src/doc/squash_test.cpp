/*
 * Tests for squashing selected layers: which layers qualify, which colour wins by depth, which
 * layer survives with its own settings, how side colours and a floating paste carry over, and that
 * one undo step restores the pieces. Each case builds a small 4 × 4 document, sets offsets and
 * cells through the test helpers, squashes and inspects the survivor.
 */
#include <gtest/gtest.h>

#include <memory>

#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

constexpr Color kRed{200, 0, 0, 255}, kBlue{0, 0, 200, 255}, kGreen{0, 200, 0, 255};

// base (list 0) and "top" (list 1), both selected, base active.
std::unique_ptr<Document> twoSelected() {
  auto d = New(4, 4);
  d->AddLayer("top", 2);
  d->ToggleLayerInSelection(0);
  return d;
}

// A lone selected layer, or a pair where one is hidden or fully transparent, leaves fewer than two
// squashable layers, so the call refuses before touching anything and the layer count and revision
// stay put.
TEST(Squash, NeedsTwoSelectedShownLayers) {
  auto one = New(4, 4);
  one->AddLayer("top", 2);
  EXPECT_EQ(one->SquashableLayers(), std::vector<int>{1});
  EXPECT_FALSE(one->SquashLayers()) << "only the active layer";

  for (int variant = 0; variant < 2; variant++) {
    auto d = twoSelected();
    ASSERT_EQ(d->SquashableLayers(), (std::vector<int>{0, 1}));
    if (variant == 0)
      d->Layers[1]->Visible = false;
    else
      d->Layers[1]->Opacity = 0;
    uint64_t rev = d->Rev();
    EXPECT_FALSE(d->SquashLayers()) << variant;
    EXPECT_EQ(d->Layers.size(), 2u);
    EXPECT_EQ(d->Rev(), rev);
  }
}

// The cell takes the front-most layer's colour; equal fronts go to the later
// layer in the list. The kept layer is the back-most.
TEST(Squash, FrontMostLayerWins) {
  // A higher offset sits nearer the front here. With offsets 0 and 1, "top" paints over base and
  // base, lying behind, is kept. Swapped, red shows and "top" is kept. With equal offsets the
  // later list layer wins the colour while base is kept.
  struct Case {
    int z0, z1;        // offsets of list layers 0 and 1 (depth 2 each)
    Color want;        // at the shared cell
    const char* name;  // of the kept layer
  } cases[] = {
      {0, 1, kBlue, "base"},
      {1, 0, kRed, "top"},
      {0, 0, kBlue, "base"},
  };
  for (const auto& c : cases) {
    auto d = twoSelected();
    d->Layers[0]->ZOffset = c.z0;
    d->Layers[1]->ZOffset = c.z1;
    // Cell (1, 1) is painted on both layers, (2, 2) and (3, 3) on one each; those two survive
    // whichever layer is kept, because transparent cells are skipped.
    put(*d, 1, 1, kRed);
    put(*d, 1, 1, kBlue, 1);
    put(*d, 2, 2, kGreen);
    put(*d, 3, 3, kGreen, 1);
    // The structural step around the squash is what lets one Undo bring back both layers.
    d->BeginStructural();
    ASSERT_TRUE(d->SquashLayers());
    d->Commit();
    ASSERT_EQ(d->Layers.size(), 1u);
    EXPECT_EQ(at(*d, 1, 1), c.want) << c.z0 << " " << c.z1;
    EXPECT_EQ(at(*d, 2, 2), kGreen);
    EXPECT_EQ(at(*d, 3, 3), kGreen);
    EXPECT_EQ(d->Layers[0]->Name, c.name);
    // The kept layer keeps its own offset, the smaller of the two.
    EXPECT_EQ(d->Layers[0]->ZOffset, std::min(c.z0, c.z1));
    EXPECT_EQ(d->Active, 0);
    EXPECT_EQ(d->LayerSelectionCount(), 1);
    ASSERT_TRUE(d->Undo());
    EXPECT_EQ(d->Layers.size(), 2u);
  }
}

TEST(Squash, CopiesCellsWithoutBlendingAndKeepsTheBackSlab) {
  auto d = New(4, 4);
  d->AddLayer("mid", 3).ZOffset = 2;
  d->AddLayer("front", 2).ZOffset = 5;
  d->AddLayer("unselected", 2).ZOffset = 9;
  d->Layers[0]->Name = "back";
  d->Layers[0]->ZOffset = -1;
  d->Layers[0]->Opacity = 0.5f;
  d->SelectLayer(0);
  d->ToggleLayerInSelection(1);
  d->ToggleLayerInSelection(2);
  put(*d, 0, 0, kRed);
  put(*d, 0, 0, Color{0, 0, 200, 128}, 2);
  put(*d, 1, 0, kGreen, 3);
  ASSERT_TRUE(d->SquashLayers());
  ASSERT_EQ(d->Layers.size(), 2u) << "three squashed into one";
  const Layer& k = *d->Layers[0];
  EXPECT_EQ(k.Name, "back");
  EXPECT_EQ(k.ZOffset, -1);
  EXPECT_EQ(k.Depth, 2);
  EXPECT_EQ(k.Opacity, 0.5f);
  EXPECT_EQ(k.Pixels[0], (Color{0, 0, 200, 128})) << "replaced, not blended";
  EXPECT_EQ(d->Layers[1]->Name, "unselected");
  EXPECT_EQ(at(*d, 1, 0, 1), kGreen);
  EXPECT_EQ(d->Active, 0);
}

// Side colours travel with the winning pixel. At cell 0 the front layer's blue wins and brings its
// empty side, so base's green there is lost. At cell 1 only base paints, so its green stays. In
// the second document nothing survives, so side colours are dropped entirely.
TEST(Squash, SideColoursOfTheFrontMostPaintingLayer) {
  auto d = twoSelected();
  d->Layers[1]->ZOffset = 2;
  put(*d, 0, 0, kRed);
  put(*d, 0, 0, kBlue, 1);
  put(*d, 1, 0, kRed);
  ASSERT_TRUE(d->PaintSide(0, 0, 0, kGreen));  // behind a painted front cell: lost
  ASSERT_TRUE(d->PaintSide(0, 1, 0, kGreen));  // kept
  ASSERT_TRUE(d->SquashLayers());
  EXPECT_EQ(d->Layers[0]->SideAt(0), Color{});
  EXPECT_EQ(d->Layers[0]->SideAt(1), kGreen);

  auto e = twoSelected();
  e->Layers[1]->ZOffset = 2;
  put(*e, 0, 0, kRed);
  put(*e, 0, 0, kBlue, 1);
  ASSERT_TRUE(e->PaintSide(0, 0, 0, kGreen));
  ASSERT_TRUE(e->SquashLayers());
  EXPECT_FALSE(e->Layers[0]->HasSides()) << "no side colour survives";
}

TEST(Squash, FloatingPasteFollowsTheKeptLayer) {
  auto d = twoSelected();
  d->Layers[0]->ZOffset = 3;  // base is in front: "top" (list 1) is kept
  auto clip = std::make_shared<Clip>();
  clip->W = clip->H = 1;
  clip->Pixels = {kRed};
  // The paste starts on list layer 0, the front layer the squash removes; it must end on the kept
  // layer, which is then alone at index 0.
  ASSERT_TRUE(d->BeginPaste(clip));
  ASSERT_EQ(d->FloatLayer(), 0);
  ASSERT_TRUE(d->SquashLayers());
  ASSERT_EQ(d->Layers.size(), 1u);
  ASSERT_NE(d->Floating(), nullptr);
  EXPECT_EQ(d->FloatLayer(), 0);
  EXPECT_EQ(d->Layers[0]->Name, "top");
}

}  // namespace
}  // namespace doc
