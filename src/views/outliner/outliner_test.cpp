// The Outliner, headless: its rows and toolbar over small documents, what
// the tree's results do to the document (and which of them are undo steps),
// the layer card's slider steps and values beyond its range.
#include "views/outliner/outliner.h"

#include <algorithm>
#include <optional>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "panedriver.h"
#include "views/canvas/axispanel.h"

namespace views {
namespace {

constexpr rl::Rectangle kPane{0, 0, 400, 600};

// Layers named a, b, c … of the given depths and offsets.
struct layerSpec {
  int depth, zoff;
};
std::unique_ptr<doc::Document> Stack(std::initializer_list<layerSpec> ls, int w = 8, int h = 8) {
  auto d = doc::New(w, h);
  size_t k = 0;
  for (const layerSpec& s : ls) {
    doc::Layer* l = k < d->Layers.size() ? d->Layers[k].get() : &d->AddLayer("", 2);
    l->Name = std::string(1, char('a' + k));
    l->Depth = s.depth;
    l->ZOffset = s.zoff;
    ++k;
  }
  d->SetActive(0);
  d->ClearLayerSelection();
  d->MarkSaved();
  return d;
}

void PaintAt(doc::Document& d, int layer, int x, int y, doc::Color c = {200, 10, 10, 255}) {
  d.Layers[size_t(layer)]->Pixels[size_t(d.Index(x, y))] = c;
  d.Touch();
}

std::vector<std::string> Keys(const std::vector<ui::TreeRow>& rows) {
  std::vector<std::string> out;
  for (const ui::TreeRow& r : rows) out.push_back(r.Key);
  return out;
}

class OutlinerTest : public testsupport::PaneDriver<OutlinerAction> {
 protected:
  void SetUp() override {
    PaneDriver::SetUp();
    map = keys::NewMap(keys::Defaults("linux"));
    ui::SetKeymap(&map);
  }
  OutlinerAction DrawPane() override { return o.Draw(ctx, "out", kPane, *shownDoc, shownIslands); }
  OutlinerAction Run(doc::Document& d, const input::Frame& in, std::span<const doc::Island> is = {}) {
    shownDoc = &d;
    shownIslands = is;
    return PaneDriver::Run(in);
  }
  // The rectangle of toolbar item i (in build order) from the kept plan.
  rl::Vector2 BarItem(doc::Document& d, size_t i) {
    OutlinerAction act;
    const ui::BarPlan& p = o.barPlan(ctx, "out", kPane.width, d, {}, &act);
    EXPECT_LT(i, p.Slots().size());
    const rl::Rectangle r = p.Slots()[i].Rect;
    return {kPane.x + r.x + r.width / 2, kPane.y + r.y + r.height / 2};
  }
  OutlinerAction Click(doc::Document& d, rl::Vector2 at, std::span<const doc::Island> is = {}) {
    shownDoc = &d;
    shownIslands = is;
    return ClickAt(at);
  }
  size_t Groups(doc::Document& d) {
    OutlinerAction act;
    const ui::BarPlan& p = o.barPlan(ctx, "out", kPane.width, d, {}, &act);
    return size_t(std::count_if(p.bar.entries.begin(), p.bar.entries.end(),
                                [](const ui::barEntry& e) { return e.kind == ui::entryGroup; }));
  }

