#pragma once
// Folders, names and known places (dirs.h), the system file dialog
// (native.h), and the desktop's own programs for what a library cannot do
// well: opening a web page in the browser, showing a file or a folder in the
// file manager. Each service has a table of candidate programs, used in
// order when found on PATH; a program is started with an argument vector
// from its absolute path, never through a shell.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/process.h"
#include "fsbrowse/dirs.h"
#include "fsbrowse/native.h"

namespace fsbrowse {

// A web-page row: the program and its arguments for an address.
struct urlOpener {
  std::string name;
  std::function<std::vector<std::string>(const std::string&)> args;
  bool ignoreExit = false;  // any exit counts as working
};

// The rows of this system, in order.
const std::vector<urlOpener>& urlOpeners();
// The rows whose program is on PATH, with the program's absolute path.
std::vector<std::pair<urlOpener, std::string>> availableURLOpeners();
// Whether a web-page program is found (nothing is started to find out).
bool URLOpenAvailable();
// http or https (any case) with a host, and no spaces or control characters.
bool webURL(std::string_view address);
// Opens address in the background, trying the rows in order until one
// works; true when a try was started. Whether it worked is not reported.
bool OpenURL(std::string_view address);

// Runs a desktop program: true when it exits cleanly (or at all, with
// ignoreExit) or is still running after the patience; false when it cannot
// start or fails first. A program still running is waited for in the
// background and its result dropped.
bool runHelper(const std::string& path, const std::vector<std::string>& args, bool ignoreExit,
               std::chrono::milliseconds patience);

// The rows whose program is on PATH, in order, each with the program's
// absolute path.
template <class Row>
std::vector<std::pair<Row, std::string>> foundRows(const std::vector<Row>& rows) {
  std::vector<std::pair<Row, std::string>> out;
  for (const Row& r : rows) {
    std::string path = base::FindProgram(r.name);
    if (!path.empty()) out.emplace_back(r, std::move(path));
  }
  return out;
}

// Whether any row's program is on PATH (nothing is started to find out).
template <class Row>
bool anyFound(const std::vector<Row>& rows) {
  for (const Row& r : rows)
    if (!base::FindProgram(r.name).empty()) return true;
  return false;
}

// One try of a desktop program: its absolute path and arguments.
struct helperCall {
  std::string path;
  std::vector<std::string> args;
  bool ignoreExit = false;
};
// Starts one background task that runs the calls in order (runHelper, with
// the 5-second patience) and stops at the first that works.
void tryInBackground(std::vector<helperCall> calls);
// The background tasks started so far in this process and those of them
// that have ended: once the two agree, every program a task started has
// been started (and waited for, up to its patience), so whoever asks can
// tell which programs ran and which never will.
struct BackgroundCount {
  uint64_t started = 0, ended = 0;
};
BackgroundCount BackgroundTries();

// ---- the file manager (filemanager.cpp) ----
// A file-manager row: the program and its arguments to show a file in its
// folder, or to open a folder.
struct revealer {
  std::string name;
  std::function<std::vector<std::string>(const std::string&)> file;
  std::function<std::vector<std::string>(const std::string&)> folder;
  bool ignoreExit = false;
};

// The rows of this system, in order: the file manager's D-Bus service, then
// xdg-open and gio on the folder.
const std::vector<revealer>& revealers();
// The rows whose program is on PATH, with the program's absolute path.
std::vector<std::pair<revealer, std::string>> availableRevealers();
// Whether a file-manager program is found (nothing is started to find out).
bool RevealAvailable();
// An absolute path as a "file" URI with an empty host, percent-encoded as
// a URL path: /home/me/my art → file:///home/me/my%20art.
std::string fileURI(std::string_view path);
// The nine arguments of dbus-send calling the desktop's FileManager1
// interface: method "ShowItems" or "ShowFolders" on the path.
std::vector<std::string> fileManager1(std::string_view method, const std::string& path);
// Shows a file selected in its folder / opens a folder, in the background,
// trying the rows in order until one works. A relative path is taken from
// the working folder. True when a try was started; false for an empty path
// or when no row's program is found.
bool Reveal(const std::string& path);
bool OpenFolder(const std::string& path);

}  // namespace fsbrowse
