/*
 * Runs one frame of a 3D pane. Draw first turns pointer input into pan, orbit, dolly and rim-paint
 * requests through handleInput, then sizes a render texture to the pane's whole pixels. It then
 * either copies the last picture again, builds a new scene's picture a piece a frame into `next`
 * while the old one stays, or draws the whole scene at once. After the picture it draws the orb,
 * the building strip and the overlay row. `shown` records what the texture holds, and `making`
 * records how far a piecewise picture has got. The control ids in `idBuf` and the cached mouse
 * hint are reused across frames.
 */
#include "views/view3d/orbit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "gpu/registry.h"
#include "gpu/style.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "rl/core/color.h"
#include "rl/core/rmath.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/icons.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/select.h"
#include "ui/text.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/smoke.h"

namespace views {

namespace {

constexpr double kDeg = std::numbers::pi / 180;
// Half of the 45 degree fovy that OrbitAngles::Camera sets, so FitTurn and Frame measure against
// the same field.
constexpr double kHalfFov = std::numbers::pi / 8;  // half of the 45 degree field
// The range that dolly keeps Dist inside.
constexpr float kMinDist = 0.35f, kMaxDist = 300;

constexpr std::array<presetRow, kPresets> kPresetTable = {{
    {i18n::Mark("Free orbit"), false, 0, 0},
    {i18n::Mark("Front"), true, 0, 0},
    {i18n::Mark("Back"), true, 180, 0},
    {i18n::Mark("Left"), true, -90, 0},
    {i18n::Mark("Right"), true, 90, 0},
    {i18n::Mark("Top"), true, 0, 89},
    {i18n::Mark("Isometric"), true, -35, 30},
}};

constexpr std::array<std::string_view, 4> kModelStyleNames = {
    i18n::Mark("Vorlie"), i18n::Mark("Marshmallow"), i18n::Mark("Golden Pellam"), i18n::Mark("Lam::pula")};

// A float from the pointer or the layout, kept where an int can hold it.
int wholeFloor(double v) { return int(std::floor(std::clamp(v, -1e8, 1e8))); }
// Clamping to ±1e8 before rounding keeps the int conversion in range for huge coordinates.
int wholeCeil(double v) { return int(std::ceil(std::clamp(v, -1e8, 1e8))); }

// The id of a control of the pane: the pane id and a suffix, composed in a
// buffer whose capacity later frames reuse.
std::string_view subID(std::string& buf, std::string_view id, std::string_view suffix) {
  // The returned view points into buf, so it is only valid until the next call reuses the buffer.
  buf.assign(id);
  buf.append(suffix);
  return buf;
}

struct readout {
  std::string_view key;
  ui::Icon icon;
  std::string_view tip;
};
constexpr std::array<readout, 3> kReadouts = {{
    {"yaw", ui::IconSwingYaw, i18n::Mark("yaw — the turn around the upright axis")},
    {"pitch", ui::IconSwingPitch, i18n::Mark("pitch — how far above or below the model the camera sits")},
    {"dist", ui::IconReach, i18n::Mark("distance from the camera to what it is looking at")},
}};

// The three values as drawn.
std::array<std::array<char, 32>, 3> readoutTexts(float yaw, float pitch, float dist) {
  std::array<std::array<char, 32>, 3> t{};
  // Yaw and pitch are rounded to whole degrees with a degree sign, and distance gets one decimal;
  // for example, yaw 34.6 shows as 35°.
  std::snprintf(t[0].data(), t[0].size(), "%.0f\u00b0", double(yaw));
  std::snprintf(t[1].data(), t[1].size(), "%.0f\u00b0", double(pitch));
  std::snprintf(t[2].data(), t[2].size(), "%.1f", double(dist));
  return t;
}

// The pan role pressed this frame. A bind of a bare button (the middle
// button, by default) never arms its role, yet its press starts a pan.
bool panPressed(const ui::Context& ctx) {
  if (ctx.RolePressed("mouse.pan3d")) return true;
  const keys::Map* m = ui::Keymap();
  if (!m) return false;
  const keys::MouseSpec s = m->Mouse("mouse.pan3d");
  for (const keys::MouseBind& b : {s.Primary, s.Alt}) {
    // Only a bind with no modifiers and no key counts here, because such a bind is never armed and
    // RolePressed alone misses it.
    if (b.Mods.v == 0 && b.Key.v == 0 && b.Button.v != 0 && ctx.MousePressed(b.Button)) return true;
  }
  return false;
}

}  // namespace

// ---- camera maths ----

rl::Vector3 OrbitAngles::Dir() const {
  const double y = double(Yaw) * kDeg, p = double(Pitch) * kDeg;
  // Yaw 0 and pitch 0 give (0, 0, 1), an eye on +Z of the target; yaw 90 gives +X and pitch 90
  // gives +Y. The length is always 1 because cos²p·(sin²y+cos²y)+sin²p = 1.
  return {float(std::sin(y) * std::cos(p)), float(std::sin(p)), float(std::cos(y) * std::cos(p))};
}

rl::Camera3D OrbitAngles::Camera() const {
  const rl::Vector3 d = Dir();
  rl::Camera3D c;
  // The eye sits Dist along Dir from the target, looking back at it.
  c.position = {Target.x + d.x * Dist, Target.y + d.y * Dist, Target.z + d.z * Dist};
  c.target = Target;
  c.up = {0, 1, 0};
  c.fovy = 45;
  c.projection = rl::CAMERA_PERSPECTIVE;
  return c;
}

double radiusAbout(rl::Vector3 c, rl::Vector3 min, rl::Vector3 max) {
  double r = 0;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick min or max on x, y and z, so the eight values of i cover the eight
    // corners.
    const double x = double((i & 1) ? max.x : min.x) - c.x;
    const double y = double((i & 2) ? max.y : min.y) - c.y;
    const double z = double((i & 4) ? max.z : min.z) - c.z;
    r = std::max(r, std::sqrt(x * x + y * y + z * z));
  }
  return r;
}

