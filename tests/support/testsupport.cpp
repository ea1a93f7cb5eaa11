/*
 * Implements the shared test helpers. Each live TempDir registers itself in a process-wide list
 * guarded by liveMu, so that ExitChild can remove the folders a death-test child made before it
 * calls _Exit, which runs no destructors. NoPermissionOverride lowers capabilities with raw
 * capget/capset calls on the calling thread and raises them again when it goes away. The image and
 * X helpers build command lines with ShellQuote and hand them to Run, reading the tools' output or
 * the gtest summary.
 */
#include "testsupport.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace testsupport {

namespace fs = std::filesystem;

NoPermissionOverride::NoPermissionOverride() {
  // Version 3 of the capability interface uses two data structs of three 32-bit words each, so
  // capabilities 32 to 63 live in data[1].
  static_assert(sizeof saved_ == 2 * sizeof(__user_cap_data_struct));
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  // If the query fails, dropped_ stays false and the destructor leaves the thread alone.
  if (::syscall(SYS_capget, &head, data) != 0) return;
  std::memcpy(saved_, data, sizeof saved_);
  // Capability number n clears bit n%32 of word n/32; for example, 35 would clear bit 3 of
  // data[1]. Only the effective set loses them, so the permitted set still allows raising them
  // again later.
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) data[cap / 32].effective &= ~(1u << (cap % 32));
  dropped_ = ::syscall(SYS_capset, &head, data) == 0;
}

NoPermissionOverride::~NoPermissionOverride() {
  // The thread is restored only when the drop itself succeeded.
  if (!dropped_) return;
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2];
  std::memcpy(data, saved_, sizeof saved_);
  ::syscall(SYS_capset, &head, data);
}

