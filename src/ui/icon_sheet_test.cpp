// Contact sheets in a real window (under Xvfb with Mesa), kept under
// build/test-output/ui/ for a person to look at: every icon at 28 pixels
// (checked with ImageMagick: each cell inked inside its box and nowhere far
// outside it), the icons at several sizes and colours, the keys in each
// state of each colour family, and the logo fitted into two rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/brand.h"
#include "ui/buttons.h"
#include "ui/controls.h"
#include "ui/icons.h"
#include "ui/test_window.h"
#include "ui/text.h"

namespace ui {
namespace {

constexpr rl::Color kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};
const std::string kOut = testing::PictureDir();

class KeySheet : public testing::WindowTest<960, 640> {
 protected:
  void TearDown() override { theme::SetDefaults(); }
};
using IconSheet = testing::WindowTest<480, 400>;

TEST_F(IconSheet, EveryIconInksItsCellAndStaysInItsBox) {
  Shoot("icon-sheet.png", kBlack, [] {
    for (Icon n = 1; n <= kIconCount; ++n) {
      const int i = n - 1;
      DrawIconSized(n, {float(i % 12 * 40), float(i / 12 * 40), 40, 40}, 28, kWhite);
    }
  });
  if (!testsupport::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is missing";
  const std::vector<uint8_t> px = testsupport::MagickRGBA(kOut + "icon-sheet.png");
  ASSERT_EQ(px.size(), size_t(480 * 400 * 4));
  const auto ink = [&](int x, int y) { return px[size_t((y * 480 + x) * 4)] > 40; };
  for (int cell = 0; cell < 120; ++cell) {
    const int cx = cell % 12 * 40, cy = cell / 12 * 40;
    int inside = 0, far = 0;
    for (int y = cy; y < cy + 40; ++y) {
      for (int x = cx; x < cx + 40; ++x) {
        if (!ink(x, y)) continue;
        const int dx = std::max({cx + 6 - x, x - (cx + 33), 0}), dy = std::max({cy + 6 - y, y - (cy + 33), 0});
        if (dx == 0 && dy == 0) {
          ++inside;
        } else if (dx > 2 || dy > 2) {
          ++far;
        }
      }
    }
    SCOPED_TRACE("cell " + std::to_string(cell + 1));
    EXPECT_EQ(inside > 0, cell < kIconCount);
    EXPECT_EQ(far, 0);
  }
}

TEST_F(KeySheet, IconsAtSizesAndColours) {
  const rl::Color colours[] = {kWhite, {255, 190, 60, 255}, {90, 200, 255, 160}};
  const float sizes[] = {14, 20, 7};
  Shoot("icon-sizes.png", {24, 24, 30, 255}, [&] {
    for (int band = 0; band < 3; ++band) {
      const float cell = sizes[band] + 6;
      for (Icon n = 1; n <= kIconCount; ++n) {
        const int i = n - 1, cols = int(940 / cell);
        const float y = 10 + float(band) * 200 + float(i / cols) * cell;
        DrawIconSized(n, {10 + float(i % cols) * cell, y, cell, cell}, sizes[band], colours[band]);
      }
    }
  });
}

// Every key family in every state, once flat and once with a glowing theme;
// then the field surfaces and the chips.
TEST_F(KeySheet, KeysInEveryState) {
  for (bool glow : {false, true}) {
    theme::SetDefaults();
    if (glow) {
      theme::shape.GlowRadius = 6;
      theme::shape.GlowAlpha = 120;
      theme::shape.RadiusControl = 5;
      theme::shape.RadiusKey = 4;
    }
    Shoot(glow ? "keys-glow.png" : "keys.png", theme::Panel, [] {
      const auto family = [](int row, theme::State s) {
        switch (row) {
          case 0: return theme::ButtonControl(s);
          case 1: return theme::ButtonPrimaryControl(s);
          case 2: return theme::IconControl(s);
          case 3: return theme::ToggleControl(s);
          case 4: return theme::TintedControl(s, theme::KeyTintHelp());
          default: return theme::TintedControl(s, theme::KeyTintClose());
        }
      };
      for (int row = 0; row < 6; ++row) {
        for (int st = 0; st < 6; ++st) {
          const auto s = theme::State(st);
          const rl::Rectangle r{30 + float(st) * 150, 30 + float(row) * 60, row < 2 ? 110.0f : 32.0f, 32};
          const theme::Control col = family(row, s);
          const bool lit = row == 1 ? s != theme::State::Inert : theme::Lit(s);
          const Icon icons[] = {0, 0, IconBrush, IconSolo, IconHelp, IconClose};
          if (row < 2) {
            drawKey(glowFor(col, lit), col, r, theme::shape.RadiusControl, labelIn{theme::StateName(s)});
          } else {
            drawKey(glowFor(col, lit), col, r, theme::shape.RadiusControl, glyphIn{icons[row]});
          }
        }
      }
      const FieldSurface kinds[] = {SurfaceInput, SurfacePreview, SurfaceTray};
      for (int k = 0; k < 3; ++k) {
        for (int f = 0; f < 3; ++f) {  // rest, focused, disabled
          const rl::Rectangle r{30 + float(k * 3 + f) * 100, 420, 90, 40};
          Field(r, kinds[k], f == 1, f == 2);
        }
      }
      const rl::Color chips[] = {{230, 60, 60, 255}, {60, 200, 90, 128}, {0, 0, 0, 0}, {250, 220, 40, 255}};
      for (int i = 0; i < 4; ++i) Chip({30 + float(i) * 40, 500, 28, 28}, chips[i], i);
    });
  }
}

// The logo in a real window: fitted, centred, its own colours (the front
// sheet of the mark is pink), twice at different shapes.
TEST_F(KeySheet, LogoDrawsFittedInItsOwnColours) {
  SetStackedLogoBytesForTest({});
  Shoot("logo.png", theme::Panel, [] {
    DrawStackedLogoIn({20, 20, 300, 600});
    DrawStackedLogoIn({340, 20, 600, 200});
  });
  UnloadBrand();
  SetStackedLogoBytesForTest({});
  if (!testsupport::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is missing";
  const std::vector<uint8_t> px = testsupport::MagickRGBA(kOut + "logo.png");
  ASSERT_EQ(px.size(), size_t(960 * 640 * 4));
  // The picture's pixel (152, 270) lies in the pink sheet; at scale 300 / 640
  // in the first rectangle, 200 / 713 in the second.
  const struct {
    float x0, y0, scale;
  } fits[] = {{20, 20 + (600 - 300 / kStackedLogoAspect) / 2, 300.0f / 640},
              {340 + (600 - 200 * kStackedLogoAspect) / 2, 20, 200.0f / 713}};
  for (const auto& f : fits) {
    const int x = int(f.x0 + 152 * f.scale), y = int(f.y0 + 270 * f.scale);
    const uint8_t* p = &px[size_t((y * 960 + x) * 4)];
    EXPECT_NEAR(p[0], 236, 12) << x << ',' << y;
    EXPECT_NEAR(p[1], 72, 12);
    EXPECT_NEAR(p[2], 153, 12);
  }
}

}  // namespace
}  // namespace ui
