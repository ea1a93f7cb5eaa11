#pragma once
// The card between a request to quit and the end of the run: it says what
// would be lost and returns the user's choice. It changes nothing itself.
#include <string>

#include "rl/core/types.h"

namespace ui {
class Context;
}

namespace views {

struct QuitState {
  bool Dirty = false;    // the document has unsaved changes
  std::string Name;      // the document's title
  bool Writing = false;  // a recording is still being captured or written
  bool Capturing = false;  // of which: still being captured
  bool DontAsk = false;  // "don't ask again when there is nothing to save"
  bool AtStake() const { return Dirty || Writing; }
};

// 0 no answer, 1 cancel, 2 quit without saving, 3 save and quit.
using QuitChoice = int;

inline constexpr float kQuitCardW = 560;
// The card's width in an area: 560, or the area less 60 when that is less.
float quitCardW(float areaW);

class QuitDialog {
 public:
  void Open(QuitState st) {
    open_ = true;
    st_ = std::move(st);
  }
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  bool DontAsk() const { return st_.DontAsk; }
  const QuitState& State() const { return st_; }
  QuitChoice Draw(ui::Context& ctx, rl::Rectangle area);

 private:
  bool open_ = false;
  QuitState st_;
};

}  // namespace views
