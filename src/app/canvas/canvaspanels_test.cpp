// The canvas popups in the shell: opened by a canvas frame's requests, run
// in the menu pass, owning the keyboard and the pointer while open; the
// overwrite switch on a paste in flight (not on the copy buffer), the cycle key
// inside and outside the mirror popup, and the insert popup pasting as a
// layer in the frame of the click.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/test_app.h"
#include "rl/headless.h"

namespace app {
namespace {

constexpr rl::Rectangle kChip{500, 600, 26, 26};

class CanvasPanels : public WithApp {
 protected:
  // The centre of the only button of a one-button popup.
  static rl::Vector2 onlyButton(const ui::Popup& p) {
    const rl::Rectangle r = p.Rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Each step is given two frames: what is injected is seen a frame later.
  void click(rl::Vector2 at) {
    rl::InjectMouseMove(at);
    a->frame();
    a->frame();
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    a->frame();
    a->frame();
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    a->frame();
    a->frame();
  }
};

TEST_F(CanvasPanels, OverwriteOnAPasteInFlightTouchesNothingElse) {
  doc::Document& d = a->Doc();
  d.Layers[0]->Pixels[0] = {200, 0, 0, 255};
  a->copySelection();
  a->pasteClip();
  ASSERT_TRUE(d.Floating());
  d.MarkSaved();
  const uint64_t rev = d.Rev(), shape = d.ShapeRev(), paste = d.PasteRev();
  views::CanvasAction act;
  act.OpenOptions = true;
  act.OptionsAt = kChip;
  a->frame();
  a->openCanvasPopups(act);
  ASSERT_TRUE(a->CanvasOptionsOpen());
  a->frame();
  EXPECT_EQ(std::string(a->Ctx().FrameLockID()), "canvasoptions") << "the popup holds the pointer";
  click(onlyButton(a->CanvasOptionsState()));
  EXPECT_TRUE(d.Tool.FullBlit);
  EXPECT_TRUE(d.Floating()->Clip->Full);
  EXPECT_FALSE(a->Clip()->Full) << "the copy buffer changes only by a copy or a cut";
  EXPECT_EQ(d.Rev(), rev);
  EXPECT_EQ(d.ShapeRev(), shape);
  EXPECT_NE(d.PasteRev(), paste);
  EXPECT_EQ(d.HistoryUse().steps, 0);
  EXPECT_FALSE(d.Dirty());
}

TEST_F(CanvasPanels, TheCycleKeyInsideTheMirrorPopupWritesNoStatus) {
  doc::Document& d = a->Doc();
  a->frame();
  const std::string before = a->Status();
  views::CanvasAction act;
  act.OpenAxisMenu = true;
  act.AxisMenuAt = kChip;
  a->openCanvasPopups(act);
  a->frame();
  Chord(*a, {rl::KEY_M});
  EXPECT_EQ(d.Sym.Count(), 1);
  EXPECT_EQ(a->Status(), before);
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_FALSE(a->AxisPanelOpen());
  Chord(*a, {rl::KEY_M});
  EXPECT_EQ(d.Sym.Count(), 2);
  EXPECT_EQ(a->Status(), "mirror: 2 axes");
  EXPECT_EQ(d.HistoryUse().steps, 0);
}

TEST_F(CanvasPanels, TheInsertPopupPastesAsALayerInTheFrameOfTheClick) {
  doc::Document& d = a->Doc();
  d.Layers[0]->Pixels[0] = {200, 0, 0, 255};
  a->copySelection();
  views::CanvasAction act;
  act.OpenInsert = true;
  act.InsertAt = kChip;
  act.InsertKind = 0;
  a->frame();
  a->openCanvasPopups(act);
  a->frame();
  click(onlyButton(a->InsertPanelState()));
  EXPECT_EQ(d.Layers.size(), 2u);
  EXPECT_TRUE(d.Floating());
  EXPECT_FALSE(a->InsertPanelOpen());
}

TEST_F(CanvasPanels, APressOutsideClosesEachWithoutAChange) {
  doc::Document& d = a->Doc();
  views::CanvasAction act;
  act.OpenAxisMenu = act.OpenOptions = act.OpenOpacity = act.OpenInsert = true;
  act.AxisMenuAt = act.OptionsAt = act.OpacityAt = act.InsertAt = kChip;
  a->frame();
  d.MarkSaved();
  a->openCanvasPopups(act);
  a->frame();
  EXPECT_TRUE(a->AxisPanelOpen() && a->CanvasOptionsOpen() && a->OpacityPanelOpen() && a->InsertPanelOpen());
  frameAt({5, 5}, true);
  EXPECT_FALSE(a->AxisPanelOpen() || a->CanvasOptionsOpen() || a->OpacityPanelOpen() || a->InsertPanelOpen());
  EXPECT_FALSE(d.Dirty());
  EXPECT_EQ(d.HistoryUse().steps, 0);
}

}  // namespace
}  // namespace app
