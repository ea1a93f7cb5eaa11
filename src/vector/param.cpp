// Parameter values: reading them against their parameter's range and
// default, the common parameters, and what is worth saving.
#include <cmath>

#include "i18n/i18n.h"
#include "vector/renderer.h"

namespace vector {

namespace {

// Suffixes for the four stored keys of a colour, in the same order `channel` reads them.
constexpr const char* kChannels[4] = {".r", ".g", ".b", ".a"};

uint8_t channel(const RGBA& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; }

}  // namespace

// NaN and anything at or below 0 give 0, and values round half up, so 127.5 becomes 128.
uint8_t clamp8(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return uint8_t(v + 0.5f);
}

// A colour is saved as four numbers, one per channel key. Other kinds use the bare key.
std::vector<std::string> Param::Keys() const {
  if (Kind != kColour) return {Key};
  std::vector<std::string> out;
  for (const char* c : kChannels) out.push_back(Key + c);
  return out;
}

// A colour key must be `Key` plus one two-character suffix, and its value is compared after the
// same rounding `Color` applies. For example, 82.4 on the green channel of the default fill rounds
// to 0x52 and so counts as default. Any other key returns false.
bool Param::IsDefault(std::string_view key, float v) const {
  if (Kind != kColour) return v == Def;
  for (int k = 0; k < 4; k++)
    if (key.size() == Key.size() + 2 && key.starts_with(Key) && key.ends_with(kChannels[k]))
      return channel(DefRGBA, k) == clamp8(v);
  return false;
}

// Non-finite values count as missing, so they fall back to defaults.
std::optional<float> Values::Get(std::string_view key) const {
  auto it = Map.find(key);
  if (it == Map.end() || !std::isfinite(it->second)) return std::nullopt;
  return it->second;
}

// Stored values are clamped to [Min, Max], but a missing value returns `Def` as it stands.
float Values::Float(const Param& p) const {
  const std::optional<float> v = Get(p.Key);
  if (!v) return p.Def;
  if (*v < p.Min) return p.Min;
  if (*v > p.Max) return p.Max;
  return *v;
}

bool Values::Bool(const Param& p) const {
  const std::optional<float> v = Get(p.Key);
  return v ? *v != 0 : p.Def != 0;
}

int Values::Choice(const Param& p) const {
  // The range is checked on the float before truncating, so a huge stored
  // number never converts out of range.
  const float n = float(p.Choices.size());
  auto index = [n](float v) -> std::optional<int> {
    const float t = v + 0.5f;
    // Rounds by adding 0.5 and truncating. With 3 choices, 2.4 gives 2, 2.6 gives 3.1 and fails,
    // and −0.8 gives −0.3, which truncates to 0.
    if (!(t > -1 && t < n)) return std::nullopt;
    return int(t);
  };
  // An out-of-range stored value falls back to the default's index, and then to 0.
  if (auto i = index(Get(p.Key).value_or(p.Def))) return *i;
  if (auto i = index(p.Def)) return *i;
  return 0;
}

// Writes the four channel keys that `Color` and `Keys` expect.
void Values::SetColor(std::string_view key, RGBA c) {
  const uint8_t ch[4] = {c.r, c.g, c.b, c.a};
  std::string k(key);
  for (int i = 0; i < 4; i++) Set(k + kChannels[i], float(ch[i]));
}

// Each channel falls back to the default on its own, so a partly saved colour mixes stored and
// default channels.
RGBA Values::Color(const Param& p) const {
  RGBA c = p.DefRGBA;
  uint8_t* ch[4] = {&c.r, &c.g, &c.b, &c.a};
  for (int k = 0; k < 4; k++)
    if (auto v = Get(p.Key + kChannels[k])) *ch[k] = clamp8(*v);
  return c;
}

// Returns a copy. An unknown key yields a default-constructed `Param` carrying that key.
Param paramByKey(const std::vector<Param>& params, std::string_view key) {
  for (const Param& p : params)
    if (p.Key == key) return p;
  Param p;
  p.Key = std::string(key);
  return p;
}

// Rebuilt on every call, with labels translated at that moment. A choice's maximum is its count
// minus one.
std::vector<Param> Common() {
  const std::string treatment = i18n::T("TREATMENT"), line = i18n::T("LINE"), press = i18n::T("THE PRESS"),
                    page = i18n::T("PAGE");
  auto slider = [](std::string key, std::string label, std::string group, float lo, float hi, float def) {
    return Param{std::move(key), std::move(label), std::move(group), kSlider, lo, hi, def, {}, {}};
  };
  auto toggle = [](std::string key, std::string label, std::string group) {
    return Param{std::move(key), std::move(label), std::move(group), kToggle, 0, 1, 0, {}, {}};
  };
  auto colour = [](std::string key, std::string label, std::string group, RGBA def) {
    return Param{std::move(key), std::move(label), std::move(group), kColour, 0, 0, 0, def, {}};
  };
  auto choice = [](std::string key, std::string label, std::string group, float def, std::vector<std::string> c) {
    const float hi = float(c.size()) - 1;
    return Param{std::move(key), std::move(label), std::move(group), kChoice, 0, hi, def, {}, std::move(c)};
  };
  return {
      choice("treatment", i18n::T("Treatment"), treatment, 0,
             {i18n::T("Artwork colours"), i18n::T("Two-tone"), i18n::T("Line art")}),
      colour("fill", i18n::T("Solid colour"), treatment, {0x66, 0x52, 0x51, 255}),
      colour("paper", i18n::T("Paper"), treatment, {0x36, 0x75, 0x5b, 0}),
      colour("stroke", i18n::T("Line colour"), line, {0, 0, 0, 0x52}),
      slider("width", i18n::T("Line width"), line, 0, 2, 0.02f),
      toggle("inner", i18n::T("Lines between colours"), line),
      choice("fills", i18n::T("Fills"), press, 0, {i18n::T("Exact"), i18n::T("Riso")}),
      slider("risoGrid", i18n::T("Riso grid"), press, 0.25f, 8, 0.25f),
      toggle("ortho", i18n::T("Parallel projection"), page),
      toggle("matchCanvas", i18n::T("Frame it like the canvas"), page),
      choice("hidden", i18n::T("Hidden surfaces"), page, 2,
             {i18n::T("By distance"), i18n::T("By overlap"), i18n::T("By outline"), i18n::T("Steady while moving")}),
      slider("margin", i18n::T("Margin"), page, 0, 0.45f, 0),
  };
}

Look LookFrom(const Values& v) {
  const std::vector<Param> c = Common();
  Look l;
  l.Treatment = vector::Treatment(v.Choice(paramByKey(c, "treatment")));
  l.Fill = v.Color(paramByKey(c, "fill"));
  l.Stroke = v.Color(paramByKey(c, "stroke"));
  l.Paper = v.Color(paramByKey(c, "paper"));
  l.Width = v.Float(paramByKey(c, "width"));
  l.Inner = v.Bool(paramByKey(c, "inner"));
  l.Riso = v.Choice(paramByKey(c, "fills")) == 1;
  l.RisoGrid = v.Float(paramByKey(c, "risoGrid"));
  return l;
}

// These helpers rebuild `Common()` on each call.
bool IsRiso(const Values& v) { return v.Choice(paramByKey(Common(), "fills")) == 1; }
HiddenSurface HiddenFrom(const Values& v) { return HiddenSurface(v.Choice(paramByKey(Common(), "hidden"))); }
bool OrthoFrom(const Values& v) { return v.Bool(paramByKey(Common(), "ortho")); }
bool MatchesCanvas(const Values& v) { return v.Bool(paramByKey(Common(), "matchCanvas")); }
bool PaperShowsThrough(const Look& l) { return l.Treatment == LineArt && l.Paper.a == 0; }

// Keeps only finite values that differ from their defaults. If nothing differs, it returns no
// value rather than an empty set.
std::optional<Values> Stored(const std::vector<Param>& params, const Values& v) {
  Values out;
  for (const Param& p : params)
    for (const std::string& key : p.Keys())
      if (auto x = v.Get(key); x && !p.IsDefault(key, *x)) out.Set(key, *x);
  if (out.Map.empty()) return std::nullopt;
  return out;
}

}  // namespace vector

namespace vector {

// Only keys belonging to `params` are copied, and other saved keys are dropped. Ranges are not
// checked here, because the readers clamp when values are read.
Values Restore(const std::vector<Param>& params, const std::map<std::string, float>& saved) {
  Values out;
  for (const Param& p : params)
    for (const std::string& key : p.Keys())
      if (auto it = saved.find(key); it != saved.end()) out.Set(key, it->second);
  return out;
}

}  // namespace vector
