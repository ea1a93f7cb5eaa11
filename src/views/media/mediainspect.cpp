// The Media pane's inspector: NOTHING PICKED, the selected picture (its
// preview, name, kind, size and tags, then what can be done with it), or the
// checked pictures together. Every button only asks, through the inspector's
// answer, except the two-click Delete (armed and confirmed in the pane's
// state) and Clear, which empties the checks itself.
#include <algorithm>
#include <cmath>

#include "i18n/i18n.h"
#include "rl/rl.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/deco.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/select.h"
#include "ui/text.h"
#include "views/common/cellgrid.h"
#include "views/common/filterbar.h"
#include "views/common/forms.h"
#include "views/media/mediapane.h"
#include "views/media/mediathumbs.h"
#include "views/palette/palettecard.h"

namespace views {

// Every role but Reference is shown as Brush, so the Kind chip, the tile notes and the main action
// know only these two.
media::Role shownRole(media::Role r) { return r == media::RoleReference ? media::RoleReference : media::RoleBrush; }

roleLook roleAction(media::Role role) {
  if (role == media::RoleReference)
    return {i18n::TV("Place on the canvas"),
            i18n::TV("crop and size it, then drag it into place — it lands as a floating paste")};
  return {i18n::TV("Paint with this"), i18n::TV("put it in the texture brush's hand and pick the brush up")};
}

// True for an empty target set.
bool allPinned(const MediaModel& m, std::span<const MediaEntry* const> targets) {
  for (const MediaEntry* e : targets)
    if (!m.Pinned.contains(e->ID)) return false;
  return true;
}

// An empty id returns null without a scan; the pointer is into m.Entries and lasts only while that
// vector is unchanged.
const MediaEntry* findEntry(const MediaModel& m, std::string_view id) {
  if (id.empty()) return nullptr;
  for (const MediaEntry& e : m.Entries)
    if (e.ID == id) return &e;
  return nullptr;
}

// Linear search over items; null when the id is absent.
const media::Item* findItem(std::span<const media::Item* const> items, std::string_view id) {
  for (const media::Item* it : items)
    if (it->ID == id) return it;
  return nullptr;
}

namespace {

constexpr float kBulkPitch = 54;
constexpr float kBulkGap = 4;
// The bulk card previews at most this many thumbnails, however many are checked.
constexpr int kBulkMost = 6;

struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
};

// A button group row of a section, as tall as the group needs.
void groupRow(ui::Context& ctx, ui::Section& s, const ui::ButtonGroup& g) {
  // The lambdas hold a pointer to g, so the group must stay alive until the section is drawn; both
  // callers keep it as a local until then.
  const ui::ButtonGroup* p = &g;
  s.RowFor([p](float w) { return p->HFor(w); }, [&ctx, p](rl::Rectangle r) { p->DrawIn(ctx, r); });
}

void drawThumb(const MediaThumbs* thumbs, std::string_view id, rl::Rectangle box) {
  if (!thumbs) return;
  if (const std::optional<rl::Texture2D> t = thumbs->Get(id)) {
    const rl::Rectangle fit = previewFit(box, float(t->width), float(t->height));
    rl::DrawTexturePro(*t, {0, 0, float(t->width), float(t->height)}, fit, {0, 0}, 0, rl::WHITE);
  }
}

// The two-click Delete for a target set.
void drawDeleteButton(ui::Context& ctx, ui::Section& s, std::string_view id,
                      const ui::FrameVec<const MediaEntry*>& targets, MediaState& st) {
  // Armed means confirmDelete holds the key of exactly these targets. The first click stores that
  // key and relabels the button Sure?; the second copies the IDs into pendingRemove, disarms and
  // empties the checks. Because a key is stored rather than a flag, targets that change no longer
  // match and the button disarms itself.
  const int n = int(targets.size());
  const bool armed = isDeleteKey(st.confirmDelete, {targets.begin(), targets.size()});
  // Pointers, not copies: targets and st must outlive the row callback.
  const ui::FrameVec<const MediaEntry*>* tp = &targets;
  MediaState* sp = &st;
  s.Row(theme::WidgetH, [&ctx, id, n, armed, tp, sp](rl::Rectangle r) {
    ui::ButtonOpts o;
    o.Tip = armed ? ui::KeptText(
                        [n] {
                          return i18n::N("click again to delete %d file for good — this cannot be undone",
                                         "click again to delete %d files for good — this cannot be undone", n);
                        },
                        n)
                  : ui::KeptText(
                        [n] {
                          return i18n::N("remove %d picture from the library and from disk",
                                         "remove %d pictures from the library and from disk", n);
                        },
                        n);
    const std::string_view label = armed ? i18n::TV("Sure?") : i18n::TV("Delete");
    // At least 96 pixels wide, but never wider than the row.
    const rl::Rectangle br{r.x, r.y, std::min(r.width, std::max(ui::ButtonW(label), 96.0f)), r.height};
    if (!ctx.ButtonOpts(idOf(id, ".del"), br, label, o)) return;
    const std::span<const MediaEntry* const> ts{tp->begin(), tp->size()};
    if (!armed) {
      sp->confirmDelete = deleteKey(ts);
      return;
    }
    sp->pendingRemove.clear();
    for (const MediaEntry* e : ts) sp->pendingRemove.push_back(e->ID);
    sp->confirmDelete.clear();
    if (sp->Checked) sp->Checked->clear();
  });
}

void drawNoSelection(ui::Context&, ui::Stack& s, rl::Rectangle col, const MediaModel& m) {
  ui::Section c = ui::NewSection(i18n::TV("NOTHING PICKED"));
  c.Note(m.Total == 0 ? i18n::TV("your library is empty — the + tile brings a picture into it")
                      : i18n::TV("click a picture to see it here, with everything you can do to it"));
  // The card reaches down to the column's foot: a spacer, sized by
  // measuring the card with it.
  float fill = 0;
  // The spacer row reads fill through a pointer when the card is solved, so fill can be set after
  // the row is added.
  c.RowFor([p = &fill](float) { return *p; }, {});
  const float bare = c.Solve(col.width).Height();
  // Measured with fill 0, then grown by the shortfall and trimmed by any overshoot from a second
  // solve: with col 500 and bare 200, fill becomes 300, and if the card then solves to 510 it
  // drops to 290. A card already as tall as the column keeps no spacer.
  if (bare < col.height) {
    fill = col.height - bare;
    fill = std::max(0.0f, fill - (c.Solve(col.width).Height() - col.height));
  }
  c.DrawIn(s);
}

// The PICTURE card, its preview as tall as *previewH when it is drawn.
ui::Section pictureCard(ui::Context& ctx, std::string_view id, const MediaEntry& e, const MediaModel& m,
                        const MediaThumbs* thumbs, InspectAction& a, const float* previewH) {
  ui::Section c = ui::NewSection(i18n::TV("PICTURE"));
  if (m.Pinned.contains(e.ID)) c.TextLine(i18n::TV("Pinned"), theme::Accent);
  const MediaEntry* ep = &e;
  // The preview height is read through previewH when the card is solved, so drawSingleInspect
  // fills it in after building the card.
  c.RowFor([previewH](float) { return *previewH; },
           [thumbs, ep](rl::Rectangle r) {
             ui::Checker(r, 6);
             drawThumb(thumbs, ep->ID, ui::Inset(r, theme::Pad));
           });
  c.Row(theme::WidgetH, [&ctx, id, ep, &a](rl::Rectangle r) {
    const rl::Rectangle field = labelledRow(r, i18n::TV("Name"), keptFieldLabelW());
    auto [text, committed] = ctx.TextInput(idOf(id, ".name"), field, ep->Name, i18n::TV("untitled"));
    // Only a committed edit asks for a rename; text typed but not committed leaves the action
    // untouched.
    if (!committed) return;
    a.Rename = ep->ID;
    a.NewName = std::move(text);
  });
  c.Row(theme::WidgetH, [&ctx, id, ep, &a](rl::Rectangle r) {
    const rl::Rectangle chip = labelledRow(r, i18n::TV("Kind"), keptFieldLabelW());
    const std::string_view label = RoleFilterNames()[size_t(int(shownRole(ep->Role)))];
    ui::SelectOpts o;
    o.Tip = i18n::TV("what this is for — a filter, not a folder");
    const rl::Rectangle box{chip.x, chip.y, std::min(chip.width, ui::SelectW(label, 0)), chip.height};
    if (!ctx.SelectButtonOpts(idOf(id, ".kind"), box, label, o)) return;
    // The menu itself is opened by the caller, at MenuAt, for RoleID.
    a.OpenRoleMenu = true;
    a.RoleID = ep->ID;
    a.MenuAt = box;
  });
  const int pw = e.W, ph = e.H;
  c.Note(ui::KeptText([pw, ph] { return i18n::Tf("%d x %d px", pw, ph); }, pw, ph));
  if (!e.Tags.empty()) {
    ui::TextKey k;
    for (const std::string& t : e.Tags) k.Add(t);
    // The tag line is keyed by the tags' hash, so it changes whenever a tag does.
    c.Note(ui::KeptText([ep] { return joinTags(ep->Tags); }, k.h));
  }
  return c;
}

// The ".more" buttons of the DO card.
ui::ButtonGroup moreButtons(std::string_view id, const MediaEntry& e, const MediaModel& m, InspectAction& a) {
  const MediaEntry* ep = &e;
  // Edit and Tag are always present; Pin turns to Unpin on a pinned picture, and Untag appears
  // only when it has tags. Each button only fills a, with IDs set to this one picture.
  ui::ButtonGroup g = ui::NewButtonGroup(idOf(id, ".more"));
  ui::ButtonOpts o;
  o.Tip = i18n::TV("crop, straighten and resize it — the result is filed as a new picture and this one is left alone");
  g.Button("edit", i18n::TV("Edit..."), o, [&a, ep] { a.Edit = ep->ID; });
  if (m.Pinned.contains(e.ID)) {
    o.Tip = i18n::TV("stop saying this project uses it — the file is not touched");
    g.Button("pin", i18n::TV("Unpin"), o, [&a, ep] {
      a.Unpin = true;
      a.IDs = {ep->ID};
    });
  } else {
    o.Tip = i18n::TV("say this project uses it, so This project finds it before you have painted with it");
    g.Button("pin", i18n::TV("Pin"), o, [&a, ep] {
      a.Pin = true;
      a.IDs = {ep->ID};
    });
  }
  o.Tip = i18n::TV("add a tag, so the filter can find it again");
  g.Button("tag", i18n::TV("Tag…"), o, [&a, ep] {
    a.Tag = true;
    a.IDs = {ep->ID};
  });
  if (!e.Tags.empty()) {
    o.Tip = i18n::TV("take a tag off again — filing something wrongly must cost one click to undo");
    g.Button("untag", i18n::TV("Untag…"), o, [&a, ep] {
      a.Untag = true;
      a.IDs = {ep->ID};
    });
  }
  return g;
}

// The selected picture: PICTURE, then DO. The preview gives up height (to
// a floor) so that a short column still shows every action.
void drawSingleInspect(ui::Context& ctx, std::string_view id, ui::Stack& s, rl::Rectangle col, const MediaEntry& e,
                       const MediaModel& m, const MediaThumbs* thumbs, MediaState& st, InspectAction& a) {
  const float w = col.width;
  // The preview is at most 256 pixels and no wider than the card's inner width.
  const float most = std::max(0.0f, std::min(w - 2 * theme::SectionPad, 256.0f));
  // Starts at 0 so the solves below measure both cards without a preview.
  float previewH = 0;
  const ui::Section c1 = pictureCard(ctx, id, e, m, thumbs, a, &previewH);

  ui::Section c2 = ui::NewSection(i18n::TV("DO"));
  const MediaEntry* ep = &e;
  const roleLook look = roleAction(shownRole(e.Role));
  c2.Row(theme::WidgetH, [&ctx, id, ep, look, &a](rl::Rectangle r) {
    ui::ButtonOpts o;
    o.Primary = true;
    o.Tip = look.Tip;
    const rl::Rectangle br{r.x, r.y, std::min(r.width, ui::ButtonWOpts(look.Label, o)), r.height};
    if (ctx.ButtonOpts(idOf(id, ".act"), br, look.Label, o)) a.Act = ep->ID;
  });
  const ui::ButtonGroup g = moreButtons(id, e, m, a);
  groupRow(ctx, c2, g);
  // A one-entry target set lets the single card share the bulk Delete.
  ui::FrameVec<const MediaEntry*> one;
  one.push_back(&e);
  drawDeleteButton(ctx, c2, id, one, st);

  const float rest = c1.Solve(w).Height() + s.gap + theme::GapSection + c2.Solve(w).Height();
  // The preview takes whatever height the cards leave, between a floor of 48 (or most, when that
  // is smaller) and most. With col 600, rest 300 and most 256 it gets 256; with col 320 the 20
  // left is raised to 48.
  previewH = std::clamp(col.height - rest, std::min(most, 48.0f), most);
  c1.DrawIn(s);
  s.Skip(theme::GapSection);
  c2.DrawIn(s);
}

void drawBulkPreview(rl::Rectangle r, std::span<const media::Item* const> items,
                     const ui::FrameVec<const MediaEntry*>& targets, const MediaThumbs* thumbs) {
  const CellGrid grid{kBulkPitch, kBulkGap};
  // At most kBulkMost cells; a target not found in items keeps just its checkerboard.
  const int n = std::min(int(targets.size()), kBulkMost);
  const int cols = grid.Cols(r.width);
  for (int i = 0; i < n; ++i) {
    const rl::Rectangle cell = grid.CellAt(i, cols, r.x, r.y);
    ui::Checker(cell, 6);
    if (const media::Item* it = findItem(items, targets[size_t(i)]->ID)) drawThumb(thumbs, it->ID, cell);
  }
}

void drawBulkInspect(ui::Context& ctx, std::string_view id, ui::Stack& s, const MediaModel& m,
                     std::span<const media::Item* const> items, const MediaThumbs* thumbs,
                     const ui::FrameVec<const MediaEntry*>& targets, MediaState& st, InspectAction& a) {
  ui::Section c = ui::NewSection(i18n::TV("PICKED OUT"));
  const int n = int(targets.size());
  c.Readout(ui::KeptText([n] { return std::to_string(n); }, n));
  const float w = std::max(0.0f, s.Remaining().width - 2 * theme::SectionPad);
  const CellGrid grid{kBulkPitch, kBulkGap};
  // Sized from the stack's remaining width less section padding, for at most kBulkMost thumbnails.
  const float previewH = grid.Height(std::min(n, kBulkMost), w);
  const ui::FrameVec<const MediaEntry*>* tp = &targets;
  c.Row(previewH, [items, thumbs, tp](rl::Rectangle r) { drawBulkPreview(r, items, *tp, thumbs); });

  ui::ButtonGroup g = ui::NewButtonGroup(idOf(id, ".bulk"));
  // Replaces IDs with every target, so each button's request covers the whole set.
  const auto ids = [tp](InspectAction& act) {
    act.IDs.clear();
    for (const MediaEntry* e : *tp) act.IDs.push_back(e->ID);
  };
  ui::ButtonOpts o;
  o.Primary = true;
  o.Tip = i18n::TV("add one tag to all of them at once — filing forty imports one at a time is how tagging gets "
                   "abandoned");
  g.Button("tag", i18n::TV("Tag…"), o, [&a, ids] {
    a.Tag = true;
    ids(a);
  });
  o.Primary = false;
  o.Tip = i18n::TV("take a tag off all of them");
  g.Button("untag", i18n::TV("Untag…"), o, [&a, ids] {
    a.Untag = true;
    ids(a);
  });
  // Unpin is offered only when every target is already pinned; a mix gets Pin.
  if (allPinned(m, {targets.begin(), targets.size()})) {
    o.Tip = i18n::TV("stop saying this project uses these — the files are not touched");
    g.Button("pin", i18n::TV("Unpin"), o, [&a, ids] {
      a.Unpin = true;
      ids(a);
    });
  } else {
    o.Tip = i18n::TV("say this project uses these");
    g.Button("pin", i18n::TV("Pin"), o, [&a, ids] {
      a.Pin = true;
      ids(a);
    });
  }
  o.Tip = i18n::TV("uncheck everything — the boxes survive a change of filter, which is the point of them");
  MediaState* sp = &st;
  // Clear acts at once instead of through the action: it empties the checks and disarms any
  // pending Delete.
  g.Button("clear", i18n::TV("Clear"), o, [sp] {
    if (sp->Checked) sp->Checked->clear();
    sp->confirmDelete.clear();
  });
  groupRow(ctx, c, g);
  drawDeleteButton(ctx, c, id, targets, st);
  c.DrawIn(s);
}

}  // namespace

