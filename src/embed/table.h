/*
 * Embedded-file table: each entry's key, bytes and a pointer to its byte count.
 */
#pragma once
#include <cstddef>

namespace embed::detail {
struct Entry {
  const char* key;
  const unsigned char* data;
  const std::size_t* size;
};
extern const Entry kEntries[];
extern const std::size_t kEntryCount;
}  // namespace embed::detail
