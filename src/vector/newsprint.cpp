// The newspaper press: every region's colour as dots on one screen, sized by
// its darkness, over a paper-coloured knock-out.
#include <cmath>

#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

newsprint::newsprint()
    : style("newsprint", i18n::Mark("Newsprint"), i18n::Mark("halftone dots on one screen — the newspaper press")) {}

// Render looks these sliders up by key, so the keys must match there.
std::vector<Param> newsprint::Params() const {
  const std::string g = i18n::T("THE SCREEN");
  return {sliderParam("newsScreen", i18n::T("Screen"), g, 0.4f, 4, 0.4f),
          sliderParam("newsAngle", i18n::T("Angle"), g, 0, 180, 0),
          sliderParam("newsGain", i18n::T("Gain"), g, 0.5f, 2, 0.83f)};
}

Scene newsprint::Render(const Request& r) const {
  Scene s = blankScene(r);
  const std::vector<Param> ps = Params();
  const dotScreen screen{r.Values.Float(paramByKey(ps, "newsScreen")), r.Values.Float(paramByKey(ps, "newsAngle"))};
  const float gain = r.Values.Float(paramByKey(ps, "newsGain"));
  const Look& l = r.Look;
  for (const regionPage& p : layout(r).pages) {
    // Each page's paper-coloured knock-out is drawn before its dots, so a later region covers the
    // dots of earlier ones beneath it.
    if (l.Paper.a > 0) emitLoops(s, l, p.outline, l.Paper);
    const RGBA ink = l.fillOf(*p.region);
    if (ink.a > 0) {
      // The dot's area πr² is newsTone × pitch², so coverage follows the tone: tone 0.5 at pitch 1
      // gives r ≈ 0.399.
      const float radius = float(std::sqrt(double(newsTone(ink, gain)) / M_PI)) * screen.pitch;
      // The callback ignores its position, so every dot of a region has the same radius.
      screen.dotsInto(s, p.outline, ink, [radius](float, float) { return radius; });
    }
    // The lines come after the dots, so they sit on top of them.
    emitStroke(s, p, l);
  }
  return s;
}

}  // namespace vector
