#pragma once
// The orbit camera and the drawing routine of every 3D pane: a camera that
// turns about a target point, pointer input turned into orbit, pan and
// dolly, the scene and the ground drawn into a render texture of the pane's
// whole-pixel size, the orientation orb and a row of overlay controls along
// the bottom edge. Draw answers a plain action record; the shell carries it
// out. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/tool.h"
#include "keys/keys.h"
#include "rl/core/camera.h"
#include "rl/rl.h"
#include "views/common/pane.h"
#include "views/common/prefs.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/scene.h"

namespace ui {
class Context;
}

namespace views {

// 0 free orbit, else one of the six fixed views of the preset table.
using Preset = int;
inline constexpr Preset kPresets = 7;

// The camera as a plain value: what picture export and recordings place
// cameras with, without a pane.
struct OrbitAngles {
  rl::Vector3 Target{};
  float Dist = 6;
  float Yaw = 0;
  float Pitch = 0;

  // The unit direction from the target toward the eye.
  rl::Vector3 Dir() const;
  // Perspective, field of view 45 degrees, up +Y.
  rl::Camera3D Camera() const;
  // The distance at which a sphere about the target holding the box fits the
  // narrower field with a 6 % margin; the angles are kept.
  OrbitAngles FitTurn(rl::Vector3 min, rl::Vector3 max, float aspect) const;
};

// The largest distance from c to the eight corners of the box.
double radiusAbout(rl::Vector3 c, rl::Vector3 min, rl::Vector3 max);

// One row of the preset table; Free orbit has no angles.
struct presetRow {
  std::string_view name;
  bool angled = false;
  float yaw = 0, pitch = 0;
};
const std::array<presetRow, kPresets>& presetTable();
// The seven names in value order, translated.
std::vector<std::string> PresetNames();

struct OrbitAction {
  bool PickPreset = false;
  bool OpenModelMenu = false;
  rl::Rectangle ModelMenuAt{};
  bool OpenGridMenu = false;
  rl::Rectangle GridMenuAt{};
  rl::Ray Ray{};  // filled only with RimHover
  bool RimHover = false;
  bool RimPaintDown = false;
  bool RimEraseDown = false;
  bool CycleOrientation = false;
  bool TakeShot = false;
};

// The layout cursor of the bottom overlay row. A control that would pass
// the right end is left out and x does not advance, so a narrower control
// after it may still show.
struct overlayRow {
  float x = 0, y = 0, right = 0;
  // The slot of a control width w high h, or false when it does not fit.
  bool slot(float w, float h, float pad, rl::Rectangle* out);
};

// The whole pixels inside a rectangle: ceil of the left and top, floor of
// the right and bottom, sizes clamped at 0.
struct texels {
  int x = 0, y = 0, w = 0, h = 0;
};
texels paneTexels(rl::Rectangle r);

// The width of the angle readout for these values, as drawn.
float angleReadoutW(float yaw, float pitch, float dist);

// One arm of the orientation orb.
struct orbArm {
  rl::Vector2 at{};
  float depth = 0;  // toward the viewer is positive
  rl::Color col{};
  bool tip = false;
};
// Where the orb goes in a pane, or false when there is no room.
bool orbRect(rl::Rectangle r, rl::Rectangle* out);

struct Orbit : PaneState, PaneResources, CameraPane, PaneBusy {
  float Yaw = 0;
  float Pitch = 0;
  float Dist = 6;
  rl::Vector3 Target{};
  views::Preset Preset = 0;
  bool ShowGrid = true;
  bool ShowAxes = true;
  bool RimPaint = false;
  bool ToolLeft = false;
  bool HideRimToggle = false;
  std::string WhyNoShot;
  doc::Orientation Orientation = doc::Orientation::Extruded;
  bool HideOrientation = false;
  bool HideModelStyle = false;
  views::Prefs Prefs;
  // What the scene and the marks show, as a number the owner raises when
  // either changes; 0 means unknown. With a known key, a frame whose camera,
  // size, styles and ground look are those of the last one, and whose
  // picture does not move with time, copies the last picture again instead
  // of drawing the scene anew.
  uint64_t SceneKey = 0;
  // A newer model is being built: the scene is the last one, marked so.
  bool Building = false;
  bool Busy() const override { return Building || making.on; }
  // The picture of a new scene is being made a piece a frame (a scene too
  // big to draw in one: Scene::ScenePieces) while the last one shows,
  // marked as being built; it shows once whole. Only a change of the scene
  // is drawn so: a new camera, size or look draws the scene whole at once.
  bool Making() const { return making.on; }

