// The canvas toolbar, headless: its groups, captions and widths, what each
// control does and says in each state (nothing to paste, something to
// paste, a paste in flight), the two selection modes, solo, Clear layer,
// the opacity text, a document without layers, and the mirror glyph.
#include <gtest/gtest.h>

#include <cmath>

#include "doc/test_util.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/chips.h"
#include "ui/select.h"
#include "views/canvas/canvas_test_util.h"
#include "views/canvas/symmetrychip.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kInk;

// The toolbar's items in order (the LAYER group's four only with a layer).
enum Item { Select, Lasso, Paste, PlaceImg, Axes, Options, Chip, Solo, Clear, Opacity, Centre };

class Toolbar : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    d->Layers[0]->Name = "inkwell";
    frame(At(0, 0));
  }
  const ui::BarPlan& plan() { return c.barPlan(pane.width, *d); }
  // The screen rectangle of an item (its slot in the plan).
  rl::Rectangle rectOf(int item) {
    const ui::BarPlan& p = plan();
    int i = item;
    if (!d->ActiveLayer() && item >= Centre) i = item - 4;
    const float h = std::min(p.Height(), pane.height);
    const float ox = std::round(pane.x), oy = std::round(pane.y + pane.height - h);
    const rl::Rectangle s = p.Slots()[size_t(i)].Rect;
    return {s.x + ox, s.y + oy, s.width, s.height};
  }
  static rl::Vector2 mid(rl::Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  // A press and a release on the point; the action of the release frame
  // (a toolbar click lands on the frame of the release).
  CanvasAction click(rl::Vector2 p) {
    frame(PressV(p));
    return frame(ReleaseV(p));
  }
  CanvasAction clickItem(int item) { return click(mid(rectOf(item))); }
  std::string tipOn(rl::Vector2 p) { return tipAt(p); }
  std::string tipOf(int item) { return tipOn(mid(rectOf(item))); }
  // The split buttons' menu half.
  rl::Vector2 menuHalf(int item) {
    const rl::Rectangle r = rectOf(item);
    return {r.x + r.width - ui::SplitMenuW() / 2, r.y + r.height / 2};
  }
  void giveClip() { in.CanPaste = true; }
  void floatPaste() {
    auto clip = std::make_shared<doc::Clip>();
    clip->W = clip->H = 2;
    clip->Origin = {3, 3};
    clip->Pixels.assign(4, kInk);
    ASSERT_TRUE(d->BeginPaste(clip));
  }
};

TEST_F(Toolbar, GroupsInOrderWithTheirWidths) {
  const ui::BarPlan& p = plan();
  ASSERT_EQ(p.Groups().size(), 5u);
  const char* captions[] = {"SELECT", "INSERT", "CANVAS", "LAYER", "VIEW"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p.Groups()[i].Caption, captions[i]);
  const float split = ui::SplitButtonW(), chip = layerChipW("inkwell");
  const float widths[] = {26, 26, split, split, 30, 26, chip, 26, 26, 26, 26};
  ASSERT_EQ(p.Slots().size(), 12u) << "eleven controls and the readout";
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(p.Slots()[i].Rect.width, widths[i]) << "item " << i;
  EXPECT_EQ(p.Slots()[11].Kind, ui::BarFill);
  // Left to right on one row in a wide pane.
  for (size_t i = 1; i < 12; ++i) EXPECT_GT(p.Slots()[i].Rect.x, p.Slots()[i - 1].Rect.x);

  // The chip's width follows the name, from 120 to 200.
  EXPECT_EQ(layerChipW("a"), 120);
  EXPECT_EQ(layerChipW(std::string(80, 'w')), 200);
  const std::string mid = "a rather long layer";
  const float w = ui::SelectW(mid, 0);
  ASSERT_GT(w, 120);
  ASSERT_LT(w, 200);
  EXPECT_EQ(layerChipW(mid), w);
  d->Layers[0]->Name = std::string(80, 'w');
  EXPECT_EQ(plan().Slots()[Chip].Rect.width, 200) << "solved again for the new chip";

  // Without a layer there is no LAYER group.
  d->Layers.clear();
  d->Active = -1;
  frame(At(0, 0));
  ASSERT_EQ(plan().Groups().size(), 4u);
  EXPECT_EQ(plan().Groups()[3].Caption, "VIEW");
  EXPECT_EQ(plan().Slots().size(), 8u);
  EXPECT_TRUE(clickItem(Centre).Paste == false);
}

