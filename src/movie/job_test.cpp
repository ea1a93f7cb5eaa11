// The background write job's handle.
#include "movie/job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "movie/process.h"
#include "testsupport.h"

namespace movie {
namespace {

TEST(Job, AnswersAtEachStage) {
  Job absent;
  Job running = Job::newJob(nullptr, 12);
  running.wrote(3);
  Job ok = Job::newJob(nullptr, 0);
  movie::Result r;
  r.Paths = {"/a.gif"};
  r.Frames = 4;
  ok.settle(r, {});
  Job failed = settledJob(7, base::Error("that recording is over"));

  struct Case {
    const char* name;
    Job job;
    bool done;
    std::string err;  // of Result(); empty = success
    std::pair<int, int> written;
    float progress;
  } cases[] = {
      {"absent", absent, false, "there is no recording being written", {0, 0}, 0},
      {"running", running, false, "that recording is still being written", {3, 12}, 0.25f},
      {"settled", ok, true, "", {0, 0}, 0},
      {"failed", failed, true, "that recording is over", {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.job.Done(), c.done);
    const auto res = c.job.Result();
    EXPECT_EQ(res.has_value() ? "" : res.error().msg, c.err);
    EXPECT_EQ(c.job.Written(), c.written);
    EXPECT_FLOAT_EQ(c.job.Progress(), c.progress);
    c.job.Cancel();  // harmless everywhere
  }
  EXPECT_EQ(ok.Result()->Paths, r.Paths);
  EXPECT_EQ(ok.Wait()->Frames, 4) << "the same answer on every call";
  EXPECT_EQ(absent.Wait().error().msg, "there is no recording being written");
}

TEST(Job, WaitReturnsWhenAnotherThreadSettles) {
  Job j = Job::newJob(nullptr, 1);
  std::thread producer([j] {
    j.wrote(1);
    j.settle({}, base::Fail(ErrStopped));
  });
  const auto res = j.Wait();
  producer.join();
  ASSERT_FALSE(res.has_value());
  EXPECT_TRUE(res.error().Is(base::ErrKind::Canceled));
  EXPECT_FLOAT_EQ(j.Progress(), 1.0f);
}

TEST(Job, CancelRunsItsActionOnceWhateverTheThreads) {
  for (int round = 0; round < 50; round++) {
    std::atomic<int> calls{0};
    Job j = Job::newJob([&] { calls++; }, 1);
    std::atomic<bool> go{false};
    auto cancel = [&] {
      while (!go.load()) {
      }
      j.Cancel();
      j.Cancel();
    };
    std::thread a(cancel), b(cancel);
    go = true;
    a.join();
    b.join();
    ASSERT_EQ(calls.load(), 1);
  }
}

TEST(Job, DroppedHandleLeavesTheThreadToFinish) {
  std::atomic<bool> ran{false};
  {
    Job j = Job::newJob(nullptr, 1);
    spawnTask([j, &ran] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ran = true;
      j.settle({}, {});
    });
  }
  // The task list joins it; nothing ended the program meanwhile.
  Job other = Job::newJob(nullptr, 1);
  spawnTask([other] { other.settle({}, {}); });
  EXPECT_TRUE(other.Wait().has_value());
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ran.load(); })) << "the dropped job's task never ran";
}

// A shell made after another one was shut down (several in one test
// process) records again: Shutdown refuses encoders and runs tasks in place
// until Open.
TEST(Library, OpensAgainAfterShutdown) {
  const auto started = [] {
    Cmd c = command({}, "/bin/true", {});
    base::Status st = start(c);
    if (st) st = wait(c);
    return st;
  };
  const auto taskThread = [] {
    std::atomic<bool> done{false};
    std::thread::id ran;
    spawnTask([&] {
      ran = std::this_thread::get_id();
      done = true;
    });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return done.load(); }));
    joinTasks();  // closes the task list as Shutdown does
    Open();
    return ran;
  };
  Shutdown();
  const base::Status refused = started();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().What(), "the program is shutting down");
  EXPECT_EQ(taskThread(), std::this_thread::get_id()) << "after a shutdown a task runs in place";
  Shutdown();
  Open();
  EXPECT_TRUE(started()) << "opened again, an encoder starts";
  EXPECT_NE(taskThread(), std::this_thread::get_id()) << "opened again, a task has a thread of its own";
}

}  // namespace
}  // namespace movie
