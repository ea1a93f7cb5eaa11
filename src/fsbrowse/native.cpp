/*
 * Runs the desktop's file dialog as a child program and reads back the chosen path.
 * findNativePicker walks nativePickers in order and takes the first row whose program is on PATH.
 * That row's builder turns a NativeRequest into arguments: zenityArgs or kdialogArgs, with qarma
 * reusing zenity's. PickNative makes the start folder absolute and starts the program with
 * captured output, a deadline from nativePickLimit and the caller's stop token, keeping at most
 * kMaxAnswer bytes. After a clean exit the output is trimmed and cut at the first "|" or newline,
 * so only the first path comes back.
 */
#include "fsbrowse/native.h"

#include <unistd.h>

#include <climits>
#include <mutex>

#include "base/file.h"
#include "base/textcase.h"
#include "base/process.h"

namespace fsbrowse {
namespace {

// A path is short; anything beyond this is read and dropped.
constexpr size_t kMaxAnswer = 2 * PATH_MAX;

// The separator goes only between parts; an empty list gives "".
std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); i++) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// The start folder as an absolute path, so that no program can read it as
// an option.
std::string absolute(const std::string& dir) {
  // An empty start stays empty so the dialog opens where it chooses; "rel" becomes the working
  // folder joined with "rel".
  if (dir.empty() || base::IsAbs(dir)) return dir;
  char cwd[PATH_MAX];
  // When the working folder cannot be read, the root is used as the start.
  if (!::getcwd(cwd, sizeof cwd)) return "/";
  return base::JoinPath(cwd, dir);
}

}  // namespace

// Read at each pick, so a test can shorten it for the next call.
std::chrono::milliseconds nativePickLimit = std::chrono::minutes(5);

std::vector<std::string> starPatterns(const std::vector<std::string>& exts) {
  std::vector<std::string> out;
  for (const std::string& e : exts) {
    if (e.empty()) continue;
    // "*.gif" is kept, ".png" becomes "*.png" and "jpg" becomes "*.jpg".
    if (e.starts_with('*')) {
      out.push_back(e);
    } else if (e.starts_with('.')) {
      out.push_back("*" + e);
    } else {
      out.push_back("*." + e);
    }
  }
  return out;
}

std::string withTrailingSep(std::string_view dir) {
  // "/home/u" becomes "/home/u/"; a path already ending in "/" and an empty one are returned as
  // they are.
  if (dir.empty() || dir.ends_with('/')) return std::string(dir);
  return std::string(dir) + "/";
}

std::vector<std::string> zenityArgs(const NativeRequest& r) {
  std::vector<std::string> a{"--file-selection", "--title=" + r.Title, "--filename=" + withTrailingSep(r.Start)};
  if (!r.Files) {
    a.push_back("--directory");
  } else if (auto p = starPatterns(r.Exts); !p.empty()) {
    const std::string list = join(p, " ");
    // The pattern list serves as both the filter's name and its patterns: "*.png *.jpg | *.png
    // *.jpg".
    a.push_back("--file-filter=" + list + " | " + list);
  }
  return a;
}

std::vector<std::string> kdialogArgs(const NativeRequest& r) {
  // kdialog takes the start folder as a positional argument after the mode, then the title.
  if (!r.Files) return {"--getexistingdirectory", r.Start, "--title", r.Title};
  std::vector<std::string> a{"--getopenfilename", r.Start};
  // With no patterns the filter argument is left out, not passed empty.
  if (auto p = starPatterns(r.Exts); !p.empty()) a.push_back(join(p, " "));
  a.push_back("--title");
  a.push_back(r.Title);
  return a;
}

const std::vector<nativePicker>& nativePickers() {
  static const std::vector<nativePicker> rows = {
      {"zenity", zenityArgs},
      {"kdialog", kdialogArgs},
      {"qarma", zenityArgs},
  };
  return rows;
}

std::optional<std::pair<nativePicker, std::string>> findNativePicker() {
  for (const nativePicker& r : nativePickers()) {
    // Stops at the first program found, so a later row is used only when every earlier one is
    // missing.
    if (std::string path = base::FindProgram(r.name); !path.empty()) return std::pair{r, std::move(path)};
  }
  return std::nullopt;
}

bool NativePickerAvailable() { return findNativePicker().has_value(); }

std::string PickNative(const NativeRequest& req, std::stop_token stop) {
  auto found = findNativePicker();
  if (!found) return "";
  // The request is copied so the caller's Start is left relative.
  NativeRequest r = req;
  r.Start = absolute(r.Start);
  const std::vector<std::string> args = found->first.args(r);
  if (args.empty()) return "";

  struct answer {
    std::mutex mu;
    std::string text;
  };
  // The output callback and this function share one buffer through the shared pointer; the mutex
  // keeps appends and the final read apart.
  auto out = std::make_shared<answer>();
  base::ProcessOptions o;
  o.out = base::Sink::Capture;
  o.onOutput = [out](std::string_view piece) {
    std::lock_guard lock(out->mu);
    // Only the room left is appended: with 4090 of 4096 bytes held, a 10-byte piece adds 6, and
    // later pieces are read and dropped.
    if (out->text.size() < kMaxAnswer) out->text.append(piece.substr(0, kMaxAnswer - out->text.size()));
  };
  o.stop = stop;
  o.deadline = std::chrono::steady_clock::now() + nativePickLimit;
  o.drainLimit = std::chrono::milliseconds(250);  // nothing is expected after the answer
  auto proc = base::Process::Start(found->second, args, std::move(o));
  if (!proc) return "";
  // A failed wait gives "" even when a path was printed: the fake that prints /p then exits 1 gets
  // nothing.
  if (!(*proc)->Wait()) return "";
  std::string text;
  {
    std::lock_guard lock(out->mu);
    text = out->text;
  }
  std::string_view t = base::TrimSpace(text);
  // "  /x|/y\n" trims to "/x|/y" and is cut at "|" to "/x"; " /sp ace /|" keeps its inner space as
  // "/sp ace /".
  t = base::TrimSpace(t.substr(0, t.find_first_of("|\n")));
  return std::string(t);
}

}  // namespace fsbrowse
