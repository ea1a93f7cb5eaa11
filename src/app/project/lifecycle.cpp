// Where a project lives: the prompts that ask the folder picker (new
// project, save as, browse), and what is done with its answers (creating a
// project in a picked folder, opening a picked one), and starting a new
// document.
#include "app/app.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "base/file.h"
#include "base/textcase.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"
#include "project/folder.h"

namespace app {

std::string App::suggestedProjectName() const {
  const std::string_view t = base::TrimSpace(doc_->Title);
  return t.empty() ? i18n::T("untitled") : std::string(t);
}

std::string App::projectsParent() const {
  if (hasProject()) return base::DirName(projectDir_);
  return cfg_.StartParent();
}

std::string App::browseStart() const {
  // Before the first project the projects folder is not made yet: a browser
  // opens on the closest folder there is (home) rather than on an error.
  return fsbrowse::NearestFolder(projectsParent());
}

void App::browseForProject() {
  pickerJob_ = pickerJob::OpenProject;
  dirPicker_.OpenProject(browseStart(), pickerModel());
}

void App::newProjectPrompt(std::string_view title) {
  std::string parent = projectsParent();
  // The parent is made only when a project is created in it; one that never
  // could be (a file in its way) leaves the picker to find its own start.
  if (!fsbrowse::CanMakeDir(parent)) parent.clear();
  pickerJob_ = pickerJob::CreateProject;
  dirPicker_.OpenNewProject(parent, title, suggestedProjectName(), pickerModel());
}

void App::SaveProjectAs() { newProjectPrompt(i18n::T("SAVE PROJECT AS")); }

void App::ShowNewProject() { newProjectPrompt(i18n::T("NEW PROJECT")); }

void App::openPickedProject(std::string_view path) {
  const std::string folder = project::DirOf(path);
  if (!project::IsProject(folder)) {
    status_ = i18n::Tf("%s holds no %s", base::BaseName(folder), project::kFileName);
    return;
  }
  if (auto st = OpenProject(folder); !st) return reportOpenFailure(folder, st.error());
  launcher_.Close();
}

void App::reportOpenFailure(std::string_view folder, const base::Error& e) {
  status_ = i18n::Tf("could not open %s: %s", base::BaseName(folder), userError(e));
}

void App::createPickedProject(std::string_view picked) {
  const std::string folder(picked);
  const std::string name = base::BaseName(folder);
  if (project::IsProject(folder)) {
    status_ = i18n::Tf("%s already holds a project — pick another name or folder", name);
    return;
  }
  if (fsbrowse::DirHasEntries(folder)) {
    status_ = i18n::Tf("%s already has files in it — make a project in a new folder", name);
    return;
  }
  if (auto st = fsbrowse::EnsureDir(folder); !st) {
    status_ = i18n::Tf("cannot use that folder: %s", userError(st.error()));
    return;
  }
  if (auto st = fsbrowse::CheckWritable(folder); !st) {
    status_ = i18n::Tf("cannot use that folder: %s", userError(st.error()));
    return;
  }
  // Only the title a new document starts with gives way to the folder's
  // name (compared untranslated).
  const std::string title = doc_->Title == "untitled" ? name : std::string();
  if (auto st = createProject(folder, title); !st) {
    status_ = i18n::Tf("could not create the project: %s", userError(st.error()));
    return;
  }
  launcher_.Close();
}

base::Status App::createProject(std::string_view folder, std::string_view title) {
  if (folder.empty()) return base::Fail(i18n::T("no folder chosen"));
  if (!title.empty()) doc_->SetTitle(title);
  dropFloat();
  project::DiskStamp stamp;
  auto written = project::SaveTo(std::string(folder), *doc_, &stamp);
  if (!written) return base::Fail(written.error());
  doc_->MarkSaved();
  adoptProjectDir(folder, doc_->Title);
  diskStamp_ = stamp;
  cfg_.SetNewProjectParent(base::DirName(projectDir_));
  saveConfig();
  status_ = i18n::Tf("created %s", projectDir_);
  lastWrite_ = i18n::Tf("saved to %s/", base::BaseName(projectDir_));
  return {};
}

void App::newDocument() {
  const int w = doc_->W, h = doc_->H;
  const bool grow = doc_->AutoGrow;
  adoptDocument(doc::New(w, h));
  doc_->AutoGrow = grow;
  projectDir_.clear();
  claim_.Release();
  diskStamp_ = {};
  lastWrite_.clear();
  status_ = i18n::Tf("new document, %dx%d", w, h);
  newProjectPrompt(i18n::T("NEW PROJECT"));
}

constinit const pickerJobRow kOpenProjectJob{
    .job = pickerJob::OpenProject,
    .take = [](App& a, const std::string& path) { a.openPickedProject(path); },
};

constinit const pickerJobRow kCreateProjectJob{
    .job = pickerJob::CreateProject,
    .take = [](App& a, const std::string& path) { a.createPickedProject(path); },
};

}  // namespace app
