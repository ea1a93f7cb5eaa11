#pragma once
// Files that would harm a careless reader, for the tests of every reader of
// user-named or stored files: a pipe nobody writes (a blocking open or read
// waits for good), a link to /dev/zero (a read never ends), a folder, and a
// regular file past the reader's size limit (sparse: it costs no disk).
// Each reader must answer each with a message and without waiting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhostile {

struct File {
  const char* what;  // "a pipe", "a link to /dev/zero", "a folder", "an oversized file"
  std::string path;
};

// Makes the four files in dir, each named stem + "-<kind>" + ext (the
// oversized one of bigBytes bytes); a step that fails leaves its row out and
// says so on standard error.
inline std::vector<File> Make(const std::string& dir, const std::string& stem, const std::string& ext,
                              long long bigBytes) {
  std::vector<File> out;
  const std::string fifo = dir + "/" + stem + "-fifo" + ext;
  if (::mkfifo(fifo.c_str(), 0600) == 0) out.push_back({"a pipe", fifo});
  const std::string zero = dir + "/" + stem + "-zero" + ext;
  if (::symlink("/dev/zero", zero.c_str()) == 0) out.push_back({"a link to /dev/zero", zero});
  const std::string folder = dir + "/" + stem + "-folder" + ext;
  if (::mkdir(folder.c_str(), 0755) == 0) out.push_back({"a folder", folder});
  const std::string big = dir + "/" + stem + "-big" + ext;
  const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (::ftruncate(fd, off_t(bigBytes)) == 0) out.push_back({"an oversized file", big});
    ::close(fd);
  }
  if (out.size() != 4) std::fprintf(stderr, "testhostile: only %zu of the 4 files could be made in %s\n", out.size(), dir.c_str());
  return out;
}

// Ends the test program with a message when it is still alive after the
// bound: a reader that hangs fails its test instead of hanging the suite.
class Watchdog {
 public:
  explicit Watchdog(std::string what, std::chrono::seconds bound = std::chrono::seconds(30))
      : what_(std::move(what)), thread_([this, bound] {
          std::unique_lock lock(mu_);
          if (!cv_.wait_for(lock, bound, [this] { return done_; })) {
            std::fprintf(stderr, "hung: %s\n", what_.c_str());
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::string what_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace testhostile
