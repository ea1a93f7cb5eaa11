// The Manage tab of the Palette pane: the library with its buttons and
// list, the selected palette's actions (two clicks for the destructive
// ones), tagging and details, and the colour editor. Edits change the
// library's palette record in place and ask the shell to write it.
#include <algorithm>

#include <fmt/format.h>

#include "base/textcase.h"
#include "doc/rlcolor.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/draw.h"
#include "ui/section.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/filterbar.h"
#include "views/common/forms.h"
#include "views/palette/palettecard.h"
#include "views/palette/palettepane.h"

namespace views {

namespace {


// Formats into the caller's 24-byte buffer, which holds any int64 with its sign, without
// allocating; the returned view points into buf and is valid only while buf lives.
std::string_view num(char (&buf)[24], int64_t n) {
  auto end = fmt::format_to_n(buf, sizeof buf, "{}", n).out;
  return {buf, size_t(end - buf)};
}

std::string trimmed(std::string_view s) { return std::string(base::TrimSpace(s)); }

// The form label column, measured again only when the language changes.
float labelW(PaletteState& st) {
  // The data pointer of the translated Name stands for the current language: when it differs from
  // the stored one, the label width is measured again and both values are stored.
  const void* lang = i18n::TV("Name").data();
  if (st.labelLang != lang) {
    st.labelW = fieldLabelW();
    st.labelLang = lang;
  }
  return st.labelW;
}

}  // namespace

// A linear search that returns the first item whose ID matches, or nullptr when none does.
palette::Item* findPalette(std::span<palette::Item* const> lib, std::string_view id) {
  for (palette::Item* it : lib) {
    if (it->ID == id) return it;
  }
  return nullptr;
}

// States 2 to 4 give an enabled button with a tip; 1 and every other value give a disabled button
// with a reason. Tip and reason are therefore never both set.
restoreLook restoreOpts(int state) {
  switch (state) {
    case 1:
      return {i18n::TV("Restore"), false, {}, i18n::TV("this palette is exactly as it came with the app")};
    case 2:
      return {i18n::TV("Restore"), true, i18n::TV("put this palette back the way it came with the app"), {}};
    case 3:
      return {i18n::TV("Update"), true, i18n::TV("take the newer version of this palette that came with the app"), {}};
    case 4:
      return {i18n::TV("Update"), true,
              i18n::TV("take the newer version that came with the app — your changes to this one go"), {}};
    default:
      return {i18n::TV("Restore"), false, {},
              i18n::TV("this palette is your own — the app never shipped one to go back to")};
  }
}

// Only items that report Installed have their Origin read; every other item gets an empty
// revision.
std::string shippedRevOf(const palette::Item& it) {
  return it.Installed() ? palette::BuiltinRev(it.Origin->Builtin) : std::string();
}

// Gives the stored colour index for this palette id, or 0 when none is stored or it is out of
// range. A stored 5 after the palette shrank to 3 colours gives 0. In an empty palette 0 is not a
// valid index either, and callers check it against the size.
int editIndex(const PaletteState& st, const palette::Item& it) {
  auto e = st.editIndex.find(it.ID);
  if (e == st.editIndex.end()) return 0;
  return e->second >= 0 && e->second < int(it.Pal->Colors.size()) ? e->second : 0;
}

// Stores the index without a range check; editIndex checks it when it reads.
void editSet(PaletteState& st, const palette::Item& it, int index) {
  if (auto e = st.editIndex.find(it.ID); e != st.editIndex.end()) {
    e->second = index;
    return;
  }
  st.editIndex.emplace(it.ID, index);
}

// Takes act by value and returns it, so callers write act = applySwatch(std::move(act), ...). An
// out-of-range index or an unchanged colour returns act as it came, with Edited not set.
PaletteAction applySwatch(PaletteAction act, palette::Item& it, int index, doc::Color c, doc::Document* d) {
  doc::Palette& pal = *it.Pal;
  if (index < 0 || index >= int(pal.Colors.size())) return act;
  const doc::Color old = pal.Colors[size_t(index)];
  if (old == c) return act;
  pal.SetColor(index, c);
  act.Edited = true;
  act.EditedID = it.ID;
  // Primary and Secondary are each compared with the old colour, so when both held it, both follow
  // the edit.
  if (d) {
    // The brush stays on a colour that is edited while in hand.
    if (d->Primary == old) setSlotFromPane(*d, doc::Slot::Primary, c);
    if (d->Secondary == old) setSlotFromPane(*d, doc::Slot::Secondary, c);
  }
  return act;
}

std::string_view knifeVisibilityNote(bool on) {
  return on ? i18n::TV("in the knife's palette strip, to switch to mid-stroke")
            : i18n::TV("not in the knife — reachable from this pane as always");
}

// Only the alpha channel has a tip; R, G and B get an empty view.
std::string_view channelTip(std::string_view channel) {
  if (channel == "A") return i18n::TV("opacity — 0 is a hole in the volume, 255 is solid");
  return {};
}

namespace {

// ---- LIBRARY ----

void drawPaletteList(ui::Context& ctx, std::string_view id, rl::Rectangle r, std::span<palette::Item* const> lib,
                     std::string_view activeID, PaletteState& st, PaletteAction& act) {
  // The rows vector lives in the pane state and is resized and reassigned each frame, so its
  // strings keep their storage from frame to frame.
  ui::Field(r, ui::SurfaceInput, false, false);
  const rl::Rectangle list = ui::Inset(r, 1 + theme::shape.BorderW);
  st.manageRows.resize(lib.size());
  char buf[24];
  for (size_t i = 0; i < lib.size(); ++i) {
    const palette::Item& it = *lib[i];
    ui::TreeRow& row = st.manageRows[i];
    row.Key.assign(it.ID);
    row.Label.assign(it.Name);
    // The row's tint is the first colour with nonzero alpha, or transparent black when there is
    // none.
    row.Tint = toRl(firstOpaque(*it.Pal));
    row.Suffix.assign(num(buf, int64_t(it.Pal->Colors.size())));
    row.Renamable = true;
    row.Active = it.ID == activeID;
    row.Visible = true;
    row.Checkable = true;
    row.Checked = st.Checked.contains(it.ID);
  }
  const ui::TreeResult res = ctx.Tree(ui::KeepFrameText(id, ".list"), list, st.manageRows, st.SelectedID, &st.scroll);
  if (!res.PickKey.empty()) {
    // Checking a row or selecting one clears any armed two-click confirmation, so a Sure? never
    // carries over to another palette.
    st.toggleCheck(res.PickKey);
    st.armed.clear();
  }
  if (!res.Clicked.empty()) {
    st.SelectedID = res.Clicked;
    st.armed.clear();
  }
  if (!res.RenameKey.empty()) {
    // A blank name goes too: the shell refuses it and says so.
    act.Rename = true;
    act.RenameID = res.RenameKey;
    act.NewName = trimmed(res.RenameText);
  }
}

void manageLibrary(ui::Context& ctx, std::string_view id, ui::Stack& s, rl::Rectangle r,
                   std::span<palette::Item* const> lib, std::string_view activeID,
                   std::span<const userlib::TagCount> tags, PaletteState& st, PaletteAction& act) {
  ui::ButtonGroup g = ui::NewButtonGroup(id);
  // The button callbacks keep pointers to act and st, not copies; both outlive the group, which is
  // drawn later in this call.
  PaletteAction* a = &act;
  PaletteState* p = &st;
  ui::ButtonOpts o;
  o.Tip = i18n::TV("start a palette from scratch — black and white, ready to edit");
  g.Button("new", i18n::TV("New"), o, [a] { a->New = true; });
  o.Tip = i18n::TV("read a .gpl, .pal, .hex, .txt or Adobe .ase file into your library");
  g.Button("import", i18n::TV("Import..."), o, [a] { a->Import = true; });
  o.Tip = i18n::TV("duplicate the selected palette, so the original stays as it was");
  g.Button("dup", i18n::TV("Copy"), o, [a, p] {
    a->Duplicate = true;
    // The id to copy is read when the click happens, not when the button is built.
    a->DuplicateID = p->SelectedID;
  });
  o.Tip = i18n::TV("browse the palettes that come with Vorlie and keep the ones you want");
  g.Button("install", i18n::TV("Install..."), o, [a] { a->Install = true; });
  const float w = s.Remaining().width - 2 * theme::SectionPad;
  FilterBarModel fm;
  fm.Vocabulary = tags;
  // Three rows: the button group at the inner width, the filter bar's height for the current
  // filter, and the list's share of the pane height.
  const float rows[] = {g.HFor(w), filterBarH(fm, st.Filter, w), paletteListShare(r.height)};
  paneCard c = beginCard(s, i18n::TV("LIBRARY"), {}, rows);
  g.DrawIn(ctx, c.next());
  // Changes the bar makes to the filter show from the next frame, when the
  // shell filters the library again.
  const FilterBarAction fa = drawFilterBar(ctx, ui::KeepFrameText(id, ".filter"), c.next(), st.Filter, fm);
  // The scope and sort menus are opened by the shell at MenuAt; this code only passes the request
  // on.
  act.OpenScopeMenu = fa.OpenScopeMenu;
  act.OpenSortMenu = fa.OpenSortMenu;
  act.MenuAt = fa.MenuAt;
  if (!fa.FocusTag.empty()) {
    act.FocusTag = true;
    act.OldTag = fa.FocusTag;
  }
  drawPaletteList(ctx, id, c.next(), lib, activeID, st, act);
}

// ---- PALETTE ----

ui::ButtonGroup paletteActions(std::string_view id, palette::Item& it, std::string_view activeID,
                               PaletteState& st, PaletteAction& act) {
  ui::ButtonGroup g = ui::NewButtonGroup(id);
  PaletteAction* a = &act;
  PaletteState* p = &st;
  const std::string_view pid = it.ID;
  palette::Item* ip = &it;
  // The Use button is disabled, and says why, when this palette is already the active one.
  const bool inUse = pid == activeID;
  ui::ButtonOpts use;
  use.Primary = true;
  use.Disabled = inUse;
  use.Why = inUse ? i18n::TV("this is the palette you are painting with") : std::string_view();
  use.Tip = i18n::TV("paint with this palette from now on");
  g.Button("use", inUse ? i18n::TV("In use") : i18n::TV("Use"), use, [a, ip] {
    a->Use = true;
    a->UseID.assign(ip->ID);
  });
  ui::ButtonOpts ex;
  ex.Tip = i18n::TV("write this palette out as .gpl, .pal, .hex or .txt");
  g.Button("export", i18n::TV("Export..."), ex, [a] { a->Export = true; });

  ui::ButtonOpts ro;
  // The two-click rule: the first click stores this id and kConfirmRestore in st.armed, the next
  // frame shows Sure?, and a second click writes Restore through frameAct. drawPaletteManager
  // points frameAct at this frame's result for the length of its call.
  if (st.armed.armedFor(kConfirmRestore, pid)) {
    ro.Tip = i18n::TV("click again to put back the palette this shipped as — your changes to it go");
    g.Button("restore", i18n::TV("Sure?"), ro, [p, ip] {
      p->frameAct->Restore = true;
      p->frameAct->RestoreID.assign(ip->ID);
      p->armed.clear();
    });
  } else {
    int state = int(palette::StateOf(&it, shippedRevOf(it)));
    // Any state outside 1 to 4 becomes 0, which restoreOpts' default covers.
    if (state < 1 || state > 4) state = 0;
    const restoreLook look = restoreOpts(state);
    ro.Disabled = !look.enabled;
    ro.Tip = look.tip;
    ro.Why = look.reason;
    g.Button("restore", look.label, ro, [p, ip] {
      p->armed.ID.assign(ip->ID);
      p->armed.Do = kConfirmRestore;
    });
  }
  ui::ButtonOpts del;
  // There is one armed slot, so arming Delete replaces an armed Restore, and the reverse.
  if (st.armed.armedFor(kConfirmDelete, pid)) {
    del.Tip = i18n::TV("click again to delete it for good — this cannot be undone");
    g.Button("del", i18n::TV("Sure?"), del, [p, ip] {
      p->frameAct->Delete = true;
      p->frameAct->DeleteID.assign(ip->ID);
      p->armed.clear();
    });
  } else {
    del.Tip = i18n::TV("remove this palette from your library");
    g.Button("del", i18n::TV("Delete"), del, [p, ip] {
      p->armed.ID.assign(ip->ID);
      p->armed.Do = kConfirmDelete;
    });
  }
  return g;
}

ui::ButtonGroup paletteTagging(std::string_view id, std::span<palette::Item* const> lib, PaletteState& st,
                               PaletteAction& act) {
  ui::ButtonGroup g = ui::NewButtonGroup(id);
  // The targets are counted every frame; the list of ids is made on a click.
  int n = 0;
  // Counts the checked palettes that are in the library; with none checked, a selected palette
  // that is in the library counts as one. This is the rule PaletteState::targets uses, so the
  // count in the tip matches the ids a click sends. Two checked gives "2 items"; none checked with
  // a selection gives 1.
  for (const palette::Item* it : lib) n += st.Checked.contains(it->ID) ? 1 : 0;
  if (n == 0 && findPalette(lib, st.SelectedID)) n = 1;
  // The key mixes the count with the language's hash, so the plural text is composed again only
  // when one of them changes.
  const std::string& tip = memoText(st.tagTip, mix(uint64_t(n), hashOf(i18n::Current())), [&] {
    return i18n::N("add a tag to %d item, so the filter above can find it again",
                   "add a tag to %d items, so the filter above can find them again", n);
  });
  PaletteAction* a = &act;
  PaletteState* p = &st;
  ui::ButtonOpts t;
  t.Disabled = n == 0;
  t.Why = n == 0 ? i18n::TV("pick something from the list above") : std::string_view();
  t.Tip = tip;
  g.Button("tag", i18n::TV("Tag…"), t, [a, p] {
    a->Tag = true;
    // The ids are gathered at click time from frameLib, the library of the frame being drawn.
    a->TagIDs = p->targets(p->frameLib);
  });
  // t is reused, so Untag shares Tag's disabled state and reason; only its tip is replaced.
  t.Tip = i18n::TV("take a tag off again — filing something wrongly must cost one click to undo");
  g.Button("untag", i18n::TV("Untag…"), t, [a, p] {
    a->Untag = true;
    a->TagIDs = p->targets(p->frameLib);
  });
  return g;
}

// A label and a one-line field; the committed text, trimmed, or none.
bool fieldRow(ui::Context& ctx, std::string_view id, std::string_view key, rl::Rectangle r, float lw,
              std::string_view label, std::string_view value, std::string_view placeholder, std::string* out) {
  // Returns false until the input commits; the field gets whatever width the label leaves, never
  // less than 0.
  ui::Label(label, {r.x, r.y, lw, r.height});
  auto [text, committed] =
      ctx.TextInput(ui::KeepFrameText(id, ".", key), {r.x + lw, r.y, std::max(0.0f, r.width - lw), r.height}, value,
                    placeholder);
  if (!committed) return false;
  *out = trimmed(text);
  return true;
}

void paletteMeta(ui::Context& ctx, std::string_view id, paneCard& c, float lw, palette::Item& it,
                 PaletteAction& act) {
  doc::Palette& pal = *it.Pal;
  std::string text;
  // A name change goes out as a Rename request to the shell; it does not write it.Name here.
  if (fieldRow(ctx, id, "pname", c.next(), lw, i18n::TV("Name"), it.Name, i18n::TV("palette name"), &text)) {
    act.Rename = true;
    act.RenameID = it.ID;
    act.NewName = text;
    act.Edited = true;
    act.EditedID = it.ID;
  }
  if (fieldRow(ctx, id, "pdesc", c.next(), lw, i18n::TV("About"), pal.Description, i18n::TV("what it is for"),
               &text)) {
    // Description and author are written straight into the palette record, and the shell is asked
    // to save it.
    pal.Description = text;
    act.Edited = true;
    act.EditedID = it.ID;
  }
  if (fieldRow(ctx, id, "pauthor", c.next(), lw, i18n::TV("Author"), pal.Author, i18n::TV("who made it"), &text)) {
    pal.Author = text;
    act.Edited = true;
    act.EditedID = it.ID;
  }
  // The switch edits a local copy, and the record changes only when SwitchRow reports a change.
  bool on = pal.OnKnife;
  if (ctx.SwitchRow(ui::KeepFrameText(id, ".onknife"), c.next(), i18n::TV("Show in the Swiss Army Knife"),
                    knifeVisibilityNote(on), &on)) {
    pal.OnKnife = on;
    act.Edited = true;
    act.EditedID = it.ID;
  }
}

void managePalette(ui::Context& ctx, std::string_view id, ui::Stack& s, std::span<palette::Item* const> lib,
                   palette::Item& it, std::string_view activeID, PaletteState& st, PaletteAction& act) {
  const float w = s.Remaining().width - 2 * theme::SectionPad;
  // Both groups are built before the card, so their heights can size the card's rows.
  const ui::ButtonGroup actions = paletteActions(id, it, activeID, st, act);
  const ui::ButtonGroup tagging = paletteTagging(id, lib, st, act);
  const std::string_view fmtT = i18n::TV("PALETTE  %s");
  // The key mixes the name's hash, the translated format's pointer (standing for the language) and
  // the caps setting; a change in any of them composes the title again.
  const uint64_t key = mix(mix(hashOf(it.Name), uintptr_t(fmtT.data())), theme::type.SectionCaps);
  const std::string& title =
      memoText(st.manageTitle, key, [&] { return ui::HeadingCase(i18n::Tf("PALETTE  %s", it.Name)); });
  const std::string_view label = i18n::TV("Show in the Swiss Army Knife");
  // Six rows: actions, tagging, the three text fields and the switch row. The switch row's height
  // depends on its note, and the note depends on OnKnife.
  const float rows[] = {actions.HFor(w), tagging.HFor(w), theme::WidgetH, theme::WidgetH,
                        theme::WidgetH,        ui::SwitchRowHFor(label, knifeVisibilityNote(it.Pal->OnKnife), w)};
  paneCard c = beginCard(s, title, {}, rows);
  actions.DrawIn(ctx, c.next());
  tagging.DrawIn(ctx, c.next());
  // paletteMeta takes the last four rows through c.next().
  paletteMeta(ctx, id, c, labelW(st), it, act);
}

// ---- COLOURS ----

void manageColours(ui::Context& ctx, std::string_view id, ui::Stack& s, doc::Document* d, palette::Item& it,
                   PaletteState& st, PaletteAction& act) {
  doc::Palette& pal = *it.Pal;
  const int n = int(pal.Colors.size());
  // With an empty palette, i is 0 and n is 0, so editing is false and only the grid is shown.
  const int i = editIndex(st, it);
  const float w = s.Remaining().width - 2 * theme::SectionPad;
  char buf[24];
  // The readout "#i" is shown only when the palette has colours.
  const std::string_view readout = n > 0 ? ui::KeepFrameText("#", num(buf, i)) : std::string_view();
  const bool editing = i >= 0 && i < n;
  const doc::Color c = editing ? pal.Colors[size_t(i)] : doc::Color{};
  const bool full = n >= palette::kMaxColors;

  // The buttons under the editor.
  ui::ButtonGroup g = ui::NewButtonGroup(id);
  // What the buttons act on, alive until the group is drawn below.
  struct colourOp {
    PaletteAction* a;
    palette::Item* it;
    int i;
    doc::Color c;
    void edited() const {
      a->Edited = true;
      a->EditedID.assign(it->ID);
    }
  };
  // The callbacks get a pointer to this local op; it stays valid because g is drawn at the end of
  // this function.
  const colourOp op{&act, &it, i, c};
  const colourOp* o = &op;
  if (editing) {
    ui::ButtonOpts bo;
    bo.Tip = i18n::TV("move this colour earlier in the palette");
    g.Button("left", "<", bo, [o] {
      o->it->Pal->MoveColor(o->i, -1);
      o->edited();
    });
    bo.Tip = i18n::TV("move this colour later in the palette");
    g.Button("right", ">", bo, [o] {
      o->it->Pal->MoveColor(o->i, +1);
      o->edited();
    });
    bo.Tip = i18n::TV("add a copy of this colour to the end");
    bo.Disabled = full;
    bo.Why = full ? i18n::TV("a palette holds at most 512 colours") : std::string_view();
    g.Button("addc", "+", bo, [o] {
      // The callback checks the cap again when it runs, in addition to the disabled flag.
      if (int(o->it->Pal->Colors.size()) >= palette::kMaxColors) return;
      o->it->Pal->AddColor(o->c);
      o->edited();
    });
    const bool last = n <= 1;
    bo.Tip = i18n::TV("remove this colour from the palette");
    bo.Disabled = last;
    bo.Why = last ? i18n::TV("a palette needs at least one colour — delete the palette instead") : std::string_view();
    g.Button("delc", "-", bo, [o] {
      // The last colour is never removed, checked again when the callback runs.
      if (o->it->Pal->Colors.size() <= 1) return;
      o->it->Pal->RemoveColor(o->i);
      o->edited();
    });
  }

  // The channel names serve as slider labels and as the key for channelTip.
  static constexpr std::string_view kChannels[4] = {"R", "G", "B", "A"};
  // At most 1 + 1 + 4 + 1 = 7 rows are used, so 8 slots are enough.
  float rows[8];
  size_t nr = 0;
  // The grid is sized for n + 1 cells, the extra one being the add cell: 8 colours need room for
  // 9.
  rows[nr++] = PaletteRows(w, n + 1);
  if (editing) {
    rows[nr++] = theme::WidgetH;
    for (std::string_view ch : kChannels) rows[nr++] = ui::SliderH(ch, w);
    rows[nr++] = g.HFor(w);
  }
  paneCard card = beginCard(s, i18n::TV("COLOURS"), readout, std::span<const float>(rows, nr));

  PaletteGridOpts go;
  go.AddCell = true;
  // A swatch index selects that colour, and clicking it also sets the document's slot inside
  // paletteGrid. -2 means the add cell was clicked: the new colour copies swatchOf(pal, i), and
  // the selection moves to it.
  const int hit = PaletteGrid(ctx, ui::KeepFrameText(id, ".edit"), card.next(), d, pal, go);
  if (hit >= 0) {
    editSet(st, it, hit);
  } else if (hit == -2 && !full) {
    const int added = pal.AddColor(swatchOf(pal, i));
    editSet(st, it, added);
    act.Edited = true;
    act.EditedID = it.ID;
  }
  // When no colour is selected, no rows were reserved for the editor, so nothing more is drawn.
  if (!editing) return;

  // The hex row.
  const rl::Rectangle hexRow = card.next();
  const float side = theme::WidgetH;
  ui::Chip({hexRow.x, hexRow.y, side, side}, toRl(c), ui::RingFor(false, false, true));
  // Packing RGBA into one key means the hex text is composed again only when the colour changes:
  // (255, 0, 0, 255) packs to 0xFF0000FF.
  const uint32_t packed = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
  const std::string& hex = memoText(st.hexText, packed, [&] { return doc::HexA(c); });
  const rl::Rectangle field{hexRow.x + side + theme::Pad, hexRow.y,
                            std::max(0.0f, hexRow.width - side - theme::Pad), side};
  auto [typed, committed] = ctx.TextInput(ui::KeepFrameText(id, ".hex"), field, hex, "#RRGGBBAA");
  if (committed) {
    // Text that does not parse leaves the colour as it was.
    if (auto parsed = doc::ParseHex(typed)) act = applySwatch(std::move(act), it, i, *parsed, d);
  }

  // The channel sliders.
  const uint8_t channels[4] = {c.r, c.g, c.b, c.a};
  for (int ch = 0; ch < 4; ++ch) {
    ui::SliderOpts so;
    so.Tip = channelTip(kChannels[ch]);
    int v = channels[ch];
    char cid[24];
    const std::string_view chid = ui::KeepFrameText(id, ".ch", num(cid, ch));
    if (ctx.SliderIntOpts(chid, card.next(), kChannels[ch], &v, 0, 255, so)) {
      uint8_t next[4] = {c.r, c.g, c.b, c.a};
      // The slider's range is already 0 to 255; the clamp keeps the narrowing to uint8_t exact.
      next[ch] = uint8_t(std::clamp(v, 0, 255));
      act = applySwatch(std::move(act), it, i, {next[0], next[1], next[2], next[3]}, d);
    }
  }
  // The button group is drawn last, so the draw order matches the order of rows.
  g.DrawIn(ctx, card.next());
}

}  // namespace

PaletteAction drawPaletteManager(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document* d,
                                 std::span<palette::Item* const> lib, std::string_view activeID,
                                 std::span<const userlib::TagCount> tags, PaletteState& st) {
  PaletteAction act;
  // The pointers that the callbacks read are set for this call only and cleared before it returns,
  // so no pointer to the local act outlives it.
  st.frameAct = &act;
  st.frameLib = lib;
  // A selection that is not in the library falls back to the active palette's id.
  if (!findPalette(lib, st.SelectedID)) st.SelectedID.assign(activeID);
  ui::Stack s = st.manage.Begin(r);
  keepLane(s, r);
  manageLibrary(ctx, id, s, r, lib, activeID, tags, st, act);
  // The palette and colour cards appear only when the selection resolves to an item in the
  // library.
  if (palette::Item* it = findPalette(lib, st.SelectedID)) {
    // Skip adds the difference, so the space between cards is GapSection rather than the stack's
    // usual gap.
    s.Skip(theme::GapSection - s.gap);
    managePalette(ctx, id, s, lib, *it, activeID, st, act);
    s.Skip(theme::GapSection - s.gap);
    manageColours(ctx, id, s, d, *it, st, act);
  }
  st.manage.End(ctx, ui::KeepFrameText(id, ".manage"), s);
  st.frameAct = nullptr;
  st.frameLib = {};
  return act;
}

}  // namespace views
