// Rendering off the main thread: a job gives the scene a render on the
// caller's thread gives, builds the surface it is not handed, and a render
// asked to stop gives nothing.
#include "vector/job.h"

#include <gtest/gtest.h>

#include "vector/layout.h"
#include "vector/styles.h"
#include "vector/svg.h"
#include "vector/test_util.h"

namespace vector {
namespace {

struct subject {
  std::shared_ptr<const mesh::Model> model;
  Request req;
  explicit subject(uint32_t seed) {
    std::mt19937 rng(seed);
    auto d = testing::randomDoc(rng, 24, 3);
    auto m = std::make_shared<mesh::Model>(mesh::Build(*d));
    req.Surface = std::make_shared<const Surface>(BuildSurface(m.get()));
    req.Camera = testing::cameraAround(*m, {1, 0.7f, 1.3f}, 3, false);
    req.Frame = FrameFor(d->W, d->H, 0.05f);
    req.Look = LookFrom({});
    req.Model = m.get();
    model = std::move(m);
  }
};

TEST(Job, GivesTheSceneOfARenderHereAndTheSurfaceItBuilt) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const subject s(seed);
    for (const Renderer* r : Renderers()) {
      SCOPED_TRACE(r->ID());
      const std::string want = SVG(r->Render(s.req));
      for (bool build : {false, true}) {
        Job j;
        JobInput in{r, s.req, build, s.model};
        if (build) in.request.Surface = nullptr;
        j.Start(std::move(in));
        ASSERT_TRUE(j.Busy());
        ASSERT_TRUE(j.Wait(std::chrono::minutes(2)));
        const std::optional<JobResult> got = j.Take();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->failure, JobFailure::None);
        EXPECT_EQ(SVG(got->scene), want);
        ASSERT_TRUE(got->surface);
        EXPECT_EQ(got->surface->Regions.size(), s.req.Surface->Regions.size());
        EXPECT_FALSE(j.Busy()) << "taken: the thread is gone";
      }
    }
  }
}

// What a render is handed: whether it still sees a model and whether the
// copy it was given is still alive.
class lookingStyle final : public Renderer {
 public:
  explicit lookingStyle(bool reads) : reads_(reads) {}
  std::string ID() const override { return "looking"; }
  std::string Name() const override { return "looking"; }
  std::string Note() const override { return {}; }
  std::vector<Param> Params() const override { return {}; }
  Scene Render(const Request& r) const override {
    sawModel = r.Model != nullptr;
    alive = !copy.expired();
    surfaced = r.Surface && !r.Surface->Regions.empty();
    return {};
  }
  bool ReadsModel() const override { return reads_; }
  std::weak_ptr<const mesh::Model> copy;
  mutable bool sawModel = false, alive = false, surfaced = false;

 private:
  bool reads_;
};

// A model copy handed to a render to build the surface from is let go as
// soon as the surface is built when the style draws the surface alone (it
// would be the largest block held through the layout); a style that reads
// the model keeps it to the end. Either way nothing of it outlives the job.
TEST(Job, AStyleThatDrawsOnlyTheSurfaceLetsTheModelCopyGoOnceItIsBuilt) {
  const subject s(6);
  for (bool reads : {false, true}) {
    SCOPED_TRACE(reads ? "reads the model" : "draws the surface");
    lookingStyle style(reads);
    auto copy = std::make_shared<const mesh::Model>(*s.model);
    style.copy = copy;
    JobInput in{&style, s.req, true, std::move(copy)};
    in.request.Surface = nullptr;
    Job j;
    j.Start(std::move(in));
    ASSERT_TRUE(j.Wait(std::chrono::minutes(2)));
    const std::optional<JobResult> got = j.Take();
    ASSERT_TRUE(got);
    EXPECT_TRUE(style.surfaced) << "the surface was built from the copy first";
    EXPECT_EQ(style.sawModel, reads);
    EXPECT_EQ(style.alive, reads);
    EXPECT_TRUE(style.copy.expired());
  }
}

// A cancelled job gives nothing, whether it was still working or done; a
// job started anew renders its own request; one that goes away while
// running takes its thread with it.
TEST(Job, ACancelledRenderGivesNothingAndTheNextOneItsOwn) {
  const subject a(4), b(5);
  const Renderer& r = RendererByID("hatched");
  Job j;
  j.Start({&r, a.req, false, a.model});
  j.Cancel();
  EXPECT_TRUE(j.Cancelled());
  ASSERT_TRUE(j.Wait(std::chrono::minutes(2)));
  EXPECT_FALSE(j.Take());
  EXPECT_FALSE(j.Busy());
  j.Start({&r, b.req, false, b.model});
  ASSERT_TRUE(j.Wait(std::chrono::minutes(2)));
  const std::optional<JobResult> got = j.Take();
  ASSERT_TRUE(got);
  EXPECT_EQ(SVG(got->scene), SVG(r.Render(b.req)));
  {
    Job gone;
    gone.Start({&r, a.req, true, a.model});
  }
}

// The layout and the surface give up when asked: no pages at all, so that
// every style renders nothing but its paper.
TEST(Job, AStopAskedGivesNoPages) {
  const subject s(6);
  std::stop_source stop;
  stop.request_stop();
  Request q = s.req;
  q.Stop = stop.get_token();
  EXPECT_FALSE(layout(s.req).pages.empty());
  EXPECT_TRUE(layout(q).pages.empty());
  for (const Renderer* r : Renderers()) EXPECT_TRUE(r->Render(q).Shapes.empty()) << r->ID();
  EXPECT_TRUE(BuildSurface(s.model.get(), stop.get_token()).Regions.empty());
}

}  // namespace
}  // namespace vector
