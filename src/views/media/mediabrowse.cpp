// The Media pane's browser: the filter bar, the line naming what the project
// references and the library lacks, what the project has been seen using,
// and the gallery shelf — picture tiles on a 108-pixel pitch, the "+" tile
// always last, selected by a click, used by a double click and checked for
// bulk work through a small box.
#include <algorithm>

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
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/cellgrid.h"
#include "views/common/filterbar.h"
#include "views/media/mediapane.h"
#include "views/media/mediathumbs.h"

namespace views {

// Copies the three role filter names into static strings and returns a span over them, so the span
// stays valid from frame to frame.
std::span<const std::string> roleFilterLabels() {
  // Kept as strings, as the filter bar takes them; made again only when the
  // language changes.
  static std::array<std::string, 3> names;
  static const char* madeFor = nullptr;
  const std::array<std::string_view, 3> now = RoleFilterNames();
  // A change is noticed by the first name's buffer address, not its text: the first call always
  // fills, since madeFor starts null, and later calls copy again only when RoleFilterNames hands
  // back a different buffer for that name.
  if (madeFor != now[0].data()) {
    for (size_t i = 0; i < names.size(); ++i) names[i].assign(now[i]);
    madeFor = now[0].data();
  }
  return names;
}

// One row when any entry is missing, otherwise 0, so drawMediaBrowse cuts no band and skips
// drawMissingRefs.
float missingRefsH(const MediaModel& m) {
  for (const MediaEntry& e : m.Entries)
    if (e.Missing) return theme::RowH;
  return 0;
}

// The forget row appears only when the filter's scope, after ClampScope, is Project; its height
// holds a GapRow above a small button.
float projectMemoryH(const userlib::Filter& f) {
  return ClampScope(int(f.Scope)) == int(userlib::Scope::Project) ? theme::GapRow + theme::WidgetHSmall : 0;
}

// Zero or a negative count gets the fixed sentence; otherwise the plural form is built in the
// lambda, with n passed as the key it depends on.
std::string_view observedText(int n) {
  if (n <= 0) return i18n::TV("this project has not been seen using anything yet");
  return ui::KeptText([n] { return i18n::N("seen using %d thing so far", "seen using %d things so far", n); }, n);
}

// The tags are folded into a TextKey so that adding or removing one changes the key along with the
// name, role, size and pinned flag. The lambda reads the item through p, and any role but
// Reference is named as a brush through shownRole.
std::string_view galleryTileNote(const media::Item& it, bool pinned) {
  ui::TextKey tags;
  for (const std::string& t : it.Tags) tags.Add(t);
  const media::Item* p = &it;
  const int role = shownRole(it.Role);
  return ui::KeptText(
      [p, pinned, role] {
        std::string s = i18n::Tf("%s — %s, %dx%d px", p->Name, std::string(RoleFilterNames()[size_t(role)]),
                                 p->Texture->W, p->Texture->H);
        if (!p->Tags.empty()) s += "  ·  " + joinTags(p->Tags);
        if (pinned) s += "  ·  " + i18n::T("pinned to this project");
        return s;
      },
      it.Name, role, it.Texture->W, it.Texture->H, tags.h, pinned);
}

// An error wins; a model with any entries gets no note even when the filter hides them all, and
// only an empty model asks emptyMediaNote.
std::string_view galleryEmptyNote(const MediaModel& m, const userlib::Filter& f) {
  if (!m.Err.empty()) return m.Err;
  if (!m.Entries.empty()) return {};
  return emptyMediaNote(f, m);
}

// The note's wrapped line count at the field width less both pads, times kLineH, plus one GapRow:
// 3 lines give 3 * kLineH + GapRow, and no note gives 0.
float shelfNoteH(std::string_view note, float fieldW) {
  if (note.empty()) return 0;
  return float(ui::BlockLines(note, std::max(0.0f, fieldW - 2 * theme::Pad))) * ui::kLineH + theme::GapRow;
}

// The picture part of a cell: its height, capped at one pitch less the gap, minus a caption row,
// never below 0.
float galleryPictureH(float h) { return std::max(0.0f, std::min(h, kGalleryPitch - kGalleryGap) - theme::RowH); }

float galleryInset() { return 1 + theme::shape.BorderW + theme::Pad; }

namespace {

struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
};

// The missing IDs are hashed into the key, so the line is rebuilt only when that set changes; it
// is shortened with an ellipsis to fit the row.
void drawMissingRefs(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m) {
  ui::TextKey k;
  for (const MediaEntry& e : m.Entries)
    if (e.Missing) k.Add(e.ID);
  const MediaModel* mp = &m;
  const std::string_view text = ui::KeptText(
      [mp] {
        std::vector<std::string> ids;
        for (const MediaEntry& e : mp->Entries)
          if (e.Missing) ids.push_back(e.ID);
        return i18n::Tf("missing: %s", joinTags(ids));
      },
      k.h);
  const idOf hid(id, ".missing");
  if (ctx.HoverArea(hid, r))
    ctx.Tooltip(hid, i18n::TV("this project references these and the library no longer holds them"));
  const std::string_view shown = ui::EllipsizeTail(text, std::max(0.0f, r.width - 2 * theme::Pad));
  ui::TextAtSize(r.x + theme::Pad, r.y + ui::TextSlack(r.height), shown, 13, theme::Orange);
}

void drawProjectMemory(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m, BrowseAction& b) {
  const rl::Rectangle row{r.x, r.y + theme::GapRow, r.width, std::max(0.0f, r.height - theme::GapRow)};
  ui::ButtonOpts o;
  o.Small = true;
  o.Tip = i18n::TV(
      "stop saying this project has used them — the pictures themselves are not touched, and watching starts "
      "again from the next stroke");
  if (m.Observed <= 0) {
    o.Disabled = true;
    o.Why = i18n::TV("this project has not been seen using anything yet");
  }
  const std::string_view label = i18n::TV("Forget these");
  const float bw = std::min(row.width, ui::ButtonWOpts(label, o));
  const rl::Rectangle br{row.x + row.width - bw, row.y, bw, row.height};
  // The Observed test repeats the disabled state, so Forget can be set only when there is
  // something to forget.
  if (ctx.ButtonOpts(idOf(id, ".memory.forget"), br, label, o) && m.Observed > 0) b.Forget = true;
  const float tw = std::max(0.0f, row.width - bw - theme::Pad);
  ui::TextAtSize(row.x, row.y + ui::TextSlack(row.height), ui::EllipsizeTail(observedText(m.Observed), tw), 13,
                 theme::Dim);
}

// on is a local copy, so a click changes no check here: it only hands the item's ID back through
// b.Toggle.
void drawTileCheck(ui::Context& ctx, std::string_view tileID, rl::Rectangle pic, const media::Item& it,
                   const MediaState& st, BrowseAction& b) {
  const rl::Rectangle box{pic.x + theme::GapTight, pic.y + theme::GapTight, theme::WidgetHSmall,
                          theme::WidgetHSmall};
  // A backing, so that the box reads over any picture.
  ui::FillR(box, theme::shape.RadiusControl, theme::WithAlpha(theme::Panel, 200));
  bool on = st.checked(it.ID);
  ui::CheckboxOpts o;
  o.Tip = i18n::TV("pick this out, so the actions act on several at once");
  const rl::Rectangle hit{box.x + (box.width - ui::kCheckBox) / 2, box.y, box.width, box.height};
  if (ctx.CheckboxOpts(idOf(tileID, ".check"), hit, {}, &on, o)) b.Toggle = it.ID;
}

// Must stay the same rectangle as the box in drawTileCheck; drawGalleryTile uses it to keep clicks
// on the box from selecting or using the tile.
rl::Rectangle checkRect(rl::Rectangle pic) {
  return {pic.x + theme::GapTight, pic.y + theme::GapTight, theme::WidgetHSmall, theme::WidgetHSmall};
}

void drawGalleryTile(ui::Context& ctx, std::string_view tid, rl::Rectangle cell, const media::Item& it,
                     const MediaModel& m, const MediaThumbs* thumbs, const MediaState& st, BrowseAction& b) {
  const float ph = galleryPictureH(cell.height);
  const rl::Rectangle pic{cell.x, cell.y, cell.width, ph};
  const rl::Rectangle caption{cell.x, cell.y + ph, cell.width, std::max(0.0f, cell.height - ph)};
  const bool hot = ctx.HoverArea(tid, pic);
  // The empty test keeps an empty InHand from matching an item whose ID is empty.
  const bool inHand = !m.InHand.empty() && m.InHand == it.ID;
  if (hot) ctx.Tooltip(tid, galleryTileNote(it, m.Pinned.contains(it.ID)));
  // While any tile is checked, every tile shows its box.
  const bool showCheck = hot || st.anyChecked();
  const bool overCheck = showCheck && ui::Inside(ctx.Mouse, checkRect(pic));
  if (!overCheck) {
    // A press of button 1 that brings the tile's click streak to 2 uses the item; being tested
    // first, that press is not also taken as a select.
    if (hot && ctx.MousePressed(1) && ctx.clickStreak(tid) == 2) {
      b.Act = it.ID;
    } else if (ctx.Clicked(tid, pic)) {
      b.Select = it.ID;
    }
  }

  // Drawing order: checkerboard, thumbnail fitted inside the border, selection ring, check box,
  // then the caption, in the accent colour while the item is in hand.
  ui::Checker(pic, 6);
  if (thumbs) {
    if (const std::optional<rl::Texture2D> t = thumbs->Get(it.ID)) {
      const rl::Rectangle fit =
          previewFit(ui::Inset(pic, 1 + theme::shape.BorderW), float(t->width), float(t->height));
      rl::DrawTexturePro(*t, {0, 0, float(t->width), float(t->height)}, fit, {0, 0}, 0, rl::WHITE);
    }
  }
  ui::SelectionRing(ui::RingFor(st.SelectedID == it.ID, hot, !inHand), pic, theme::shape.RadiusControl);
  if (showCheck) drawTileCheck(ctx, tid, pic, it, st, b);
  const std::string_view name = ui::EllipsizeTail(it.Name, std::max(0.0f, cell.width - 2 * theme::Pad));
  ui::TextCenteredSized(13, caption, name, inHand ? theme::Accent : theme::Fg);
}

void drawGalleryAddTile(ui::Context& ctx, std::string_view aid, rl::Rectangle cell, BrowseAction& b) {
  const float ph = galleryPictureH(cell.height);
  const rl::Rectangle pic{cell.x, cell.y, cell.width, ph};
  const rl::Rectangle caption{cell.x, cell.y + ph, cell.width, std::max(0.0f, cell.height - ph)};
  const bool hot = ctx.HoverArea(aid, pic);
  ui::StrokeR(pic, theme::shape.RadiusControl, theme::shape.BorderW, theme::OutlineQuiet());
  if (hot) ui::StrokeR(pic, theme::shape.RadiusControl, theme::shape.RingW, theme::Accent);
  const rl::Color c = hot ? theme::Fg : theme::Dim;
  ui::TextCenteredSized(13, pic, "+", c);
  ui::TextCenteredSized(13, caption, i18n::TV("Add..."), c);
  if (hot) ctx.Tooltip(aid, i18n::TV("bring a picture into your library — you will crop and size it next"));
  if (ctx.Clicked(aid, pic)) b.Add = true;
}

void drawGalleryShelf(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                      std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st,
                      BrowseAction& b) {
  // An empty rect returns before anything is drawn, frame included.
  if (r.width <= 0 || r.height <= 0) return;
  ui::FieldBody(r, ui::SurfaceTray, false, false);
  const rl::Rectangle inner = ui::FieldInner(r);
  const std::string_view note = galleryEmptyNote(m, st.Filter);
  // The note band is capped at the inner height, so a tall note can leave no room for tiles.
  const float noteH = std::min(inner.height, shelfNoteH(note, inner.width));
  if (noteH > 0) {
    const rl::Rectangle band{inner.x + theme::Pad, inner.y, std::max(0.0f, inner.width - 2 * theme::Pad), noteH};
    ui::Clip(band, [&] { ui::Block(band, note, theme::Dim); });
  }
  const rl::Rectangle well{inner.x, inner.y + noteH, inner.width, std::max(0.0f, inner.height - noteH)};
  // The tile field's inset from the well, net of what FieldInner already took off.
  const float in = galleryInset() - ui::FieldInset();
  const rl::Rectangle field = ui::Inset(well, in);
  const CellGrid grid{kGalleryPitch, kGalleryGap};
  // One more cell than items: the add tile always takes the last index.
  const int n = int(items.size()) + 1;
  float fw = std::max(0.0f, field.width);
  float content = grid.Height(n, fw) + 2 * in;
  // If the tiles overflow at full width, the width loses kGalleryLane and the grid is measured
  // again, which can add rows; content counts the inset on both sides.
  if (content > well.height) {
    fw = std::max(0.0f, fw - kGalleryLane);
    content = grid.Height(n, fw) + 2 * in;
  }
  ctx.ScrollByWheel(idOf(id, ".wheel"), well, &st.browseScroll, content, well.height, kGalleryPitch);
  const int cols = grid.Cols(fw);
  const float top = field.y - st.browseScroll;
  ctx.WithHitBox(well, [&] {
    // A click on the well's background asks for a deselect; it is tested before any tile.
    if (ctx.Clicked(idOf(id, ".bg"), well)) b.Deselect = true;
    ui::Clip(well, [&] {
      for (int i = 0; i < n; ++i) {
        const rl::Rectangle cell = grid.CellAt(i, cols, field.x, top);
        // Cells wholly above or below the well are skipped. Tile IDs follow the index, not the
        // item, so a tile's ID changes when the list reorders.
        if (cell.y + cell.height < well.y || cell.y > well.y + well.height) continue;
        ui::IdBuf tid(id);
        tid.Add(".t").Add(i);
        if (i + 1 == n) {
          drawGalleryAddTile(ctx, idOf(id, ".add"), cell, b);
        } else {
          drawGalleryTile(ctx, tid, cell, *items[size_t(i)], m, thumbs, st, b);
        }
      }
    });
  });
  ctx.Scrollbar(idOf(id, ".sb"), well, &st.browseScroll, content);
  // The frame is drawn last, over the scrolled tiles.
  ui::FieldFrame(r, ui::SurfaceTray, false, false);
}

}  // namespace

