// Tests of the small helpers: paths, files, UTF-8, digests, times, JSON.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/hash.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/timefmt.h"
#include "base/utf8.h"
#include "base/test_hostile.h"
#include "testsupport.h"

namespace base {
namespace {

// Empty and "." elements are dropped, and ".." removes the element before it unless that is itself
// "..". A rooted path drops a leading ".." ("/.." gives "/"), while a relative path keeps it
// ("a/../.." gives ".."). An empty result becomes ".".
TEST(Path, Clean) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},          {"a/b/", "a/b"},   {"a//b", "a/b"},     {"a/./b", "a/b"},   {"a/../b", "b"},
      {"../a", "../a"},   {"a/../..", ".."}, {"/..", "/"},        {"/../a/", "/a"},   {"/", "/"},
      {"./", "."},        {"a/b/../../..", ".."}, {"/a/b/c/../../d", "/a/d"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(CleanPath(in), want) << in;
}

// BaseName strips trailing slashes before taking the last element, so "/a/b/" gives "b". Ext
// searches back only as far as the last slash, so the dot in "x.d/y" does not count. JoinPath
// cleans the joined text, so "/a/" with "../b" gives "/b".
TEST(Path, Elements) {
  EXPECT_EQ(BaseName("/a/b.png"), "b.png");
  EXPECT_EQ(BaseName("/a/b/"), "b");
  EXPECT_EQ(BaseName("/"), "/");
  EXPECT_EQ(DirName("/a/b.png"), "/a");
  EXPECT_EQ(DirName("b.png"), ".");
  EXPECT_EQ(DirName("/b"), "/");
  EXPECT_EQ(Ext("x/y.tar.gz"), ".gz");
  EXPECT_EQ(Ext("x.d/y"), "");
  EXPECT_EQ(JoinPath("/a/", "../b"), "/b");
}

TEST(File, AtomicWriteReplacesAndLeavesNoTemporary) {
  const testsupport::TempDir dir("vorlie-base");
  std::string path = dir.Join("sub/dir/f.json");
  // The write creates the missing "sub/dir" folders first; the second write replaces the first
  // file through a rename.
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("one")));
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("two")));
  EXPECT_EQ(*ReadFileText(path), "two");
  // The listing holds only f.json, so neither write left its ".f.json.tmp-" file behind.
  EXPECT_EQ(testsupport::ListDir(dir.Join("sub/dir")), std::vector<std::string>{"f.json"});
}

TEST(File, FailedWriteKeepsOldFileAndLeavesNothing) {
  const testsupport::TempDir dir("vorlie-base");
  // For an ordinary user, a read-only folder makes creating the temporary fail. For root, a
  // non-empty folder under the target name makes the final rename fail instead, and the listing
  // shows that the temporary was removed.
  if (::geteuid() == 0) {
    // Root ignores folder permissions; make the target a folder instead.
    std::string path = dir.Join("target");
    std::filesystem::create_directories(path + "/inner");
    EXPECT_FALSE(WriteFileAtomic(path, std::string_view("x")));
    EXPECT_EQ(testsupport::ListDir(dir.Path()), std::vector<std::string>{"target"});
    return;
  }
  std::string path = dir.Join("f");
  ASSERT_TRUE(WriteFileAtomic(path, std::string_view("old")));
  ::chmod(dir.Path().c_str(), 0555);
  // With the folder mode at 0555 the temporary cannot be created, so the earlier "old" file is
  // untouched.
  EXPECT_FALSE(WriteFileAtomic(path, std::string_view("new")));
  EXPECT_EQ(*ReadFileText(path), "old");
  EXPECT_EQ(testsupport::ListDir(dir.Path()), std::vector<std::string>{"f"});
}

