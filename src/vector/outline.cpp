// The plainest style: every facing region as one flat shape with a line
// where the surface turns.
#include "i18n/i18n.h"
#include "vector/styles.h"

namespace vector {

outline::outline()
    : style("outline", i18n::Mark("Outline"), i18n::Mark("flat shapes with a line where the surface turns")) {}

Scene outline::Render(const Request& r) const {
  Scene s = blankScene(r);
  for (const regionPage& p : layout(r).pages) {
    emitFill(s, p, r.Look);
    emitStroke(s, p, r.Look);
  }
  return s;
}

}  // namespace vector