OrbitAngles OrbitAngles::FitTurn(rl::Vector3 min, rl::Vector3 max, float aspect) const {
  const double r = radiusAbout(Target, min, max);
  // A zero, negative or NaN radius or aspect leaves the camera as it is; the negated comparisons
  // are what catch NaN.
  if (!(r > 0) || !(aspect > 0)) return *this;
  double h = kHalfFov;
  // A tall pane has a horizontal half-field narrower than the vertical one. For example, aspect
  // 0.5 gives atan(tan 22.5° × 0.5) = atan(0.207) ≈ 11.7°.
  if (aspect < 1) h = std::atan(std::tan(kHalfFov) * double(aspect));
  OrbitAngles out = *this;
  // A sphere of radius r just fills a half-angle h at distance r / sin h. For example, r 1 and h
  // 22.5° give 1 / 0.383 = 2.61, and the 6 % margin makes it 2.77.
  if (std::sin(h) > 1e-6) out.Dist = float(r / std::sin(h) * 1.06);
  return out;
}

const std::array<presetRow, kPresets>& presetTable() { return kPresetTable; }

std::vector<std::string> PresetNames() {
  std::vector<std::string> out;
  out.reserve(kPresetTable.size());
  // Translated on each call, so the names follow the current language.
  for (const presetRow& p : kPresetTable) out.push_back(i18n::T(p.name));
  return out;
}

std::vector<std::string> ModelStyleNames() {
  std::vector<std::string> out;
  out.reserve(kModelStyleNames.size());
  for (std::string_view n : kModelStyleNames) out.push_back(i18n::T(n));
  return out;
}

// ---- layout helpers ----

bool overlayRow::slot(float w, float h, float pad, rl::Rectangle* out) {
  // On a miss x stays put, so a narrower later control can still take the space.
  if (x + w > right) return false;
  *out = {x, y, w, h};
  x += w + pad;
  return true;
}

texels paneTexels(rl::Rectangle r) {
  texels t;
  t.x = wholeCeil(r.x);
  t.y = wholeCeil(r.y);
  // The right edge is summed in double before flooring. For example, x 10.5 and width 100.2 give x
  // 11, right edge floor(110.7) = 110, so w is 99.
  t.w = std::max(0, wholeFloor(double(r.x) + r.width) - t.x);
  t.h = std::max(0, wholeFloor(double(r.y) + r.height) - t.y);
  return t;
}

