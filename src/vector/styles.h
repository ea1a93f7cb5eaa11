#pragma once
// The nine vector styles, the registry that lists them, and the steps of
// each style that its tests reach directly. Every style is a value without
// fields: the same request always gives the same scene, shape for shape.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vector/marks.h"

namespace vector {

// The styles in menu order.
const std::vector<const Renderer*>& Renderers();
// The style with that id; any other id gives "hatched" (or, should that be
// missing, the first style).
const Renderer& RendererByID(std::string_view id);

// ---- Shared by the styles ----

Param sliderParam(std::string key, std::string label, std::string group, float lo, float hi, float def);
Param choiceParam(std::string key, std::string label, std::string group, float def, std::vector<std::string> choices);
// A scene of the request's frame size on the look's paper, with no shapes.
Scene blankScene(const Request& r);

// A style of fixed identity; Render is each style's own.
class style : public Renderer {
 public:
  // name and note are catalog keys, translated at every call.
  style(std::string_view id, std::string_view name, std::string_view note) : id_(id), name_(name), note_(note) {}
  std::string ID() const override { return std::string(id_); }
  std::string Name() const override;
  std::string Note() const override;

 private:
  std::string_view id_, name_, note_;
};

// ---- Outline and cells ----

class outline final : public style {
 public:
  outline();
  std::vector<Param> Params() const override { return {}; }
  Scene Render(const Request& r) const override;
};

// One visible cell of the cells style.
struct face {
  std::array<Pt, 4> corners;
  float depth = 0;
  RGBA fill;
};

class cells final : public style {
 public:
  cells();
  std::vector<Param> Params() const override { return {}; }
  Scene Render(const Request& r) const override;
  bool ReadsModel() const override { return true; }
};

// ---- Hatched ----

float frontLambert();
float hatchTone(float contrast, float lam);
float spacingFor(float spacing, float contrast, mesh::Vec3 normal);
// Segments of the parallels at whole multiples of the step along the
// normal of angle, inside the loops; at most about 1200 lines.
std::vector<std::array<Pt, 2>> hatch(const Loops& loops, float angle, float spacing);

class hatched final : public style {
 public:
  hatched();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
};

// ---- Newsprint and screentone ----

float luma(RGBA c);
// Darkness raised to 1 / gain, at least 0.04.
float newsTone(RGBA ink, float gain);
std::vector<Pt> dotPolygon(float cx, float cy, float r, float angle);

// A square lattice of dot centres, rotated by angle about the page origin.
struct dotScreen {
  float pitch = 0, angle = 0;
  // One 12-sided dot per lattice point whose centre lies inside the loops.
  void dotsInto(Scene& s, const Loops& loops, RGBA colour, const std::function<float(float, float)>& radius) const;
};

class newsprint final : public style {
 public:
  newsprint();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
};

class screentone final : public style {
 public:
  screentone();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
};

// ---- Ink wash ----

std::vector<Pt> wobblePts(const std::vector<Pt>& pts, float amount, bool closed);
std::vector<Pt> chaikinClosed(const std::vector<Pt>& pts, float t);
std::vector<Pt> chaikinOpen(const std::vector<Pt>& pts, float t);
std::vector<Pt> brushLoop(const std::vector<Pt>& pts, float softness, float wobble);
std::vector<Pt> brushRun(const std::vector<Pt>& pts, float softness, float wobble);
Pt loopsCentroid(const Loops& loops);
std::vector<Pt> scaleAbout(const std::vector<Pt>& pts, Pt c, float factor);

class inkwash final : public style {
 public:
  inkwash();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
  static void rim(Scene& s, const Look& l, const regionPage& p, float softness, float wobble);
};

// ---- Crayon ----

struct crayonSettings {
  int wax = 0;  // 0 slabs, 1 strokes
  float pressure = 0, tooth = 0, overshoot = 0;
  float w = 0;          // nib width
  float threshold = 0;  // of the paper's tooth, for strokes
};
crayonSettings crayonFrom(int wax, float pressure, float tooth, float overshoot);
void slabRun(Scene& s, Pt a, Pt b, RGBA ink, const crayonSettings& c, float step, float width);
void strokeRun(Scene& s, Pt a, Pt b, RGBA ink, const crayonSettings& c, float step, float width);
void layWax(Scene& s, Pt a, Pt b, RGBA ink, const crayonSettings& c, float step, float width);

class crayon final : public style {
 public:
  crayon();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
  static void scribble(Scene& s, const Loops& loops, RGBA ink, const crayonSettings& c, float angle, int pass,
                       int passes);
};

// ---- Pastel ----

RGBA brokenColour(RGBA c, Pt p, float bloom);

class pastel final : public style {
 public:
  pastel();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
  static void lay(Scene& s, const Loops& loops, RGBA ink, float breadth, float tooth, float bloom, float angle,
                  int layer);
};

// ---- Origami ----

float pointLineDist(Pt p, Pt a, Pt b);
// Douglas–Peucker on an explicit stack: the points the recursive
// simplification keeps, in order.
std::vector<Pt> douglasPeucker(const std::vector<Pt>& pts, float tolerance);
std::pair<size_t, size_t> farthestPair(const std::vector<Pt>& pts);
std::vector<Pt> straightenRun(const std::vector<Pt>& pts, float tolerance, bool closed);
Loops straightenLoops(const Loops& loops, float tolerance);
RGBA blend(RGBA a, RGBA b, float t);
RGBA facetColour(RGBA ink, RGBA reverse, Pt d, float relief, int band, mesh::Vec3 normal);
std::vector<std::pair<float, float>> creaseSegments(float x0, float x1, bool valley);

enum creaseMode : int { kNoCreases = 0, kPlainCreases = 1, kMountainValley = 2 };

class origami final : public style {
 public:
  origami();
  std::vector<Param> Params() const override;
  Scene Render(const Request& r) const override;
  static void pleat(Scene& s, const Loops& loops, RGBA ink, float lay, float relief, const Region& region,
                    RGBA reverse, int folds, int creases, const Look& l);
  static void crease(Scene& s, const Loops& loops, Pt d, Pt m, float t, int creases, int fold, const Look& l);
  static void edges(Scene& s, const Loops& loops, const Look& l);
};

}  // namespace vector
