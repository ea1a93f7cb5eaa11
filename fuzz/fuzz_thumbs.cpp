// fuzz-links: media userlib imgedit config base rl_core
// The thumbnail index comes from the user's cache folder: any bytes read
// without a crash, and every entry kept names a file inside the folder and
// a thumbnail of a size the cache makes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "media/thumb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> notices;
  const auto entries = media::detail::ParseIndex(text, "index.json", &notices);
  for (const auto& [id, e] : entries) {
    if (id != e.ID || !base::ValidID(id)) __builtin_trap();
    if (e.W < 1 || e.H < 1 || e.W > media::kThumbSide || e.H > media::kThumbSide || e.SrcSize < 0) __builtin_trap();
  }
  if (notices.size() > 1) __builtin_trap();
  return 0;
}
