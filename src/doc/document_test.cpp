/*
 * Unit tests for the document model, run with GoogleTest. They cover the defaults of a new
 * document, enum display names under different languages, title and slug rules, and layer add,
 * remove, move and depth ordering. They also cover selection, visibility and solo, compositing,
 * revision counters and the dirty rect, and the bucket-independent rim cleanup. Each test builds
 * its own document with New, so only the i18n language is shared between tests.
 */
#include "doc/document.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace doc {
namespace {

// Collects layer IDs in list order so a test can check which layers survived a remove or move, and
// in what order.
std::vector<int> ids(const Document& d) {
  std::vector<int> out;
  for (const auto& l : d.Layers) out.push_back(l->ID);
  return out;
}

// Pins every default that New sets, so a change to any initial value fails here first.
TEST(Document, NewDefaults) {
  auto d = New(32, 32);
  ASSERT_EQ(d->Layers.size(), 1u);
  const Layer& l = *d->Layers[0];
  EXPECT_EQ(l.ID, 1);
  EXPECT_EQ(l.Name, "base");
  EXPECT_EQ(l.Depth, 2);
  EXPECT_EQ(l.ZOffset, 0);
  EXPECT_EQ(l.Pixels.size(), 32u * 32u);
  EXPECT_TRUE(l.SideColors.empty());
  EXPECT_FALSE(d->Dirty());
  EXPECT_EQ(d->Title, "untitled");
  EXPECT_EQ(d->BaseName(), "untitled");
  EXPECT_EQ(PaletteRev(d->Palette.get()), "db6283098476");
  EXPECT_EQ(d->Sym.AxisX2, 32);
  EXPECT_FALSE(d->Sym.Enabled());
  EXPECT_EQ(d->Primary, (Color{255, 255, 255, 255}));
  EXPECT_EQ(d->Secondary, (Color{0, 0, 0, 255}));
  EXPECT_EQ(d->HistoryUse().budget, 67108864);
  EXPECT_FLOAT_EQ(d->Tool.Intensity, 0.6f);
  EXPECT_TRUE(d->Tool.Contiguous);
}

// Out-of-range enum values display as "?", and ParseToolSlug rejects "Brush", yielding nullopt.
TEST(Document, Enumerations) {
  EXPECT_EQ(String(ToolKind(7)), "?");
  EXPECT_EQ(String(ToolKind::Flextrude), "Flextrude");
  EXPECT_EQ(ToolNames()[2], "Texture Brush");
  EXPECT_EQ(ParseToolSlug("texture"), ToolKind::TextureBrush);
  EXPECT_EQ(ParseToolSlug("Brush"), std::nullopt);
  EXPECT_EQ(String(BlendMode(8)), "?");
  EXPECT_EQ(String(BlendMode::HardLight), "Hard light");
  EXPECT_EQ(PivotNames()[0], "Bottom centre");
}

// i18n::Set changes global state, so the test ends by switching back to "en" to keep later tests
// in English; Flextrude stays untranslated in every language checked.
TEST(Document, DisplayNamesFollowTheLanguage) {
  i18n::Set("de");
  EXPECT_EQ(String(ToolKind::Brush), "Pinsel");
  EXPECT_EQ(String(ToolKind::Flextrude), "Flextrude");
  EXPECT_EQ(AxisNames()[0], "vertikal");
  EXPECT_EQ(String(PrimFill::FilledOutline), "Gefüllt + Umriss");
  i18n::Set("pl");
  EXPECT_EQ(String(ToolKind::Flextrude), "Flextrude");
  EXPECT_EQ(String(BrushShape::Circle), "Koło");
  i18n::Set("en");
  EXPECT_EQ(String(ToolKind::Brush), "Brush");
}

// Accented Latin letters are transliterated, non-Latin characters are dropped, runs of spaces
// become one underscore, leading and trailing punctuation is trimmed, and inner "--" is kept;
// "___" slugifies to empty.
TEST(Slugify, Table) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"  Zażółć gęślą Jaźń!!  ", "zazolc_gesla_jazn"},
      {"___", ""},
      {"My Sprite -- v2", "my_sprite_--_v2"},
      {"ÆSIR Þór straße", "aesir_thor_strasse"},
      {"!!hello", "hello"},
      {"日本 cat", "cat"},
  };
  for (const auto& c : cases) EXPECT_EQ(Slugify(c.in), c.want) << c.in;
}

