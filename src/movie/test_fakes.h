#pragma once
// Helpers of the package's tests: fake encoders written as small shell
// scripts into a folder that goes first on PATH, and where test outputs are
// kept for a person to look at.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "movie/encoder.h"
#include "movie/stream.h"
#include "testsupport.h"

namespace movie::testing {

// Writes an executable script named name into dir; returns its path.
inline std::string FakeProgram(const std::string& dir, const std::string& name, const std::string& body) {
  const std::string path = dir + "/" + name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

// The folder under $VORLIE_TEST_OUT/movie/ for sub (made), or empty when the
// variable is not set.
inline std::string KeptOutput(const std::string& sub) {
  const char* root = std::getenv("VORLIE_TEST_OUT");
  if (!root || !*root) return "";
  const std::string dir = std::string(root) + "/movie/" + sub;
  testsupport::Run({"mkdir", "-p", dir});
  return dir;
}

// Where a test keeps its outputs: under $VORLIE_TEST_OUT/movie when set,
// else in its own temporary folder.
inline std::string OutputRoot(const testsupport::TempDir& dir) {
  const std::string kept = KeptOutput("");
  return kept.empty() ? dir.Path() : kept;
}

// Points the writers at a given ffmpeg (none when path is empty) for one
// test, whatever this process found on PATH.
struct UseEncoder {
  explicit UseEncoder(const std::string& path) {
    Capability c;
    c.Path = path;
    if (!path.empty()) c.Live = c.Offline = "libx264";
    overrideEncoder(c);
  }
  ~UseEncoder() { overrideEncoder(std::nullopt); }
  UseEncoder(const UseEncoder&) = delete;
  UseEncoder& operator=(const UseEncoder&) = delete;
};

// Makes streams wait `limit` for the encoder to take a frame, for one test.
struct UseFrameLimit {
  explicit UseFrameLimit(std::chrono::milliseconds limit) { SetFrameLimitForTesting(limit); }
  ~UseFrameLimit() { SetFrameLimitForTesting(std::chrono::milliseconds::zero()); }
  UseFrameLimit(const UseFrameLimit&) = delete;
  UseFrameLimit& operator=(const UseFrameLimit&) = delete;
};

// Whether pid is a living (not zombie) process, read from /proc.
inline bool ProcessAlive(int pid) { return testsupport::Running(pid); }

}  // namespace movie::testing
