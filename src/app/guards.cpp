// Nothing is quit on unsaved work without asking: the quit request, the
// quit dialog's answers and the "don't ask again" preference.
#include "app/app.h"
#include "i18n/i18n.h"

namespace app {

views::QuitState App::quitState() const {
  views::QuitState st;
  st.Dirty = doc_->Dirty();
  st.Name = doc_->Title;
  // A take being captured is at stake as much as one being written.
  st.Writing = rec_ != nullptr || writingRecording();
  st.Capturing = rec_ != nullptr;
  st.DontAsk = !cfg_.AskBeforeQuit();
  return st;
}

void App::requestQuit() {
  if (quitting_.IsOpen()) return;
  views::QuitState st = quitState();
  if (st.AtStake() || cfg_.AskBeforeQuit()) {
    quitting_.Open(std::move(st));
    return;
  }
  quit_ = true;
}

void App::ShowQuit() { quitting_.Open(quitState()); }

void App::rememberQuitPreference() {
  const bool ask = !quitting_.DontAsk();
  if (ask == cfg_.AskBeforeQuit()) return;
  cfg_.SetAskBeforeQuit(ask);
  saveConfig();
}

void App::processQuit(rl::Rectangle area) {
  switch (quitting_.Draw(ctx_, area)) {
    case 1:
      quitting_.Close();
      rememberQuitPreference();
      break;
    case 2:
      rememberQuitPreference();
      quit_ = true;
      break;
    case 3:
      if (hasProject()) {
        if (auto written = SaveProjectTo(); !written) {
          // Nothing is quit on a failed save, and the reminder is not stored.
          quitting_.Close();
          status_ = saveFailure(i18n::Mark("save failed, not quitting: %s"), written.error());
          break;
        }
        rememberQuitPreference();
        quit_ = true;
        break;
      }
      // No folder to save into: the save-as detour, which does not quit.
      quitting_.Close();
      rememberQuitPreference();
      newProjectPrompt(i18n::T("SAVE PROJECT AS"));
      status_ = i18n::T("pick a folder for the project, then quit again");
      break;
    default: break;
  }
}

}  // namespace app
