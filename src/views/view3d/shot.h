#pragma once
// Pictures rendered off screen: the frame shapes and the long-edge size
// rule shared by the picture exports and recordings, and the reusable film
// (a render texture and its read-back image) the 3D view and the line art
// are drawn into.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "rl/core/camera.h"
#include "rl/core/image.h"
#include "rl/core/types.h"
#include "rl/rl.h"
#include "views/common/prefs.h"
#include "views/view3d/backdrop.h"
#include "views/view3d/scene.h"

namespace vector {
struct Scene;
}
namespace doc {
class Document;
}

namespace views {

// The frame shape of a picture: 0 the view's own aspect, 1 square, 2 wide
// (16:9), 3 tall (9:16).
enum ShotShape : int { ShotView = 0, ShotSquare = 1, ShotWide = 2, ShotTall = 3 };
inline constexpr int kShotShapes = 4;

// An empty or unknown key is ShotView.
ShotShape ParseShotShape(std::string_view key);
// "view", "square", "wide", "tall"; an out-of-range shape gives "view".
std::string_view Key(ShotShape s);
// The catalog keys of the four names, in shape order (translate with
// i18n::TV), and the four names translated.
const std::array<std::string_view, kShotShapes>& ShotShapeKeys();
std::vector<std::string> ShotShapeNames();

// The long edge l fitted to an aspect aw : ah (single precision, rounded
// half up, each side at least 1); l of 0 or less is 1; an aspect side of 0
// or less gives l × l.
std::pair<int, int> FitLong(int l, float aw, float ah);
// The picture size of a shape at long edge l over a view of vw × vh.
std::pair<int, int> ShotSize(ShotShape s, int l, int vw, int vh);
// 2 while the doubled long edge fits 4096 pixels, else 1.
int superSample(int w, int h);

// The largest side a picture may have: bigger ones would ask for gigabytes
// of textures and read-back copies.
inline constexpr int kMaxShotSide = 8192;

// How a 3D picture is taken.
struct ShotOpts {
  int W = 0, H = 0;
  int Style = 0;  // gpu::ModelStyle
  GridStyle Grid = kGroundNone;
  double Secs = 0;
  Backdrop Bg;
};

// A reusable off-screen film: it keeps its render texture and read-back
// image while the size stays, so a recording renders thousands of frames
// without making either again. An image a render returns belongs to the
// film and is overwritten by its next render.
class ShotFilm {
 public:
  ShotFilm() = default;
  ShotFilm(const ShotFilm&) = delete;
  ShotFilm& operator=(const ShotFilm&) = delete;
  ~ShotFilm() { Unload(); }

  // Releases the texture and forgets the size and the images.
  void Unload();
  // Renders draw (given the target's rectangle) into a w × h picture on bg.
  base::Result<const rl::Image*> render(int w, int h, const std::function<void(rl::Rectangle)>& draw,
                                        const Backdrop& bg);
  // Whether the film holds a texture, and its size (for tests).
  bool Holding() const { return target_.id != 0; }
  std::pair<int, int> TargetSize() const { return {rw_, rh_}; }
  unsigned TextureID() const { return target_.texture.id; }
  // The last supersampled picture was smoothed on the processor because
  // the graphics driver could not do it (never headless, never forced).
  bool SmoothedOnProcessor() const { return fellBack_; }
  // Smooths on the processor whatever the driver can, for tests comparing
  // the two.
  void SmoothOnProcessor(bool on) { processorOnly_ = on; }

  // Keeps or remakes the texture for a target of w × h.
  base::Status ensure(int w, int h);
  // The texture's pixels, top row first, straight alpha, into full_.
  base::Status readBackInto();

 private:
  // Smooths the target down to w × h on the graphics card into small_;
  // false when the driver cannot.
  bool halveOnCard(int w, int h);

  rl::RenderTexture2D target_{};
  int rw_ = 0, rh_ = 0;
  rl::RenderTexture2D half_{};  // the target smoothed to the picture's size
  rl::Image full_;
  rl::Image small_;
  bool processorOnly_ = false;
  bool fellBack_ = false;
};

// (Re)shapes img as a zeroed w × h RGBA image unless it already has that
// size; the pixels are left as they are when it has.
void reuseNRGBA(rl::Image& img, int w, int h);

// A picture of scene through cam, on a throw-away film or on film.
base::Result<rl::Image> RasterView(Scene* scene, const rl::Camera3D& cam, const ShotOpts& o);
base::Result<const rl::Image*> RasterViewInto(ShotFilm& film, Scene* scene, const rl::Camera3D& cam,
                                              const ShotOpts& o);
// The line art's page at w × h; RasterVector puts it on nothing but its
// own paper.
base::Result<rl::Image> RasterVector(const vector::Scene& s, int w, int h);
base::Result<const rl::Image*> RasterVectorInto(ShotFilm& film, const vector::Scene& s, int w, int h,
                                                const Backdrop& bg);

// ---- canvas frames ----

// Where a cw × ch canvas lands in a w × h frame: a whole factor k ≥ 1 (each
// cell a k × k block) when it fits, else a smooth shrink (k = 0) to sw × sh;
// centred, an odd remainder going right and bottom.
struct canvasPlace {
  int k = 0;
  int sw = 0, sh = 0;
  int x0 = 0, y0 = 0;
};
canvasPlace canvasFit(int cw, int ch, int w, int h);

// The reusable images of a canvas recording.
struct CanvasFilm {
  rl::Image art;
  rl::Image frame;
  rl::Image scaled;
  // The shown layers of d in a w × h frame on bg; the image belongs to the
  // film.
  base::Result<const rl::Image*> Frame(const doc::Document* d, int w, int h, const Backdrop& bg);
};

}  // namespace views
