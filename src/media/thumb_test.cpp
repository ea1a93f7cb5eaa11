// The thumbnail cache against a real library folder: thumbnail sizes and
// sampling, the compact index, freshness by source size and modification
// time (touching one picture re-queues only that one), time slices,
// retirement of removed pictures, and recovery from damaged files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/json.h"
#include "base/test_hostile.h"
#include "imgedit/imgedit.h"
#include "media/library.h"
#include "media/test_util.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace media {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

using testsupport::HaveTool;

// The standard output of a command line.
std::string Capture(const std::string& cmd) {
  std::string out;
  // Run must exit with 0, and the failing command is printed if it does not; the output is
  // returned either way, so the caller's comparison also reports a mismatch.
  EXPECT_EQ(testsupport::Run(cmd, &out), 0) << cmd;
  return out;
}

// Sets a file's modification time (nanoseconds since 1970).
void SetMod(const std::string& path, int64_t ns) {
  // For utimensat the first timespec is the access time, left alone by UTIME_OMIT, and the second
  // is the modification time split into whole seconds and the remaining nanoseconds:
  // 1'700'000'000'123'456'789 becomes 1'700'000'000 s and 123'456'789 ns.
  timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class ThumbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty temp path would turn lib_ and thumbs_ into "/media" and "/cache/thumbs" at the file
    // system root.
    ASSERT_FALSE(tmp_.Path().empty());
    root_ = tmp_.Path();
    // The library and the cache are sibling folders under one root, so a test can put other
    // folders, such as Pictures, right beside them.
    lib_ = root_ + "/media";
    thumbs_ = root_ + "/cache/thumbs";
  }

  // A library of the given pictures (id from the name), without a cache.
  void Fill(const std::vector<std::pair<std::string, rl::Image>>& pics) {
    // No cache is attached here, so adding pictures queues nothing and leaves no cache files
    // behind.
    Library lib = NewIn(lib_);
    for (const auto& [name, img] : pics) ASSERT_TRUE(lib.AddImage(name, &img, RoleBrush).has_value());
  }

  // The library reopened with the cache reopened over it.
  Library Open() {
    // Each Open builds a new library and a new cache over the same folders, so whatever the cache
    // knows comes from its files on disk.
    Library lib = NewIn(lib_);
    lib.UseThumbs(NewThumbsIn(thumbs_));
    return lib;
  }

  static void Drain(Thumbs& t) {
    // StepFor reports whether jobs remain after its slice. The cap of 1000 rounds keeps a cache
    // that never runs dry from hanging the test.
    for (int i = 0; i < 1000 && t.StepFor(4ms); ++i) {
    }
  }

  testsupport::TempDir tmp_{"thumbs-test"};
  std::string root_, lib_, thumbs_;
};

TEST_F(ThumbsTest, ThumbnailSizesAndSampling) {
  // Expected sizes keep the aspect ratio with the longest side at most 256: 512×128 becomes 256×64
  // and 16×512 becomes 8×256. The 300×1 line would scale to 0.85 rows and keeps 1. The 100×40
  // picture already fits and stays as it is.
  const rl::Image small = Noise(100, 40, 1), wide = Noise(512, 128, 2), line = Noise(300, 1, 3),
                  tall = Noise(16, 512, 4);
  Fill({{"small", small}, {"wide", wide}, {"line", line}, {"tall", tall}});
  Library lib = Open();
  Thumbs& t = *lib.Thumbs();
  // With no index on disk yet, every library picture is queued.
  EXPECT_EQ(t.Pending(), 4);
  Drain(t);
  EXPECT_EQ(t.Pending(), 0);
  struct Case {
    std::string id;
    int w, h;
  };
  for (const Case& c : std::vector<Case>{{"small", 100, 40}, {"wide", 256, 64}, {"line", 256, 1}, {"tall", 8, 256}}) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(t.Ready(c.id));
    auto img = t.Load(c.id);
    ASSERT_TRUE(img.has_value()) << img.error().What();
    EXPECT_EQ(img->width, c.w);
    EXPECT_EQ(img->height, c.h);
    EXPECT_EQ(t.Entry(c.id)->W, c.w);
    EXPECT_EQ(t.Entry(c.id)->H, c.h);
    // identify is optional; when present it checks the PNG on disk independently of the cache's
    // own decoder.
    if (HaveTool("identify")) {
      EXPECT_EQ(Capture("identify -format '%w %h' " + testsupport::ShellQuote(thumbs_ + "/" + c.id + ".png")),
                std::to_string(c.w) + " " + std::to_string(c.h));
    }
  }
  // Not shrunk: copied pixel for pixel. Shrunk: the bilinear resampler's
  // output for the whole picture.
  EXPECT_EQ(t.Load("small")->data, small.data);
  // The expected pixels come from rendering the whole 512×128 picture at 256×64 with smoothing on.
  imgedit::Transform tr;
  tr.Crop = imgedit::FullCrop(512, 128, 0);
  tr.OutW = 256;
  tr.OutH = 64;
  tr.Smooth = true;
  EXPECT_EQ(t.Load("wide")->data, imgedit::Render(&wide, tr)->data);
}

