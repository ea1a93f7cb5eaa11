#pragma once
// The desktop's own file dialog, as an alternative to the in-app picker: a
// table of candidate programs (the first one found on PATH is used), each
// with the arguments it is started with, and a blocking call that runs the
// dialog and reads the chosen path back. Nothing is ever started through a
// shell; a missing, failing, cancelled or hanging dialog gives an empty
// answer.
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fsbrowse {

struct NativeRequest {
  std::string Title;
  std::string Start;               // the folder to open in
  bool Files = false;              // a file; otherwise a folder
  std::vector<std::string> Exts;   // ".png" ..., for files only
};

// A file-dialog row: the program and its arguments for a request.
struct nativePicker {
  std::string name;
  std::function<std::vector<std::string>(const NativeRequest&)> args;
};

// The rows of this system, in order.
const std::vector<nativePicker>& nativePickers();
std::vector<std::string> zenityArgs(const NativeRequest& r);
std::vector<std::string> kdialogArgs(const NativeRequest& r);
// "*.png" for ".png", "png" or "*.png"; empty extensions skipped.
std::vector<std::string> starPatterns(const std::vector<std::string>& exts);
// dir with a "/" at its end; empty stays empty.
std::string withTrailingSep(std::string_view dir);
// The first row whose program is on PATH, with the program's absolute path.
std::optional<std::pair<nativePicker, std::string>> findNativePicker();
bool NativePickerAvailable();

// Runs the dialog and waits for it: the chosen path (the first when several
// come back), or "" for a cancel, a failure, no program, the time limit, or
// stop being requested (the dialog is then killed).
std::string PickNative(const NativeRequest& r, std::stop_token stop = {});
// How long a dialog may stay open; tests shorten it.
extern std::chrono::milliseconds nativePickLimit;

}  // namespace fsbrowse
