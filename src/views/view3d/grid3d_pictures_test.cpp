// The ground drawn for real (under Xvfb): the drifting grids do not jump
// when the drift wraps, and do move over a longer time. The pictures are
// kept under build/test-output/views/.
#include <string>

#include "views/view3d/test_pictures.h"

namespace views {
namespace {

constexpr int kSide = 256;

class GroundPictures : public testing::GroundPicturesBase {
 protected:
  // The ground of style s at time t, seen from above and in front.
  static rl::Image draw(GridStyle s, double t) { return drawSeen(kSide, s, t, camera({0, 2.5f, 6}, {0, 0, 0}), theme::Bg); }
};

TEST_F(GroundPictures, TheDriftWrapsWithoutAJump) {
  gpu::SetParam("grid-retro", "wave", 50);  // the swell too
  const double wrap = 5 / 0.28;
  for (GridStyle s : {kGroundRetro, kGroundSurface}) {
    SCOPED_TRACE(s);
    const rl::Image before = draw(s, wrap - 0.002), after = draw(s, wrap + 0.002), earlier = draw(s, wrap - 1.5);
    keep(before, "ground" + std::to_string(s) + "_before_wrap.png");
    keep(after, "ground" + std::to_string(s) + "_after_wrap.png");
    const int total = kSide * kSide;
    EXPECT_LT(differing(before, after), total / 100);
    EXPECT_GT(differing(before, earlier), total / 50) << "the lattice does move";
  }
}

}  // namespace
}  // namespace views
