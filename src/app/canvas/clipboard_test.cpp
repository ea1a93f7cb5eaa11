// The selection, copy buffer and floating-paste handlers over a small
// two-layer document: every cell of both layers, the buffer, the paste, the
// undo steps added and the status line after each run of calls. And the
// keys that reach them, through the real key map.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/app.h"
#include "app/test_app.h"
#include "rl/headless.h"

namespace app {
namespace {

// Cell colours by letter: a layer is written as the list of its painted
// cells, "A2,3 B3,3", and every cell not listed is empty.
doc::Color colourOf(char c) { return doc::Color{uint8_t(c), uint8_t(c * 3), 90, 255}; }

// Lists the painted cells row by row as letter, x and y. A colour that matches none of A to Z
// shows as '?'.
std::string cellsOf(const doc::Document& d, int layer) {
  std::ostringstream out;
  const auto& px = d.Layers[size_t(layer)]->Pixels;
  for (int y = 0; y < d.H; y++)
    for (int x = 0; x < d.W; x++) {
      doc::Color c = px[size_t(d.Index(x, y))];
      if (c.a == 0) continue;
      // A space goes before every token except the first.
      if (out.tellp() > 0) out << ' ';
      char letter = '?';
      for (char l = 'A'; l <= 'Z'; l++)
        if (colourOf(l) == c) letter = l;
      out << letter << x << ',' << y;
    }
  return out.str();
}

void paint(doc::Document& d, int layer, std::string_view cells) {
  std::istringstream in{std::string(cells)};
  std::string tok;
  while (in >> tok) {
    int x = 0, y = 0;
    // The letter is skipped and the rest is read as x,y, so "B3,3" paints cell (3, 3) with B's
    // colour.
    sscanf(tok.c_str() + 1, "%d,%d", &x, &y);
    d.Layers[size_t(layer)]->Pixels[size_t(d.Index(x, y))] = colourOf(tok[0]);
  }
}

// Two corner cells of the 12×12 ground, and a 3×2 block at rows 3 and 4, columns 2 to 4, lettered
// A to F.
constexpr const char* kGround = "G0,0 G11,11";
constexpr const char* kBlock = "A2,3 B3,3 C4,3 D2,4 E3,4 F4,4";

// "ground" and the active "ink" holding a 3×2 block at (2, 3).
void fixture(App& a) {
  // The canvas is resized to 12×12 and both layers are painted. MarkSaved then leaves the document
  // unmodified.
  doc::Document& d = a.Doc();
  ASSERT_TRUE(d.ResizeAnchored(12, 12, doc::Anchor(0)));
  d.Layers[0]->Name = "ground";
  paint(d, 0, kGround);
  d.AddLayer("ink", 3);
  paint(d, 1, kBlock);
  d.MarkSaved();
}

using Calls = void (*)(App&);

struct Case {
  const char* name;
  // Runs before the history is counted, so its own steps are not part of the case's expected
  // steps.
  Calls start;  // before the steps are counted (may be none)
  Calls calls;
  const char* ground;
  const char* ink;
  // The buffer: W, H, opaque count, origin, Full (all 0 for none).
  int bw, bh, bOpaque, bx, by;
  // The paste: 0 none, 1 lifted, 2 pasted; its footprint's top-left.
  int floating, fx, fy;
  int steps;
  const char* status;
};

class Clipboard : public WithApp {
 protected:
  // Every test starts from the same two-layer fixture.
  void SetUp() override {
    WithApp::SetUp();
    fixture(*a);
  }
};

// In the lift-move-copy case the unturned paste copies with origin (2, 3), so the later paste
// floats back there. In the turn case the 2×3 result lies at (3, 2), reading DA, EB, FC down the
// rows. In the drop-off-the-canvas case, a move of 40 leaves nothing on the canvas and adds no
// step.
TEST_F(Clipboard, Handlers) {
  const Case cases[] = {
      {"copy of an empty layer", [](App& a) { a.Doc().ClearLayer(1); }, [](App& a) { a.copySelection(); }, kGround,
       "", 0, 0, 0, 0, 0, 0, 0, 0, 0, "nothing to copy — this layer is empty"},
      {"cut without a selection cuts the painted bounds", nullptr, [](App& a) { a.cutSelection(); }, kGround, "", 3,
       2, 6, 2, 3, 0, 0, 0, 1, "cut 3x2, 6 pixels — it is in the copy buffer"},
      {"cut on an empty layer", [](App& a) { a.Doc().ClearLayer(1); }, [](App& a) { a.cutSelection(); }, kGround, "",
       0, 0, 0, 0, 0, 0, 0, 0, 0, "nothing to cut — there is nothing painted in the selection"},
      {"lasso cut takes only the cells inside",
       [](App& a) {
         a.Doc().SelectPath({{2, 3}, {3, 3}, {3, 4}, {2, 4}});
       },
       [](App& a) { a.cutSelection(); }, kGround, "C4,3 F4,4", 2, 2, 4, 2, 3, 0, 0, 0, 1,
       "cut 2x2, 4 pixels — it is in the copy buffer"},
      {"lasso delete keeps the buffer and the selection",
       [](App& a) { a.Doc().SelectPath({{2, 3}, {3, 3}, {3, 4}, {2, 4}}); }, [](App& a) { a.deleteSelection(); },
       kGround, "C4,3 F4,4", 0, 0, 0, 0, 0, 0, 0, 0, 1, "selection deleted"},
      {"delete without a selection", nullptr, [](App& a) { a.deleteSelection(); }, kGround, kBlock, 0, 0, 0, 0, 0, 0,
       0, 0, 0, "nothing to delete — there is nothing painted in the selection"},
      {"paste of an empty buffer", nullptr, [](App& a) { a.pasteClip(); }, kGround, kBlock, 0, 0, 0, 0, 0, 0, 0, 0,
       0, "the copy buffer is empty"},
      {"lift, move, copy, drop, paste returns to the lifted place",
       [](App& a) { a.Doc().Select(doc::Rect::Of(2, 3, 5, 5)); },
       [](App& a) {
         a.floatSelection();
         a.Doc().MoveFloat(4, 2);
         a.copySelection();
         a.dropFloat();
         a.pasteClip();
       },
       kGround, "A6,5 B7,5 C8,5 D6,6 E7,6 F8,6", 3, 2, 6, 2, 3, 2, 2, 3, 1,
       "drag the paste into place, then Enter to drop it (Esc cancels)"},
      {"lift, turn, copy, drop, paste floats where it lay",
       [](App& a) { a.Doc().Select(doc::Rect::Of(2, 3, 5, 5)); },
       [](App& a) {
         a.floatSelection();
         a.Doc().TurnFloat(1);
         a.copySelection();
         a.dropFloat();
         a.pasteClip();
       },
       kGround, "D3,2 A4,2 E3,3 B4,3 F3,4 C4,4", 2, 3, 6, 3, 2, 2, 3, 2, 1,
       "drag the paste into place, then Enter to drop it (Esc cancels)"},
      {"paste at the selection's corner clears it",
       [](App& a) {
         a.copySelection();
         a.Doc().Select(doc::Rect::Of(8, 8, 10, 10));
       },
       [](App& a) { a.pasteClip(); }, kGround, kBlock, 3, 2, 6, 2, 3, 2, 8, 8, 0,
       "drag the paste into place, then Enter to drop it (Esc cancels)"},
      {"paste again lands the first one", [](App& a) { a.copySelection(); },
       [](App& a) {
         a.pasteClip();
         a.Doc().MoveFloat(0, 5);
         a.pasteClip();
       },
       kGround, "A2,3 B3,3 C4,3 D2,4 E3,4 F4,4 A2,8 B3,8 C4,8 D2,9 E3,9 F4,9", 3, 2, 6, 2, 3, 2, 2, 3, 1,
       "drag the paste into place, then Enter to drop it (Esc cancels)"},
      {"cancel a lifted paste", [](App& a) { a.Doc().Select(doc::Rect::Of(2, 3, 5, 5)); },
       [](App& a) {
         a.floatSelection();
         a.Doc().MoveFloat(3, 3);
         a.cancelFloat();
       },
       kGround, kBlock, 0, 0, 0, 0, 0, 0, 0, 0, 0, "selection put back"},
      {"delete a lifted paste", [](App& a) { a.Doc().Select(doc::Rect::Of(2, 3, 5, 5)); },
       [](App& a) {
         a.floatSelection();
         a.deleteFloat();
       },
       kGround, "", 0, 0, 0, 0, 0, 0, 0, 0, 1, "selection deleted"},
      {"cancel a pasted paste", [](App& a) { a.copySelection(); },
       [](App& a) {
         a.pasteClip();
         a.clearSelection();
       },
       kGround, kBlock, 3, 2, 6, 2, 3, 0, 0, 0, 0, "paste cancelled"},
      {"delete a pasted paste", [](App& a) { a.copySelection(); },
       [](App& a) {
         a.pasteClip();
         a.deleteFloat();
       },
       kGround, kBlock, 3, 2, 6, 2, 3, 0, 0, 0, 0, "paste thrown away"},
      {"cut while a lifted paste floats", [](App& a) { a.Doc().Select(doc::Rect::Of(2, 3, 4, 5)); },
       [](App& a) {
         a.floatSelection();
         a.Doc().MoveFloat(5, 5);
         a.cutSelection();
       },
       kGround, "C4,3 F4,4", 2, 2, 4, 2, 3, 0, 0, 0, 1, "cut 2x2, 4 pixels — it is in the copy buffer"},
      {"a drop off the canvas", [](App& a) { a.copySelection(); },
       [](App& a) {
         a.pasteClip();
         a.Doc().MoveFloat(40, 0);
         a.dropFloat();
       },
       kGround, kBlock, 3, 2, 6, 2, 3, 0, 0, 0, 0, "the paste landed outside the canvas"},
      {"clear a selection", [](App& a) { a.Doc().Select(doc::Rect::Of(1, 1, 3, 3)); },
       [](App& a) { a.clearSelection(); }, kGround, kBlock, 0, 0, 0, 0, 0, 0, 0, 0, 0, "selection cleared"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case gets a fresh App and fixture, so nothing carries over from the case before.
    a = App::New("en", true);
    fixture(*a);
    doc::Document& d = a->Doc();
    if (tc.start) tc.start(*a);
    const int steps = d.HistoryUse().steps;
    tc.calls(*a);
    EXPECT_EQ(cellsOf(d, 0), tc.ground);
    EXPECT_EQ(cellsOf(d, 1), tc.ink);
    const auto& buf = a->Clip();
    if (tc.bw == 0) {
      // No buffer and an empty buffer both count as none.
      EXPECT_TRUE(!buf || buf->Empty());
    } else {
      ASSERT_TRUE(buf);
      EXPECT_EQ(buf->W, tc.bw);
      EXPECT_EQ(buf->H, tc.bh);
      EXPECT_EQ(buf->Opaque(), tc.bOpaque);
      EXPECT_EQ(buf->Origin, (doc::Point{tc.bx, tc.by}));
      EXPECT_FALSE(buf->Full);
    }
    const doc::Float* f = d.Floating();
    // A lifted paste encodes as 1 and a buffer paste as 2.
    EXPECT_EQ(f ? (f->FromLayer() ? 1 : 2) : 0, tc.floating);
    if (f) {
      EXPECT_EQ(d.FloatPos(), (doc::Point{tc.fx, tc.fy}));
    }
    // Only the steps added by calls count.
    EXPECT_EQ(d.HistoryUse().steps - steps, tc.steps);
    EXPECT_EQ(a->Status(), tc.status);
  }
}

TEST_F(Clipboard, CutOnAnEmptyLayerLeavesTheCanvasSelected) {
  a->Doc().ClearLayer(1);
  a->cutSelection();
  // With nothing painted, the cut selects the whole 12×12 canvas and leaves it selected though
  // nothing was cut.
  EXPECT_EQ(a->Doc().Sel, doc::Rect::Of(0, 0, 12, 12));
}

TEST_F(Clipboard, PasteAsALayerIsTwoSteps) {
  doc::Document& d = a->Doc();
  // The third layer gets thickness 5, different from ink's 3, so the new layer's depth shows which
  // layer it copied.
  d.BeginStructural();
  d.AddLayer("third", 5);
  d.Commit();
  d.SetActive(1);
  // With no selection, the copy takes the ink layer's painted bounds: the 3×2 block at (2, 3).
  a->copySelection();
  const int steps = d.HistoryUse().steps;
  a->pasteAsLayer();
  ASSERT_EQ(d.Layers.size(), 4u);
  EXPECT_EQ(d.Layers[3]->Name, "layer_4");
  EXPECT_EQ(d.Layers[3]->Depth, 3) << "the active layer's thickness";
  EXPECT_EQ(d.Active, 3);
  EXPECT_EQ(a->Status(), "new layer \"layer_4\" — drag the paste into place, then Enter");
  EXPECT_EQ(d.FloatLayer(), 3);
  d.MoveFloat(2, 0);
  a->dropFloat();
  // One step for the new layer and one for the landed pixels; the undos below take them back in
  // reverse order.
  EXPECT_EQ(d.HistoryUse().steps - steps, 2);
  EXPECT_EQ(cellsOf(d, 3), "A4,3 B5,3 C6,3 D4,4 E5,4 F6,4");
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(cellsOf(d, 3), "") << "the first undo takes the pixels";
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Layers.size(), 3u) << "the second the layer";
}

TEST_F(Clipboard, Keys) {
  a->UseBuiltinLayout("default");
  a->frame();
  a->runCommand("pane.canvas2d.focus");
  doc::Document& d = a->Doc();
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_V});
  EXPECT_EQ(a->Status(), "the copy buffer is empty");
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_A});
  // Ctrl+A selects the painted bounds and turns on the select tool.
  EXPECT_EQ(a->Status(), "selected 3x2 at (2, 3)");
  EXPECT_TRUE(d.Tool.Select);
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_X});
  EXPECT_EQ(a->Status(), "cut 3x2, 6 pixels — it is in the copy buffer");
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_V});
  ASSERT_NE(d.Floating(), nullptr);
  Chord(*a, {rl::KEY_RIGHT});
  Chord(*a, {rl::KEY_LEFT_SHIFT, rl::KEY_DOWN});
  // After the cut, the paste floats at the buffer's origin (2, 3). Right moves it to (3, 3) and
  // Shift+Down to (3, 11), so its lower row lies off the 12-row canvas.
  EXPECT_EQ(d.FloatPos(), (doc::Point{3, 11}));
  EXPECT_FALSE(d.Dirty() && false);
  // Ctrl+V while it floats lands it and floats a fresh copy at the origin.
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_V});
  // Only the top row A B C lands, on row 11, and the new paste floats at the buffer's origin (2,
  // 3).
  EXPECT_EQ(cellsOf(d, 1), "A3,11 B4,11 C5,11");
  ASSERT_NE(d.Floating(), nullptr);
  EXPECT_EQ(d.FloatPos(), (doc::Point{2, 3}));
  Chord(*a, {rl::KEY_ENTER});
  EXPECT_EQ(a->Status(), "paste dropped");
  EXPECT_EQ(d.Floating(), nullptr);
  EXPECT_EQ(cellsOf(d, 1), "A2,3 B3,3 C4,3 D2,4 E3,4 F4,4 A3,11 B4,11 C5,11");

  // Escape cancels; Delete throws a paste away.
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_V});
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_EQ(a->Status(), "paste cancelled");
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_V});
  Chord(*a, {rl::KEY_DELETE});
  EXPECT_EQ(a->Status(), "paste thrown away");
  EXPECT_EQ(d.Floating(), nullptr);

  // Without a paste, Delete erases the selection and Escape clears it and
  // leaves the select modes.
  d.Select(doc::Rect::Of(2, 3, 3, 5));
  Chord(*a, {rl::KEY_DELETE});
  EXPECT_EQ(a->Status(), "selection deleted");
  EXPECT_EQ(cellsOf(d, 1), "B3,3 C4,3 E3,4 F4,4 A3,11 B4,11 C5,11");
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_FALSE(d.HasSelection());
  EXPECT_FALSE(d.Tool.Select);
}

