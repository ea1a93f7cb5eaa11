// The unsaved-changes card: its wording by what would replace the document
// and whether it has a folder, its answers and its width.
#include "views/dialogs/unsaved.h"

#include "keys/keys.h"
#include "ui/modal.h"
#include "ui/test_util.h"

namespace views {
namespace {

// Each row opens a fresh dialog titled "x" with one UnsavedWhat and a folder flag, then reads the
// three texts it would show. What 1 gives the starting-new wording, while 0 and 7 both give the
// opening wording. The row without a folder expects "Save as..." and the rows with one expect
// "Save first".
TEST(UnsavedDialog, Wording) {
  struct row {
    UnsavedWhat what;
    bool folder;
    std::string save, discard, consequence;
  };
  const row rows[] = {
      {1, false, "Save as...", "Start new without saving",
       "Starting a new project will lose the changes since the last save."},
      {0, true, "Save first", "Open without saving",
       "Opening another project will lose the changes since the last save."},
      {7, true, "Save first", "Open without saving",
       "Opening another project will lose the changes since the last save."},
  };
  for (const row& r : rows) {
    UnsavedDialog d;
    d.Open("x", r.what, r.folder);
    EXPECT_EQ(d.saveLabel().first, r.save);
    EXPECT_EQ(d.discardLabel(), r.discard);
    EXPECT_EQ(d.consequence(), r.consequence);
  }
}

// The same ModalSpec width gives 560 in a 1280 wide area, but 480 in a 600 wide one: 600 less
// twice a 60 margin, which starts to bind below 560 + 120 = 680.
TEST(UnsavedDialog, BodyWidth) {
  ui::ModalSpec s;
  s.W = kUnsavedW;
  EXPECT_FLOAT_EQ(ui::modalSize({0, 0, 1280, 770}, s).x, 560);
  EXPECT_FLOAT_EQ(ui::modalSize({0, 0, 600, 770}, s).x, 480) << "the area less twice the margin below 680";
}

class UnsavedDialogTest : public ui::testing::KeyedUiTest {
 protected:
  // Draws one frame with the given input over a 1280 x 770 area and returns the dialog's answer,
  // left at 0 when it gives none.
  UnsavedChoice Run(const input::Frame& in) {
    UnsavedChoice c = 0;
    Frame(in, [&] { c = dlg.Draw(ctx, {0, 0, 1280, 770}); });
    return c;
  }
  UnsavedDialog dlg;
};

// The answers are 0 none, 1 cancel and 3 save first. Each frame is built once and replayed, and
// the "both" frame holds Enter and Escape together.
TEST_F(UnsavedDialogTest, TheAcceptKeysSaveFirstAndEscapeCancels) {
  input::Frame esc = At(0, 0), enter = At(0, 0), kpEnter = At(0, 0), both = At(0, 0);
  esc.Pressed.Add(keys::KeyEscape);
  enter.Pressed.Add(keys::KeyEnter);
  kpEnter.Pressed.Add(keys::KeyKpEnter);
  both.Pressed.Add(keys::KeyEnter);
  both.Pressed.Add(keys::KeyEscape);
  // Before Open, neither Escape nor Enter draws an answer.
  EXPECT_EQ(Run(esc), 0) << "a closed dialog answers nothing";
  EXPECT_EQ(Run(enter), 0) << "a closed dialog answers nothing";
  for (bool folder : {false, true}) {
    dlg.Open("a \"b\"", 1, folder);
    // The dialog is opened once per folder case and not reopened between these frames, so an
    // answer does not stop the next frame from answering too.
    EXPECT_EQ(Run(At(0, 0)), 0);
    EXPECT_EQ(Run(enter), 3) << "Enter is the primary button: save first (or save as)";
    EXPECT_EQ(Run(kpEnter), 3) << "and so is the keypad's Enter";
    EXPECT_EQ(Run(both), 1) << "Escape in the same frame cancels";
    EXPECT_EQ(Run(esc), 1);
  }
}

}  // namespace
}  // namespace views
