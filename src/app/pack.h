#pragma once
// Copying for a pack: one file, and a folder tree without following links.
#include <string>
#include <utility>

#include "base/error.h"

namespace app {

// Copies src to dst (its folder made first, mode 0755; the file 0666 before
// the umask). Only a regular file is copied (opened without blocking, and
// with noFollow never through a link): a pipe or a device fails at once.
// exclusive: never replaces dst. A copy failing midway removes what it
// wrote; its error reads "copying <name>: <cause>".
base::Status copyFile(const std::string& src, const std::string& dst, bool exclusive = false, bool noFollow = false);
// Copies the folder src (as it resolves) into dst: every folder, empty ones
// too, and every regular file below it, in lexical order, depth first.
// Links, pipes, devices and sockets below src are passed over. The count of
// files copied, and the error that ended the walk.
std::pair<int, base::Status> copyTree(const std::string& src, const std::string& dst);

}  // namespace app
