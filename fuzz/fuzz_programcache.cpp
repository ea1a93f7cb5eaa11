// fuzz-links: rl rl_core base
// The kept shader programs come from the user's cache folder: any bytes are
// read without a crash, a file is taken only whole (its binary inside the
// file, of the length and sum the header gives, made for the key asked), and
// whatever the program makes of a binary reads back the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "rl/programcache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  rl::detail::programKey key{};
  for (size_t i = 0; i < key.size() && i < size; ++i) key[i] = data[i];
  if (const auto kept = rl::detail::ReadKept(in, key)) {
    if (kept->binary.empty() || kept->binary.data() < data || kept->binary.data() + kept->binary.size() != data + size)
      __builtin_trap();
  }
  const auto file = rl::detail::MakeKept(0x1234, in, key);
  const auto back = rl::detail::ReadKept(file, key);
  if (size == 0) {
    if (back) __builtin_trap();  // an empty binary is never taken
    return 0;
  }
  if (!back || back->format != 0x1234 || back->binary.size() != size) __builtin_trap();
  for (size_t i = 0; i < size; ++i)
    if (back->binary[i] != data[i]) __builtin_trap();
  rl::detail::programKey other = key;
  other[0] ^= 1;
  if (rl::detail::ReadKept(file, other)) __builtin_trap();  // made for another key
  return 0;
}
