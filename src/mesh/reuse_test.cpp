// A build on the previous model against a build from scratch: random
// documents, random strokes (colour changes, painting on empty cells,
// erasing, near the edges, on any layer, side colours), and the occasional
// change that the previous model cannot serve (layer settings, undo, the
// other build mode, a canvas grown by a stroke). Both builds must agree in everything a
// caller can see. A build aside (on the flight's thread, from a copy, while
// colours change) lands as the same model.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "mesh/flight.h"
#include "mesh/model.h"

namespace mesh {
namespace {

std::unique_ptr<doc::Document> randomDoc(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto d = doc::New(pick(1, 24), pick(1, 24));
  for (int k = pick(1, 5); k > 1; k--) d->AddLayer("l", 2);
  for (auto& l : d->Layers) {
    l->Depth = pick(0, 6) == 0 ? 0 : pick(1, 4);
    l->ZOffset = pick(-3, 3);
    l->Visible = pick(0, 5) != 0;
    l->Solo = pick(0, 6) == 0;
    // Blobs of one colour, so that strokes meet both edges and insides.
    const int density = pick(0, 10);
    for (int b = pick(0, 5); b > 0; b--) {
      const int cx = pick(0, d->W - 1), cy = pick(0, d->H - 1), r = pick(0, 6);
      for (int y = 0; y < d->H; y++)
        for (int x = 0; x < d->W; x++)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) l->Pixels[size_t(d->Index(x, y))] = {200, 90, 40, 255};
    }
    for (auto& c : l->Pixels)
      if (pick(0, 19) < density) c = doc::Color{uint8_t(pick(0, 255)), 9, 9, uint8_t(pick(1, 255))};
  }
  d->Orientation = pick(0, 1) ? doc::Orientation::Stacked : doc::Orientation::Extruded;
  d->Pivot = doc::Pivot(pick(0, 2));
  d->Touch();
  return d;
}

void expectSame(const Model& got, const Model& want, const doc::Document& d, const std::string& what) {
  EXPECT_EQ(got.Quads, want.Quads) << what;
  EXPECT_EQ(got.QuadIsland, want.QuadIsland) << what;
  ASSERT_EQ(got.Islands.size(), want.Islands.size()) << what;
  for (size_t k = 0; k < got.Islands.size(); k++) {
    const doc::Island &g = got.Islands[k], &w = want.Islands[k];
    EXPECT_TRUE(g.LayerID == w.LayerID && g.Layer == w.Layer && g.Name == w.Name && g.Cells == w.Cells &&
                g.MinX == w.MinX && g.MinY == w.MinY && g.MaxX == w.MaxX && g.MaxY == w.MaxY)
        << what << " island " << k;
  }
  ASSERT_TRUE(got.Atlas && want.Atlas) << what;
  EXPECT_EQ(got.Atlas->Img.data, want.Atlas->Img.data) << what;
  EXPECT_EQ(std::tie(got.Atlas->W, got.Atlas->H), std::tie(want.Atlas->W, want.Atlas->H)) << what;
  ASSERT_TRUE(got.Columns && want.Columns) << what;
  ASSERT_EQ(got.Columns->Class.size(), want.Columns->Class.size()) << what;
  for (int i = 0; i < int(got.Columns->Class.size()); i++) {
    std::span<const Span> g = got.Columns->Spans(i), w = want.Columns->Spans(i);
    ASSERT_TRUE(std::equal(g.begin(), g.end(), w.begin(), w.end())) << what << " cell " << i;
  }
  EXPECT_TRUE(got.Min == want.Min && got.Max == want.Max) << what;
  // The bounds are those of every corner.
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
  bool first = true;
  for (const Quad& q : want.Quads)
    for (const Vec3& p : want.Corners(q).P) {
      if (first) lo = hi = p, first = false;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  EXPECT_TRUE(want.Min == lo && want.Max == hi) << what;
  EXPECT_EQ(std::tie(got.pivotX, got.pivotY, got.pivotZ, got.midX, got.midY, got.midZ, got.pixelsPerUnit),
            std::tie(want.pivotX, want.pivotY, want.pivotZ, want.midX, want.midY, want.midZ, want.pixelsPerUnit))
      << what;
  const std::vector<Part> gp = got.Parts(d), wp = want.Parts(d);
  ASSERT_EQ(gp.size(), wp.size()) << what;
  for (size_t k = 0; k < gp.size(); k++)
    EXPECT_TRUE(gp[k].Name == wp[k].Name && gp[k].Layer == wp[k].Layer && gp[k].LayerIndex == wp[k].LayerIndex &&
                gp[k].Cells == wp[k].Cells && gp[k].Quads == wp[k].Quads && gp[k].Island == wp[k].Island)
        << what << " part " << k;
}

TEST(Reuse, BuildOnThePreviousModelEqualsAFreshBuild) {
  for (uint32_t seed = 1; seed <= 150; seed++) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto d = randomDoc(rng);
    const int mode = int(seed % 2);
    d->AutoGrow = seed % 7 == 0;  // strokes past the edge grow the canvas
    d->TakeDirty();
    Model m = BuildReusing(*d, nullptr, {}, mode);
    for (int step = 0; step < 16; step++) {
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      const int layer = pick(0, int(d->Layers.size()) - 1);
      const int kind = pick(0, 19);
      if (kind == 0) {
        // The built layers change: nothing of prev's quads fits.
        d->Layers[size_t(layer)]->ZOffset += pick(-1, 1);
        d->Layers[size_t(layer)]->Visible = !d->Layers[size_t(layer)]->Visible;
        d->TouchShape();
        what += ", layer settings";
      } else if (kind == 1) {
        d->Undo();
        what += ", undo";
      } else if (kind == 3) {
        // Side colours reach the atlas only.
        const int x = pick(0, d->W - 1), y = pick(0, d->H - 1);
        d->BeginSideStroke(layer);
        d->PaintSide(layer, x, y, pick(0, 1) ? doc::Color{1, 2, 3, 255} : doc::Color{});
        d->Commit();
        what += ", side colour";
      } else {
        // A dab or a short line of the brush, often beyond the canvas edge:
        // erasing, painting on empty cells, or recolouring painted ones.
        d->SetActive(layer);
        d->Tool.Size = pick(1, kind == 2 ? 12 : 4);
        const int colour = pick(0, 2);
        const doc::Color c = colour == 0 ? doc::Color{} : doc::Color{uint8_t(pick(0, 255)), 50, 60, uint8_t(colour == 1 ? 255 : pick(1, 254))};
        const int x = pick(-2, d->W + 1), y = pick(-2, d->H + 1);
        d->BeginStroke();
        if (pick(0, 2) == 0) {
          d->PaintLine(x, y, pick(-2, d->W + 1), pick(-2, d->H + 1), c);
        } else {
          d->Paint(x, y, c);
        }
        d->Commit();
        what += ", layer " + std::to_string(layer) + " stroke at " + std::to_string(x) + "," + std::to_string(y) +
                " size " + std::to_string(d->Tool.Size) + " alpha " + std::to_string(c.a);
      }
      // Now and then the other mode, which builds other layers when one is
      // soloed.
      const int buildMode = pick(0, 7) == 0 ? 1 - mode : mode;
      Model next = BuildReusing(*d, &m, d->TakeDirty(), buildMode);
      expectSame(next, BuildReusing(*d, nullptr, {}, buildMode), *d, what);
      if (testing::Test::HasFailure()) return;
      m = std::move(next);
    }
  }
}

// Waits, bounded, for the build aside to be done.
bool doneSoon(const Flight& f) {
  for (int i = 0; i < 20000 && !f.Done(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return f.Done();
}

// A cell of layer l painted opaque, or −1.
int opaqueCell(const doc::Document& d, int l) {
  const auto& px = d.Layers[size_t(l)]->Pixels;
  for (size_t i = 0; i < px.size(); i++)
    if (px[i].a == 255) return int(i);
  return -1;
}

// Each step: a stroke, a build aside from a copy of the document on prev,
// and while it runs (held at its start) a colour-only edit the copy does
// not have. Landed, the model is the document's now, byte for byte.
TEST(Reuse, ABuildAsideLandsAsABuildOfTheDocumentWithTheColoursChangedMeanwhile) {
  for (uint32_t seed = 1; seed <= 40; seed++) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto d = randomDoc(rng);
    const int mode = int(seed % 2);
    d->TakeDirty();
    Flight f;
    std::optional<Model> m;
    for (int step = 0; step < 6; step++) {
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      const int layer = pick(0, int(d->Layers.size()) - 1);
      if (step > 0 && pick(0, 3) == 0) {
        d->Layers[size_t(layer)]->ZOffset += 1;  // nothing of prev's quads fits
        d->TouchShape();
      } else if (step > 0) {
        d->SetActive(layer);
        d->BeginStroke();
        d->PaintLine(pick(0, d->W - 1), pick(0, d->H - 1), pick(0, d->W - 1), pick(0, d->H - 1),
                     pick(0, 1) ? doc::Color{} : doc::Color{9, 200, 9, 255});
        d->Commit();
      }
      const doc::Rect taken = d->TakeDirty();
      std::latch go(1);
      f.SetGateForTesting([&go](const std::atomic<bool>&) { go.wait(); });
      ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), m ? &*m : nullptr, mode)) << what;
      EXPECT_FALSE(f.Start(ModelCopy(*d), d->Islands(), nullptr, mode)) << what << ": a second build was queued";
      // Meanwhile a painted cell takes another colour, or a wall one.
      const uint64_t shape = d->ShapeRev();
      if (const int cell = opaqueCell(*d, layer); cell >= 0) {
        d->SetActive(layer);
        d->BeginStroke();
        d->Paint(cell % d->W, cell / d->W, doc::Color{uint8_t(pick(0, 255)), 1, 2, 255});
        d->Commit();
      } else {
        d->BeginSideStroke(layer);
        d->PaintSide(layer, pick(0, d->W - 1), pick(0, d->H - 1), doc::Color{1, 2, 3, 255});
        d->Commit();
      }
      ASSERT_EQ(d->ShapeRev(), shape) << what << ": the edit meant to change colours only";
      go.count_down();
      ASSERT_TRUE(doneSoon(f)) << what;
      std::optional<Model> next = f.Take();
      ASSERT_TRUE(next) << what;
      EXPECT_FALSE(f.Busy()) << what;
      ASSERT_TRUE(LandAside(*next, m ? &*m : nullptr, *d, taken, d->TakeDirty())) << what;
      expectSame(*next, BuildReusing(*d, nullptr, {}, mode), *d, what);
      if (testing::Test::HasFailure()) return;
      m = std::move(next);
    }
  }
}