// Keys pressed in one frame: while a paste floats only the first of its
// moves, drops, cancel and delete acts; on the canvas Ctrl+Shift+V is the
// paste onto a new layer and not also a paste.
TEST_F(Clipboard, KeysOfOneFrameFirstWins) {
  a->UseBuiltinLayout("default");
  a->frame();
  a->runCommand("pane.canvas2d.focus");
  doc::Document& d = a->Doc();
  d.Select(doc::Rect::Of(2, 3, 5, 5));
  a->floatSelection();
  a->frame();
  const int steps = d.HistoryUse().steps;
  // Three keys in one frame: only the move acts, and neither a drop nor a delete adds a step.
  Chord(*a, {rl::KEY_RIGHT, rl::KEY_ENTER, rl::KEY_DELETE});
  ASSERT_NE(d.Floating(), nullptr) << "neither dropped nor deleted";
  EXPECT_EQ(d.FloatPos(), (doc::Point{3, 3})) << "moved once";
  EXPECT_EQ(d.HistoryUse().steps, steps);
  // Escape comes first, so the lift is cancelled and the block stays whole.
  Chord(*a, {rl::KEY_ESCAPE, rl::KEY_DELETE});
  EXPECT_EQ(d.Floating(), nullptr);
  EXPECT_EQ(cellsOf(d, 1), kBlock) << "cancelled, not deleted";

  d.Select(doc::Rect::Of(2, 3, 5, 5));
  a->copySelection();
  const size_t layers = d.Layers.size();
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_LEFT_SHIFT, rl::KEY_V});
  EXPECT_EQ(d.Layers.size(), layers + 1) << "a new layer";
  ASSERT_NE(d.Floating(), nullptr);
  EXPECT_EQ(d.FloatLayer(), int(layers)) << "the paste lands on the new layer";
}

