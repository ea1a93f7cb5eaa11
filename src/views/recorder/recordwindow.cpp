// The plan of a window recording: the capture rate and cap, the captured
// image made even and the size of the video written.
#include <algorithm>
#include <climits>

#include "views/recorder/record.h"

namespace views {

int evenUp(int v) {
  if (v < 2) return 2;
  if (v % 2 == 0) return v;
  return v == INT_MAX ? v - 1 : v + 1;
}

WindowPlan WindowPlan::At(int w, int h) const {
  WindowPlan p = *this;
  p.InW = evenUp(std::max(w, 1));
  p.InH = evenUp(std::max(h, 1));
  if (Lines <= 0 || Lines == p.InH) {
    p.OutW = p.InW;
    p.OutH = p.InH;
    return p;
  }
  // A hand-stored height may be anything: the width is worked out in 64
  // bits and kept inside int (the film's size limit refuses it later).
  const int64_t outW = int64_t(p.InW) * int64_t(Lines) / int64_t(p.InH);
  p.OutW = evenUp(int(std::clamp<int64_t>(outW, 0, INT_MAX)));
  p.OutH = evenUp(Lines);
  return p;
}

WindowPlan PlanWindowRecording(int w, int h, int fps, int lines, int mins, movie::Quality quality, bool cursor,
                               bool clicks) {
  WindowPlan p;
  p.FPS = fps < 10 || fps > 60 ? 30 : fps;
  p.Mins = mins < 1 || mins > 60 ? 10 : mins;
  p.MaxFrames = p.FPS * p.Mins * 60;
  p.Lines = lines;
  p.Quality = quality;
  p.Cursor = cursor;
  p.Clicks = clicks;
  return p.At(w, h);
}

}  // namespace views