TEST_F(Toolbar, TooltipsInOrder) {
  const std::string lands = " \u2014 the paste in flight lands here";
  d->Layers[0]->Depth = 3;
  d->Layers[0]->ZOffset = -1;
  struct Case {
    int item;
    bool menu;
    std::string want;
  };
  const Case cases[] = {
      {Select, false,
       "Select | drag out a rectangle instead of painting \u2014 ctrl+A takes the layer's contents, and turning it "
       "off clears the box"},
      {Lasso, false, "Free select | trace a region by hand \u2014 the loop closes itself on release"},
      {Paste, false,
       "Paste \u2014 onto this layer, then drag it into place (ctrl+V) \u2014 the copy buffer is empty \u2014 copy "
       "something first"},
      {Paste, true, "where else this can land \u2014 the copy buffer is empty \u2014 copy something first"},
      {PlaceImg, false, "Place a picture \u2014 open an image file, crop and size it, then drag it onto this layer"},
      {PlaceImg, true, "where else this can land"},
      {Axes, false,
       "Mirror axes | choose which axes a stroke is repeated across"},
      {Options, false,
       "Canvas options | what a finished selection does, and how a paste lands"},
      {Chip, false, "drawing into \"inkwell\" \u2014 depth 3, z -1"},
      {Solo, false,
       "Solo layer | hide every layer but \"inkwell\" while you work on it \u2014 the 3D preview and exports are "
       "unaffected"},
      {Clear, false, "Clear layer | this layer is already empty"},
      {Opacity, false,
       "Layer opacity | see through this layer while you work \u2014 it changes the canvas alone, never the model "
       "or an export"},
      {Centre, false, "Centre canvas | brings the artwork back to the middle of the view"},
  };
  for (const Case& k : cases) {
    const rl::Vector2 at = k.menu ? menuHalf(k.item) : mid(rectOf(k.item));
    EXPECT_EQ(tipOn(at), k.want) << "item " << k.item << (k.menu ? " menu" : "");
  }

  // With a clip both halves of the paste are live.
  giveClip();
  EXPECT_EQ(tipOf(Paste), "Paste \u2014 onto this layer, then drag it into place (ctrl+V)");
  EXPECT_EQ(tipOn(menuHalf(Paste)), "where else this can land");

  // A paste in flight: the chip names it, the others say why they wait.
  floatPaste();
  EXPECT_EQ(tipOf(Chip), "drawing into \"inkwell\" \u2014 depth 3, z -1" + lands);
  EXPECT_EQ(tipOf(Select),
            "Select | drag out a rectangle instead of painting \u2014 ctrl+A takes the layer's contents, and "
            "turning it off clears the box \u2014 the paste in flight has the canvas \u2014 drop or cancel it first");
  EXPECT_EQ(tipOf(Paste),
            "Paste \u2014 onto this layer, then drag it into place (ctrl+V) \u2014 place or cancel the paste in "
            "flight first");
  EXPECT_EQ(tipOf(Clear), "Clear layer | place or cancel the paste in flight first");

  // A layer added while it floats is the active one, and the paste lands
  // there.
  d->AddLayer("second", 2);
  ASSERT_EQ(d->Active, 1);
  EXPECT_EQ(d->FloatLayer(), 1);
  EXPECT_EQ(tipOf(Chip), "drawing into \"second\" \u2014 depth 2, z +0" + lands);
  // An undo can make another layer active than the one it lands on: the
  // chip does not say it lands here.
  d->BeginStructural();
  d->SetActive(0);
  d->Commit();
  ASSERT_TRUE(d->Undo());
  ASSERT_EQ(d->Active, 1);
  EXPECT_EQ(d->FloatLayer(), 0);
  EXPECT_EQ(tipOf(Chip), "drawing into \"second\" \u2014 depth 2, z +0");
}

