// The plan of a canvas recording: frames are taken as the drawing changes,
// at most at the recording's rate, up to a cap of minutes of film.
#include <algorithm>
#include <climits>

#include "views/recorder/record.h"

namespace views {

CanvasPlan PlanCanvasRecording(int fps, int mins) {
  if (mins < 1 || mins > 60) mins = 10;
  const int64_t frames = int64_t(fps) * mins * 60;
  return CanvasPlan{fps, mins, int(std::clamp<int64_t>(frames, 0, INT_MAX))};
}

}  // namespace views