float angleReadoutW(float yaw, float pitch, float dist) {
  const auto t = readoutTexts(yaw, pitch, dist);
  float w = 0;
  // The 19 px per value matches the icon-plus-gap offset that drawAngles uses before each text.
  for (size_t i = 0; i < t.size(); ++i) w += 19 + ui::TextWidthAt(13, t[i].data());
  return w + 2 * theme::Pad;
}

// ---- the Orbit ----

Orbit::Orbit(const Orbit& o)
    : PaneState(), PaneResources(), CameraPane(),
      Yaw(o.Yaw), Pitch(o.Pitch), Dist(o.Dist), Target(o.Target), Preset(o.Preset), ShowGrid(o.ShowGrid),
      ShowAxes(o.ShowAxes), RimPaint(o.RimPaint), ToolLeft(o.ToolLeft), HideRimToggle(o.HideRimToggle),
      WhyNoShot(o.WhyNoShot), Orientation(o.Orientation), HideOrientation(o.HideOrientation),
      HideModelStyle(o.HideModelStyle), Prefs(o.Prefs) {}

Orbit NewOrbit(Preset p) {
  Orbit o;
  o.Dist = 6;
  o.Target = {0, 0, 0};
  o.Preset = p;
  o.ShowGrid = o.ShowAxes = true;
  // Presets with angles set them here; Free orbit falls to the 35/25 default because Yaw and Pitch
  // start at 0.
  o.applyPreset();
  return o;
}

void Orbit::applyPreset() {
  // An out-of-range value or Free orbit keeps the current angles, unless both are 0; then the
  // 35/25 default is used.
  if (Preset >= 0 && Preset < kPresets && kPresetTable[size_t(Preset)].angled) {
    Yaw = kPresetTable[size_t(Preset)].yaw;
    Pitch = kPresetTable[size_t(Preset)].pitch;
  } else if (Yaw == 0 && Pitch == 0) {
    Yaw = 35;
    Pitch = 25;
  }
}

void Orbit::SetPreset(views::Preset p) {
  Preset = p;
  applyPreset();
  // Choosing a preset counts as the user moving the camera, so a new model will not reframe it.
  Moved = true;
}

void Orbit::Recenter(const Scene* scene) {
  Preset = 0;
  Yaw = 35;
  Pitch = 25;
  Target = {0, 0, 0};
  Dist = 6;
  Moved = false;  // back where a new model would put it
  if (!scene) return;
  // With no valid bounds, the camera stays at the default distance 6 about the origin.
  auto [min, max, ok] = scene->SceneBounds();
  if (ok) Frame(min, max);
}

void Orbit::Frame(rl::Vector3 min, rl::Vector3 max) {
  Target = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
  // The largest box extent sets the distance. For example, an extent of 2 gives 1.6 × 1 / tan
  // 22.5° = 1.6 / 0.414 ≈ 3.86; a zero or NaN extent is treated as 1, and the result is never
  // below 0.5.
  double e = std::max({double(max.x) - min.x, double(max.y) - min.y, double(max.z) - min.z});
  if (!(e > 0)) e = 1;
  Dist = float(std::max(0.5, 1.6 * (e / 2) / std::tan(kHalfFov)));
}

void Orbit::Unload() {
  shown = {};
  making = {};
  // Only loaded textures are released. Clearing shown and making means the next frame draws anew.
  if (target.id != 0) rl::UnloadRenderTexture(target);
  if (next.id != 0) rl::UnloadRenderTexture(next);
  target = next = {};
  tw = th = 0;
}

std::pair<int, int> Orbit::ViewSize() const {
  if (tw > 0 && th > 0) return {tw, th};
  return {0, 0};
}

void Orbit::panBy(float dx, float dy) {
  const double y = double(Yaw) * kDeg;
  const double k = 0.0018 * double(Dist);
  // Horizontal motion moves the target along the horizontal camera right in XZ, and vertical
  // motion moves it along world Y. The factor k grows with distance, so at Dist 6 one pixel moves
  // 0.0108 units.
  Target.x = float(Target.x - std::cos(y) * dx * k);
  Target.z = float(Target.z + std::sin(y) * dx * k);
  Target.y = float(Target.y + dy * k);
}

void Orbit::dolly(float steps) {
  // Each step scales the distance by 0.9, so positive steps move closer. For example, Dist 6 and 2
  // steps give 6 × 0.81 = 4.86.
  double d = double(Dist) * std::pow(0.9, double(steps));
  if (!(d >= kMinDist)) d = kMinDist;  // NaN from a wild wheel counts as the near end
  if (d > kMaxDist) d = kMaxDist;
  Dist = float(d);
}

