#pragma once
// Drawing a line-art scene with the layer's 2D shapes into whatever target
// is current: the paper, then every shape in order, each filled (even-odd
// across its subpaths) before it is stroked, so that the picture matches
// the same scene written as SVG.
#include <cstddef>
#include <utility>
#include <vector>

#include "rl/core/camera.h"
#include "rl/core/types.h"
#include "vector/renderer.h"

namespace views {

// Scene units to target pixels for one page.
struct onto {
  float x = 0, y = 0, scale = 1;
  float clipTop = -1e30f, clipBottom = 1e30f;  // the rows span fills may reach
  rl::Vector2 at(vector::Pt p) const { return {p.X * scale + x, p.Y * scale + y}; }
  float row(float v) const { return v * scale + y; }
  // The centre of pixel row r in scene units.
  float sceneY(int r) const { return (float(r) + 0.5f - y) / scale; }
};

// A 3D camera as the line art's: eye, target and up copied, perspective.
vector::Camera CameraToVector(const rl::Camera3D& c);

// The page of the scene letterboxed and centred in (x, y, w, h), nothing
// rounded; an empty rectangle for a page without size.
rl::Rectangle vectorPageRect(const vector::Scene& s, float x, float y, float w, float h);
// The scene fitted into (x, y, w, h) by vectorPageRect, over an 8-pixel
// checkerboard when its paper is not opaque. Nothing for a page without
// size or a rectangle of 1 pixel or less either way.
void DrawVectorScene(const vector::Scene& s, float x, float y, float w, float h);

// The scene's page filling (x, y, w, h); only w sets the scale. Draws
// nothing for an empty page or rectangle.
void drawVectorPage(const vector::Scene& s, float x, float y, float w, float h);
// The same page in pieces: the shapes [from, to) (clamped to the scene), the
// paper first when from is 0. Pieces drawn one after another in order onto
// one target give the page drawn whole, pixel for pixel.
void drawVectorShapes(const vector::Scene& s, float x, float y, float w, float h, size_t from, size_t to);

// One shape's fill: a fan for a single convex loop, else one-pixel span
// rows at pixel centres. spans and points are the page's scratch buffers.
void fillShape(std::vector<float>& spans, const vector::Shape& sh, const onto& o, std::vector<rl::Vector2>& points);
// Each subpath as separate thick segments (at least 1 px), with the closing
// one when the shape is closed or filled.
void strokeShape(const vector::Shape& sh, const onto& o, float width);
// All turns of one sign (collinear points allowed); fewer than 3 points is
// not convex.
bool convex(const std::vector<vector::Pt>& pts);
// One filled triangle, turned so that it faces the screen either way round.
void cullSafeTriangle(rl::Vector2 a, rl::Vector2 b, rl::Vector2 c, rl::Color col);
// The least and greatest Y over every point, and whether there is one.
struct rowSpan {
  float minY = 0, maxY = 0;
  bool any = false;
};
rowSpan shapeRows(const vector::Shape& sh);

}  // namespace views
