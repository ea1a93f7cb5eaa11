#pragma once
// The built-in shaders the user may tune, their parameter rows, and the one
// process-wide store of the values the user has changed.
//
// Every reader falls back to the row's default, so an untouched parameter
// follows its default. A colour is stored as three channel entries (key +
// ".r", ".g", ".b", each 0..255), a toggle as 1 or 0, a slider as its value
// clamped to the row's range. Names, labels and notes are shown as they are
// (not translated). Main thread only.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rl/core/types.h"

namespace gpu {

enum class ShaderCategory : int32_t { Model3D = 0, Scene = 1, Interface = 2 };
// "3D model", "Scene", "Interface".
std::string_view CategoryName(ShaderCategory c);

enum class ParamKind : int32_t { Slider = 0, Colour = 1, Toggle = 2 };

struct Param {
  std::string_view Key;
  std::string_view Label;
  std::string_view Group;
  ParamKind Kind = ParamKind::Slider;
  float Min = 0, Max = 0, Def = 0;  // Def is also a toggle's default (on at >= 0.5)
  rl::Color DefRGB;
  rl::Color (*DefRGBFunc)() = nullptr;  // when set, the colour default at the moment of asking

  // "u" + the key with its first character upper-cased; empty for an empty key.
  std::string Uniform() const;
};

struct ShaderInfo {
  std::string_view ID;
  std::string_view Name;
  ShaderCategory Category = ShaderCategory::Model3D;
  std::string_view Note;
  std::span<const Param> Params;

  bool Awake() const { return !Params.empty(); }
};

// The ten entries, in menu order.
std::span<const ShaderInfo> Registry();

// Key -> value, as the configuration stores a shader's table.
using Values = std::map<std::string, float>;

// The first entry with this id; null when there is none.
const ShaderInfo* Shader(std::string_view id);
// The first row of that shader with this key.
const Param* ParamOf(std::string_view id, std::string_view key);
// The id of the first entry with rows; empty when none has any.
std::string_view FirstAwakeShader();

// The stored value, else the row's default; 0 when there is no such row.
float ParamValueOf(std::string_view id, std::string_view key);
bool ParamOnOf(std::string_view id, std::string_view key);  // value >= 0.5
// The default colour with each stored channel in place, alpha 255;
// (0, 0, 0, 0) when there is no such row.
rl::Color ParamColorOf(std::string_view id, std::string_view key);

// The setters do nothing for an unknown shader or key, and drop values that
// are not finite.
void SetParam(std::string_view id, std::string_view key, float value);  // clamped: Min first, then Max
void SetParamOn(std::string_view id, std::string_view key, bool on);
void SetParamColor(std::string_view id, std::string_view key, rl::Color c);  // alpha not stored
// Forgets every stored value of the shader.
void ResetShader(std::string_view id);
// A copy of the shader's stored table; nothing when it holds no value.
std::optional<Values> StoredValues(std::string_view id);
// Merges saved values through the setters' checks: channel entries only for
// colour rows (clamped to 0..255), plain entries for sliders (clamped) and
// toggles (on at >= 0.5); anything else is skipped. Never clears.
void LoadValues(std::string_view id, const Values& values);

// Tests: empties the store.
void ClearStoreForTesting();

}  // namespace gpu