void Orbit::handleScroll(ui::Context& ctx, bool modifier) {
  const float x = ctx.WheelV.x, y = ctx.WheelV.y;
  if (x == 0 && y == 0) return;
  Moved = true;
  // Prefs give both the pan direction and a scale that differs between precise (touchpad) and
  // coarse wheel input.
  const float s = Prefs.panSign() * Prefs.panScale(ctx.WheelPrecise);
  const float dx = x * s;
  float dy = 0;
  // With the modifier, vertical wheel motion pans up and down instead of dollying; horizontal
  // wheel motion always pans.
  if (modifier) {
    dy = y * s;
  } else if (y != 0) {
    dolly(y * Prefs.zoomSign());
  }
  if (dx != 0 || dy != 0) panBy(dx, dy);
}

OrbitAction Orbit::handleInput(ui::Context& ctx, std::string_view id, rl::Rectangle r) {
  OrbitAction act;
  // If another control has taken the grab, the drag flags drop so Dragging stops reporting motion.
  if (panning && !ctx.Grabbed(id)) panning = false;
  if (dragging && !ctx.Grabbed(id)) dragging = false;
  if (!ctx.Available(id)) return act;
  const bool inside = ui::Inside(ctx.Mouse, r);
  if (!inside && !ctx.Grabbed(id)) return act;
  const bool eraseArmed = ctx.RoleArmed("mouse.erase");
  const bool panArmed = ctx.RoleArmed("mouse.pan3d");
  // Rim paint is hovered only while no pan is armed or running. A held left button paints, or
  // erases while the erase role is armed.
  if (RimPaint && inside && !panArmed && !panning) {
    act.RimHover = true;
    if (ctx.MouseDown(keys::ButtonLeft)) {
      if (eraseArmed) {
        act.RimEraseDown = true;
      } else {
        act.RimPaintDown = true;
      }
    }
  }
  // An armed erase or pan role acts as the scroll modifier, turning vertical scroll into a
  // vertical pan.
  if (inside) handleScroll(ctx, eraseArmed || panArmed);
  if (panPressed(ctx) && inside) {
    panning = true;
    ctx.GrabMouse(id);
  }
  if (panning) {
    // The pan lasts while the pan role's button is held, and releasing it gives the grab back.
    if (!ctx.RoleButtonDown("mouse.pan3d")) {
      panning = false;
      if (ctx.Grabbed(id)) ctx.ReleaseMouse();
    } else if (ctx.Grabbed(id)) {
      ctx.SetCursor(rl::MOUSE_CURSOR_RESIZE_ALL);
      if (ctx.MouseDelta.x != 0 || ctx.MouseDelta.y != 0) Moved = true;
      panBy(ctx.MouseDelta.x, ctx.MouseDelta.y);
      // Returning here keeps a pan frame from also orbiting.
      return act;
    }
  }
  // When the left button paints rims or belongs to a tool, orbiting moves to the right button.
  const int orbitBtn = RimPaint || ToolLeft ? int(keys::ButtonRight) : int(ctx.RoleButton("mouse.orbit3d"));
  // A fixed preset locks the angles; pan and scroll above still work.
  if (Preset != 0) return act;
  if (panArmed) return act;
  if (ctx.MousePressed(orbitBtn) && inside) {
    ctx.GrabMouse(id);
    dragging = true;
  }
  if (ctx.MouseDown(orbitBtn) && ctx.Grabbed(id)) {
    if (ctx.MouseDelta.x != 0 || ctx.MouseDelta.y != 0) Moved = true;
    Yaw -= 0.4f * ctx.MouseDelta.x;
    // Each pixel turns 0.4 degrees. Pitch is kept within ±89 so the camera's horizontal right
    // vector never vanishes, a non-finite yaw resets to 0, and yaw wraps into [-180, 180].
    Pitch = std::clamp(Pitch + 0.4f * ctx.MouseDelta.y, -89.0f, 89.0f);
    if (!std::isfinite(Yaw)) Yaw = 0;
    while (Yaw > 180) Yaw -= 360;
    while (Yaw < -180) Yaw += 360;
  }
  if (ctx.MouseReleased(orbitBtn) && ctx.Grabbed(id)) {
    ctx.ReleaseMouse();
    dragging = false;
  }
  return act;
}

