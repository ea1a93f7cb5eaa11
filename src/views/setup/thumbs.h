#pragma once
// Layout thumbnails: a miniature of a workspace's pane tree. The rectangle
// is cut the way the panes are split, each pane becomes a small rounded
// card (with its kind's icon when the card is large enough), and a badge
// counts the workspaces beyond the first. Pure drawing: no state.
#include <memory>
#include <vector>

#include "rl/core/types.h"
#include "ui/icons.h"
#include "ui/tree.h"

namespace views {

// One node of a miniature pane tree: a split when it has both children,
// otherwise a leaf showing Icon (0: none).
struct LayoutShape {
  ui::Dir Dir = 0;  // 0 puts A left of B, anything else A above B
  float Ratio = 0.5f;
  std::unique_ptr<LayoutShape> A, B;
  ui::Icon Icon = 0;

  // Absent nodes are leaves too.
  static bool leaf(const LayoutShape* s) { return !s || !s->A || !s->B; }
};

// One pane card of a laid-out thumbnail.
struct ThumbLeaf {
  rl::Rectangle Box{};
  const LayoutShape* Shape = nullptr;  // the leaf it stands for; may be null
};

inline constexpr float kThumbIconMin = 22;  // smallest card side that shows an icon
inline constexpr float kThumbMinAspect = 0.6f, kThumbMaxAspect = 2.4f;

// The whole thumbnail; an absent shape is one blank card over r.
void LayoutThumb(const LayoutShape* s, rl::Rectangle r);
// The cards in tree order (A before B, depth first). Every split leaves a
// one-pixel gap on A's side at a whole pixel of the box; a pane squeezed to
// nothing is left out.
std::vector<ThumbLeaf> ThumbLeaves(const LayoutShape* s, rl::Rectangle r);
void thumbWalk(const LayoutShape* s, rl::Rectangle b, std::vector<ThumbLeaf>& out);
void thumbPane(rl::Rectangle b, const LayoutShape* s);
// The "+%d" badge for the workspaces beyond the first, flush with r's
// bottom-right corner; nothing for fewer than two.
void ThumbCount(rl::Rectangle r, int n);
// The thumbnail width for a screen of that width-to-height ratio.
float ThumbW(float aspect);

}  // namespace views
