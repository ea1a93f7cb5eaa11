// The Texture Brush panel, the compact picture grid and the thumbnail
// store, headless: strip heights, notes, what a left click and a right
// press ask for, the scale's bounds, and thumbnails rendered by the cache
// then uploaded once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.h"
#include "media/library.h"
#include "media/test_util.h"
#include "media/thumb.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "ui/test_util.h"
#include "views/media/mediagrid.h"
#include "views/media/mediathumbs.h"
#include "views/tools/tools.h"
#include "views/tools/tools_cards.h"

namespace views {
namespace {

using ui::testing::UiTest;

// Builds a library entry named "pic " plus its id, whose texture reports 20x10. Used defaults to
// 0; the notes test sets it on one entry to switch the strip's note.
media::Item item(std::string id, int64_t used = 0) {
  media::Item it;
  it.ID = id;
  it.Name = "pic " + id;
  it.Used = used;
  it.Texture->W = 20;
  it.Texture->H = 10;
  return it;
}

// Ids run t0, t1, ... in order, so lib[k] has id "tk". The pane tests rely on t0 being the first
// tile.
std::vector<media::Item> items(int n) {
  std::vector<media::Item> out;
  for (int i = 0; i < n; i++) out.push_back(item("t" + std::to_string(i)));
  return out;
}

// The table expects heights in steps of 52: 0 or 3 items at width 200 give 52, 4 give 104, and 7
// and 12 both give 156, so at that width the strip stops growing after three rows. Two items in a
// 10-wide column already need 104.
TEST(TexturePanel, StripHeightsAndNotes) {
  struct row {
    int n;
    float w, h;
  };
  for (const row r : {row{7, 200, 156}, row{12, 200, 156}, row{0, 200, 52}, row{3, 200, 52}, row{4, 200, 104},
                      row{2, 10, 104}}) {
    EXPECT_EQ(textureStripH(r.n, r.w), r.h) << r.n << " in " << r.w;
  }
  EXPECT_EQ(textureStripNote({}), "no textures yet — Add... brings a picture in");
  auto lib = items(3);
  EXPECT_EQ(textureStripNote(lib), "your textures — paint with one and it will lead this row next time");
  // Any entry with a nonzero Used turns the note from the "your textures" text to the
  // recently-used one.
  lib[2].Used = 12345;
  EXPECT_EQ(textureStripNote(lib), "the ones you have reached for lately — Manage... is all of them");
  // findItem answers nullptr for an empty or unknown id, and for a match a pointer into the vector
  // itself, which is checked by address.
  EXPECT_EQ(findItem(lib, ""), nullptr);
  EXPECT_EQ(findItem(lib, "zz"), nullptr);
  EXPECT_EQ(findItem(lib, "t1"), &lib[1]);
  EXPECT_EQ(chosenTextureNote(nullptr), "no texture yet — Add... brings a picture in");
  EXPECT_EQ(chosenTextureNote(&lib[0]), "pic t0  ·  20x10 px");
  lib[0].Tags = {"wood", "rough"};
  EXPECT_EQ(mediaTileNote(lib[0]), "pic t0 — 20x10 px  ·  right-click removes it  ·  wood · rough");
  // A 20x10 picture fitted to a 40-square box comes out 20 tall. A picture of zero width gets the
  // whole box back.
  EXPECT_EQ(previewFit({0, 0, 40, 40}, 20, 10).height, 20);
  EXPECT_TRUE(ui::testing::SameRect(previewFit({0, 0, 40, 40}, 0, 10), {0, 0, 40, 40}));
}

// Each Pane call draws the tools pane for one frame, with the document in Texture Brush mode, the
// five-item library and the chosen id. act keeps that frame's action.
class TexturePane : public UiTest {
 protected:
  std::unique_ptr<doc::Document> d = doc::New(16, 16);
  ToolsState st;
  ToolsAction act;
  std::vector<media::Item> lib = items(5);
  std::string chosen;

  void SetUp() override {
    UiTest::SetUp();
    d->Tool.Kind = doc::ToolKind::TextureBrush;
  }
  void Pane(const input::Frame& in) {
    // The recorded draw calls are cleared first, so TextAt only sees the frame just drawn.
    rl::ClearRecordedCalls();
    Frame(in, [&] { act = DrawToolsPane(ctx, "tools", {0, 0, 400, 900}, *d, lib, chosen, nullptr, {}, {}, st); });
  }
  // Answers the rectangle of the first text call whose string equals t exactly, or nothing.
  std::optional<rl::Rectangle> TextAt(std::string_view t) {
    for (const rl::Call& c : CallsOf(rl::CallKind::Text))
      if (c.text == t) return c.rec;
    return std::nullopt;
  }
  // The first tile: the strip starts below the card head.
  rl::Vector2 firstTile() {
    // Scans down the column at x 90 in 4-pixel steps, clicking (press, then release) until a click
    // picks a texture. It answers (-1, -1) when none does.
    for (float y = 20; y < 200; y += 4) {
      Pane(Press(90, y));
      Pane(Release(90, y));
      if (!act.PickTexture.empty()) return {90, y};
    }
    return {-1, -1};
  }
};

TEST_F(TexturePane, ALeftClickPicksAndARightPressOnlyRemoves) {
  const rl::Vector2 p = firstTile();
  ASSERT_GE(p.y, 0) << "no tile answered";
  EXPECT_EQ(act.PickTexture, "t0");
  EXPECT_TRUE(act.RemoveTexture.empty());
  // A right press on its own, with no release yet, already asks for removal and picks nothing.
  Pane(Press(p.x, p.y, keys::ButtonRight));
  EXPECT_EQ(act.RemoveTexture, "t0");
  EXPECT_TRUE(act.PickTexture.empty());
  EXPECT_FALSE(act.AddTexture || act.ManageMedia);
  Pane(Release(p.x, p.y, keys::ButtonRight));
  // The readout names the chosen picture; one that is not offered shows "—".
  chosen = "t3";
  // The pointer is parked off the pane so no hover or click disturbs the readout. "gone" is not in
  // the library, so the readout falls back to "—".
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("pic t3"));
  chosen = "gone";
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("—"));
}

