#pragma once
// The clocks the shell spends its per-frame budgets on, stopped for a test:
// rebuilds, font reads and thumbnails take no time however busy the machine,
// so no rebuild is put off, a step of the font scan reads every font, a
// frame opens every preview font it may and a step of the thumbnail queue
// renders every thumbnail.
#include <chrono>

#include "app/app.h"
#include "glyph/scan.h"
#include "media/thumb.h"

namespace app {

// A clock that never moves.
inline std::chrono::steady_clock::time_point StoppedClock() { return std::chrono::steady_clock::time_point{}; }

// Stops the clocks for its lifetime; the steady clock again afterwards.
struct StoppedClocks {
  StoppedClocks() {
    App::SetRebuildClockForTesting(StoppedClock);
    App::SetPreviewClockForTesting(StoppedClock);
    glyph::Scanner::SetClockForTesting(StoppedClock);
    media::Thumbs::SetClockForTesting(StoppedClock);
  }
  ~StoppedClocks() {
    media::Thumbs::SetClockForTesting(nullptr);
    glyph::Scanner::SetClockForTesting(nullptr);
    App::SetPreviewClockForTesting(nullptr);
    App::SetRebuildClockForTesting(nullptr);
  }
  StoppedClocks(const StoppedClocks&) = delete;
  StoppedClocks& operator=(const StoppedClocks&) = delete;
};

}  // namespace app
