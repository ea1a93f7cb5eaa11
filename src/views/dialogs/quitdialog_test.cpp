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

class QuitDialogTest : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    map = keys::NewMap(keys::Defaults("linux"));
    ui::SetKeymap(&map);
  }
  QuitChoice Run(const input::Frame& in) {
    QuitChoice c = 0;
    Frame(in, [&] { c = dlg.Draw(ctx, {0, 0, 1280, 770}); });
    return c;
  }
  keys::Map map;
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

}  // namespace
}  // namespace views
