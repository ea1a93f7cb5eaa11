// Pictures coming in: the file picker for a brush texture or a picture for
// the canvas, the image editor opened on the chosen file, and what happens
// to the accepted picture — a new brush texture in the media library, in
// the Texture Brush at once, or a floating paste centred on the canvas (on
// the active layer or on a new one), to be dragged into place and dropped.
// The picker job carries the destination from the picker to the editor.
#include <fmt/format.h>

#include "app/app.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "doc/clip.h"
#include "i18n/i18n.h"

namespace app {
namespace {

const std::vector<std::string>& pictureExts() {
  static const std::vector<std::string> kExts{".png", ".jpg", ".jpeg", ".gif"};
  return kExts;
}

constexpr int kTextureSide = 512;

// The editor a picker answer opened reads the job when it finishes
// (processImageEditor), so the job stays while it is open.
bool editorReadsTheJob(const App& a) { return a.ImageEditorOpen(); }

}  // namespace

void App::openTextureImport() {
  pickerJob_ = pickerJob::AddTexture;
  dirPicker_.OpenFile(i18n::T("ADD A TEXTURE"), i18n::T("a picture to use as a brush — you will crop and size it next"),
                      browseStart(), pictureExts(), pickerModel());
}

void App::openImageImport(bool asLayer) {
  if (asLayer) {
    pickerJob_ = pickerJob::PlaceImageAsLayer;
    dirPicker_.OpenFile(i18n::T("PLACE A PICTURE AS A LAYER"),
                        i18n::T("an image to put on a new layer — you will crop and size it next"), browseStart(),
                        pictureExts(), pickerModel());
  } else {
    pickerJob_ = pickerJob::PlaceImage;
    dirPicker_.OpenFile(i18n::T("PLACE A PICTURE"),
                        i18n::T("an image to put on this layer — you will crop and size it next"), browseStart(),
                        pictureExts(), pickerModel());
  }
}

void App::openTextureEditor(const std::string& path) {
  views::ImageRequest r;
  r.Path = path;
  r.Title = i18n::T("PREPARE A BRUSH TEXTURE");
  r.Hint = i18n::T("crop, straighten and size it — transparent parts become the holes in the stencil");
  r.Accept = i18n::T("Add to library");
  r.MaxSide = kTextureSide;
  r.CapNote = i18n::Tf("brush textures top out at %d px", kTextureSide);
  r.Word = userError;
  imgEdit_.Open(r);
}

void App::openPlaceImageEditor(const std::string& path) {
  views::ImageRequest r;
  r.Path = path;
  r.Title = i18n::T("PREPARE A PICTURE");
  r.Hint = i18n::T("crop, straighten and size it — you will drag it into place on the canvas next");
  r.Accept = i18n::T("Place on the canvas");
  r.MaxSide = std::max(doc_->W, doc_->H);
  r.CapNote = i18n::Tf("this canvas is %dx%d px", doc_->W, doc_->H);
  r.Word = userError;
  imgEdit_.Open(r);
}

void App::ShowImageEditor(const std::string& path) {
  pickerJob_ = pickerJob::AddTexture;
  openTextureEditor(path);
}

void App::ShowPlaceImage(const std::string& path) {
  pickerJob_ = pickerJob::PlaceImage;
  openPlaceImageEditor(path);
}

void App::processImageEditor(rl::Rectangle area) {
  views::ImageResult r = imgEdit_.Draw(ctx_, area);
  if (!r.Done) return;
  if (r.Accepted && r.Img) {
    if (const pickerJobRow& j = pickerJobOf(pickerJob_); j.edited) j.edited(*this, r);
    else status_ = i18n::T("nothing was waiting for that image");
  }
  pickerJob_ = pickerJob::OpenProject;
  imgEdit_.Close();
}

void App::placeImage(views::ImageResult& r, bool asLayer) {
  std::shared_ptr<doc::Clip> clip = r.Img ? doc::ClipFromImage(&*r.Img) : nullptr;
  if (!clip || clip->Empty()) {
    status_ = i18n::T("there was nothing in that picture to place");
    return;
  }
  // A paste still in flight lands first, as its own step.
  dropFloat();
  if (asLayer) {
    const doc::Layer* a = doc_->ActiveLayer();
    const int depth = a ? a->Depth : 2;
    // Layer names of this kind are not translated.
    doc_->BeginStructural();
    doc_->AddLayer(fmt::format("layer_{}", doc_->Layers.size() + 1), depth);
    doc_->Commit();
  }
  const int w = clip->W, h = clip->H;
  // Placing sets whether the paste overwrites (the tool's full blit).
  if (!doc_->PlaceClip(clip)) {
    status_ = i18n::T("the picture could not be placed");
    return;
  }
  const doc::Layer* on = doc_->ActiveLayer();
  const std::string layer = on ? on->Name : i18n::T("this layer");
  const std::string overwrite = clip->Full ? i18n::T(" (overwrite)") : std::string();
  status_ = i18n::Tf("%s — %dx%d onto %s%s — drag it into place, then Enter", r.Name, w, h, layer, overwrite);
}

constinit const pickerJobRow kPlaceImageJob{
    .job = pickerJob::PlaceImage,
    .take = [](App& a, const std::string& path) { a.openPlaceImageEditor(path); },
    .holds = editorReadsTheJob,
    .edited = [](App& a, views::ImageResult& r) { a.placeImage(r, false); },
};

constinit const pickerJobRow kPlaceImageAsLayerJob{
    .job = pickerJob::PlaceImageAsLayer,
    .take = [](App& a, const std::string& path) { a.openPlaceImageEditor(path); },
    .holds = editorReadsTheJob,
    .edited = [](App& a, views::ImageResult& r) { a.placeImage(r, true); },
};

}  // namespace app