  keys::Map map;
  Outliner o;
  // What the next frame draws.
  doc::Document* shownDoc = nullptr;
  std::span<const doc::Island> shownIslands;
};

TEST_F(OutlinerTest, RowsWalkTheDepthOrderFrontFirstWithIslandsUnderTheirLayer) {
  struct tcase {
    const char* name;
    std::vector<layerSpec> layers;
    int collapsed;  // list index, -1 none
    int soloed;
    std::vector<std::string> keys;
  };
  // Layer a (index 0) has two islands, c (index 2) one; b none.
  const std::vector<tcase> cases{
      {"equal fronts: the later in the list is higher", {{2, 0}, {2, 0}, {2, 0}}, -1, -1,
       {"L3", "I2", "L2", "L1", "I0", "I1"}},
      {"offsets decide", {{2, 5}, {2, 0}, {2, -5}}, -1, -1, {"L1", "I0", "I1", "L2", "L3", "I2"}},
      {"a collapsed layer hides its islands", {{2, 5}, {2, 0}, {2, -5}}, 0, -1, {"L1", "L2", "L3", "I2"}},
      {"solo changes no order", {{2, 0}, {4, 0}, {2, 0}}, -1, 1, {"L2", "L3", "I2", "L1", "I0", "I1"}},
  };
  for (const tcase& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = Stack({tc.layers[0], tc.layers[1], tc.layers[2]});
    PaintAt(*d, 0, 0, 0);
    PaintAt(*d, 0, 5, 5, {10, 200, 10, 255});
    PaintAt(*d, 2, 3, 3);
    if (tc.collapsed >= 0) d->Layers[size_t(tc.collapsed)]->Collapsed = true;
    if (tc.soloed >= 0) d->SetSolo(tc.soloed);
    const std::vector<doc::Island> islands = d->Islands();
    ASSERT_EQ(islands.size(), 3u);
    const std::vector<ui::TreeRow>& rows = o.rows(*d, islands);
    EXPECT_EQ(Keys(rows), tc.keys);
    for (const ui::TreeRow& r : rows) {
      SCOPED_TRACE(r.Key);
      const bool layer = r.Key[0] == 'L';
      EXPECT_EQ(r.Depth, layer ? 0 : 1);
      EXPECT_EQ(r.Reorderable, layer);
      EXPECT_EQ(r.HasSolo, layer);
      EXPECT_EQ(r.Toggle.empty(), !layer);
      EXPECT_TRUE(r.Renamable);
      const int li = o.layerIndexOf(*d, islands, r.Key).first;
      EXPECT_EQ(r.Dimmed, tc.soloed >= 0 && li != tc.soloed);
      if (layer) {
        EXPECT_EQ(r.HasChildren, li != 1);
        EXPECT_EQ(r.Expanded, li != tc.collapsed);
        EXPECT_EQ(r.Active, li == 0);
        EXPECT_EQ(r.CanMoveUp, &r != &rows.front());
      } else {
        // The tint is the island's first cell on its layer.
        const doc::Island& is = islands[size_t(std::stoi(r.Key.substr(1)))];
        const doc::Color c = d->Layers[size_t(li)]->Pixels[size_t(is.Cells[0])];
        EXPECT_EQ(r.Tint.g, c.g);
        EXPECT_EQ(r.Suffix, "1 px");
      }
    }
    // The front-most row has no up arrow, the back-most no down arrow.
    EXPECT_FALSE(rows.front().CanMoveUp);
    const auto last = std::find_if(rows.rbegin(), rows.rend(), [](const ui::TreeRow& r) { return r.Key[0] == 'L'; });
    EXPECT_FALSE(last->CanMoveDown);
  }
}

TEST_F(OutlinerTest, OneLayerWithoutAModel) {
  auto d = Stack({{2, 0}});
  const std::vector<ui::TreeRow>& rows = o.rows(*d, {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows[0].HasChildren);
  EXPECT_FALSE(rows[0].CanMoveUp);
  EXPECT_FALSE(rows[0].CanMoveDown);
  EXPECT_EQ(rows[0].SlabTip, "depth 2, z +0");
  // Groups 1 and 3 only; the filler counts no islands.
  EXPECT_EQ(Groups(*d), 2u);
  Run(*d, At(0, 0));
  EXPECT_TRUE(Text("1 · 0 islands"));
  // Select all is drawn on and its click changes nothing; Pack and Squash
  // are disabled; Delete layer still asks.
  EXPECT_EQ(selectAllTip(d->AllLayersSelected()),
            "every layer is selected — click to come back to just the active one");
  const uint64_t disp = d->DisplayRev();
  Click(*d, BarItem(*d, 3));
  EXPECT_EQ(d->DisplayRev(), disp);
  EXPECT_FALSE(Click(*d, BarItem(*d, 4)).SquashLayers);
  EXPECT_FALSE(Click(*d, BarItem(*d, 5)).PackLayers);
  EXPECT_EQ(Click(*d, BarItem(*d, 2)).RemoveLayer, 0);
  EXPECT_EQ(packTip(1), "there is only one layer, so there are no gaps to close");
}

TEST_F(OutlinerTest, ToolbarGroupsAndTheirClicks) {
  auto d = Stack({{2, 0}, {2, 2}});
  EXPECT_EQ(Groups(*d), 3u);
  d->SetSolo(1);
  EXPECT_EQ(Groups(*d), 4u);
  struct tcase {
    size_t item;
    bool OutlinerAction::*flag;
  };
  // Items: label, add, delete, raise, lower, select all, squash, pack, show every layer.
  for (const tcase& tc : {tcase{1, &OutlinerAction::AddLayer}, tcase{3, &OutlinerAction::RaiseLayer},
                          tcase{4, &OutlinerAction::LowerLayer}, tcase{7, &OutlinerAction::PackLayers}}) {
    SCOPED_TRACE(tc.item);
    EXPECT_TRUE(Click(*d, BarItem(*d, tc.item)).*tc.flag);
  }
  // Select all, then squash (both shown and selected), then back.
  Click(*d, BarItem(*d, 5));
  EXPECT_TRUE(d->AllLayersSelected());
  EXPECT_TRUE(Click(*d, BarItem(*d, 6)).SquashLayers);
  Click(*d, BarItem(*d, 5));
  EXPECT_EQ(d->LayerSelectionCount(), 1);
  // Show every layer lifts soloing and leaves the bar in the next frame.
  const uint64_t undo = d->HistoryUse().steps;
  Click(*d, BarItem(*d, 8));
  EXPECT_FALSE(d->AnySolo());
  EXPECT_EQ(Groups(*d), 3u);
  EXPECT_EQ(d->HistoryUse().steps, undo);
}

TEST_F(OutlinerTest, SquashTipAndFiller) {
  EXPECT_EQ(squashTip(1, 1),
            "select two or more layers to squash them — ctrl and click adds one, shift and click takes a range");
  EXPECT_EQ(squashTip(2, 1), "a squash flattens only the layers you can see — show two or more of these first");
  EXPECT_EQ(squashTip(3, 2),
            "flattens these 2 into one — where two have a pixel in the same cell the higher wins, and the result "
            "keeps the lowest one's name and depth");
  auto d = Stack({{2, 0}, {2, 0}, {1, 0}});
  PaintAt(*d, 1, 1, 1);
  PaintAt(*d, 1, 3, 3);
  const std::vector<doc::Island> islands = d->Islands();
  Run(*d, At(0, 0), islands);
  EXPECT_TRUE(Text("3 · 2 islands"));
}

TEST_F(OutlinerTest, ApplyRunsEachResultOnTheDocument) {
  struct tcase {
    const char* name;
    ui::TreeResult res;
    // What to check afterwards.
    int moveIdx = -1, moveBy = 0;
    int active = 0;
    bool undoStep = false;
    bool shapeRaised = false;
    bool displayRaised = false;
  };
  auto result = [](auto fill) {
    ui::TreeResult r;
    fill(r);
    return r;
  };
  // Layers: a (ID 1, index 0), b (ID 2), c (ID 3); islands 0 and 1 on c.
  const std::vector<tcase> cases{
      {"expand flips collapse, display only", result([](auto& r) { r.Expand = "L2"; }), -1, 0, 0, false, false, true},
      {"expand of an island key does nothing", result([](auto& r) { r.Expand = "I0"; })},
      {"up arrow", result([](auto& r) { r.UpKey = "L2"; }), 1, 1},
      {"down arrow of an island row names its layer", result([](auto& r) { r.DownKey = "I1"; }), 2, -1},
      {"stale layer key", result([](auto& r) { r.UpKey = "L9"; })},
      {"island out of range", result([](auto& r) { r.UpKey = "I7"; })},
      {"unparsable key", result([](auto& r) { r.UpKey = "Lx"; })},
      {"click selects", result([](auto& r) { r.Clicked = "L3"; }), -1, 0, 2, false, false, true},
      {"click on an island selects its layer", result([](auto& r) { r.Clicked = "I0"; }), -1, 0, 2, false, false, true},
      {"visibility, no step", result([](auto& r) { r.VisKey = "L1"; }), -1, 0, 0, false, true},
      {"solo, no step", result([](auto& r) { r.SoloKey = "L3"; }), -1, 0, 0, false, true},
      {"layer rename, one step", result([](auto& r) { r.RenameKey = "L2", r.RenameText = "  tower  "; }), -1, 0, 0, true,
       false, true},
      {"blank rename ignored", result([](auto& r) { r.RenameKey = "L2", r.RenameText = "   "; })},
      {"island rename, no step", result([](auto& r) { r.RenameKey = "I1", r.RenameText = " rock "; }), -1, 0, 0, false,
       true},
      {"island rename out of range", result([](auto& r) { r.RenameKey = "I5", r.RenameText = "rock"; })},
  };
  for (const tcase& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto d = Stack({{2, 0}, {2, 2}, {2, 4}});
    PaintAt(*d, 2, 0, 0);
    PaintAt(*d, 2, 4, 4);
    d->MarkSaved();
    const std::vector<doc::Island> islands = d->Islands();
    const uint64_t shape = d->ShapeRev(), disp = d->DisplayRev();
    OutlinerAction act;
    Outliner fresh;
    fresh.apply(*d, islands, act, tc.res);
    EXPECT_EQ(act.MoveLayerIdx, tc.moveIdx);
    EXPECT_EQ(act.MoveLayerBy, tc.moveBy);
    EXPECT_EQ(d->Active, tc.active);
    EXPECT_EQ(d->HistoryUse().steps, tc.undoStep ? 1 : 0);
    EXPECT_EQ(d->ShapeRev() != shape, tc.shapeRaised);
    EXPECT_EQ(d->DisplayRev() != disp, tc.displayRaised);
    if (!tc.res.Clicked.empty()) {
      EXPECT_EQ(fresh.selected, tc.res.Clicked);
    }
  }
}

TEST_F(OutlinerTest, RenamesAndTogglesLandWhereTheyShould) {
  auto d = Stack({{2, 0}, {2, 2}});
  PaintAt(*d, 1, 2, 2);
  d->MarkSaved();
  std::vector<doc::Island> islands = d->Islands();
  OutlinerAction act;
  ui::TreeResult r;
  r.RenameKey = "L2";
  r.RenameText = "\t tower \n";
  o.apply(*d, islands, act, r);
  EXPECT_EQ(d->Layers[1]->Name, "tower");
  EXPECT_TRUE(d->Dirty());
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[1]->Name, "b");
  // The island takes the trimmed name; blank keeps the old one.
  r = {};
  r.RenameKey = "I0";
  r.RenameText = "  rock ";
  o.apply(*d, islands, act, r);
  islands = d->Islands();
  EXPECT_EQ(islands[0].Name, "rock");
  r.RenameText = "   ";
  o.apply(*d, islands, act, r);
  EXPECT_EQ(d->Islands()[0].Name, "rock");
  // A soloed row's toggle un-solos that row alone.
  d->SetSolo(0);
  d->SetSolo(1);
  r = {};
  r.SoloKey = "L1";
  o.apply(*d, islands, act, r);
  EXPECT_FALSE(d->Layers[0]->Solo);
  EXPECT_TRUE(d->Layers[1]->Solo);
  // A range runs in list order, not row order.
  auto e = Stack({{2, 6}, {2, -6}, {2, 0}});
  r = {};
  r.Clicked = "L1";
  o.apply(*e, {}, act, r);
  r.Clicked = "L3";
  r.Range = true;
  o.apply(*e, {}, act, r);
  EXPECT_EQ(e->SelectedLayers(), (std::vector<int>{0, 1, 2}));
  r.Clicked = "L2";
  r.Range = false;
  r.Add = true;
  o.apply(*e, {}, act, r);
  EXPECT_EQ(e->SelectedLayers(), (std::vector<int>{0, 2}));
}

TEST_F(OutlinerTest, DepthDragIsOneStepAndValuesBeyondTheSlidersStay) {
  auto d = Stack({{2, 0}, {2, 100}});
  Run(*d, At(0, 0));
  // The card's first slider row: find the "Depth" caption and drag its track.
  const auto cap = Text("Depth");
  ASSERT_TRUE(cap);
  // A layer beyond the slider shows clamped and is never written back.
  d->SetActive(1);
  for (int i = 0; i < 3; ++i) Run(*d, At(0, 0));
  EXPECT_EQ(d->Layers[1]->ZOffset, 100);
  EXPECT_FALSE(d->Dirty());
  EXPECT_TRUE(Text("64"));
  d->SetActive(0);
  Run(*d, At(0, 0));
  // The row: the caption's text starts a pad into it; the card's column is
  // the pane less the stack's and the card's padding.
  const float rowX = cap->rec.x - theme::Pad;
  const float rowW = kPane.width - 2 * theme::Pad - 2 * theme::SectionPad;
  const ui::sliderRow parts = ui::sliderParts({rowX, cap->rec.y, rowW, theme::WidgetH});
  const float step = parts.track.width / 63;
  const float x0 = parts.track.x + step, ty = cap->rec.y + cap->fontSize / 2;
  Run(*d, At(x0, ty));
  Run(*d, Press(x0, ty));
  for (int i = 1; i <= 30; ++i) Run(*d, Hold(x0 + step * 8 * float(i) / 30, ty));
  Run(*d, Release(x0 + step * 8, ty));
  Run(*d, At(0, 0));
  EXPECT_EQ(d->Layers[0]->Depth, 10);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->Depth, 2);
}

TEST_F(OutlinerTest, WithoutAnActiveLayerTheCardStandsBy) {
  auto d = Stack({{2, 0}});
  d->Active = 5;
  Run(*d, At(0, 0));
  EXPECT_TRUE(Text("—"));
  EXPECT_EQ(layerCardTarget(*d).Depth, 1);
  EXPECT_EQ(layerCardTarget(*d).ZOffset, 0);
  EXPECT_FALSE(hasCardTarget(*d));
}

}  // namespace
}  // namespace views

