#pragma once
// Folders and names for the pickers: one folder read into entries, sorting,
// parents, the start folder, making folders, the write test, names a user
// may give a new folder, and the desktop's well-known folders. Stateless:
// each call touches the disk only then; failures come back as values with
// messages in the user's language. Safe from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace fsbrowse {

struct Entry {
  std::string Name;      // the bare name
  bool IsDir = false;    // a link counts as what it points to
  int64_t Size = 0;      // bytes
  std::chrono::system_clock::time_point Modified{};
  // A pipe, a device or a socket (or a link to one): listed, never opened,
  // since reading one can wait for good or never end.
  bool Special = false;
};

struct Place {
  std::string Label;
  std::string Path;
};

// Stored in the configuration as "name" and "modified".
enum SortKey : int { SortByName = 0, SortByModified = 1 };

// Reads folder: hidden names (leading ".") only with showHidden, links as
// their targets (broken ones left out), only folders with dirsOnly, and files
// only with one of exts (compared in lower case; folders are never filtered).
base::Result<std::vector<Entry>> List(const std::string& folder, const std::vector<std::string>& exts,
                                      bool showHidden, bool dirsOnly);
// Stable: folders first; then the key (descending reverses only a key that
// decided); names decide ties byte-wise, always ascending.
void SortEntries(std::vector<Entry>& entries, SortKey key, bool descending);
// Whether the key decided, and its ascending answer.
bool lessBy(const Entry& a, const Entry& b, SortKey key, bool* decided);

// The cleaned folder holding path; "/" is its own parent.
std::string Parent(std::string_view path);
// $HOME, empty when unset.
std::string Home();
// The home folder, else "/".
std::string StartDir();
// The nearest folder of path that exists: path itself when it is a folder,
// else its closest parent that is one; StartDir when none is (an empty or
// relative path that leads nowhere). A browser opens there when the folder
// it was meant for is not made yet.
std::string NearestFolder(std::string_view path);
// The roots of the file system: one, "/".
std::vector<Place> Roots();

// Whether folder is one, or could be made: the nearest part of its path
// that exists is a folder. Nothing is made.
bool CanMakeDir(const std::string& folder);
// Makes folder and its missing parents, each 0755 (an existing one is fine).
base::Status EnsureDir(const std::string& folder);
// True when folder has any entry (hidden ones too) or cannot be read for any
// reason but not existing.
bool DirHasEntries(const std::string& folder);
// Whether a file can be made in folder: a probe ".vorlie-write-test-<n>" is
// created exclusively (never through a link) and removed.
base::Status CheckWritable(const std::string& folder);
// The probe's name; tests may replace it.
extern std::function<std::string()> writeProbeName;
// A name the user typed for a new folder (trimmed by the caller).
base::Status ValidName(std::string_view name);

// The user's desktop, downloads, documents and pictures folders that exist
// (from the desktop's user-dirs file, else their default names at home),
// labelled by their names on disk. Never fails: anything missing means
// fewer places.
std::vector<Place> KnownPlaces();
// The entries of a user-dirs file by name ("DOWNLOAD" for
// XDG_DOWNLOAD_DIR), absolute paths only, $HOME expanded; later lines win.
std::map<std::string, std::string> parseUserDirs(std::string_view text, std::string_view home);

}  // namespace fsbrowse