TEST_F(TexturePane, ButtonsAskAndTheScaleStaysInItsRange) {
  // With an empty library the empty note shows, and Add... and Manage... are still offered.
  lib.clear();
  Pane(At(-5, -5));
  EXPECT_TRUE(TextAt("no textures yet — Add... brings a picture in"));
  for (auto [text, want] : {std::pair{"Add...", 0}, {"Manage...", 1}}) {
    const auto r = TextAt(text);
    ASSERT_TRUE(r) << text;
    // The click lands 2 px right of and 4 px below the label's corner, inside its button.
    Pane(Press(r->x + 2, r->y + 4));
    Pane(Release(r->x + 2, r->y + 4));
    EXPECT_EQ(act.AddTexture, want == 0) << text;
    EXPECT_EQ(act.ManageMedia, want == 1) << text;
    // An idle frame off the pane before the next button is looked up.
    Pane(At(-5, -5));
  }
  // Dragged far past either end, the scale stops at 1 and 8.
  const auto s = TextAt("Scale");
  ASSERT_TRUE(s);
  // For each end, presses are tried across the row below the Scale label and dragged to x 2000 or
  // -2000, until TexScale reaches the bound. The test does not need to know where the track
  // begins.
  for (auto [to, want] : {std::pair{2000.0f, 8}, {-2000.0f, 1}}) {
    for (float y = s->y + s->height / 2; y < s->y + 40; y += 6)
    for (float x = s->x + 20; x < 400 && d->Tool.TexScale != want; x += 20) {
      Pane(Press(x, y));
      Pane(Hold(to, y));
      Pane(Release(to, y));
      if (d->Tool.TexScale == want) break;
    }
    EXPECT_EQ(d->Tool.TexScale, want);
  }
}

TEST(MediaThumbsStore, RendersThenUploadsOnceAndFollowsTheLibrary) {
  // A headless context so the store can upload textures without a window.
  rl::InitHeadless(640, 480);
  testsupport::TempDir dir;
  media::Library lib = media::NewIn(dir.Path() + "/media");
  auto cache = media::NewThumbsIn(dir.Path() + "/thumbs");
  for (int i = 0; i < 3; i++) {
    // The pictures are 30, 31 and 32 px wide by 20, so the second one's texture is expected at
    // width 31.
    const rl::Image pic = media::Noise(30 + i, 20, unsigned(i));
    ASSERT_TRUE(lib.AddImage("n" + std::to_string(i), &pic, media::RoleBrush));
  }
  lib.UseThumbs(std::move(cache));
  auto store = NewMediaThumbs(lib.Thumbs());
  // Nothing rendered yet: no textures.
  store->Sync(lib.All());
  EXPECT_EQ(store->Count(), 0);
  EXPECT_FALSE(store->Get(lib.All()[0]->ID));
  // Steps the cache in 4 ms slices until StepFor returns false.
  while (lib.Thumbs()->StepFor(std::chrono::milliseconds(4))) {
  }
  // The generation is taken before the sync, to show that the upload raises it.
  const uint64_t g0 = store->Generation();
  rl::ClearRecordedCalls();
  store->Sync(lib.All());
  EXPECT_EQ(store->Count(), 3);
  EXPECT_GT(store->Generation(), g0);
  const auto t = store->Get(lib.All()[1]->ID);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 31);
  // A second sync uploads nothing.
  const uint64_t g1 = store->Generation();
  // An unchanged generation means this sync uploaded nothing.
  store->Sync(lib.All());
  EXPECT_EQ(store->Generation(), g1);
  // A removed picture loses its texture; Unload empties the store, and a
  // later sync uploads again.
  const std::string gone = lib.All()[0]->ID;
  ASSERT_TRUE(lib.Remove(gone));
  store->Sync(lib.All());
  EXPECT_EQ(store->Count(), 2);
  EXPECT_FALSE(store->Get(gone));
  // Unload drops every texture; the next Sync builds them again from the cache's rendered
  // thumbnails.
  store->Unload();
  EXPECT_EQ(store->Count(), 0);
  store->Sync(lib.All());
  EXPECT_EQ(store->Count(), 2);
  store->Unload();
  rl::CloseWindow();
}

}  // namespace
}  // namespace views
