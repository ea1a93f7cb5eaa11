#pragma once
// The bones pane's test fixture: a headless pane on a 32 × 32 document with
// the default key map, and small painting and rig helpers.
#include <memory>
#include <vector>

#include "doc/document.h"
#include "keys/keys.h"
#include "ui/test_util.h"
#include "views/bones/bones.h"

namespace views {
namespace {

using ui::testing::UiTest;
using ui::testing::KeyedUiTest;

// ---- fixtures --------------------------------------------------------------------------

constexpr doc::Color kRed{200, 40, 40, 255}, kBlue{40, 60, 200, 255}, kGreen{40, 180, 60, 255};

[[maybe_unused]] void paint(doc::Document& d, int layer, std::initializer_list<std::pair<int, int>> cells, doc::Color c) {
  d.SetActive(layer);
  d.BeginStrokeOn(layer);
  for (auto [x, y] : cells) d.Paint(x, y, c);
  d.Commit();
}

void paintRect(doc::Document& d, int layer, int x0, int y0, int x1, int y1, doc::Color c) {
  d.SetActive(layer);
  d.BeginStrokeOn(layer);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) d.Paint(x, y, c);
  d.Commit();
}

doc::Rig& rigOf(doc::Document& d) {
  if (!d.Rig) d.Rig = std::make_unique<doc::Rig>();
  return *d.Rig;
}

// A bones pane on a document, headless, with the default key map; the work
// area is the whole pane less the toolbar (no list: the pane is narrow).
class BonesTest : public KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    d = doc::New(32, 32);
  }
  void TearDown() override {
    b.Unload();
    UiTest::TearDown();
  }
  BonesAction frame(const input::Frame& f) {
    BonesAction a;
    islands = d->Islands();
    m.Islands = islands;
    Frame(f, [&] { a = b.Draw(ctx, "pane.4", pane, *d, m); });
    m.Delete = false;
    return a;
  }
  // Zoom 1, the canvas's origin at the work area's corner.
  void plainView() {
    frame(At(0, 0));
    b.Zoom = 1;
    b.Pan = {0, 0};
  }
  rl::Rectangle work() const {
    rl::Rectangle list, w;
    const float barH = b.bar_.Height();
    Bones::split({pane.x, pane.y + barH, pane.width, pane.height - barH}, pane.width, d->Rig.get(), &list, &w);
    return w;
  }
  rl::Vector2 screen(float cx, float cy) const { return b.ScreenAt(work(), {cx, cy}); }

  rl::Rectangle pane{0, 0, 390, 600};
  std::unique_ptr<doc::Document> d;
  std::vector<doc::Island> islands;
  BonesModel m;
  Bones b;
};

}  // namespace
}  // namespace views
