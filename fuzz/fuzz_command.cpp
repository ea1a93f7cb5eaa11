// fuzz-links: command
// Queries come straight from the keyboard and names from font files: ranking
// any bytes never crashes, and every span stays inside its name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "command/command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\n');
  const std::string_view query = text.substr(0, cut);
  std::vector<command::Item> items(2);
  items[0].Name = std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
  items[1].Name = std::string(query);
  for (const auto& r : command::Rank(items, query)) {
    const int runes = static_cast<int>(base::DecodeUTF8(r.Item.Name).size());
    for (const auto& s : r.Spans)
      if (s.Lo < 0 || s.Hi > runes || s.Lo >= s.Hi) __builtin_trap();
  }
  return 0;
}