BrowseAction drawMediaBrowse(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                             std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st) {
  BrowseAction b;
  FilterBarModel fm;
  fm.Vocabulary = m.Vocabulary;
  fm.Roles = roleFilterLabels();
  fm.Result = mediaCountText(m);
  // cut slices bands off the top of r in order, each clamped to what is left: with 300 left,
  // cut(60) yields a 60-high band and leaves 240, and a later cut asking for more than remains
  // gets only the rest.
  float y = r.y, left = std::max(0.0f, r.height);
  const auto cut = [&](float h) {
    h = std::clamp(h, 0.0f, left);
    const rl::Rectangle band{r.x, y, r.width, h};
    y += h;
    left -= h;
    return band;
  };
  const rl::Rectangle bar = cut(filterBarH(fm, st.Filter, r.width));
  const FilterBarAction fa = drawFilterBar(ctx, idOf(id, ".filter"), bar, st.Filter, fm);
  b.OpenScopeMenu = fa.OpenScopeMenu;
  b.OpenRoleMenu = fa.OpenRoleMenu;
  b.OpenSortMenu = fa.OpenSortMenu;
  b.MenuAt = fa.MenuAt;
  b.FocusTag = fa.FocusTag;
  // The missing and memory bands draw only when they got height, which also fails once earlier
  // bands have used up the space.
  if (const rl::Rectangle miss = cut(missingRefsH(m)); miss.height > 0) drawMissingRefs(ctx, id, miss, m);
  if (const rl::Rectangle mem = cut(projectMemoryH(st.Filter)); mem.height > 0)
    drawProjectMemory(ctx, id, mem, m, b);
  cut(theme::GapRow);
  drawGalleryShelf(ctx, idOf(id, ".shelf"), cut(left), m, items, thumbs, st, b);
  return b;
}

}  // namespace views