TEST_F(ThumbsTest, IndexIsCompactAndKeepsAnUnchangedLibraryIdle) {
  Fill({{"a", Noise(10, 10, 1)}, {"b", Noise(20, 5, 2)}});
  {
    Library lib = Open();
    Drain(*lib.Thumbs());
  }
  auto text = base::ReadFileText(thumbs_ + "/index.json");
  ASSERT_TRUE(text.has_value());
  // The index must be compact JSON, with no newlines and no spaces.
  EXPECT_EQ(text->find('\n'), std::string::npos);
  EXPECT_EQ(text->find(' '), std::string::npos);
  auto j = base::ParseJson(*text);
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ((*j)["version"], 1);
  ASSERT_EQ((*j)["entries"].size(), 2u);
  const base::Json& e = (*j)["entries"][0];
  EXPECT_EQ(e["id"], "a");
  struct stat st {};
  ASSERT_EQ(stat((lib_ + "/a.png").c_str(), &st), 0);
  // Freshness is recorded as the source's byte size and its modification time to the nanosecond;
  // the time is stored as text and parsed back here.
  EXPECT_EQ(e["srcSize"], int64_t(st.st_size));
  EXPECT_EQ(detail::ParseNanoTime(e["srcTime"].get<std::string>()),
            int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
  EXPECT_EQ(e["w"], 10);
  EXPECT_EQ(e["h"], 10);
  if (HaveTool("jq")) {
    EXPECT_EQ(Capture("jq -c '[.version, (.entries | map(.id))]' " + testsupport::ShellQuote(thumbs_ + "/index.json")), "[1,[\"a\",\"b\"]]\n");
  }

  Library again = Open();
  // A reopen over unchanged sources queues nothing, so the first step already reports no work.
  EXPECT_EQ(again.Thumbs()->Pending(), 0);
  EXPECT_FALSE(again.Thumbs()->StepFor(4ms));
}

TEST_F(ThumbsTest, TouchingOneSourceRequeuesOnlyThatPicture) {
  Fill({{"a", Noise(10, 10, 1)}, {"b", Noise(10, 10, 2)}, {"c", Noise(10, 10, 3)}});
  Library lib = Open();
  Thumbs& t = *lib.Thumbs();
  Drain(t);
  const int64_t revB = *t.Rev("b");

  // A new modification time, same size.
  SetMod(lib_ + "/b.png", 1'700'000'000'123'456'789);
  std::vector<ThumbSource> all;
  for (const auto& it : lib.All()) all.push_back({it->ID, lib.PathFor(it->ID)});
  t.Refresh(all);
  // Only b changed, so only b is queued. One step with a zero budget still renders that job and
  // empties the queue, which is why StepFor returns false.
  EXPECT_EQ(t.Pending(), 1);
  EXPECT_FALSE(t.StepFor(0ns));
  const int64_t revB2 = *t.Rev("b");
  EXPECT_NE(revB2, revB);
  struct stat st {};
  ASSERT_EQ(stat((lib_ + "/b.png").c_str(), &st), 0);
  // The revision is the source's modification time in nanoseconds XORed with its byte size.
  EXPECT_EQ(revB2, 1'700'000'000'123'456'789 ^ int64_t(st.st_size));

  // Replaced by a file of another size (same time): queued again.
  const rl::Image bigger = Noise(30, 30, 9);
  ASSERT_TRUE(base::WriteFileAtomic(lib_ + "/c.png", *rl::EncodePNG(bigger)));
  // The new c keeps the recorded time, so only its size differs; a size change alone is enough to
  // requeue it.
  SetMod(lib_ + "/c.png", t.Entry("c")->SrcTime);
  t.Refresh(all);
  EXPECT_EQ(t.Pending(), 1);
  Drain(t);
  EXPECT_EQ(t.Entry("c")->W, 30);

  // Survives a reopen: nothing to do.
  t.Close();
  Library again = Open();
  EXPECT_EQ(again.Thumbs()->Pending(), 0);
  EXPECT_EQ(*again.Thumbs()->Rev("b"), revB2);
}

TEST_F(ThumbsTest, EveryStepRendersAtLeastOneJob) {
  // Each of the three 300×300 pictures is one job.
  Fill({{"a", Noise(300, 300, 1)}, {"b", Noise(300, 300, 2)}, {"c", Noise(300, 300, 3)}});
  Library lib = Open();
  Thumbs& t = *lib.Thumbs();
  ASSERT_EQ(t.Pending(), 3);
  EXPECT_TRUE(t.StepFor(0ns));
  EXPECT_EQ(t.Pending(), 2);
  // The index is not written while jobs remain.
  EXPECT_FALSE(base::Exists(thumbs_ + "/index.json"));  // written when the queue runs dry
  // A negative budget acts like zero: exactly one job is rendered.
  EXPECT_TRUE(t.StepFor(-5ms));
  EXPECT_EQ(t.Pending(), 1);
  // The last job empties the queue, so the step returns false and the index is written now.
  EXPECT_FALSE(t.StepFor(0ns));
  EXPECT_TRUE(base::Exists(thumbs_ + "/index.json"));
  EXPECT_FALSE(t.StepFor(0ns));
}

TEST_F(ThumbsTest, RemovingAPictureRetiresItsThumbnail) {
  Fill({{"a", Noise(10, 10, 1)}, {"b", Noise(10, 10, 2)}});
  Library lib = Open();
  Drain(*lib.Thumbs());
  ASSERT_TRUE(base::Exists(thumbs_ + "/a.png"));
  // Removing a picture deletes its thumbnail file and its entry; b is untouched.
  ASSERT_TRUE(lib.Remove("a"));
  EXPECT_FALSE(base::Exists(thumbs_ + "/a.png"));
  EXPECT_FALSE(lib.Thumbs()->Ready("a"));
  EXPECT_TRUE(lib.Thumbs()->Ready("b"));
  lib.Thumbs()->Close();
  auto j = base::ParseJson(*base::ReadFileText(thumbs_ + "/index.json"));
  ASSERT_EQ((*j)["entries"].size(), 1u);
  EXPECT_EQ((*j)["entries"][0]["id"], "b");

  // Adding queues the new picture only.
  const rl::Image pic = Noise(4, 4, 5);
  // The cache still queues new pictures after Close, and it queues only the new one.
  ASSERT_TRUE(lib.AddImage("c", &pic, RoleBrush).has_value());
  EXPECT_EQ(lib.Thumbs()->Pending(), 1);
}

TEST_F(ThumbsTest, DamagedFilesAreRenderedAgain) {
  Fill({{"a", Noise(10, 10, 1)}, {"b", Noise(10, 10, 2)}});
  {
    Library lib = Open();
    Drain(*lib.Thumbs());
  }
  // A thumbnail deleted by hand: the load fails with the system's error, and
  // the next refresh queues the picture again.
  ASSERT_EQ(std::remove((thumbs_ + "/a.png").c_str()), 0);
  Library lib = Open();
  Thumbs& t = *lib.Thumbs();
  // Opening trusts the index and does not check that thumbnail files exist, so nothing is queued.
  EXPECT_EQ(t.Pending(), 0);
  auto gone = t.Load("a");
  ASSERT_FALSE(gone.has_value());
  EXPECT_TRUE(gone.error().Is(base::ErrKind::NotFound)) << gone.error().What();
  EXPECT_FALSE(t.Ready("a"));
  // The first failed load marks the entry not ready, so a later load reports that there is no
  // thumbnail yet instead of the file error.
  EXPECT_EQ(t.Load("a").error().What(), "media: no thumbnail for \"a\" yet");
  // A damaged thumbnail likewise.
  ASSERT_TRUE(base::WriteFileAtomic(thumbs_ + "/b.png", std::string_view("not a png")));
  EXPECT_FALSE(t.Load("b").has_value());
  EXPECT_FALSE(t.Ready("b"));
  // The failed loads changed only the old cache's memory, so the new cache reads the index as it
  // was.
  lib.UseThumbs(NewThumbsIn(thumbs_));  // the index on disk still lists both
  EXPECT_EQ(lib.Thumbs()->Pending(), 0);
  Thumbs& t2 = *lib.Thumbs();
  (void)t2.Load("a");
  (void)t2.Load("b");
  std::vector<ThumbSource> all = {{"a", lib.PathFor("a")}, {"b", lib.PathFor("b")}};
  t2.Refresh(all);
  // Both loads failed, so both entries are stale and Refresh queues both again.
  EXPECT_EQ(t2.Pending(), 2);
  Drain(t2);
  EXPECT_TRUE(t2.Load("a").has_value());
  EXPECT_TRUE(t2.Load("b").has_value());
}

TEST_F(ThumbsTest, UnreadableIndexesStartEmpty) {
  Fill({{"a", Noise(10, 10, 1)}});
  {
    Library lib = Open();
    Drain(*lib.Thumbs());
  }
  const std::string index = thumbs_ + "/index.json";
  auto good = *base::ReadFileText(index);
  std::string v2 = good;
  // 11 is the length of "\"version\":1" in the compact text.
  v2.replace(v2.find("\"version\":1"), 11, "\"version\":2");
  // An unknown version, cut-off JSON, an array and an empty file all give an empty cache, so a is
  // queued again.
  for (const std::string& text : {v2, std::string("{"), std::string("[]"), std::string("")}) {
    ASSERT_TRUE(base::WriteFileAtomic(index, std::string_view(text)));
    Library lib = Open();
    EXPECT_EQ(lib.Thumbs()->Pending(), 1) << text;
    EXPECT_FALSE(lib.Thumbs()->Ready("a"));
  }
  // A source that cannot be read is skipped without a job.
  Thumbs t(thumbs_);
  // This source does not exist, so Refresh adds no job for it.
  std::vector<ThumbSource> missing = {{"z", lib_ + "/z.png"}};
  t.Refresh(missing);
  EXPECT_EQ(t.Pending(), 0);
  // A switched-off cache does nothing.
  Thumbs off;
  off.Refresh(missing);
  EXPECT_EQ(off.Pending(), 0);
  EXPECT_FALSE(off.StepFor(4ms));
  EXPECT_FALSE(off.Load("a").has_value());
  off.Close();
}

TEST(ThumbTime, NanosecondTimesRoundTrip) {
  struct Case {
    int64_t ns;
    std::string text;
  };
  // The fraction is printed only as far as its last nonzero digit (.5, not .500000000). The time
  // -1 lands one nanosecond before zero rather than being cut toward zero.
  const std::vector<Case> cases = {
      {0, "1970-01-01T00:00:00Z"},
      {1'700'000'000'123'456'789, "2023-11-14T22:13:20.123456789Z"},
      {1'700'000'000'500'000'000, "2023-11-14T22:13:20.5Z"},
      {-1, "1969-12-31T23:59:59.999999999Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::FormatNanoTime(c.ns), c.text);
    EXPECT_EQ(detail::ParseNanoTime(c.text), c.ns);
  }
  // Any offset reads as the same instant.
  EXPECT_EQ(detail::ParseNanoTime("2023-11-15T00:13:20.123456789+02:00"), 1'700'000'000'123'456'789);
  // Digits past the ninth are dropped, not rounded: ...7891 reads as ...789.
  EXPECT_EQ(detail::ParseNanoTime("2023-11-14T22:13:20.1234567891Z"), 1'700'000'000'123'456'789);
  // Text that is not a time gives an empty optional.
  EXPECT_FALSE(detail::ParseNanoTime("yesterday").has_value());
}

}  // namespace
}  // namespace media