namespace views {
namespace {

// Hundreds of layers with names no one would type, values beyond the
// sliders, everything hidden and soloed, axes far off the canvas: drawn
// and redrawn, nothing in the document is rewritten.
TEST_F(OutlinerTest, OddDocumentsAreDrawnAndLeftAlone) {
  auto d = doc::New(16, 16);
  const std::string names[] = {"", "twin", "twin", std::string(600, 'w'), "\x01\t\x7f bell", "\xff\xfe broken"};
  while (d->Layers.size() < 300) d->AddLayer("", 2);
  for (size_t i = 0; i < d->Layers.size(); ++i) {
    doc::Layer& l = *d->Layers[i];
    l.Name = names[i % std::size(names)];
    l.Depth = i % 2 ? 1000 : -3;
    l.ZOffset = int(i % 3) == 0 ? -5000 : 70;
    l.Visible = false;
    l.Solo = true;
    l.Pixels[i % l.Pixels.size()] = {1, 2, 3, 255};
  }
  d->Sym.AxisX2 = doc::kAxisLimit;
  d->Sym.AxisY2 = -doc::kAxisLimit;
  d->Sym.On = {true, true, true, true};
  d->Active = 5;
  d->MarkSaved();
  const uint64_t rev = d->Rev(), disp = d->DisplayRev();
  const std::vector<doc::Island> islands = d->Islands();
  for (int i = 0; i < 3; ++i) Run(*d, At(200, 300), islands);
  AxisPanel p;
  p.Open({100, 500, 30, 26}, ui::MenuAbove, *d, kPane);
  for (int i = 0; i < 3; ++i) Frame(At(0, 0), [&] { p.Process(ctx, *d, kPane); });
  EXPECT_EQ(d->Rev(), rev);
  EXPECT_EQ(d->DisplayRev(), disp);
  EXPECT_FALSE(d->Dirty());
  EXPECT_EQ(d->Layers[3]->Name, std::string(600, 'w'));
  EXPECT_EQ(d->Layers[4]->Name, "\x01\t\x7f bell");
  EXPECT_EQ(d->Layers[1]->Depth, 1000);
  EXPECT_EQ(d->Layers[0]->ZOffset, -5000);
  EXPECT_EQ(o.rows(*d, islands).size(), 300u + islands.size());
  // A rename of any length or of bytes that are not UTF-8 is stored as
  // typed, less the white space around it.
  OutlinerAction act;
  ui::TreeResult r;
  r.RenameKey = layerKey(d->Layers[2]->ID);
  r.RenameText = " \xff\xfe" + std::string(5000, 'x') + " ";
  o.apply(*d, islands, act, r);
  EXPECT_EQ(d->Layers[2]->Name, "\xff\xfe" + std::string(5000, 'x'));
}

}  // namespace
}  // namespace views
