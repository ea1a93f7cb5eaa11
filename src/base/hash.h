#pragma once
// Digests and base64 through OpenSSL's libcrypto.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data);
std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data);
std::array<uint8_t, 20> Sha1(std::string_view data);
std::array<uint8_t, 32> Sha256(std::string_view data);

// Lower-case hex of the bytes.
std::string HexLower(std::span<const uint8_t> data);

// Standard base64 with padding.
std::string Base64Encode(std::span<const uint8_t> data);
// Standard base64; padding optional; no white space allowed. Nothing on bad input.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace base
