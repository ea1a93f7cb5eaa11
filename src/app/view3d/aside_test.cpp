// A big document's model built aside while the frames go on: the views keep
// the last model meanwhile, edits made during a build fold into one next
// build (none is queued), the colours changed meanwhile land with the
// model, a sync that must have the model now cancels the build, and the
// landed model is the one a build on the main thread makes.
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <random>
#include <semaphore>
#include <thread>

#include "app/app.h"
#include "app/test_app.h"
#include "app/test_clocks.h"
#include "mesh/model.h"

namespace app {
namespace {

class Aside : public WithApp {
 protected:
  void SetUp() override {
    WithApp::SetUp();
    // 128 × 128 cells × 16 layers: the smallest document built aside.
    a->adoptDocument(noisy(16));
    a->SetBackgroundPicturesForTesting(true);
    // Each build waits at its start for a go of its own.
    a->SetModelGateForTesting([this](const std::atomic<bool>&) {
      ++builds;
      go.acquire();
    });
    // Every build takes a second by the rebuild clock, so the strokes'
    // cheap rebuilds are built aside too, as are those of a document whose
    // last stroke's rebuild was slow.
    App::SetRebuildClockForTesting(slowClock);
    a->SetLastRebuildForTest(1);
  }
  void TearDown() override {
    App::SetRebuildClockForTesting(StoppedClock);  // the fixture's own, which it ends
    WithApp::TearDown();
  }
  static std::chrono::steady_clock::time_point slowClock() {
    static std::atomic<int64_t> seconds{0};
    return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds.fetch_add(1)));
  }
  // 128 × 128 cells, half of them painted at random on every layer.
  static std::unique_ptr<doc::Document> noisy(int layers) {
    auto d = doc::New(128, 128);
    for (int l = 1; l < layers; l++) d->AddLayer("l", 2).ZOffset = l;
    std::mt19937 coin(5);
    for (auto& l : d->Layers)
      for (auto& c : l->Pixels)
        if (coin() % 2) c = {uint8_t(coin()), 40, 90, 255};
    d->Touch();
    return d;
  }
  // Lets the held build run and syncs until it has landed (bounded).
  bool land() {
    const uint64_t gen = a->ModelGen();
    go.release();
    for (int i = 0; i < 20000 && a->ModelGen() == gen; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      a->syncModelBudgeted();
    }
    return a->ModelGen() != gen;
  }
  void expectTheMainThreadsModel() {
    ASSERT_NE(a->Model(), nullptr);
    const mesh::Model want = mesh::BuildReusing(a->Doc(), nullptr, {}, 0);
    EXPECT_EQ(a->Model()->Quads, want.Quads);
    EXPECT_EQ(a->Model()->QuadIsland, want.QuadIsland);
    EXPECT_EQ(a->Model()->Atlas->Img.data, want.Atlas->Img.data);
    EXPECT_TRUE(a->Model()->Min == want.Min && a->Model()->Max == want.Max);
  }
  void paint(int layer, int x, int y, doc::Color c) {
    doc::Document& d = a->Doc();
    d.SetActive(layer);
    d.BeginStroke();
    d.Paint(x, y, c);
    d.Commit();
  }
  std::atomic<int> builds{0};
  std::counting_semaphore<> go{0};
};

