// fuzz-links: layout config base
// Layout files come from the user's library folder: any bytes decode without
// a crash (pane trees nested too deep are refused), and a decoded layout is
// written and read back to the same arrangement and metadata.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto l = layout::Decode(text, "fuzz.json");
  if (!l) return 0;
  auto bytes = l->encode();
  if (!bytes) __builtin_trap();
  auto back = layout::Decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), "fuzz.json");
  if (!back) __builtin_trap();
  if (!layout::Equal(l->Set, back->Set) || l->Set->Active != back->Set->Active) __builtin_trap();
  if (back->Name != l->Name || back->Tags != userlib::CleanTags(l->Tags)) __builtin_trap();
  // Times are kept in whole seconds; the stored form of a time reads back the same.
  if (back->Store().Added != l->Store().Added || back->Store().Used != l->Store().Used) __builtin_trap();
  auto again = back->encode();
  if (!again || *again != *bytes) __builtin_trap();
  return 0;
}
