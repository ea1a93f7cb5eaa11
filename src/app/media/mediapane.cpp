// The Media pane on the application's side: the filtered pictures and the
// pane's model (kept per pane and made again only when the library, the
// project's references, the brush's picture, the thumbnails waiting or the
// filter changed, so that an idle frame allocates nothing), and the one
// request of the pane's answer carried out each frame, each said in the
// status line.
#include <algorithm>
#include <set>

#include "app/app.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "base/sprintf.h"
#include "i18n/i18n.h"
#include "ui/draw.h"
#include "views/media/mediapane.h"
#include "views/palette/palettecard.h"

namespace app {

// Filtered gets the project's references beside f. The list it returns is both what mediaModel is
// built from and what drawMediaPane hands to the view, so the rows and the pictures keep one
// order.
std::vector<media::Item*> App::mediaItems(const userlib::Filter& f) const { return media_->Filtered(f, projectRefs()); }

// Builds one entry per item in the given order, then appends a row for each project reference the
// store no longer has. With pins {"a","b"} and "a" deleted, items [b] give entries [b,
// a(missing)].
views::MediaModel App::mediaModel(std::span<media::Item* const> items) const {
  views::MediaModel m;
  const userlib::ProjectRefs refs = projectRefs();
  m.Pinned.insert(refs.Items.begin(), refs.Items.end());
  m.Entries.reserve(items.size());
  for (const media::Item* it : items) {
    views::MediaEntry e;
    e.ID = it->ID;
    e.Name = it->Name;
    // A stored role other than a brush texture or a reference is a brush texture.
    e.Role = it->EffectiveRole();
    // Every item reaching here is dereferenced for its Texture size.
    e.W = it->Texture->W;
    e.H = it->Texture->H;
    e.Tags = it->Tags;
    e.Pinned = m.Pinned.contains(it->ID);
    m.Entries.push_back(std::move(e));
  }
  // A missing row carries only its id. It has no name or size, and it stays pinned so it can still
  // be unpinned from the pane.
  for (std::string& id : refs.Missing([this](std::string_view id) { return media_->Store().Has(id); })) {
    views::MediaEntry e;
    e.ID = std::move(id);
    e.Missing = true;
    e.Pinned = true;
    m.Entries.push_back(std::move(e));
  }
  // Total counts the whole library, not the filtered list: a role filter showing 1 of 2 pictures
  // still reports 2.
  m.Total = media_->Count();
  // Without a document nothing is in hand and Observed stays at its default.
  m.InHand = doc_ ? chosenTextureID() : std::string();
  if (doc_) m.Observed = int(doc_->UsedMediaIDs().size() + doc_->UsedPaletteIDs().size());
  if (const media::Thumbs* t = media_->Thumbs()) m.Pending = t->Pending();
  m.Vocabulary = media_->Store().Tags();
  m.Dir = media_->Dir();
  if (media_->Err()) m.Err = userError(*media_->Err());
  return m;
}

// A fingerprint of everything the model and the filtered list depend on.
uint64_t App::mediaStamp() const {
  using views::hashOf;
  using views::mix;
  // Item addresses are mixed in beside their fields, so an item replaced by an equal-looking one
  // still changes the stamp.
  uint64_t h = mix(0, media_->All().size());
  for (const auto& it : media_->All()) {
    h = mix(h, uintptr_t(it.get()));
    h = mix(h, hashOf(it->ID));
    h = mix(h, hashOf(it->Name));
    h = mix(h, uint64_t(int(it->Role)));
    h = mix(h, uint64_t(it->Added));
    h = mix(h, uint64_t(it->Used));
    // W goes into the high 32 bits and H into the low 32 bits, so 24×16 and 16×24 differ.
    h = mix(h, uint64_t(it->Texture->W) << 32 | uint32_t(it->Texture->H));
    for (const std::string& t : it->Tags) h = mix(h, hashOf(t));
    // The tag count after the tags separates one item's tags from the next item's.
    h = mix(h, it->Tags.size());
  }
  h = mix(h, media_->Err() ? hashOf(media_->Err()->What()) : 0);
  // Pending is part of the stamp, so each thumbnail that finishes rebuilds the model and its
  // Pending count drops.
  h = mix(h, media_->Thumbs() ? uint64_t(media_->Thumbs()->Pending()) : 0);
  h = refsStamp(h);
  if (doc_) {
    // Serial, the brush's texture pointer and its id cover InHand and the observed uses.
    h = mix(h, doc_->Serial());
    h = mix(h, uintptr_t(doc_->Tool.Texture.get()));
    h = mix(h, hashOf(doc_->Tool.TextureID));
  }
  return h;
}

App::mediaView& App::mediaViewFor(int paneID, const userlib::Filter& f) {
  // One view per paneID, created on first use. References into a std::map stay valid as other
  // panes are added.
  mediaView& v = mediaViews_[paneID];
  const uint64_t stamp = mediaStamp();
  // The stamp is recomputed every call by walking the whole library. Only a changed stamp or
  // filter rebuilds, so an idle frame reuses items and model.
  if (!v.valid || v.stamp != stamp || v.filter != f) {
    v.items = mediaItems(f);
    v.model = mediaModel(v.items);
    v.filter = f;
    v.stamp = stamp;
    v.valid = true;
  }
  return v;
}

void App::drawMediaPane(std::string_view id, int paneID, views::MediaState& st, rl::Rectangle r) {
  const mediaView& v = mediaViewFor(paneID, st.Filter);
  const std::span<const media::Item* const> items(v.items.data(), v.items.size());
  views::MediaAction act;
  // The view only records requests while drawing; they are carried out after the clip ends, so the
  // library changes only once the pane is drawn.
  ui::Clip(r, [&] { act = views::DrawMediaPane(ctx_, id, r, v.model, items, thumbs_.get(), st); });
  applyMedia(st, act);
}

void App::ShowMedia() { openMediaPane(); }

// ---- the action record ----

void App::applyMedia(views::MediaState& st, const views::MediaAction& a) {
  // The first request set, in this order, is carried out.
  if (a.Act) {
    actOnMedia(a.ActID);
  } else if (a.Edit) {
    openMediaEditor(a.EditID);
  } else if (a.Add) {
    openTextureImport();
  } else if (a.Remove) {
    removeMedia(a.RemoveIDs);
  } else if (a.Rename) {
    renameMedia(a.RenameID, a.NewName);
  } else if (a.OpenScopeMenu) {
    openScopeMenu(st.Filter, a.MenuAt);
  } else if (a.OpenRoleMenu) {
    openRoleMenu(a.RoleID, &st.Filter, a.MenuAt);
  } else if (a.OpenSortMenu) {
    openSortMenu(st.Filter, a.MenuAt);
  } else if (a.Tag) {
    // Tag and Untag pass the chosen ids; FocusTag respells OldTag across the library and so passes
    // no ids.
    startTagEntry(tagLibrary::Media, kTagJobTag, a.TagIDs, {});
  } else if (a.Untag) {
    startTagEntry(tagLibrary::Media, kTagJobUntag, a.TagIDs, {});
  } else if (a.FocusTag) {
    startTagEntry(tagLibrary::Media, kTagJobRespell, {}, a.OldTag);
  } else if (a.Pin) {
    pinToProject(a.TagIDs, true);
  } else if (a.Unpin) {
    pinToProject(a.TagIDs, false);
  } else if (a.Forget) {
    forgetUses();
  }
}

void App::actOnMedia(std::string_view id) {
  const media::Item* it = media_->Find(id);
  if (!it) {
    status_ = i18n::Tf("there is nothing called %q", id);
    return;
  }
  // EffectiveRole makes a stored role of 0 act as a brush texture, which falls through to
  // pickMedia.
  if (it->EffectiveRole() == media::RoleReference) {
    placeMediaOnCanvas(id);
    return;
  }
  pickMedia(id);
}

void App::placeMediaOnCanvas(std::string_view id) {
  const std::string key(id);
  // pickerJob_ is set before the editor opens, so its result is routed as a placed image rather
  // than a new texture.
  pickerJob_ = pickerJob::PlaceImage;
  (void)noteMediaUsed(key);
  openPlaceImageEditor(media_->PathFor(key));
}

void App::openMediaEditor(std::string_view id) {
  const media::Item* it = media_->Find(id);
  // An unknown id does nothing and leaves the status as it was.
  if (!it) return;
  pickerJob_ = pickerJob::AddTexture;
  views::ImageRequest r;
  r.Path = media_->PathFor(id);
  r.Title = i18n::T("EDIT A PICTURE");
  r.Hint = i18n::T("crop, straighten and size it — what you keep is filed as a new picture and the original is left "
                   "alone");
  r.Accept = i18n::T("Add to library");
  r.MaxSide = media::kMaxSide;
  r.CapNote = i18n::Tf("pictures top out at %d px", media::kMaxSide);
  r.Name = it->Name;
  imgEdit_.Open(r);
}

void App::pinToProject(std::span<const std::string> ids, bool pin) {
  if (!doc_ || ids.empty()) return;
  // The std::set drops repeats and sorts: pinning {"b","a","a"} onto nothing gives {"a","b"}.
  std::set<std::string> pinned(doc_->PinnedItems.begin(), doc_->PinnedItems.end());
  for (const std::string& id : ids) {
    if (pin) {
      pinned.insert(id);
    } else {
      pinned.erase(id);
    }
  }
  doc_->PinnedItems.assign(pinned.begin(), pinned.end());
  // Saved with the project, yet nothing drawn depends on it: the change
  // counts as unsaved without rebuilding the model.
  doc_->TouchDisplay();
  // n counts the ids asked for, not those changed: pinning {"b","a","a"} says "pinned 3".
  const int n = int(ids.size());
  status_ = pin ? i18n::Tf("pinned %d to this project", n) : i18n::Tf("unpinned %d", n);
}

void App::forgetUses() {
  if (!doc_) return;
  // The count is taken before ForgetUses clears the lists.
  const int n = int(doc_->UsedMediaIDs().size() + doc_->UsedPaletteIDs().size());
  doc_->ForgetUses();
  doc_->TouchDisplay();
  status_ = i18n::Tf("forgot %d observed uses — watching again from the next stroke", n);
}

void App::removeMedia(std::span<const std::string> ids) {
  // A single id goes to removeTexture, which words its own status and drops the picture from the
  // brush.
  if (ids.size() == 1) return removeTexture(ids.front());
  int removed = 0, stayed = 0;
  std::string names, why;
  for (const std::string& id : ids) {
    const media::Item* it = media_->Find(id);
    const std::string name = it ? it->Name : id;
    // Each failure is noted and the loop goes on with the remaining ids.
    if (base::Status st = dropTexture(id); !st) {
      // The first three that stay are named, and the first reason given.
      if (++stayed <= 3) names += (names.empty() ? "" : ", ") + base::Quote(name);
      if (why.empty()) why = userError(st.error());
      continue;
    }
    ++removed;
  }
  if (stayed == 0) {
    status_ = i18n::Tf("removed %d items from your media", removed);
    return;
  }
  if (stayed > 3) names += ", …";
  // Three ids with one failing read "removed 2 of 3 from your media — not "yy": …".
  status_ = i18n::Tf("removed %d of %d from your media — not %s: %s", removed, int(ids.size()), names, why);
}

void App::renameMedia(std::string_view id, std::string_view name) {
  const base::Result<media::Item*> r = media_->Rename(id, name);
  if (!r) {
    status_ = i18n::Tf("could not rename it: %s", userError(r.error()));
    return;
  }
  // The name comes from the renamed item, so a trimmed "  Kept  " shows as "Kept".
  status_ = i18n::Tf("renamed to %q", (*r)->Name);
}

}  // namespace app
