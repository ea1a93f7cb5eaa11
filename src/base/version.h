#pragma once
// The program's version and desktop id. Both are set once, in
// CMakeLists.txt, and the build writes their definitions
// (cmake/version.cpp.in), so that -version, the configuration file, the
// manual page, the AppStream metadata and the package carry the same
// version, and the window's class is the one the desktop entry names.
#include <string_view>

namespace base {

std::string_view Version();

// The reverse-DNS id of the desktop entry, icon, MIME type file and metadata.
std::string_view AppID();

}  // namespace base