bool Orbit::ensureTarget(int w, int h) {
  if (w <= 0 || h <= 0) return false;
  // The texture is reused when the size matches. Otherwise Unload drops both textures and the
  // picture record before a new target is loaded.
  if (target.id != 0 && tw == w && th == h) return true;
  Unload();
  target = rl::LoadRenderTexture(w, h);
  shown = {};
  if (target.id == 0) {
    target = {};
    return false;
  }
  tw = w;
  th = h;
  return true;
}

namespace {

// What a still ground's picture depends on: the grid's look, or the mist's
// or the smoke's parameters in row order (a colour as its three channels).
std::array<float, 8> lookValues(GridStyle g) {
  // For a shader ground without a grid program, the shader's parameters are taken in row order,
  // each colour as three channels. Values past the eighth are dropped.
  if (const Ground& row = GroundOf(g); !row.GridProgram && !row.Shader.empty()) {
    std::array<float, 8> v{};
    const gpu::ShaderInfo* info = gpu::Shader(row.Shader);
    size_t n = 0;
    auto put = [&](float x) {
      if (n < v.size()) v[n++] = x;
    };
    // A shader that is not found leaves every value 0.
    for (const gpu::Param& row : info ? info->Params : std::span<const gpu::Param>{}) {
      if (row.Kind == gpu::ParamKind::Colour) {
        const rl::Color c = gpu::ParamColorOf(info->ID, row.Key);
        put(c.r);
        put(c.g);
        put(c.b);
      } else {
        put(gpu::ParamValueOf(info->ID, row.Key));
      }
    }
    return v;
  }
  const gridLook l = gridLookFor(g);
  return {float(l.Color.r), float(l.Color.g), float(l.Color.b), l.Brightness, l.LineWidth, l.Wave,
          l.NoLines ? 1.0f : 0.0f, 0};
}

bool sameCamera(const rl::Camera3D& a, const rl::Camera3D& b) {
  // Exact float equality is used: any camera change at all redraws the picture.
  auto eq = [](rl::Vector3 p, rl::Vector3 q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
  return eq(a.position, b.position) && eq(a.target, b.target) && eq(a.up, b.up) && a.fovy == b.fovy &&
         a.projection == b.projection;
}

}  // namespace

bool Orbit::pictureCurrent(const rl::Camera3D& cam) const {
  // SceneKey 0 means the scene is unknown, so such a picture is never reused.
  return SceneKey != 0 && shown.scene == SceneKey && lookCurrent(cam);
}

bool Orbit::lookCurrent(const rl::Camera3D& cam) const {
  if (shown.scene == 0) return false;
  const GridStyle g = Prefs.grid3D();
  const int32_t m = Prefs.modelStyle();
  // The neon grids drift and pulse, mist and smoke move at any speed above
  // 0; the shaded styles move with time or with their tuning: only the
  // flat model under a still ground is kept.
  if ((ShowGrid && groundMoves(g)) || m != 0) return false;
  const rl::Color bg = theme::Bg;
  // The background colour is compared as well, so a theme change redraws the picture.
  return sameCamera(cam, shown.cam) && m == shown.model && g == shown.grid && ShowGrid == shown.showGrid &&
         (!ShowGrid || lookValues(g) == shown.look) && bg.r == shown.bg.r && bg.g == shown.bg.g &&
         bg.b == shown.bg.b && bg.a == shown.bg.a;
}

OrbitAction Orbit::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, Scene* scene,
                        const std::function<void(const rl::Camera3D&)>& marks) {
  // The pane is filled first, so a pane with no texture still shows the background.
  if (r.width > 0 && r.height > 0) ui::Fill(r, theme::Bg);
  OrbitAction act = handleInput(ctx, id, r);
  const texels px = paneTexels(r);
  // With no pixels, or a texture that failed to load, only the input action comes back.
  if (!ensureTarget(px.w, px.h)) return act;
  const rl::Camera3D cam = Camera();
  if (act.RimHover) {
    // The ray is taken from the mouse relative to the texture's top-left, at the texture's size.
    act.Ray = rl::GetScreenToWorldRayEx({ctx.Mouse.x - float(px.x), ctx.Mouse.y - float(px.y)}, cam, px.w, px.h);
  }
  if (!pictureCurrent(cam)) {
    // A new scene too big for one frame, seen as the picture shown was:
    // a piece a frame while that picture stays.
    const int pieces = scene && SceneKey != 0 ? scene->ScenePieces() : 1;
    // Pieces are used only when the look is unchanged; otherwise the old picture would be of the
    // wrong view.
    if (pieces > 1 && lookCurrent(cam)) {
      drawPiece(cam, scene, marks, pieces);
    } else {
      making.on = false;
      drawWhole(cam, scene, marks, target);
      notePicture(cam);
    }
  } else {
    making.on = false;
  }
  // The negative source height flips the render texture, which is stored upside down.
  rl::DrawTexturePro(target.texture, {0, 0, float(px.w), -float(px.h)},
                     {float(px.x), float(px.y), float(px.w), float(px.h)}, {0, 0}, 0, rl::WHITE);
  if (ShowAxes) drawOrb(ctx, id, r);
  if (Building || making.on) drawBuilding(r);
  // Recenter runs after the overlay, so the reset shows from the next frame on.
  if (drawOverlay(ctx, id, r, act)) Recenter(scene);
  return act;
}