namespace media {
namespace {

// An index entry can name any id; only one that is a plain file name ever
// reaches the disk. The user's pictures next to the cache are never touched.
TEST_F(ThumbsTest, IndexIdsThatAreNotFileNamesNeverReachTheDisk) {
  const std::string pictures = root_ + "/Pictures";
  ASSERT_TRUE(base::WriteFileAtomic(pictures + "/holiday.png", std::string_view("precious")));
  ASSERT_TRUE(base::WriteFileAtomic(thumbs_ + "/stray.png", std::string_view("old thumb")));
  // The length 8 keeps the embedded NUL in the id. Of the eight ids, only "stray" is a plain file
  // name.
  const std::string ids[] = {"../../Pictures/holiday", "../../../../../../" + pictures.substr(1) + "/holiday",
                             pictures + "/holiday", "a/b", std::string("holi\0day", 8), "..", ".hidden", "stray"};
  base::Json entries = base::Json::array();
  for (const std::string& id : ids)
    entries.push_back({{"id", id}, {"srcSize", 1}, {"srcTime", "2026-01-02T03:04:05Z"}, {"w", 8}, {"h", 8}});
  ASSERT_TRUE(base::WriteFileAtomic(thumbs_ + "/index.json",
                                    base::DumpJsonCompact(base::Json{{"version", 1}, {"entries", entries}}).value()));
  Fill({{"sky", Noise(20, 10, 1)}});
  // The first run reads the crafted index; the second run reads the index the first run rewrote on
  // Close.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Library lib = Open();
    Thumbs& t = *lib.Thumbs();
    const std::vector<std::string> notices = t.TakeNotices();
    if (run == 0) {
      EXPECT_EQ(notices, std::vector<std::string>{thumbs_ + "/index.json: 7 entries whose ids are not plain file names "
                                                  "were left out"});
    } else {
      EXPECT_TRUE(notices.empty()) << "the rewritten index holds only good ids";
    }
    for (const std::string& id : ids) {
      // stray's own readiness is not checked, but no id here may load: none of them is a library
      // picture with a rendered thumbnail.
      EXPECT_FALSE(t.Ready(id) && id != "stray");
      EXPECT_FALSE(t.Load(id).has_value());
    }
    Drain(t);
    t.Close();
  }
  EXPECT_EQ(base::ReadFileText(pictures + "/holiday.png").value_or(""), "precious");
  // The stray thumbnail of a picture no longer in the library went; the
  // library's own was made.
  EXPECT_EQ(testsupport::ListDir(thumbs_), (std::vector<std::string>{"index.json", "sky.png"}));
}

TEST_F(ThumbsTest, AnIndexThatIsNotAPlainFileIsSaidAndTheCacheStartsAfresh) {
  ASSERT_TRUE(base::MakeDirs(thumbs_));
  const auto files = testhostile::Make(thumbs_, "hostile", ".json", kThumbIndexLimit + 1);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("the thumbnail index on hostile files");
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    ::unlink((thumbs_ + "/index.json").c_str());
    // The first unlink finds no index and fails, which is harmless. Each round replaces index.json
    // with a symlink to the next candidate.
    ASSERT_EQ(::symlink(f.path.c_str(), (thumbs_ + "/index.json").c_str()), 0);
    Thumbs t(thumbs_);
    const std::vector<std::string> notices = t.TakeNotices();
    // Each candidate gives exactly one notice naming the index path. The cache starts empty, and
    // with no sources it has no jobs.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].starts_with("thumbnails: " + thumbs_ + "/index.json is ")) << notices[0];
    EXPECT_EQ(t.Pending(), 0);
  }
}

}  // namespace
}  // namespace media
