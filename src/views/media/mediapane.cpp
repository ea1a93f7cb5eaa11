// The Media pane's frame: side by side or stacked, the two columns' answers
// merged into one action (the browser's first, so a tile clicked this frame
// is already in the inspector), the confirmed deletions handed out once,
// and the texts the columns share.
#include "views/media/mediapane.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/scroll.h"
#include "ui/select.h"
#include "views/common/filterbar.h"
#include "views/common/forms.h"

namespace views {

// ---- records and texts ----

ui::FrameVec<const MediaEntry*> MediaState::targets(const MediaModel& m) const {
  ui::FrameVec<const MediaEntry*> out;
  if (anyChecked()) {
    for (const MediaEntry& e : m.Entries)
      if (!e.Missing && Checked->contains(e.ID)) out.push_back(&e);
  }
  // The selection is the fallback also when every checked id is filtered out or missing, not only
  // when nothing is checked, so a hidden check never yields an empty target list while a listed
  // picture is selected.
  if (!out.empty()) return out;
  if (const MediaEntry* e = findEntry(m, SelectedID); e && !e->Missing) out.push_back(e);
  return out;
}

std::string_view mediaCountText(const MediaModel& m) {
  // n counts every row, missing ones too: 10 pictures plus 2 missing ids against a Total of 10
  // gives n = 12 and reads "12 of 10 items". The three counts are the kept text's key, so it
  // follows them.
  const int n = int(m.Entries.size()), t = m.Total, p = m.Pending;
  return ui::KeptText(
      [n, t, p] {
        std::string s = n == t ? i18n::N("%d item", "%d items", t) : i18n::N("%d of %d item", "%d of %d items", t, n, t);
        if (p > 0) s += "  ·  " + i18n::N("drawing %d more", "drawing %d more", p);
        return s;
      },
      n, t, p);
}

std::string_view emptyMediaNote(const userlib::Filter& f, const MediaModel& m) {
  // An empty library outranks the Missing scope: with Total 0 this note shows even when the filter
  // asks for missing references.
  if (m.Total == 0) return i18n::TV("nothing here yet — the + tile adds a picture");
  if (f.Scope == userlib::Scope::Missing)
    return i18n::TV("nothing is missing — every reference this project makes resolves");
  return i18n::TV("nothing matches — widen the filter above");
}

std::string joinTags(std::span<const std::string> tags) {
  std::string s;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (i > 0) s += " · ";
    s += tags[i];
  }
  return s;
}

// NUL separates the ids, so ["ab", "c"] and ["a", "bc"] give different keys. No targets give "",
// which isDeleteKey never matches.
std::string deleteKey(std::span<const MediaEntry* const> targets) {
  std::string k;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) k += '\0';
    k += targets[i]->ID;
  }
  return k;
}

bool isDeleteKey(std::string_view key, std::span<const MediaEntry* const> targets) {
  // An empty key is what confirmDelete holds when nothing is armed, so it must never match, not
  // even against an empty target list.
  if (key.empty() || targets.empty()) return false;
  size_t at = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) {
      if (at >= key.size() || key[at] != '\0') return false;
      ++at;
    }
    const std::string& id = targets[i]->ID;
    // Each id must sit exactly at the cursor, with one NUL before every id but the first. The key
    // "b\0c" against [b, c] walks to 3 and matches.
    if (key.substr(at, id.size()) != id) return false;
    at += id.size();
  }
  // Trailing bytes fail the match: "b\0c" against [b] stops at 1 of 3.
  return at == key.size();
}

// ---- layout ----

float browseMinW() {
  // With the test's 352, three columns of 108 plus the lane come to 336, which leaves 8 for each
  // inset.
  return 3 * kGalleryPitch + kGalleryLane + 2 * galleryInset();
}

float inspectorMinW() {
  const float button = ui::ButtonW(i18n::TV("Place on the canvas"));
  const float select = keptFieldLabelW() + ui::SelectW(i18n::TV("Brush texture"), 0);
  // The widest of the inspector's fixed controls, padded on both sides.
  return std::max(button, select) + 2 * theme::SectionPad;
}

mediaColumnsPlan mediaColumns(rl::Rectangle body) {
  mediaColumnsPlan p;
  const float bw = browseMinW(), iw = inspectorMinW();
  // An exact fit stays side by side; one pixel narrower stacks.
  if (bw + theme::Gap + iw > body.width) {
    p.Stacked = true;
    return p;
  }
  // The inspector keeps its least width at the right edge, and the browser takes everything else.
  p.Inspect = {body.x + body.width - iw, body.y, iw, body.height};
  p.Browse = {body.x, body.y, std::max(0.0f, body.width - iw - theme::Gap), body.height};
  return p;
}

float stackedShelfMinH(const MediaModel& m, const userlib::Filter& f, float w) {
  FilterBarModel fm;
  fm.Vocabulary = m.Vocabulary;
  fm.Roles = roleFilterLabels();
  // The note wraps inside the field's insets; a very narrow w clamps to 0 rather than going
  // negative.
  const float fieldW = std::max(0.0f, w - 2 * ui::FieldInset());
  // Every band above the shelf, then one whole row of tiles inside the
  // shelf's insets, and the note: the row and its captions stay in sight.
  return filterBarH(fm, f, w) + missingRefsH(m) + projectMemoryH(f) + theme::GapRow + 2 * galleryInset() +
         (kGalleryPitch - kGalleryGap) + shelfNoteH(galleryEmptyNote(m, f), fieldW);
}

// ---- merging ----