  Orbit() = default;
  // A copy shares no render texture: it makes its own on its first draw.
  Orbit(const Orbit& o);
  Orbit& operator=(const Orbit&) = delete;

  void applyPreset();
  void SetPreset(views::Preset p);
  // Free orbit at 35/25, distance 6 about the origin, then framed on the
  // scene's bounds when it has any.
  void Recenter(const Scene* scene);
  void Frame(rl::Vector3 min, rl::Vector3 max);
  // One frame of the pane; scene and marks may be absent.
  OrbitAction Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, Scene* scene,
                   const std::function<void(const rl::Camera3D&)>& marks);
  void Unload() override;
  OrbitAngles Angles() const { return {Target, Dist, Yaw, Pitch}; }
  rl::Camera3D Camera() const { return Angles().Camera(); }
  // The texture's size, or (0, 0) when there is none.
  std::pair<int, int> ViewSize() const;
  Orbit* Cam() override { return this; }

  // A camera or pan drag is in progress (the pane's picture moves).
  bool Dragging() const { return panning || dragging; }
  // The user turned, panned, dollied or chose a preset since the owner last
  // cleared this ("Reset view" clears it too): a new model does not frame
  // such a camera.
  bool Moved = false;

  // ---- the steps of a frame (tests call them directly) ----
  OrbitAction handleInput(ui::Context& ctx, std::string_view id, rl::Rectangle r);
  void handleScroll(ui::Context& ctx, bool modifier);
  void panBy(float dx, float dy);
  void dolly(float steps);
  bool ensureTarget(int w, int h);
  // Draws the overlay row; true when "Reset view" was clicked.
  bool drawOverlay(ui::Context& ctx, std::string_view id, rl::Rectangle r, OrbitAction& act);
  void drawAngles(ui::Context& ctx, std::string_view id, float x, float y);
  // The orientation orb (top-right corner).
  void drawOrb(ui::Context& ctx, std::string_view id, rl::Rectangle r);
  void drawBuilding(rl::Rectangle r) const;
  // Forward (target toward eye), right and up of the camera.
  std::array<rl::Vector3, 3> camBasis() const;
  std::array<orbArm, 6> orbArms(rl::Vector2 c, float R) const;

  // Whether the texture already holds the picture of this frame.
  bool pictureCurrent(const rl::Camera3D& cam) const;
  // Whether the texture holds a picture of this camera and look (whatever
  // its scene) that a still scene would keep.
  bool lookCurrent(const rl::Camera3D& cam) const;
  // The next piece of the scene's picture; true when that made it whole.
  bool drawPiece(const rl::Camera3D& cam, Scene* scene, const std::function<void(const rl::Camera3D&)>& marks,
                 int pieces);
  void drawWhole(const rl::Camera3D& cam, Scene* scene, const std::function<void(const rl::Camera3D&)>& marks,
                 const rl::RenderTexture2D& into);
  void notePicture(const rl::Camera3D& cam);

  bool panning = false;
  bool dragging = false;  // the orbit button holds the grab
  // The overlay's mouse hint, kept for what it was made from (the rim
  // switch, the language and the two mouse binds it shows).
  uint64_t hintKey = 0;
  keys::Segs hint;
  std::string idBuf;  // the overlay's control ids are composed here
  rl::RenderTexture2D target{};
  // The picture being made (of the target's size); made once needed and
  // kept, as the target is.
  rl::RenderTexture2D next{};
  struct pieces {
    bool on = false;
    uint64_t scene = 0;
    rl::Camera3D cam;
    int done = 0, of = 0;
  } making;
  int32_t tw = 0, th = 0;
  // What the texture shows (SceneKey 0: nothing known).
  struct picture {
    uint64_t scene = 0;
    rl::Camera3D cam;
    int32_t model = 0;
    GridStyle grid = kGroundNone;
    bool showGrid = false;
    std::array<float, 8> look{};
    rl::Color bg{};
  } shown;
};

// A new camera: distance 6 about the origin, the preset's angles (35/25 for
// Free orbit), grid and orb on.
Orbit NewOrbit(Preset p);

// The shared ground ring and highlight arc of the orb.
void orbRingXZ(const Orbit& o, rl::Vector2 c, float R, float radius, rl::Color col);
void orbGlint(rl::Vector2 c, float R);

// The four model-style labels in gpu::ModelStyle order, translated.
std::vector<std::string> ModelStyleNames();

}  // namespace views
