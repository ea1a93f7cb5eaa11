/*
 * Turns colours into upper-case hex text, six digits when opaque and eight otherwise, and parses
 * either form back, checking the length before the digits.
 */
#include "uitheme/hex.h"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "base/sprintf.h"
#include "base/textcase.h"

namespace uitheme {

std::string Hex(rl::Color c) {
  if (c.a == 255) return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

base::Result<rl::Color> ParseHex(std::string_view text) {
  std::string_view s = base::TrimSpace(text);
  if (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8)
    return std::unexpected(base::ErrorfK(base::ErrKind::Invalid, "%q is not #RRGGBB or #RRGGBBAA", text));
  uint32_t v = 0;
  // Base-16 from_chars takes no sign or 0x prefix and must consume every character, so a sign, an
  // x or a space leaves the text refused.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || end != s.data() + s.size())
    return std::unexpected(base::ErrorfK(base::ErrKind::Invalid, "%q is not a hexadecimal colour", text));
  if (s.size() == 6) return rl::Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  return rl::Color{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

}  // namespace uitheme
