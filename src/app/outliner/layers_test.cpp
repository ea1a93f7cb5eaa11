// The layer actions of the shell: what each does to the stack, its undo
// steps and its status line; random stacks moved, packed and undone; the
// layer menu's rows and picks; and a floating paste through all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "app/app.h"
#include "app/test_app.h"

namespace app {
namespace {

// The stack in list order: "name:depth:z", with "*" before the active one.
std::string stackOf(const doc::Document& d) {
  std::ostringstream out;
  for (size_t i = 0; i < d.Layers.size(); ++i) {
    const doc::Layer& l = *d.Layers[i];
    if (i) out << ' ';
    out << (int(i) == d.Active ? "*" : "") << l.Name << ':' << l.Depth << ':' << l.ZOffset;
  }
  return out.str();
}

struct layerSpec {
  const char* name;
  int depth, zoff;
};

// Resizes the stack to the spec by adding blank depth-2 layers or removing from the end, then
// overwrites each layer's name, depth and z offset by position; the layers keep their own IDs and
// pixels.
void setStack(App& a, std::initializer_list<layerSpec> ls, int active = 0) {
  doc::Document& d = a.Doc();
  while (d.Layers.size() < ls.size()) d.AddLayer("", 2);
  while (d.Layers.size() > ls.size()) d.RemoveLayer(int(d.Layers.size()) - 1);
  size_t k = 0;
  for (const layerSpec& s : ls) {
    doc::Layer& l = *d.Layers[k++];
    l.Name = s.name;
    l.Depth = s.depth;
    l.ZOffset = s.zoff;
  }
  // Marked saved after the edits, so a later change shows up as dirty, which the menu test checks.
  d.SelectLayer(active);
  d.MarkSaved();
}

// kSide serves as a wall colour in SideColors, and once as a plain cell colour on a third layer,
// where it must stay untouched.
constexpr doc::Color kRed{200, 0, 0, 255}, kBlue{0, 0, 200, 255}, kSide{9, 9, 9, 255};

using LayerActions = WithApp;

TEST_F(LayerActions, EachActionItsStepsAndItsWords) {
  // One row per action: the stack to start from, the active index, the action, the stack after,
  // the undo steps it must record and the status words; an empty status is not checked.
  struct tcase {
    const char* name;
    std::initializer_list<layerSpec> stack;
    int active;
    void (*run)(App&);
    const char* after;
    int steps;
    const char* status;
  };
  const tcase cases[] = {
      {"add: named by the count, not made unique", {{"a", 2, 0}, {"b", 2, 2}, {"layer_4", 2, 4}}, 0,
       [](App& a) {
         // Three layers, so the new name is layer_4, the same as an existing one; the expected
         // stack shows it appended with depth 2 and z 0 and made active.
         views::OutlinerAction act;
         act.AddLayer = true;
         a.applyOutliner(act);
       },
       "a:2:0 b:2:2 layer_4:2:4 *layer_4:2:0", 1, ""},
      {"delete of the only layer records nothing", {{"a", 2, 0}}, 0,
       [](App& a) {
         views::OutlinerAction act;
         // RemoveLayer refuses the last layer; its Begin and Commit still run, and the expected
         // zero steps show that a refusal leaves no undo entry.
         act.RemoveLayer = 0;
         a.applyOutliner(act);
       },
       "*a:2:0", 0, ""},
      {"delete of the active layer", {{"a", 2, 0}, {"b", 2, 2}, {"c", 2, 4}}, 1,
       [](App& a) {
         views::OutlinerAction act;
         // Removing the active b hands the active mark to c, which takes b's list place.
         act.RemoveLayer = 1;
         a.applyOutliner(act);
       },
       "a:2:0 *c:2:4", 1, ""},
      {"raise the front-most", {{"a", 2, 0}, {"b", 2, 2}}, 1, [](App& a) { a.moveLayer(1, 1); }, "a:2:0 *b:2:2", 0,
       "already at the front"},
      {"lower the back-most", {{"a", 2, 0}, {"b", 2, 2}}, 0, [](App& a) { a.moveLayer(0, -1); }, "*a:2:0 b:2:2", 0,
       "already at the back"},
      {"a layer index outside the list", {{"a", 2, 0}}, 0, [](App& a) { a.moveLayer(3, 1); }, "*a:2:0", 0, ""},
      {"equal fronts trade list places", {{"a", 2, 0}, {"b", 2, 0}}, 0,
       [](App& a) {
         views::OutlinerAction act;
         // a and b share z 0, so raising a changes only list order: a ends after b, at rank 1 of 2
         // in the back-first depth order, and the status counts 2 − 1 = 1 from the front.
         act.RaiseLayer = true;
         a.applyOutliner(act);
       },
       "b:2:0 *a:2:0", 1, "moved \"a\" to 1 of 2, front first"},
      {"a thin layer moves just past a thick one", {{"a", 1, 0}, {"b", 4, 1}}, 0, [](App& a) { a.moveLayer(0, 1); },
       "*a:1:3 b:4:1", 1, "moved \"a\" to 1 of 2, front first"},
      {"a row's arrow moves that row", {{"a", 2, 0}, {"b", 2, 4}, {"c", 2, 8}}, 0,
       [](App& a) {
         views::OutlinerAction act;
         act.MoveLayerIdx = 2;
         // c (z 8) steps back past b (z 4) and the two swap z offsets; the back-first order
         // becomes a, c, b, so c's rank is 1 and the status says 3 − 1 = 2 of 3.
         act.MoveLayerBy = -1;
         a.applyOutliner(act);
       },
       "*a:2:0 b:2:8 c:2:4", 1, "moved \"c\" to 2 of 3, front first"},
      {"pack", {{"a", 2, 0}, {"b", 2, 0}}, 0, [](App& a) { a.packLayers(); }, "*a:2:-1 b:2:1", 1,
       "stacked layers back to back"},
      {"pack again", {{"a", 2, -1}, {"b", 2, 1}}, 0, [](App& a) { a.packLayers(); }, "*a:2:-1 b:2:1", 0,
       "layers were already stacked"},
      {"pack restores list order", {{"a", 2, 5}, {"b", 2, 0}, {"c", 2, -5}}, 0, [](App& a) { a.packLayers(); },
       "*a:2:-2 b:2:0 c:2:2", 1, "stacked layers back to back"},
      {"every layer selected cannot be deleted", {{"a", 2, 0}, {"b", 2, 2}}, 0,
       [](App& a) {
         // With every layer selected, RemoveSelectedLayers refuses, and the status asks for one to
         // be left unselected.
         a.Doc().SelectAllLayers();
         a.deleteSelectedLayers();
       },
       "*a:2:0 b:2:2", 0, "a document keeps at least one layer — leave one unselected"},
      {"two of three", {{"a", 2, 0}, {"b", 2, 2}, {"c", 2, 4}}, 0,
       [](App& a) {
         // The active a is already selected; toggling c adds it, so a and c go and b is left
         // active.
         a.Doc().ToggleLayerInSelection(2);
         a.deleteSelectedLayers();
       },
       "*b:2:2", 1, "deleted 2 layers"},
      {"one is counted too", {{"a", 2, 0}, {"b", 2, 2}}, 1, [](App& a) { a.deleteSelectedLayers(); }, "*a:2:0", 1,
       "deleted 1 layer"},
      {"squash with fewer than two shown records nothing", {{"a", 2, 0}, {"b", 2, 2}}, 0,
       [](App& a) {
         // The toggle also makes b active, as the expected stack shows; hiding b leaves one shown
         // layer, so squashLayers returns before opening a step and sets no status.
         a.Doc().ToggleLayerInSelection(1);
         a.Doc().SetLayerVisible(1, false);
         views::OutlinerAction act;
         act.SquashLayers = true;
         a.applyOutliner(act);
       },
       "a:2:0 *b:2:2", 0, ""},
  };
  for (const tcase& tc : cases) {
    SCOPED_TRACE(tc.name);
    setStack(*a, tc.stack, tc.active);
    a->Doc().SelectLayer(tc.active);
    // Counted as a difference from here, so the check does not depend on what earlier cases left
    // in the history.
    const int before = a->Doc().HistoryUse().steps;
    tc.run(*a);
    EXPECT_EQ(stackOf(a->Doc()), tc.after);
    EXPECT_EQ(a->Doc().HistoryUse().steps - before, tc.steps);
    // An empty expected status skips the check, since setStack leaves the status line as an
    // earlier case set it.
    if (*tc.status) {
      EXPECT_EQ(a->Status(), tc.status);
    }
    if (tc.steps > 0) {
      // One undo must bring back the starting layer count, undoing an add or a removal alike.
      ASSERT_TRUE(a->Doc().Undo());
      EXPECT_EQ(a->Doc().Layers.size(), tc.stack.size());
    }
  }
}

TEST_F(LayerActions, SquashKeepsTheBackMostAndTheFrontMostColour) {
  // Three layers: back at z 0, a hidden one, and a thicker front at z 4; all three end up
  // selected.
  setStack(*a, {{"back", 2, 0}, {"hidden", 2, 1}, {"front", 3, 4}}, 0);
  doc::Document& d = a->Doc();
  d.ToggleLayerInSelection(1);
  d.ToggleLayerInSelection(2);
  // The hidden layer is left out of the squash, so two layers merge into the active back-most one
  // and the hidden one stays, no longer selected.
  d.SetLayerVisible(1, false);
  d.Layers[0]->Pixels[0] = kBlue;
  // Cell 0 is blue behind and red in front, with a wall colour only on the front layer; cell 1 is
  // painted only on back.
  d.Layers[2]->Pixels[0] = kRed;
  d.Layers[2]->SideColors.assign(d.Layers[2]->Pixels.size(), doc::Color{});
  d.Layers[2]->SideColors[0] = kSide;
  d.Layers[0]->Pixels[1] = kBlue;
  views::OutlinerAction act;
  act.SquashLayers = true;
  a->applyOutliner(act);
  EXPECT_EQ(stackOf(d), "*back:2:0 hidden:2:1");
  EXPECT_EQ(a->Status(), "squashed 2 layers into \"back\"");
  // Where both layers have paint, the front layer's colour and wall win; a cell painted only on
  // back keeps its blue.
  EXPECT_EQ(d.Layers[0]->Pixels[0], kRed);
  EXPECT_EQ(d.Layers[0]->SideAt(0), kSide);
  EXPECT_EQ(d.Layers[0]->Pixels[1], kBlue);
  EXPECT_FALSE(d.LayerSelected(1));
  // No paste floats, so the squash is the only step.
  EXPECT_EQ(d.HistoryUse().steps, 1);
}

// Ranks in the depth order, by layer ID.
std::map<int, int> ranks(const doc::Document& d) {
  std::map<int, int> r;
  const std::vector<int> order = d.DepthOrder();
  // DepthOrder lists indices back-most first, so rank 0 is the back and n − 1 the front.
  for (size_t p = 0; p < order.size(); ++p) r[d.Layers[size_t(order[p])]->ID] = int(p);
  return r;
}

TEST_F(LayerActions, RandomStacksMoveByOneRankPackAndUndoExactly) {
  // Fixed seed: a failing round repeats, and the trace prints its starting stack and the layer
  // moved.
  std::mt19937 rng(44);
  for (int round = 0; round < 300; ++round) {
    doc::Document& d = a->Doc();
    const int n = std::uniform_int_distribution<int>(1, 8)(rng);
    while (int(d.Layers.size()) < n) d.AddLayer("", 2);
    while (int(d.Layers.size()) > n) d.RemoveLayer(0);
    // Random depths 1..16 and z offsets −40..40 give overlapping, equal and disjoint slabs.
    for (int i = 0; i < n; ++i) {
      d.Layers[size_t(i)]->Name = "l" + std::to_string(i);
      d.Layers[size_t(i)]->Depth = std::uniform_int_distribution<int>(1, 16)(rng);
      d.Layers[size_t(i)]->ZOffset = std::uniform_int_distribution<int>(-40, 40)(rng);
    }
    d.MarkSaved();
    const std::string start = stackOf(d);
    const std::map<int, int> before = ranks(d);
    const int i = std::uniform_int_distribution<int>(0, n - 1)(rng);
    const int id = d.Layers[size_t(i)]->ID;
    SCOPED_TRACE(start + " / layer " + std::to_string(i));
    // About one round in three packs; the rest move one layer a step.
    if (rng() % 3 == 0) {
      a->packLayers();
      for (int k = 1; k < n; ++k) {
        // After a pack, each layer's back meets the previous layer's front or sits one below it,
        // so list order runs back to front with no gaps.
        const auto [back, front] = d.Layers[size_t(k)]->Slab();
        (void)front;
        const int prevFront = d.Layers[size_t(k - 1)]->Slab().second;
        EXPECT_TRUE(back == prevFront || back == prevFront - 1) << stackOf(d);
      }
      // Back of the first plus front of the last within 2 keeps the packed stack centred near z 0.
      const int sum = d.Layers.front()->Slab().first + d.Layers.back()->Slab().second;
      EXPECT_LE(std::abs(sum), 2) << stackOf(d);
    } else {
      const int dir = rng() % 2 ? 1 : -1;
      // Its neighbour on that side in the depth order, which it must pass.
      const std::vector<int> order = d.DepthOrder();
      const int p = int(std::find(order.begin(), order.end(), i) - order.begin());
      // 0 stands for no neighbour, when the layer is already at that end of the depth order.
      const int nb = p + dir >= 0 && p + dir < n ? d.Layers[size_t(order[size_t(p + dir)])]->ID : 0;
      a->moveLayer(i, dir);
      const std::map<int, int> after = ranks(d);
      if (nb == 0) {
        // Nothing is passed, the ranks stay, and the status says which end the layer is already
        // at.
        EXPECT_EQ(after, before);
        EXPECT_EQ(a->Status(), dir > 0 ? "already at the front" : "already at the back");
      } else {
        // The moved layer ends on the far side of the neighbour it had to pass.
        EXPECT_EQ(after.at(id) > after.at(nb), dir > 0);
        // No pair of the other layers changes order.
        for (const auto& [x, rx] : before)
          for (const auto& [y, ry] : before)
            if (x != id && y != id && x != nb && y != nb && rx < ry) {
              EXPECT_LT(after.at(x), after.at(y));
            }
        // Ranks count from the back, so the status's front-first place is n minus the new rank.
        EXPECT_EQ(a->Status(), "moved \"l" + std::to_string(i) + "\" to " + std::to_string(n - after.at(id)) + " of " +
                                   std::to_string(n) + ", front first");
      }
    }
    // A refused move or pack records nothing, so undo runs only when a step exists; either way the
    // stack must read as it started.
    if (d.HistoryUse().steps > 0) {
      ASSERT_TRUE(d.Undo());
    }
    EXPECT_EQ(stackOf(d), start);
  }
}

TEST_F(LayerActions, TheLayerMenuListsFrontFirstAndPicksByID) {
  // Back first, the depth order is fog (z −3), meadow (z 0), castle (z 1); the menu lists it
  // reversed, with the active castle starred and the hidden fog marked.
  setStack(*a, {{"meadow", 1, 0}, {"castle", 4, 1}, {"fog", 2, -3}}, 1);
  a->Doc().SetLayerVisible(2, false);
  a->Doc().MarkSaved();
  a->openLayerMenu({100, 400, 26, 26}, {0, 0, 1280, 770});
  EXPECT_TRUE(a->LayerMenuOpen());
  const std::vector<std::string> want{"* castle   d4 z+1", "  meadow   d1 z+0", "  fog   d2 z-3  (hidden)"};
  EXPECT_EQ(std::vector<std::string>(a->LayerMenu().Items().begin(), a->LayerMenu().Items().end()), want);
  // The menu opens above its anchor.
  EXPECT_LE(a->LayerMenu().popup().Rect().y + a->LayerMenu().popup().Rect().height, 400);
  const uint64_t disp = a->Doc().DisplayRev();
  // Row 1 is meadow, list index 0; choosing it adds no undo step but raises the display revision
  // and dirties the document.
  a->pickLayerRow(1);
  EXPECT_EQ(a->Doc().Active, 0);
  EXPECT_EQ(a->Doc().HistoryUse().steps, 0);
  EXPECT_NE(a->Doc().DisplayRev(), disp);
  EXPECT_TRUE(a->Doc().Dirty());
  // A row whose layer went meanwhile does nothing.
  a->Doc().RemoveLayer(1);
  // Removing castle leaves row 0 holding an ID that no layer has, so the pick changes nothing; row
  // 7 is past the rows and is ignored too.
  a->pickLayerRow(0);
  EXPECT_EQ(stackOf(a->Doc()), "*meadow:1:0 fog:2:-3");
  a->pickLayerRow(7);
  EXPECT_EQ(a->Doc().Active, 0);
}

// However the active layer changes while a lifted paste floats (a pick in
// the layer menu, a row of the Outliner, a layer the Outliner adds), the
// paste lands there, its cells with their walls, and one undo puts both
// layers back.
TEST_F(LayerActions, ALiftedPasteLandsOnTheLayerChosenMeanwhile) {
  // Each way picks meadow (list index 0), except Add, which appends a fourth layer at index 3 and
  // makes it active.
  const char* const ways[] = {"a pick in the layer menu", "a row click in the Outliner", "Add in the Outliner"};
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(ways[how]);
    setStack(*a, {{"meadow", 1, 0}, {"castle", 4, 1}, {"third", 2, 6}}, 1);
    doc::Document& d = a->Doc();
    // Meadow is all blue, and castle is red with a wall at (2,2); third has kSide as its plain
    // colour there, to show that it is left alone.
    d.Layers[0]->Pixels.assign(d.Layers[0]->Pixels.size(), kBlue);
    d.Layers[1]->Pixels[size_t(d.Index(2, 2))] = kRed;
    d.Layers[1]->SideColors.assign(d.Layers[1]->Pixels.size(), doc::Color{});
    d.Layers[1]->SideColors[size_t(d.Index(2, 2))] = kSide;
    d.Layers[2]->Pixels[size_t(d.Index(2, 2))] = kSide;
    d.MarkSaved();
    const std::vector<doc::Color> meadow = d.Layers[0]->Pixels, castle = d.Layers[1]->Pixels,
                                  third = d.Layers[2]->Pixels;
    d.Select(doc::Rect::Of(0, 0, d.W, d.H));
    // The whole canvas is lifted from the active castle, so the float's source is index 1.
    ASSERT_TRUE(a->Doc().FloatSelection());
    int onto = 0;
    if (how == 0) {
      a->openLayerMenu({100, 400, 26, 26}, {0, 0, 1280, 770});
      a->pickLayerRow(2);  // meadow, the back-most
    } else if (how == 1) {
      views::Outliner o;
      views::OutlinerAction act;
      ui::TreeResult r;
      // The Outliner names a layer row "L" plus its ID; applying that click makes meadow active.
      r.Clicked = "L" + std::to_string(d.Layers[0]->ID);
      o.apply(d, {}, act, r);
    } else {
      views::OutlinerAction act;
      act.AddLayer = true;
      a->applyOutliner(act);
      onto = 3;
    }
    // The float now targets the new active layer while its source stays castle.
    EXPECT_EQ(d.FloatLayer(), onto);
    EXPECT_EQ(d.FloatSource(), 1);
    const int steps = d.HistoryUse().steps;
    // Dropping the float is one undo step.
    a->dropFloat();
    EXPECT_EQ(d.HistoryUse().steps, steps + 1);
    EXPECT_EQ(d.Layers[size_t(onto)]->Pixels[size_t(d.Index(2, 2))], kRed);
    EXPECT_EQ(d.Layers[size_t(onto)]->SideAt(d.Index(2, 2)), kSide) << "with its wall";
    // Castle was lifted whole, so every cell and its wall are left empty.
    EXPECT_EQ(d.Layers[1]->Pixels, std::vector<doc::Color>(castle.size()));
    EXPECT_EQ(d.Layers[1]->SideAt(d.Index(2, 2)), doc::Color{});
    EXPECT_EQ(d.Layers[2]->Pixels, third);
    // One undo restores both the target and the source.
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Layers[0]->Pixels, meadow);
    EXPECT_EQ(d.Layers[1]->Pixels, castle);
    EXPECT_EQ(d.Layers[1]->SideAt(d.Index(2, 2)), kSide);
  }
}

