#pragma once
// From surface to page: the camera projector, the facing regions projected
// as patches, the page frame and its margin, the fitting of the drawing into
// the frame, and the layout every style starts from (regions in painting
// order, in page units). All arithmetic is single precision; the page's y
// grows downward.
#include <cstdint>
#include <tuple>
#include <vector>

#include "vector/renderer.h"

namespace vector {

mesh::Vec3 sub3(mesh::Vec3 a, mesh::Vec3 b);
float dot3(mesh::Vec3 a, mesh::Vec3 b);
mesh::Vec3 cross3(mesh::Vec3 a, mesh::Vec3 b);
// v / |v|, or v unchanged when |v| < 1e-6.
mesh::Vec3 normalise(mesh::Vec3 v);

// An orthonormal camera basis.
struct projector {
  mesh::Vec3 eye, right, up, fwd;
  bool ortho = false;

  // (x, y, depth): parallel (x, −y, z); perspective divides x and y by z,
  // or by 0.0001 when z is below that. The depth is always the plain z.
  std::tuple<float, float, float> project(mesh::Vec3 p) const;
};
projector newProjector(const Camera& c);

struct linePage {
  std::vector<Pt> pts;
  bool closed = false;
};

// One facing region, projected.
struct patch {
  const Region* region = nullptr;
  float depth = 0;                     // the centre's distance along fwd
  float far = 0;                       // the farthest outline point's
  std::vector<std::vector<Pt>> out;    // outline loops
  int axis = 2;                        // the world axis nearest the normal
  float plane = 0;                     // the centre's coordinate on it
  mesh::Vec3 wlo, whi;                 // world box of the outline
  Pt slo, shi;                         // projected box of the outline
};

// What styles draw: one region in page units.
struct regionPage {
  const Region* region = nullptr;
  float depth = 0;
  std::vector<std::vector<Pt>> outline;
  std::vector<linePage> edges, inner;
};

// A uniform scale and an offset from projected to page coordinates.
struct placement {
  float s = 1, dx = 0, dy = 0;
  Pt at(Pt p) const { return {p.X * s + dx, p.Y * s + dy}; }
};

struct pageLayout {
  std::vector<regionPage> pages;  // first painted first
  projector proj;
  placement place;
};

// The projected bounds of a set of patches.
struct bounds {
  Pt lo, hi;
  bool any = false;
  void add(Pt p);
};

// Fills axis, plane, out, far and the world and projected boxes of a patch
// from its region's outline, adding every point to b.
void measure(patch& p, const projector& pr, bounds& b);
// The regions facing the eye, in surface order, and the bounds of every
// projected outline, edge and inner point (the lines themselves are
// projected again for the pages). A big surface is projected on a few
// threads (threads −1: SpareThreads() for a big surface, none for a small
// one); the result never depends on their number.
std::vector<patch> projectPatches(const Surface& s, const projector& pr, bounds& b, int threads = -1);

placement fitInto(float w, float h, float margin, Pt lo, Pt hi);
// Sizes at or below 0 read as 1; the margin is clamped to 0 … 0.45.
Frame FrameFor(int w, int h, float margin);
// The artwork's own gap to the canvas edge, as a fraction of the shorter
// side.
float ArtworkMargin(const mesh::Model* m, int w, int h);
// The page of a canvas w × h cells under the common values.
Frame FrameFrom(const Values& v, const mesh::Model* m, int w, int h);

// Projects, fits and orders the request's surface; no pages when the
// request's stop was asked. Threads as for projectPatches, for the
// projection and the pages.
pageLayout layout(const Request& r, int threads = -1);

}  // namespace vector