// What a click does in each state: nothing to paste, a clip in the copy
// buffer, a paste in flight.
TEST_F(Toolbar, ClicksPerState) {
  struct Case {
    const char* state;
    int item;
    bool menu;
    bool acts;  // the control acts on a click
  };
  const Case cases[] = {
      {"plain", Select, false, true},   {"plain", Lasso, false, true},    {"plain", Paste, false, false},
      {"plain", Paste, true, false},    {"plain", PlaceImg, false, true},  {"plain", PlaceImg, true, true},
      {"plain", Axes, false, true},     {"plain", Options, false, true},  {"plain", Chip, false, true},
      {"plain", Solo, false, true},     {"plain", Clear, false, true},    {"plain", Opacity, false, true},
      {"plain", Centre, false, true},   {"clip", Paste, false, true},     {"clip", Paste, true, true},
      {"clip", PlaceImg, false, true},  {"float", PlaceImg, false, false}, {"float", PlaceImg, true, false},
      {"float", Select, false, false},  {"float", Lasso, false, false},
      {"float", Paste, false, false},   {"float", Clear, false, false},   {"float", Solo, false, true},
      {"float", Centre, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.state) + " item " + std::to_string(k.item) + (k.menu ? " menu" : ""));
    d = doc::New(32, 32);
    d->Layers[0]->Name = "inkwell";
    doc::put(*d, 1, 1, kInk);
    in.CanPaste = std::string_view(k.state) != "plain";
    if (std::string_view(k.state) == "float") floatPaste();
    frame(At(0, 0));
    c.Zoom = 8;
    c.Pan = {0, 0};
    const bool selectWas = d->Tool.Select, lassoWas = d->Tool.Lasso;
    const int soloWas = d->SoloCount();
    const bool inked = d->LayerHasPixels(0);
    const rl::Vector2 at = k.menu ? menuHalf(k.item) : mid(rectOf(k.item));
    const CanvasAction a = click(at);
    const bool popup = a.PickLayer || a.OpenAxisMenu || a.OpenOptions || a.OpenOpacity || a.OpenInsert;
    bool acted = popup || a.Paste || a.PlaceImage;
    acted = acted || d->Tool.Select != selectWas || d->Tool.Lasso != lassoWas || d->SoloCount() != soloWas;
    acted = acted || d->LayerHasPixels(0) != inked;
    if (k.item == Centre) acted = c.Pan.x != 0 || c.Pan.y != 0;
    EXPECT_EQ(acted, k.acts);
  }
}

TEST_F(Toolbar, SelectionModes) {
  d->SetLassoMode(true);
  d->Select(doc::Rect::Of(2, 2, 6, 6));
  clickItem(Select);
  EXPECT_TRUE(d->Tool.Select);
  EXPECT_FALSE(d->Tool.Lasso) << "one mode at a time";
  EXPECT_TRUE(d->HasSelection()) << "switching on keeps the selection";
  clickItem(Select);
  EXPECT_FALSE(d->Tool.Select);
  EXPECT_FALSE(d->HasSelection()) << "switching off clears it";
  clickItem(Lasso);
  d->Select(doc::Rect::Of(1, 1, 3, 3));
  clickItem(Lasso);
  EXPECT_FALSE(d->Tool.Lasso);
  EXPECT_FALSE(d->HasSelection());
  EXPECT_EQ(steps(), 0) << "no undo step";
}

TEST_F(Toolbar, Solo) {
  d->AddLayer("other", 2);
  d->SetActive(0);
  // A soloed alone: its text, and a click brings the others back.
  d->SetSolo(0);
  EXPECT_EQ(soloTip(*d), "only \"inkwell\" is showing \u2014 click to bring the other layers back");
  clickItem(Solo);
  EXPECT_EQ(d->SoloCount(), 0);
  // Both soloed: a click leaves only the active one.
  d->SetSolo(0);
  d->SetSolo(1);
  EXPECT_EQ(soloTip(*d), "other layers are soloed \u2014 click to show \"inkwell\" alone instead");
  clickItem(Solo);
  EXPECT_TRUE(d->Layers[0]->Solo);
  EXPECT_FALSE(d->Layers[1]->Solo);
  // Another layer soloed alone: the active one takes its place.
  d->ClearSolo();
  d->SetSolo(1);
  clickItem(Solo);
  EXPECT_TRUE(d->Layers[0]->Solo);
  EXPECT_FALSE(d->Layers[1]->Solo);
  EXPECT_EQ(steps(), 0);
}

