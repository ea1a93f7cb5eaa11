#pragma once
// The contract between the application and the vector styles: what a style
// is given (Request), what it returns (Scene, shapes on a page), how it
// describes its settings (Param) and how their values are held (Values),
// with the common parameters every style shares and the values worth
// saving.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "mesh/model.h"
#include "vector/surface.h"

namespace vector {

// A page point; the page spans 0 … W by 0 … H with y growing downward.
struct Pt {
  float X = 0, Y = 0;
  friend bool operator==(const Pt&, const Pt&) = default;
};

struct Camera {
  mesh::Vec3 Eye, Target, Up;
  bool Ortho = false;  // parallel projection instead of perspective
  friend bool operator==(const Camera&, const Camera&) = default;
};

// The page size (the canvas size in cells) and its margin, a fraction of the
// shorter side, 0 … 0.45.
struct Frame {
  float W = 0, H = 0, Margin = 0;
};

enum Treatment : int { ArtworkColours = 0, TwoTone = 1, LineArt = 2 };

// How regions are put in painting order.
enum HiddenSurface : int { ByDistance = 0, ByOverlap = 1, ByOutline = 2, SteadyWhileMoving = 3 };

// The common parameters, read.
struct Look {
  vector::Treatment Treatment = ArtworkColours;
  RGBA Fill, Stroke, Paper;
  float Width = 0;  // page units
  bool Inner = false;
  bool Riso = false;
  float RisoGrid = 0;

  // A region's fill under the treatment: its own colour, the solid colour
  // (Two-tone) or the paper (Line art).
  RGBA fillOf(const Region& r) const { return fillOf(r.Fill); }
  RGBA fillOf(RGBA own) const { return Treatment == TwoTone ? Fill : Treatment == LineArt ? Paper : own; }
  RGBA strokeOf() const { return Stroke; }
  // The loops to fill: riso bars under Riso fills, else the loops.
  std::vector<std::vector<Pt>> fillSubpaths(const std::vector<std::vector<Pt>>& loops) const;
};

struct Shape {
  std::vector<std::vector<Pt>> Subpaths;
  RGBA Fill;        // alpha 0: not filled; filled shapes use the even-odd rule
  RGBA Stroke;      // alpha 0: not stroked
  float Width = 0;  // 0: not stroked
  bool Closed = false;
};

struct Scene {
  float W = 0, H = 0;
  RGBA Paper;
  std::vector<Shape> Shapes;  // in painting order
};

// 0 slider, 1 toggle, 2 colour, 3 choice.
enum ParamKind : int { kSlider = 0, kToggle = 1, kColour = 2, kChoice = 3 };

struct Param {
  std::string Key;
  std::string Label, Group;  // translated
  ParamKind Kind = kSlider;
  float Min = 0, Max = 0, Def = 0;  // Def: also a toggle's (non-zero = on) and a choice's index
  RGBA DefRGBA;
  std::vector<std::string> Choices;  // translated, in index order

  // The keys this parameter stores under: its key, or for a colour the four
  // channel keys key.r, key.g, key.b, key.a.
  std::vector<std::string> Keys() const;
  // Whether the stored value v of one of Keys() equals the default.
  bool IsDefault(std::string_view key, float v) const;
};

// 0 at or below 0, 255 at or above 255, else rounded half up; NaN gives 0.
uint8_t clamp8(float v);

// Stored values by key. A colour stores four channel entries (0 … 255). An
// absent entry, and one that is not a finite number, reads as the default.
struct Values {
  std::map<std::string, float, std::less<>> Map;

  // The entry when present and finite.
  std::optional<float> Get(std::string_view key) const;
  void Set(std::string_view key, float v) { Map.insert_or_assign(std::string(key), v); }
  // Stores the four channels under key.r, key.g, key.b and key.a.
  void SetColor(std::string_view key, RGBA c);

  float Float(const Param& p) const;  // clamped to Min … Max
  bool Bool(const Param& p) const;
  int Choice(const Param& p) const;  // always a valid index (0 without choices)
  RGBA Color(const Param& p) const;
  friend bool operator==(const Values&, const Values&) = default;
};

// The first parameter with that key, or one with only the key set.
Param paramByKey(const std::vector<Param>& params, std::string_view key);

// The twelve parameters every style shares; a fresh list at every call.
std::vector<Param> Common();

// Readers of the common values.
Look LookFrom(const Values& v);
bool IsRiso(const Values& v);
HiddenSurface HiddenFrom(const Values& v);
bool OrthoFrom(const Values& v);
bool MatchesCanvas(const Values& v);
// Line art on a paper of alpha 0: the page is clear and whatever lies
// behind it shows through the shapes.
bool PaperShowsThrough(const Look& l);

// The entries of v worth saving for these parameters: present, finite and
// not the default. None when nothing is.
std::optional<Values> Stored(const std::vector<Param>& params, const Values& v);
// The values of a saved table for these parameters: every key a row
// stores under that the table holds (nothing clamped); other keys are
// dropped.
Values Restore(const std::vector<Param>& params, const std::map<std::string, float>& saved);

struct Request {
  std::shared_ptr<const vector::Surface> Surface;  // may be absent; only read
  const mesh::Model* Model = nullptr;              // may be absent
  vector::Camera Camera;
  vector::Frame Frame;
  vector::Look Look;
  HiddenSurface Hidden = ByOutline;
  vector::Values Values;  // the style's own
  // Asked when whoever waits for the scene no longer wants it (a newer edit,
  // the pane closed): the layout then stops early, and what comes back is
  // to be thrown away. Never asked by default.
  std::stop_token Stop;
};

// A vector style. Styles hold no state: rendering a request twice gives the
// same scene.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::string ID() const = 0;    // stable, used in the configuration
  virtual std::string Name() const = 0;  // translated at every call
  virtual std::string Note() const = 0;  // translated at every call
  // A fresh list at every call.
  virtual std::vector<Param> Params() const = 0;
  // W, H from the request's frame and Paper from its look; shapes in page
  // units; no shapes without a surface.
  virtual Scene Render(const Request& r) const = 0;
  // Whether Render reads the request's model besides its surface (a render
  // that does not lets the model go once the surface is built).
  virtual bool ReadsModel() const { return false; }
};

}  // namespace vector
