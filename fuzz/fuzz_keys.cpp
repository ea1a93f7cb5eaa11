// fuzz-links: keys
// Chord and mouse bind texts come from the user's configuration file: reading
// them never crashes, and whatever reads writes back to a text that reads
// as the same binding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "keys/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto c = keys::Parse(text)) {
    auto again = keys::Parse(c->String());
    if (!again || !(*again == *c)) __builtin_trap();
  }
  if (auto b = keys::ParseMouse(text)) {
    auto again = keys::ParseMouse(b->String());
    if (!again || !(*again == *b)) __builtin_trap();
  }
  return 0;
}
