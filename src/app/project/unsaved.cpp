// Nothing replaces a document with unsaved changes without asking: a new
// document, another project or browsing for one waits as a pending swap
// while the unsaved-changes dialog asks, and is carried out, dropped or
// preceded by a save according to the answer.
#include "app/app.h"
#include "i18n/i18n.h"

namespace app {

bool App::wouldLoseWork() const { return doc_->Dirty(); }

void App::askBeforeSwapping(swapJob job) {
  pendingSwap_ = std::move(job);
  unsaved_.Open(doc_->Title, pendingSwap_.kind == 1 ? 1 : 0, hasProject());
}

void App::requestNewDocument() {
  if (wouldLoseWork()) return askBeforeSwapping({1, ""});
  runSwap({1, ""});
}

void App::requestOpenProject(std::string_view dir) {
  if (wouldLoseWork()) return askBeforeSwapping({2, std::string(dir)});
  runSwap({2, std::string(dir)});
}

void App::requestBrowseForProject() {
  if (wouldLoseWork()) return askBeforeSwapping({3, ""});
  runSwap({3, ""});
}

void App::ShowUnsavedDialog() {
  pendingSwap_ = {};
  unsaved_.Open(doc_->Title, 0, hasProject());
}

void App::forgetPendingSwap() {
  unsaved_.Close();
  pendingSwap_ = {};
}

void App::runSwap(const swapJob& job) {
  switch (job.kind) {
    case 1: swapTargets_.newDocument(); break;
    case 2: swapTargets_.openPickedProject(job.dir); break;
    case 3: swapTargets_.browseForProject(); break;
    default: break;
  }
}

void App::processUnsaved(rl::Rectangle area) { answerUnsaved(unsaved_.Draw(ctx_, area), unsaved_.HasFolder()); }

void App::answerUnsaved(views::UnsavedChoice choice, bool hasFolder) {
  switch (choice) {
    case 1: forgetPendingSwap(); break;
    case 2: {
      const swapJob job = pendingSwap_;
      forgetPendingSwap();
      runSwap(job);
      break;
    }
    case 3: {
      const swapJob job = pendingSwap_;
      forgetPendingSwap();
      if (!hasFolder) {
        // The swap is dropped: the user repeats it once the project is saved.
        swapTargets_.newProjectPrompt();
        break;
      }
      if (auto saved = swapTargets_.saveProject(); !saved) {
        status_ = saveFailure(i18n::Mark("save failed, nothing was replaced: %s"), saved.error());
        break;
      }
      runSwap(job);
      break;
    }
    default: break;
  }
}

App::swapTargets App::defaultSwapTargets() {
  swapTargets t;
  t.newDocument = [this] { newDocument(); };
  t.openPickedProject = [this](const std::string& dir) { openPickedProject(dir); };
  t.browseForProject = [this] { browseForProject(); };
  t.newProjectPrompt = [this] { newProjectPrompt(i18n::T("SAVE PROJECT AS")); };
  t.saveProject = [this] { return SaveProjectTo(); };
  return t;
}

}  // namespace app
