// The encoder registry: start, wait, kill, StopAll and run.
#include "movie/process.h"

#include <gtest/gtest.h>

#include <thread>

#include "movie/test_fakes.h"

namespace movie {
namespace {

using testing::FakeProgram;

TEST(Registry, RunKeepsOutputAndErrorsInOrder) {
  testsupport::TempDir dir;
  const std::string p = FakeProgram(dir.Path(), "mix", "printf a1; printf ' b2' >&2; printf ' a3'; exit 4");
  // A default token never requests a stop, so only the program's exit ends the run.
  const RunOutput r = run({}, p, {});
  EXPECT_EQ(r.output, "a1 b2 a3");
  ASSERT_FALSE(r.status.has_value());
  // A nonzero exit is an error, while the output gathered so far is still returned.
  EXPECT_EQ(r.status.error().msg, "exit status 4");
  EXPECT_EQ(runningCount(), 0u);
}

TEST(Registry, AProgramThatCannotStartLeavesTheRegistryAsItWas) {
  testsupport::TempDir dir;
  Cmd sleeper = command({}, FakeProgram(dir.Path(), "sleeper", "exec sleep 30"), {});
  ASSERT_TRUE(start(sleeper).has_value());
  ASSERT_EQ(runningCount(), 1u);
  Cmd missing = command({}, dir.Join("no-such-encoder"), {});
  // The failed start leaves only the sleeper registered.
  EXPECT_FALSE(start(missing).has_value());
  EXPECT_EQ(runningCount(), 1u);
  killCmd(sleeper);
  EXPECT_EQ(runningCount(), 0u);
  killCmd(sleeper);  // twice: nothing more happens
  // A null command is accepted too.
  killCmd(nullptr);
}

TEST(Registry, StopAllKillsEveryRunningEncoder) {
  StopAll();  // an empty registry: nothing happens
  testsupport::TempDir dir;
  const std::string p = FakeProgram(dir.Path(), "sleeper", "exec sleep 30");
  Cmd a = command({}, p, {}), b = command({}, p, {});
  ASSERT_TRUE(start(a).has_value());
  ASSERT_TRUE(start(b).has_value());
  // The pids are read while the processes run, to check after the waits that both are gone.
  const int pa = a->proc->Pid(), pb = b->proc->Pid();
  base::Status wa, wb;
  // StopAll only kills; these waits reap the processes and remove them from the registry.
  std::thread ta([&] { wa = wait(a); }), tb([&] { wb = wait(b); });
  StopAll();
  ta.join();
  tb.join();
  for (const base::Status* w : {&wa, &wb}) {
    ASSERT_FALSE(w->has_value());
    // SIGKILL shows in the wait status as this message.
    EXPECT_EQ(w->error().msg, "signal: killed");
  }
  EXPECT_EQ(runningCount(), 0u);
  EXPECT_FALSE(testing::ProcessAlive(pa));
  EXPECT_FALSE(testing::ProcessAlive(pb));
}

TEST(Registry, ACommandStoppedBeforeItStartsNeverStarts) {
  testsupport::TempDir dir;
  Cmd c = command({}, FakeProgram(dir.Path(), "sleeper", "exec sleep 30"), {});
  // Stopping a command before start marks it stopped, so start refuses it.
  signalStop(c);
  EXPECT_FALSE(start(c).has_value());
  EXPECT_EQ(runningCount(), 0u);
  std::stop_source src;
  src.request_stop();
  EXPECT_FALSE(run(src.get_token(), c->path, {}).status.has_value()) << "an ended token starts nothing";
}

}  // namespace
}  // namespace movie
