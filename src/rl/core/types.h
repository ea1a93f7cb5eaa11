#pragma once
// Plain value types shared by the whole platform layer: colours, vectors,
// rectangles, matrices and CPU images. Packages that only compute (no window,
// no GL) use these through the rl_core target.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rl {

// 8-bit RGBA, straight alpha.
struct Color {
  unsigned char r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Vector2 {
  float x = 0, y = 0;
  friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vector4&, const Vector4&) = default;
};
using Quaternion = Vector4;

// Top-left corner plus size, y down.
struct Rectangle {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// 4x4 matrix, OpenGL column-major: m0 m4 m8 m12 is the first row.
struct Matrix {
  float m0 = 0, m4 = 0, m8 = 0, m12 = 0;
  float m1 = 0, m5 = 0, m9 = 0, m13 = 0;
  float m2 = 0, m6 = 0, m10 = 0, m14 = 0;
  float m3 = 0, m7 = 0, m11 = 0, m15 = 0;
};

// A CPU picture. Pixels are always 8-bit RGBA, row-major, top row first;
// data holds width * height * 4 bytes (empty for an empty image).
struct Image {
  std::vector<uint8_t> data;
  int width = 0;
  int height = 0;

  bool Valid() const { return width > 0 && height > 0 && data.size() == std::size_t(width) * std::size_t(height) * 4; }
};

// Common colours, as the usual palette of the library names them.
inline constexpr Color LIGHTGRAY{200, 200, 200, 255};
inline constexpr Color GRAY{130, 130, 130, 255};
inline constexpr Color DARKGRAY{80, 80, 80, 255};
inline constexpr Color YELLOW{253, 249, 0, 255};
inline constexpr Color GOLD{255, 203, 0, 255};
inline constexpr Color ORANGE{255, 161, 0, 255};
inline constexpr Color PINK{255, 109, 194, 255};
inline constexpr Color RED{230, 41, 55, 255};
inline constexpr Color MAROON{190, 33, 55, 255};
inline constexpr Color GREEN{0, 228, 48, 255};
inline constexpr Color LIME{0, 158, 47, 255};
inline constexpr Color DARKGREEN{0, 117, 44, 255};
inline constexpr Color SKYBLUE{102, 191, 255, 255};
inline constexpr Color BLUE{0, 121, 241, 255};
inline constexpr Color DARKBLUE{0, 82, 172, 255};
inline constexpr Color PURPLE{200, 122, 255, 255};
inline constexpr Color VIOLET{135, 60, 190, 255};
inline constexpr Color DARKPURPLE{112, 31, 126, 255};
inline constexpr Color BEIGE{211, 176, 131, 255};
inline constexpr Color BROWN{127, 106, 79, 255};
inline constexpr Color DARKBROWN{76, 63, 47, 255};
inline constexpr Color WHITE{255, 255, 255, 255};
inline constexpr Color BLACK{0, 0, 0, 255};
inline constexpr Color BLANK{0, 0, 0, 0};
inline constexpr Color MAGENTA{255, 0, 255, 255};
inline constexpr Color RAYWHITE{245, 245, 245, 255};

}  // namespace rl
