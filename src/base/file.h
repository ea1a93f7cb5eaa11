#pragma once
// Whole-file reading, atomic writing and lexical path handling.
#include <cstdint>
#include <climits>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace base {

// No size limit: for files the program wrote itself (frames, recordings).
// A reader of a file named by the user or by stored data passes the limit
// fitting its format.
inline constexpr int64_t kNoSizeLimit = INT64_MAX;

// The one way to read a file named by the user or by stored data. The file
// is opened without blocking and checked on the open descriptor, so a pipe
// with no writer, a device (a link to /dev/zero), a socket or a folder fails
// at once with "<path> is not a regular file" (kind NotRegular), and a file
// of more than maxBytes with "<path> is too large to read (…, at most …)"
// (kind TooLarge) before any of it is read; a file that grows past the limit
// while it is read fails the same way.
// With noFollow a link in the last place of the path fails as not a
// regular file (for files a program keeps in its own folders).
Result<std::vector<uint8_t>> ReadFile(const std::string& path, int64_t maxBytes = kNoSizeLimit, bool noFollow = false);
Result<std::string> ReadFileText(const std::string& path, int64_t maxBytes = kNoSizeLimit);
// Up to n bytes from the start of a regular file (a header), with the same
// checks but no size limit.
Result<std::vector<uint8_t>> ReadFileHead(const std::string& path, size_t n);
// Opens a regular file for reading with the checks of ReadFile (and
// O_NOFOLLOW when noFollow: a link fails as not a regular file); the caller
// closes the descriptor.
Result<int> OpenRegular(const std::string& path, int64_t maxBytes, bool noFollow = false);
// A byte count as people read it: "512 bytes", "12 KiB", "3.5 MiB".
std::string ByteSize(int64_t n);

// The longest id a library or cache names a file by, in bytes.
inline constexpr size_t kMaxIDBytes = 200;
// Whether an id read from a file may name a file in its folder: a plain file
// name of 1 … kMaxIDBytes bytes with no "/", no NUL and no leading dot (so
// neither "." nor ".." nor a hidden name). Every store checks the ids it
// reads with it before they name a file.
bool ValidID(std::string_view id);

// Removes the entry name of folder dir through the folder's descriptor
// (unlinkat): a link in its place is removed itself, never followed, and a
// name that is not a single path element ("", ".", "..", anything with "/"
// or NUL) is refused. An absent entry is no error.
Status RemoveIn(const std::string& dir, std::string_view name);

// Writes data to a temporary file in the same folder (".<name>.tmp-XXXXXXXX",
// locked with flock while it is written), fsyncs it and renames it over path.
// The folder is created (0755) when missing; the temporary file is made and
// renamed through the folder's descriptor (openat with O_EXCL|O_NOFOLLOW,
// renameat), so a link in the folder never redirects the write. On failure
// nothing is left behind and the old file is untouched.
Status WriteFileAtomic(const std::string& path, std::span<const uint8_t> data, unsigned perm = 0644);
Status WriteFileAtomic(const std::string& path, std::string_view text, unsigned perm = 0644);
// The same for a file too big to hold in memory: produce hands the bytes
// to the given writer piece by piece; an error from either (the writer's
// when the disk refused) removes the temporary file.
using WriteChunk = std::function<Status(std::span<const uint8_t>)>;
using WriteProducer = std::function<Status(const WriteChunk&)>;
Status WriteFileAtomicWith(const std::string& path, const WriteProducer& produce, unsigned perm = 0644);

// A file made under a temporary name beside path (named and locked as
// WriteFileAtomic names and locks its temporary files, so
// RemoveStaleTemporaries clears what a killed program left) and renamed over
// path by Commit. The bytes may be written through Fd or by another program
// given TempPath. Dropped (removed) unless committed; moving hands it on.
class PendingFile {
 public:
  // Creates the folder when missing and the empty temporary file.
  static Result<PendingFile> Create(const std::string& path, unsigned perm = 0644);
  PendingFile() = default;
  PendingFile(PendingFile&& o) noexcept;
  PendingFile& operator=(PendingFile&& o) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // True from Create until Commit or Drop.
  bool Pending() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  const std::string& TempPath() const { return tmp_; }
  // fsyncs the file and renames it over Path; a failure drops it.
  Status Commit();
  // Removes the temporary file; nothing once committed or dropped.
  void Drop();

 private:
  std::string path_, tmp_;
  int fd_ = -1;
  unsigned perm_ = 0644;
};

// The atomic writer of the configuration and of every library file: as
// WriteFileAtomic, the file ending readable and writable by its owner only,
// with each failure worded as the configuration words it ("config: creating
// %s: %w" for the folder, "config: creating a temporary file in %s: %w",
// "config: writing %s: %w", "config: replacing %s: %w").
Status WriteAtomic(const std::string& path, std::span<const uint8_t> data);
Status WriteAtomic(const std::string& path, std::string_view data);
// The same with the failures worded after another prefix than "config: "
// (empty: "creating %s: %w" ...), for files a user writes out (exports).
Status WriteAtomicWorded(const std::string& path, std::string_view data, std::string_view prefix);

// Leftovers of atomic writes that were cut short (a killed or crashed
// program): removes the temporary files of path's atomic writes, named
// "." + its name + ".tmp-" + eight hexadecimal digits beside it, that are
// older than a minute and that no write, of this process or another, still
// has open. Nothing else is touched. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// The same for the temporary files of every target in a folder (a library
// folder whose items are all written atomically).
int RemoveStaleTemporariesIn(const std::string& dir);

// Creates the folder and its parents.
Status MakeDirs(const std::string& path, unsigned perm = 0755);

bool Exists(const std::string& path);
bool IsDir(const std::string& path);

// Lexical path operations with the usual Unix meaning:
//   CleanPath("a//b/../c/") == "a/c", CleanPath("") == ".", CleanPath("/..") == "/".
std::string CleanPath(std::string_view path);
std::string JoinPath(std::string_view a, std::string_view b);
std::string BaseName(std::string_view path);  // last element; "." for "", "/" for "/"
std::string DirName(std::string_view path);   // all but the last element, cleaned
std::string Ext(std::string_view path);       // ".png" or "" (from the last dot of the last element)
bool IsAbs(std::string_view path);

}  // namespace base