void applyBrowse(const BrowseAction& b, MediaAction& a, MediaState& st) {
  // The menu requests are copied every frame, so the browser's answer replaces them rather than
  // adding to them.
  a.OpenScopeMenu = b.OpenScopeMenu;
  a.OpenRoleMenu = b.OpenRoleMenu;
  a.OpenSortMenu = b.OpenSortMenu;
  a.MenuAt = b.MenuAt;
  if (!b.FocusTag.empty()) {
    a.FocusTag = true;
    a.OldTag = b.FocusTag;
  }
  if (b.Add) a.Add = true;
  if (b.Forget) a.Forget = true;
  if (!b.Toggle.empty()) {
    // Toggling changes the target set, so an armed Delete no longer applies and is disarmed.
    if (!st.Checked) st.Checked.emplace();
    if (auto it = st.Checked->find(b.Toggle); it != st.Checked->end()) {
      st.Checked->erase(it);
    } else {
      st.Checked->emplace(b.Toggle);
    }
    st.confirmDelete.clear();
  }
  if (b.Deselect) {
    st.SelectedID.clear();
    st.confirmDelete.clear();
  }
  // Applied after Deselect, so a Select in the same answer wins.
  if (!b.Select.empty()) {
    st.SelectedID.assign(b.Select);
    st.confirmDelete.clear();
  }
  if (!b.Act.empty()) {
    a.Act = true;
    a.ActID.assign(b.Act);
    // Acting on a tile selects it too, but leaves an armed Delete alone.
    st.SelectedID.assign(b.Act);
  }
}

void applyInspect(const InspectAction& i, MediaAction& a) {
  // The else-if chain keeps one inspector request a frame, with Act first. Its Act replaces a
  // double-click's ActID from the browser.
  if (!i.Act.empty()) {
    a.Act = true;
    a.ActID = i.Act;
  } else if (!i.Edit.empty()) {
    a.Edit = true;
    a.EditID = i.Edit;
  } else if (!i.Rename.empty()) {
    a.Rename = true;
    a.RenameID = i.Rename;
    a.NewName = i.NewName;
  } else if (i.OpenRoleMenu) {
    a.OpenRoleMenu = true;
    a.RoleID = i.RoleID;
    a.MenuAt = i.MenuAt;
  } else if (i.Tag || i.Untag || i.Pin || i.Unpin) {
    // Only the first set flag, in the order Tag, Untag, Pin, Unpin, survives: Untag and Pin
    // together give Untag alone.
    a.Tag = i.Tag;
    a.Untag = !i.Tag && i.Untag;
    a.Pin = !i.Tag && !i.Untag && i.Pin;
    a.Unpin = !i.Tag && !i.Untag && !i.Pin && i.Unpin;
    a.TagIDs = i.IDs;
  }
}

// ---- drawing ----

namespace {

void handOut(MediaAction& a, MediaState& st) {
  if (st.pendingRemove.empty()) return;
  a.Remove = true;
  a.RemoveIDs = std::move(st.pendingRemove);
  // Clearing the moved-from vector leaves it surely empty, so the ids go out exactly once.
  st.pendingRemove.clear();
}

void drawStacked(ui::Context& ctx, std::string_view id, rl::Rectangle body, const MediaModel& m,
                 std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st,
                 MediaAction& a) {
  ctx.Surface(body, [&] {
    auto [s, content] = st.scroll.BeginIn(body);
    const float w = content.width;
    // The shelf gets at least one whole row and its note, or 55% of the body if that is taller.
    // The inspector below is reached by scrolling.
    const float shelfH = std::max(stackedShelfMinH(m, st.Filter, w), 0.55f * body.height);
    const rl::Rectangle browse = s.Row(shelfH);
    applyBrowse(drawMediaBrowse(ctx, ui::IdBuf(id).Add(".browse"), browse, m, items, thumbs, st), a, st);
    // This replaces the scroller's row gap with the wider section gap between shelf and inspector.
    s.Skip(theme::GapSection - s.gap);
    // The preview is at most 256 and never wider than the padded content. The inspector row
    // reserves 14 rows above it.
    const float preview = std::min(w - 2 * theme::SectionPad, 256.0f);
    const rl::Rectangle inspect = s.Row(14 * theme::RowH + preview);
    applyInspect(drawMediaInspect(ctx, ui::IdBuf(id).Add(".inspect"), inspect, m, items, thumbs, st), a);
    st.scroll.End(ctx, id, s);
  });
}

}  // namespace

MediaAction DrawMediaPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                          std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st) {
  MediaAction a;
  const rl::Rectangle body = ui::Inset(r, theme::Pad);
  // A body with no area draws nothing and returns early, before handOut, so queued removals wait
  // for a frame with room.
  if (body.width <= 0 || body.height <= 0) return a;
  const mediaColumnsPlan cols = mediaColumns(body);
  if (cols.Stacked) {
    drawStacked(ctx, id, body, m, items, thumbs, st, a);
  } else {
    ctx.Surface(cols.Browse, [&] {
      applyBrowse(drawMediaBrowse(ctx, ui::IdBuf(id).Add(".browse"), cols.Browse, m, items, thumbs, st), a, st);
    });
    ctx.Surface(cols.Inspect, [&] {
      applyInspect(drawMediaInspect(ctx, ui::IdBuf(id).Add(".inspect"), cols.Inspect, m, items, thumbs, st), a);
    });
  }
  // This runs after both columns have drawn, so removals queued during this frame leave in this
  // frame's action.
  handOut(a, st);
  return a;
}

}  // namespace views
