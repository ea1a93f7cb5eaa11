// The colour picker: its geometry, the sliders and the hex field driving the
// live colour, and how it closes.
#include "views/dialogs/colorpicker.h"

#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/modal.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::KeyedUiTest;

// The picker opened at (0, 0) on a 1280 x 770 pane area: the panel sits at
// (8, 8); the rows are found as the dialog lays them out.
class PickerTest : public KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    ui::ModalSpec s;
    s.Note = "n";
    s.W = 360;
    s.H = 430;
    s.Anchored = true;
    panel = ui::modalPanel(screen, s);
    const rl::Rectangle body = ui::modalHeadIn(panel, s).body;
    rest = ui::ModalRow(body, theme::WidgetH).first;
    disc = colorDiscSize(rest.width, rest.height);
    light = rest.y + disc + 2 * theme::Gap;
    alpha = light + theme::WidgetH + theme::Gap;
    chips = alpha + theme::WidgetH + 2 * theme::Gap;
    p.Open(ColorTarget::Paint, {0, 0}, {10, 20, 30, 255});
  }
  ColorPickResult step(const input::Frame& in) {
    ColorPickResult r;
    Frame(in, [&] { r = p.Draw(ctx, screen, "THE COLOUR YOU PAINT WITH"); });
    return r;
  }
  static input::Frame Key(keys::Key k) {
    input::Frame f = At(1000, 700);
    f.Pressed.Add(k);
    f.Down.Add(k);
    return f;
  }
  static input::Frame Type(std::u32string_view s) {
    input::Frame f = At(1000, 700);
    f.Chars.assign(s.begin(), s.end());
    return f;
  }
  // Clicks into the hex field (at the end of its text), erases erase
  // characters and types text.
  void typeHex(int erase, std::u32string_view text) {
    const float x = rest.x + rest.width - 4, y = chips + theme::WidgetH / 2;
    step(Press(x, y));
    step(Release(x, y));
    for (int i = 0; i < erase; i++) step(Key(keys::KeyBackspace));
    step(Type(text));
  }
  const rl::Rectangle screen{0, 0, 1280, 770};
  rl::Rectangle panel{}, rest{};
  float disc = 0, light = 0, alpha = 0, chips = 0;
  ColorPicker p;
};

TEST_F(PickerTest, TheDefaultPanelHoldsA223PixelDisc) {
  EXPECT_TRUE(ui::testing::SameRect(panel, {8, 8, 360, 430}));
  EXPECT_EQ(disc, 223);
  const ColorPickResult r = step(At(1000, 700));
  EXPECT_TRUE(r.Live);
  EXPECT_FALSE(r.Done);
  EXPECT_EQ(r.Color, (rl::Color{10, 20, 30, 255}));
}

TEST_F(PickerTest, AlphaDraggedDownIsTheEraser) {
  const float y = alpha + theme::WidgetH / 2, mid = rest.x + rest.width * 0.6f;
  step(Press(mid, y));
  step(Hold(-200, y));
  const ColorPickResult r = step(Release(-200, y));
  EXPECT_EQ(r.Color.a, 0);
  EXPECT_TRUE(p.IsOpen()) << "a drag that ends outside is no press outside";
}

TEST_F(PickerTest, EnterOnAHexTextSetsTheColourAndKeepsTheDialogOpen) {
  typeHex(7, U"#00FF0080");
  ColorPickResult r = step(Key(keys::KeyEnter));
  EXPECT_TRUE(p.IsOpen()) << "the Enter that ends the field does not accept the dialog";
  r = step(At(1000, 700));
  EXPECT_EQ(r.Color, (rl::Color{0, 255, 0, 128}));
  EXPECT_EQ(p.Value().A, 128);
  EXPECT_FLOAT_EQ(p.Value().V, 1) << "the Light slider follows";
  typeHex(0, U"zz");  // appended to the shown text: not hex any more
  step(Key(keys::KeyEnter));
  r = step(At(1000, 700));
  EXPECT_EQ(r.Color, (rl::Color{0, 255, 0, 128})) << "a word that is not hex changes nothing";
  r = step(Key(keys::KeyEnter));
  EXPECT_TRUE(r.Done && !r.Cancelled) << "Enter outside the field accepts";
  EXPECT_EQ(r.Color, (rl::Color{0, 255, 0, 128}));
}

TEST_F(PickerTest, CancellingReturnsTheOpeningColour) {
  // Move the disc first.
  const float cx = rest.x + rest.width / 2, cy = rest.y + disc / 2;
  step(Press(cx - disc / 3, cy));
  ColorPickResult r = step(Release(cx - disc / 3, cy));
  ASSERT_NE(r.Color, (rl::Color{10, 20, 30, 255}));
  r = step(Key(keys::KeyEscape));
  EXPECT_TRUE(r.Done);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(r.Color, (rl::Color{10, 20, 30, 255}));
  EXPECT_FALSE(p.IsOpen());
  EXPECT_FALSE(step(At(0, 0)).Live) << "closed: nothing more";
}

TEST_F(PickerTest, OnlyALeftPressOutsideAfterTheOpeningFrameCancels) {
  ColorPickResult r = step(Press(1000, 700));  // the press that opened it
  EXPECT_FALSE(r.Done);
  r = step(Press(1000, 700, 2));
  EXPECT_FALSE(r.Done) << "a right press";
  r = step(Press(panel.x + 20, panel.y + 20));
  EXPECT_FALSE(r.Done) << "inside";
  r = step(Press(1000, 700));
  EXPECT_TRUE(r.Done && r.Cancelled);
}

}  // namespace
}  // namespace views
