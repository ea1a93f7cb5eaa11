// The registry of styles and what every style shares.
#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

// Translated at every call, so a language change shows up at once.
std::string style::Name() const { return i18n::T(name_); }
std::string style::Note() const { return i18n::T(note_); }

Param sliderParam(std::string key, std::string label, std::string group, float lo, float hi, float def) {
  return Param{std::move(key), std::move(label), std::move(group), kSlider, lo, hi, def, {}, {}};
}

// Max is the last index, so an empty list gives −1. hi is read before the choices are moved into
// the Param.
Param choiceParam(std::string key, std::string label, std::string group, float def, std::vector<std::string> choices) {
  const float hi = float(choices.size()) - 1;
  return Param{std::move(key), std::move(label), std::move(group), kChoice, 0, hi, def, {}, std::move(choices)};
}

Scene blankScene(const Request& r) { return {r.Frame.W, r.Frame.H, r.Look.Paper, {}}; }

// The styles are built once, on the first call; the pointers stay valid for the life of the
// program and are listed in menu order.
const std::vector<const Renderer*>& Renderers() {
  static const outline o;
  static const cells c;
  static const hatched h;
  static const newsprint n;
  static const inkwash i;
  static const screentone s;
  static const crayon cr;
  static const pastel p;
  static const origami og;
  static const std::vector<const Renderer*> all = {&o, &c, &h, &n, &i, &s, &cr, &p, &og};
  return all;
}

// The first style whose ID matches wins. An unknown id falls back to "hatched", and to the first
// style if no "hatched" is listed.
const Renderer& RendererByID(std::string_view id) {
  const auto& all = Renderers();
  for (const Renderer* r : all)
    if (r->ID() == id) return *r;
  for (const Renderer* r : all)
    if (r->ID() == "hatched") return *r;
  return *all.front();
}

}  // namespace vector
