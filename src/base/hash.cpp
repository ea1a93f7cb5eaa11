/*
 * Computes SHA-1 and SHA-256 digests through OpenSSL's one-shot functions, and turns bytes into
 * lower-case hex and into standard padded base64, with a matching decoder. The string_view
 * overloads view the characters as bytes and forward to the span versions. The decoder checks
 * length, padding and alphabet, and returns nothing rather than partial bytes on bad input.
 */
#include "base/hash.h"

#include <array>

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace base {

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data) {
  std::array<uint8_t, 20> out{};
  SHA1(data.data(), data.size(), out.data());
  return out;
}

std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data) {
  std::array<uint8_t, 32> out{};
  SHA256(data.data(), data.size(), out.data());
  return out;
}

std::array<uint8_t, 20> Sha1(std::string_view data) {
  return Sha1(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::array<uint8_t, 32> Sha256(std::string_view data) {
  return Sha256(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

// Each byte gives two characters, high nibble first: 0xA5 becomes "a5".
std::string HexLower(std::span<const uint8_t> data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (uint8_t b : data) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string Base64Encode(std::span<const uint8_t> data) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes becomes four characters: 4 bytes reserve (4+2)/3*4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    out += abc[v >> 18];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += abc[v & 63];
  }
  // One leftover byte gives two characters and "==", two leftover bytes give three characters and
  // "=".
  if (size_t rest = data.size() - i) {
    uint32_t v = uint32_t(data[i]) << 16 | (rest > 1 ? uint32_t(data[i + 1]) << 8 : 0);
    out += abc[v >> 18];
    out += abc[(v >> 12) & 63];
    out += rest > 1 ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  // Project files carry every layer in base64, so this is decoded a group of
  // four characters at a time through a table.
  static constexpr auto kValue = [] {
    // Every character outside the alphabet, '=' included, maps to -1, so one such character turns
    // the combined value negative.
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 26; i++) t[size_t('A' + i)] = int8_t(i), t[size_t('a' + i)] = int8_t(26 + i);
    for (int i = 0; i < 10; i++) t[size_t('0' + i)] = int8_t(52 + i);
    t[size_t('+')] = 62;
    t[size_t('/')] = 63;
    return t;
  }();
  auto val = [&text](size_t i) -> int32_t { return kValue[uint8_t(text[i])]; };
  size_t n = text.size();
  size_t pad = 0;
  // At most two trailing '=' are stripped; a third counts as data and is refused as outside the
  // alphabet.
  while (n > 0 && text[n - 1] == '=' && pad < 2) {
    n--;
    pad++;
  }
  // Padding is accepted only when it completes a four-character group.
  if (pad && (n + pad) % 4 != 0) return std::nullopt;
  // A single character after the last whole group holds six bits, too few for a byte.
  if (n % 4 == 1) return std::nullopt;
  // Two or three characters after the last whole group give one or two bytes.
  const size_t rest = n % 4;
  // "QUJD" (n 4) gives 3 bytes; "QUI" (rest 3) gives 0*3+2 = 2 bytes.
  std::vector<uint8_t> out(n / 4 * 3 + (rest ? rest - 1 : 0));
  uint8_t* o = out.data();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const int32_t v = val(i) << 18 | val(i + 1) << 12 | val(i + 2) << 6 | val(i + 3);
    if (v < 0) return std::nullopt;  // some character is not in the alphabet
    *o++ = uint8_t(v >> 16);
    *o++ = uint8_t(v >> 8);
    *o++ = uint8_t(v);
  }
  if (rest) {
    const int32_t v = val(i) << 18 | val(i + 1) << 12 | (rest == 3 ? val(i + 2) << 6 : 0);
    if (v < 0) return std::nullopt;
    *o++ = uint8_t(v >> 16);
    if (rest == 3) *o++ = uint8_t(v >> 8);
  }
  // Leftover bits must be zero in canonical input; be forgiving about it.
  return out;
}

}  // namespace base
