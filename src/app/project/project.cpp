// The project folder of the run and the operations that bind it to the open
// document: the folder named on the command line, opening and saving.
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "app/failure.h"
#include "base/file.h"
#include "i18n/i18n.h"
#include "movie/leftovers.h"
#include "project/folder.h"

namespace app {

namespace {

// The folder made absolute; as given when that cannot be done.
std::string absoluteDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (ec) return dir;
  return base::CleanPath(p.string());
}

}  // namespace

void App::buildLibraries() {
  palettes_ = std::make_unique<palette::Library>(palette::New(cfg_.ActivePaletteID(), &scripted_));
  media_ = std::make_unique<media::Library>(media::New());
}

userlib::ProjectRefs App::projectRefs() const {
  userlib::ProjectRefs r;
  if (!doc_) return r;
  r.Tags = doc_->PinnedTags;
  r.Items = doc_->PinnedItems;
  r.UsedIDs = doc_->UsedMediaIDs();
  for (std::string& id : doc_->UsedPaletteIDs()) r.UsedIDs.push_back(std::move(id));
  if (!doc_->PaletteID.empty()) r.UsedIDs.push_back(doc_->PaletteID);
  return r;
}

void App::adoptProjectDir(std::string_view dir, std::string_view title) {
  projectDir_ = absoluteDir(std::string(dir));
  projectReadOnly_ = !project::CanSaveIn(projectDir_);
  cfg_.NoteRecentProject(projectDir_, title);
  saveConfig();
  refreshRecents();
}

base::Status App::UseProject(std::string_view path) {
  if (path.empty()) return {};
  const std::string folder = absoluteDir(project::DirOf(path));
  scripted_ = true;
  if (project::IsProject(folder)) return OpenProject(folder);
  // Not noted as recent: nothing is there yet; the first save creates it.
  projectDir_ = folder;
  return {};
}

base::Status App::OpenProject(std::string_view path) {
  const std::string folder = project::DirOf(path);
  std::vector<std::string> notices;
  auto opened = project::Open(folder, &notices);
  if (!opened) return base::Fail(opened.error());
  adoptDocument(std::move(*opened));
  doc_->MarkSaved();
  // What killed recordings and exports left (frames folders no running
  // recording holds, temporary files) goes now, not only when the next
  // recording starts in the same folder; never through a link that leads
  // out of the project.
  const project::Layout in{folder};
  movie::SweepLeftoversBelow(folder, in.Exports());
  movie::SweepLeftoversBelow(folder, in.Latest());
  adoptProjectDir(folder, doc_->Title);
  const int layers = int(doc_->Layers.size());
  status_ = i18n::N("opened %s — %dx%d, %d layer", "opened %s — %dx%d, %d layers", layers, doc_->Title, doc_->W,
                    doc_->H, layers);
  // The reader's repairs say what changed in the file's values.
  appendNotices(status_, notices);
  if (projectReadOnly_) {
    status_ += " — " + i18n::T("this folder is read-only: changes cannot be saved here — Save as... in the Project "
                               "pane keeps them elsewhere");
  }
  lastWrite_.clear();
  return {};
}

base::Result<std::string> App::SaveProjectTo() {
  if (projectDir_.empty()) return base::Fail(i18n::T("this project has no folder yet"));
  dropFloat();
  auto written = project::SaveTo(projectDir_, *doc_);
  if (!written) return written;
  projectReadOnly_ = false;
  doc_->MarkSaved();
  cfg_.NoteRecentProject(projectDir_, doc_->Title);
  saveConfig();
  refreshRecents();
  return written;
}

void App::SaveProject() {
  if (!hasProject()) {
    // Nothing is written now: the picked folder becomes the project.
    newProjectPrompt(i18n::T("SAVE PROJECT AS"));
    return;
  }
  auto written = SaveProjectTo();
  if (!written) {
    status_ = lastWrite_ = saveFailure(i18n::Mark("save failed: %s"), written.error());
    return;
  }
  status_ = i18n::Tf("saved %s", *written);
  lastWrite_ = i18n::Tf("saved to %s/", base::BaseName(projectDir_));
}

std::string App::saveFailure(std::string_view format, const base::Error& e) {
  std::string said = i18n::Tf(format, userError(e));
  if (e.Is(base::ErrKind::Permission)) {
    projectReadOnly_ = true;
    said += " — " + i18n::T("Save as... in the Project pane keeps your work in another folder");
  }
  return said;
}

}  // namespace app
