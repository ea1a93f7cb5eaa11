// The canvas size card: the chosen size with the lock and the presets, the
// preview's placement against an independent computation, the notes, the
// byte texts and when the card takes the document's size again.
#include "views/project/canvassize.h"

#include <algorithm>
#include <random>

#include "i18n/i18n.h"
#include "ui/section.h"
#include "ui/test_util.h"
#include "views/project/project.h"

namespace views {
namespace {

TEST(CanvasSize, LockPresetsAndRevert) {
  struct Case {
    const char* name;
    int docW, docH;
    bool lock;
    char axis;  // 'w' or 'h': the slider moved; 'p' a preset
    int value;
    int wantW, wantH;
  } cases[] = {
      {"unlocked width", 64, 32, false, 'w', 255, 255, 32},
      {"locked, half rounds away from zero", 64, 32, true, 'w', 255, 255, 128},
      {"locked down to one", 64, 32, true, 'w', 1, 1, 1},
      {"locked, kept within the limit", 32, 64, true, 'w', 200, 200, 256},
      {"locked height carries the width", 64, 32, true, 'h', 100, 200, 100},
      {"typed beyond the range", 32, 32, false, 'w', 9999, 256, 32},
      {"typed below the range", 32, 32, false, 'h', -5, 32, 1},
      {"a preset sets both", 32, 16, true, 'p', 48, 48, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = doc::New(c.docW, c.docH);
    CanvasSize cs;
    cs.sync(*d);
    cs.setLock(c.lock);
    if (c.axis == 'w') cs.setW(c.value);
    if (c.axis == 'h') cs.setH(c.value);
    if (c.axis == 'p') cs.preset(c.value);
    EXPECT_EQ(cs.wantW, c.wantW);
    EXPECT_EQ(cs.wantH, c.wantH);
    EXPECT_EQ(cs.pending(*d), c.wantW != c.docW || c.wantH != c.docH);
    cs.anchor = doc::Anchor::Centre;
    cs.revert(*d);
    EXPECT_EQ(cs.wantW, c.docW);
    EXPECT_EQ(cs.wantH, c.docH);
    EXPECT_EQ(cs.anchor, doc::Anchor::TopLeft);
    EXPECT_EQ(cs.lockAspect, c.lock) << "revert keeps the lock";
  }
  // After a preset the lock keeps the preset's proportion.
  auto d = doc::New(64, 32);
  CanvasSize cs;
  cs.sync(*d);
  cs.setLock(true);
  cs.preset(16);
  cs.setW(32);
  EXPECT_EQ(cs.wantH, 32);
}

TEST(CanvasSize, Megabytes) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0K"}, {1023, "0K"}, {1024, "1K"}, {1048575, "1023K"}, {1048576, "1M"}, {67108864, "64M"}, {1572864, "2M"},
  };
  for (auto [n, want] : cases) EXPECT_EQ(megabytes(n), want) << n;
}

// Where the old canvas's corner lands, worked out here from the anchor's
// column and row without the document's helper.
std::pair<int, int> offsetsByHand(int oldW, int oldH, int newW, int newH, int anchor) {
  auto one = [](int k, int oldS, int newS) {
    const int d = newS - oldS;
    if (k == 0) return 0;
    if (k == 2) return d;
    return d / 2;  // C++ division cuts toward zero
  };
  return {one(anchor % 3, oldW, newW), one(anchor / 3, oldH, newH)};
}

TEST(CanvasSize, PreviewPlacement) {
  theme::SetDefaults();
  const rl::Rectangle sq{10, 20, 90, 90};
  // The middle column: 31 -> 32 and 32 -> 31 both start the old canvas at 0.
  for (auto [o, n] : {std::pair{31, 32}, std::pair{32, 31}}) {
    const previewRects p = previewPlacement(sq, o, 16, n, 16, doc::Anchor::Top);
    EXPECT_FLOAT_EQ(p.oldR.x, p.newR.x) << o << " -> " << n;
  }
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> side(1, 256), anchor(0, 8);
  for (int i = 0; i < 500; ++i) {
    const int ow = side(rng), oh = side(rng), nw = side(rng), nh = side(rng), a = anchor(rng);
    const auto [dx, dy] = offsetsByHand(ow, oh, nw, nh, a);
    const previewRects p = previewPlacement(sq, ow, oh, nw, nh, doc::Anchor(a));
    // Both in one frame: the frame spans the union, fitted into the square
    // less the pad and centred.
    const float fx0 = float(std::min(0, dx)), fy0 = float(std::min(0, dy));
    const float fw = float(std::max(dx + ow, nw)) - fx0, fh = float(std::max(dy + oh, nh)) - fy0;
    const float inner = sq.width - 2 * theme::Pad;
    const float s = std::min(inner / fw, inner / fh);
    const float x0 = sq.x + theme::Pad + (inner - fw * s) / 2, y0 = sq.y + theme::Pad + (inner - fh * s) / 2;
    SCOPED_TRACE(testing::Message() << ow << "x" << oh << " -> " << nw << "x" << nh << " anchor " << a);
    EXPECT_NEAR(p.newR.x, x0 + (0 - fx0) * s, 1e-3);
    EXPECT_NEAR(p.newR.y, y0 + (0 - fy0) * s, 1e-3);
    EXPECT_NEAR(p.oldR.x, x0 + (float(dx) - fx0) * s, 1e-3);
    EXPECT_NEAR(p.oldR.y, y0 + (float(dy) - fy0) * s, 1e-3);
    EXPECT_NEAR(p.newR.width, float(nw) * s, 1e-3);
    EXPECT_NEAR(p.oldR.height, float(oh) * s, 1e-3);
  }
}

TEST(CanvasSize, NotesAndTheLostCount) {
  theme::SetDefaults();
  auto d = doc::New(32, 32);
  d->BeginStroke();
  for (int x = 0; x < 32; ++x) d->Paint(x, 31, {255, 0, 0, 255});
  d->Commit();
  CanvasSize cs;
  cs.sync(*d);
  noteLine l[3];
  cs.notes(*d, l);
  EXPECT_EQ(l[0].text, "32 x 32");
  EXPECT_EQ(l[1].text, "max 256 x 256");
  EXPECT_EQ(l[2].text, "");
  cs.setH(31);
  cs.notes(*d, l);
  EXPECT_EQ(l[0].text, "32x32 -> 32x31");
  EXPECT_EQ(l[1].text, "top-left");
  EXPECT_EQ(l[2].text, "destroys 32 painted pixels");
  EXPECT_EQ(l[2].col, theme::Orange);
  cs.anchor = doc::Anchor::Bottom;
  cs.notes(*d, l);
  EXPECT_EQ(l[1].text, "bottom");
  EXPECT_EQ(l[2].text, "no pixels lost") << "the bottom row is kept";
  EXPECT_EQ(l[2].col, theme::Green);
  // Growing on any side loses nothing.
  cs.setH(40);
  cs.setW(33);
  cs.notes(*d, l);
  EXPECT_EQ(l[2].text, "no pixels lost");
  // The count follows the content: painting a cell the shrink drops counts.
  cs.anchor = doc::Anchor::TopLeft;
  cs.setW(31);
  cs.setH(32);
  EXPECT_EQ(cs.lost(*d), 1);
  d->BeginStroke();
  d->Paint(31, 0, {0, 255, 0, 255});
  d->Commit();
  EXPECT_EQ(cs.lost(*d), 2);
}

TEST(CanvasSize, ResyncsWhenTheDocumentChangesSizeOrIsAnother) {
  auto d = doc::New(32, 32);
  CanvasSize cs;
  cs.sync(*d);
  cs.setLock(true);
  cs.setW(64);
  cs.anchor = doc::Anchor::Centre;
  struct Step {
    const char* name;
    std::function<void()> change;
    int w, h;
  } steps[] = {
      {"apply", [&] { d->BeginStructural(); d->ResizeAnchored(64, 64, doc::Anchor::Centre); d->Commit(); }, 64, 64},
      {"undo", [&] { d->Undo(); }, 32, 32},
      {"auto-grow", [&] { d->AutoGrow = true; d->BeginStroke(); d->Paint(40, 3, {1, 2, 3, 255}); d->Commit(); }, 0, 0},
      {"a same-size document", [&] { d = doc::New(d->W, d->H); }, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    cs.sync(*d);
    EXPECT_EQ(cs.wantW, d->W);
    EXPECT_EQ(cs.wantH, d->H);
    EXPECT_EQ(cs.lockW, d->W);
    EXPECT_EQ(cs.anchor, doc::Anchor::TopLeft);
    EXPECT_TRUE(cs.lockAspect) << "the lock stays ticked";
    if (s.w) {
      EXPECT_EQ(d->W, s.w);
    }
    cs.setW(d->W + 7);  // pending again, with another anchor
    cs.anchor = doc::Anchor::BottomRight;
  }
  // Nothing changed: a pending choice stays.
  cs.sync(*d);
  EXPECT_TRUE(cs.pending(*d));
  EXPECT_EQ(cs.anchor, doc::Anchor::BottomRight);
}

}  // namespace
}  // namespace views
