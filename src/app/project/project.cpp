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
#include "rl/rl.h"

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

void App::claimProject() {
  project::Claim::Take(claim_, projectDir_);
  overwriteAsked_ = {};
}

void App::adoptProjectDir(std::string_view dir, std::string_view title) {
  projectDir_ = absoluteDir(std::string(dir));
  claimProject();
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
  // Not noted as recent: nothing is there yet; the first save creates it
  // (and claims it).
  projectDir_ = folder;
  claim_.Release();
  diskStamp_ = {};
  return {};
}

base::Status App::OpenProject(std::string_view path) {
  const std::string folder = project::DirOf(path);
  std::vector<std::string> notices;
  project::DiskStamp stamp;
  auto opened = project::Open(folder, &notices, &stamp);
  if (!opened) return base::Fail(opened.error());
  OpenLoadedProject(folder, std::move(*opened), notices, stamp);
  return {};
}

void App::OpenLoadedProject(const std::string& folder, std::unique_ptr<doc::Document> d,
                            std::span<const std::string> notices, const project::DiskStamp& stamp,
                            std::string_view rename) {
  adoptDocument(std::move(d));
  doc_->MarkSaved();
  // -name: the new name is a change to save, and what the status names.
  if (!rename.empty()) doc_->SetTitle(rename);
  // What killed recordings and exports left (frames folders no running
  // recording holds, temporary files) goes now, not only when the next
  // recording starts in the same folder; never through a link that leads
  // out of the project.
  const project::Layout in{folder};
  movie::SweepLeftoversBelow(folder, in.Exports());
  movie::SweepLeftoversBelow(folder, in.Latest());
  adoptProjectDir(folder, doc_->Title);
  diskStamp_ = stamp;
  const int layers = int(doc_->Layers.size());
  status_ = i18n::N("opened %s — %dx%d, %d layer", "opened %s — %dx%d, %d layers", layers, doc_->Title, doc_->W,
                    doc_->H, layers);
  // The reader's repairs say what changed in the file's values.
  appendNotices(status_, notices);
  if (claim_.Is == project::Claim::State::Elsewhere) {
    status_ += " — " + i18n::T("this project is open in another window: it is read-only here — Save as... in the "
                               "Project pane keeps your changes elsewhere");
  } else if (projectReadOnly_) {
    status_ += " — " + i18n::T("this folder is read-only: changes cannot be saved here — Save as... in the Project "
                               "pane keeps them elsewhere");
  } else if (claim_.Is == project::Claim::State::Unlockable) {
    status_ += " — " + i18n::T("this folder cannot be locked: another window could open this project too");
  }
  lastWrite_.clear();
}

base::Result<std::string> App::SaveProjectTo() {
  if (projectDir_.empty()) return base::Fail(i18n::T("this project has no folder yet"));
  // The window that held the project may have let it go since.
  if (claim_.Is != project::Claim::State::Held) claimProject();
  if (claim_.Is == project::Claim::State::Elsewhere)
    return base::Fail(i18n::T("this project is open in another window — Save as... keeps your changes in another folder"));
  // Another program (or a window that could not be kept out) replaced the
  // file since this window read or wrote it: not overwritten unasked. The
  // answer is a second save of the same file, or Save as.
  const std::string file = project::Layout{projectDir_}.File();
  if (!diskStamp_.Matches(file) && !(overwriteAsked_.Known && overwriteAsked_.Matches(file))) {
    auto bytes = base::ReadFile(file, project::kMaxFileBytes);
    overwriteAsked_ = bytes ? project::DiskStamp::Of(file, *bytes) : project::DiskStamp{};
    return base::Fail(i18n::Tf("%s was changed on disk since this window read it — save again to overwrite it, or "
                               "Save as... to keep both",
                               project::kFileName));
  }
  dropFloat();
  auto written = project::SaveTo(projectDir_, *doc_, &diskStamp_);
  if (!written) return written;
  overwriteAsked_ = {};
  // A folder made by this save is claimed now.
  if (claim_.Is != project::Claim::State::Held) claimProject();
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
    // Another window is the project's writer: Save as is the way on.
    if (ProjectOpenElsewhere()) newProjectPrompt(i18n::T("SAVE PROJECT AS"));
    return;
  }
  status_ = i18n::Tf("saved %s", *written);
  lastWrite_ = i18n::Tf("saved to %s/", base::BaseName(projectDir_));
}

void App::syncWindowTitle() {
  const std::string_view name = hasProject() ? std::string_view(doc_->Title) : std::string_view();
  if (!windowTitle_.empty() && name == titleOf_) return;
  titleOf_ = name;
  windowTitle_ = name.empty() ? std::string("Vorlie") : titleOf_ + " — Vorlie";
  rl::SetWindowTitle(windowTitle_);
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