TEST(File, WriteAtomicWordsEachStepAndLeavesNothingBehind) {
  const testsupport::TempDir tmp("vorlie-base");
  const std::string root = tmp.Path();
  std::string dir = root + "/lib";
  std::filesystem::create_directories(dir + "/target.json/inside");  // a folder cannot be replaced by a file
  // WriteAtomic prefixes "config: " and names the step that failed. A failed rename reads
  // "replacing <path>", and a failed folder reads "creating <folder>".
  auto st = WriteAtomic(dir + "/target.json", std::string_view("{}"));
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().msg.starts_with("config: replacing " + dir + "/target.json: ")) << st.error().msg;
  EXPECT_EQ(testsupport::ListDir(dir), std::vector<std::string>{"target.json"});

  // The folder cannot be created when a file stands in its way.
  ASSERT_TRUE(WriteFileAtomic(root + "/blocker", std::string_view("x")));
  // MakeDirs cannot create "blocker/sub" under a plain file, so the message names DirName of the
  // path, root + "/blocker/sub".
  st = WriteAtomic(root + "/blocker/sub/file.json", std::string_view("{}"));
  ASSERT_FALSE(st);
  EXPECT_TRUE(st.error().msg.starts_with("config: creating " + root + "/blocker/sub: ")) << st.error().msg;

  // A successful write creates missing folders and replaces the old bytes.
  ASSERT_TRUE(WriteAtomic(root + "/new/deep/file.txt", std::string_view("one")));
  ASSERT_TRUE(WriteAtomic(root + "/new/deep/file.txt", std::string_view("two")));
  EXPECT_EQ(ReadFileText(root + "/new/deep/file.txt").value_or(""), "two");
  EXPECT_EQ(testsupport::ListDir(root + "/new/deep"), std::vector<std::string>{"file.txt"});
  // The folders created on the way get mode 0755, even though the file itself is written with
  // 0600.
  struct stat sb {};
  ASSERT_EQ(stat((root + "/new/deep").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0755u);
}

// Leftovers of writes cut short: a table of names in one folder, each made
// old or fresh, and whether the clean-up of f.json (or of the whole folder)
// removes it.
TEST(File, StaleTemporariesAreRemovedAndNothingElse) {
  // A temporary name is "." plus the target's name plus ".tmp-" plus exactly eight lowercase
  // hexadecimal digits. The rows vary the case, the digit count, the leading dot and the target.
  struct Case {
    const char* name;
    bool old;
    bool ofTarget, ofFolder;  // removed by RemoveStaleTemporaries(f.json) / ...In(folder)
  } cases[] = {
      {".f.json.tmp-0123abcd", true, true, true},
      {".f.json.tmp-ffffffff", false, false, false},  // fresh: another process may be writing it
      {".g.json.tmp-0123abcd", true, false, true},    // another target
      {".f.json.tmp-0123ABCD", true, false, false},   // not a name we make
      {".f.json.tmp-0123abc", true, false, false},
      {".f.json.tmp-0123abcde", true, false, false},
      {"f.json.tmp-0123abcd", true, false, false},
      {".f.json.tmp-", true, false, false},
      {".tmp-0123abcd", true, false, false},
      {"f.json", true, false, false},
      {".f.json", true, false, false},
  };
  const testsupport::TempDir dir("vorlie-base");
  // Each name is written as a regular file. Old ones have both access and modification times set
  // 120 seconds back, past the one-minute age that removeIfStale requires.
  auto make = [&](const Case& c) {
    const std::string p = dir.Join(c.name);
    ASSERT_TRUE(WriteFileAtomic(p, std::string_view("x")));
    if (c.old) {
      const struct timespec t[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    }
  };
  // The first round cleans for f.json and the second for the whole folder. make rewrites every
  // name before each round, so files removed in the first round come back.
  for (bool folder : {false, true}) {
    for (const Case& c : cases) make(c);
    int want = 0;
    // The bools add as 0 or 1: the f.json round expects 1 removal and the folder round expects 2,
    // the .f.json and .g.json temporaries.
    for (const Case& c : cases) want += folder ? c.ofFolder : c.ofTarget;
    EXPECT_EQ(folder ? RemoveStaleTemporariesIn(dir.Path()) : RemoveStaleTemporaries(dir.Join("f.json")), want);
    for (const Case& c : cases) {
      EXPECT_EQ(Exists(dir.Join(c.name)), !(folder ? c.ofFolder : c.ofTarget)) << c.name << (folder ? " (folder)" : "");
    }
  }
}

// An old temporary that a write still holds open is left alone, and one that
// is not a regular file is never removed.
TEST(File, TemporariesInUseOrNotFilesAreKept) {
  const testsupport::TempDir dir("vorlie-base");
  const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  // The file goes through a separate open before the lock is taken. flock locks from separate
  // opens conflict even within one process, so removeIfStale's non-blocking lock attempt fails on
  // it.
  const std::string busy = dir.Join(".f.json.tmp-00000001");
  ASSERT_TRUE(WriteFileAtomic(busy, std::string_view("x")));
  ASSERT_EQ(::utimensat(AT_FDCWD, busy.c_str(), old, 0), 0);
  const int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // as a writer holds it
  std::filesystem::create_directory(dir.Join(".f.json.tmp-00000002"));
  // fstatat with AT_SYMLINK_NOFOLLOW sees a folder and a link rather than regular files, so
  // neither is a candidate, however old.
  std::filesystem::create_symlink(busy, dir.Join(".f.json.tmp-00000003"));
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.Join(".f.json.tmp-00000002").c_str(), old, 0), 0);
  // AT_SYMLINK_NOFOLLOW ages the link itself, not the file it points at.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.Join(".f.json.tmp-00000003").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);

  EXPECT_EQ(RemoveStaleTemporaries(dir.Join("f.json")), 0);
  EXPECT_EQ(testsupport::ListDir(dir.Path()).size(), 3u);
  ::close(fd);  // the writer is gone (as when it was killed): now it is stale
  // Closing the descriptor releases its lock, so only busy goes. The folder and the now dangling
  // link remain, leaving two entries.
  EXPECT_EQ(RemoveStaleTemporaries(dir.Join("f.json")), 1);
  EXPECT_FALSE(Exists(busy));
  EXPECT_EQ(testsupport::ListDir(dir.Path()).size(), 2u);
}

