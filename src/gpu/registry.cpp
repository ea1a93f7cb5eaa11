#include "gpu/registry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "theme/theme.h"

namespace gpu {
namespace {

// Slider row: a range and a default, with no colour and no theme function.
constexpr Param S(std::string_view key, std::string_view label, std::string_view group, float min, float max,
                  float def) {
  return Param{key, label, group, ParamKind::Slider, min, max, def, {}, nullptr};
}
// Toggle row: a 0..1 range whose default is exactly 1 or 0; readers treat it as on at >= 0.5.
constexpr Param T(std::string_view key, std::string_view label, std::string_view group, bool on) {
  return Param{key, label, group, ParamKind::Toggle, 0, 1, on ? 1.0f : 0.0f, {}, nullptr};
}
// Colour row from 0xRRGGBB, each byte taken by shifting and truncating to uint8_t, with alpha 255;
// min, max and def stay 0. Example: 0xFFC76B gives (255, 199, 107, 255).
constexpr Param C(std::string_view key, std::string_view label, std::string_view group, uint32_t rgb) {
  return Param{key,
               label,
               group,
               ParamKind::Colour,
               0,
               0,
               0,
               rl::Color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255},
               nullptr};
}

// Keys are unique within each table, because ParamOf returns the first row that matches.
constexpr Param kLampula[] = {
    S("vibrance", "Vibrance", "Material", 0, 1, 0.31f),
    S("alpha", "Glass opacity", "Material", 0.05f, 1, 0.8f),
    S("ambient", "Ambient", "Material", 0, 1, 0.04f),
    S("exposure", "Exposure", "Material", 0.2f, 3, 1.93f),
    T("lamp0On", "Lamp 1", "Lamps", true),
    C("lamp0", "Lamp 1 colour", "Lamps", 0xFFC76B),
    T("lamp1On", "Lamp 2", "Lamps", true),
    C("lamp1", "Lamp 2 colour", "Lamps", 0xFFC76B),
    T("lamp2On", "Lamp 3", "Lamps", true),
    C("lamp2", "Lamp 3 colour", "Lamps", 0xFFC76B),
    T("orbitOn", "Lamps circle", "Orbit", false),
    S("orbitRate", "Orbit speed", "Orbit", 0, 2, 0.35f),
    S("orbitDist", "Orbit radius", "Orbit", 1.05f, 6, 2.2f),
    S("orbitLift", "Orbit height", "Orbit", -2, 2, 0.45f),
    S("falloff", "Falloff", "Orbit", 0, 4, 0.6f),
    S("diffuse", "Diffuse", "Light", 0, 2, 1.33f),
    S("wrap", "Wrap", "Light", 0, 1, 0.16f),
    T("transOn", "Shine through", "Light", true),
    S("transPow", "Shine-through focus", "Light", 0.5f, 12, 6.52f),
    S("transGain", "Shine-through strength", "Light", 0, 3, 2.98f),
    T("specOn", "Highlights", "Reflection", true),
    S("specPow", "Highlight tightness", "Reflection", 1, 128, 106.35f),
    S("specGain", "Highlight strength", "Reflection", 0, 3, 1.65f),
    T("envOn", "Reflected room", "Reflection", true),
    S("fresPow", "Fresnel", "Reflection", 0.5f, 8, 6.85f),
    S("envGain", "Room strength", "Reflection", 0, 2, 1.35f),
    C("sky", "Room above", "Reflection", 0xFFC76B),
    C("ground", "Room below", "Reflection", 0x29211F),
    T("sparkOn", "Corner rays", "Sparks", true),
    S("glintPow", "Glint tightness", "Sparks", 4, 256, 52.77f),
    S("sparkGain", "Ray strength", "Sparks", 0, 12, 5),
    S("cornerTilt", "Corner tilt", "Sparks", 0, 3, 0.3f),
    S("rayFall", "Ray length", "Sparks", 0.5f, 24, 1.93f),
    S("spike", "Ray sharpness", "Sparks", 0.5f, 16, 12.97f),
    T("edgeOn", "Brick edges", "Bricks", true),
    S("edge", "Edge shade", "Bricks", 0, 0.5f, 0.06f),
};

// Keys such as "sky" or "exposure" repeat across shaders without clashing, because the store is
// keyed by shader id first.
constexpr Param kGolden[] = {
    S("glass", "Body glow", "Candle", 0, 1, 0.1f),
    S("pool", "Pool brightness", "Candle", 0, 4, 1.03f),
    S("core", "Pool tightness", "Candle", 0.2f, 4, 0.55f),
    S("wick", "Wick brightness", "Candle", 0, 2, 0.25f),
    S("wickPow", "Wick tightness", "Candle", 0.5f, 12, 1.98f),
    S("burn", "Brightness curve", "Candle", 0.1f, 3, 0.65f),
    C("flame", "Flame", "Colours", 0xFFB85C),
    C("ember", "Ember", "Colours", 0xFF6B1F),
    C("sky", "Room above", "Colours", 0x5794FF),
    C("ground", "Room below", "Colours", 0x331F14),
    S("bevel", "Chamfer width", "Cut glass", 0, 0.45f, 0.26f),
    S("bevelAmt", "Chamfer depth", "Cut glass", 0, 4, 1.37f),
    S("facet", "Hand-cut variation", "Cut glass", 0, 0.4f, 0.4f),
    S("seam", "Mortar", "Cut glass", 0, 0.45f, 0),
    S("darkLo", "Unlit below", "Embers", 0, 1, 0.06f),
    S("darkHi", "Fully lit above", "Embers", 0, 1, 0.23f),
    S("emberGlow", "Ember strength", "Embers", 0, 1, 0.04f),
    S("jitter", "Flicker", "Flicker", 0, 1, 0.48f),
    S("rateA", "Flicker rate 1", "Flicker", 0, 30, 2.4f),
    S("rateB", "Flicker rate 2", "Flicker", 0, 30, 3.1f),
    S("rateC", "Flicker rate 3", "Flicker", 0, 30, 1.79f),
    S("swell", "Swell", "Flicker", 0, 1, 0.56f),
    S("swellRate", "Swell speed", "Flicker", 0, 6, 0.9f),
    S("swellPitch", "Swell scale", "Flicker", 0, 4, 0.6f),
    S("rimPow", "Fresnel", "Reflection", 0.5f, 8, 1.7f),
    S("envGain", "Room strength", "Reflection", 0, 3, 1.1f),
    S("specPow", "Highlight tightness", "Reflection", 1, 128, 34),
    S("specGain", "Highlight strength", "Reflection", 0, 3, 0.8f),
    S("keyX", "Key light — left/right", "Key light", -1, 1, -0.4f),
    S("keyY", "Key light — height", "Key light", -1, 1, 0.85f),
    S("keyZ", "Key light — front/back", "Key light", -1, 1, 0.45f),
    S("exposure", "Exposure", "Exposure", 0.2f, 3, 1.25f),
};

constexpr Param kMarshmallow[] = {
    S("round", "Rounding", "Softness", 0, 1, 0.45f),
    S("desat", "Pastel — towards grey", "Softness", 0, 1, 0.26f),
    S("lift", "Pastel — towards white", "Softness", 0, 1, 0.2f),
    S("ambient", "Ambient", "Light", 0, 1, 0.5f),
    S("diffuse", "Diffuse", "Light", 0, 2, 0.5f),
    S("wrap", "Wrap", "Light", 0, 1, 0.7f),
    S("lightX", "Light — left/right", "Light direction", -1, 1, -0.4f),
    S("lightY", "Light — height", "Light direction", -1, 1, 0.85f),
    S("lightZ", "Light — front/back", "Light direction", -1, 1, 0.45f),
    S("rimPow", "Rim tightness", "Rim", 0.5f, 8, 2.4f),
    S("rimGain", "Rim strength", "Rim", 0, 1, 0.45f),
    S("sheenPow", "Sheen tightness", "Sheen", 1, 128, 22),
    S("sheenGain", "Sheen strength", "Sheen", 0, 1, 0.16f),
};

// The ground grids share their look rows; the neon ones start white.
constexpr uint32_t kNeonShip = 0xFFFFFF;
// Not constexpr: the colour row carries theme::GridSoftDefault, so its default is read at each
// call and follows the theme until a colour is stored.
const Param kGridDelicate[] = {
    Param{"color", "Colour", "Look", ParamKind::Colour, 0, 0, 0, {}, &theme::GridSoftDefault},
    S("brightness", "Brightness", "Look", 20, 100, 100),
    S("lineWidth", "Line width", "Look", 40, 160, 100),
};
constexpr Param kGridRetro[] = {
    C("color", "Colour", "Look", kNeonShip),
    S("brightness", "Brightness", "Look", 20, 100, 39),
    S("lineWidth", "Line width", "Look", 40, 160, 40),
    S("wave", "Wave", "Motion", 0, 100, 0),
};
constexpr Param kGridSurface[] = {
    T("lines", "Draw the grid lines", "Look", true),
    C("color", "Colour", "Look", kNeonShip),
    S("brightness", "Brightness", "Look", 20, 100, 20),
    S("lineWidth", "Line width", "Look", 40, 160, 40),
    S("wave", "Wave", "Motion", 0, 100, 41),
};
constexpr Param kMist[] = {
    S("intensity", "Intensity", "Fog", 5, 100, 40),
    C("color", "Colour", "Fog", 0xC4CDDC),
    S("height", "Height", "Fog", 0.4f, 3, 0.4f),
    S("scale", "Scale", "Fog", 40, 220, 191),
    S("speed", "Speed", "Motion", 0, 100, 87),
};
constexpr Param kSmoke[] = {
    S("intensity", "Intensity", "Smoke", 5, 100, 5),
    C("color", "Colour", "Smoke", 0x787878),
    S("height", "Height", "Smoke", 0.8f, 4, 1.15f),
    S("level", "Level", "Smoke", -2, 0.5f, -0.55f),
    S("speed", "Speed", "Motion", 0, 100, 16),
    S("quality", "Quality", "Performance", 16, 72, 16),
};

// Entries are in menu order. The two Interface entries have no rows, so Awake is false and every
// setter ignores them.
const std::array<ShaderInfo, 10> kRegistry = {{
    {"lampula", "Lam::pula", ShaderCategory::Model3D, "tinted glass, lit by lamps that circle the model", kLampula},
    {"golden-pellam", "Golden Pellam", ShaderCategory::Model3D, "a candle in every brick, behind cut glass",
     kGolden},
    {"marshmallow", "Marshmallow", ShaderCategory::Model3D,
     "pastel and soft-lit, with the extruded edges rounded off", kMarshmallow},
    {"grid-delicate", "Delicate grid", ShaderCategory::Scene,
     "the quiet ground grid — graph paper that stays out of the artwork's way", kGridDelicate},
    {"grid-retro", "Retro-future", ShaderCategory::Scene, "the animated neon grid under the model", kGridRetro},
    {"grid-surface", "Retro surface", ShaderCategory::Scene, "that grid on a solid low-poly floor that undulates",
     kGridSurface},
    {"mist", "Mist", ShaderCategory::Scene, "drifting banks of fog around the model's feet", kMist},
    {"smoke", "Volumetric smoke", ShaderCategory::Scene, "a churning column of smoke, lit by its own shadow",
     kSmoke},
    {"neon-panel", "Neon panel", ShaderCategory::Interface, "the lit rounded panels behind the workspace chips", {}},
    {"patterns", "Patterns", ShaderCategory::Interface,
     "every repeating surface: the checkerboard, the pixel grid, the grips", {}},
}};

// Shader id -> key -> value. Keys are short, so lookups from string views
// build no heap strings.
using Table = std::map<std::string, float, std::less<>>;
// A function-local static is built on first call, so no other static initialiser can reach it
// before it exists.
std::map<std::string, Table, std::less<>>& Store() {
  static std::map<std::string, Table, std::less<>> store;
  return store;
}

// The returned pointer points into the map. It stays valid until ResetShader erases that shader or
// the store is cleared.
const float* Stored(std::string_view id, std::string_view key) {
  const auto& st = Store();
  const auto t = st.find(id);
  if (t == st.end()) return nullptr;
  const auto v = t->second.find(key);
  return v == t->second.end() ? nullptr : &v->second;
}

// Insert-or-assign on two levels. Because the maps use std::less<>, find takes string views, and a
// std::string is built only when a new id or key is inserted.
void Put(std::string_view id, std::string_view key, float value) {
  auto& st = Store();
  auto t = st.find(id);
  if (t == st.end()) t = st.emplace(std::string(id), Table{}).first;
  auto v = t->second.find(key);
  if (v == t->second.end()) {
    t->second.emplace(std::string(key), value);
  } else {
    v->second = value;
  }
}

// The suffixes LoadValues strips; they must match the names ChannelKey builds.
constexpr std::string_view kChannels[3] = {".r", ".g", ".b"};

// The key with a channel suffix appended, in a small stack buffer.
struct ChannelKey {
  char buf[64];
  std::string_view view;
  ChannelKey(std::string_view key, int ch) {
    // The key is cut to 61 characters so the dot and the letter fit in buf. No terminator is
    // written; view carries the length. Example: "lamp0" with ch 1 gives "lamp0.g".
    const size_t n = std::min(key.size(), sizeof buf - 3);
    key.copy(buf, n);
    buf[n] = '.';
    // ch must be 0, 1 or 2 to pick 'r', 'g' or 'b'.
    buf[n + 1] = "rgb"[ch];
    view = std::string_view(buf, n + 2);
  }
};

}  // namespace