void Orbit::drawWhole(const rl::Camera3D& cam, Scene* scene, const std::function<void(const rl::Camera3D&)>& marks,
                      const rl::RenderTexture2D& into) {
  rl::BeginTextureMode(into);
  rl::ClearBackground(theme::Bg);
  rl::BeginMode3D(cam);
  const double t = rl::GetTime();
  if (scene) scene->DrawScene(cam, gpu::ModelStyle(Prefs.modelStyle()), t);
  const GridStyle g = Prefs.grid3D();
  if (ShowGrid) drawGrid3D(g, gridLookFor(g), t, cam.position, smokeRadiusOf(scene));
  if (marks) marks(cam);
  rl::EndMode3D();
  rl::EndTextureMode();
}

void Orbit::notePicture(const rl::Camera3D& cam) {
  const GridStyle g = Prefs.grid3D();
  // The look is recorded only with the grid shown, matching the check in lookCurrent.
  shown = {SceneKey, cam, Prefs.modelStyle(), g, ShowGrid, ShowGrid ? lookValues(g) : std::array<float, 8>{},
           theme::Bg};
}

bool Orbit::drawPiece(const rl::Camera3D& cam, Scene* scene, const std::function<void(const rl::Camera3D&)>& marks,
                      int pieces) {
  // Another scene (a newer model), or a scene now cut otherwise, starts over.
  if (making.on && (making.scene != SceneKey || making.of != pieces || !sameCamera(making.cam, cam)))
    making.on = false;
  // The second texture is loaded lazily at the target's size. Unload drops it whenever the size
  // changes, so the two always match.
  if (next.id == 0) next = rl::LoadRenderTexture(tw, th);
  if (next.id == 0) {
    // No second picture: the scene is drawn whole.
    next = {};
    making.on = false;
    drawWhole(cam, scene, marks, target);
    notePicture(cam);
    return true;
  }
  // A fresh build records the scene, camera and piece count that the check above compares against.
  if (!making.on) making = {true, SceneKey, cam, 0, pieces};
  rl::BeginTextureMode(next);
  // Only the first piece clears the texture; later pieces draw over the earlier ones.
  if (making.done == 0) rl::ClearBackground(theme::Bg);
  rl::BeginMode3D(cam);
  // Only a still scene is made in pieces: its time does not show.
  const double t = rl::GetTime();
  scene->DrawScenePiece(cam, gpu::ModelStyle(Prefs.modelStyle()), t, making.done);
  // The ground and marks are drawn once, after the last piece, so they go over the whole scene.
  const bool whole = ++making.done == making.of;
  if (whole) {
    const GridStyle g = Prefs.grid3D();
    if (ShowGrid) drawGrid3D(g, gridLookFor(g), t, cam.position, smokeRadiusOf(scene));
    if (marks) marks(cam);
  }
  rl::EndMode3D();
  rl::EndTextureMode();
  if (!whole) return false;
  // The finished picture becomes the target, and the old target is kept as the next build texture.
  std::swap(target, next);
  notePicture(cam);
  making.on = false;
  return true;
}