// A build stopped or cancelled leaves nothing: no model, no thread, and
// the next build runs whole.
TEST(Flight, ACancelledBuildLeavesNothingAndTheNextOneRuns) {
  std::mt19937 rng(7);
  auto d = randomDoc(rng);
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(BuildAside(*d, d->Islands(), nullptr, 0, &stop)) << "a stopped build made a model";

  // A gate that holds a build at its start (once it has counted started
  // down) until a cancel raises its stop flag.
  const auto heldUntilStopped = [](std::latch& started) {
    return [&started](const std::atomic<bool>& stop) {
      started.count_down();
      while (!stop.load()) std::this_thread::yield();
    };
  };
  Flight f;
  std::latch started(1);
  f.SetGateForTesting(heldUntilStopped(started));
  ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), nullptr, 0));
  started.wait();
  EXPECT_TRUE(f.Busy());
  EXPECT_FALSE(f.Take()) << "taken while it runs";
  f.Cancel();
  EXPECT_FALSE(f.Busy());
  EXPECT_FALSE(f.Take());

  f.SetGateForTesting(nullptr);
  ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), nullptr, 0));
  ASSERT_TRUE(doneSoon(f));
  std::optional<Model> m = f.Take();
  ASSERT_TRUE(m);
  EXPECT_FALSE(f.Failed());
  expectSame(*m, BuildReusing(*d, nullptr, {}, 0), *d, "after a cancel");

  // A flight dropped with its build running stops and joins it.
  {
    Flight g;
    std::latch held(1);
    g.SetGateForTesting(heldUntilStopped(held));
    ASSERT_TRUE(g.Start(ModelCopy(*d), d->Islands(), nullptr, 0));
    held.wait();
  }
}