std::string_view CategoryName(ShaderCategory c) {
  switch (c) {
    case ShaderCategory::Model3D: return "3D model";
    case ShaderCategory::Scene: return "Scene";
    case ShaderCategory::Interface: return "Interface";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

// Only the first character of the key is upper-cased, e.g. "lamp0On" gives "uLamp0On".
std::string Param::Uniform() const {
  if (Key.empty()) return {};
  std::string u = "u";
  u += Key;
  // The char is cast to unsigned char first, since passing std::toupper a negative value is
  // undefined.
  u[1] = char(std::toupper(static_cast<unsigned char>(u[1])));
  return u;
}

std::span<const ShaderInfo> Registry() { return kRegistry; }

const ShaderInfo* Shader(std::string_view id) {
  for (const ShaderInfo& s : kRegistry) {
    if (s.ID == id) return &s;
  }
  return nullptr;
}

// Stops at the first shader with this id even when it lacks the key, so a later entry with the
// same id is never searched.
const Param* ParamOf(std::string_view id, std::string_view key) {
  for (const ShaderInfo& s : kRegistry) {
    if (s.ID != id) continue;
    for (const Param& p : s.Params) {
      if (p.Key == key) return &p;
    }
    return nullptr;
  }
  return nullptr;
}

std::string_view FirstAwakeShader() {
  for (const ShaderInfo& s : kRegistry) {
    if (s.Awake()) return s.ID;
  }
  return {};
}

// The row is checked before the store, so a stored value is returned only for a key the shader
// declares.
float ParamValueOf(std::string_view id, std::string_view key) {
  const Param* p = ParamOf(id, key);
  if (p == nullptr) return 0;
  const float* v = Stored(id, key);
  return v ? *v : p->Def;
}

// The same 0.5 threshold LoadValues uses for toggles.
bool ParamOnOf(std::string_view id, std::string_view key) { return ParamValueOf(id, key) >= 0.5f; }

rl::Color ParamColorOf(std::string_view id, std::string_view key) {
  const Param* p = ParamOf(id, key);
  if (p == nullptr) return rl::Color{0, 0, 0, 0};
  // When a theme function is set, it wins over DefRGB on every call, so the default tracks the
  // current theme.
  rl::Color c = p->DefRGBFunc ? p->DefRGBFunc() : p->DefRGB;
  unsigned char* ch[3] = {&c.r, &c.g, &c.b};
  for (int i = 0; i < 3; ++i) {
    // Channels are looked up one by one. Storing only green keeps the default red and blue: lamp1
    // (255, 199, 107) with .g = 12 reads (255, 12, 107).
    if (const float* v = Stored(id, ChannelKey(key, i).view)) {
      *ch[i] = static_cast<unsigned char>(std::clamp(*v / 255.0f, 0.0f, 1.0f) * 255.0f);
    }
  }
  // Alpha is forced to 255 whatever the default colour carried.
  c.a = 255;
  return c;
}

void SetParam(std::string_view id, std::string_view key, float value) {
  const Param* p = ParamOf(id, key);
  // Nothing is stored for an unknown row or a NaN or infinite value. Min is applied before Max, so
  // if a row had Min > Max the result would be Max.
  if (p == nullptr || !std::isfinite(value)) return;
  if (value < p->Min) value = p->Min;
  if (value > p->Max) value = p->Max;
  Put(id, key, value);
}

void SetParamOn(std::string_view id, std::string_view key, bool on) {
  if (ParamOf(id, key) == nullptr) return;
  // Stores 1 or 0 for any existing row, whatever its kind.
  Put(id, key, on ? 1.0f : 0.0f);
}

void SetParamColor(std::string_view id, std::string_view key, rl::Color c) {
  if (ParamOf(id, key) == nullptr) return;
  const unsigned char ch[3] = {c.r, c.g, c.b};
  // Each channel is stored as a float 0..255 under key.r, key.g and key.b. Alpha is not stored,
  // and the row's kind is not checked.
  for (int i = 0; i < 3; ++i) Put(id, ChannelKey(key, i).view, float(ch[i]));
}

void ResetShader(std::string_view id) {
  auto& st = Store();
  // Dropping the whole table makes every reader fall back to defaults, and StoredValues return
  // nothing.
  if (const auto t = st.find(id); t != st.end()) st.erase(t);
}

std::optional<Values> StoredValues(std::string_view id) {
  const auto& st = Store();
  const auto t = st.find(id);
  // A table that exists but is empty also counts as nothing stored.
  if (t == st.end() || t->second.empty()) return std::nullopt;
  return Values(t->second.begin(), t->second.end());
}

void LoadValues(std::string_view id, const Values& values) {
  for (const auto& [full, value] : values) {
    // Non-finite values are skipped before the key is even parsed.
    if (!std::isfinite(value)) continue;
    std::string_view key = full;
    bool channel = false;
    for (const std::string_view suffix : kChannels) {
      // The key must be longer than the suffix, so a bare ".r" is not stripped to an empty key.
      // The first suffix that matches wins.
      if (key.size() > suffix.size() && key.ends_with(suffix)) {
        key.remove_suffix(suffix.size());
        channel = true;
        break;
      }
    }
    const Param* p = ParamOf(id, key);
    // Entries whose base key is not a row are dropped, as is a suffix that is no channel, such as
    // "flame.a".
    if (p == nullptr) continue;
    if (channel) {
      // A channel entry is kept only for a colour row, under its full key, clamped straight to
      // 0..255. A channel of a slider, such as "alpha.r", is dropped.
      if (p->Kind == ParamKind::Colour) Put(id, full, std::clamp(value, 0.0f, 255.0f));
    } else if (p->Kind == ParamKind::Toggle) {
      SetParamOn(id, key, value >= 0.5f);
    } else if (p->Kind == ParamKind::Slider) {
      SetParam(id, key, value);
    }
  }
}

// Empties every shader's table at once; any pointer Stored handed out now dangles.
void ClearStoreForTesting() { Store().clear(); }

}  // namespace gpu
