// fuzz-links: uitheme
// Theme files come from users and from imports: any bytes decode without a
// crash, and a decoded theme is written and read back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uitheme/uitheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto t = uitheme::Decode(text, "theme.json");
  if (!t) return 0;
  auto first = uitheme::Encode(*t);
  if (!first) __builtin_trap();  // decoded values are always writable
  auto again = uitheme::Decode(*first, "theme.json");
  if (!again) __builtin_trap();
  if (again->Palette != t->Palette || again->Roles != t->Roles || !(again->Shape == t->Shape) ||
      !(again->Space == t->Space) || !(again->Type == t->Type))
    __builtin_trap();
  auto second = uitheme::Encode(*again);
  if (!second || *second != *first) __builtin_trap();
  t->Apply();  // any decoded theme installs
  return 0;
}