// Every build of a flight runs on one thread kept for them, the builds
// aside and those the owner waits for alike, so that each finds the
// memory of the last; a build waited for is the build made in place, and
// what it throws reaches the owner. A cancel between them changes neither.
TEST(Flight, ItsBuildsRunOnOneKeptThreadAndABuildWaitedForIsTheSame) {
  std::mt19937 rng(11);
  auto d = randomDoc(rng);
  Flight f;
  std::vector<std::thread::id> ran;
  f.SetGateForTesting([&ran](const std::atomic<bool>&) { ran.push_back(std::this_thread::get_id()); });
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), nullptr, 0));
    if (i == 1) {
      f.Cancel();
      continue;
    }
    ASSERT_TRUE(doneSoon(f));
    ASSERT_TRUE(f.Take());
  }
  std::optional<Model> waited;
  f.Run([&] {
    ran.push_back(std::this_thread::get_id());
    waited = BuildReusing(*d, nullptr, {}, 0);
  });
  ASSERT_TRUE(waited);
  expectSame(*waited, BuildReusing(*d, nullptr, {}, 0), *d, "a build waited for");
  ASSERT_EQ(ran.size(), 4u);
  for (const std::thread::id& id : ran) {
    EXPECT_EQ(id, ran.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
  EXPECT_FALSE(f.Busy()) << "a build waited for leaves nothing in flight";
  EXPECT_THROW(f.Run([] { throw std::bad_alloc(); }), std::bad_alloc);
  // A build aside after them runs as ever.
  ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), nullptr, 0));
  ASSERT_TRUE(doneSoon(f));
  std::optional<Model> m = f.Take();
  ASSERT_TRUE(m);
  expectSame(*m, BuildReusing(*d, nullptr, {}, 0), *d, "aside after a build waited for");
  EXPECT_EQ(ran.back(), ran.front());
}


