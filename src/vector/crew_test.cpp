// The crew of threads for long passes: every piece done once per step, on
// any number of threads; a piece's exception comes back from Finish and
// leaves the crew ready for the next step; lists joined in order.
#include "vector/crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace vector {
namespace {

TEST(Crew, EveryPieceOnceAStepWhateverTheThreads) {
  for (int threads : {0, 1, 3}) {
    crew team(threads);
    EXPECT_EQ(team.Threads(), threads);
    for (int n : {0, 1, 7, 300}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, " << n << " pieces");
      std::vector<std::atomic<int>> done(size_t(n) + 1);
      team.Start(n, [&](int k) { done[size_t(k)]++; });
      team.Finish();
      for (int k = 0; k < n; k++) ASSERT_EQ(done[size_t(k)].load(), 1) << k;
      EXPECT_EQ(done[size_t(n)].load(), 0);
    }
  }
}

TEST(Crew, APieceThatThrowsIsReportedOnceTheStepIsDoneAndTheNextStepRuns) {
  crew team(2);
  std::atomic<int> done{0};
  team.Start(50, [&](int k) {
    if (k == 17) throw std::runtime_error("piece 17");
    done++;
  });
  EXPECT_THROW(team.Finish(), std::runtime_error);
  EXPECT_EQ(done.load(), 49);
  team.Start(5, [&](int) { done++; });
  EXPECT_NO_THROW(team.Finish());
  EXPECT_EQ(done.load(), 54);
}

TEST(Crew, ListsAreJoinedInOrderAndLetGo) {
  std::vector<std::vector<int>> lists{{1, 2}, {}, {3}, {4, 5, 6}};
  EXPECT_EQ(Joined(lists), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (const auto& l : lists) EXPECT_EQ(l.capacity(), 0u);
}

TEST(Crew, ListsJoinedOnThreadsAreTheSameListsInOrderAndLetGo) {
  for (int threads : {1, 3}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    // Items that can only move, in lists of every length from none up.
    std::vector<std::vector<std::unique_ptr<int>>> lists(40);
    int next = 0;
    for (size_t k = 0; k < lists.size(); k++)
      for (size_t i = 0; i < k % 7; i++) lists[k].push_back(std::make_unique<int>(next++));
    const std::vector<std::unique_ptr<int>> all = Joined(lists, threads);
    ASSERT_EQ(int(all.size()), next);
    for (int i = 0; i < next; i++) ASSERT_TRUE(all[size_t(i)] && *all[size_t(i)] == i) << i;
    for (const auto& l : lists) EXPECT_EQ(l.capacity(), 0u);
  }
}

}  // namespace
}  // namespace vector
