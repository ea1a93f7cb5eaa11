#pragma once
// The view preferences the shell hands to the 2D canvases and the 3D panes
// before each draw, and the rules by which the panes read them.
#include <cstdint>

namespace views {

// One of the ground styles of the 3D panes, by its number (the configuration
// stores the style's key, see views/view3d/grid3d.h).
using GridStyle = int;
inline constexpr GridStyle kGroundNone = 0;
inline constexpr GridStyle kGroundDelicate = 1;
inline constexpr GridStyle kGroundRetro = 2;
inline constexpr GridStyle kGroundSurface = 3;
inline constexpr GridStyle kGroundMist = 4;
inline constexpr GridStyle kGroundSmoke = 5;
inline constexpr int kGridStyles = kGroundSmoke + 1;

struct Prefs {
  bool InvertZoom = false;
  bool InvertPan = false;
  float PanSpeed = 0;  // screen pixels a wheel detent pans; 0 or less is 56
  bool PixelGrid = true;
  bool SmoothPatterns = false;
  GridStyle Grid3D = kGroundDelicate;
  int32_t ModelStyle = 0;  // a gpu::ModelStyle, 0 to 3
  bool ShowFPS = false;
  bool ShowModelStats = false;

  float panSpeed() const { return PanSpeed > 0 ? PanSpeed : 56; }
  // Pixels per wheel unit: a precise wheel reports fractions of a detent.
  float panScale(bool precise) const { return precise ? panSpeed() * 10 / 56 : panSpeed(); }
  float zoomSign() const { return InvertZoom ? -1.0f : 1.0f; }
  float panSign() const { return InvertPan ? -1.0f : 1.0f; }
  GridStyle grid3D() const { return Grid3D >= kGroundNone && Grid3D < kGridStyles ? Grid3D : kGroundDelicate; }
  int32_t modelStyle() const { return ModelStyle >= 0 && ModelStyle < 4 ? ModelStyle : 0; }
};

}  // namespace views
