// The manga page: flat fills with dots of one size in the line colour over
// the faces turned from the key light.
#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

screentone::screentone()
    : style("screentone", i18n::Mark("Screentone"),
            i18n::Mark("flat fills with tone dots in the shade — the manga page")) {}

std::vector<Param> screentone::Params() const {
  const std::string g = i18n::T("SCREENTONE");
  return {sliderParam("toneAmount", i18n::T("Tone"), g, 0, 1, 1),
          sliderParam("toneScreen", i18n::T("Screen"), g, 0.4f, 4, 0.4f),
          sliderParam("toneAngle", i18n::T("Angle"), g, 0, 180, 121.95f)};
}

Scene screentone::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const float amount = r.Values.Float(paramByKey(ps, "toneAmount"));
  const dotScreen screen{r.Values.Float(paramByKey(ps, "toneScreen")), r.Values.Float(paramByKey(ps, "toneAngle"))};
  const float radius = 0.33f * screen.pitch;
  const Look& l = r.Look;
  for (const regionPage& p : layout(r).pages) {
    emitFill(s, p, l);
    // Only the colour decides: the dots do not depend on the line width.
    if (amount > lambert(p.region->Normal) && l.Stroke.a > 0)
      screen.dotsInto(s, p.outline, l.Stroke, [radius](float, float) { return radius; });
    emitStroke(s, p, l);
  }
  return s;
}

}  // namespace vector
