// Adobe Swatch Exchange files: big-endian blocks of colour entries and group
// starts, each name in UTF-16.
#include <bit>
#include <cmath>
#include <cstring>

#include "base/utf8.h"
#include "palette/import.h"
#include "palette/item.h"

namespace palette {

namespace {

// The block types this reader acts on; any other type is skipped using its length.
constexpr uint16_t kColorEntry = 0x0001;
constexpr uint16_t kGroupStart = 0xC001;

// Big-endian reads; the caller must make sure every byte read lies inside d.
uint16_t U16(std::span<const uint8_t> d, size_t at) { return uint16_t(d[at] << 8 | d[at + 1]); }
uint32_t U32(std::span<const uint8_t> d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
}
// The four big-endian bytes are taken as an IEEE single-precision float.
float F32(std::span<const uint8_t> d, size_t at) { return std::bit_cast<float>(U32(d, at)); }

// A name field at the start of body: its text and its size in bytes, or
// nothing when it does not fit.
std::optional<std::pair<std::string, size_t>> ReadName(std::span<const uint8_t> body) {
  if (body.size() < 2) return std::nullopt;
  // A name is a count of UTF-16 units and then the units: n=3 takes 2+6 = 8 bytes.
  size_t n = U16(body, 0);
  size_t size = 2 + 2 * n;
  if (size > body.size()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char32_t u = U16(body, 2 + 2 * i);
    // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
    // (0x3D<<10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      char32_t lo = U16(body, 2 + 2 * (i + 1));
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        base::AppendUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    // A surrogate without its partner becomes the replacement character.
    if (u >= 0xD800 && u <= 0xDFFF) u = base::kReplacementChar;
    base::AppendUTF8(out, u);
  }
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return std::make_pair(std::move(out), size);
}

// A channel from 0..1, rounded in single precision. Extreme Lab values can
// lead to NaN, which reads as 0.
uint8_t Channel(float v) {
  // !(v > 0) is true for NaN as well as for zero and negative values.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  // Values are rounded to nearest, e.g. 0.5 gives 127.5+0.5 = 128.
  return uint8_t(v * 255.0f + 0.5f);
}

// The colour of an entry's model and values, or nothing.
std::optional<doc::Color> EntryColor(std::span<const uint8_t> rest) {
  if (rest.size() < 4) return std::nullopt;
  std::string_view model(reinterpret_cast<const char*>(rest.data()), 4);
  size_t k = 0;
  if (model == "RGB " || model == "LAB ") {
    k = 3;
  } else if (model == "CMYK") {
    k = 4;
  } else if (model == "Gray") {
    k = 1;
  } else {
    return std::nullopt;
  }
  // rest has at least 4 bytes here, so the subtraction cannot wrap.
  if (rest.size() - 4 < 4 * k) return std::nullopt;
  float v[4] = {};
  for (size_t i = 0; i < k; ++i) {
    v[i] = F32(rest, 4 + 4 * i);
    // A non-finite value rejects the whole entry.
    if (!std::isfinite(v[i])) return std::nullopt;
  }
  if (model == "RGB ") return doc::Color{Channel(v[0]), Channel(v[1]), Channel(v[2]), 255};
  if (model == "Gray") return doc::Color{Channel(v[0]), Channel(v[0]), Channel(v[0]), 255};
  if (model == "CMYK") {
    // CMYK is converted without a profile: each channel is (1-c)(1-k).
    float k1 = 1 - v[3];
    return doc::Color{Channel((1 - v[0]) * k1), Channel((1 - v[1]) * k1), Channel((1 - v[2]) * k1), 255};
  }
  // L is stored as 0..1 and scaled to 0..100; a and b are passed on as stored.
  float L = v[0] * 100.0f;
  return detail::labToRGB(L, v[1], v[2]);
}

}  // namespace

namespace detail {

doc::Color labToRGB(double L, double a, double b) {
  // Lab goes back to XYZ through the inverse of the cube-root curve, and a fixed matrix then gives
  // linear RGB.
  double fy = (L + 16) / 116;
  double fx = fy + a / 500;
  double fz = fy - b / 200;
  auto inv = [](double f) {
    double f3 = f * f * f;
    // Below the threshold the curve is linear, so dark values do not come out of the cube.
    return f3 > 0.008856 ? f3 : (f - 16.0 / 116) / 7.787;
  };
  // The white point scales X and Z, while Y is used as it is.
  double X = 0.96422 * inv(fx), Y = inv(fy), Z = 0.82521 * inv(fz);
  double lin[3] = {
      3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z,
      -0.9787684 * X + 1.9161415 * Y + 0.033454 * Z,
      0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z,
  };
  uint8_t out[3];
  for (int i = 0; i < 3; ++i) {
    double v = lin[i];
    // The sRGB transfer curve: linear below 0.0031308, a 1/2.4 power above.
    double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    // Out-of-gamut values are clamped by Channel, and NaN becomes 0.
    out[i] = Channel(float(s));
  }
  return doc::Color{out[0], out[1], out[2], 255};
}

base::Result<doc::Palette> parseASE(std::span<const uint8_t> data) {
  if (data.size() < 12) return base::Fail("truncated: not even a header", base::ErrKind::Invalid);
  doc::Palette p;
  // The header's count only sizes the reservation, capped at kMaxColors, so a huge count cannot
  // make it allocate much.
  p.Colors.reserve(std::min<size_t>(U32(data, 8), size_t(kMaxColors)));
  std::optional<std::string> group;
  size_t pos = 12;
  // Each block needs 6 bytes of type and length before its body.
  while (data.size() - pos >= 6) {
    uint16_t type = U16(data, pos);
    uint64_t len = U32(data, pos + 2);
    pos += 6;
    // A block that runs past the end stops parsing, and the colours read so far are kept.
    if (len > data.size() - pos) break;
    std::span<const uint8_t> body = data.subspan(pos, size_t(len));
    pos += size_t(len);
    if (type == kColorEntry) {
      auto name = ReadName(body);
      // An entry with an unreadable name or colour is skipped rather than failing the file.
      if (!name) continue;
      auto c = EntryColor(body.subspan(name->second));
      if (!c) continue;
      p.Colors.push_back(*c);
      if (int(p.Colors.size()) >= kMaxColors) break;
    } else if (type == kGroupStart && !group) {
      if (auto name = ReadName(body); name && !name->first.empty()) group = std::move(name->first);
    }
  }
  if (group) p.Name = std::move(*group);
  return p;
}

}  // namespace detail

}  // namespace palette