// A file another program writes under a temporary name: nothing under the
// final name until it is committed, the old file kept when it is dropped,
// and a temporary that a cleaner cannot take while it is pending.
TEST(File, PendingFileLandsOnlyWhenCommitted) {
  const testsupport::TempDir dir("vorlie-base");
  const std::string path = dir.Join("out/clip.mp4");
  {
    // Create makes the folder, then opens and locks a temporary beside the final name.
    auto f = PendingFile::Create(path);
    ASSERT_TRUE(f.has_value()) << f.error().msg;
    EXPECT_TRUE(f->Pending());
    EXPECT_EQ(DirName(f->TempPath()), dir.Join("out"));
    EXPECT_TRUE(BaseName(f->TempPath()).starts_with(".clip.mp4.tmp-")) << f->TempPath();
    // Written by a stranger through the name, as an encoder writes it.
    ASSERT_TRUE(WriteFileAtomic(dir.Join("scratch"), std::string_view("video")));
    // Commit renames by the temporary's name, so whatever file stands under that name at commit
    // time is what lands at path, here the renamed-in "video".
    ASSERT_EQ(::rename(dir.Join("scratch").c_str(), f->TempPath().c_str()), 0);
    EXPECT_FALSE(Exists(path));
    ASSERT_TRUE(f->Commit());
    EXPECT_FALSE(f->Pending());
    // The first Commit set the descriptor to -1, so a second one fails with Invalid.
    EXPECT_FALSE(f->Commit());
  }
  EXPECT_EQ(*ReadFileText(path), "video");
  EXPECT_EQ(testsupport::ListDir(dir.Join("out")), std::vector<std::string>{"clip.mp4"});

  // Dropped explicitly, by its destructor or when moved over: the old file
  // stays and no temporary is left.
  for (int how = 0; how < 3; how++) {
    auto f = PendingFile::Create(path);
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(::write(f->Fd(), "half", 4), 4);
    const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    // Aged past a minute, the temporary is still not removed, because Create holds a flock on it
    // through Fd().
    ASSERT_EQ(::utimensat(AT_FDCWD, f->TempPath().c_str(), old, 0), 0);
    EXPECT_EQ(RemoveStaleTemporaries(path), 0) << "still being written";
    if (how == 0) f->Drop();
    // Assigning a new Result move-assigns the held PendingFile, and its move assignment drops the
    // old temporary first.
    if (how == 1) f = base::Result<PendingFile>(PendingFile{});
    if (how == 2) {
      // The moved-from object has descriptor -1 and is no longer pending. The moved one holds the
      // temporary until its destructor drops it at the end of this block.
      PendingFile moved = std::move(*f);
      EXPECT_FALSE(f->Pending());
      EXPECT_TRUE(moved.Pending());
    }
    // This runs after every case. Drop returns early on a descriptor of -1, so objects already
    // dropped are not touched again.
    f = base::Result<PendingFile>(PendingFile{});
    EXPECT_EQ(*ReadFileText(path), "video") << how;
    EXPECT_EQ(testsupport::ListDir(dir.Join("out")), std::vector<std::string>{"clip.mp4"}) << how;
  }

  // A folder that cannot be made is an error, and nothing is created.
  ASSERT_TRUE(WriteFileAtomic(dir.Join("plain"), std::string_view("x")));
  // MakeDirs fails because "plain" is a file, so Create returns before any temporary exists.
  EXPECT_FALSE(PendingFile::Create(dir.Join("plain/sub/clip.mp4")).has_value());
  // A commit over a folder fails and drops the temporary.
  std::filesystem::create_directories(dir.Join("busy/clip.mp4/inside"));
  auto f = PendingFile::Create(dir.Join("busy/clip.mp4"));
  ASSERT_TRUE(f.has_value());
  // Renaming a file over a non-empty folder fails, and Commit calls Drop, so only the folder is
  // left.
  EXPECT_FALSE(f->Commit());
  EXPECT_EQ(testsupport::ListDir(dir.Join("busy")), std::vector<std::string>{"clip.mp4"});
}

