// The palette pane's side in the application: the project's references into
// the libraries, the filtered palette lists, and the actions the pane asks
// for (one a frame), carried out against the palette library, the document
// and the configuration, each said in the status line.
#include <algorithm>

#include "app/app.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "base/file.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "palette/import.h"
#include "palette/item.h"
#include "ui/keyroles.h"
#include "views/palette/palettecard.h"

namespace app {

namespace {

// The picker's start folder and the import filter.
const std::vector<std::string>& importExts() {
  // Serves the palette pane from App. paletteItemsFor and paletteTags cache each pane's filtered
  // list and the tag counts, keyed by a stamp hashed from every library item and the project's
  // references; drawPalettePane draws with them and passes the pane's action to applyPalette.
  // applyPalette carries out one request per frame and parks an outranked rename or edit in
  // paletteCarry_, which flushPaletteWrites runs the next frame. savePalette holds back a file
  // write while a drag lasts. Handlers that change the active palette point the document at the
  // library's record, select it in every palette pane, report in status_, and write the
  // configuration only when the active id moved.
  static const std::vector<std::string> exts(palette::ImportExts().begin(), palette::ImportExts().end());
  return exts;
}

}  // namespace

// ---- models ----

std::vector<palette::Item*> App::paletteItems(const userlib::Filter& f) const {
  // projectRefs is passed along so that a Project scope can keep only the items the project uses.
  return palettes_->Filtered(f, projectRefs());
}

// A fingerprint of everything a filtered list depends on: the items (their
// records, names, tags and times) and the project's references.
uint64_t App::paletteStamp() const {
  using views::hashOf;
  using views::mix;
  // Starting from the item count keeps lists of different lengths apart.
  uint64_t h = mix(0, palettes_->All().size());
  for (const auto& it : palettes_->All()) {
    // The record's address is part of the hash, so replacing an item with an equal-looking one
    // still changes the stamp.
    h = mix(h, uintptr_t(it.get()));
    h = mix(h, hashOf(it->ID));
    h = mix(h, hashOf(it->Name));
    h = mix(h, uint64_t(it->Added));
    h = mix(h, uint64_t(it->Used));
    for (const std::string& t : it->Tags) h = mix(h, hashOf(t));
    // Adding the tag count closes one item's tags, so they cannot run into the next item's fields.
    h = mix(h, it->Tags.size());
  }
  return refsStamp(h);
}

uint64_t App::refsStamp(uint64_t h) const {
  using views::hashOf;
  using views::mix;
  // Without a document, the stamp comes from the library alone.
  if (!doc_) return h;
  for (const std::string& t : doc_->PinnedTags) h = mix(h, hashOf(t));
  // The constants 1, 2 and 3 separate the lists. A tag moved from PinnedTags to PinnedItems
  // therefore still changes the stamp.
  h = mix(h, 1);
  for (const std::string& t : doc_->PinnedItems) h = mix(h, hashOf(t));
  h = mix(h, 2);
  // An absent UsedMedia adds nothing of its own, but the separator after it is still mixed in.
  if (doc_->UsedMedia) {
    for (const std::string& t : *doc_->UsedMedia) h = mix(h, hashOf(t));
  }
  h = mix(h, 3);
  if (doc_->UsedPalettes) {
    for (const std::string& t : *doc_->UsedPalettes) h = mix(h, hashOf(t));
  }
  // PaletteID comes last, so switching palettes changes Project-scope results and the stamp with
  // them.
  return mix(h, hashOf(doc_->PaletteID));
}

std::span<palette::Item* const> App::paletteItemsFor(int paneID, const userlib::Filter& f) {
  // operator[] creates an invalid view the first time a paneID is seen. Map nodes stay put, so the
  // span returned below stays valid until this view's items are rebuilt.
  paletteView& v = paletteViews_[paneID];
  const uint64_t stamp = paletteStamp();
  // The list is rebuilt when the view is new, when anything the stamp covers has changed, or when
  // the pane's filter is different.
  if (!v.valid || v.stamp != stamp || v.filter != f) {
    v.items = paletteItems(f);
    v.filter = f;
    v.stamp = stamp;
    v.valid = true;
  }
  return v.items;
}

std::span<const userlib::TagCount> App::paletteTags() {
  const uint64_t stamp = paletteStamp();
  // One tag cache serves every pane and uses the same stamp as the lists.
  if (!tagsValid_ || tagsStamp_ != stamp) {
    paletteTags_ = palettes_->Store().Tags();
    tagsStamp_ = stamp;
    tagsValid_ = true;
  }
  return paletteTags_;
}

void App::drawPalettePane(std::string_view id, int paneID, views::PaletteState& st, rl::Rectangle r) {
  const std::span<palette::Item* const> items = paletteItemsFor(paneID, st.Filter);
  const std::span<const userlib::TagCount> tags = paletteTags();
  views::PaletteAction act;
  // The action is only recorded inside the clip; it is carried out after clipping ends.
  ui::Clip(r, [&] { act = views::DrawPalettePane(ctx_, id, r, doc_.get(), items, palettes_->ActiveID(), tags, st); });
  // A frame with no request leaves the application untouched.
  if (act.asked()) applyPalette(&st, act);
}

// ---- the action record ----

void App::applyPalette(views::PaletteState* st, const views::PaletteAction& a) {
  // The first request set, in this order, is carried out.
  enum Row { New = 1, Import, Duplicate, Export, Delete, Restore, Install, Use, Rename, Scope, Sort, Tag, Untag,
             // The enum starts at 1 so that set[0] is padding. None (18) comes after every real
             // request.
             FocusTag, Wheel, CopyHex, Edited, None };
  // Each index of set must line up with its Row value, so the array's order has to follow the
  // enum.
  const bool set[] = {false,    a.New,     a.Import, a.Duplicate,     a.Export,       a.Delete,
                      a.Restore, a.Install, a.Use,    a.Rename,        a.OpenScopeMenu, a.OpenSortMenu,
                      a.Tag,     a.Untag,   a.FocusTag, a.OpenWheel,   a.CopyHex,      a.Edited};
  int row = None;
  // The first set flag wins. For example, with Use (8) and CopyHex (16) both set, row is 8 and
  // CopyHex is dropped.
  for (int i = New; i <= Edited; ++i) {
    if (set[i]) {
      row = i;
      break;
    }
  }
  // A name or an edit committed by the very click that asked for something
  // else is kept and carried out in the next frame, never dropped.
  if (a.Rename && row < Rename) {
    paletteCarry_.rename = true;
    paletteCarry_.renameID = a.RenameID;
    paletteCarry_.newName = a.NewName;
  }
  if (a.Edited && row < Edited) {
    paletteCarry_.edited = true;
    // An empty EditedID means the active palette, and it is resolved now. A Use that switches
    // palettes in this same action therefore does not redirect the write.
    paletteCarry_.editedID = a.EditedID.empty() ? palettes_->ActiveID() : a.EditedID;
  }
  switch (row) {
    case New:
      newPalette();
      break;
    case Import:
      openPaletteImport();
      break;
    case Duplicate:
      duplicatePalette(a.DuplicateID);
      break;
    case Export:
      // Export, Scope and Sort need the pane's state. With a null st, they do nothing.
      if (st) openPaletteExport(st->SelectedID);
      break;
    case Delete:
      deletePalette(a.DeleteID);
      break;
    case Restore:
      restorePalette(a.RestoreID);
      break;
    case Install:
      ShowPaletteInstall();
      break;
    case Use:
      usePalette(a.UseID);
      break;
    case Rename:
      renamePalette(a.RenameID, a.NewName);
      break;
    case Scope:
      if (st) openScopeMenu(st->Filter, a.MenuAt);
      break;
    case Sort:
      if (st) openSortMenu(st->Filter, a.MenuAt);
      break;
    case Tag:
      startTagEntry(tagLibrary::Palettes, kTagJobTag, a.TagIDs, {});
      break;
    case Untag:
      startTagEntry(tagLibrary::Palettes, kTagJobUntag, a.TagIDs, {});
      break;
    case FocusTag:
      startTagEntry(tagLibrary::Palettes, kTagJobRespell, {}, a.OldTag);
      break;
    case Wheel:
      openSlotWheel(a.WheelSlot, a.WheelAt);
      break;
    case CopyHex:
      copyHex(a.Hex);
      break;
    case Edited:
      savePalette(a.EditedID);
      break;
    default:
      break;
  }
}

void App::flushPaletteWrites(bool now) {
  // The carry is moved out and reset first, so each carried request runs once.
  paletteCarry c = std::move(paletteCarry_);
  paletteCarry_ = {};
  if (c.rename) renamePalette(c.renameID, c.newName);
  if (c.edited) savePalette(c.editedID);
  // With now true, the held write goes through even during a drag, which is what a shutdown flush
  // needs. Otherwise it waits until no drag is active.
  if (heldPaletteWrite_ && (now || ctx_.DragID().empty())) {
    // The id is taken out and the hold cleared before the write.
    const std::string id = std::move(*heldPaletteWrite_);
    heldPaletteWrite_.reset();
    savePaletteNow(id);
  }
}

// ---- shared steps ----

void App::useActivePalette() {
  // The document takes the item's palette pointer rather than a copy, so edits in the pane and in
  // the document reach the same record.
  doc_->Palette = palettes_->ActivePal();
  doc_->PaletteID = palettes_->ActiveID();
}

void App::selectPaletteEverywhere(std::string_view id) {
  eachPaneState<views::PaletteState>(kKindPalette, [&](views::PaletteState& st) { st.SelectedID.assign(id); });
}

void App::saveActivePalette() {
  // ActiveMoved decides the write, so calling this again without a change writes nothing.
  if (!palettes_->ActiveMoved()) return;
  cfg_.SetActivePalette(palettes_->ActiveID());
  saveConfig();
}

// ---- the handlers ----

void App::newPalette() {
  auto made = palettes_->NewPalette(i18n::T("untitled"));
  if (!made) {
    status_ = i18n::Tf("could not make a new palette: %s", userError(made.error()));
    return;
  }
  const std::string id = (*made)->ID, name = (*made)->Name;
  useActivePalette();
  selectPaletteEverywhere(id);
  status_ = i18n::Tf("new palette %q — edit its colours below", name);
  saveActivePalette();
}

void App::duplicatePalette(std::string_view id) {
  const palette::Item* from = palettes_->Find(id);
  // When the source is not found, an empty name is passed and Duplicate decides what happens.
  auto copy = palettes_->Duplicate(id, from ? i18n::Tf("%s copy", from->Name) : std::string());
  if (!copy) {
    status_ = i18n::Tf("could not copy it: %s", userError(copy.error()));
    return;
  }
  const std::string cid = (*copy)->ID, name = (*copy)->Name;
  useActivePalette();
  selectPaletteEverywhere(cid);
  status_ = i18n::Tf("copied to %q", name);
  saveActivePalette();
}

void App::deletePalette(std::string_view id) {
  const palette::Item* it = palettes_->Find(id);
  if (!it) return;
  const std::string name = it->Name;
  // The name and the id are copied before Delete, since the caller's text may belong to the item
  // Delete removes.
  const std::string keep(id);  // id may view the item's own text
  // The library may not be left without a palette, so the last one is refused before Delete is
  // tried.
  if (palettes_->All().size() <= 1) {
    status_ = i18n::T("this is your last palette — the library cannot be left empty");
    return;
  }
  if (!palettes_->Delete(keep)) {
    const auto& err = palettes_->Store().Err();
    // If Delete fails but the store reports no error, the last-palette text is shown.
    status_ = err ? i18n::Tf("could not delete it: %s", userError(*err))
                  : i18n::T("this is your last palette — the library cannot be left empty");
    return;
  }
  // After a delete, the library's active palette (possibly a different one) becomes the
  // document's.
  useActivePalette();
  selectPaletteEverywhere(palettes_->ActiveID());
  status_ = i18n::Tf("deleted %q", name);
  saveActivePalette();
}

void App::usePalette(std::string_view id) {
  const std::string keep(id);
  // When SetActive refuses, nothing changes and nothing is said. The shown tests include the
  // already-active id and show neither status nor configuration changing.
  if (!palettes_->SetActive(keep)) return;
  useActivePalette();
  const palette::Item* it = palettes_->Find(keep);
  status_ = i18n::Tf("painting with %q — %d colours", it->Name, int(it->Pal->Colors.size()));
  saveActivePalette();
}

void App::renamePalette(std::string_view id, std::string_view name) {
  // A blank name would change nothing: it is refused, as a picture's is.
  if (base::TrimSpace(name).empty()) {
    status_ = i18n::Tf("could not rename it: %s", i18n::T("a palette needs a name"));
    return;
  }
  auto r = palettes_->Rename(id, name);
  if (!r) {
    status_ = i18n::Tf("could not rename it: %s", userError(r.error()));
    return;
  }
  status_ = i18n::Tf("renamed to %q", (*r)->Name);
}

void App::savePalette(std::string_view id) {
  // An empty id means the active palette.
  const std::string which = id.empty() ? palettes_->ActiveID() : std::string(id);
  // A non-empty DragID means a control is being dragged.
  if (!ctx_.DragID().empty()) {
    // A slider is held: the palette follows it in memory, its file is
    // written once it is let go.
    if (heldPaletteWrite_ && *heldPaletteWrite_ != which) savePaletteNow(*heldPaletteWrite_);
    heldPaletteWrite_ = which;
    return;
  }
  // A direct save of the waiting id clears the hold, so the file is not written a second time at
  // release.
  if (heldPaletteWrite_ && *heldPaletteWrite_ == which) heldPaletteWrite_.reset();
  savePaletteNow(which);
}

void App::savePaletteNow(const std::string& id) {
  // A failed write only sets the status. The edit stays in memory.
  if (auto st = palettes_->Save(id); !st)
    status_ = i18n::Tf("could not save that palette: %s", userError(st.error()));
}

void App::copyHex(std::string_view hex) {
  // An empty hex leaves both the clipboard and the status as they are.
  if (hex.empty()) return;
  ui::SetClipboard(hex);
  status_ = i18n::Tf("%s copied", hex);
}

void App::restorePalette(std::string_view id) {
  const palette::Item* it = palettes_->Find(id);
  if (!it) return;
  const std::string keep(id);
  // Only items whose Installed() is true have a shipped version to go back to.
  if (!it->Installed()) {
    status_ = i18n::T("this palette is your own — the app never shipped one to go back to");
    return;
  }
  auto r = palettes_->Restore(keep);
  if (!r) {
    status_ = i18n::Tf("could not restore it: %s", userError(r.error()));
    return;
  }
  // Cells hold their own colours: the picture and the model stay as they
  // are, but the project counts as changed.
  if (keep == palettes_->ActiveID()) doc_->TouchDisplay();
  selectPaletteEverywhere(keep);
  status_ = i18n::Tf("%q is back the way it shipped", (*r)->Name);
}

void App::openPaletteImport() {
  // kImportPaletteJob is the row whose job is ImportPalette. Its take calls importPalette with the
  // path picked in the folder picker.
  pickerJob_ = pickerJob::ImportPalette;
  dirPicker_.OpenFile(i18n::T("IMPORT A PALETTE"), i18n::T("GIMP .gpl, JASC .pal, .hex and .txt lists, and Adobe .ase swatches"),
                      browseStart(), importExts(), pickerModel());
}

bool App::importPalette(const std::string& path) {
  auto added = palettes_->Import(path, i18n::T("untitled"));
  if (!added) {
    status_ = i18n::Tf("palette import failed: %s", userError(added.error()));
    return false;
  }
  const std::string id = (*added)->ID, name = (*added)->Name;
  const int n = int((*added)->Pal->Colors.size());
  useActivePalette();
  selectPaletteEverywhere(id);
  status_ = i18n::Tf("imported %q — %d colours", name, n);
  saveActivePalette();
  return true;
}

bool App::LoadPalette(const std::string& path) { return importPalette(path); }

void App::openPaletteExport(std::string_view id) {
  const palette::Item* it = palettes_->Find(id);
  if (!it) return;
  pickerJob_ = pickerJob::ExportPalette;
  // exportID_ keeps the palette to export until the picker returns. kExportPaletteJob then reads
  // it through ExportID.
  exportID_ = std::string(id);
  // The suggested name ends in .gpl, but the extension the user types picks the format.
  dirPicker_.OpenSave(i18n::Tf("EXPORT %s", base::ToUpper(it->Name)),
                      i18n::T("the extension picks the format: .gpl, .pal, .hex or .txt"), browseStart(),
                      palette::SuggestFileName(*it, ".gpl"), pickerModel());
}

void App::exportPalette(std::string_view id, const std::string& path) {
  if (auto st = palettes_->Export(id, path); !st) {
    status_ = i18n::Tf("palette export failed: %s", userError(st.error()));
    return;
  }
  status_ = i18n::Tf("wrote %s", path);
  // lastWrite_ keeps only the file's base name, for example "wrote out.pal".
  lastWrite_ = i18n::Tf("wrote %s", base::BaseName(path));
}

constinit const pickerJobRow kImportPaletteJob{
    .job = pickerJob::ImportPalette,
    .take = [](App& a, const std::string& path) { a.importPalette(path); },
};

constinit const pickerJobRow kExportPaletteJob{
    .job = pickerJob::ExportPalette,
    .take = [](App& a, const std::string& path) { a.exportPalette(a.ExportID(), path); },
};

}  // namespace app
