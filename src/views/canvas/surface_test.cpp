// The canvas surface: after any sequence of document changes, with Sync
// called after random subsets of them, the texture read back equals a fresh
// composite; a dab uploads only its rectangle; a document swap or a new size
// is noticed; and the paste's texture follows the paste's revision.
#include "views/canvas/surface.h"

#include <gtest/gtest.h>

#include <random>

#include "rl/headless.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;

// TearDown unloads the surface before the UI teardown, since Surface's destructor frees no
// textures.
class SurfaceTest : public UiTest {
 protected:
  void TearDown() override {
    s.Unload();
    UiTest::TearDown();
  }
  // The texture as read back, against a fresh composite.
  void expectComposite(const doc::Document& d, const char* what) {
    // A fresh composite compared byte for byte with the texture read back from the GPU.
    std::vector<uint8_t> want;
    d.Composite(want);
    rl::Image got = rl::LoadImageFromTexture(s.Texture());
    ASSERT_EQ(got.width, d.W) << what;
    ASSERT_EQ(got.height, d.H) << what;
    EXPECT_TRUE(got.data == want) << what << firstDifference(got.data, want, d.W);
  }
  // Maps the first differing byte to a cell and channel. On a 12-wide canvas, byte 53 is cell 13,
  // which is (1, 1), channel 1.
  static std::string firstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int w) {
    for (size_t i = 0; i < got.size() && i < want.size(); i++) {
      if (got[i] == want[i]) continue;
      const size_t cell = i / 4;
      return ": cell (" + std::to_string(cell % size_t(w)) + ", " + std::to_string(cell / size_t(w)) +
             ") channel " + std::to_string(i % 4) + " is " + std::to_string(got[i]) + ", composite " +
             std::to_string(want[i]);
    }
    return got.size() == want.size() ? "" : ": sizes differ";
  }
  Surface s;
};

constexpr doc::Color kInk{200, 40, 60, 255};