TEST(File, MissingFileIsNotFound) {
  // open fails with ENOENT, which ErrnoError maps to NotFound.
  auto r = ReadFile("/nonexistent/vorlie/x");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().Is(ErrKind::NotFound));
}

TEST(File, ReaderRefusesWhatIsNotAPlainFileOfItsSize) {
  const testsupport::TempDir dir("vorlie-base");
  const std::vector<testhostile::File> files = testhostile::Make(dir.Path(), "x", ".json", 5000);
  ASSERT_EQ(files.size(), 4u);
  const testhostile::Watchdog dog("base::ReadFile on hostile files");
  for (const auto& f : files) {
    const bool big = std::string_view(f.what) == "an oversized file";
    for (bool head : {false, true}) {
      // ReadFileHead opens with an INT64_MAX limit, so size never refuses it; only ReadFile
      // applies the 4096-byte limit.
      auto r = head ? ReadFileHead(f.path, 33) : ReadFile(f.path, 4096);
      if (big && head) {
        // A header read takes only what it asks for.
        ASSERT_TRUE(r) << r.error().What();
        EXPECT_EQ(r->size(), 33u);
        continue;
      }
      ASSERT_FALSE(r) << f.what;
      if (big) {
        // OpenRegular already refuses at fstat. 5000 exceeds 4096 + 4096/20 = 4300, so ByteSize
        // words the size, and it stays "5000 bytes" since it is under a KiB multiple. The limit
        // 4096 reads as "4 KiB".
        EXPECT_EQ(r.error().What(), f.path + " is too large to read (5000 bytes, at most 4 KiB)");
        EXPECT_TRUE(r.error().Is(ErrKind::TooLarge));
      } else {
        EXPECT_EQ(r.error().What(), f.path + " is not a regular file") << f.what;
        EXPECT_TRUE(r.error().Is(ErrKind::NotRegular)) << f.what;
      }
    }
  }
  // A file exactly at the limit reads, and a link to a plain file is that file.
  ASSERT_TRUE(WriteFileAtomic(dir.Join("fits"), std::string(4096, 'a')));
  ASSERT_EQ(::symlink(dir.Join("fits").c_str(), dir.Join("link").c_str()), 0);
  EXPECT_EQ(ReadFile(dir.Join("link"), 4096)->size(), 4096u);
  auto over = ReadFile(dir.Join("fits"), 4095);
  ASSERT_FALSE(over);
  // 4096 is within 4095 + 204, so the size is printed exactly. The limit 4095 is not a multiple of
  // 1024, so ByteSize keeps it in bytes.
  EXPECT_EQ(over.error().What(), dir.Join("fits") + " is too large to read (4096 bytes, at most 4095 bytes)");
  // Opening without following links refuses the link itself.
  auto nofollow = OpenRegular(dir.Join("link"), 4096, true);
  ASSERT_FALSE(nofollow);
  EXPECT_TRUE(nofollow.error().Is(ErrKind::NotRegular));
}

