#pragma once
// Start-up timestamps: with VORLIE_START_TIMES set in the environment, each
// step of the start-up says on standard error how many milliseconds after
// the start it was reached ("start: 41.3 ms window open"), up to the first
// frame with the launcher drawn. The start is the wall-clock time the
// variable holds, in nanoseconds since 1970 ("date +%s%N" just before the
// program is run), or else the first mark (main). Without the variable a
// mark costs a load and a test.
#include <string_view>

namespace app {

void StartMark(std::string_view step);
// Whether the marks are printed (the variable is set and the first frame
// with the launcher has not been marked yet).
bool StartMarking();

}  // namespace app
