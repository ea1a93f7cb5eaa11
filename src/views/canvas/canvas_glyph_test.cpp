// The Glyph Stamp's stencil on a real font (DejaVu Sans, installed by the
// test set-up): its memo, the letter fitted to the canvas, and a click that
// presses the letter centred on the cell as one undo step.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "views/common/test_fonts.h"

#include "doc/test_util.h"
#include "glyph/glyph.h"
#include "views/canvas/canvas_test_util.h"
#include "views/common/mark.h"

namespace views {
namespace {

using testing::CanvasTest;

std::optional<glyph::Font> dejaVu() { return testing::dejaVuSans(); }

TEST(GlyphStencil, IsKeptForTheSameFaceGlyphSizeAndWeight) {
  auto font = dejaVu();
  if (!font) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  doc::Tool t;
  EXPECT_TRUE(glyphStencil(&*font, t, 16).Empty()) << "no glyph in hand";
  t.Glyph = 'A';
  EXPECT_TRUE(glyphStencil(nullptr, t, 16).Empty()) << "no font";
  const doc::Stencil& a = glyphStencil(&*font, t, 16);
  const auto [mask, ok] = font->Mask('A', 16);
  ASSERT_TRUE(ok);
  const doc::Stencil want = mask.Cut(t.GlyphWeight);
  EXPECT_EQ(a.W, want.W);
  EXPECT_EQ(a.H, want.H);
  EXPECT_EQ(a.On, want.On);
  EXPECT_LE(a.H, 16);
  const std::vector<bool> first = a.On;
  // Asked again: the same record, untouched.
  EXPECT_EQ(&glyphStencil(&*font, t, 16), &a);
  EXPECT_EQ(glyphStencil(&*font, t, 16).On, first);
  // A heavier weight: more cells (never fewer).
  t.GlyphWeight = 95;
  int heavy = 0, normal = 0;
  for (bool on : glyphStencil(&*font, t, 16).On) heavy += on;
  for (bool on : first) normal += on;
  EXPECT_GT(heavy, normal);
}

TEST(GlyphStencil, FitToCanvas) {
  auto font = dejaVu();
  auto d = doc::New(48, 2);
  EXPECT_EQ(fitStampSize(nullptr, *d), 4);  // a canvas 2 high still allows 4
  if (!font) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  EXPECT_EQ(fitStampSize(&*font, *d), 4) << "no glyph in hand";
  d = doc::New(8, 32);
  d->Tool.Glyph = 'W';
  const int h = fitStampSize(&*font, *d);
  EXPECT_LE(h, 32);
  EXPECT_GE(h, 4);
  const auto [mask, ok] = font->Mask('W', h);
  ASSERT_TRUE(ok);
  EXPECT_LE(mask.W, 8) << "fits the width";
}

TEST_F(CanvasTest, AGlyphClickPressesTheLetterCentredOnTheCell) {
  auto font = dejaVu();
  if (!font) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  d->Tool.Kind = doc::ToolKind::GlyphStamp;
  d->Tool.Glyph = 'A';
  d->Tool.GlyphSize = 16;
  d->Primary = testing::kInk;
  in.StampFont = &*font;
  frame(PressV(cell(16, 16)));
  frame(ReleaseV(cell(16, 16)));
  EXPECT_EQ(steps(), 1);
  const doc::Stencil& st = glyphStencil(&*font, d->Tool, MarkSize(*d));
  ASSERT_FALSE(st.Empty());
  const int left = 16 - st.W / 2, top = 16 - st.H / 2;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++)
      ASSERT_EQ(doc::at(*d, x, y) == testing::kInk, st.At(x - left, y - top)) << x << "," << y;
}

}  // namespace
}  // namespace views