TEST(File, ByteSizesReadAsPeopleSayThem) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1 KiB"}, {4095, "4095 bytes"}, {5 << 20, "5 MiB"}, {(3 << 20) + (1 << 19), "3.5 MiB"},
      {int64_t(512) << 20, "512 MiB"},
  };
  // Below a MiB only exact multiples of 1024 become KiB. For (3<<20)+(1<<19) = 3670016 the low 20
  // bits are not zero, so "%.1f" gives "3.5 MiB".
  for (auto [n, want] : cases) EXPECT_EQ(ByteSize(n), want) << n;
}

TEST(File, IdsNameOnlyFilesInTheirFolder) {
  const std::pair<std::string, bool> cases[] = {
      {"sunset", true},
      {"Sky Blue-2", true},
      {std::string(kMaxIDBytes, 'a'), true},
      {std::string(kMaxIDBytes + 1, 'a'), false},
      {"", false},
      {".", false},
      {"..", false},
      {"../../../Pictures/holiday", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {".hidden", false},
      {std::string("a\0b", 3), false},
  };
  // ValidID refuses an empty id, one longer than kMaxIDBytes, a leading dot (which covers ".",
  // ".." and hidden names), and any slash or NUL. Spaces and dashes pass.
  for (const auto& [id, ok] : cases) EXPECT_EQ(ValidID(id), ok) << id;
}

TEST(File, RemovingAndWritingInAFolderNeverLeaveIt) {
  const testsupport::TempDir dir("vorlie-base");
  ASSERT_TRUE(WriteFileAtomic(dir.Join("outside.png"), std::string_view("keep")));
  ASSERT_TRUE(WriteFileAtomic(dir.Join("lib/a.png"), std::string_view("a")));
  // A link in the folder is removed as a link; the file it points at stays.
  ASSERT_EQ(::symlink(dir.Join("outside.png").c_str(), dir.Join("lib/link.png").c_str()), 0);
  // unlinkat with no flags removes the directory entry, so the link goes and outside.png stays.
  EXPECT_TRUE(RemoveIn(dir.Join("lib"), "link.png"));
  EXPECT_TRUE(RemoveIn(dir.Join("lib"), "gone.png")) << "an absent entry is no error";
  for (std::string_view bad : std::initializer_list<std::string_view>{"", ".", "..", "../outside.png", "/etc/passwd",
                                                                        std::string_view("a\0b", 3)}) {
    // singleElement refuses empty names, "." and "..", slashes and NUL before the folder is
    // opened, all as Invalid.
    auto st = RemoveIn(dir.Join("lib"), bad);
    ASSERT_FALSE(st) << bad;
    EXPECT_TRUE(st.error().Is(ErrKind::Invalid)) << bad;
  }
  EXPECT_EQ(testsupport::ListDir(dir.Join("lib")), std::vector<std::string>{"a.png"});
  EXPECT_EQ(*ReadFileText(dir.Join("outside.png")), "keep");
  // An atomic write over a link replaces the link and leaves its target alone.
  ASSERT_EQ(::symlink(dir.Join("outside.png").c_str(), dir.Join("lib/b.png").c_str()), 0);
  ASSERT_TRUE(WriteAtomic(dir.Join("lib/b.png"), std::string_view("new")));
  EXPECT_EQ(*ReadFileText(dir.Join("outside.png")), "keep");
  struct stat st {};
  // lstat shows that renameat replaced the link entry with a regular file instead of writing
  // through it.
  ASSERT_EQ(::lstat(dir.Join("lib/b.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(UTF8, DecodeAndReplace) {
  EXPECT_EQ(DecodeUTF8("aż€😀"), (std::u32string{U'a', U'ż', U'€', U'😀'}));
  EXPECT_TRUE(ValidUTF8("zażółć"));
  // Each byte of a refused sequence becomes its own U+FFFD. The three-byte overlong form gives
  // three, and the four bytes above U+10FFFF give four.
  const std::pair<std::string, std::string> bad[] = {
      {"a\xff" "b", "a\uFFFD" "b"},
      {"\xc3", "\uFFFD"},                     // truncated
      {"\xe0\x80\x80", "\uFFFD\uFFFD\uFFFD"}, // overlong
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"}, // surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& [in, want] : bad) {
    EXPECT_FALSE(ValidUTF8(in));
    EXPECT_EQ(ReplaceInvalidUTF8(in), want);
  }
  EXPECT_EQ(RuneCount("żółw"), 4u);
  EXPECT_EQ(EncodeUTF8(U"żółw"), "żółw");
}

TEST(Hash, KnownDigests) {
  EXPECT_EQ(HexLower(Sha1(std::string_view("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(HexLower(Sha256(std::string_view("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Hash, Base64RoundTripAndRefusals) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, enc] : cases) {
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(Base64Encode(bytes), enc);
    auto dec = Base64Decode(enc);
    ASSERT_TRUE(dec);
    EXPECT_EQ(*dec, bytes);
  }
  // The refused inputs are a wrong padding length, a lone character, characters outside the
  // alphabet, a space, and padding past a group.
  for (const char* bad : {"Zg=", "Z", "Zm9v!", "Zm 9v", "Zg==="}) EXPECT_FALSE(Base64Decode(bad)) << bad;
  // Every byte value, every length of a last group, with and without its
  // padding; a bad character in any position of a group is refused.
  std::vector<uint8_t> all(256);
  // Since 151 is odd, i*151+7 modulo 256 takes every byte value once: i=0 gives 7 and i=1 gives
  // 158.
  for (size_t i = 0; i < all.size(); i++) all[i] = uint8_t(i * 151 + 7);
  // Lengths run 0 to 8 one by one, then by 31 (39, 70, ... 256), covering every remainder of the
  // last group.
  for (size_t len = 0; len <= all.size(); len += len < 8 ? 1 : 31) {
    SCOPED_TRACE(len);
    const std::vector<uint8_t> bytes(all.begin(), all.begin() + long(len));
    std::string enc = Base64Encode(bytes);
    EXPECT_EQ(Base64Decode(enc), bytes);
    while (!enc.empty() && enc.back() == '=') enc.pop_back();
    EXPECT_EQ(Base64Decode(enc), bytes);
    // Only the last four characters are corrupted, which covers each position of the final group,
    // whether it is full or unpadded.
    for (size_t at = enc.size() >= 4 ? enc.size() - 4 : 0; at < enc.size(); at++) {
      std::string bad = enc;
      bad[at] = '*';
      EXPECT_FALSE(Base64Decode(bad)) << bad;
    }
  }
}

TEST(Time, RFC3339) {
  EXPECT_EQ(FormatRFC3339(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(FormatRFC3339(1797041115), "2026-12-12T02:05:15Z");
  EXPECT_EQ(ParseRFC3339("2026-12-12T02:05:15Z"), 1797041115);
  // The +01:00 offset is subtracted and the .25 fraction is not counted, so this is the same
  // second as the Z form.
  EXPECT_EQ(ParseRFC3339("2026-12-12T03:05:15.25+01:00"), 1797041115);
  EXPECT_EQ(ParseRFC3339("2024-02-29T00:00:00Z"), 1709164800);
  for (const char* bad : {"", "2026-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2026-12-12 02:05:15", "never",
                          "2026-12-12T02:05:15Zjunk"})
    EXPECT_FALSE(ParseRFC3339(bad)) << bad;
}

// Sec counts seconds from 1970, Nsec the fraction, and Offset the zone in seconds: 3600 prints
// "+01:00" and -19800 prints "-05:30". Fractions drop trailing zeros, so 500000000 prints ".5".
// Only years 0000 to 9999 format.
TEST(Time, NanosecondsAndOffsets) {
  struct Case {
    Time t;
    std::optional<std::string> text;
  } cases[] = {
      {{0, 0, 0}, "1970-01-01T00:00:00Z"},
      {{1700000000, 123456789, 3600}, "2023-11-14T23:13:20.123456789+01:00"},
      {{1700000000, 500000000, 0}, "2023-11-14T22:13:20.5Z"},
      {{1700000000, 1000, -19800}, "2023-11-14T16:43:20.000001-05:30"},
      {{-1, 0, 0}, "1969-12-31T23:59:59Z"},
      {Time{}, "0001-01-01T00:00:00Z"},
      {{253402300799, 999999999, 0}, "9999-12-31T23:59:59.999999999Z"},
      {{253402300800, 0, 0}, std::nullopt},  // year 10000
      {{-62167219201, 0, 0}, std::nullopt},  // year −1
      {{-62167219200, 0, 0}, "0000-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTime(c.t), c.text) << c.t.Sec;
    if (!c.text) continue;
    auto back = ParseTime(*c.text);
    ASSERT_TRUE(back) << *c.text;
    EXPECT_EQ(back->Sec, c.t.Sec) << *c.text;
    EXPECT_EQ(back->Nsec, c.t.Nsec) << *c.text;
    EXPECT_EQ(back->Offset, c.t.Offset) << *c.text;
  }
  // Equal by instant, whatever the offset.
  EXPECT_EQ(*ParseTime("2023-11-14T22:13:20Z"), *ParseTime("2023-11-14T23:13:20+01:00"));
  EXPECT_FALSE(*ParseTime("2023-11-14T22:13:20Z") == *ParseTime("2023-11-14T22:13:20.000000001Z"));
  // Refused are a missing offset, an offset without a colon, a dot with no digits, hour 24, and
  // trailing text.
  for (const char* bad : {"2023-02-29T00:00:00Z", "2023-11-14 22:13:20Z", "2023-11-14T22:13:20", "2023-11-14T22:13:20.Z",
                          "2023-11-14T22:13:20Zx", "2023-13-01T00:00:00Z", "2023-11-14T24:00:00Z", "", "2023-11-14T22:13:20+0100"}) {
    EXPECT_FALSE(ParseTime(bad)) << bad;
  }
  EXPECT_TRUE(ParseTime("2024-02-29T00:00:00Z"));
}

TEST(Json, WritesProgramConventions) {
  Json j;
  j["version"] = 1;
  j["name"] = "a\xff";
  j["f"] = JsonFloat(0.1f);
  j["g"] = JsonFloat(16.0f);
  j["h"] = JsonFloat(-0.65f);
  auto text = DumpJson(j);
  ASSERT_TRUE(text);
  // Floats print their shortest decimal form, so 0.1f is "0.1" rather than its widened double. The
  // indented form uses two spaces and ends with a newline, while the compact form has neither.
  EXPECT_EQ(*text, "{\n  \"version\": 1,\n  \"name\": \"a\uFFFD\",\n  \"f\": 0.1,\n  \"g\": 16,\n  \"h\": -0.65\n}\n");
  EXPECT_EQ(*DumpJsonCompact(j), "{\"version\":1,\"name\":\"a\uFFFD\",\"f\":0.1,\"g\":16,\"h\":-0.65}");
}

TEST(Json, RefusesNonFiniteAndBadText) {
  Json j = Json::object();
  j["x"] = Json::array({1, JsonFloat(std::nanf(""))});
  EXPECT_FALSE(DumpJson(j));
  // 100000 opening brackets exceed the 512-deep nesting limit, so parsing fails instead of
  // recursing.
  EXPECT_FALSE(ParseJson(std::string(100000, '[')));
  auto ok = ParseJson("{\"b\": 2, \"a\": 1}");
  ASSERT_TRUE(ok);
  // Members keep their order in the text rather than being sorted, so "b" comes first.
  EXPECT_EQ(ok->begin().key(), "b");
  EXPECT_EQ(JsonInt(*ok, "a"), 1);
  // "a" holds a number, so asking for it as a string gives the fallback.
  EXPECT_EQ(JsonString(*ok, "a", "fallback"), "fallback");
}

TEST(Json, ParseFailuresAreWordedForPeople) {
  // 600 levels is past the 512 limit, and that message gives no line or column.
  const std::string deep(600, '[');
  struct Case {
    std::string_view text, want;
  } cases[] = {
      {"", "f.json: the file is empty"},
      {" \n\t\r\n", "f.json: the file is empty"},
      {std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "f.json: not a text file"},
      {std::string_view("{\0\"\0a\0\"\0", 8), "f.json: not a text file"},  // UTF-16
      {"{\"a\": }", "f.json: not valid JSON at line 1, column 7: unexpected \"}\""},
      {"{\n  \"név\": [1,\n   ,2]}", "f.json: not valid JSON at line 3, column 4: unexpected \",\""},
      {"{\"a\": [1, 2", "f.json: not valid JSON at line 1, column 12: the text ends before the JSON value is complete"},
      {"{\"a\": \"x\xff\"}", "f.json: not valid JSON at line 1, column 9: bytes that are not UTF-8"},
      {"[\"\x01\"]", "f.json: not valid JSON at line 1, column 3: a control character (U+0001) that should be escaped"},
      {"{} x", "f.json: not valid JSON at line 1, column 4: unexpected \"x\""},
      {deep, "f.json: not valid JSON: values nested more than 512 deep"},
  };
  for (const auto& c : cases) {
    auto r = ParseJson(c.text, "f.json");
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().msg, c.want);
    EXPECT_TRUE(r.error().Is(ErrKind::Invalid));
  }
  // Without a name the cause alone, to follow a caller's own words.
  EXPECT_EQ(ParseJson("[1,]").error().msg, "line 1, column 4: unexpected \"]\"");
  EXPECT_EQ(ParseJson("").error().msg, "the file is empty");
}

TEST(Json, MembersPastTenThousandAreLeftOutAtAnyDepth) {
  // Reading a hundred thousand members into an ordered object takes seconds.
  std::string many;
  // The %05d format gives names "k00000" to "k10004". The %s adds a comma before every member but
  // the first.
  for (int i = 0; i < 10005; ++i) many += Sprintf("%s\"k%05d\": %d", i ? "," : "", i, i);
  // The long object appears both directly and inside an array, so the 10000-member cut is shown at
  // two depths.
  auto j = ParseJson("{\"a\": {" + many + "}, \"b\": [{" + many + "}], \"c\": 1}");
  ASSERT_TRUE(j) << j.error().What();
  EXPECT_EQ((*j)["a"].size(), 10000u);
  EXPECT_EQ((*j)["a"]["k09999"], 9999);
  EXPECT_FALSE((*j)["a"].contains("k10000"));
  EXPECT_EQ((*j)["b"][0].size(), 10000u);
  EXPECT_EQ((*j)["c"], 1) << "members after a long one are kept";
}

TEST(Json, RepairsTextThatIsNotUTF8WhenAsked) {
  bool repaired = true;
  // The flag is written on every call, so a starting true becomes false for valid UTF-8.
  auto ok = ParseJson("{\"title\": \"ok\"}", "p", &repaired);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(repaired);
  auto r = ParseJson("{\"title\": \"caf\xe9\"}", "p", &repaired);
  ASSERT_TRUE(r) << r.error().msg;
  EXPECT_TRUE(repaired);
  // The lone Latin-1 byte \xe9 is not UTF-8 and becomes U+FFFD, while the parse still succeeds and
  // reports the repair.
  EXPECT_EQ(JsonString(*r, "title"), "caf\uFFFD");
  // A NUL is still refused: the file is not text at all.
  EXPECT_EQ(ParseJson(std::string_view("{\"a\xff\0\"}", 7), "p", &repaired).error().msg, "p: not a text file");
}

}  // namespace
}  // namespace base
