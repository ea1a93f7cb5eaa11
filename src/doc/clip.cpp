/*
 * Measures clips, maps canvas cells to a lifted float's source cells, and renders a scaled or
 * turned float into a new clip. Float::Box snaps quarter-turned boxes, footprintOf turns a box
 * into whole cells, and bake uses both to size its output before sampling the source clip once per
 * output cell. ClipFromImage and CleanLayerName stand apart.
 */
#include "doc/clip.h"

#include <algorithm>
#include <cmath>

#include "rl/core/types.h"

namespace doc {

int Clip::Opaque() const {
  if (Empty()) return 0;
  int n = 0;
  for (size_t i = 0, e = size_t(W) * size_t(H); i < e; i++) n += Pixels[i].a > 0;
  return n;
}

bool Clip::HasWalls() const {
  return CarriesWalls() && std::any_of(Sides.begin(), Sides.end(), [](Color c) { return c.a > 0; });
}

std::optional<Rect> Clip::inkBounds() const {
  if (Empty()) return std::nullopt;
  Rect r;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (Pixels[size_t(x + y * W)].a > 0) r = r.Union(Rect::Of(x, y, x + 1, y + 1));
  if (r.Empty()) return std::nullopt;
  return r;
}

bool Float::holds(int x, int y) const {
  if (!FromLayer() || !Clip || Clip->Empty()) return false;
  Rect src = SourceRect();
  if (!src.Contains(x, y)) return false;
  // The canvas cell is made relative to the source rectangle's corner and checked against the
  // clip's mask.
  return Clip->covers((x - src.Min.X) + (y - src.Min.Y) * Clip->W);
}

namespace {
double halfCellHome(double v, double extent) { return std::fmod(extent, 2.0) == 0 ? std::ceil(v) : std::floor(v); }
}  // namespace

gizmo::Box Float::Box() const {
  gizmo::Box b{double(at.X), double(at.Y), double(Size.X), double(Size.Y), Angle};
  if (std::fmod(Angle, 90.0) != 0) return b;
  gizmo::Box bounds = b.Bounds();
  return b.AtBounds(halfCellHome(bounds.X, bounds.W), halfCellHome(bounds.Y, bounds.H));
}

Rect footprintOf(const gizmo::Box& box) {
  gizmo::Box b = box.Bounds();
  // Clamping before the cast keeps far-off coordinates within int range.
  auto cell = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
  // Example: bounds at X 1.5 with W 2 cover cells 1 to 4, from floor 1.5 and ceil 3.5.
  return Rect::Of(cell(std::floor(b.X)), cell(std::floor(b.Y)), cell(std::ceil(b.X + b.W)), cell(std::ceil(b.Y + b.H)));
}

std::pair<std::shared_ptr<Clip>, Point> Float::bake() const {
  gizmo::Box B = Box();
  Rect F = footprintOf(B);
  // An untransformed or empty float hands back its own shared clip.
  if (!Transformed() || F.Empty() || !Clip || Clip->Empty()) return {Clip, F.Min};
  auto out = std::make_shared<doc::Clip>();
  out->W = F.Dx();
  out->H = F.Dy();
  out->Origin = F.Min;
  out->Pixels.assign(size_t(out->W) * size_t(out->H), Color{});
  out->Mask.assign(out->Pixels.size(), false);
  const bool walls = Clip->CarriesWalls();
  if (walls) out->Sides.assign(out->Pixels.size(), Color{});
  out->Full = Clip->Full;
  // Source cells per output cell: a 4-wide clip in an 8-wide box gives 0.5, so each source column
  // fills two output columns.
  double sx = Clip->W / B.W, sy = Clip->H / B.H;
  for (int y = 0; y < out->H; y++)
    for (int x = 0; x < out->W; x++) {
      // Each output cell is sampled at its centre, taken into the box's frame by Local.
      gizmo::Point p = B.Local(F.Min.X + x + 0.5, F.Min.Y + y + 0.5);
      double u = std::floor((p.X - B.X) * sx), v = std::floor((p.Y - B.Y) * sy);
      // Cells that land outside the clip or off its mask stay empty, with Mask false.
      if (!(u >= 0 && u < Clip->W && v >= 0 && v < Clip->H)) continue;
      int src = int(v) * Clip->W + int(u);
      if (!Clip->covers(src)) continue;
      size_t i = size_t(x) + size_t(y) * size_t(out->W);
      out->Mask[i] = true;
      out->Pixels[i] = Clip->Pixels[size_t(src)];
      if (walls) out->Sides[i] = Clip->Sides[size_t(src)];
    }
  return {out, F.Min};
}

std::shared_ptr<Clip> ClipFromImage(const rl::Image* img) {
  // Four bytes per cell are needed; Mask and Sides stay empty, so every cell belongs and no walls
  // are carried.
  if (!img || img->width <= 0 || img->height <= 0) return nullptr;
  size_t n = size_t(img->width) * size_t(img->height);
  if (img->data.size() < n * 4) return nullptr;  // a picture shorter than its size
  auto c = std::make_shared<Clip>();
  c->W = img->width;
  c->H = img->height;
  c->Pixels.resize(n);
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = img->data.data() + i * 4;
    c->Pixels[i] = Color{p[0], p[1], p[2], p[3]};
  }
  return c;
}

std::string CleanLayerName(std::string_view name) {
  while (name.starts_with("* ")) name.remove_prefix(2);
  return std::string(name);
}

}  // namespace doc