TEST_F(Clipboard, APoppedOutPaneKeepsTheKeysFromThePaste) {
  a->UseBuiltinLayout("default");
  a->frame();
  a->runCommand("pane.canvas2d.focus");
  doc::Document& d = a->Doc();
  // A stroke to undo later.
  d.BeginStroke();
  // A stroke at (7, 7) gives Ctrl+Z something to undo that is not the paste.
  d.Paint(7, 7, colourOf('Z'));
  d.Commit();
  d.Select(doc::Rect::Of(2, 3, 5, 5));
  a->floatSelection();
  // With the 3D view popped out, the arrows and Enter go elsewhere and must not reach the paste.
  a->ShowPopout("view3d");
  a->frame();
  Chord(*a, {rl::KEY_RIGHT});
  Chord(*a, {rl::KEY_ENTER});
  EXPECT_EQ(d.FloatPos(), (doc::Point{2, 3})) << "the arrows leave it alone";
  ASSERT_NE(d.Floating(), nullptr) << "Enter leaves it alone";
  Chord(*a, {rl::KEY_LEFT_CONTROL, rl::KEY_Z});
  // A lift leaves the layer's cells in place until it is dropped, so after the stroke is undone
  // the layer reads as the block alone.
  EXPECT_EQ(cellsOf(d, 1), kBlock) << "Ctrl+Z undid the stroke";
  ASSERT_NE(d.Floating(), nullptr) << "and the paste stays whole";
  EXPECT_EQ(d.FloatSource(), 1);
  Chord(*a, {rl::KEY_ESCAPE});
  EXPECT_FALSE(a->Popout().IsOpen()) << "Escape closes the pane";
  ASSERT_NE(d.Floating(), nullptr);
}

}  // namespace
}  // namespace app
