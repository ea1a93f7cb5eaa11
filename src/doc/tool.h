#pragma once
// The tool in hand and the enumerations of the document with their display
// names, translated into the interface language each time they are asked for.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/types.h"

namespace doc {

enum class ToolKind : int { Brush = 0, Bucket, TextureBrush, GlyphStamp, Flextrude, Shapes, Generator };
// "Brush" ... "Generator"; "?" for any other value. "Flextrude" is never translated.
std::string String(ToolKind k);
std::string_view StringV(ToolKind k);  // the same, not copied
std::array<std::string, 7> ToolNames();
// Exact, case-sensitive: "brush", "bucket", "texture", "glyph", "flextrude", "shapes", "generator".
std::optional<ToolKind> ParseToolSlug(std::string_view slug);
// The slugs ParseToolSlug accepts, in tool-kind order.
std::span<const std::string_view> ToolSlugs();

enum class BlendMode : int { Normal = 0, Multiply, Screen, Darken, Lighten, Overlay, HardLight, SoftLight };
std::string String(BlendMode m);
std::string_view StringV(BlendMode m);  // the same, not copied
std::array<std::string, 8> BlendNames();

// Brush footprint: 0 square, 1 circle.
enum class BrushShape : int { Square = 0, Circle = 1 };
std::string String(BrushShape s);
std::string_view StringV(BrushShape s);  // the same, not copied
std::array<std::string, 2> ShapeNames();
// Whether cell (dx, dy) of a size × size brush box belongs to the
// footprint: every cell for a square; for a circle the cells whose centres
// lie in the inscribed circle, (2dx − size + 1)² + (2dy − size + 1)² ≤ size².
inline bool Covers(BrushShape s, int dx, int dy, int size) {
  if (dx < 0 || dy < 0 || dx >= size || dy >= size) return false;
  if (s != BrushShape::Circle) return true;
  int64_t a = 2 * int64_t(dx) - size + 1, b = 2 * int64_t(dy) - size + 1;
  return a * a + b * b <= int64_t(size) * size;
}

// Shapes tool kinds and fill modes.
enum class PrimKind : int { Line = 0, Rectangle, Ellipse, Polygon };
std::string String(PrimKind k);
std::string_view StringV(PrimKind k);  // the same, not copied
std::array<std::string, 4> PrimKindNames();
enum class PrimFill : int { Outline = 0, Filled, FilledOutline };
std::string String(PrimFill f);
std::string_view StringV(PrimFill f);  // the same, not copied
std::array<std::string, 3> PrimFillNames();

// The model's pivot choice.
enum class Pivot : int { BottomCentre = 0, Centre, TopLeft };
std::array<std::string, 3> PivotNames();

// How the model stands in 3D; the model builder gives the values meaning.
enum class Orientation : int { Extruded = 0, Stacked = 1 };

// Paint slots.
enum class Slot : int { Primary = 0, Secondary = 1 };

// A brush texture picture, shared with the media library and never modified.
struct Texture {
  int W = 0, H = 0;
  std::vector<Color> Pixels;
  bool Usable() const { return W > 0 && H > 0 && int64_t(Pixels.size()) >= int64_t(W) * H; }
  // The texel over canvas cell (x, y) when each texel covers scale × scale
  // cells (below 1 acts as 1), tiled from the canvas origin in every
  // direction; the zero colour when the texture is not usable.
  Color Texel(int x, int y, int scale) const;
};

struct Tool {
  ToolKind Kind = ToolKind::Brush;
  int Size = 1;  // footprint edge in cells; below 1 acts as 1
  BrushShape Shape = BrushShape::Square;
  int Tolerance = 0;  // bucket tolerance per channel
  bool Contiguous = true;
  bool Select = false;  // rectangle selection mode
  bool Lasso = false;   // freehand selection mode
  bool FullBlit = false;
  std::shared_ptr<const doc::Texture> Texture;
  std::string TextureID;
  BlendMode Blend = BlendMode::Normal;
  float Intensity = 0.6f;
  int TexScale = 1;
  bool BuildUp = false;
  float BuildUpRate = 0.25f;
  int32_t Glyph = 0;
  std::string GlyphFace;
  int GlyphSize = 16;
  int GlyphWeight = 50;
  int FlexDepth = 4;
  bool FlexInstant = false;
  PrimKind Prim = PrimKind::Line;
  doc::PrimFill PrimFill = doc::PrimFill::Outline;
  bool PrimRegular = false;
  std::string GenID;
  int GenSize = 12;
  uint64_t GenSeed = 0;
  bool GenSeedLocked = false;

  void UseGlyph(int32_t ch, std::string face) {
    Glyph = ch;
    GlyphFace = std::move(face);
  }
  void UseTexture(std::shared_ptr<const doc::Texture> tex, std::string id) {
    Texture = std::move(tex);
    TextureID = std::move(id);
  }
  bool Selecting() const { return Select || Lasso; }
  // (size, half): the footprint edge (at least 1) and size / 2.
  std::pair<int, int> BrushFootprint() const {
    int s = Size < 1 ? 1 : Size;
    return {s, s / 2};
  }
  // Blend strength of one pass.
  float mixAmount() const;
};

}  // namespace doc