TEST_F(LayerActions, ASquashWhileAPasteFloatsLandsItFirst) {
  setStack(*a, {{"meadow", 1, 0}, {"castle", 4, 1}}, 1);
  doc::Document& d = a->Doc();
  d.Layers[0]->Pixels.assign(d.Layers[0]->Pixels.size(), kBlue);
  d.Layers[1]->Pixels[size_t(d.Index(2, 2))] = kRed;
  d.MarkSaved();
  d.Select(doc::Rect::Of(0, 0, d.W, d.H));
  ASSERT_TRUE(d.FloatSelection());
  // The paste moves one cell right before the squash.
  d.MoveFloat(1, 0);
  d.SelectAllLayers();
  views::OutlinerAction act;
  act.SquashLayers = true;
  a->applyOutliner(act);
  EXPECT_FALSE(d.Floating());
  // Two steps: the paste landing, then the squash.
  EXPECT_EQ(d.HistoryUse().steps, 2);
  ASSERT_EQ(d.Layers.size(), 1u);
  // The paste landed on castle first: its old cell shows meadow again, its
  // new one wins over meadow.
  EXPECT_EQ(d.Layers[0]->Pixels[size_t(d.Index(2, 2))], kBlue);
  EXPECT_EQ(d.Layers[0]->Pixels[size_t(d.Index(3, 2))], kRed);
  EXPECT_EQ(a->Status(), "squashed 2 layers into \"meadow\"");
}

TEST_F(LayerActions, TheDeleteKeyInTheOutliner) {
  setStack(*a, {{"a", 2, 0}, {"b", 2, 2}}, 1);
  // Frames run before and after the focus change, and the pane context is checked before the key
  // is sent.
  ASSERT_TRUE(a->UseBuiltinLayout("focus"));
  a->frame();
  a->focusPane(kKindOutliner);
  a->frame();
  ASSERT_EQ(a->paneContext().v, keys::CtxOutliner);
  // Only the active b is selected, so Delete removes it and the status uses the singular form.
  Chord(*a, {rl::KEY_DELETE});
  EXPECT_EQ(a->Status(), "deleted 1 layer");
  EXPECT_EQ(stackOf(a->Doc()), "*a:2:0");
}

}  // namespace
}  // namespace app
