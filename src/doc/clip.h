#pragma once
// A copied region of cells and the floating paste made from it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/types.h"
#include "gizmo/gizmo.h"

namespace rl {
struct Image;
}

namespace doc {

struct Clip {
  int W = 0, H = 0;
  Point Origin;               // canvas cell of the top-left corner
  std::vector<Color> Pixels;  // W·H cells, alpha 0 empty
  std::vector<bool> Mask;     // W·H flags of the cells that belong, or empty for every cell
  // W·H wall colours of the cells, or empty when the clip carries none.
  // A clip that carries walls lands each painted cell with its own wall
  // (alpha 0: none of its own); one without leaves the walls it lands on.
  std::vector<Color> Sides;
  bool Full = false;  // pasting clears the destination under empty member cells

  // A clip with fewer than W·H cells holds nothing.
  bool Empty() const { return W <= 0 || H <= 0 || int64_t(Pixels.size()) < int64_t(W) * H; }
  int Opaque() const;
  bool Blank() const { return Opaque() == 0; }
  Rect Bounds() const { return Rect::Of(Origin.X, Origin.Y, Origin.X + W, Origin.Y + H); }
  // The clip-local rectangle around the cells with ink, if any.
  std::optional<Rect> inkBounds() const;
  bool covers(int i) const { return Mask.empty() || (i >= 0 && size_t(i) < Mask.size() && Mask[size_t(i)]); }
  // Whether landing the clip sets the walls of the cells it writes (a wall
  // list of any other length than the cells' is none).
  bool CarriesWalls() const { return !Empty() && int64_t(Sides.size()) == int64_t(W) * H; }
  // Whether some cell has a wall colour of its own.
  bool HasWalls() const;
  Clip Clone() const { return *this; }
};

enum class floatOrigin : int { pasted = 0, lifted = 1 };

struct Float {
  std::shared_ptr<doc::Clip> Clip;  // shared with whoever made it, never copied
  int LayerID = 0;                        // id of the layer it lands on
  int SourceID = 0;                       // id of the layer a lifted float came from
  Point at;                               // top-left cell of the unturned box
  Point from;                             // top-left cell of a lifted float's source cells
  Point Size;                             // scaled size, each at least 1
  double Angle = 0;                       // degrees in (-180, 180]
  uint64_t rev = 0;                       // the cells of Clip; not raised by moves
  floatOrigin origin = floatOrigin::pasted;

  bool FromLayer() const { return origin == floatOrigin::lifted; }
  // The cells a lifted float was taken from: the clip's rectangle where the
  // cells lie now (a canvas resize moves them with the content).
  Rect SourceRect() const { return Clip ? Rect::Of(from.X, from.Y, from.X + Clip->W, from.Y + Clip->H) : Rect{}; }
  bool Transformed() const { return Angle != 0 || !Clip || Size.X != Clip->W || Size.Y != Clip->H; }
  // A lifted float hides its source cells of its layer: whether canvas cell
  // (x, y) is one of them.
  bool holds(int x, int y) const;
  // The float's turned box; at quarter turns it is snapped so that its
  // bounds start on whole or half cells as its parity needs.
  gizmo::Box Box() const;
  // The float as currently scaled and turned, and the canvas cell of its
  // top-left corner. An untransformed float gives its own clip.
  std::pair<std::shared_ptr<doc::Clip>, Point> bake() const;
};

// The largest side of a scaled float, in cells.
inline constexpr int kMaxFloatSide = 1024;

// The cells a box touches.
Rect footprintOf(const gizmo::Box& box);

// A clip of the picture's RGBA bytes as they are (transparent pixels become
// empty cells); none for an absent or empty picture.
std::shared_ptr<Clip> ClipFromImage(const rl::Image* img);

// The layer name without its leading "* " marks.
std::string CleanLayerName(std::string_view name);

}  // namespace doc