// Whether a build copies the last model's quads, told beforehand, and the
// soup made beside a build: a model that copied nothing comes with the
// soup of every quad, one that reused its prev with none.
TEST(Flight, ItSaysBeforeABuildWhetherItReusesAndMakesTheSoupOfAWholeModel) {
  for (uint32_t seed = 1; seed <= 10; seed++) {
    std::mt19937 rng(seed);
    auto d = randomDoc(rng);
    const std::string what = "seed " + std::to_string(seed);
    EXPECT_FALSE(Reuses(nullptr, *d, 0)) << what;
    Flight f;
    ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), nullptr, 0, true));
    ASSERT_TRUE(doneSoon(f));
    std::optional<Soup> soup;
    std::optional<Model> m = f.Take(&soup);
    ASSERT_TRUE(m && soup) << what;
    EXPECT_FALSE(f.Reused()) << what;
    Soup want;
    m->SoupInto(nullptr, want.Positions, want.Normals, want.UVs);
    EXPECT_EQ(soup->Positions, want.Positions) << what;
    EXPECT_EQ(soup->Normals, want.Normals) << what;
    EXPECT_EQ(soup->UVs, want.UVs) << what;

    // A cell erased: the layers stand where they stood, the quads are
    // copied, and no soup is made.
    const int l = int(rng() % d->Layers.size()), cell = opaqueCell(*d, l);
    if (cell >= 0) {
      d->SetActive(l);
      d->BeginStroke();
      d->Paint(cell % d->W, cell / d->W, {});
      d->Commit();
    }
    const bool reuses = Reuses(&*m, *d, 0);
    ASSERT_TRUE(f.Start(ModelCopy(*d), d->Islands(), &*m, 0, true));
    ASSERT_TRUE(doneSoon(f));
    std::optional<Model> n = f.Take(&soup);
    ASSERT_TRUE(n) << what;
    EXPECT_EQ(n->BuiltFrom() != 0, f.Reused()) << what;
    EXPECT_EQ(soup.has_value(), !f.Reused()) << what;
    // One cell changed is within the quarter of the canvas a build merges
    // again, from four cells up.
    if (d->W * d->H >= 4) EXPECT_EQ(f.Reused(), reuses) << what;
    else EXPECT_TRUE(reuses || !f.Reused()) << what;

    // A built layer moved: its slab changed, nothing is reused; moved
    // back, the model fits again.
    const std::vector<bool> live = d->LiveLayers(0);
    int built = -1;
    for (size_t k = 0; k < d->Layers.size(); k++)
      if (live[k] && d->Layers[k]->Depth > 0) built = int(k);
    if (built < 0) continue;
    d->Layers[size_t(built)]->ZOffset += 1;
    d->TouchShape();
    EXPECT_FALSE(Reuses(&*n, *d, 0)) << what;
    d->Layers[size_t(built)]->ZOffset -= 1;
    d->TouchShape();
    EXPECT_TRUE(Reuses(&*n, *d, 0)) << what;
  }
}

}  // namespace
}  // namespace mesh