namespace {

// The folders alive in this process, for ExitChild.
std::mutex liveMu;
std::vector<const TempDir*>& live() {
  static std::vector<const TempDir*> v;
  return v;
}

void removeTree(const std::string& path) {
  // A thread of the test may still be writing in it (a recording's frames):
  // a file made while the folder is emptied fails the removal, which is
  // tried again, for up to a second.
  for (int tries = 0; tries < 100; tries++) {
    // Folders a test made read-only (or unreadable) are opened up first, so
    // that their contents can go.
    std::error_code ec;
    // The top folder is opened first, or the iterator could not descend into it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // A link is not followed, so no permission outside the tree is changed.
      if (it->is_directory(ec) && !it->is_symlink(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    ec.clear();
    fs::remove_all(path, ec);
    // The loop ends once removal succeeds or nothing is left at the path, not even a dangling
    // link; otherwise it makes 100 tries 10 ms apart, about one second.
    if (!ec || !fs::exists(fs::symlink_status(path, ec))) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

TempDir::TempDir(std::string_view prefix) : owner_(::getpid()) {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. With TMPDIR=/t and prefix "x" the template is
  // "/t/x-XXXXXX", whose six X's mkdtemp replaces in place.
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
  if (::mkdtemp(tmpl.data())) {
    path_ = std::move(tmpl);
    const std::lock_guard lock(liveMu);
    live().push_back(this);
  } else {
    // path_ stays empty, so the destructor returns at once.
    ADD_FAILURE() << "cannot make a temporary folder " << tmpl << ": " << std::strerror(errno);
  }
}

void ExitChild(int status) {
  // _Exit skips flushing, so buffered output is written here or lost.
  std::fflush(nullptr);
  {
    const std::lock_guard lock(liveMu);
    // Only the folders this process made are removed; those a fork inherited remain the parent's.
    for (const TempDir* d : live())
      if (d->owner_ == ::getpid()) removeTree(d->Path());
  }
  std::_Exit(status);
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  {
    const std::lock_guard lock(liveMu);
    // The object is unregistered in every process, but only its owner removes the folder.
    std::erase(live(), this);
  }
  // A forked child's copy is its parent's to remove.
  if (owner_ == ::getpid()) removeTree(path_);
}
std::string TempDir::Join(std::string_view name) const { return path_ + "/" + std::string(name); }

ScopedEnv::~ScopedEnv() {
  // Latest first, so that a name kept twice ends as it first was.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
}

void ScopedEnv::Keep(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  // nullopt marks a variable that was unset, so the destructor unsets it rather than setting it
  // empty.
  saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
}

void ScopedEnv::Set(const std::string& name, const std::string& value) {
  Keep(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnv::Unset(const std::string& name) {
  Keep(name);
  ::unsetenv(name.c_str());
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool HaveTool(std::string_view name) {
  if (name.empty()) return false;
  // A name holding a slash is checked as a path, the way the shell treats it.
  if (name.find('/') != std::string_view::npos) return ::access(std::string(name).c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view d = dirs.substr(0, colon);
    // An empty PATH entry means the current folder: "/a::/b" with "sh" tries /a/sh, ./sh, then
    // /b/sh.
    const std::string file = (d.empty() ? std::string(".") : std::string(d)) + "/" + std::string(name);
    struct stat st {};
    // The regular-file check rejects folders, which also pass X_OK.
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

std::string ShellQuote(std::string_view s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      // The quote is closed, an escaped quote is added, and the quote is reopened: it's becomes
      // 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::vector<uint8_t> MagickRGBA(const std::string& path, const std::string& extra) {
  std::string wide;
  // extra is left unquoted so that it can carry several options.
  const std::string cmd = "convert " + ShellQuote(path) + " " + extra + " -depth 16 -endian MSB rgba:-";
  EXPECT_EQ(Run(cmd, &wide), 0) << cmd;
  std::vector<uint8_t> rgba(wide.size() / 2);
  // Each sample is two bytes, high byte first; bytes ff ff 80 00 give 255, 128.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(wide[2 * i]);  // big-endian samples
  return rgba;
}

std::vector<int> PngRowFilters(const std::string& path) {
  std::string report;
  EXPECT_EQ(Run("pngcheck -vv " + ShellQuote(path), &report), 0) << report;
  // After each "row filters (0 none, ...):" line come the numbers of that
  // chunk's rows, ended by "(n out of m)".
  std::vector<int> filters;
  for (size_t at = report.find("row filters"); at != std::string::npos; at = report.find("row filters", at + 1)) {
    const size_t from = report.find('\n', at);
    if (from == std::string::npos) break;
    // The scan starts past the header's newline, skipping the legend's digits; with no '(' the
    // size bound stops it.
    const size_t to = report.find('(', from);
    for (size_t i = from; i < to && i < report.size(); i++) {
      // Filters run only from 0 to 4, so each digit is read as one value.
      if (report[i] >= '0' && report[i] <= '9') filters.push_back(report[i] - '0');
    }
  }
  return filters;
}

bool NoDisplay() {
  if (std::getenv("DISPLAY")) return false;
  const char* kind = std::getenv("VORLIE_TEST_KIND");
  if (kind && std::string_view(kind) == "unit") {
    ADD_FAILURE() << "this test opens a window, but CTest runs it as a unit test, without a display: add its "
                     "suite to WINDOW_TESTS where its package's tests are registered (CMakeLists.txt)";
  }
  return true;
}

std::string OwnXServer(const std::string& dir, const std::string& screen) {
  const std::string file = ShellQuote(dir + "/display");
  // -noreset: a server resets whenever its last client leaves, and one that
  // connects during the reset is refused; a script's probe (xdotool) is
  // often the last client just before the program connects.
  return "rm -f " + file + "\nXvfb -displayfd 3 -screen 0 " + screen + " -nolisten tcp -noreset 3>" + file +
         " 2>/dev/null &\nxpid=$!\n"
         "i=0; while [ $i -lt 300 ] && [ ! -s " + file + " ]; do i=$((i+1)); sleep 0.1; done\n"
         "export DISPLAY=:$(cat " + file + ")\n";
}

bool RunSelfOnOwnXServer(const char* childVar, const std::string& testName, std::string* out) {
  char self[4096] = {};
  // One byte is kept back for the terminating zero, which readlink does not write.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    *out = "cannot find this test program";
    return false;
  }
  TempDir t("vorlie-xserver");
  Run(OwnXServer(t.Path()) + "env " + childVar + "=1 " + ShellQuote(self) +
          " --gtest_filter=" + ShellQuote(testName) + " 2>&1\n" + OwnXServerEnd,
      out);
  // The child's test passed only when its gtest summary reports exactly one passed test.
  return out->find("[  PASSED  ] 1 test") != std::string::npos;
}

}  // namespace testsupport
