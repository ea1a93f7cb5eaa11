#pragma once
// The project folder: the project file "project.vorle" and, once anything
// has been exported, "exports" with a time-stamped archive stem per export
// and "exports/latest" with the newest export of each kind under the slug.
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/lock.h"
#include "doc/document.h"
#include "project/file.h"

namespace project {

inline constexpr std::string_view kFileName = "project.vorle";

// Paths inside one project folder; it holds nothing else.
struct Layout {
  std::string Dir;  // the project folder

  // Dir/project.vorle
  std::string File() const;
  // Dir/exports
  std::string Exports() const;
  // Dir/exports/latest
  std::string Latest() const;
  // Dir/exports/YYYY-MM-DD_HHMMSS_slug for the given local time (the broken
  // down time is written as it is, in whatever zone it was made for).
  std::string ArchiveStem(std::string_view slug, const std::tm& local) const;
  // The same for a point in time, in the machine's local time zone.
  std::string ArchiveStem(std::string_view slug, std::chrono::system_clock::time_point t) const;
  // Dir/exports/latest/slug
  std::string LatestStem(std::string_view slug) const;
  // Creates Latest and every missing folder above it (0755).
  base::Status EnsureExports() const;
};

// Whether the folder holds a project file (a regular file, or a link to one).
// False for an empty path and on any error.
bool IsProject(const std::string& folder);
// Whether the folder's project file looks whole: a regular file holding one
// JSON object (a file too big to read for a listing counts as whole). It is
// a quick look for lists of folders, not a load: a file that passes may
// still fail to open.
bool LooksWhole(const std::string& folder);
// Whether the running user may write into the folder (a save replaces the
// project file through a new file beside it).
bool CanSaveIn(const std::string& folder);
// The project folder of a path naming a project folder or a project file (an
// extension ".vorle" in any letter case); empty for an empty path.
std::string DirOf(std::string_view path);
// The last element of the clean folder path, or "untitled" for ".", "/" and
// an empty one.
std::string TitleFallback(std::string_view folder);
// Loads the project file of the folder DirOf(path) gives; notices as for
// Load, the stamp of the bytes read into *stamp when given.
base::Result<std::unique_ptr<doc::Document>> Open(std::string_view path, std::vector<std::string>* notices = nullptr,
                                                  DiskStamp* stamp = nullptr);
// Creates the folder when missing and saves the document into it; returns
// the file's path, the stamp of what was written into *stamp when given.
base::Result<std::string> SaveTo(const std::string& folder, const doc::Document& d, DiskStamp* stamp = nullptr);

// One writer per project: a window that opens a project holds a lock on its
// folder (flock on the folder itself, so nothing is added to it and a
// read-only folder locks too) until it lets the project go or ends; the
// kernel drops the lock of a killed process, so a stale one never blocks.
struct Claim {
  enum class State {
    None,        // no folder claimed
    Held,        // this window is the project's writer
    Elsewhere,   // another window (another process) holds it: read only here
    Unlockable,  // the folder takes no lock (a network mount): saved unguarded
  };
  State Is = State::None;
  std::string Dir;  // the folder claimed (as given)
  base::FileLock Lock;

  // Claims folder: kept as it is when it is the folder already held.
  static void Take(Claim& c, const std::string& folder);
  // Lets the folder go.
  void Release();
};

}  // namespace project