void Orbit::drawBuilding(rl::Rectangle r) const {
  // A strip along the pane's head, over the picture.
  const float h = 22;
  // Too short a pane, below two strips high, or a very narrow one gets no strip.
  if (r.height < 2 * h || r.width < 4) return;
  const rl::Rectangle band{r.x, r.y, r.width, h};
  const std::string_view says = i18n::TV("building the model…");
  ui::Fill(band, rl::Fade(theme::Bg, 0.85f));
  ui::TextSized(12, {band.x + theme::Pad, band.y, band.width - 2 * theme::Pad, band.height},
                ui::EllipsizeTailAt(12, says, band.width - 2 * theme::Pad), theme::Dim);
}

// ---- the overlay row ----

namespace {

// A select chip: the label and a chevron on a control key.
bool chip(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::string_view label, std::string_view tip) {
  // MarkAction draws the select body into the rectangle and colour it is given, and reports the
  // click.
  auto body = [&](rl::Rectangle b, rl::Color c) { ui::SelectBody(label, c, ui::painter(), b, 0); };
  ui::IconOpts o;
  o.Tip = tip;
  return ctx.MarkAction(id, r, body, o);
}

keys::Segs hintSegs(bool rim) {
  const keys::Map* m = ui::Keymap();
  if (rim) {
    return keys::Join(keys::Cap(keys::Button(keys::ButtonLeft).Name()),
                      keys::Text(std::string(" ") + std::string(i18n::TV("paint")) + " \u00b7 "),
                      keys::MouseHint(m, "mouse.erase"),
                      keys::Text(std::string(" ") + std::string(i18n::TV("clear")) + " \u00b7 "),
                      keys::Cap(keys::Button(keys::ButtonRight).Name()),
                      keys::Text(std::string(" ") + std::string(i18n::TV("orbit"))));
  }
  return keys::Join(keys::MouseModsHint(m, "mouse.erase"),
                    keys::Text(std::string("+") + std::string(i18n::TV("scroll")) + " \u00b7 "),
                    keys::MouseAltHint(m, "mouse.pan3d"), keys::Text(std::string(": ") + std::string(i18n::TV("pan"))));
}

}  // namespace