// Titles are trimmed and a blank title is ignored; a slug that slugifies to empty is ignored; a
// manual slug turns SlugAuto off so later titles no longer rewrite it; an empty Slug makes
// BaseName fall back to "untitled".
TEST(Document, TitleAndSlug) {
  auto d = New(8, 8);
  d->SetTitle("  Space Ship  ");
  EXPECT_EQ(d->Title, "Space Ship");
  EXPECT_EQ(d->Slug, "space_ship");
  d->SetTitle("   ");
  EXPECT_EQ(d->Title, "Space Ship");
  d->SetSlug("___");
  EXPECT_EQ(d->Slug, "space_ship");
  EXPECT_TRUE(d->SlugAuto);
  d->SetSlug("Rocket");
  EXPECT_FALSE(d->SlugAuto);
  d->SetTitle("Other");
  EXPECT_EQ(d->Slug, "rocket");
  d->Slug.clear();
  EXPECT_EQ(d->BaseName(), "untitled");
}

// RemoveLayer refuses to remove the last layer and any out-of-range index. Active is pulled back
// to stay a valid index: removing index 2 while active gives 1, and removing index 0 shifts active
// 2 down to 1.
TEST(Layers, RemoveKeepsActiveInRange) {
  auto d = New(4, 4);
  EXPECT_FALSE(d->RemoveLayer(0)) << "the only layer stays";
  d->AddLayer("a", 2);
  d->AddLayer("b", 2);
  ASSERT_EQ(d->Active, 2);
  EXPECT_TRUE(d->RemoveLayer(2));
  EXPECT_EQ(d->Active, 1);
  EXPECT_EQ(ids(*d), (std::vector<int>{1, 2}));
  d->AddLayer("c", 2);
  // IDs 1, 2 and 3 have all been handed out, so removing ID 3 does not free it and the next layer
  // gets 4.
  EXPECT_EQ(d->Layers.back()->ID, 4) << "ids are never reused";
  d->SetActive(2);
  EXPECT_TRUE(d->RemoveLayer(0));
  EXPECT_EQ(d->Active, 1);
  EXPECT_FALSE(d->RemoveLayer(5));
}

