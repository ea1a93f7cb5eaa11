// The quick panel in the application, headless: a right press on the canvas
// opens it in the same frame, every overlay that owns the keyboard keeps it
// shut, its tiles and swatches act as the Palette pane's do, the cycle key
// runs once, and its requests are carried out in order.
#include <algorithm>
#include <string>

#include "alloc_count.h"
#include "app/test_app.h"
#include "app/test_app_window.h"
#include "views/knife/knife.h"
#include "views/setup/keyspane.h"

namespace app {
namespace {

class KnifeApp : public WithApp {
 protected:
  const ui::Node* canvas() {
    a->frame();
    for (const ui::Node* n : a->Spaces().Leaves())
      if (n->Kind == kKindCanvas) return n;
    return nullptr;
  }
  // The content rectangle of a blade in the open panel.
  rl::Rectangle content(std::string_view key) {
    views::KnifeBladeSet set;
    a->blades(set);
    std::vector<views::BladeSpec> specs;
    for (views::Blade* b : set.list()) specs.push_back(b->Spec());
    for (const views::knifeBox& b : views::knifeBoxes(specs, a->KnifePanel().box)) {
      if (b.key != key) continue;
      const float pad = theme::SectionPad, top = pad + theme::RowH + theme::GapRow;
      return {b.r.x + pad, b.r.y + top, b.r.width - 2 * pad, b.r.height - views::knifeCardChrome()};
    }
    ADD_FAILURE() << "no blade " << key;
    return {};
  }
  // Input injected now reaches the frame after next (a frame ends by
  // polling the devices).
  void key(int k) {
    rl::InjectKey(k, 1);
    a->frame();
    rl::InjectKey(k, 0);
    a->frame();
  }
  // A left click at p, its release seen.
  void click(rl::Vector2 p) {
    frameAt(p, true);
    a->frame();
  }
};

TEST_F(KnifeApp, ARightPressOnTheCanvasOpensItInThatFrame) {
  const ui::Node* c = canvas();
  ASSERT_NE(c, nullptr);
  const rl::Vector2 p{c->Rect.x + c->Rect.width / 2, c->Rect.y + c->Rect.height / 2};
  rl::InjectMouseMove(p);
  a->frame();
  rl::InjectMouseButton(rl::MOUSE_BUTTON_RIGHT, 1);
  a->frame();
  EXPECT_FALSE(a->KnifeOpen());
  a->frame();  // the frame that sees the press
  ASSERT_TRUE(a->KnifeOpen());
  EXPECT_EQ(a->KnifePanel().st.Pivot.x, p.x);
  EXPECT_EQ(a->KnifePanel().st.Pivot.y, p.y);
  EXPECT_FALSE(a->knifeAsked());
  rl::InjectMouseButton(rl::MOUSE_BUTTON_RIGHT, 0);
  a->frame();
  a->frame();
  EXPECT_TRUE(a->KnifeOpen());
  // Again: a press outside the panel closes it and paints nothing.
  const uint64_t rev = a->Doc().Rev();
  const rl::Rectangle box = a->KnifePanel().box;
  click({box.x - 3, box.y + 5});
  EXPECT_FALSE(a->KnifeOpen());
  EXPECT_EQ(a->Doc().Rev(), rev);
}

TEST_F(KnifeApp, TheKnifeKeyTogglesAndTheCycleKeyRunsOnce) {
  rl::InjectMouseMove({400, 300});
  a->frame();
  key(rl::KEY_S);
  ASSERT_TRUE(a->KnifeOpen());
  key(rl::KEY_M);
  EXPECT_EQ(a->Doc().Sym.Count(), 1);  // not the shortcut as well
  EXPECT_EQ(a->Status(), "mirror: 1 axis");
  key(rl::KEY_S);
  EXPECT_FALSE(a->KnifeOpen());
  key(rl::KEY_S);
  key(rl::KEY_ESCAPE);
  EXPECT_FALSE(a->KnifeOpen());
}

TEST_F(KnifeApp, EveryOverlayThatTakesTheKeyboardShutsIt) {
  struct row {
    const char* what;
    void (*open)(App&);
  };
  const row rows[] = {
      {"a text edit", [](App& x) { x.Ctx().StartEdit("somewhere.field", "text"); }},
      {"the help card", [](App& x) { x.ShowHelp(); }},
      {"the quit dialog", [](App& x) { x.ShowQuit(); }},
      {"the unsaved-changes dialog", [](App& x) { x.ShowUnsavedDialog(); }},
      {"the setup panel", [](App& x) { x.ShowSetup(); }},
      {"the colour picker", [](App& x) { x.ShowColorWheel(); }},
      {"the command palette", [](App& x) { x.ShowCommands(); }},
      {"the palette installer", [](App& x) { x.ShowPaletteInstall(); }},
      {"the launcher", [](App& x) { x.ShowLauncher(); }},
      {"the language menu", [](App& x) { x.openLangMenu({600, 700, 30, 20}); }},
      {"the grid menu", [](App& x) { x.openGridMenu({600, 300, 30, 20}); }},
      {"the layer menu", [](App& x) { x.openLayerMenu({600, 700, 30, 20}, {0, 0, 1280, 770}); }},
      {"the mirror axes panel",
       [](App& x) { x.AxisPanelState().Open({600, 700, 30, 20}, ui::MenuAbove, x.Doc(), {0, 0, 1280, 770}); }},
      {"a shortcut being captured",
       [](App& x) {
         x.ShowKeys();
         x.frame();
         x.frame();
         x.eachPaneState<views::KeysState>(kKindKeys, [](views::KeysState& s) { s.StartCapture("app.exportPNG"); });
       }},
  };
  for (const row& r : rows) {
    a.reset();
    a = App::New("en", true);
    a->ShowKnife();
    a->frame();
    ASSERT_TRUE(a->KnifeOpen()) << r.what;
    EXPECT_TRUE(a->knifeAllowed()) << r.what;
    r.open(*a);
    EXPECT_FALSE(a->knifeAllowed()) << r.what;
    a->frame();
    EXPECT_FALSE(a->KnifeOpen()) << r.what;
    // The knife key under the overlay does not spring it open again.
    key(rl::KEY_S);
    EXPECT_FALSE(a->KnifeOpen()) << r.what;
    a->frame();
  }
}

TEST_F(KnifeApp, ATileAndASwatchActAsThePalettePanesDo) {
  a->ShowKnife();
  a->frame();
  ASSERT_TRUE(a->KnifeOpen());
  const std::span<palette::Item* const> lib = a->knifePalettes();
  const auto at = std::find_if(lib.begin(), lib.end(), [](const palette::Item* it) { return it->ID == "apple-cart"; });
  ASSERT_NE(at, lib.end());
  const int i = int(at - lib.begin());
  const rl::Rectangle list = content("palettes");
  // Scroll the tile into view if it is below the list.
  const float y = list.y + 1 + float(i) * (views::paletteTileH() + theme::Gap) + 10;
  ASSERT_LT(y, list.y + list.height) << "the tile is out of view";
  click({list.x + 30, y});
  EXPECT_EQ(a->Palettes().ActiveID(), "apple-cart");
  EXPECT_EQ(a->Doc().Palette->Name, "Apple Cart");
  EXPECT_TRUE(a->KnifeOpen());

  // Its second swatch (#6B3A22) becomes the primary colour: saved with the
  // project, no undo step.
  const rl::Rectangle grid = content("palette");
  const uint64_t rev = a->Doc().DisplayRev();
  const int undo = a->Doc().HistoryUse().steps;
  click({grid.x + views::swatchReach() + 5, grid.y + 5});
  EXPECT_EQ(doc::Hex(a->Doc().Primary), "#6B3A22");
  EXPECT_GT(a->Doc().DisplayRev(), rev);
  EXPECT_EQ(a->Doc().HistoryUse().steps, undo);
}

TEST_F(KnifeApp, AToolPutInHandRedrawsTheToolsPaneInTheNextFrame) {
  a->ShowKnife();
  a->frame();
  int toolsPane = 0;
  for (const ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindTools) toolsPane = n->ID();
  ASSERT_NE(toolsPane, 0) << "the layout shows a Tools pane";
  const rl::Rectangle tools = content("tools");
  const std::array<rl::Rectangle, 7> keysAt = views::toolsBladeKeys({tools.x, tools.y, tools.width, 92});
  click({keysAt[1].x + 5, keysAt[1].y + 5});
  EXPECT_EQ(a->Doc().Tool.Kind, doc::ToolKind::Bucket);
  // The pane was drawn in the frame of the click, before the knife's pass;
  // its picture is checked in the next frame and, as it changed, drawn anew
  // in the one after.
  const int64_t drawn = a->memoOf(toolsPane)->at;
  a->frame();
  a->frame();
  EXPECT_GT(a->memoOf(toolsPane)->at, drawn) << "drawn again";
}

TEST_F(KnifeApp, RequestsAreCarriedOutPaletteThenToolsThenStatus) {
  views::BladeAction act;
  act.Palette.Use = true;
  act.Palette.UseID = "apple-cart";
  act.Tools.OpenWheel = true;
  act.Tools.WheelSlot = doc::Slot::Secondary;
  act.Status = "from the blade";
  a->applyKnife(act);
  EXPECT_EQ(a->Palettes().ActiveID(), "apple-cart");
  EXPECT_TRUE(a->PickerOpen());
  EXPECT_EQ(a->Status(), "from the blade");
  // An empty request changes nothing.
  const std::string was = a->Status();
  a->applyKnife({});
  EXPECT_EQ(a->Status(), was);
}

TEST_F(KnifeApp, AChipOpensTheWheelAndTheKnifeGives) {
  a->ShowKnife();
  a->frame();
  const rl::Rectangle grid = content("palette");
  click({grid.x + 10, grid.y + grid.height - 10});
  EXPECT_TRUE(a->PickerOpen());
  a->frame();
  EXPECT_FALSE(a->KnifeOpen());
}

TEST_F(KnifeApp, TheCommandOpensItAtThePointer) {
  rl::InjectMouseMove({500, 300});
  a->frame();
  a->frame();
  a->runCommand("knife.open");
  a->frame();
  ASSERT_TRUE(a->KnifeOpen());
  EXPECT_EQ(a->KnifePanel().st.Pivot.x, 500);
}

// A frame of the whole shell with the knife open over the focus layout
// allocates nothing once warm, the pointer resting on the scrim or on a
// swatch (its tooltip up). In a real window: the headless layer allocates
// as it records calls.
using KnifeInWindow = AppInWindow;

TEST_F(KnifeInWindow, AnOpenKnifeAtRestAllocatesNothing) {
  std::unique_ptr<App> a = App::New("en", true);
  ASSERT_TRUE(a->UseBuiltinLayout("focus"));
  for (int i = 1; i < 12; ++i) a->Doc().AddLayer("layer " + std::to_string(i), i);
  a->ShowKnife();
  a->frame();
  ASSERT_TRUE(a->KnifeOpen());
  const rl::Rectangle box = a->KnifePanel().box;
  for (const rl::Vector2 at : {rl::Vector2{1250, 700}, rl::Vector2{box.x + 30, box.y + 80}}) {
    rl::InjectMouseMove(at);
    for (int i = 0; i < 40; ++i) a->frame();
    testsupport::AllocCounter count;
    for (int i = 0; i < 3; ++i) a->frame();
    EXPECT_EQ(count.Allocations(), 0u) << at.x << ", " << at.y;
    EXPECT_TRUE(a->KnifeOpen());
  }
  a.reset();
  gpu::ClearStoreForTesting();
  for (auto st : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
    gpu::SetStyleSourceForTesting(st, "");
}

}  // namespace
}  // namespace app
