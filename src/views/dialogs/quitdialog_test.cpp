// The quit card's width and the answers its keys give.
#include "views/dialogs/quitdialog.h"

#include "keys/keys.h"
#include "ui/test_util.h"

namespace views {
namespace {

TEST(QuitDialog, CardWidth) {
  const std::pair<float, float> cases[] = {{1280, 560}, {620, 560}, {600, 540}, {200, 140}};
  for (auto [area, want] : cases) EXPECT_FLOAT_EQ(quitCardW(area), want) << area;
}

class QuitDialogTest : public ui::testing::KeyedUiTest {
 protected:
  QuitChoice Run(const input::Frame& in) {
    QuitChoice c = 0;
    Frame(in, [&] { c = dlg.Draw(ctx, {0, 0, 1280, 770}); });
    return c;
  }
  QuitDialog dlg;
};

TEST_F(QuitDialogTest, ClosedAnswersNothingAndEscapeCancels) {
  input::Frame esc = At(0, 0);
  esc.Pressed.Add(keys::KeyEscape);
  EXPECT_EQ(Run(esc), 0) << "a closed dialog answers nothing";
  for (bool dirty : {false, true}) {
    dlg.Open({.Dirty = dirty, .Name = "a \"b\""});
    EXPECT_EQ(Run(At(0, 0)), 0);
    EXPECT_EQ(Run(esc), 1);
  }
}

// Enter and the keypad's Enter answer as the primary button: "Save and
// quit" for unsaved changes, "Quit" when nothing is at stake, and nothing
// while a recording would be lost (Quit is not primary then). Escape wins.
TEST_F(QuitDialogTest, EnterAnswersAsThePrimaryButton) {
  struct tc {
    const char* name;
    bool dirty, writing, capturing;
    QuitChoice want;
  };
  const tc cases[] = {
      {"nothing at stake", false, false, false, 2},
      {"unsaved changes", true, false, false, 3},
      {"unsaved changes and a recording", true, true, false, 3},
      {"a recording being written", false, true, false, 0},
      {"a recording being captured", false, true, true, 0},
  };
  for (const tc& c : cases) {
    for (keys::Key k : {keys::KeyEnter, keys::KeyKpEnter}) {
      QuitState st;
      st.Dirty = c.dirty;
      st.Name = "a";
      st.Writing = c.writing;
      st.Capturing = c.capturing;
      dlg.Open(st);
      input::Frame in = At(0, 0);
      in.Pressed.Add(k);
      EXPECT_EQ(Run(in), c.want) << c.name << ", key " << int(k);
      in.Pressed.Add(keys::KeyEscape);
      EXPECT_EQ(Run(in), 1) << c.name << ": Escape with it cancels";
    }
  }
}

}  // namespace
}  // namespace views