TEST_F(SurfaceTest, EveryChangeEndsInAFullComposite) {
  // A fixed seed makes a failing run reproducible.
  std::mt19937 rng(7331);
  auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  for (int run = 0; run < 20; run++) {
    // Sizes run from 12 to 19 cells wide and 10 to 17 high, with three layers to start.
    auto d = doc::New(12 + pick(8), 10 + pick(8));
    d->AddLayer("b", 2);
    d->AddLayer("c", 4);
    NewSurface(s, *d);
    for (int step = 0; step < 160; step++) {
      const int op = pick(15);
      const int n = int(d->Layers.size());
      // Points reach two cells past every edge, to exercise clipping off the canvas.
      const int x = pick(d->W + 4) - 2, y = pick(d->H + 4) - 2;
      // One colour in three is half transparent, so blending between layers is exercised.
      const doc::Color c{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(pick(3) == 0 ? 120 : 255)};
      const char* name = "";
      switch (op) {
        case 0:
        case 1:
          name = "stroke";
          // Switching layers while a paste floats changes only where it
          // lands; the lifted cells stay hidden on their own layer.
          d->SetActive(pick(n));
          d->Tool.Size = 1 + pick(3);
          d->BeginStroke();
          d->StrokeAt(x, y, c);
          d->StrokeTo(x, y, pick(d->W), pick(d->H), c);
          d->Commit();
          break;
        case 2:
          name = "fill";
          d->BeginStroke();
          // A fill that changes nothing is aborted rather than committed.
          if (d->Fill(pick(d->W), pick(d->H), c)) {
            d->Commit();
          } else {
            d->Abort();
          }
          break;
        case 3: name = "visibility"; d->SetLayerVisible(pick(n), pick(2) == 0); break;
        case 4:
          name = "solo";
          if (pick(2) == 0) {
            d->SetSolo(pick(n));
          } else {
            d->ClearSolo();
          }
          break;
        case 5:
          name = "opacity";
          // pick(5) gives opacities of −0.1, 0.2, 0.5, 0.8 and 1.1, including values outside 0..1.
          // A direct field write marks nothing, hence TouchComposite.
          d->Layers[size_t(pick(n))]->Opacity = float(pick(5)) * 0.3f - 0.1f;
          d->TouchComposite();
          break;
        case 6:
          name = "layer move";
          d->BeginStructural();
          d->MoveLayer(pick(n), pick(n));
          d->Commit();
          break;
        case 7:
          name = "depth";
          d->BeginStructural();
          d->MoveLayerInDepth(pick(n), pick(2) == 0 ? 1 : -1);
          d->Commit();
          break;
        case 8:
          name = "add or remove";
          d->BeginStructural();
          if (n < 5 && pick(2) == 0) {
            d->AddLayer("x", pick(6));
          } else {
            d->RemoveLayer(pick(n));
          }
          d->Commit();
          break;
        case 9: name = "undo"; d->Undo(); break;
        case 10: name = "redo"; d->Redo(); break;
        case 11:
          name = "lift or land a paste";
          if (d->Floating()) {
            d->BeginFloatEdit();
            d->DropFloat();
            d->Commit();
          } else {
            // Selects from a random cell to the bottom-right corner, lifts it, and nudges it by
            // −1..1 on each axis.
            d->Select(doc::Rect::Of(pick(d->W), pick(d->H), d->W, d->H));
            d->FloatSelection();
            if (d->Floating()) d->MoveFloat(pick(3) - 1, pick(3) - 1);
          }
          break;
        case 12:
          name = "resize";
          // Resize and auto-grow run only while nothing floats.
          if (!d->Floating()) d->ResizeAnchored(8 + pick(16), 8 + pick(16), doc::Anchor(pick(9)));
          break;
        case 13:
          name = "auto-grow";
          if (!d->Floating()) {
            d->AutoGrow = true;
            d->BeginStroke();
            // A dab just past the left or right edge with AutoGrow on changes the canvas size, so
            // Sync must reallocate.
            d->StrokeAt(pick(2) == 0 ? -2 : d->W + 1, pick(d->H), kInk);
            d->Commit();
            d->AutoGrow = false;
          }
          break;
        default: name = "nothing"; break;
      }
      // Syncing after about one step in three lets several changes pile up between syncs.
      if (pick(3) == 0) {
        s.Sync(*d);
        expectComposite(*d, name);
        if (HasFailure()) return;
      }
    }
    s.Sync(*d);
    expectComposite(*d, "the end of a run");
  }
}

TEST_F(SurfaceTest, ADabUploadsOnlyItsRectangle) {
  auto d = doc::New(64, 48);
  NewSurface(s, *d);
  s.Sync(*d);
  // 64 × 48 cells × 4 bytes = 12288.
  EXPECT_EQ(s.LastBytes(), 64 * 48 * 4) << "the first sync is whole";
  // A sentinel outside the dab's rectangle, written straight into the
  // texture, survives the next sync.
  const std::vector<uint8_t> sentinel = {1, 2, 3, 4};
  // The texture's cell (0, 0) lies outside the dab. If the next sync uploaded more than the dab's
  // rectangle, this value would be overwritten.
  rl::UpdateTextureRec(s.Texture(), {0, 0, 1, 1}, sentinel);
  d->Tool.Size = 3;
  d->BeginStroke();
  ASSERT_TRUE(d->StrokeAt(20, 10, kInk));
  d->Commit();
  const int64_t before = s.Uploads();
  s.Sync(*d);
  EXPECT_EQ(s.Uploads(), before + 1);
  // A size-3 dab covers 3 × 3 cells: 36 bytes.
  EXPECT_EQ(s.LastBytes(), 3 * 3 * 4);
  rl::Image got = rl::LoadImageFromTexture(s.Texture());
  EXPECT_EQ(std::vector<uint8_t>(got.data.begin(), got.data.begin() + 4), sentinel);
  // Byte offset of cell (20, 10) on a 64-wide RGBA surface: (10 × 64 + 20) × 4 = 2640.
  const size_t at = (size_t(10) * 64 + 20) * 4;
  EXPECT_EQ(got.data[at], kInk.r);
  EXPECT_EQ(got.data[at + 3], kInk.a);

  // Nothing changed: no upload, whoever asks (two panes, one revision).
  s.Sync(*d);
  s.Sync(*d);
  EXPECT_EQ(s.Uploads(), before + 1);
}

