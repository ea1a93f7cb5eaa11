// The status bar's statistics text and its row of cells.
#include "app/statusbar.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "mesh/model.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/font.h"

namespace app {
namespace {

TEST(StatusBar, StatsText) {
  i18n::Set("en");
  mesh::Model m;
  // The expected 240 triangles are two for each of the 120 quads.
  m.Quads.resize(120);
  m.Islands.resize(3);
  struct Case {
    const mesh::Model* model;
    int fps;
    bool modelStats, showFPS;
    std::string want;
  } cases[] = {
      {&m, 60, true, false, "3 islands · 120 quads · 240 tris"},
      {&m, 60, true, true, "3 islands · 120 quads · 240 tris · 60 fps"},
      {nullptr, 58, true, true, "58 fps"},
      {&m, 60, false, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(statusStats(c.model, c.fps, c.modelStats, c.showFPS), c.want);
}

TEST(StatusBar, Row) {
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  rl::InitHeadless(800, 600);
  theme::SetDefaults();
  struct Case {
    float barW;
    std::string stats;
    bool rec;
  } cases[] = {{1280, "", false}, {1280, "60 fps", false}, {1280, "60 fps", true}, {300, "3 islands · 120 quads", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barW);
    const flex::Layout l = flex::Solve(statusBarRow(c.barW, 100, c.stats, c.rec), 0, 770, c.barW, 30);
    const auto msg = l.Rect("message"), stats = l.Rect("stats"), lang = l.Rect("lang"), setup = l.Rect("setup");
    ASSERT_TRUE(msg && stats && lang && setup);
    EXPECT_GE(msg->W, kStatusMessageMinW);
    EXPECT_EQ(msg->X, 100);
    EXPECT_EQ(l.Rect("rec").has_value(), c.rec);
    if (c.stats.empty()) {
      EXPECT_EQ(stats->W, 0);
    }
    if (c.barW > 1000) {
      EXPECT_EQ(setup->X + setup->W, c.barW) << "the setup button ends the bar";
      EXPECT_EQ(stats->W, statusStatsW(c.stats));
      if (!c.rec) {
        EXPECT_EQ(lang->X, stats->X + stats->W) << "the language button follows the statistics";
      }
      // Help and setup are 30 wide each, as are the three recording keys. Example: at 1280 with no
      // statistics and no recording keys, the message gets 1280 - 100 - 0 - (lang + 60).
      const float controls = lang->W + 2 * 30 + (c.rec ? 3 * 30 : 0);
      EXPECT_EQ(msg->W, c.barW - 100 - stats->W - controls) << "the message takes the room left";
    }
  }
  ui::UnloadFonts();
  rl::CloseWindow();
}

}  // namespace
}  // namespace app

#include "app/app.h"
#include "app/test_app.h"

namespace app {
namespace {

// A report gives way once the drawing has moved on from it: three finished
// edits in which nothing said anything new; a stroke still open, a new
// status or another document start the count again.
TEST_F(WithApp, AStatusGivesWayAfterThreeEdits) {
  // A frame with the stroke still open is not counted; only the frame after Commit counts, so each
  // stroke is one finished edit.
  const auto stroke = [&](int y) {
    doc::Document& d = a->Doc();
    d.BeginStroke();
    d.Paint(1, y, doc::Color{200, 40, 40, 255});
    a->frame();  // open: not counted yet
    d.Paint(2, y, doc::Color{200, 40, 40, 255});
    d.Commit();
    a->frame();
  };
  // A palette path that does not exist leaves a status message to age.
  a->LoadPalette("/no/such.gpl");
  a->frame();
  const std::string said = a->Status();
  ASSERT_FALSE(said.empty());
  stroke(1);
  stroke(2);
  EXPECT_EQ(a->Status(), said) << "two edits: it stays";
  stroke(3);
  EXPECT_EQ(a->Status(), "") << "the third edit: it gives way";

  a->LoadPalette("/no/such.gpl");
  a->frame();
  stroke(4);
  stroke(5);
  // A different path gives a different message, which restarts the count, so strokes 6 and 7 make
  // only two edits.
  a->LoadPalette("/no/other.gpl");
  a->frame();
  stroke(6);
  stroke(7);
  EXPECT_NE(a->Status(), "") << "a new status starts the count again";
}

}  // namespace
}  // namespace app
