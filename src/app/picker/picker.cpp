// The folder picker's side in the application: what its answer is for (the
// picker job), one frame of it, and the hand-over to the desktop's own file
// dialog, which runs in one background task and answers through a one-slot
// queue that the frame looks into without waiting.
#include "app/app.h"
#include "app/failure.h"
#include "app/picker/picker.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"
#include "views/picker/words.h"

namespace app {
namespace {

// The title of the system file dialog for a picker mode.
std::string nativePickTitle(views::PickMode mode) {
  if (mode == views::PickFile) return i18n::Tf("Choose a file — %s", "Vorlie");
  return i18n::Tf("Choose a folder — %s", "Vorlie");
}

}  // namespace

views::PickerModel App::pickerModel() const {
  views::PickerModel m;
  m.Recents = cfg_.Recents();
  m.SidebarW = cfg_.PickerSidebarWidth();
  std::tie(m.SortBy, m.SortDesc) = cfg_.PickerSortBy();
  // Every opening comes through here: the picker says its failures in the
  // user's words from the first on.
  views::SetPickerWords(userError);
  return m;
}

const pickerJobRow& pickerJobOf(pickerJob job) {
  const auto i = size_t(job);
  return i < kPickerJobRows.size() ? *kPickerJobRows[i] : kOpenProjectJob;
}

void App::dispatchPick(const std::string& path) { pickerJobOf(pickerJob_).take(*this, path); }

void App::startNativePick() {
  if (nativePick_) return;
  nativePick_ = std::make_shared<nativeSlot>();
  dirPicker_.SetWaiting(true);
  fsbrowse::NativeRequest req = dirPicker_.NativeRequest(nativePickTitle(dirPicker_.Mode()));
  nativeTask_ = std::jthread([slot = nativePick_, req = std::move(req), run = nativeRunner_](std::stop_token stop) {
    std::string answer = run ? run(req, stop) : fsbrowse::PickNative(req, stop);
    std::lock_guard lock(slot->mu);
    slot->answer = std::move(answer);
  });
}

void App::endNativePick() {
  // A dialog still open is ended through its stop request (which kills the
  // program) and its task joined, so quitting never waits for it.
  nativeTask_ = {};
  nativePick_.reset();
  dirPicker_.SetWaiting(false);
}

void App::processPicker(rl::Rectangle area) {
  if (nativePick_) {
    std::optional<std::string> answer;
    {
      std::lock_guard lock(nativePick_->mu);
      answer.swap(nativePick_->answer);
    }
    if (answer) {
      endNativePick();
      if (!answer->empty()) {
        cfg_.NoteRecentFolder(dirPicker_.VisitedFor(*answer));
        if (dirPicker_.Mode() == views::PickNewProject) {
          // The parent of the new project: the user names it here.
          dirPicker_.GoTo(*answer);
        } else {
          dispatchPick(*answer);
          dirPicker_.Close();
          return;
        }
      }
    }
  }
  const views::DirPickerResult r = dirPicker_.Draw(ctx_, area);
  if (r.UseNative) startNativePick();
  if (!r.Visited.empty()) cfg_.NoteRecentFolder(r.Visited);
  if (r.PrefsChanged) {
    cfg_.SetPickerSidebarWidth(r.SidebarW);
    cfg_.SetPickerSort(r.SortBy, r.SortDesc);
  }
  if (!r.Done) return;
  if (!r.Chosen.empty()) dispatchPick(r.Chosen);
  saveConfig();
  if (const pickerJobRow& j = pickerJobOf(pickerJob_); !(j.holds && j.holds(*this))) pickerJob_ = pickerJob::OpenProject;
  dirPicker_.Close();
}

}  // namespace app
