#include "views/common/panescroll.h"

#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scroll.h"
#include "ui/treerow.h"

namespace views {

// The rectangle the stack is made over: the content width (less the lane
// when last frame's content overflowed) and room for all of the content.
rl::Rectangle PaneScroll::begin(rl::Rectangle r) {
  region = r;
  float w = r.width;
  if (ui::ScrollMax(contentH, r.height) > 0) {
    w = r.width - kLane;
  } else {
    off = 0;
  }
  docTop = r.y - off;
  return {r.x, docTop, w, r.height + contentH + 1000};
}

void PaneScroll::settle(const ui::Stack& st) { pad = st.Remaining().y - docTop; }

ui::Stack PaneScroll::Begin(rl::Rectangle r) {
  ui::Stack st = ui::NewStack(begin(r));
  settle(st);
  return st;
}

std::pair<ui::Stack, rl::Rectangle> PaneScroll::BeginIn(rl::Rectangle r) {
  rl::Rectangle s = begin(r);
  ui::Stack st = ui::NewStackIn(s);
  settle(st);
  return {st, rl::Rectangle{r.x, r.y, s.width, r.height}};
}

void PaneScroll::End(ui::Context& ctx, std::string_view id, const ui::Stack& st) {
  if (!(region.width > 0) || !(region.height > 0)) return;
  contentH = st.Bottom() - docTop + pad;
  ctx.ScrollByWheel(id, region, &off, contentH, region.height, 3 * ui::TreeRowH());
  ctx.Scrollbar(ui::IdBuf(id).Add(".sb"), {region.x + region.width - kLane, region.y, kLane, region.height}, &off, contentH);
}

}  // namespace views