TEST_F(SurfaceTest, AnotherDocumentOrSizeIsNoticed) {
  auto a = doc::New(16, 16);
  auto b = doc::New(16, 16);
  // b differs from a in one cell only, so a sync that skipped the swap would show a difference.
  doc::Color& cell = b->Layers[0]->Pixels[5];
  cell = kInk;
  NewSurface(s, *a);
  s.Sync(*a);
  // Same size and, by chance, the same revision: the serial tells them apart.
  ASSERT_EQ(a->Rev(), b->Rev());
  s.Sync(*b);
  expectComposite(*b, "after the swap");

  auto c = doc::New(40, 8);
  s.Sync(*c);
  EXPECT_EQ(s.W(), 40);
  EXPECT_EQ(s.H(), 8);
  expectComposite(*c, "after a new size");

  // A zero-width document leaves no texture. Syncing a afterwards must allocate one again.
  auto empty = doc::New(0, 5);
  s.Sync(*empty);
  EXPECT_EQ(s.Texture().id, 0u) << "no texture for an empty canvas";
  s.Sync(*a);
  expectComposite(*a, "back from empty");
}

TEST_F(SurfaceTest, PasteTextureFollowsThePasteRevision) {
  auto d = doc::New(8, 8);
  NewSurface(s, *d);
  EXPECT_FALSE(s.FloatTexture(*d).second);
  // Ink at (1, 1) and a selection from (1, 1) to (3, 2) give a 2 × 1 clip whose first cell is the
  // ink.
  d->Layers[0]->Pixels[size_t(d->Index(1, 1))] = kInk;
  d->Select(doc::Rect::Of(1, 1, 3, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  auto [t1, ok1] = s.FloatTexture(*d);
  ASSERT_TRUE(ok1);
  EXPECT_EQ(t1.width, 2);
  EXPECT_EQ(t1.height, 1);
  EXPECT_EQ(rl::LoadImageFromTexture(t1).data[0], kInk.r);
  EXPECT_EQ(s.FloatTexture(*d).first.id, t1.id) << "same revision, same texture";
  // The turn bumps the paste revision, so the texture is rebuilt, still at the clip's unturned 2 ×
  // 1.
  d->TurnFloat(1);
  auto [t2, ok2] = s.FloatTexture(*d);
  ASSERT_TRUE(ok2);
  EXPECT_EQ(t2.width, 2) << "the clip's own size, before turning";
  d->CancelFloat();
  EXPECT_FALSE(s.FloatTexture(*d).second);
}

// Paste revisions count within one document: another document's first
// paste has the same number, and its cells must still be uploaded.
TEST_F(SurfaceTest, PasteTextureOfAnotherDocument) {
  // Another document's first paste, with the same revision number as a's but a different colour.
  const doc::Color other{0x20, 0xB0, 0x40, 255};
  auto a = doc::New(8, 8);
  NewSurface(s, *a);
  a->Layers[0]->Pixels[size_t(a->Index(1, 1))] = kInk;
  a->Select(doc::Rect::Of(1, 1, 2, 2));
  ASSERT_NE(a->FloatSelection(), nullptr);
  ASSERT_EQ(rl::LoadImageFromTexture(s.FloatTexture(*a).first).data[0], kInk.r);
  auto b = doc::New(8, 8);
  b->Layers[0]->Pixels[size_t(b->Index(1, 1))] = other;
  b->Select(doc::Rect::Of(1, 1, 2, 2));
  ASSERT_NE(b->FloatSelection(), nullptr);
  ASSERT_EQ(b->FloatRev(), a->FloatRev()) << "the case this guards";
  // Only the serial check makes the texture hold b's colour.
  EXPECT_EQ(rl::LoadImageFromTexture(s.FloatTexture(*b).first).data[0], other.r);
}

}  // namespace
}  // namespace views