// Active follows the moved layer rather than its old index. Moving index 0 to 9 clamps to the end,
// so IDs become 2 3 1 and Active becomes 2.
TEST(Layers, MoveRemapsActive) {
  auto d = New(2, 2);
  d->AddLayer("a", 2);
  d->AddLayer("b", 2);  // ids 1 2 3, active 2
  d->SetActive(0);
  EXPECT_TRUE(d->MoveLayer(0, 9));
  EXPECT_EQ(ids(*d), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(d->Active, 2);
  // A move onto the same index and a negative source both return false without changing anything.
  EXPECT_FALSE(d->MoveLayer(1, 1));
  EXPECT_FALSE(d->MoveLayer(-1, 0));
  d->SetActive(1);
  // Active 1 holds ID 3; after moving index 2 to the front, ID 3 sits at index 2, so Active
  // becomes 2.
  EXPECT_TRUE(d->MoveLayer(2, 0));
  EXPECT_EQ(ids(*d), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d->Active, 2);
}

// DepthOrder returns layer indices sorted back to front by front edge, and the sort is stable.
TEST(Layers, DepthOrderIsStableBackToFront) {
  // Fronts 3, 1, 3, 0, 1 (depth 2: the front is the Z offset + 1): back to
  // front, list order among equal fronts.
  auto d = New(2, 2);
  for (int i = 1; i < 5; ++i) d->AddLayer("l" + std::to_string(i), 2);
  const int offsets[] = {2, 0, 2, -1, 0};
  for (size_t i = 0; i < 5; ++i) d->Layers[i]->ZOffset = offsets[i];
  const std::vector<int> want{3, 1, 4, 0, 2};
  EXPECT_EQ(d->DepthOrder(), want);
  std::vector<int> reused{9, 9, 9, 9, 9, 9, 9};
  // DepthOrderInto must resize the reused buffer: it starts with seven entries and ends with
  // exactly the five expected.
  d->DepthOrderInto(reused);
  EXPECT_EQ(reused, want);
}

// When fronts are equal, a depth move reorders the list and leaves Z offsets unchanged.
TEST(Layers, DepthOrderAndMoves) {
  auto d = New(2, 2);
  d->AddLayer("b", 2);  // equal fronts: list order
  EXPECT_EQ(d->DepthOrder(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(d->MoveLayerInDepth(0, 1)) << "equal fronts become a list move";
  EXPECT_EQ(ids(*d), (std::vector<int>{2, 1}));
  EXPECT_EQ(d->Layers[0]->ZOffset, 0);
  EXPECT_EQ(d->Layers[1]->ZOffset, 0);
  EXPECT_FALSE(d->MoveLayerInDepth(0, 0));
  EXPECT_FALSE(d->MoveLayerInDepth(1, 1)) << "already in front";

  // A depth-2 layer moved forward past a depth-4 layer whose front is larger.
  auto e = New(2, 2);
  Layer& thick = e->AddLayer("thick", 4);
  thick.ZOffset = 1;  // slab -2..6
  e->Layers[0]->ZOffset = 0;  // slab -2..2
  // Moving the thin layer forward sets its ZOffset so its back reaches thick's front. The asserted
  // numbers fit slab = 2*ZOffset - Depth .. 2*ZOffset + Depth: offset 4 and depth 2 give a back of
  // 6.
  EXPECT_TRUE(e->MoveLayerInDepth(0, 1));
  EXPECT_EQ(e->Layers[0]->ZOffset, 4);  // back at 6 = thick's front
  EXPECT_EQ(e->Layers[0]->Slab().first, 6);
  EXPECT_EQ(e->Layers[1]->ZOffset, 1);
  // Once the slabs no longer interleave, moving back just swaps the two offsets (4 and 1).
  EXPECT_TRUE(e->MoveLayerInDepth(0, -1)) << "now a plain swap passes";
  EXPECT_EQ(e->Layers[0]->ZOffset, 1);
  EXPECT_EQ(e->Layers[1]->ZOffset, 4);
}

// PackLayers recentres offsets in list order and returns false when nothing changes. Three depth-2
// layers end up at -2, 0 and 2.
TEST(Layers, PackLayers) {
  auto d = New(2, 2);
  d->AddLayer("b", 3);
  d->Layers[0]->ZOffset = 7;
  d->Layers[1]->ZOffset = -9;
  EXPECT_TRUE(d->PackLayers());
  EXPECT_EQ(d->Layers[0]->ZOffset, -1);
  EXPECT_EQ(d->Layers[1]->ZOffset, 1);
  EXPECT_FALSE(d->PackLayers()) << "already packed";

  auto e = New(2, 2);
  e->AddLayer("b", 2);
  e->AddLayer("c", 2);
  EXPECT_TRUE(e->PackLayers());
  EXPECT_EQ(e->Layers[0]->ZOffset, -2);
  EXPECT_EQ(e->Layers[1]->ZOffset, 0);
  EXPECT_EQ(e->Layers[2]->ZOffset, 2);
}

// ShapeRev rises by one only for a call that actually changes state: one visibility change, one
// SetSolo and one ClearSolo give s+3, and the no-op repeats add nothing.
TEST(Layers, VisibilityAndSoloRaiseShapeOnlyOnChange) {
  auto d = New(2, 2);
  uint64_t s = d->ShapeRev();
  EXPECT_FALSE(d->SetLayerVisible(0, true));
  EXPECT_EQ(d->ShapeRev(), s);
  EXPECT_TRUE(d->SetLayerVisible(0, false));
  EXPECT_EQ(d->ShapeRev(), s + 1);
  EXPECT_TRUE(d->SetSolo(0));
  EXPECT_FALSE(d->SetSolo(0));
  EXPECT_EQ(d->SoloCount(), 1);
  EXPECT_TRUE(d->ClearSolo());
  EXPECT_FALSE(d->ClearSolo());
  EXPECT_EQ(d->ShapeRev(), s + 3);
}

// Selection changes mark the document unsaved without raising Rev or ShapeRev.
TEST(LayerSelection, ToggleRangeAndRemove) {
  auto d = New(2, 2);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  d->AddLayer("d", 2);
  d->MarkSaved();
  uint64_t rev = d->Rev(), shape = d->ShapeRev();
  d->SelectLayer(0);
  EXPECT_TRUE(d->Dirty()) << "selection changes count as unsaved";
  EXPECT_EQ(d->Rev(), rev);
  EXPECT_EQ(d->ShapeRev(), shape);
  d->MarkSaved();

  // Toggling the only selected layer is refused, so nothing changes and the document stays saved.
  d->ToggleLayerInSelection(0);  // the last selected layer cannot go
  EXPECT_EQ(d->SelectedLayers(), (std::vector<int>{0}));
  EXPECT_FALSE(d->Dirty());

  d->ToggleLayerInSelection(2);
  EXPECT_EQ(d->SelectedLayers(), (std::vector<int>{0, 2}));
  EXPECT_EQ(d->Active, 2);
  // Removing the active layer from the selection moves Active to a remaining member, here 0.
  d->ToggleLayerInSelection(2);  // deselecting the active one hands activity on
  EXPECT_EQ(d->SelectedLayers(), (std::vector<int>{0}));
  EXPECT_EQ(d->Active, 0);

  d->SelectLayer(1);
  // The range runs from the anchor set by SelectLayer(1) to 3, inclusive, and the range end
  // becomes Active.
  d->SelectLayerRange(3);
  EXPECT_EQ(d->SelectedLayers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d->Active, 3);
  d->SetActive(2);  // a member: the selection stays
  EXPECT_EQ(d->LayerSelectionCount(), 3);
  // Removes indices 1 to 3 at once, leaving only ID 1 with Active set to 0.
  EXPECT_TRUE(d->RemoveSelectedLayers());
  EXPECT_EQ(ids(*d), (std::vector<int>{1}));
  EXPECT_EQ(d->Active, 0);
  // A remove that would delete every layer is refused.
  EXPECT_FALSE(d->RemoveSelectedLayers()) << "every layer selected";

  auto e = New(2, 2);
  e->AddLayer("b", 2);
  e->SelectAllLayers();
  EXPECT_TRUE(e->AllLayersSelected());
  e->ClearLayerSelection();
  EXPECT_EQ(e->LayerSelectionCount(), 1);
}

// After the anchor layer is removed, a range selection must not span from the stale index; it
// selects only the target.
TEST(Layers, RemovingActiveAnchorFallsBackInRangeSelection) {
  auto d = New(2, 2);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  d->SelectLayer(2);
  d->RemoveLayer(2);  // the anchor named the removed layer
  d->SelectLayerRange(0);
  EXPECT_EQ(d->SelectedLayers(), (std::vector<int>{0}));
}

TEST(Composite, ShownLayersAndBlending) {
  auto d = New(2, 1);
  Layer& back = *d->Layers[0];
  back.Pixels[0] = {200, 0, 0, 255};
  back.Pixels[1] = {0, 0, 200, 128};
  Layer& front = d->AddLayer("front", 2);
  front.ZOffset = 1;
  front.Pixels[0] = {0, 100, 0, 255};
  front.Opacity = 0.5f;  // alpha 127 over opaque red
  front.Pixels[1] = {100, 100, 100, 255};
  std::vector<uint8_t> img;
  d->Composite(img);
  ASSERT_EQ(img.size(), 8u);
  // keep = 255 * 128 / 255 = 128, outA = 255.
  EXPECT_EQ(std::vector<uint8_t>(img.begin(), img.begin() + 4), (std::vector<uint8_t>{100, 49, 0, 255}));
  // Over a half-transparent pixel: keep = 128 * 128 / 255 = 64, outA = 191.
  EXPECT_EQ(std::vector<uint8_t>(img.begin() + 4, img.end()), (std::vector<uint8_t>{66, 66, 133, 191}));

  front.Opacity = 0;
  // Soloing front hides back, and front's zero opacity skips it, so every output byte is zero.
  front.Solo = true;  // soloed but at opacity 0: skipped
  d->Composite(img);
  EXPECT_EQ(img, std::vector<uint8_t>(8, 0));

  front.Opacity = 1;
  // Solo overrides Visible, so front is drawn at full opacity and its green 100 reaches byte 1.
  front.Visible = false;  // soloed and hidden: shown
  d->Composite(img);
  EXPECT_EQ(img[1], 100);
}

// TouchPaint marks the whole canvas dirty, and TakeDirty returns the rect then clears it.
// TouchPaint and TouchComposite each add one to Rev, giving 2. Neither raises ShapeRev, and only
// TouchPaint leaves a dirty rect.
TEST(Document, RevisionsAndDirtyRect) {
  auto d = New(5, 4);
  d->TouchPaint();
  EXPECT_EQ(d->TakeDirty(), Rect::Of(0, 0, 5, 4));
  EXPECT_TRUE(d->TakeDirty().Empty());
  EXPECT_EQ(d->ShapeRev(), 0u);
  d->TouchComposite();
  EXPECT_EQ(d->Rev(), 2u);
  EXPECT_TRUE(d->TakeDirty().Empty());
  d->TouchRig();
  EXPECT_EQ(d->RigRev(), 1u);
  d->MarkSaved();
  EXPECT_FALSE(d->Dirty());
}

// A side colour survives only where its pixel is non-empty: index 1 is cleared. Once no pixel is
// set, the whole SideColors vector is emptied.
TEST(Document, DropOrphanRims) {
  auto d = New(2, 1);
  Layer& l = *d->Layers[0];
  l.Pixels[0] = {1, 1, 1, 255};
  l.SideColors = {{9, 9, 9, 255}, {8, 8, 8, 255}};
  d->DropOrphanRims();
  EXPECT_EQ(l.SideColors[1], Color{});
  EXPECT_EQ(l.SideColors[0], (Color{9, 9, 9, 255}));
  l.Pixels[0] = {};
  d->DropOrphanRims();
  EXPECT_TRUE(l.SideColors.empty());
}

}  // namespace
}  // namespace doc