InspectAction drawMediaInspect(ui::Context& ctx, std::string_view id, rl::Rectangle r, const MediaModel& m,
                               std::span<const media::Item* const> items, const MediaThumbs* thumbs, MediaState& st) {
  InspectAction a;
  // An empty rect returns before any state is touched, so the scroll offset and fingerprint
  // survive a collapsed pane.
  if (r.width <= 0 || r.height <= 0) return a;
  // The id lives in frame scratch: rows draw after this call's locals are set up.
  const std::string_view iid = ui::KeepFrameText(id);
  const ui::FrameVec<const MediaEntry*> targets = st.targets(m);
  const MediaEntry* e = findEntry(m, st.SelectedID);
  // 2 for more than one target, 1 for a selected entry that is not missing, else 0 for the
  // placeholder card.
  const int card = targets.size() > 1 ? 2 : (e && !e->Missing ? 1 : 0);
  // Another card, or another picture in it, starts at the top.
  const uint64_t showing = card == 2   ? mix(2, targets.size())
                           : card == 1 ? mix(1, hashOf(st.SelectedID))
                                       : 0;
  // The bulk fingerprint depends on the count alone, so swapping a checked picture for another at
  // the same count keeps the scroll offset.
  if (showing != st.inspectFor) {
    st.inspect.off = 0;
    st.inspectFor = showing;
  }
  if (card == 0) {
    // One note: it never needs scrolling.
    st.inspect = {};
    // A fixed stack, not the scrolling one; the scroll state was reset just above.
    ui::Stack s = ui::NewStackIn(r);
    drawNoSelection(ctx, s, r, m);
    return a;
  }
  // A column too short for its cards scrolls.
  auto [s, col] = st.inspect.BeginIn(r);
  // Both cards go between BeginIn and End, which bracket the scrolling stack.
  if (card == 2) {
    drawBulkInspect(ctx, iid, s, m, items, thumbs, targets, st, a);
  } else {
    drawSingleInspect(ctx, iid, s, col, *e, m, thumbs, st, a);
  }
  st.inspect.End(ctx, iid, s);
  return a;
}

}  // namespace views