TEST_F(Aside, EditsDuringABuildFoldIntoOneNextBuildAndTheModelLandsAsTheMainThreadsOwn) {
  a->syncModelBudgeted();
  ASSERT_TRUE(a->ModelInFlight());
  EXPECT_EQ(a->Model(), nullptr) << "the views show the empty stage until the first model lands";
  const uint64_t gen = a->ModelGen();
  // Three strokes (shape and colour) while it is built: no build is queued.
  paint(15, 0, 0, {});
  paint(3, 5, 5, {250, 1, 1, 255});
  paint(0, 7, 9, {1, 250, 1, 255});
  for (int i = 0; i < 3; i++) a->syncModelBudgeted();
  EXPECT_EQ(a->ModelGen(), gen);
  ASSERT_TRUE(land());
  // The first landed; the edits made meanwhile are the next build's, one.
  ASSERT_TRUE(a->ModelInFlight());
  ASSERT_TRUE(land());
  EXPECT_EQ(builds.load(), 2);
  expectTheMainThreadsModel();

  // A colour-only edit during a build lands with the model it was made
  // beside.
  paint(2, 1, 1, {});
  a->syncModelBudgeted();
  ASSERT_TRUE(a->ModelInFlight());
  const int cell = [&] {
    for (int i = 0; i < 128 * 128; i++)
      if (a->Doc().Layers[4]->Pixels[size_t(i)].a == 255) return i;
    return -1;
  }();
  ASSERT_GE(cell, 0);
  const uint64_t shape = a->Doc().ShapeRev();
  paint(4, cell % 128, cell / 128, {9, 9, 250, 255});
  ASSERT_EQ(a->Doc().ShapeRev(), shape);
  ASSERT_TRUE(land());
  EXPECT_EQ(builds.load(), 3) << "a colour edit asks for no build";
  EXPECT_FALSE(a->ModelInFlight());
  expectTheMainThreadsModel();
}

TEST_F(Aside, ASyncThatNeedsTheModelNowCancelsTheBuildAndKeepsItsChanges) {
  a->syncModel();  // the first model, on this thread
  ASSERT_FALSE(a->ModelInFlight());
  // Held at its start until the cancel raises its stop flag: it makes
  // nothing, and the cells it took are built by the sync.
  std::latch started(1);
  a->SetModelGateForTesting([&](const std::atomic<bool>& stop) {
    started.count_down();
    while (!stop.load()) std::this_thread::yield();
  });
  paint(1, 2, 3, {});
  paint(6, 2, 3, {7, 7, 7, 255});
  a->syncModelBudgeted();
  ASSERT_TRUE(a->ModelInFlight());
  started.wait();
  const uint64_t gen = a->ModelGen();
  a->syncModel();  // an export, a recording: the model of now
  EXPECT_FALSE(a->ModelInFlight());
  EXPECT_EQ(a->ModelGen(), gen + 1) << "the cancelled build landed nothing";
  expectTheMainThreadsModel();
}

// Which builds go aside: a big document's, in a window that makes pictures
// in the background, when there is no model to reuse (the first, a layer
// moved) or the last rebuild that reused one was slow. A stroke's cheap
// rebuild, a smaller document, a run without background pictures build in
// the frame. Either way the model then is the document's.
TEST_F(Aside, ABuildGoesAsideWhenItIsDearAndStaysInTheFrameWhenItIsCheap) {
  a->SetModelGateForTesting(nullptr);
  struct Case {
    const char* what;
    int layers;
    bool background, model;
    double last;  // seconds the last rebuild that reused a model took
    bool moveLayer, aside;
  } const cases[] = {
      {"the first model", 16, true, false, 0, false, true},
      {"a stroke after a cheap rebuild", 16, true, true, 0.01, false, false},
      {"a stroke after a slow rebuild", 16, true, true, 1, false, true},
      {"a layer moved: nothing to reuse", 16, true, true, 0.01, true, true},
      {"a smaller document", 15, true, false, 1, true, false},
      {"no pictures in the background", 16, false, false, 1, true, false},
  };
  for (const Case& c : cases) {
    a->adoptDocument(noisy(c.layers));
    a->SetBackgroundPicturesForTesting(c.background);
    if (c.model) a->syncModel();
    a->SetLastRebuildForTest(c.last);
    doc::Document& d = a->Doc();
    if (c.moveLayer) {
      d.Layers[3]->ZOffset += 1;
      d.TouchShape();
    }
    const int cell = [&] {
      for (int i = 0; i < 128 * 128; i++)
        if (d.Layers[5]->Pixels[size_t(i)].a == 255) return i;
      return 0;
    }();
    paint(5, cell % 128, cell / 128, {});
    a->syncModelBudgeted();
    EXPECT_EQ(a->ModelInFlight(), c.aside) << c.what;
    a->syncModel();
    EXPECT_FALSE(a->ModelInFlight()) << c.what;
    expectTheMainThreadsModel();
  }
}

}  // namespace
}  // namespace app
