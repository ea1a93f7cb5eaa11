// fuzz-links: config base
// The configuration file is read at every start: any bytes decode without a
// crash, and a decoded record is written and read back to the same file,
// including the key map built from its binding overrides.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto c = config::Decode(text, "config.json");
  if (!c) return 0;
  auto first = config::Encode(*c);
  if (!first) __builtin_trap();  // decoded values are always writable
  auto again = config::Decode(*first, "config.json");
  if (!again) __builtin_trap();
  auto second = config::Encode(*again);
  if (!second || *second != *first) __builtin_trap();

  // Tidying the overrides is stable: a second build changes nothing.
  again->Keymap("linux");
  auto tidy = config::Encode(*again);
  again->Keymap("linux");
  if (!tidy || config::Encode(*again).value_or("") != *tidy) __builtin_trap();
  return 0;
}
