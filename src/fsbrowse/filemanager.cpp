/*
 * Turns a request to show a file or open a folder into a background series of tries of desktop
 * programs. Reveal and OpenFolder both go through start, which makes the path absolute and takes
 * the revealers rows whose program is found on PATH. It builds one helperCall per row from that
 * row's file or folder builder and hands them to tryInBackground, which runs them in order until
 * one works. The D-Bus row sends a percent-encoded file URI to the FileManager1 service; the
 * xdg-open and gio rows can only open a folder, so for a file they get its parent.
 */
#include <filesystem>

#include "base/file.h"
#include "fsbrowse/fsbrowse.h"

namespace fsbrowse {

namespace {

// Used as xdg-open's folder builder as it is, and for a file through DirName.
std::vector<std::string> one(const std::string& a) { return {a}; }
std::vector<std::string> gioOpen(const std::string& a) { return {"open", a}; }

// A file manager is asked about absolute paths only: the D-Bus service
// needs a full URI, and a relative name starting with "-" would read as an
// option to the openers.
std::string absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  // On an error the path goes on unchanged instead of failing the request.
  if (ec) return path;
  // Cleaning drops a trailing slash: the tests expect "/exports/" to reach the openers as
  // "/exports".
  return base::CleanPath(p.string());
}

bool start(const std::string& path, bool file) {
  // An empty path is refused before PATH is searched, so nothing is started.
  if (path.empty()) return false;
  auto rows = availableRevealers();
  if (rows.empty()) return false;
  const std::string abs = absolute(path);
  std::vector<helperCall> calls;
  // Each call pairs the row's absolute program path with the arguments built for a file or a
  // folder, and carries the row's ignoreExit.
  for (const auto& [row, prog] : rows) calls.push_back({prog, file ? row.file(abs) : row.folder(abs), row.ignoreExit});
  tryInBackground(std::move(calls));
  // True only says a try was started; whether any program worked is never reported.
  return true;
}

}  // namespace

const std::vector<revealer>& revealers() {
  static const std::vector<revealer> rows = {
      {"dbus-send", [](const std::string& p) { return fileManager1("ShowItems", p); },
       [](const std::string& p) { return fileManager1("ShowFolders", p); }},
      // The openers cannot select a file: they open its folder.
      {"xdg-open", [](const std::string& p) { return one(base::DirName(p)); }, one},
      {"gio", [](const std::string& p) { return gioOpen(base::DirName(p)); }, gioOpen},
  };
  return rows;
}

std::vector<std::pair<revealer, std::string>> availableRevealers() { return foundRows(revealers()); }

bool RevealAvailable() { return anyFound(revealers()); }

std::string fileURI(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    // Only unreserved characters and "/" pass through. A comma is encoded because it would split
    // dbus-send's array, and each byte of a multibyte character is encoded on its own: "é" is C3
    // A9, giving "%C3%A9".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      // High nibble, then low: ',' is 0x2C, so kHex[2] and kHex[12] give "%2C".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::vector<std::string> fileManager1(std::string_view method, const std::string& path) {
  // --print-reply makes dbus-send wait up to 2000 ms for the service's answer, so no answer can
  // end as a failed exit that passes to the next row. The last, empty string is the method's
  // startup-id argument.
  return {"--session",
          "--print-reply",
          "--reply-timeout=2000",
          "--dest=org.freedesktop.FileManager1",
          "--type=method_call",
          "/org/freedesktop/FileManager1",
          "org.freedesktop.FileManager1." + std::string(method),
          "array:string:" + fileURI(path),
          "string:"};
}

// A file is shown selected through ShowItems, or by opening its folder.
bool Reveal(const std::string& path) { return start(path, true); }

// A folder is given through ShowFolders, or to the openers as it is.
bool OpenFolder(const std::string& path) { return start(path, false); }

}  // namespace fsbrowse
