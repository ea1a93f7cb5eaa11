// The STL that streams to disk: a deep solid written in a process whose
// address space barely exceeds what it already uses, the refusal when the
// copies would not fit the free space, and a size limit hit midway that
// leaves no partial file and the previous latest copy as it was.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/file.h"
#include "export/fixture_test.h"
#include "export/formats.h"
#include "export/stl/stl.h"
#include "mesh/model.h"
#include "testsupport.h"

namespace exporter {
namespace {

// A w × h block of one layer, depth cells deep.
mesh::Model block(int w, int h, int depth) {
  // Paints the canvas from corner to corner in one opaque grey, so every cell is filled before the
  // depth is set.
  auto d = doc::New(w, h);
  testing::paint(*d, 0, 0, 0, w - 1, h - 1, {90, 90, 90, 255});
  d->Layers[0]->Depth = depth;
  return mesh::Build(*d);
}

// The process's virtual size in bytes.
uint64_t addressSpace() {
  // /proc/self/statm begins with the total program size in pages, so the first number times the
  // page size gives bytes; a failed read leaves 0.
  std::ifstream f("/proc/self/statm");
  uint64_t pages = 0;
  f >> pages;
  return pages * uint64_t(::sysconf(_SC_PAGESIZE));
}

// Runs fn in a child process and answers its exit status (0: it passed).
template <class Fn>
int inChild(Fn&& fn) {
  // Every stdio buffer is flushed before the fork, so output buffered earlier is not written
  // twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // _exit ends the child with fn's answer without running atexit handlers or static destructors in
  // the copied process.
  if (pid == 0) ::_exit(fn());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal answers 128 plus the signal number, the shell's convention, so it
  // never reads as 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Binary STL keeps its triangle count as a little-endian 32-bit integer in bytes 80 to 83, right
// after the 80-byte header; shorter data answers 0.
uint32_t countField(const std::vector<uint8_t>& b) {
  return b.size() < 84 ? 0 : uint32_t(b[80]) | uint32_t(b[81]) << 8 | uint32_t(b[82]) << 16 | uint32_t(b[83]) << 24;
}

TEST(STLStream, ADeepSolidNeedsNoMoreMemoryThanAPiece) {
  const mesh::Model m = block(3, 3, 1 << 14);
  ASSERT_EQ(stl::Triangles(*m.Columns), 786468);
  testsupport::TempDir tmp("vorlie-stl");
  const Targets t{tmp.Join("a"), tmp.Join("latest/a")};
  const int status = inChild([&] {
    rlimit lim{};
    // The limit is the address space already in use plus 16 MiB (16 << 20 bytes), far below the 39
    // MB file, so an export that built the whole file in memory would fail.
    lim.rlim_cur = lim.rlim_max = addressSpace() + (16u << 20);
    // Exit codes: 2 when the limit cannot be set, 1 when the export fails (its message goes to
    // stderr), 0 when it succeeds.
    if (::setrlimit(RLIMIT_AS, &lim) != 0) return 2;
    auto r = STL(t, m);
    if (!r) std::fprintf(stderr, "%s\n", r.error().What().c_str());
    return r ? 0 : 1;
  });
  ASSERT_EQ(status, 0) << "the export ran out of memory or failed";
  for (const std::string& stem : t.Stems()) {
    auto bytes = base::ReadFile(stem + ".stl");
    ASSERT_TRUE(bytes.has_value());
    // Binary STL is 84 header bytes plus 50 per triangle: 84 + 786468 × 50 = 39,323,484.
    EXPECT_EQ(bytes->size(), 39323484u);
    EXPECT_EQ(countField(*bytes), 786468u);
  }
  if (!testsupport::HaveTool("admesh")) GTEST_SKIP() << "admesh is not installed (scripts/deps.sh --test)";
  std::string out;
  ASSERT_EQ(testsupport::Run("admesh " + testsupport::ShellQuote(t.Archive + ".stl") + " 2>&1", &out), 0);
  const std::string label = "Number of facets                 :";
  const size_t at = out.find(label);
  ASSERT_NE(at, std::string::npos) << out;
  // atol skips the spaces after the label and reads the facet count admesh printed.
  EXPECT_EQ(std::atol(out.c_str() + at + label.size()), 786468) << out;
}

TEST(STLStream, ChunksAreAtMostAMebibyte) {
  const mesh::Model m = block(16, 16, 256);
  size_t biggest = 0, total = 0;
  ASSERT_TRUE(stl::Write(*m.Columns, m.Place(), [&](std::span<const uint8_t> b) -> base::Status {
                biggest = std::max(biggest, b.size());
                total += b.size();
                return {};
              }).has_value());
  EXPECT_LE(biggest, stl::kChunk);
  EXPECT_GT(total, stl::kChunk) << "big enough to need several pieces";
  // The pieces together must add up to exactly FileSize for the triangle count, so nothing is
  // dropped or repeated.
  EXPECT_EQ(total, stl::FileSize(stl::Triangles(*m.Columns)));
  // The sink's first error stops the writer and comes back.
  int calls = 0;
  auto st = stl::Write(*m.Columns, m.Place(), [&](std::span<const uint8_t>) -> base::Status {
    // Only the second piece fails; calls staying at 2 shows the writer made no call after the
    // error.
    return ++calls == 2 ? base::Fail("disk on fire") : base::Status{};
  });
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().What(), "disk on fire");
  EXPECT_EQ(calls, 2);
}

TEST(STLStream, RefusedWhenTheCopiesWouldNotFit) {
  // 1,084 = 84 + 50 × 20, so one copy shows as 1.1 KB and the two copies, archive and latest, need
  // 2,168 bytes.
  const mesh::Model m = block(1, 1, 1);  // 1,084 bytes
  testsupport::TempDir tmp("vorlie-stl");
  const Targets t{tmp.Join("a"), tmp.Join("latest/a")};
  SetFreeSpaceForTesting([](const std::string&) -> std::optional<uint64_t> { return 2000; });
  auto r = STL(t, m);
  // The hook is cleared before any assertion, so a failing one cannot leave the fake free space in
  // place.
  SetFreeSpaceForTesting(nullptr);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "stl: the solid needs 1.1 KB for each copy and the exports folder has 2.0 KB free");
  EXPECT_TRUE(testsupport::ListDir(tmp.Path()).empty()) << "nothing written";
  // 2,168 is exactly two copies of 1,084 bytes, so free space equal to the need must be accepted.
  SetFreeSpaceForTesting([](const std::string&) -> std::optional<uint64_t> { return 2168; });
  EXPECT_TRUE(STL(t, m).has_value()) << "two copies fit exactly";
  SetFreeSpaceForTesting(nullptr);
  EXPECT_EQ(byteSize(684), "684 bytes");
  // 684 stays in bytes and 1,700,000,000 reads as 1.7 GB: units of 1000 with one decimal.
  EXPECT_EQ(byteSize(1700000000), "1.7 GB");
}

TEST(STLStream, ASizeLimitMidwayLeavesNoPartialFile) {
  testsupport::TempDir tmp("vorlie-stl");
  const Targets small{tmp.Join("2025_a"), tmp.Join("latest/a")};
  ASSERT_TRUE(STL(small, block(2, 2, 1)).has_value());
  const auto before = base::ReadFile(small.Latest + ".stl");
  ASSERT_TRUE(before.has_value());
  const Targets big{tmp.Join("2026_a"), tmp.Join("latest/a")};
  const mesh::Model m = block(3, 3, 1 << 10);  // about 2.5 MB
  const int status = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    // With SIGXFSZ ignored, writing past 200,000 bytes fails with EFBIG instead of killing the
    // child; the solid crosses that limit midway.
    lim.rlim_cur = lim.rlim_max = 200000;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
    auto r = STL(big, m);
    if (r) return 1;
    std::fprintf(stderr, "%s\n", r.error().What().c_str());
    // 1 means the export wrongly succeeded and 3 that it failed elsewhere; the failure must name
    // the archive file, which is written before the latest copy.
    return r.error().What().starts_with("writing " + big.Archive + ".stl: ") ? 0 : 3;
  });
  ASSERT_EQ(status, 0);
  // Only the earlier archive and the latest folder remain: no 2026_a.stl and no temporary beside
  // it.
  EXPECT_EQ(testsupport::ListDir(tmp.Path()), (std::vector<std::string>{"2025_a.stl", "latest"}))
      << "no file under the final name, no temporary left";
  EXPECT_EQ(testsupport::ListDir(tmp.Join("latest")), (std::vector<std::string>{"a.stl"}));
  // value_or turns a missing file into empty bytes, which compare unequal instead of throwing.
  EXPECT_EQ(base::ReadFile(small.Latest + ".stl").value_or(std::vector<uint8_t>{}), *before)
      << "the previous latest copy is kept";
}

}  // namespace
}  // namespace exporter
