// The Vector pane's page under Xvfb: drawn in pieces, one after another
// onto one texture (as the window draws a big page over several frames),
// it is the page drawn whole, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "views/vector/vectorpage.h"
#include "views/view3d/test_pictures.h"

namespace views {
namespace {

class VectorPagePictures : public testing::GroundPicturesBase {
 protected:
  // The page's shapes [cut[i], cut[i+1]) drawn one piece at a time.
  static rl::Image drawn(const vector::Scene& s, const std::vector<size_t>& cut) {
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(96, 80);
    rl::BeginTextureMode(rt);
    rl::ClearBackground({0, 0, 0, 0});
    for (size_t i = 0; i + 1 < cut.size(); ++i) {
      drawVectorShapes(s, 3.5f, 2.25f, 90, 75, cut[i], cut[i + 1]);
      rl::rlDrawRenderBatchActive();
    }
    rl::EndTextureMode();
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    rl::UnloadRenderTexture(rt);
    return img;
  }
};

TEST_F(VectorPagePictures, APageDrawnInPiecesIsThePageDrawnWhole) {
  // Translucent paper, overlapping translucent fills (a concave one with a
  // hole, drawn by spans; a convex one, by a fan) and strokes over them.
  vector::Scene s;
  s.W = 24, s.H = 20;
  s.Paper = {240, 235, 220, 200};
  const auto rect = [](float x0, float y0, float x1, float y1) {
    return std::vector<vector::Pt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  for (int i = 0; i < 12; ++i) {
    const float o = float(i);
    vector::Shape sh;
    if (i % 3 == 0)
      sh.Subpaths = {{{o, 1}, {o + 9, 2}, {o + 4, 6}, {o + 10, 12}, {o + 1, 15}}, rect(o + 2, 3, o + 4, 5)};
    else
      sh.Subpaths = {rect(o + 1, o * 0.5f + 2, o + 8, o * 0.5f + 7)};
    sh.Closed = true;
    sh.Fill = {uint8_t(20 * i), uint8_t(200 - 15 * i), 120, uint8_t(i % 2 ? 255 : 130)};
    if (i % 4 == 1) sh.Stroke = {10, 20, 30, 180}, sh.Width = 0.7f;
    s.Shapes.push_back(sh);
  }
  const size_t n = s.Shapes.size();
  rl::Image whole = drawn(s, {0, n});
  const size_t bytes = size_t(whole.width) * size_t(whole.height) * 4;
  ASSERT_EQ(whole.data.size(), bytes);
  // The page is not blank: the test would show nothing otherwise.
  size_t lit = 0;
  for (size_t i = 3; i < bytes; i += 4) lit += whole.data[i] != 0;
  EXPECT_GT(lit, bytes / 8);
  for (const std::vector<size_t>& cut : {std::vector<size_t>{0, 1, n}, {0, 5, 6, 11, n}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, n},
                                         std::vector<size_t>{0, 7, 7, n + 3}}) {
    rl::Image pieces = drawn(s, cut);
    EXPECT_TRUE(pieces.data == whole.data) << "cut into " << cut.size() - 1 << " pieces";
    rl::UnloadImage(pieces);
  }
  rl::UnloadImage(whole);
}

}  // namespace
}  // namespace views
