/*
 * Lays out item thumbnails in a framed, wheel-scrolled tray and reports which one was left-clicked
 * or right-pressed this frame. drawMediaGrid measures the grid, narrows it by the scroll strip
 * when it overflows, skips tiles outside the view and calls drawMediaTile for the rest, turning
 * each tile's code into the result. mediaTileNote supplies each tile's kept tooltip text. The
 * caller owns the scroll offset and the selection, and the grid changes neither the items nor the
 * selection.
 */
#include "views/media/mediagrid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "media/media.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/scroll.h"
#include "views/common/cellgrid.h"
#include "views/media/mediathumbs.h"

namespace views {

std::string_view mediaTileNote(const media::Item& it) {
  ui::TextKey tags;
  for (const std::string& t : it.Tags) tags.Add(t);
  const media::Item* p = &it;
  return ui::KeptText(
      [p] {
        // The lambda reads the item through p and is keyed on name, size and the tags' hash, so a
        // tag change rebuilds the text.
        std::string s = i18n::Tf("%s — %dx%d px  ·  right-click removes it", p->Name, p->Texture->W, p->Texture->H);
        if (!p->Tags.empty()) {
          s += "  ·  ";
          for (size_t i = 0; i < p->Tags.size(); i++) {
            if (i > 0) s += " · ";
            s += p->Tags[i];
          }
        }
        return s;
      },
      it.Name, it.Texture->W, it.Texture->H, tags.h);
}

int drawMediaTile(ui::Context& ctx, std::string_view id, rl::Rectangle cell, const media::Item& it,
                  const MediaThumbs* thumbs, bool selected) {
  const bool hot = ctx.HoverArea(id, cell);
  ui::Checker(cell, 6);
  if (thumbs) {
    if (const std::optional<rl::Texture2D> t = thumbs->Get(it.ID)) {
      const rl::Rectangle fit = previewFit(ui::Inset(cell, 3), float(t->width), float(t->height));
      rl::DrawTexturePro(*t, {0, 0, float(t->width), float(t->height)}, fit, {0, 0}, 0, rl::WHITE);
    }
  }
  ui::SelectionRing(ui::RingFor(selected, hot, true), cell, theme::shape.RadiusControl);
  ctx.Tooltip(id, mediaTileNote(it));
  // The right press is tested first, so that frame reports 2 and Clicked is not consulted.
  if (hot && ctx.MousePressed(keys::ButtonRight)) return 2;
  return ctx.Clicked(id, cell) ? 1 : 0;
}

MediaGridResult drawMediaGrid(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                              std::span<const media::Item> items, const media::Item* selected,
                              const MediaThumbs* thumbs, float* scroll) {
  MediaGridResult res;
  ui::FieldBody(r, ui::SurfaceTray, false, false);
  const rl::Rectangle inner = ui::FieldInner(r);
  const CellGrid grid{kMediaPitch, kMediaGap};
  const int n = int(items.size());
  float w = inner.width;
  float content = grid.Height(n, w);
  // Overflowing content gives up the scroll strip's width and is measured again, which can add
  // rows.
  if (content > inner.height) {
    w = std::max(0.0f, w - ui::kScrollStrip);
    content = grid.Height(n, w);
  }
  ctx.ScrollByWheel(ui::IdBuf(id).Add(".wheel"), inner, scroll, content, inner.height, kMediaPitch);
  const int cols = grid.Cols(w);
  const float top = inner.y - *scroll;
  ui::Clip(inner, [&] {
    for (int i = 0; i < n; i++) {
      const rl::Rectangle cell = grid.CellAt(i, cols, inner.x, top);
      if (cell.y + cell.height <= inner.y || cell.y >= inner.y + inner.height) continue;
      ui::IdBuf tid(id);
      tid.Add(".t").Add(i);
      const media::Item& it = items[size_t(i)];
      const bool sel = selected && selected->ID == it.ID;
      // When more than one tile reports in a frame, the later index wins; Picked points into items
      // and is good only while the caller's span is.
      switch (drawMediaTile(ctx, tid, cell, it, thumbs, sel)) {
        case 1: res.Picked = &it; break;
        case 2: res.Remove = it.ID; break;
        default: break;
      }
    }
  });
  ctx.Scrollbar(ui::IdBuf(id).Add(".sb"), inner, scroll, content);
  ui::FieldFrame(r, ui::SurfaceTray, false, false);
  return res;
}

}  // namespace views
