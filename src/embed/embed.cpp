/*
 * Looks up files compiled into the program: Get binary-searches the entry table by key, Text views
 * the same bytes as characters, and List filters keys by prefix in table order.
 */
#include "embed/embed.h"

#include <algorithm>

#include "embed/table.h"

namespace embed {
namespace {
std::span<const detail::Entry> entries() {
  return {detail::kEntries, detail::kEntryCount};
}
}  // namespace

std::optional<std::span<const unsigned char>> Get(std::string_view key) {
  auto all = entries();
  // lower_bound needs kEntries sorted by key in byte order; an unknown key stops at a larger key
  // or at the end.
  auto it = std::lower_bound(all.begin(), all.end(), key,
                             [](const detail::Entry& e, std::string_view k) { return std::string_view(e.key) < k; });
  if (it == all.end() || std::string_view(it->key) != key) return std::nullopt;
  return std::span<const unsigned char>(it->data, *it->size);
}

std::string_view Text(std::string_view key) {
  auto bytes = Get(key);
  if (!bytes) return {};
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

std::vector<std::string_view> List(std::string_view prefix) {
  std::vector<std::string_view> out;
  for (const auto& e : entries()) {
    std::string_view k(e.key);
    if (k.starts_with(prefix)) out.push_back(k);
  }
  return out;
}

}  // namespace embed
