#pragma once
// Failures are values: an Error carries a message and a kind that callers can
// test (not found, already exists, ...). Result<T> is the value or the error.
#include <version>
#if defined(__cpp_lib_expected)
#include <expected>
#else
#include "base/expected_compat.h"
#endif
#include <string>
#include <utility>

namespace base {

enum class ErrKind {
  Other,
  NotFound,    // a file, folder or item that does not exist
  Exists,      // the target already exists
  Permission,  // the system refused access
  Invalid,     // malformed input
  Newer,       // written by a newer version of the program
  Canceled,
  NoProject,  // the action needs a project folder and none is open
  TimedOut,   // another program did not answer in time
  NotRegular,  // a pipe, device, socket or folder where a file was to be read
  TooLarge,    // a file past the size its reader accepts
};

struct Error {
  std::string msg;
  ErrKind kind = ErrKind::Other;
  int sys = 0;  // the errno of the system call that failed, 0 when none did

  Error() = default;
  explicit Error(std::string m, ErrKind k = ErrKind::Other) : msg(std::move(m)), kind(k) {}

  const std::string& What() const { return msg; }
  bool Is(ErrKind k) const { return kind == k; }
  // The system's own words for sys ("No such file or directory"), "" for 0.
  std::string SysText() const;
};

template <class T>
using Result = std::expected<T, Error>;

// Returned by functions that only succeed or fail.
using Status = std::expected<void, Error>;

inline std::unexpected<Error> Fail(Error e) { return std::unexpected<Error>(std::move(e)); }
inline std::unexpected<Error> Fail(std::string msg, ErrKind k = ErrKind::Other) {
  return std::unexpected<Error>(Error(std::move(msg), k));
}

// The error for a failed system call (errno), with its kind and sys filled
// in; its message is the context, ": " and the system's words for err.
Error ErrnoError(std::string context, int err);

}  // namespace base
