// The Recorder pane's kind.
#include "app/app.h"
#include "app/kindrow.h"
#include "app/recorder/recording.h"
#include "i18n/i18n.h"

namespace app {

namespace {

void drawRecorder(App& a, views::Recorder& rc, const paneCall& c) {
  const views::RecorderModel m = a.recorderModel();
  views::RecorderAction act;
  ui::Clip(c.r, [&] { act = rc.Draw(a.Ctx(), c.id, c.r, m); });
  a.applyRecorder(act);
}

}  // namespace

constinit const kindRow kRecorderRow{
    .kind = kKindRecorder, .slug = "recorder", .name = i18n::Mark("Recorder"), .icon = ui::IconFilm,
    .make = makeBy<views::NewRecorder>, .body = bodyAs<views::Recorder, drawRecorder>, .popout = {620, 660, 0, 0.75f},
    // A take filmed through a camera moves the pane's counts every frame.
    .moving = [](const App& a, const views::PaneState* st) {
      const recording* rec = a.recordingNow();
      return rec && rec->src.FilmsTheCamera() && dynamic_cast<const views::Recorder*>(st) != nullptr;
    },
    .help = views::helpRecorder,
};

}  // namespace app
