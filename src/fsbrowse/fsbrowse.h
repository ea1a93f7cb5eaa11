#pragma once
// Folders, names and known places (dirs.h), the system file dialog
// (native.h), and the desktop's own programs for what a library cannot do
// well: opening a web page in the browser. Each service has a table of
// candidate programs, used in order when found on PATH; a program is started
// with an argument vector from its absolute path, never through a shell.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace fsbrowse
