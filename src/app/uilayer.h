#pragma once
// The doubled-resolution UI layer: panes are drawn at twice the window's
// size into one render texture and copied down, so a pane that did not
// change is copied instead of drawn. Its pixels replace the window's where
// it is copied (the layer carries the panes' backgrounds).
#include <functional>
#include <utility>

#include "rl/rl.h"
#include "ui/scratch.h"

namespace app {

class uiLayer {
 public:
  ~uiLayer() { unload(); }
  // Follows the window: (in use, rebuilt). Off at a DPI scale other than 1;
  // a failed creation is retried on the next frame.
  std::pair<bool, bool> sync();
  // Redraws rectangle r of the layer (window coordinates) with draw and
  // answers the picture's print (rl::BeginPicturePrint). dry: draw runs
  // whole, but the layer's pixels are left as they were; only the print is
  // taken, to tell whether a redraw would change them.
  uint64_t redraw(rl::Rectangle r, ui::FrameFn<void()> draw, bool dry = false);
  // Copies rectangle r of the layer onto the window.
  void blit(rl::Rectangle r);
  void unload();
  bool ready() const { return ready_; }
  const rl::RenderTexture2D& target() const { return rt_; }

 private:
  rl::RenderTexture2D rt_{};
  int w_ = 0, h_ = 0;
  bool ready_ = false;
};

}  // namespace app
