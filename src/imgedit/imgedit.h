#pragma once
// The image editor's model, without any drawing: opening a picture file
// within the pixel limit, the crop rectangle's arithmetic (dragging its
// grips, clamping, aspect changes, the largest crop inside a turned picture,
// trimming by alpha), the output size rules and the resampler.
//
// Two coordinate spaces. Source space is the picture's own pixel grid (x to
// the right from 0 to W, y down from 0 to H). Straightened space is the
// picture after flipping and turning: the bounds of the turned picture, of
// size RotatedSize, with the picture's centre at its centre. The crop always
// lives in straightened space. Angles are degrees, positive clockwise on
// screen (y down).
//
// Everything here is a pure computation except Load, which reads a file.
#include <cstdint>
#include <string>
#include <utility>

#include "base/error.h"
#include "gizmo/gizmo.h"
#include "rl/core/types.h"

namespace imgedit {

// Pictures of more than this many pixels are refused (exactly this many are
// accepted).
inline constexpr int64_t kMaxSourcePixels = 41'943'040;
// The longest output side.
inline constexpr int kMaxOutSide = 8192;

// A rectangle in whole pixels.
struct PixelRect {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Rect {
  double X = 0, Y = 0, W = 0, H = 0;

  double Right() const { return X + W; }
  double Bottom() const { return Y + H; }
  double CenterX() const { return X + W / 2; }
  double CenterY() const { return Y + H / 2; }
  bool Empty() const { return !(W > 0) || !(H > 0); }
  // W / H, or 0 when H <= 0.
  double Aspect() const { return H > 0 ? W / H : 0; }
  // Each value rounded to the nearest integer (halves away from zero); a
  // width or height of 0 or less becomes 1. Values beyond the int range are
  // held at its ends.
  PixelRect Round() const;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// The edit applied to a picture.
struct Transform {
  bool FlipH = false;  // mirror left to right
  bool FlipV = false;  // mirror top to bottom
  double Angle = 0;    // degrees
  Rect Crop;           // the part kept, in straightened space
  int OutW = 0, OutH = 0;
  bool Smooth = false;  // bilinear when true, nearest pixel when false
};

// An opened picture.
struct Source {
  std::string Path;    // as opened
  std::string Name;    // the file name without its extension
  std::string Format;  // "png", "jpeg" or "gif"
  rl::Image Img;       // straight 8-bit RGBA
  int W = 0, H = 0;
};

// Opens a PNG, JPEG or GIF file. The size is read from the header and
// checked against kMaxSourcePixels before any pixel is decoded.
base::Result<Source> Load(const std::string& path);

// The size of the bounds of a W x H rectangle turned by the angle (exact at
// quarter turns).
std::pair<double, double> RotatedSize(int W, int H, double angle);
// The crop covering the whole straightened picture.
Rect FullCrop(int W, int H, double angle);

// The crop after dragging a handle (gizmo::Handle values: 1 the body, 2 … 9
// the grips clockwise from the top-left corner) by (dx, dy) from where it
// was when the drag began. An aspect above 0 locks width / height; m is the
// smallest side (at least 2).
Rect DragCrop(const Rect& start, gizmo::Handle handle, double dx, double dy, const Rect& bounds, double aspect,
              double m);
// The rectangle made to fit inside the bounds: shrunk to them, grown to the
// minimum m (at least 1) where they allow, then slid inside.
Rect ClampCrop(const Rect& r, const Rect& bounds, double m);
// The rectangle reshaped to an aspect, keeping its area and centre, shrunk to
// fit the bounds.
Rect ApplyAspect(const Rect& r, double aspect, const Rect& bounds, double m);
// The largest crop of the aspect (the picture's own when 0 or less) centred
// in the straightened picture that lies wholly inside the turned picture.
Rect LargestInnerCrop(int W, int H, double angle, double aspect);
// The crop around the pixels whose alpha is above the threshold, in the
// straightened space of the transform's flips and angle; false when there
// are none.
std::pair<Rect, bool> TrimCrop(const rl::Image* img, const Transform& t, int threshold);

// The output size for a crop: the crop's size, scaled down so that its
// longer side is at most longest (taken as kMaxOutSide outside 1 …
// kMaxOutSide), each side rounded and at least 1.
std::pair<int, int> FitOutput(const Rect& crop, int longest);
// A requested output size made legal for the longest side.
std::pair<int, int> ClampOut(int w, int h, int longest);

// Resamples the crop of the flipped and turned picture to OutW x OutH.
// Bilinear sampling works on premultiplied alpha and fades to transparent
// at the picture's edge.
base::Result<rl::Image> Render(const rl::Image* img, const Transform& t);
// The same into out, whose buffer is reused when it has the room: a picture
// resampled every frame (a recording) faults in no new memory. On failure
// out is left as it was.
base::Status RenderInto(const rl::Image* img, const Transform& t, rl::Image& out);

}  // namespace imgedit
