// The application's side of the media library for the texture brush: the
// thumbnail store and its upkeep, the brush textures offered, using and
// removing a picture, a picture the image editor made a brush, and the
// Media pane's opening.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "base/textcase.h"
#include "i18n/i18n.h"
#include "media/thumb.h"
#include "userlib/filter.h"
#include "views/media/mediathumbs.h"

namespace app {

void App::makeMediaThumbs() { thumbs_ = views::NewMediaThumbs(media_ ? media_->Thumbs() : nullptr); }

void App::syncMediaThumbs() {
  thumbsRendered_ = false;
  if (thumbs_ && media_) thumbs_->Sync(media_->All());
}

void App::stepMediaThumbs() {
  media::Thumbs* t = media_ ? media_->Thumbs() : nullptr;
  if (!t || t->Pending() == 0) return;
  t->StepFor(media::kThumbSlice);
  // The next frame uploads what this one rendered.
  thumbsRendered_ = true;
}

bool App::thumbsOwed() const {
  if (thumbsRendered_) return true;
  const media::Thumbs* t = media_ ? media_->Thumbs() : nullptr;
  return t && t->Pending() > 0;
}

uint64_t App::thumbsGen() const { return thumbs_ ? thumbs_->Generation() : 0; }

void App::closeMediaThumbs() {
  if (thumbs_) thumbs_->Unload();
  if (media_ && media_->Thumbs()) media_->Thumbs()->Close();
}

std::vector<media::Item> App::brushTextures() const {
  userlib::Filter f;
  f.Role = media::RoleBrush;
  f.Sort = userlib::Sort::RecentlyUsed;
  std::vector<media::Item> out;
  for (const media::Item* it : media_->Filtered(f, projectRefs())) out.push_back(*it);
  return out;
}

std::string App::chosenTextureID() const {
  return media_->IDOf(doc_->Tool.Texture.get());
}

base::Status App::noteMediaUsed(std::string_view id) {
  base::Status st = media_->Store().MarkUsed(id);
  if (!st) status_ = i18n::Tf("could not note when it was last used: %s", userError(st.error()));
  return st;
}

base::Status App::pickMedia(std::string_view id) {
  auto tex = media_->Texture(id);
  if (!tex) {
    status_ = i18n::Tf("cannot paint with that picture: %s", userError(tex.error()));
    return base::Fail(tex.error());
  }
  doc_->Tool.UseTexture(*tex, std::string(id));
  doc_->Tool.Kind = doc::ToolKind::TextureBrush;
  const base::Status used = noteMediaUsed(id);
  const media::Item* it = media_->Find(id);
  status_ = i18n::Tf("painting with %s", it ? it->Name : std::string(id));
  // A use time that could not be written is said, after what happened.
  if (!used) status_ += " — " + userError(used.error());
  return used;
}

void App::removeTexture(std::string_view id) {
  const std::string key(id);
  const media::Item* it = media_->Find(key);
  const std::string name = it ? it->Name : key;
  if (base::Status st = dropTexture(key); !st) {
    status_ = i18n::Tf("%q could not be removed: %s", name, userError(st.error()));
    return;
  }
  status_ = i18n::Tf("removed %s from your media", name);
}

base::Status App::dropTexture(const std::string& id) {
  const media::Item* it = media_->Find(id);
  // Only a picture that is gone leaves the brush: one that stays keeps it.
  const bool inHand = doc_->Tool.TextureID == id || (it && doc_->Tool.Texture && doc_->Tool.Texture == it->Texture);
  if (base::Status st = media_->Remove(id); !st) return st;
  if (inHand) {
    doc_->Tool.Texture.reset();
    doc_->Tool.TextureID.clear();
  }
  return {};
}

void App::openMediaPane() { showPane(kKindMedia, i18n::T("media")); }

void App::equipTexture() {
  const std::shared_ptr<const doc::Texture>& t = doc_->Tool.Texture;
  if (t && t->Usable()) return;
  if (const media::Item* first = media_->First(media::RoleBrush)) pickMedia(first->ID);
}

void App::addTextureImage(views::ImageResult& r) {
  // A picture without a name is filed as "untitled" in the user's language.
  const std::string_view named = base::TrimSpace(r.Name);
  auto added = media_->AddImage(named.empty() ? i18n::T("untitled") : r.Name, &*r.Img, media::RoleBrush);
  if (!added) {
    status_ = i18n::Tf("could not add the picture: %s", userError(added.error()));
    return;
  }
  const media::Item& it = **added;
  const std::string id = it.ID, name = it.Name;
  const int w = r.Img->width, h = r.Img->height;
  const base::Status used = pickMedia(id);
  status_ = i18n::Tf("added %s — %dx%d px", name, w, h);
  // A use time that could not be written is said after what happened; the
  // picture is in the brush all the same.
  if (!used) status_ += " — " + userError(used.error());
}

// The image editor the answer opens reads the job when it finishes.
constinit const pickerJobRow kAddTextureJob{
    .job = pickerJob::AddTexture,
    .take = [](App& a, const std::string& path) { a.openTextureEditor(path); },
    .holds = [](const App& a) { return a.ImageEditorOpen(); },
    .edited = [](App& a, views::ImageResult& r) { a.addTextureImage(r); },
};

}  // namespace app
