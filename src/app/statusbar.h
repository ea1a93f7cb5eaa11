#pragma once
// The status bar's layout and texts: the strip along the bottom of the
// window holds the workspace strip, the status message, the statistics and
// the control buttons, laid out as one flex row each frame.
#include <string>
#include <string_view>

#include "flex/flex.h"

namespace mesh {
struct Model;
}

namespace app {

inline constexpr float kStatusMessageMinW = 160;
inline constexpr int kStatusTextSize = 13;

// "%d islands · %d quads · %d tris" when model statistics are on and a model
// exists, "%d fps" when the frame rate is on, joined by " · "; kept for its
// figures (ui::KeptText), valid until the next Context::Begin.
std::string_view statusStats(const mesh::Model* model, int fps, bool showModelStats, bool showFPS);
// The statistics cell's width: the text at size 13 plus a pad on each side,
// 0 for no text.
float statusStatsW(std::string_view stats);
// The bar's row: spaces, message, stats, the recording keys when asked,
// language, help and setup.
flex::Node statusBarRow(float barW, float stripW, std::string_view stats, bool recordKeys);
// The same row made in row, reusing its cells: once warm, no allocation.
void statusBarRowInto(flex::Node& row, float barW, float stripW, std::string_view stats, bool recordKeys);

}  // namespace app
