/*
 * Cuts a rectangle along a pane tree into leaf boxes and draws them as a thumbnail. thumbWalk does
 * the cutting, ThumbLeaves returns its boxes, and LayoutThumb fills the well and then draws a card
 * per leaf with thumbPane. ThumbCount adds the corner badge, and ThumbW sizes the thumbnail from a
 * screen's aspect ratio.
 */
#include "views/setup/thumbs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/sprintf.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/text.h"

namespace views {

void thumbWalk(const LayoutShape* s, rl::Rectangle b, std::vector<ThumbLeaf>& out) {
  // An explicit stack, B pushed under A, keeps the tree order without
  // recursing into a tree of any depth. It keeps its room between calls
  // (main thread only), so a thumbnail redrawn every frame allocates nothing.
  static std::vector<std::pair<const LayoutShape*, rl::Rectangle>> todo;
  todo.clear();
  todo.emplace_back(s, b);
  while (!todo.empty()) {
    auto [n, box] = todo.back();
    todo.pop_back();
    // The negated tests also drop NaN sizes; a box cut to zero or negative size is how a squeezed
    // pane is left out.
    if (!(box.width > 0) || !(box.height > 0)) continue;
    if (LayoutShape::leaf(n)) {
      out.push_back({box, n});
      continue;
    }
    // Ratios outside (0, 1), and NaN, fall back to an even split.
    const float ratio = n->Ratio > 0 && n->Ratio < 1 ? n->Ratio : 0.5f;
    rl::Rectangle a = box, bb = box;
    if (n->Dir == 0) {
      const float wa = std::trunc(ratio * box.width);
      // Example: width 78 at ratio 0.5 gives wa 39, so A is 38 wide and B starts at x 39, 39 wide;
      // column 38 is the gap.
      a.width = wa - 1;
      bb.x = box.x + wa;
      bb.width = box.width - wa;
    } else {
      const float ha = std::trunc(ratio * box.height);
      a.height = ha - 1;
      bb.y = box.y + ha;
      bb.height = box.height - ha;
    }
    todo.emplace_back(n->B.get(), bb);
    todo.emplace_back(n->A.get(), a);
  }
}

std::vector<ThumbLeaf> ThumbLeaves(const LayoutShape* s, rl::Rectangle r) {
  std::vector<ThumbLeaf> out;
  thumbWalk(s, r, out);
  return out;
}

void thumbPane(rl::Rectangle b, const LayoutShape* s) {
  const float radius = theme::shape.RadiusMark;
  ui::FillR(b, radius, theme::SectionBg());
  ui::StrokeR(b, radius, theme::shape.BorderW, theme::SectionBorder());
  const float side = std::min(b.width, b.height);
  // Goes by the shorter side, so a 40x21 card shows no icon; the icon is half that side,
  // truncated.
  if (s && s->Icon != 0 && side >= kThumbIconMin)
    ui::DrawIconSized(s->Icon, b, std::trunc(side / 2), theme::TextInertGlyph());
}

void LayoutThumb(const LayoutShape* s, rl::Rectangle r) {
  ui::FillR(r, theme::shape.RadiusMark, theme::WellFill());
  static std::vector<ThumbLeaf> leaves;  // kept between calls, as in thumbWalk
  leaves.clear();
  thumbWalk(s, r, leaves);
  for (const ThumbLeaf& l : leaves) thumbPane(l.Box, l.Shape);
}

void ThumbCount(rl::Rectangle r, int n) {
  if (n < 2) return;
  char buf[16];
  // snprintf returns the printed length; n is at least 2 here, so n-1 is positive and fits the
  // buffer.
  const std::string_view text(buf, size_t(std::snprintf(buf, sizeof buf, "+%d", n - 1)));
  const float tw = ui::TextWidthAt(13, text);
  const float w = tw + 2 * theme::GapTight, h = 13 + theme::GapTight;
  const rl::Rectangle badge{r.x + r.width - w, r.y + r.height - h, w, h};
  ui::FillR(badge, theme::shape.RadiusMark, theme::WellFill());
  ui::TextCenteredSized(13, badge, text, theme::Dim);
}

float ThumbW(float aspect) {
  // NaN counts as the narrowest screen.
  const float a = aspect > kThumbMinAspect ? std::min(aspect, kThumbMaxAspect) : kThumbMinAspect;
  // Example with a ThumbH of 44: 16/9 gives trunc(78.2) = 78; infinity clamps to 2.4 and gives
  // 105.
  return std::trunc(a * theme::ThumbH);
}

}  // namespace views
