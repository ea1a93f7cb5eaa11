/*
 * Draws the placeholder pane: one section card holding a wrapped hint, on a scrolling surface.
 */
#include "views/common/choose.h"

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/section.h"
#include "ui/text.h"

namespace views {

std::string_view ChooseHint() { return i18n::TV("nothing here yet — pick what this pane shows from the tab at its top left"); }

void Choose::Draw(ui::Context& ctx, rl::Rectangle r, std::string_view id) {
  // An empty or NaN-sized rectangle draws nothing and leaves the scroll untouched.
  if (!(r.width > 0 && r.height > 0)) return;
  ctx.Surface(r, [&] {
    ui::Stack st = scroll.Begin(r);
    const std::string_view hint = ChooseHint();
    // The hint wraps to the stack's width less a section pad on each side, and never to less than
    // one pixel.
    const float w = std::max(1.0f, st.rect.width - 2 * theme::SectionPad);
    ui::Section card = ui::NewSection(i18n::TV("CHOOSE A VIEW"));
    card.Row(ui::BlockH(hint, w), [hint](rl::Rectangle row) { ui::Block(row, hint, theme::TextNote()); });
    card.DrawIn(st);
    scroll.End(ctx, id, st);
  });
}

}  // namespace views
