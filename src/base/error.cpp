/*
 * Builds an Error from a failed system call: the errno value picks an ErrKind, and the message is
 * the context followed by the system's own wording, with the errno itself kept in sys.
 */
#include "base/error.h"

#include <cerrno>
#include <cstring>

namespace base {

Error ErrnoError(std::string context, int err) {
  ErrKind kind = ErrKind::Other;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      kind = ErrKind::NotFound;
      break;
    case EEXIST:
      kind = ErrKind::Exists;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      kind = ErrKind::Permission;
      break;
    default:
      break;
  }
  // An empty context gives the system's words alone, with no leading ": ".
  if (!context.empty()) context += ": ";
  context += std::strerror(err);
  Error e(std::move(context), kind);
  e.sys = err;
  return e;
}

std::string Error::SysText() const { return sys != 0 ? std::string(std::strerror(sys)) : std::string(); }

}  // namespace base
