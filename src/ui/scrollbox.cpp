/*
 * ScrollBox's frame steps: begin clamps the kept offset to the current content, applies the wheel,
 * and returns the content shifted up by the offset, 12 narrower when it overflows; end runs the
 * bar under id + ".sb".
 */
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scroll.h"

namespace ui {

rl::Rectangle ScrollBox::begin(Context& ctx, std::string_view id, rl::Rectangle r, float content) {
  const float max = ScrollMax(content, r.height);
  const float w = max > 0 ? r.width - kScrollStrip : r.width;
  off = ClampScroll(off, content, r.height);
  ctx.ScrollByWheel(id, r, &off, content, r.height, kScrollBoxStep);
  return {r.x, r.y - off, w, content};
}

void ScrollBox::end(Context& ctx, std::string_view id, rl::Rectangle r, float content) {
  IdBuf sb(id);
  sb.Add(".sb");
  ctx.Scrollbar(sb, r, &off, content);
}

}  // namespace ui
