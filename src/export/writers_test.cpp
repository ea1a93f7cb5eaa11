// What every export writer shares: a refusal writes nothing, the same
// drawing gives the same bytes under both stems, a blocked latest folder
// keeps the archive copy, and a write cut short leaves no partial file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

#include "base/file.h"
#include "export/fixture_test.h"
#include "export/formats.h"
#include "export/pictures.h"
#include "testsupport.h"

namespace exporter {
namespace {

using run = std::function<base::Result<std::string>(const Targets&)>;

// One export writer under test, with the files it makes and the refusal it must give on empty
// input.
struct writer {
  const char* name;
  std::vector<std::string> suffixes;  // files under each stem, the main one first
  run full;                           // on the fixture drawing
  run empty;                          // on an empty canvas (or picture, or scene)
  const char* refusal;
  bool namesSiblings = false;         // its texts name the files beside them
};

// One set of inputs for every writer; members are built in declaration order, so d exists before m
// is built from it, and blank before none.
struct drawings {
  std::unique_ptr<doc::Document> d = testing::twoLayers();
  mesh::Model m = mesh::Build(*d);
  std::unique_ptr<doc::Document> blank = doc::New(8, 6);
  mesh::Model none = mesh::Build(*blank);
  std::unique_ptr<doc::Document> sizeless = doc::New(0, 6);
  // 5 × 4 pixels whose bytes are i × 7 modulo 256 (byte 40 is 280, stored as 24), so neighbouring
  // pixels differ.
  rl::Image picture = [] {
    rl::Image p;
    p.width = 5, p.height = 4;
    p.data.assign(5 * 4 * 4, 0);
    for (size_t i = 0; i < p.data.size(); i++) p.data[i] = uint8_t(i * 7);
    return p;
  }();
  // An 8 × 6 scene on white paper holding one filled three-point subpath.
  vector::Scene scene = [] {
    vector::Scene s;
    s.W = 8, s.H = 6;
    s.Paper = {255, 255, 255, 255};
    vector::Shape sh;
    sh.Subpaths = {{{1, 1}, {5, 1}, {5, 4}}};
    sh.Fill = {10, 20, 30, 255};
    s.Shapes = {sh};
    return s;
  }();
};

// The lambdas hold w by reference, so the list is only good while those drawings live; each test
// keeps them for its whole loop. The refusal texts equal kErrEmptyCanvas, kErrNoPixels and
// kErrNoShapes.
std::vector<writer> writers(const drawings& w) {
  return {
      {"OBJ", {".obj", ".mtl", ".atlas.png"}, [&](const Targets& t) { return OBJ(t, w.m, *w.d, Stance::AsDesigned); },
       [&](const Targets& t) { return OBJ(t, w.none, *w.blank, Stance::AsDesigned); },
       "nothing to export: the canvas is empty", true},
      {"block model", {".bbmodel"},
       [&](const Targets& t) { return Blockbench(t, "fixture", w.m, *w.d, Stance::AsDesigned); },
       [&](const Targets& t) { return Blockbench(t, "fixture", w.none, *w.blank, Stance::AsDesigned); },
       "nothing to export: the canvas is empty"},
      {"PNG", {".png"}, [&](const Targets& t) { return PNG(t, *w.d); },
       [&](const Targets& t) { return PNG(t, *w.sizeless); }, "nothing to export: the picture has no pixels in it"},
      {"picture", {".view.png"}, [&](const Targets& t) { return Image(t, ".view.png", w.picture); },
       [&](const Targets& t) { return Image(t, ".view.png", rl::Image{}); },
       "nothing to export: the picture has no pixels in it"},
      {"SVG", {".svg"}, [&](const Targets& t) { return SVG(t, w.scene); },
       [&](const Targets& t) { return SVG(t, vector::Scene{}); }, "nothing to export: there is nothing in the drawing"},
      {"STL", {".stl"}, [&](const Targets& t) { return STL(t, w.m); }, [&](const Targets& t) { return STL(t, w.none); },
       "nothing to export: the canvas is empty"},
  };
}

// Every file under dir, by path relative to it, with its bytes.
std::map<std::string, std::vector<uint8_t>> files(const std::string& dir) {
  // Walks the tree with a stack of relative paths, "" standing for dir itself: folders go on the
  // stack and files are read, so the map holds files only.
  std::map<std::string, std::vector<uint8_t>> out;
  std::vector<std::string> todo{""};
  while (!todo.empty()) {
    const std::string rel = todo.back();
    todo.pop_back();
    for (const std::string& name : testsupport::ListDir(rel.empty() ? dir : dir + "/" + rel)) {
      const std::string r = rel.empty() ? name : rel + "/" + name;
      if (base::IsDir(dir + "/" + r)) todo.push_back(r);
      else out[r] = *base::ReadFile(dir + "/" + r);
    }
  }
  return out;
}

// bytes with every from replaced by to.
std::vector<uint8_t> renamed(const std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains from is not matched
  // again; with from "2026-01-02_030405_x" and to "x", every archive name becomes the latest one.
  std::string text(bytes.begin(), bytes.end());
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return {text.begin(), text.end()};
}

// Each writer refuses its empty input and the temporary folder stays empty: not even the exports
// folder is made.
TEST(Writers, RefusalsWriteNothing) {
  drawings w;
  for (const writer& wr : writers(w)) {
    SCOPED_TRACE(wr.name);
    testsupport::TempDir tmp("vorlie-export");
    auto r = wr.empty({tmp.Join("exports/a"), tmp.Join("exports/latest/a")});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().What(), wr.refusal);
    EXPECT_TRUE(testsupport::ListDir(tmp.Path()).empty());
  }
}

TEST(Writers, SameDrawingSameBytesUnderBothStems) {
  drawings w;
  for (const writer& wr : writers(w)) {
    SCOPED_TRACE(wr.name);
    testsupport::TempDir tmp("vorlie-export");
    const Targets t{tmp.Join("exports/2026-01-02_030405_x"), tmp.Join("exports/latest/x")};
    auto first = wr.full(t);
    ASSERT_TRUE(first.has_value()) << first.error().What();
    // The answer is the archive path with the main suffix.
    EXPECT_EQ(*first, t.Archive + wr.suffixes[0]);
    const auto once = files(tmp.Path());
    // Two copies of each file and nothing else, so no temporaries are left.
    EXPECT_EQ(once.size(), 2 * wr.suffixes.size());
    for (const std::string& s : wr.suffixes) {
      ASSERT_TRUE(once.count("exports/2026-01-02_030405_x" + s)) << s;
      ASSERT_TRUE(once.count("exports/latest/x" + s)) << s;
      EXPECT_FALSE(once.at("exports/latest/x" + s).empty()) << s;
      // Texts that name their siblings name them by the stem's last element.
      std::vector<uint8_t> archive = once.at("exports/2026-01-02_030405_x" + s);
      // OBJ texts name their siblings under their own stem, so the archive copy matches the latest
      // once that stem becomes x.
      if (wr.namesSiblings) archive = renamed(archive, "2026-01-02_030405_x", "x");
      EXPECT_EQ(archive, once.at("exports/latest/x" + s)) << s;
    }
    // A second export to the same stems replaces every file with the same bytes and adds none.
    ASSERT_TRUE(wr.full(t).has_value());
    EXPECT_EQ(files(tmp.Path()), once);
  }
}

TEST(Writers, BlockedLatestFolderKeepsTheArchive) {
  drawings w;
  for (const writer& wr : writers(w)) {
    SCOPED_TRACE(wr.name);
    testsupport::TempDir tmp("vorlie-export");
    // blocked is a plain file, so creating blocked/latest must fail.
    ASSERT_TRUE(base::WriteFileAtomic(tmp.Join("blocked"), std::string_view("a file")).has_value());
    auto r = wr.full({tmp.Join("out/a"), tmp.Join("blocked/latest/a")});
    ASSERT_FALSE(r.has_value());
    // The archive stem comes first, so the error comes from the latest folder after every archive
    // file already exists.
    EXPECT_EQ(r.error().What().rfind("creating " + tmp.Join("blocked/latest") + ": ", 0), 0u) << r.error().What();
    for (const std::string& s : wr.suffixes) EXPECT_TRUE(base::Exists(tmp.Join("out/a" + s))) << s;
  }
}

// Runs the writer in a child process that may write at most limit bytes to
// any file (SIGXFSZ ignored, so the write fails with EFBIG); returns the
// child's error text.
std::string cutShort(const writer& wr, const Targets& t, rlim_t limit) {
  // The pipe carries the child's message back; the child always exits 0, so "written" or the
  // failure text alone tells the outcome.
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and hard limits are limit bytes.
    const rlimit lim{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    auto r = wr.full(t);
    const std::string msg = r ? "written" : r.error().What();
    (void)!::write(fds[1], msg.data(), msg.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string msg;
  char buf[512];
  // The parent has closed its write end, so reading ends at end of file once the child exits.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal, such as SIGXFSZ had it not been ignored, fails here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return msg;
}

TEST(Writers, WriteCutShortLeavesNoPartialFile) {
  drawings w;
  for (const writer& wr : writers(w)) {
    SCOPED_TRACE(wr.name);
    // good receives a complete export as the reference, and tmp the one that is cut short.
    testsupport::TempDir good("vorlie-export"), tmp("vorlie-export");
    const Targets ok{good.Join("a"), good.Join("latest/a")}, t{tmp.Join("a"), tmp.Join("latest/a")};
    ASSERT_TRUE(wr.full(ok).has_value());
    const auto complete = files(good.Path());
    // A previous export under the latest stem stays whole.
    for (const std::string& s : wr.suffixes)
      ASSERT_TRUE(base::WriteFileAtomic(t.Latest + s, std::string_view("previous")).has_value());
    const rlim_t limit = 100;  // below every first file of a writer
    const std::string err = cutShort(wr, t, limit);
    // The failure names a file under tmp and carries the system's text for EFBIG.
    EXPECT_EQ(err.rfind("writing " + tmp.Path() + "/", 0), 0u) << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    for (const auto& [rel, bytes] : files(tmp.Path())) {
      // A latest file still holding the eight bytes of "previous" was left alone.
      if (rel.rfind("latest/", 0) == 0 && bytes == std::vector<uint8_t>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}) continue;
      // Any other file must be one the complete export also wrote, with the same bytes, so a
      // partial or temporary file fails here.
      ASSERT_TRUE(complete.count(rel)) << "left behind: " << rel;
      EXPECT_EQ(bytes, complete.at(rel)) << "partial: " << rel;
    }
  }
}

}  // namespace
}  // namespace exporter