TEST_F(Toolbar, ClearLayerIgnoresTheSelection) {
  d->AddLayer("under", 2);
  d->SetActive(1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      doc::put(*d, x, y, kInk, 0);
      doc::put(*d, x, y, kInk, 1);
    }
  d->SetLassoMode(true);
  d->SelectPath({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  ASSERT_TRUE(d->Freehand());
  EXPECT_EQ(clearTip(*d),
            "Clear \u2014 take everything off \"under\". The layers under it are untouched, and the selection makes "
            "no difference to it");
  clickItem(Clear);
  EXPECT_FALSE(d->LayerHasPixels(1)) << "the whole layer, not the lasso";
  EXPECT_TRUE(d->LayerHasPixels(0)) << "the layer under it is untouched";
  EXPECT_EQ(steps(), 1);
  d->Undo();
  EXPECT_TRUE(d->LayerHasPixels(1));
}

TEST_F(Toolbar, OpacityText) {
  doc::Layer l;
  l.Name = "glass";
  l.Opacity = 0.995f;
  EXPECT_EQ(opacityTip(l),
            "\"glass\" is drawn at 100% on the canvas only \u2014 the model and every export keep it solid. Click to "
            "change");
  l.Opacity = 0.5f;
  EXPECT_EQ(opacityTip(l),
            "\"glass\" is drawn at 50% on the canvas only \u2014 the model and every export keep it solid. Click to "
            "change");
  l.Opacity = 1;
  EXPECT_EQ(opacityTip(l),
            "see through this layer while you work \u2014 it changes the canvas alone, never the model or an export");
  EXPECT_EQ(blitTip(true, true),
            "Overwrite is on \u2014 this paste will erase the whole region it lands on, its empty space included. "
            "Click to land only its pixels instead");
  EXPECT_EQ(blitTip(false, false),
            "Pixels only \u2014 a copy or cut adds to what is already there. Click to make it overwrite the region "
            "it lands on, empty space included");
}

TEST_F(Toolbar, MirrorGlyph) {
  doc::Symmetry s;
  s.On = {true, false, false, true};
  const rl::Rectangle r{10, 20, 30, 26};
  rl::ClearRecordedCalls();
  drawSymmetryAxes(s, r);
  const auto lines = CallsOf(rl::CallKind::LineThick);
  ASSERT_EQ(lines.size(), 4u);
  const float cx = 25, cy = 33, h = 13 - theme::Pad, q = 0.72f * h;
  const struct {
    rl::Vector2 a, b;
    bool on;
  } want[] = {{{cx, cy - h}, {cx, cy + h}, true},
              {{cx - h, cy}, {cx + h, cy}, false},
              {{cx - q, cy - q}, {cx + q, cy + q}, false},
              {{cx + q, cy - q}, {cx - q, cy + q}, true}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(lines[i].points[0].x, want[i].a.x);
    EXPECT_FLOAT_EQ(lines[i].points[0].y, want[i].a.y);
    EXPECT_FLOAT_EQ(lines[i].points[1].x, want[i].b.x);
    EXPECT_FLOAT_EQ(lines[i].points[1].y, want[i].b.y);
    EXPECT_EQ(lines[i].thick, want[i].on ? 1.6f : 1.0f);
    EXPECT_EQ(lines[i].color, want[i].on ? theme::Accent : theme::TextInertGlyph());
  }
  // On the toolbar's mirror button, whatever colour the button gives.
  d->Sym.On = {true, true, true, true};
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  int accent = 0;
  for (const rl::Call& k : CallsOf(rl::CallKind::LineThick))
    if (k.color == theme::Accent && k.thick == 1.6f && ui::Inside(k.points[0], rectOf(Axes))) ++accent;
  EXPECT_EQ(accent, 4);
}

}  // namespace
}  // namespace views