bool Orbit::drawOverlay(ui::Context& ctx, std::string_view id, rl::Rectangle r, OrbitAction& act) {
  const float pad = theme::Pad, h = theme::WidgetH;
  // The row starts at the pane's bottom-left, inset by the pad, and may run to the right edge less
  // the pad.
  overlayRow row{r.x + pad, r.y + r.height - h - pad, r.x + r.width - pad};
  std::string& buf = idBuf;  // its capacity is kept: ids cost no allocation
  rl::Rectangle s;
  bool reset = false;

  // The preset is clamped only for its label, so an out-of-range value still shows a name.
  const std::string_view presetName = i18n::TV(kPresetTable[size_t(std::clamp(Preset, 0, kPresets - 1))].name);
  if (row.slot(ui::SelectW(presetName, 0), h, pad, &s) &&
      chip(ctx, subID(buf, id, ".preset"), s, presetName, i18n::TV("the camera angle — a fixed view, or free orbit")))
    act.PickPreset = true;

  const std::string_view gridName = gridStyleName(Prefs.grid3D());
  if (row.slot(ui::SelectW(gridName, 0), h, pad, &s) &&
      chip(ctx, subID(buf, id, ".grid"), s, gridName,
           i18n::TV("what is drawn under the model — the same setting for every 3D pane"))) {
    act.OpenGridMenu = true;
    act.GridMenuAt = s;
  }

  if (!HideModelStyle) {
    const std::string_view modelName = i18n::TV(kModelStyleNames[size_t(Prefs.modelStyle())]);
    if (row.slot(ui::SelectW(modelName, 0), h, pad, &s) &&
        chip(ctx, subID(buf, id, ".model"), s, modelName,
             i18n::TV("how the model is shaded — the same setting for every 3D pane"))) {
      act.OpenModelMenu = true;
      act.ModelMenuAt = s;
    }
  }

  ui::IconOpts o;
  if (row.slot(h, h, pad, &s)) {
    o = {};
    o.Label = i18n::TV("Orientation orb");
    o.Tip = i18n::TV("the ball in the corner that says which way the camera is facing");
    if (ctx.IconToggleOpts(subID(buf, id, ".axes"), s, ui::IconAxes, ShowAxes, o)) ShowAxes = !ShowAxes;
  }
  if (row.slot(h, h, pad, &s)) {
    o = {};
    o.Label = i18n::TV("Reset view");
    o.Tip = i18n::TV("back to the default angle, framed on the model");
    reset = ctx.IconActionOpts(subID(buf, id, ".recenter"), s, ui::IconFitView, o);
  }
  if (!HideRimToggle && row.slot(h, h, pad, &s)) {
    o = {};
    o.Label = i18n::TV("Rim paint");
    o.Tip = i18n::TV("colour the extruded side walls by clicking them");
    if (ctx.IconToggleOpts(subID(buf, id, ".rim"), s, ui::IconRimPaint, RimPaint, o)) RimPaint = !RimPaint;
  }
  if (!HideOrientation && row.slot(h, h, pad, &s)) {
    o = {};
    o.Label = i18n::TV("Bottom to top");
    o.Tip = i18n::TV("read the layers as slices stacked upward, not extruded towards you");
    if (ctx.IconToggleOpts(subID(buf, id, ".orient"), s, ui::IconStackUp,
                           Orientation == doc::Orientation::Stacked, o))
      act.CycleOrientation = true;
  }
  if (row.slot(h, h, pad, &s)) {
    o = {};
    o.Label = i18n::TV("Save a picture");
    o.Tip = i18n::TV("this view as a PNG — the model alone, with no ground under it");
    // The shot button is disabled while WhyNoShot holds a reason, and that reason is shown with
    // it.
    o.Disabled = !WhyNoShot.empty();
    o.Why = WhyNoShot;
    if (ctx.IconActionOpts(subID(buf, id, ".shot"), s, ui::IconCamera, o)) act.TakeShot = true;
  }
  // The angle readout shows only in free orbit without rim paint, where the angles change under
  // the user's hand.
  if (!RimPaint && Preset == 0 && row.slot(angleReadoutW(Yaw, Pitch, Dist), h, pad, &s))
    drawAngles(ctx, id, s.x, s.y);

  {
    const keys::Map* m = ui::Keymap();
    ui::TextKey k;
    // The key hashes everything the hint text depends on, so hintSegs reruns only when one of them
    // changes.
    k.Add(RimPaint);
    k.Add(std::string_view(i18n::Current()));
    for (std::string_view role : {"mouse.erase", "mouse.pan3d"}) {
      const keys::MouseSpec spec = m ? m->Mouse(role) : keys::MouseSpec{};
      for (const keys::MouseBind& b : {spec.Primary, spec.Alt}) {
        k.Add(b.Button.v);
        k.Add(b.Mods.v);
        k.Add(b.Key.v);
      }
    }
    k.Add(m != nullptr);
    if (hint.empty() || k.h != hintKey) {
      hint = hintSegs(RimPaint);
      hintKey = k.h;
    }
  }
  const keys::Segs& segs = hint;
  if (row.slot(ui::KeyHintSegsW(segs), h, pad, &s))
    ui::KeyHintSegs(s.x, s.y + (h - 13) / 2, segs, RimPaint ? theme::Yellow : theme::Dim);
  return reset;
}

void Orbit::drawAngles(ui::Context& ctx, std::string_view id, float x, float y) {
  const float h = theme::WidgetH;
  const auto t = readoutTexts(Yaw, Pitch, Dist);
  std::string& buf = idBuf;
  for (size_t i = 0; i < kReadouts.size(); ++i) {
    const readout& rd = kReadouts[i];
    ui::DrawIconSized(rd.icon, {x, y, 16, h}, 16, theme::Dim);
    buf.assign(id);
    buf.append(".angle.");
    buf.append(rd.key);
    if (ctx.HoverArea(buf, {x, y, 16, h})) ctx.Tooltip(buf, i18n::TV(rd.tip));
    ui::TextAtSize(x + 19, y + (h - 13) / 2, t[i].data(), 13, theme::Dim);
    // Each value advances by the icon offset, its text width and a pad.
    x += 19 + ui::TextWidthAt(13, t[i].data()) + theme::Pad;
  }
}

}  // namespace views
